/*
 * Builds fonts from template font specs, and measures and breaks text in millimetres. All
 * measuring goes through a small image set to 720 dpi, so pixel results are turned into
 * millimetres with one fixed factor. Each distinct spec gets its font and metrics built once and
 * cached in the measurer. breakLines runs QTextLayout only for paragraphs that are too wide for
 * the box.
 */
#include "textmetrics.h"

#include <QTextLayout>

namespace rpt {

namespace {
const double kReferenceDpi = 720;
}

QFont makeFont(const FontSpec &spec)
{
    QFont f;
    QStringList families{spec.family};
    // A fallback is appended only when no family of that name, in any case, is already listed, so
    // the spec's own family stays first.
    for (const char *fallback : {"宋体", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Droid Sans Fallback"}) {
        const QString name = QString::fromUtf8(fallback);
        if (!families.contains(name, Qt::CaseInsensitive)) families << name;
    }
    f.setFamilies(families);
    // A size of zero or less becomes 10 points.
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

TextMeasurer::TextMeasurer() : m_device(8, 8, QImage::Format_ARGB32_Premultiplied)
{
    // 720 dpi / 0.0254 m per inch gives 28346.46, which rounds to 28346 dots per metre; one pixel
    // is then 25.4 / 720 ≈ 0.0353 mm.
    const int dpm = qRound(kReferenceDpi / 0.0254);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
    m_mmPerPixel = 25.4 / kReferenceDpi;
}

TextMeasurer::Entry &TextMeasurer::entry(const FontSpec &spec)
{
    // Every field of the spec goes into the key, so specs that differ in any field get separate
    // entries.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(spec.family)
                            .arg(spec.size)
                            .arg(spec.bold)
                            .arg(spec.italic)
                            .arg(spec.underline);
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        // The entry is held through a pointer so that the reference returned below stays valid
        // when the hash grows and moves its values.
        auto e = std::make_shared<Entry>();
        e->font = makeFont(spec);
        // The metrics are taken against m_device, so every result is at 720 dpi.
        e->metrics = std::make_unique<QFontMetricsF>(e->font, &m_device);
        it = m_cache.insert(key, e);
    }
    return **it;
}

double TextMeasurer::lineHeight(const FontSpec &font) { return entry(font).metrics->lineSpacing() * m_mmPerPixel; }

double TextMeasurer::width(const FontSpec &font, const QString &text)
{
    return entry(font).metrics->horizontalAdvance(text) * m_mmPerPixel;
}

QStringList TextMeasurer::breakLines(const FontSpec &spec, const QString &text, double width, bool wordWrap)
{
    QString t = text;
    t.remove('\r');
    const QStringList paragraphs = t.split('\n');
    if (!wordWrap) return paragraphs;
    Entry &e = entry(spec);
    // A 20 mm box is about 567 px wide. The width is at least 1 px, so a zero or negative width
    // still makes each line hold something.
    const double widthPx = qMax(1.0, width / m_mmPerPixel);
    QStringList lines;
    for (const QString &p : paragraphs) {
        // Empty paragraphs and paragraphs that fit are kept whole, with no layout.
        if (p.isEmpty() || e.metrics->horizontalAdvance(p) <= widthPx) {
            lines << p;
            continue;
        }
        QTextLayout layout(p, e.font, &m_device);
        QTextOption option;
        // Lines break between words; a single word wider than the box is split anywhere.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(widthPx);
            QString piece = p.mid(line.textStart(), line.textLength());
            while (piece.endsWith(' ')) piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace rpt
