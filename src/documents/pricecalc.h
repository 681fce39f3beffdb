#pragma once
// The quotation price calculator "见客报价": from a line's factory price,
// pieces per carton and carton volume and the container costs, the cost and
// selling prices per piece, carton and container in RMB and in the
// customer's currency, and the 1 % to 10 % profit ladder.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace sl::documents {

// The four container types of 货柜类型: 20', 40', 40' high-cube, 45'.
QStringList containerTypeTexts();
// 每柜材积 a container type sets: "988", "1978", "2400", "2650"; nullopt for
// any other text (the box keeps its value).
std::optional<QString> containerVolumeText(const QString &containerType);

// The boxes the calculation reads, as typed; they start with the texts a
// fresh tab shows. An empty box counts as 0; text that is not a number
// throws ConversionError like every number box of the program.
struct PriceCalcInput {
    QString ehbhl = QStringLiteral("7.60");  // 货币汇率: RMB per unit of the currency (R)
    QString epctj = QStringLiteral("2400");  // 每柜材积: usable container volume (C)
    QString epcyh = QStringLiteral("300");   // 每柜运费: freight per container (F1)
    QString epcbgh = QStringLiteral("300");  // 报关费用: customs fee per container (F2)
    QString epcbsh = QStringLiteral("250");  // 保险费用: insurance per container (F3)
    QString epcqth = QStringLiteral("500");  // 其它费用: other costs per container (F4)
    QString cbsprate = QStringLiteral("8");  // 利润率 (%): profit margin (k)
    QString edj_j;                           // 出厂价格: factory price per piece (P)
    QString esl_s;                           // 每箱装量: pieces per carton (Q)
    QString esptj;                           // 外箱材积: carton volume (V)
};

// The product boxes filled from the current quotation line when the tab is
// shown: factory price with 3 decimals, quantity per carton with none,
// carton volume with 3. The calculation works on these rounded texts.
//
// The container volume 每柜材积 is in cubic feet (计量单位 "立方英尺"), so the
// carton volume 外箱材积 is too: from the carton's length, width and height
// in centimetres when all three are known, otherwise the line's volume,
// which a quotation keeps in cubic metres as the sample stores it, converted.
// Dividing a container in cubic feet by a carton in cubic metres would give
// about 35 times too many cartons per container and too low a cost share.
struct CalculatorLine {
    double dj_j = 0, sl_s = 0, sptj = 0;
    double l = 0, w = 0, h = 0;
};
struct CalculatorProduct {
    QString edj_j, esl_s, esptj;
};
CalculatorProduct calculatorProduct(const CalculatorLine &line);

struct PriceBoxes {
    QString rmb;     // 人民币
    QString foreign; // 外币
};

// The result boxes. A null text means the box is not written and keeps
// what it showed.
struct PriceCalcResult {
    QString message;  // empty when every box was computed
    QString epchyhj;  // 每柜费用合计 T, 3 decimals
    QString epcss;    // 每柜大约箱数 N, 1 decimal
    PriceBoxes costShare;      // 每个费用: Esphyr / esphyw, 4 decimals
    PriceBoxes costPrice;      // 成本价: espcbjr / espcbjw
    PriceBoxes sellingPrice;   // 订货报价: espdjr / espdjw
    PriceBoxes cartonCost;     // 每箱成本价: epcscbjr / epcscbjw
    PriceBoxes containerCost;  // 每柜成本价: epccbjr / epccbjw
    PriceBoxes containerPrice; // 每柜订货价: epcdjr / epcdjw
    // Cost price plus 1 % .. 10 %: Edit18/Edit19 for 1 %, Edit20/Edit21 for
    // 2 %, up to Edit36/Edit37 for 10 %.
    std::array<PriceBoxes, 10> ladder;
    bool ok() const { return message.isEmpty(); }
};

// Carton volume, pieces per carton or rate 0 (or empty).
inline const QString kPriceCalcZeroMessage = QStringLiteral("外箱材积、每箱装量和客户汇率不能为0!");
// Not one carton fits the container: the cost per piece cannot be shared.
inline const QString kPriceCalcNoCartonsMessage = QStringLiteral("每柜大约箱数为0,请检查每柜材积和外箱材积!");

// Runs the calculation step by step. Every result is written as text with
// its decimals and read back before a later step uses it, so the rounding of
// one step feeds the next. With V, Q or R 0 nothing is written; when fewer
// than a twentieth of a carton fits (N rounds to 0) only T and N are written.
PriceCalcResult calculatePrice(const PriceCalcInput &input);

} // namespace sl::documents
