/*
 * Turns a shipment's lines into one label per carton. wholeCartons makes whole carton counts,
 * typedFirstCarton reads a typed start number, numberCartons gives each line a range of carton
 * numbers and cartonTotal the number printed after the slash. cartonLabels runs these over every
 * line before picking the chosen ones, then fills each carton's label with an SSCC from the codes
 * callback or, when that is empty, Code 128 data.
 */
#include "cartons.h"

#include "sscc.h"

#include <QRegularExpression>

#include <cmath>

namespace sl::labels {

int wholeCartons(double ss)
{
    // The negated comparison also turns NaN into 0, not only zero and negative counts.
    if (!(ss > 0)) return 0;
    // Carton counts typed as decimals (2.9999999 after a conversion) are
    // whole cartons.
    return int(std::floor(ss + 1e-6));
}

std::optional<int> typedFirstCarton(const QString &djh)
{
    // A leading run of up to nine digits, optionally followed by one of -, ~ or / and up to nine
    // more digits; only the leading run is kept, so "15-20" gives 15. Nine digits always fit in an
    // int.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,9})\\s*(?:[-~/]\\s*\\d{0,9}\\s*)?$"));
    const QRegularExpressionMatch m = form.match(djh);
    if (!m.hasMatch()) return std::nullopt;
    const int first = m.captured(1).toInt();
    // A typed "0" gives nothing, so that line is numbered on from the others.
    if (first <= 0) return std::nullopt;
    return first;
}

QVector<CartonRange> numberCartons(const QVector<double> &ss, const QStringList &djh)
{
    QVector<CartonRange> out;
    out.reserve(ss.size());
    int highest = 0;
    for (int i = 0; i < ss.size(); ++i) {
        CartonRange r;
        r.count = wholeCartons(ss[i]);
        // Example: counts {3, 2, 4} with typed numbers {"", "10", ""} give cartons 1–3, then
        // 10–11, then 12–15.
        r.first = typedFirstCarton(djh.value(i)).value_or(highest + 1);
        // A line with no cartons still gets a first number but does not move the highest number
        // on.
        if (r.count > 0) highest = qMax(highest, r.last());
        out.append(r);
    }
    return out;
}

int cartonTotal(const QVector<CartonRange> &ranges)
{
    int highest = 0, count = 0;
    for (const CartonRange &r : ranges) {
        if (r.count <= 0) continue;
        highest = qMax(highest, r.last());
        count += r.count;
    }
    // Example: two lines of 3 cartons both typed "1" give highest 3 but count 6, so 6 is printed
    // after the slash.
    return qMax(highest, count);
}

QString shippingMark(const LabelLine &line, const LabelHeader &header)
{
    // A front mark, trimmed, wins over the header-built mark.
    if (!line.frontMark.trimmed().isEmpty()) return line.frontMark.trimmed();
    if (header.custname.trimmed().isEmpty()) return QStringLiteral("N/M");
    QStringList parts{header.custname.trimmed().toUpper()};
    if (!header.destport.trimmed().isEmpty()) parts << header.destport.trimmed().toUpper();
    if (!header.zsh.trimmed().isEmpty()) parts << QStringLiteral("S/C NO.: ") + header.zsh.trimmed();
    return parts.join(QLatin1Char('\n'));
}

QString labelNumber(double v)
{
    QString s = QString::number(v, 'f', 3);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    // A tiny negative such as -0.0001 prints as "-0.000", which chops to "-0" and is shown as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString measuresText(const LabelLine &line)
{
    return QStringLiteral("%1×%2×%3 CM").arg(labelNumber(line.l), labelNumber(line.w), labelNumber(line.h));
}

QVector<CartonLabel> cartonLabels(const QVector<LabelLine> &lines, const LabelHeader &header, const QVector<int> &chosen,
                                  const std::function<QString(int, int)> &codes, int prefixLength)
{
    QVector<double> ss;
    QStringList djh;
    for (const LabelLine &l : lines) {
        ss << l.ss;
        djh << l.djh;
    }
    // Numbering and the total use all lines even when only some are chosen, so a partial print
    // carries the same carton numbers and total as a full one.
    const QVector<CartonRange> ranges = numberCartons(ss, djh);
    const int total = cartonTotal(ranges);
    QVector<int> which = chosen;
    if (which.isEmpty())
        for (int i = 0; i < lines.size(); ++i) which << i;

    QVector<CartonLabel> out;
    for (int i : which) {
        // Out-of-range indexes in chosen are skipped without notice.
        if (i < 0 || i >= lines.size()) continue;
        const LabelLine &l = lines[i];
        CartonLabel base;
        base.lineIntno = l.intno;
        base.total = total;
        base.mark = shippingMark(l, header);
        base.sphh = l.sphh.trimmed();
        base.spmc = l.spmc.trimmed();
        base.spmc1 = l.spmc1.trimmed();
        base.gsbh = l.gsbh.trimmed();
        base.qty = labelNumber(l.sl_s);
        base.gw = labelNumber(l.spmz);
        base.nw = labelNumber(l.spzz);
        base.meas = measuresText(l);
        // A line with no whole carton yields no label.
        for (int c = 1; c <= ranges[i].count; ++c) {
            CartonLabel label = base;
            label.carton = c;
            label.cartonNo = ranges[i].first + c - 1;
            label.cno = QStringLiteral("C/NO. %1/%2").arg(label.cartonNo).arg(total);
            label.sscc = codes ? codes(i, c) : QString();
            if (!label.sscc.isEmpty()) {
                label.ssccText = ssccHumanReadable(label.sscc, prefixLength);
                label.gs1Data = ssccElementString(label.sscc);
            } else {
                // The item number falls back to gsbh; with neither, the Code 128 data is the
                // carton number alone.
                const QString item = base.sphh.isEmpty() ? base.gsbh : base.sphh;
                label.code128Data = item.isEmpty() ? QString::number(label.cartonNo)
                                                   : item + QLatin1Char('-') + QString::number(label.cartonNo);
            }
            out.append(label);
        }
    }
    return out;
}

} // namespace sl::labels
