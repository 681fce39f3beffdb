/*
 * Computes the quotation calculator's boxes from their texts. Each input box is read as a number,
 * and each step's result is rounded to text and read back, so the rounded value feeds the later
 * steps. The container type table supplies the type list and its volumes. calculatorProduct turns
 * a quotation line into the three product box texts.
 */
#include "pricecalc.h"

#include "fixedtext.h"

#include "data/formats.h"
#include "linemodel.h"

namespace sl::documents {

namespace {

struct ContainerType {
    const char16_t *text;
    const char16_t *volume;
};
// The order here sets the list order; the tab selects index 1 by default.
constexpr ContainerType kContainerTypes[] = {
    {u"20\"柜", u"988"},
    {u"40\"柜", u"1978"},
    {u"40\"HQ", u"2400"},
    {u"45\"柜", u"2650"},
};

// A box as the calculation reads it: empty is 0.
double boxValue(const QString &text)
{
    // Whitespace-only text also counts as 0; any other text goes to textToFloat.
    return text.trimmed().isEmpty() ? 0.0 : textToFloat(text);
}

// Writes a step's value into its box and returns the number read back.
double put(QString &box, double value, int decimals)
{
    box = fixedText(value, decimals);
    return textToFloat(box);
}

} // namespace

QStringList containerTypeTexts()
{
    QStringList texts;
    for (const ContainerType &t : kContainerTypes) texts << QString::fromUtf16(t.text);
    return texts;
}

std::optional<QString> containerVolumeText(const QString &containerType)
{
    for (const ContainerType &t : kContainerTypes)
        if (containerType == QString::fromUtf16(t.text)) return QString::fromUtf16(t.volume);
    return std::nullopt;
}

CalculatorProduct calculatorProduct(const CalculatorLine &line)
{
    // Length, width and height in centimetres multiply to cubic centimetres; dividing by 1000000
    // gives cubic metres, which the factor turns into cubic feet. If any dimension is 0, the
    // line's stored volume is used instead.
    const double cubicFeet = line.l != 0 && line.w != 0 && line.h != 0
                                 ? line.l * line.w * line.h * kCubicFeetFactor / 1000000
                                 : line.sptj * kCubicFeetFactor;
    return CalculatorProduct{fixedText(line.dj_j, 3), fixedText(line.sl_s, 0), fixedText(cubicFeet, 3)};
}

PriceCalcResult calculatePrice(const PriceCalcInput &in)
{
    const double R = boxValue(in.ehbhl);
    const double C = boxValue(in.epctj);
    const double F1 = boxValue(in.epcyh);
    const double F2 = boxValue(in.epcbgh);
    const double F3 = boxValue(in.epcbsh);
    const double F4 = boxValue(in.epcqth);
    const double k = boxValue(in.cbsprate);
    const double P = boxValue(in.edj_j);
    const double Q = boxValue(in.esl_s);
    const double V = boxValue(in.esptj);

    PriceCalcResult r;
    // If the rate, the pieces per carton or the carton volume is 0, this returns before any box is
    // written.
    if (R * (Q * V) == 0) {
        r.message = kPriceCalcZeroMessage;
        return r;
    }
    const double T = put(r.epchyhj, F1 + F2 + F3 + F4, 3);
    const double N = put(r.epcss, C / V, 1);
    // The cost per piece and per carton share the container's costs over
    // its cartons: with none there is nothing to share them over.
    if (N == 0) {
        r.message = kPriceCalcNoCartonsMessage;
        return r;
    }
    // Example: P 5, Q 10, T 1350 and N 1000.0 give a container cost of 51350.000, a carton cost of
    // 51.350, a cost share of 1350/10000 = 0.1350 and a cost price of 5.135.
    const double containerCost = put(r.containerCost.rmb, P * (Q * N) + T, 3);
    const double cartonCost = put(r.cartonCost.rmb, P * Q + T / N, 3);
    const double costShare = put(r.costShare.rmb, T / (Q * N), 4);
    const double costPrice = put(r.costPrice.rmb, P + costShare, 3);
    const double sellingPrice = put(r.sellingPrice.rmb, (k + 100) * costPrice / 100, 3);
    const double containerPrice = put(r.containerPrice.rmb, (k + 100) * containerCost / 100, 3);

    r.containerCost.foreign = fixedText(containerCost / R, 3);
    r.cartonCost.foreign = fixedText(cartonCost / R, 3);
    r.costShare.foreign = fixedText(costShare / R, 4);
    r.costPrice.foreign = fixedText(costPrice / R, 3);
    r.sellingPrice.foreign = fixedText(sellingPrice / R, 3);
    r.containerPrice.foreign = fixedText(containerPrice / R, 3);

    for (int n = 1; n <= 10; ++n) {
        // The foreign price divides the unrounded RMB price.
        const double rmb = costPrice * (100 + n) / 100;
        PriceBoxes &row = r.ladder[size_t(n - 1)];
        row.rmb = fixedText(rmb, 3);
        row.foreign = fixedText(rmb / R, 3);
    }
    return r;
}

} // namespace sl::documents
