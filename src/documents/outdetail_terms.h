#pragma once
// The shipment editor's tab "出货单条款": the shipment's number, date and
// customer for reference, the currency with its rate from the currency
// table, and the export terms (trade terms, commission, invoice and contract
// numbers, container, truck, seals, ports, brokers and fees) with "确定" and
// "取消". The tab only shows and reads the boxes; the editor stores them.
//
// Object names as the boxes are named: Eintno, Ebilldate (and its "…"
// button ButtonTermsDate), Ecustintno, Ecustname, Epersondeal, Cbhbzl,
// Ehbhl, Cbtrademeans, Eyjl, Ehph, Ezsh, Cbhjtype, Ehjh, Ecph, Edestport,
// Ebgport, Etcport, Ebgh, Etch, Ehyh, Epaymeans, Ezjh, Eorch, Efetchh,
// Ecofoh, Ebsh, Ehth, Eyhh, Eemployee, Eremark; ButtonTermsOk "确定",
// ButtonTermsCancel "取消", StatusBar2.
#include "shipments.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sl::documents {

class ShipmentTermsTab : public QWidget {
    Q_OBJECT
public:
    explicit ShipmentTermsTab(QWidget *parent = nullptr);

    // The drop-down lists: the currency names and the container types.
    void setCurrencies(const QStringList &names);
    void setContainerTypes(const QStringList &types);

    // The terms into their boxes, the numbers with two decimals.
    void showTerms(const ShipmentTerms &terms);
    // The terms as typed; an empty number box counts 0, other text that is
    // not a number throws ConversionError.
    ShipmentTerms terms() const;
    // 货币汇率 as a number (empty: 0).
    double rate() const;

    QLineEdit *box(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    QPushButton *okButton() const { return m_ok; }

signals:
    void okClicked();
    void cancelClicked();
    // A double-click on 出货日期 or its "…" button.
    void dateRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void currencyChosen();
    QComboBox *m_currency = nullptr, *m_trademeans = nullptr, *m_container = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr;
};

} // namespace sl::documents
