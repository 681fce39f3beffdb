#pragma once
// Key filters of the edit boxes: code and number boxes accept only the
// characters their column can hold. Backspace, Enter and the keys that type
// nothing (arrows, Delete, Home, Tab, shortcuts) always pass; any other typed
// character is discarded.
#include <QString>

class QLineEdit;
class QWidget;

namespace sl {

enum class KeySet {
    Any,        // everything
    Digits,     // codes: 0-9
    Phone,      // telephone, fax and mobile numbers: 0-9 and "-"
    Number      // amounts and rates: 0-9 and "."
};

// Whether the typed text (one key press) may reach a box of the set.
bool keyAccepted(KeySet set, const QString &typed);

// Installs the filter on a box (QLineEdit, or an editable QComboBox's line
// edit). Restricted boxes also take no input-method text.
void installKeyFilter(QWidget *box, KeySet set);
KeySet keySetOf(const QWidget *box);

// A number box that is left empty becomes "0".
void installZeroWhenEmpty(QLineEdit *box);

// The keys every window shares: Enter on a focused push or tool button
// presses it (as Space does), whatever the window and whether or not the
// button is a dialog's default. Installed once on the application; the
// window bases call it, so it is there in every window they build.
void installProgramKeys();

} // namespace sl
