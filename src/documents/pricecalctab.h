#pragma once
// The quotation editor's tab "见客报价": the container cost parameters, the
// current line's factory price, pieces per carton and carton volume, the
// calculated cost and selling prices per piece, carton and container in RMB
// and in the customer's currency, and the 1 % to 10 % profit ladder. The
// arithmetic is pricecalc.h; this tab only shows it.
//
// Object names as the boxes are named: cbhbzl, ehbhl, etjunit, Cbhjtype,
// epctj, epcyh, epcbgh, epcbsh, epcqth, epchyhj, cbsprate; edj_j, esl_s,
// esptj; Esphyr/esphyw, espcbjr/espcbjw, espdjr/espdjw, epcscbjr/epcscbjw,
// epccbjr/epccbjw, epcdjr/epcdjw, epcss; the ladder's radio buttons
// RadioButton1..10 and boxes Edit18..Edit37; ButtonCalculate "计算报价",
// ButtonTakePrice "选取报价".
#include "pricecalc.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

namespace sl::documents {

class PriceCalcTab : public QWidget {
    Q_OBJECT
public:
    explicit PriceCalcTab(QWidget *parent = nullptr);

    // The currency list, refilled when the editor opens.
    void setCurrencies(const QStringList &names);
    // Showing the tab on a line: the document's currency and rate, the
    // line's factory price, pieces per carton and carton volume; then the
    // calculation.
    void showLine(const QString &currency, const QString &rate, const CalculatorLine &line);
    // "计算报价": writes every result box (or says why not). Does nothing
    // while `posted` says the quotation is posted.
    void calculate();
    // The foreign selling price per piece, the currency and the rate as
    // shown.
    QString sellingPriceText() const;
    QString currencyText() const;
    QString rateText() const;

    QLineEdit *box(const QString &name) const;
    QComboBox *combo(const QString &name) const;

    // Whether the quotation is posted (the calculation then does nothing).
    std::function<bool()> posted;

signals:
    // "选取报价".
    void takePriceClicked();

private:
    void currencyChosen();
    void containerChosen();
    QComboBox *m_currency, *m_container, *m_rate;
};

} // namespace sl::documents
