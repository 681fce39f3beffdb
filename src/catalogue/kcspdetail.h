#pragma once
// The sample editor Tfrkcspdetail: one sample of the catalogue with the
// supplier that makes it. New samples, copies of the shown sample ("添加"),
// changes, and the supplier record written with the sample in one
// transaction; the carton volume, container loads and barcode follow the
// boxes; the picture panel shows, takes and renames the sample's picture.
//
// Object names beyond the boxes: CheckBox1 "修改", Bpost "保存", Bappend
// "添加", Button1 "新增", Button2 "图片另存", Button5 "选择图片", Button6
// "取消", BitBtn1..BitBtn4 navigation, Image1 the picture, EditPicWidth,
// EditPicHeight, EditPicQuality the stored picture's size and quality.
#include "catalogue/package.h"
#include "catalogue/picturestore.h"
#include "catalogue/ptype.h"
#include "data/numbering.h"
#include "partners/pickertargets.h"
#include "shell/editorwindowbase.h"

#include <QImage>

class QComboBox;
class QDate;
class QCheckBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sl {

// Makes the catalogue open this editor (its "新增", "明细" and row
// double-click), once at start.
void registerSampleEditor();

// The editor opened over `list` (the catalogue or the picture grid), which
// stays disabled until the editor closes. Session values editflag, addflag
// and editintno are set by the opener.
class Tfrkcspdetail;
Tfrkcspdetail *openSampleEditorWindow(QWidget *list);

class Tfrkcspdetail : public EditorWindowBase,
                      public SupplierPickTarget,
                      public CategoryPickTarget,
                      public PackagePickTarget {
    Q_OBJECT
public:
    explicit Tfrkcspdetail(QWidget *parent = nullptr);
    ~Tfrkcspdetail() override;

    // "保存": the save checks in order; then the sample and its supplier in
    // one transaction, the codes of a new row drawn inside it; the picture.
    void saveClick() override;
    // Saving an existing sample is for the administrator; a new one (after
    // "新增" or "添加") for operators with the trading right; never from the
    // picture grid's view-only editor.
    bool maySave() const override;
    // "新增": a new sample with the proposed company code, and a new
    // supplier unless the catalogue was opened for one supplier.
    void newClick() override;
    // "添加": the shown sample as a new one of the same supplier.
    void appendClick();
    // Double-click on 厂号 or its "…": the supplier list as a picker.
    void pickSupplier();
    // The supplier list's pick.
    void takeSupplierCode(const QString &id) override;
    // Double-click on 类别编号: the category list as a picker while "修改" is
    // ticked, else "样品不处于录入状态,不能选取类别!". The drop-downs are
    // filled again when the list closes (categories may have been added).
    void pickCategory();
    void takeCategory(const QString &id, const QString &name, const QString &name1) override;
    // Double-click on 包装方式 or 英文包装 (enabled while "修改" is ticked):
    // the packaging styles as a picker.
    void pickPackage();
    void takePackage(const QString &name, const QString &name1) override;
    // Opened from the picture grid: "保存", "添加", "新增" and "图片另存"
    // are disabled.
    void setViewOnly();
    // "选择图片".
    void choosePicture();
    QString chosenPicture() const { return m_chosenPicture; }
    QString shownPicture() const { return m_shownPicture; }
    // The folder a chosen picture goes to (local, or host after a new one).
    QString pictureFolder() const { return m_pictureFolder; }

    static QString title()
    {
        return QStringLiteral("样品录入修改-在正式录入样品前,请在系统选项中设置好包装方式和类别及公司编号规则.");
    }
    static QColor focusColour();

protected:
    void showRecord() override;
    QString nextCode() const override { return m_proposal.gsbh; }
    void loadRecord() override;
    void loadBox(QWidget *box, const QString &column) override;
    void clearForNew() override;
    void applyLock(bool editable) override;
    void boxLeft(QWidget *box) override;
    void boxDoubleClicked(QWidget *box) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Settings {
        QString prechar, picpath;
        bool autobj = false;
        double djbl = 1;
        int priceDecimals = 2, volumeDecimals = 3, weightDecimals = 2;
    };
    void buildSupplierGroup(QWidget *parent);
    QWidget *buildSampleGroup();
    QWidget *buildPicturePanel();
    void readSettings();
    void fillDropDowns();
    void loadSample();
    void applyRestrictions();
    void proposeSampleCodes();
    bool supplierCodeExit();
    void lookUp(QWidget *box);
    void cartonLeft();
    void volumeLeft();
    void cubicFeetLeft();
    void updateContainers();
    void updateSalesPrice();
    void updateBarcode();
    bool dateLeft(QLineEdit *box);
    void writeSample(bool newSample, bool newSupplier);
    void showPicture();
    void savePictureAs();
    void zoom(int how); // 0 in, 1 out, 2 actual size, 3 restore
    // Double-click on the picture: the large picture window, sized from the
    // picture's frame.
    void enlargePicture();
    void fitPicture();
    QImage m_image;
    QList<QWidget *> m_zoomHidden;
    bool m_zoomed = false;
    bool m_saveRight = false, m_viewOnly = false;
    QLineEdit *lineEdit(const char *name) const;
    static double number(const QString &text);
    static QDate dateOf(const QString &text);
    QList<QWidget *> supplierBoxes() const;

    Settings m_settings;
    numbering::SampleCode m_proposal;
    catalogue::PictureFolders m_folders;
    QString m_pictureFolder, m_chosenPicture, m_shownPicture;
    QString m_oldCode, m_oldCategory;
    QWidget *m_supplierGroup = nullptr;
    QList<QWidget *> m_sampleBoxes; // turn aqua with the focus
    QComboBox *m_package = nullptr, *m_package1 = nullptr, *m_units = nullptr;
    QComboBox *m_category = nullptr, *m_category1 = nullptr, *m_ratio = nullptr;
    QLineEdit *m_volume = nullptr, *m_cubicFeet = nullptr, *m_operator = nullptr;
    QLineEdit *m_loads[4] = {};
    QLineEdit *m_picWidth = nullptr, *m_picHeight = nullptr, *m_picQuality = nullptr;
    QLabel *m_picture = nullptr;
    QCheckBox *m_fit = nullptr;
    QPushButton *m_append = nullptr, *m_savePicture = nullptr, *m_choosePicture = nullptr, *m_cancel = nullptr;
    QPushButton *m_supplierPick = nullptr;
    bool m_loading = false;
    // A category or packaging picker is being opened: the box it was opened
    // from loses the focus, but is not being left.
    bool m_openingPicker = false;
};

} // namespace sl
