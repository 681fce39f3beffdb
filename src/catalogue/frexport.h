#pragma once
// "导出Excel": the marked samples of the catalogue into a workbook, with the
// columns ticked in the list. The list is built afresh from the fixed column
// list each time the window opens (kept in table `export`); an operator sees
// only the columns the catalogue shows him. The saved workbook is opened
// with the desktop's program for it.
//
// Object names: frexport (the window), Label1 (the heading), DBGrid1 (the
// column list), LabelHint (the note about many marked samples), CheckBox1
// "全选", Button1 "导出", Button2 "关闭".
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;

namespace sl {

class DatasetGrid;

class Tfrexport : public QDialog {
    Q_OBJECT
public:
    explicit Tfrexport(QWidget *parent = nullptr);
    ~Tfrexport() override;

    DatasetGrid *grid() const { return m_grid; }
    QCheckBox *selectAllBox() const { return m_all; }
    QLabel *hintLabel() const { return m_hint; }

    // Opening: the note when more than 200 samples are marked, then the
    // column list rebuilt with nothing ticked.
    void prepare();
    // The tick of the current row of the list switched.
    void toggleTick();
    // "全选" ticked or unticked.
    void tickAll(bool on);
    // "导出": asks for the file, writes it and opens it. Returns the file,
    // empty when cancelled or when it could not be written (said then).
    QString exportWorkbook();

    // The columns this operator may export (see allowedExportFields()).
    static QStringList allowedFields();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DatasetGrid *m_grid = nullptr;
    QCheckBox *m_all = nullptr;
    QLabel *m_hint = nullptr;
};

// How the saved workbook is opened (tests record it instead); returns
// whether a program took it. nullptr restores the desktop's association.
using WorkbookOpener = std::function<bool(const QString &path)>;
void setWorkbookOpener(WorkbookOpener open);

} // namespace sl
