/*
 * Writes a laid-out Document as one HTML file per page. On each page, fills, frames, lines and
 * barcode bars and labels go into one SVG whose viewBox is the page size in millimetres. Texts and
 * pictures become absolutely positioned div and img elements laid over that SVG. Two navigation
 * bars, above and below the page, link the files by the names pageName gives. Each distinct
 * picture is written once as a JPEG and shared by every page that shows it, and the first write
 * that fails ends the export with a message in `error` and an empty result.
 */
#include "htmlexport.h"

#include "textmetrics.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace rpt {

namespace {

// mm() adds the unit for CSS lengths; num() gives bare numbers for SVG, whose viewBox makes one
// user unit a millimetre. Both round to two decimals.
QString mm(double v) { return QString::number(v, 'f', 2) + "mm"; }
QString num(double v) { return QString::number(v, 'f', 2); }

// Index 0 keeps the file name of `path`; any other index p gets "_" and p + 1 before the suffix,
// so "report.html" at index 1 becomes "report_2.html". completeBaseName keeps inner dots:
// "a.b.html" gives "a.b_2.html".
QString pageName(const QFileInfo &first, int page)
{
    if (page == 0) return first.fileName();
    return first.completeBaseName() + "_" + QString::number(page + 1) + "." + first.suffix();
}

// A link that cannot be followed is a span, which the stylesheet greys. On page index 0 of 3,
// "first" and "previous" are spans, the counter reads "1 / 3", and "next" points to the file of
// index 1.
QString navigation(const QFileInfo &first, int page, int count)
{
    auto link = [&](int target, const QString &caption, bool enabled) {
        if (!enabled) return QStringLiteral("<span>%1</span>").arg(caption);
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(pageName(first, target).toHtmlEscaped(), caption);
    };
    return QStringLiteral("<div class=\"nav\">%1 %2 <b>%3 / %4</b> %5 %6</div>\n")
        .arg(link(0, QStringLiteral("第一页"), page > 0), link(page - 1, QStringLiteral("上一页"), page > 0))
        .arg(page + 1)
        .arg(count)
        .arg(link(page + 1, QStringLiteral("下一页"), page + 1 < count),
             link(count - 1, QStringLiteral("最后页"), page + 1 < count));
}

// Each side is its own line, so only the sides the frame sets are drawn; a frame with no side adds
// nothing.
QString svgFrame(const QRectF &r, const Frame &f)
{
    if (!f.any()) return {};
    QString s;
    const QString style = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(f.color.name(), num(f.width));
    auto line = [&](QPointF a, QPointF b) {
        s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>")
                 .arg(num(a.x()), num(a.y()), num(b.x()), num(b.y()), style);
    };
    if (f.top) line(r.topLeft(), r.topRight());
    if (f.bottom) line(r.bottomLeft(), r.bottomRight());
    if (f.left) line(r.topLeft(), r.bottomLeft());
    if (f.right) line(r.topRight(), r.bottomRight());
    return s;
}

// An invalid colour means no background, so no rect is emitted.
QString svgFill(const QRectF &r, const QColor &c)
{
    if (!c.isValid()) return {};
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
        .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), c.name());
}

// Places the already-broken lines inside the rect minus the text padding. Vertical alignment moves
// the top only when the lines are shorter than the inner height. Example: inner height 20 mm and 3
// lines of 5 mm give total 15; VCenter moves the top down 2.5 mm, and Bottom sets it to 15 mm
// above the inner bottom. The div runs from that top to the inner bottom, clamped at zero.
QString textDiv(const Item &it)
{
    const QRectF inner = it.rect.adjusted(kTextPaddingX, kTextPaddingY, -kTextPaddingX, -kTextPaddingY);
    const double total = it.lines.size() * it.lineHeight;
    double top = inner.top();
    if (total < inner.height()) {
        if (it.alignment & Qt::AlignVCenter) top += (inner.height() - total) / 2;
        else if (it.alignment & Qt::AlignBottom) top = inner.bottom() - total;
    }
    QString align = QStringLiteral("left");
    if (it.alignment & Qt::AlignHCenter) align = QStringLiteral("center");
    else if (it.alignment & Qt::AlignRight) align = QStringLiteral("right");
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-size:%5pt;line-height:%6;text-align:%7;")
                        .arg(mm(inner.left()), mm(top), mm(inner.width()), mm(qMax(0.0, inner.bottom() - top)))
                        .arg(num(it.font.size))
                        .arg(mm(it.lineHeight), align);
    if (it.font.bold) style += QStringLiteral("font-weight:bold;");
    if (it.font.italic) style += QStringLiteral("font-style:italic;");
    if (it.font.underline) style += QStringLiteral("text-decoration:underline;");
    // Black is left out, because the stylesheet sets no colour and the browser default applies.
    if (it.color.isValid() && it.color != Qt::black) style += QStringLiteral("color:%1;").arg(it.color.name());
    if (it.clip) style += QStringLiteral("overflow:hidden;");
    style += QStringLiteral("font-family:'%1','SimSun','WenQuanYi Zen Hei',serif;").arg(it.font.family.toHtmlEscaped());
    // Each line is escaped on its own and joined with <br>; the stylesheet's white-space:pre keeps
    // its spaces and stops the browser from wrapping it again.
    QStringList lines;
    for (const QString &l : it.lines) lines << l.toHtmlEscaped();
    return QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, lines.join("<br>"));
}

} // namespace

QStringList exportHtml(const Document &doc, const QString &path, QString *error)
{
    const QFileInfo first(path);
    const QString folder = first.absolutePath();
    const QString pictureDir = first.completeBaseName() + "_files";
    // At least one file is written: a document with no pages gives one empty page.
    const int count = qMax(1, int(doc.pages.size()));
    QStringList written;
    // Keyed by the picture's key, so a picture repeated on several items or pages is saved only
    // once.
    QHash<qint64, QString> pictures; // picture key -> file
    for (int p = 0; p < count; ++p) {
        // The empty Page covers the single page written for a document that has none.
        const Page page = p < doc.pages.size() ? doc.pages[p] : Page();
        QString svg, divs;
        for (const Item &it : page.items) {
            switch (it.kind) {
            case ItemKind::Text:
                svg += svgFill(it.rect, it.background);
                svg += svgFrame(it.rect, it.frame);
                if (!it.lines.isEmpty()) divs += textDiv(it);
                break;
            case ItemKind::Rect:
                svg += svgFill(it.rect, it.background);
                svg += svgFrame(it.rect, it.frame);
                break;
            case ItemKind::Line:
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(num(it.rect.left()), num(it.rect.top()), num(it.rect.right()), num(it.rect.bottom()),
                                it.frame.color.name(), num(it.frame.width));
                break;
            case ItemKind::Barcode:
                // Each bar is a black filled rect.
                for (const QRectF &b : it.bars) svg += svgFill(b, Qt::black);
                // The label size is in points and becomes millimetres (× 25.4 / 72) in SVG units:
                // 9 pt gives 3.175, written "3.18".
                for (const BarcodeLabel &l : it.labels)
                    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"middle\" "
                                          "font-family=\"sans-serif\">%4</text>")
                               .arg(num(l.baseline.x()), num(l.baseline.y()), num(l.size * 25.4 / 72), l.text.toHtmlEscaped());
                break;
            case ItemKind::Image: {
                svg += svgFill(it.rect, it.background);
                svg += svgFrame(it.rect, it.frame);
                const QImage img = it.image.image();
                if (img.isNull()) break;
                QString file = pictures.value(it.image.key());
                if (file.isEmpty()) {
                    QDir().mkpath(folder + "/" + pictureDir);
                    // Files are numbered in the order they are first met. The path is relative to
                    // the pages, so the img src still works if the pages and their folder move
                    // together.
                    file = pictureDir + QStringLiteral("/%1.jpg").arg(pictures.size() + 1);
                    QSaveFile f(folder + "/" + file);
                    // JPEG has no alpha channel, so the image is converted to RGB32 before saving.
                    QImage rgb = img.convertToFormat(QImage::Format_RGB32);
                    // Saved at quality 90. A failure ends the whole export; page files already
                    // committed stay on disk.
                    if (!f.open(QIODevice::WriteOnly) || !rgb.save(&f, "JPG", 90) || !f.commit()) {
                        if (error) *error = QStringLiteral("不能写入 %1").arg(folder + "/" + file);
                        return {};
                    }
                    pictures.insert(it.image.key(), file);
                }
                QRectF r = it.rect;
                // With keepAspect, the picture is scaled to fit inside the rect and centred.
                // Example: a 40 × 20 mm rect and a square image give 20 × 20 mm, 10 mm in from the
                // left.
                if (it.keepAspect) {
                    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    r = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
                }
                divs += QStringLiteral("<img src=\"%1\" style=\"left:%2;top:%3;width:%4;height:%5\" alt=\"\">\n")
                            .arg(file.toHtmlEscaped(), mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
                break;
            }
            }
        }
        // An untitled document gets a default title, escaped for HTML.
        const QString title = (doc.title.isEmpty() ? QStringLiteral("报表") : doc.title).toHtmlEscaped();
        QString html;
        html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
        html += QStringLiteral("<title>%1 - 第 %2 页</title>\n").arg(title).arg(p + 1);
        html += QStringLiteral(
            "<style>\nbody{margin:0;background:#808080;font-family:'宋体','SimSun',serif}\n"
            ".nav{text-align:center;padding:6px;background:#f0f0f0;font-size:14px}\n"
            ".nav a,.nav span{margin:0 1em}.nav span{color:#999}\n"
            ".page{position:relative;margin:10px auto;background:#fff;overflow:hidden}\n"
            ".page div{position:absolute;white-space:pre;box-sizing:border-box}\n"
            ".page img{position:absolute}.page svg{position:absolute;left:0;top:0}\n"
            "</style>\n</head>\n<body>\n");
        html += navigation(first, p, count);
        // The page box has the document's page size in millimetres, and the stylesheet makes it
        // the positioning parent of the SVG, divs and images.
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(doc.pageSize.width()), mm(doc.pageSize.height()));
        // The SVG comes first in the markup, so the text divs and images that follow are drawn on
        // top of it.
        html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\" xmlns=\"http://www.w3.org/2000/svg\">%5</svg>\n")
                    .arg(mm(doc.pageSize.width()), mm(doc.pageSize.height()), num(doc.pageSize.width()),
                         num(doc.pageSize.height()), svg);
        html += divs;
        html += QStringLiteral("</div>\n");
        html += navigation(first, p, count);
        html += QStringLiteral("</body>\n</html>\n");

        // Every page file goes in the folder of the first page; QSaveFile only replaces the file
        // on commit.
        const QString name = folder + "/" + pageName(first, p);
        QSaveFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
            if (error) *error = QStringLiteral("不能写入 %1").arg(name);
            return {};
        }
        written << name;
    }
    return written;
}

} // namespace rpt
