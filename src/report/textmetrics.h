#pragma once
// Fonts and text measuring. The layout breaks text into lines with these
// metrics (at a fixed high resolution, hinting off, so widths scale with the
// output device); the painter draws the lines it was given.
#include "reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

namespace rpt {

// Space between a text box's frame and its text, mm.
constexpr double kTextPaddingX = 1.0;
constexpr double kTextPaddingY = 0.5;

// The font for a spec at its point size: the named family first, then the
// Song and CJK families that may stand in for it.
QFont makeFont(const FontSpec &spec);

class TextMeasurer {
public:
    TextMeasurer();
    double lineHeight(const FontSpec &font);                  // mm
    double width(const FontSpec &font, const QString &text);  // mm, one line
    // Lines of `text` in a box `width` mm wide: breaks at "\n", and with
    // wordWrap also where a line would overflow (between words, or between
    // any two characters of Chinese text).
    QStringList breakLines(const FontSpec &font, const QString &text, double width, bool wordWrap);

private:
    struct Entry {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    Entry &entry(const FontSpec &font);
    QImage m_device;
    double m_mmPerPixel;
    QHash<QString, std::shared_ptr<Entry>> m_cache;
};

} // namespace rpt
