#pragma once
// The main window: start-up (connection, upgrade, splash, login, settings),
// the menu, toolbar and picture navigator, the two reminders at the first
// activation and the backup offered at exit.
#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;

namespace sl {

class BackgroundImage;
class NavPair;
class NavPanel;

class Tfrmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmain(QWidget *parent = nullptr);
    ~Tfrmain() override;

    static QString captionBase() { return QStringLiteral("晟澜玩具贸易管理(V2010)"); }

    // The start-up sequence of the first show; false when the program ends
    // (login refused or cancelled).
    bool firstShow();
    // The first activation: quick-start window and due-order reminder.
    void firstActivation();
    // After a successful login: caption and the rights of the menu/toolbar.
    void afterLogin();
    // "更换操作员".
    void changeOperator();
    // Shows the function panel 0 (基本资料), 1 (贸易管理) or 2 (系统管理).
    void showCategory(int index);
    int currentCategory() const { return m_category; }
    void setNavigatorVisible(bool on);

    QAction *menuAction(const QString &code) const;
    QToolButton *toolButton(const QString &caption) const;
    // The toolbar's action that holds the button (hiding a button in a
    // toolbar goes through it).
    QAction *toolAction(const QString &caption) const;
    QMenu *documentsMenu() const { return m_docMenu; }
    BackgroundImage *background() const { return m_background; }

    // Runs the function of a menu code, toolbar button or navigator picture.
    void run(const QString &code);

protected:
    // Overridable steps (tests replace the modal windows).
    virtual bool runLogin();
    virtual void showSplash();
    virtual void showStartWindow();

    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void buildNavigator();
    QWidget *buildFunctionPanel(int index);
    void revealed(const QString &code);

    QMenu *m_docMenu = nullptr;
    QList<QAction *> m_actions;
    QList<QToolButton *> m_tools;
    QList<QAction *> m_toolActions;
    QCheckBox *m_navCheck = nullptr;
    QLabel *m_status[3] = {};
    BackgroundImage *m_background = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_panels[3] = {};
    QList<NavPair *> m_categoryPairs;
    int m_category = 0;
    bool m_started = false;
    bool m_closing = false;
};

// The main window of the run (null before it is created).
extern Tfrmain *frmain;

} // namespace sl
