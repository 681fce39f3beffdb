#pragma once
// The options window's tab "箱唛设置": the GS1 company prefix (empty: the
// labels carry no SSCC), the extension digit and the label size. Read
// when the tab shows, written by its "确定".
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace sl::labels {

class LabelSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit LabelSettingsTab(QWidget *parent = nullptr);
    // Fills the boxes from the settings row.
    void load();
    // Checks and writes the boxes; a refusal is shown and nothing written.
    bool save();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *m_prefix;
    QLineEdit *m_extension;
    QComboBox *m_size;
};

} // namespace sl::labels
