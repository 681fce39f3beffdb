/*
 * Builds the shell's three small dialogs: the quick-start text with its "do not show again" box,
 * the frameless splash that closes itself, and the about box. The start and splash windows keep
 * their switches, startbj and flashbj, in the settings row through shellconfig. Both centre on the
 * main window they were given, each time they are shown.
 */
#include "smallwindows.h"

#include "messageservice.h"
#include "shellconfig.h"
#include "uifont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace sl {

QIcon programIcon() { return QIcon(QStringLiteral(":/shell/icons/app.svg")); }

// ---------------------------------------------------------------- TFrstart

QString TFrstart::quickStartText()
{
    return QStringLiteral(
        "                    《快 速 入 门》\n"
        "\n"
        "第一步:录入基本资料\n"
        "\n"
        "  1. 先录入厂家资料：点击工具栏的“厂家资料”，在列表中按“新增”，输入厂家的编号、名称、"
        "联系人、电话和地址，按“保存”。\n"
        "  2. 再录入样品资料：点击“样品资料”，按“新增”，选择样品所属的厂家，输入货号、品名、"
        "包装、箱规、毛重净重和单价，需要时加入样品图片，按“保存”。公司编号会按系统设置自动生成。\n"
        "  3. 录入客户资料：点击“客户资料”，按“新增”，输入客户的名称、联系人、币种和汇率。\n"
        "  系统中的各个表格已经放有几行样板资料，可以参照它们录入，也可以修改或删除。\n"
        "\n"
        "第二步:制作单据(以报价单为例)\n"
        "\n"
        "  1. 点击工具栏的“报价单”，打开报价单列表。\n"
        "  2. 双击列表中的一行可以查看、修改这张报价单；按“新开单”开始一张新的报价单。\n"
        "  3. 在报价单中双击“客户编号”框，从客户列表中选中客户，客户名称、币种和汇率会自动填入。\n"
        "  4. 双击明细表中的一行，从样品库中选中样品；也可以直接输入公司编号或条形码后按回车键，"
        "样品的资料会自动复制到这一行。\n"
        "  5. 用“增加”和“删除”按钮增删明细行，输入售价后系统自动计算金额、体积和重量合计。\n"
        "  6. 按“打印”进入打印预览，在预览窗口中可以打印或调整报表。\n"
        "  7. 确认无误后按“过帐”，过帐后的报价单不能再修改；按“转抄订单”可以把它转成订货单。\n"
        "\n"
        "  订货单和出货单的用法与报价单相同。详细说明请看菜单“帮  助”中的“使用说明”。\n");
}

// The main window is both the parent and the window used for centring in showEvent.
TFrstart::TFrstart(QWidget *mainWindow) : QDialog(mainWindow), m_main(mainWindow)
{
    setObjectName(QStringLiteral("Frstart"));
    setWindowTitle(QStringLiteral("如何开始?如果您第一次使用本系统，请阅读如下《快速入门》。"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songti(13));
    setFixedSize(630, 489);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setFont(songti(14));
    m_memo->setPlainText(quickStartText());
    v->addWidget(m_memo, 1);

    auto *h = new QHBoxLayout;
    m_check = new QCheckBox(QStringLiteral("以后启动本系统时不要显示“如何开始”"), this);
    m_check->setObjectName(QStringLiteral("CheckBox1"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Button1"));
    quit->setMinimumWidth(75);
    h->addWidget(m_check);
    h->addStretch();
    h->addWidget(quit);
    v->addLayout(h);

    // The button only accepts; the check box is not read here, because each toggle is saved as it
    // happens.
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    // The choice is written at once.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        // m_loading is true while showEvent sets the box from the stored value, so loading it does
        // not write the same value back.
        if (!m_loading) setConfigValue(QStringLiteral("startbj"), on);
    });
}

void TFrstart::showEvent(QShowEvent *e)
{
    // Reloaded on every show, so a value changed in the row since the last show is seen again.
    m_loading = true;
    m_check->setChecked(configBool(QStringLiteral("startbj")));
    m_loading = false;
    centreOn(this, m_main);
    QDialog::showEvent(e);
}

// ---------------------------------------------------------------- TFrflash

namespace {
class FlashPicture : public QWidget {
public:
    using QWidget::QWidget;
    // Renders the picture anew on each paint, scaled to the whole widget area.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QSvgRenderer r(QStringLiteral(":/shell/icons/splash.svg"));
        r.render(&p, QRectF(rect()));
    }
};
} // namespace

TFrflash::TFrflash(QWidget *mainWindow) : QDialog(mainWindow), m_main(mainWindow)
{
    setObjectName(QStringLiteral("Frflash"));
    // Frameless, so the dialog has no close button and ends through its timer.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(330, 252);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Fills the window with this colour behind the picture.
    pal.setColor(QPalette::Window, QColor(128, 0, 128));
    setPalette(pal);

    auto *pic = new FlashPicture(this);
    pic->setObjectName(QStringLiteral("Image1"));
    pic->setGeometry(rect());
    // The picture and the label let clicks through, so a click on them reaches the dialog's
    // mousePressEvent.
    pic->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(QStringLiteral("欢迎使用"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(songti(22, true));
    label->setStyleSheet(QStringLiteral("color:white; background:transparent"));
    label->setGeometry(18, 14, 160, 32);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Single-shot; it is started in showEvent, not here, so the three seconds count from the
    // moment the window appears.
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void TFrflash::showEvent(QShowEvent *e)
{
    centreOn(this, m_main);
    m_timer->start();
    QDialog::showEvent(e);
}

void TFrflash::mousePressEvent(QMouseEvent *e)
{
    // Other buttons are ignored and not passed on to QDialog.
    if (e->button() == Qt::LeftButton) pictureClick();
}

void TFrflash::pictureClick()
{
    // Only the answer No writes flashbj = false. Yes leaves the setting as it is, so this never
    // switches the picture back on.
    if (MessageService::instance().message(QStringLiteral("以后启动时是否要显示此图示?"),
                                           QStringLiteral("提示"), MsgIcon::Question, MsgButtons::YesNo)
        == MsgResult::No)
        setConfigValue(QStringLiteral("flashbj"), false);
}

// ---------------------------------------------------------------- about

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("版权声明"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songti(13));
    setFixedSize(400, 260);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // The 64-pixel icon sits in a 72 x 72 label, which leaves a margin around it.
    icon->setPixmap(programIcon().pixmap(64, 64));
    icon->setFixedSize(72, 72);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(applicationTitle(), this);
    title->setObjectName(QStringLiteral("ProductName"));
    title->setFont(songti(18, true));
    texts->addWidget(title);
    auto *version = new QLabel(QStringLiteral("版本 V2010"), this);
    version->setObjectName(QStringLiteral("Version"));
    texts->addWidget(version);
    auto *copyright = new QLabel(QStringLiteral("版权所有 © 晟澜软件"), this);
    copyright->setObjectName(QStringLiteral("Copyright"));
    texts->addWidget(copyright);
    texts->addStretch();
    top->addLayout(texts, 1);
    v->addLayout(top);
    auto *comments = new QLabel(
        QStringLiteral("面向玩具公司的进出口管理：样品资料、厂家与客户、报价单、订货单、出货单。\n"
                       "本软件受著作权法保护，未经许可不得复制或传播。"),
        this);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);
    v->addWidget(comments);
    v->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Default, so Enter presses OK.
    ok->setDefault(true);
    ok->setMinimumWidth(75);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(ok);
    h->addStretch();
    v->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace sl
