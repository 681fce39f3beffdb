#pragma once
// What the partner lists hand to the editors that open them as pickers.
//
// An editor that needs a supplier, customer, employee or history line sets
// the session value callmode to its own code, registers itself for that code
// with setPickTarget() and opens the list (see partners.h). The list's "选中"
// or a row double-click looks up the target registered for the current
// callmode and writes the chosen row into it. An editor unregisters itself
// when it is destroyed (clearPickTarget()).
#include <QHash>
#include <QString>

namespace sl {

class Dataset;

namespace callmode {
constexpr int Menu = 0;              // a list opened from the main menu
constexpr int Shipment = 1;          // shipment editor
constexpr int Quotation = 3;         // quotation editor
constexpr int Order = 10;            // customer order editor
constexpr int SampleEditor = 12;     // sample editor picking a supplier
constexpr int SupplierProducts = 13; // catalogue opened for one supplier
constexpr int QuotationHistory = 18; // quotation editor picking a history line

// The document editors that pick customers and employees.
constexpr bool isDocument(int mode) { return mode == Shipment || mode == Quotation || mode == Order; }
} // namespace callmode

// Sample editor (callmode 12): its supplier-code box Edit25 takes the code.
struct SupplierPickTarget {
    virtual ~SupplierPickTarget() = default;
    virtual void takeSupplierCode(const QString &id) = 0;
};

// Quotation, order and shipment editors (callmode 3, 10, 1): the customer
// number box takes intno, the currency box hbzl and the rate box the rate as
// fixed-point text with two decimals ("6.80").
struct CustomerPickTarget {
    virtual ~CustomerPickTarget() = default;
    virtual void takeCustomer(const QString &intno, const QString &hbzl, const QString &rateText) = 0;
};

// The same editors' 负责人 box takes the employee's trimmed name.
struct EmployeePickTarget {
    virtual ~EmployeePickTarget() = default;
    virtual void takeEmployeeName(const QString &name) = 0;
};

// Quotation editor (callmode 18): the history browser writes the chosen
// history row into the quotation's current line (positioned, in browse or
// edit state), sets its carton count to 1 and posts it; then the editor
// recomputes the line and the header totals.
struct QuotationLinePickTarget {
    virtual ~QuotationLinePickTarget() = default;
    virtual Dataset *currentQuotationLine() = 0;
    virtual void quotationLineTaken() = 0;
};

namespace detail {
template <class T>
QHash<int, T *> &pickTargets()
{
    static QHash<int, T *> targets;
    return targets;
}
} // namespace detail

template <class T>
void setPickTarget(int mode, T *target)
{
    detail::pickTargets<T>().insert(mode, target);
}

// Removes the target only when it is still the one registered.
template <class T>
void clearPickTarget(int mode, T *target)
{
    auto &t = detail::pickTargets<T>();
    if (t.value(mode) == target) t.remove(mode);
}

template <class T>
T *pickTarget(int mode)
{
    return detail::pickTargets<T>().value(mode);
}

} // namespace sl
