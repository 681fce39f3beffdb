#pragma once
// The packaging styles "包装形式": the list TFrpackage (add, modify, delete at
// once) and the editor Tfrpackedit "包装形式录入", both on AQpackage; the list
// is also the packaging picker of the sample editor (callmode 15).
//
// Objects: the list's standard buttons (ToolButtonAdd "  添加  ",
// ToolButtonModify, ToolButtonDelete, ToolButtonPick "选中" only while
// picking, ToolButtonExit) and DBGrid1; the editor's Edit3 中文名, Edit4
// 英文名, ButtonSave "保存", ButtonNew "添加", ButtonPrior "上移", ButtonNext
// "下移", ButtonBack "退回".
#include "catalogue/ptype.h"
#include "shell/listwindowbase.h"

namespace sl {

namespace callmode {
constexpr int PackagePick = 15; // sample editor picking a packaging style
} // namespace callmode

// Sample editor (callmode 15): 包装方式 and 英文包装 take the chosen style's
// trimmed name and name1.
struct PackagePickTarget {
    virtual ~PackagePickTarget() = default;
    virtual void takePackage(const QString &name, const QString &name1) = 0;
};

class TFrpackage : public ListWindowBase {
    Q_OBJECT
public:
    explicit TFrpackage(QWidget *parent = nullptr);

    // "  添加  " and "修改" set addflag, which the editor goes by.
    void addClick() override;
    void modifyClick() override;
    // The current style goes at once, without a question.
    void deleteClick() override;
    // Row double-click and "选中": callmode 15 hands the style to the sample
    // editor and closes the list; otherwise as "修改".
    void pickClick() override;

protected:
    QWidget *createEditor() override;
};

class Tfrpackedit : public ShortListEditor {
    Q_OBJECT
public:
    explicit Tfrpackedit(QWidget *parent = nullptr);

    // "保存": addflag "T" appends a style (its number drawn as it is
    // written), otherwise the shown style is changed; then addflag "F", so a
    // further "保存" changes the style just added. No message.
    void saveClick() override;
    // "添加": addflag "T", the boxes emptied.
    void newClick() override;

protected:
    void showRecord() override;
    void loadRecord() override;
    void clearForNew() override;
    // "上移" and "下移" show an existing style: addflag "F".
    void beforeMove() override;

private:
    QString m_id; // the hidden number of the shown style
};

// "配置包装形式" from the main window.
TFrpackage *openPackageList(QWidget *mainWindow);
// The sample editor's packaging picker: callmode 15 while the list is open;
// the session values the editor uses are put back when it closes.
TFrpackage *openPackagePicker(QWidget *sampleEditor);

} // namespace sl
