#pragma once
// The shipping marks window TFrmark "唛头设置-添加和编辑的图片必须是JPG格式":
// the marks listed by name with an editor beside them (the name, the front,
// side and inner-box texts, the front and inner-box pictures), on AQmark.
// Pictures are not copied: a mark keeps the path of the file chosen.
//
// Objects: ButtonSave "保存", ButtonAdd "添加", ButtonDelete "删除",
// ButtonBack "返回"; Edit1 the name, DBGrid1 the marks; Memo1 正唛, Memo2
// 侧唛, Memo3 内盒唛; Image1 and Image2 the front and inner-box pictures,
// PictureHint1 and PictureHint2 the line under each that says when its file
// is missing; ButtonAddPicture1/2 "添加图形", ButtonEditPicture1/2
// "编辑图片", ButtonClearPicture1/2 "清除图片".
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sl {

class DatasetGrid;

namespace catalogue {

// How "编辑图片" opens a picture: the program named in the settings with
// the file as its one argument (never a command line a shell would read);
// an empty program means the desktop's own program for the file.
struct ProgramCall {
    QString program;
    QStringList arguments;
};
ProgramCall pictureEditorCall(const QString &file, const QString &configuredProgram);
// The program named in the settings: "programs/pictureEditor" of
// sltrades.ini beside the data (empty: none).
QString configuredPictureEditor();

// Whether a chosen file may become a mark picture: empty when it may,
// else the message. Its name must end in BMP or JPG (any case), and its
// path must fit the mark's column.
QString markPictureRefusal(const QString &file);
// The line under a picture whose file has gone.
QString missingPictureHint(const QString &path);

// "添加图形": the file chosen for a mark picture; empty when none was chosen
// or the file was refused (its message shown).
QString chooseMarkPicture();
// "编辑图片": the picture opened in the program of the settings (or the
// desktop's); a missing file or a program that does not start is said.
void editMarkPicture(const QString &path);

} // namespace catalogue

class TFrmark : public QWidget {
    Q_OBJECT
public:
    enum Picture { Front = 0, Inner = 1 };

    explicit TFrmark(QWidget *parent = nullptr);

    // "保存": the shown mark is changed (nothing on an empty list), or after
    // "添加" a new one appended with its number drawn as it is written.
    void saveClick();
    // "添加": name and front text emptied, no pictures; the side and
    // inner-box texts stay as a template.
    void addClick();
    // The current mark goes at once, without a question; the window then
    // shows the mark that has become current.
    void deleteClick();
    // Double-click on a mark: callmode 11 or 12 hands the name to the order
    // sheet; any callmode but 0 then closes the window.
    void pickClick();
    // "添加图形", "编辑图片", "清除图片".
    void addPicture(Picture which);
    void editPicture(Picture which);
    void clearPicture(Picture which);

    QString picturePath(Picture which) const { return m_pics[which].path; }
    QString pictureHint(Picture which) const;
    bool pictureShown(Picture which) const;
    DatasetGrid *grid() const { return m_grid; }

    static QString title() { return QStringLiteral("唛头设置-添加和编辑的图片必须是JPG格式"); }
    static QString frontTemplate();
    static QString sideTemplate();
    static QString innerTemplate();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct PictureSlot {
        QLabel *image = nullptr;
        QLabel *hint = nullptr;
        QString path;
        QSize box;
    };
    QWidget *pictureGroup(const QString &title, QPlainTextEdit *memo, Picture which, const QSize &box);
    // The boxes and picture paths from AQmark's current row (all empty when
    // there is none); editintno follows it and editflag becomes "F".
    void showCurrentMark();
    void showPicture(Picture which);

    QLineEdit *m_name = nullptr;
    DatasetGrid *m_grid = nullptr;
    QPlainTextEdit *m_front = nullptr, *m_side = nullptr, *m_inner = nullptr;
    PictureSlot m_pics[2];
    bool m_shown = false;
    bool m_writing = false;
};

} // namespace sl
