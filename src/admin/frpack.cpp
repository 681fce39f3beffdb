/*
 * Shows the tidying window and runs its one job. packClick asks before going on when any of five
 * listed datasets is open, then tidies rows over frdm->ADOCon. It then compacts the database
 * inside maintenance::whileReleased, using CompactDb for a server database and
 * maintenance::compactDatabaseFile otherwise. The label carries the progress text.
 */
#include "frpack.h"

#include "maintenance.h"

#include "data/appconfig.h"
#include "data/errors.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"
#include "shell/routines.h"
#include "shell/shellconfig.h"
#include "shell/uifont.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace sl {

Tfrpack::Tfrpack()
{
    setObjectName(QStringLiteral("frpack"));
    setWindowTitle(QStringLiteral("数据整理"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *pack = new QToolButton(bar);
    pack->setObjectName(QStringLiteral("ToolButtonPack"));
    pack->setText(QStringLiteral("压缩整理"));
    pack->setToolTip(QStringLiteral("开始整理"));
    connect(pack, &QToolButton::clicked, this, [this] { packClick(); });
    bar->addWidget(pack);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("ToolButtonBack"));
    back->setText(QStringLiteral("退回"));
    connect(back, &QToolButton::clicked, this, &QWidget::close);
    bar->addWidget(back);
    for (QToolButton *b : {pack, back}) b->setMinimumWidth(72);
    addToolBar(bar);

    m_label = new QLabel(QStringLiteral("准备数据整理……"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(songti(20, true));
    setCentralWidget(m_label);

    resize(476, 315);
    centreOnScreen(this);
}

bool Tfrpack::packClick()
{
    // Windows that keep these open would lose their rows when the file is
    // released.
    bool windowsOpen = false;
    // A single active dataset is enough to raise the question; Cancel returns false with nothing
    // changed.
    for (Dataset *d : {frdm->Aqcustomer, frdm->AQprovider, frdm->Aqkcsp, frdm->AQoutlist, frdm->AQplanlist})
        windowsOpen = windowsOpen || d->active();
    if (windowsOpen && !askOkCancel(QStringLiteral("还有程序未退出,是否整理数据?"), QStringLiteral("提示?")))
        return false;
    m_label->setText(QStringLiteral("正在整理数据..."));
    // repaint paints the label at once, so the new text shows before the long work holds up the
    // event loop.
    m_label->repaint();

    // The rows are tidied first, while the connection is still open, and only then is the database
    // released for compaction.
    maintenance::tidyRows(*frdm->ADOCon);
    maintenance::whileReleased(*frdm, [] {
        if (databaseIsServer()) {
            CompactDb(databasePath(), databaseKey());
            return;
        }
        // A failed file compaction is only shown to the user; packClick still ends with the done
        // text and returns true.
        try {
            maintenance::compactDatabaseFile(databasePath(), databaseKey());
        } catch (const Error &e) {
            // The file is as it was; the tidying itself is done.
            MessageService::instance().message(e.message(), QStringLiteral("提示"), MsgIcon::Error, MsgButtons::Ok);
        }
    });
    m_label->setText(QStringLiteral("数据的压缩整理完毕！"));
    return true;
}

} // namespace sl
