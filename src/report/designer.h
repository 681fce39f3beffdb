#pragma once
// The report designer: a modal window that edits one template file. The page
// shows its bands as strips with their objects drawn as they print; the
// left side lists the bound datasets' fields to drag in, the right side edits
// the selected objects or band. Every change is one step on the undo stack;
// "保存" writes the template file.
#include "datasource.h"
#include "reporttemplate.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMimeData;
class QScrollArea;
class QStatusBar;
class QUndoStack;

namespace rpt {

class PageCanvas;
class PropertyPanel;
class BandPanel;
class FieldTree;

// Opens the designer on the template file (a missing file starts a new A4
// template with empty bands) with the bound datasets, modal. Returns true
// when the template file was written.
bool runDesigner(const QString &templatePath, const SourceSet &sources, QWidget *parent = nullptr);

// A new template: A4, page header, column header, data band over
// RMDBDataSet1 and page footer, no objects.
Template newDesignerTemplate();

// One object of the template: band index and index in the band's objects.
struct ObjectRef {
    int band = -1;
    int object = -1;
    auto operator<=>(const ObjectRef &) const = default;
};
// Selected objects; the first is the anchor that align and same size follow.
using Selection = QList<ObjectRef>;

// What the field list drags: the field as "RMDBDataSet1.name" (or a value
// such as "PAGE") under kFieldMimeType, and "[RMDBDataSet1.name]" as text.
inline constexpr char kFieldMimeType[] = "application/x-sltrades-report-field";
QMimeData *fieldMimeData(const QString &expression);

enum class AlignKind { Left, Right, Top, Bottom, SameWidth, SameHeight };

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // The state one undo step restores: template, selection, current band.
    struct State {
        Template tmpl;
        Selection selection;
        int band = -1;
        bool operator==(const State &o) const = default;
    };
    using Edit = std::function<void(State &)>;

    DesignerWindow(const Template &tmpl, const QString &path, const SourceSet &sources,
                   QWidget *parent = nullptr);
    ~DesignerWindow() override;

    const Template &currentTemplate() const { return m_state.tmpl; }
    const QString &path() const { return m_path; }
    const SourceSet &sources() const { return m_sources; }
    QUndoStack *undoStack() const { return m_undo; }
    // Differs from the template last loaded or saved.
    bool isModified() const { return m_state.tmpl != m_saved; }
    // The file was written at least once.
    bool wasSaved() const { return m_wasSaved; }

    Selection selection() const { return m_state.selection; }
    void setSelection(const Selection &selection);
    // The band the band panel shows and new objects go to.
    int currentBand() const { return m_state.band; }
    // Selects a band (and no objects).
    void setCurrentBand(int band);
    const ReportObject *object(const ObjectRef &ref) const;

    bool snapToGrid() const;
    void setSnapToGrid(bool on);
    double zoom() const;
    void setZoom(double zoom);
    // The zoom at which the page's width fills the view (at most 100%).
    void fitPageWidth();

    PageCanvas *canvas() const { return m_canvas; }
    // The window's actions by object name ("actSave", "actAlignLeft" ...).
    QAction *action(const QString &objectName) const;

    // Editing. Each call that changes something is one undo step named
    // `text`; consecutive edits with the same non-empty mergeKey merge.
    void edit(const QString &text, const Edit &change, const QString &mergeKey = QString());
    // Edits every selected object (the panel's property changes).
    void editSelected(const QString &text, const std::function<void(ReportObject &)> &change,
                      const QString &mergeKey = QString());

    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    void deleteSelection();
    void alignSelection(AlignKind kind);
    void selectAll();
    // Adds the objects of every band that share the anchor's left and right
    // edges: a column's caption and its data move together.
    void selectColumn();
    void copySelection();
    void paste();

    // New objects go into the current band (or the first data band) at the
    // first free place, selected.
    void insertObject(ObjectType type);
    // A text "[expression]" at posMm (band coordinates) in the band.
    bool insertField(const QString &expression, int band, QPointF posMm);
    // Double-click in the field list: into the first data band.
    bool insertFieldIntoDataBand(const QString &expression);
    // Asks for a picture file; an embedded picture in the current band
    // (logo: top-left of the report title or page header).
    bool insertPicture(bool logo);
    // Replaces the selected pictures with a file the user picks.
    bool pickPictureForSelection();

    void addBand(BandType type);
    void removeCurrentBand();
    void setBandHeight(int band, double height);
    void setPageSetup(const PageSetup &page, const QString &title);

    bool save();
    void preview();
    // Shows the page setup dialog and applies it.
    void pageSetupDialog();
    // Puts the focus on the text editor of the property panel.
    void editText();

    // Runs the unsaved-changes question; true when the window may close.
    bool confirmClose();

    void reject() override;

signals:
    void stateChanged();

private:
    friend class SnapshotCommand;
    void restore(const State &state);
    void createActions();
    void buildUi();
    void refresh();
    QAction *makeAction(const char *name, const QString &text, const QKeySequence &key,
                        void (DesignerWindow::*slot)());
    int targetBand() const;
    QPointF freePlace(int band, QSizeF size) const;
    void insertNew(ReportObject o, int band, const QString &undoText);

    State m_state;
    Template m_saved;
    QString m_path;
    SourceSet m_sources;
    bool m_wasSaved = false;
    QUndoStack *m_undo = nullptr;
    QList<ReportObject> m_clipboard;

    PageCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    PropertyPanel *m_props = nullptr;
    BandPanel *m_bandPanel = nullptr;
    FieldTree *m_fields = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_position = nullptr;
    QList<QAction *> m_actions;
};

} // namespace rpt
