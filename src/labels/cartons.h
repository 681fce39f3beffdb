#pragma once
// Carton numbers of a shipment and the contents of one carton label, as
// plain rules: what the label of every carton says, given the shipment's
// lines, its header and the codes its cartons carry.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace sl::labels {

// The whole cartons of a line: its carton count rounded down, 0 for none
// or less.
int wholeCartons(double ss);

// The first carton number of a typed carton number ("15", "15-20",
// "15~20", "15/20", blanks allowed): the leading number, when it is a
// positive whole number. Nothing for an empty or other text ("已发货").
std::optional<int> typedFirstCarton(const QString &djh);

struct CartonRange {
    int first = 0; // carton number of the line's first carton
    int count = 0; // 0: the line has no carton
    int last() const { return first + count - 1; }
};

// Numbers every line's cartons: a line with a typed carton number starts
// there; any other line goes on after the highest number given before it
// (the shipment's first line at 1). `ss` and `djh` are the lines' carton
// counts and typed carton numbers, in the shipment's order.
QVector<CartonRange> numberCartons(const QVector<double> &ss, const QStringList &djh);
// The number after "/" on every label: the highest carton number of the
// shipment, and never less than the number of cartons.
int cartonTotal(const QVector<CartonRange> &ranges);

// One shipment line as a label needs it.
struct LabelLine {
    QString intno;        // the line's own number
    QString sphh, spmc, spmc1, gsbh;
    double sl_s = 0;      // quantity per carton
    double ss = 0;        // cartons
    double spmz = 0, spzz = 0; // gross and net weight of one carton, kg
    double l = 0, w = 0, h = 0; // carton measures, cm
    QString djh;          // typed carton number
    QString frontMark;    // the order line's front mark, when it came from one
};

// The shipment's header as a label needs it.
struct LabelHeader {
    QString custname, destport, zsh;
};

// The shipping mark of a line: its order's front mark, else the customer
// and the destination (and the contract number) in capitals, as the packing
// list prints them; "N/M" when there is no customer name.
QString shippingMark(const LabelLine &line, const LabelHeader &header);

// A number as a label prints it: without needless decimals ("12", "12.5").
QString labelNumber(double v);
// "60×40×50 CM".
QString measuresText(const LabelLine &line);

// One carton label.
struct CartonLabel {
    QString lineIntno;
    int carton = 0;       // 1.. within the line
    int cartonNo = 0;     // the printed carton number
    int total = 0;
    QString mark, sphh, spmc, spmc1, gsbh;
    QString qty, gw, nw, meas; // QTY/CTN, G.W. and N.W. (kg), MEAS (cm)
    QString cno;          // "C/NO. 15/230"
    QString sscc;         // 18 digits, empty without a company prefix
    QString ssccText;     // "(00) 3 1234567 000000001 8"
    QString gs1Data;      // "(00)" + sscc for the GS1-128 symbol, or empty
    QString code128Data;  // without an SSCC: item number (else company code)
                          // + "-" + carton number
};

// The labels of the chosen lines (`chosen` holds indexes into `lines`; all
// lines when empty): one per carton, cartons numbered over the whole
// shipment. `codes` gives the SSCC of carton c (1-based) of line i, or an
// empty text; `prefixLength` groups the printed code.
QVector<CartonLabel> cartonLabels(const QVector<LabelLine> &lines, const LabelHeader &header,
                                  const QVector<int> &chosen,
                                  const std::function<QString(int line, int carton)> &codes, int prefixLength);

} // namespace sl::labels
