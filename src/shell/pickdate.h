#pragma once
// The date picker that every date box opens on double-click.
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QToolButton;

namespace sl {

class Tfrpickdate : public QDialog {
    Q_OBJECT
public:
    explicit Tfrpickdate(QWidget *parent = nullptr);
    ~Tfrpickdate() override;

    void setDate(const QDate &d);
    QDate date() const { return m_date; }
    QString titleText() const;       // "YYYY,M,D" of the picked date
    QCalendarWidget *calendar() const { return m_calendar; }

    // The four step buttons.
    void priorYear() { stepYears(-1); }
    void nextYear() { stepYears(1); }
    void priorMonth() { stepMonths(-1); }
    void nextMonth() { stepMonths(1); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void stepYears(int n);
    void stepMonths(int n);
    void refreshTitle();
    QDate m_date;
    QLabel *m_title;
    QCalendarWidget *m_calendar;
};

// The picker created at start (one for the whole run).
extern Tfrpickdate *frpickdate;

// The date box protocol: preselect the box's date (today when the box is
// empty or holds only the empty mask), show the picker modally and write the
// picked date into the box on OK. A text that is not a date throws
// ConversionError. Returns whether the box was changed.
bool pickDateForBox(QLineEdit *box);
// Makes a double-click on the box run the protocol above.
void installDatePicker(QLineEdit *box);

// Tests: answer the picker instead of showing it (nullptr restores exec()).
// The hook gets the picker with the preselected date and returns true for OK.
void setPickDateHook(std::function<bool(Tfrpickdate *)> hook);

} // namespace sl
