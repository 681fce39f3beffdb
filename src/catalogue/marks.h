#pragma once
// The shipping marks as the rest of the program sees them: "唛头设置" from the
// main window, and the mark picker of the order sheets.
//
// The customer order sheet (callmode 11) and the supplier order sheet
// (callmode 12) register a MarkPickTarget for their callmode
// (partners/pickertargets.h: setPickTarget, and clearPickTarget when they
// are destroyed) and call openMarkPicker(). A double-click on a mark hands
// its name to the target registered for the current callmode and closes the
// window; the sheet stays disabled while the window is open, and the session
// values it had are back when the window has closed.
#include <QString>

class QWidget;

namespace sl {

class TFrmark;

namespace callmode {
constexpr int CustomerOrderSheet = 11;
constexpr int SupplierOrderSheet = 12;
} // namespace callmode

struct MarkPickTarget {
    virtual ~MarkPickTarget() = default;
    // The sheet's mark box 唛头 (Edit5) takes the mark's trimmed name.
    virtual void takeMark(const QString &mark) = 0;
};

// "唛头设置" (M15): callmode 0; the main window is disabled while it is open.
TFrmark *openMarkSettings(QWidget *mainWindow);
// The picker of an order sheet; mode is 11 or 12.
TFrmark *openMarkPicker(QWidget *orderSheet, int mode);

} // namespace sl
