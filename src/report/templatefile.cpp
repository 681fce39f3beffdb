/*
 * Turns a Template into XML and back. writeTemplate emits a report element holding one page
 * element and a band element per band, each with one child element per object named after its
 * type, and omits values equal to those of a fresh ReportObject, a default PageSetup or makeBand
 * for the band's type. Reader walks the same structure, supplying those defaults for absent
 * attributes and throwing TemplateError with the reader's line number on anything it cannot take.
 * loadTemplateFile and saveTemplateFile add file handling, throwing sl::FileOpenError when the
 * file cannot be opened or written, and loadTemplateFile prefixes the path to parse errors.
 */
#include "templatefile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace rpt {

namespace {

// Ten significant digits with no trailing zeros: 12.5 writes "12.5" and 210 writes "210".
QString num(double v) { return QString::number(v, 'g', 10); }

QString alignName(Qt::Alignment a)
{
    // The horizontal flags are tried in the order centre, right, justify, so an alignment carrying
    // several writes only the first that matches.
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString valignName(Qt::Alignment a)
{
    // Anything without top or bottom is written as centre, the reader's default as well.
    if (a & Qt::AlignTop) return QStringLiteral("top");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("center");
}

QString paperName(PaperSize p)
{
    switch (p) {
    case PaperSize::A4: return QStringLiteral("A4");
    case PaperSize::A5: return QStringLiteral("A5");
    case PaperSize::Letter: return QStringLiteral("Letter");
    case PaperSize::Custom: break;
    }
    return QStringLiteral("Custom");
}

QString typeName(ObjectType t)
{
    switch (t) {
    case ObjectType::Text: return QStringLiteral("text");
    case ObjectType::Image: return QStringLiteral("image");
    case ObjectType::Barcode: return QStringLiteral("barcode");
    case ObjectType::Line: return QStringLiteral("line");
    case ObjectType::Rect: return QStringLiteral("rect");
    }
    return {};
}

QString frameLetters(const Frame &f)
{
    QString s;
    if (f.left) s += 'l';
    if (f.top) s += 't';
    if (f.right) s += 'r';
    if (f.bottom) s += 'b';
    return s;
}

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    // A default-constructed object supplies the comparison values; an attribute equal to its
    // default is left out and the reader falls back to the same value.
    const ReportObject d; // defaults are not written
    w.writeStartElement(typeName(o.type));
    if (!o.name.isEmpty()) w.writeAttribute("name", o.name);
    w.writeAttribute("x", num(o.geometry.x()));
    w.writeAttribute("y", num(o.geometry.y()));
    w.writeAttribute("w", num(o.geometry.width()));
    w.writeAttribute("h", num(o.geometry.height()));
    // Barcodes share the text path only for their content, written at the end; font, colour and
    // format attributes belong to Text objects alone.
    const bool texty = o.type == ObjectType::Text || o.type == ObjectType::Barcode;
    if (o.type == ObjectType::Text) {
        if (o.font.family != d.font.family) w.writeAttribute("font", o.font.family);
        if (o.font.size != d.font.size) w.writeAttribute("size", num(o.font.size));
        if (o.font.bold) w.writeAttribute("bold", "1");
        if (o.font.italic) w.writeAttribute("italic", "1");
        if (o.font.underline) w.writeAttribute("underline", "1");
        if (o.color != d.color) w.writeAttribute("color", o.color.name());
        // Horizontal and vertical bits are compared separately, so changing one never writes the
        // other.
        if ((o.alignment & Qt::AlignHorizontal_Mask) != (d.alignment & Qt::AlignHorizontal_Mask))
            w.writeAttribute("align", alignName(o.alignment));
        if ((o.alignment & Qt::AlignVertical_Mask) != (d.alignment & Qt::AlignVertical_Mask))
            w.writeAttribute("valign", valignName(o.alignment));
        if (o.wordWrap) w.writeAttribute("wrap", "1");
        if (o.canGrow) w.writeAttribute("cangrow", "1");
        if (o.shrinkToFit) w.writeAttribute("shrink", "1");
        if (!o.displayFormat.isEmpty()) w.writeAttribute("format", o.displayFormat);
    }
    if (o.stretch) w.writeAttribute("stretch", "1");
    // A line keeps its stroke in frame, written as width and color rather than frame-width and
    // frame-color, and its width is always written.
    if (o.type == ObjectType::Line) {
        w.writeAttribute("width", num(o.frame.width));
        if (o.frame.color != d.frame.color) w.writeAttribute("color", o.frame.color.name());
    } else if (o.frame.any() || o.type == ObjectType::Rect) {
        if (o.type != ObjectType::Rect || !(o.frame.left && o.frame.top && o.frame.right && o.frame.bottom))
            w.writeAttribute("frame", frameLetters(o.frame));
        if (o.frame.width != d.frame.width) w.writeAttribute("frame-width", num(o.frame.width));
        if (o.frame.color != d.frame.color) w.writeAttribute("frame-color", o.frame.color.name());
    }
    // Lines never write a background, and the reader does not read one for them.
    if (o.background.isValid() && o.type != ObjectType::Line)
        w.writeAttribute("background", o.background.name());
    if (o.type == ObjectType::Image) {
        w.writeAttribute("source", o.imageSource == ImageSource::Embedded ? QStringLiteral("embedded")
                                   : o.imageSource == ImageSource::Field  ? QStringLiteral("field")
                                                                          : QStringLiteral("file"));
        if (!o.keepAspect) w.writeAttribute("keep-aspect", "0");
        // Embedded pictures are written as base64 text; field and file images keep their field
        // name or path as the element text.
        if (o.imageSource == ImageSource::Embedded)
            w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
        else
            w.writeCharacters(o.text);
    }
    if (o.type == ObjectType::Barcode) {
        w.writeAttribute("kind", o.barcodeType == BarcodeType::Ean13     ? QStringLiteral("ean13")
                                 : o.barcodeType == BarcodeType::Gs1_128 ? QStringLiteral("gs1-128")
                                                                         : QStringLiteral("code128"));
        if (!o.showText) w.writeAttribute("show-text", "0");
    }
    // Content is written last because QXmlStreamWriter accepts attributes only before an element's
    // content, so every attribute, including the barcode kind, must come first.
    if (texty) w.writeCharacters(o.text);
    w.writeEndElement();
}

class Reader {
public:
    explicit Reader(const QByteArray &xml) : r(xml) {}

    Template read()
    {
        Template t;
        // fail throws, so a wrong root element stops reading at once.
        if (!r.readNextStartElement() || r.name() != QLatin1String("report"))
            fail(QStringLiteral("不是报表模板文件"));
        // A missing or non-numeric version gives 0 and is refused; only 1 through formatVersion
        // are accepted.
        const int version = attr("version").toInt();
        if (version < 1 || version > Template::formatVersion)
            fail(QStringLiteral("报表模板版本 %1 不能识别").arg(attr("version")));
        t.title = attr("title");
        // Unknown child elements are skipped, and a second page element overwrites what the first
        // set.
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("page"))
                readPage(t.page);
            else if (r.name() == QLatin1String("band"))
                t.bands.append(readBand());
            else
                r.skipCurrentElement();
        }
        // Malformed XML that ended the loop early is reported here rather than returning a partial
        // template.
        if (r.hasError()) fail(r.errorString());
        return t;
    }

private:
    [[noreturn]] void fail(const QString &why)
    {
        // The line number is the reader's current position, so it points at or just past the
        // offending element.
        throw TemplateError(QStringLiteral("%1 (第 %2 行)").arg(why).arg(r.lineNumber()));
    }

    QString attr(const char *name) const { return r.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return r.attributes().hasAttribute(QLatin1String(name)); }

    double number(const char *name, double fallback)
    {
        // An absent attribute gives the fallback, but a present one that does not parse, including
        // an empty one, fails the whole read.
        if (!has(name)) return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok) fail(QStringLiteral("属性 %1 不是数字").arg(QLatin1String(name)));
        return v;
    }

    bool flag(const char *name, bool fallback) const
    {
        if (!has(name)) return fallback;
        const QString v = attr(name).toLower();
        // Any other text, in any case, reads as false, including "0" and an empty value.
        return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
    }

    QColor color(const char *name, const QColor &fallback)
    {
        if (!has(name)) return fallback;
        const QString v = attr(name);
        // An empty colour gives an invalid QColor, which for a background means transparent.
        if (v.isEmpty()) return QColor();
        QColor c = QColor::fromString(v);
        if (!c.isValid()) fail(QStringLiteral("颜色 %1 不能识别").arg(v));
        return c;
    }

    void readPage(PageSetup &p)
    {
        const QString paper = attr("paper");
        // A missing or unknown paper name reads as A4.
        if (paper.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) p.paper = PaperSize::A5;
        else if (paper.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) p.paper = PaperSize::Letter;
        else if (paper.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) p.paper = PaperSize::Custom;
        else p.paper = PaperSize::A4;
        // Only the exact lowercase "landscape" turns the page; anything else is portrait.
        p.orientation = attr("orientation") == QLatin1String("landscape") ? Orientation::Landscape
                                                                           : Orientation::Portrait;
        // The custom size is always read, defaulting to 210 x 297, whatever the paper, mirroring
        // the writer that may keep it for other papers.
        p.customSize = QSizeF(number("width", 210), number("height", 297));
        p.leftMargin = number("left", p.leftMargin);
        p.topMargin = number("top", p.topMargin);
        p.rightMargin = number("right", p.rightMargin);
        p.bottomMargin = number("bottom", p.bottomMargin);
        // The rest of the page element, children included, is skipped so reading resumes at the
        // next sibling.
        r.skipCurrentElement();
    }

    Band readBand()
    {
        BandType type;
        if (!bandTypeFromName(attr("type"), &type))
            fail(QStringLiteral("未知的报表栏类型 \"%1\"").arg(attr("type")));
        // makeBand applies the type's defaults first, so a data band without a dataset gets
        // RMDBDataSet1 and a column header repeats unless the file says repeat="0".
        Band b = makeBand(type, number("height", 8), attr("dataset"));
        b.name = attr("name");
        b.expression = attr("expression");
        b.group = attr("group");
        b.masterField = attr("master-field");
        b.detailField = attr("detail-field");
        b.keepTogether = flag("keep-together", b.keepTogether);
        b.repeatOnNewPage = flag("repeat", b.repeatOnNewPage);
        b.printOnFirstPage = flag("first-page", b.printOnFirstPage);
        b.startNewPage = flag("new-page", b.startNewPage);
        // Columns are clamped to 1 through 20: "50" gives 20, and text that is not a number gives
        // 0 and then 1.
        b.columns = qBound(1, attr("columns").isEmpty() ? 1 : attr("columns").toInt(), 20);
        while (r.readNextStartElement()) b.objects.append(readObject());
        return b;
    }

    ReportObject readObject()
    {
        ReportObject o;
        const auto n = r.name();
        if (n == QLatin1String("text")) o.type = ObjectType::Text;
        else if (n == QLatin1String("image")) o.type = ObjectType::Image;
        else if (n == QLatin1String("barcode")) o.type = ObjectType::Barcode;
        else if (n == QLatin1String("line")) o.type = ObjectType::Line;
        else if (n == QLatin1String("rect")) o.type = ObjectType::Rect;
        else fail(QStringLiteral("未知的报表对象 \"%1\"").arg(n.toString()));
        o.name = attr("name");
        o.geometry = QRectF(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        o.font.family = has("font") ? attr("font") : o.font.family;
        o.font.size = number("size", o.font.size);
        // Flags default to false here, matching the writer, which only writes them when set.
        o.font.bold = flag("bold", false);
        o.font.italic = flag("italic", false);
        o.font.underline = flag("underline", false);
        o.stretch = flag("stretch", false);
        o.wordWrap = flag("wrap", false);
        o.canGrow = flag("cangrow", false);
        o.shrinkToFit = flag("shrink", false);
        o.displayFormat = attr("format");
        // Unknown or missing alignment names fall back to left and vertically centred.
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        const QString a = attr("align"), va = attr("valign");
        if (a == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (a == QLatin1String("right")) h = Qt::AlignRight;
        else if (a == QLatin1String("justify")) h = Qt::AlignJustify;
        if (va == QLatin1String("top")) v = Qt::AlignTop;
        else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
        o.alignment = h | v;
        // For lines only the stroke width and colour are read; frame, background and text colour
        // attributes are ignored for them.
        if (o.type == ObjectType::Line) {
            o.frame.width = number("width", o.frame.width);
            o.frame.color = color("color", o.frame.color);
        } else {
            o.color = color("color", o.color);
            // A rectangle without a frame attribute gets all four sides, while an empty one means
            // none; other objects default to no sides.
            const QString f = has("frame") ? attr("frame")
                              : o.type == ObjectType::Rect ? QStringLiteral("ltrb") : QString();
            o.frame.left = f.contains('l');
            o.frame.top = f.contains('t');
            o.frame.right = f.contains('r');
            o.frame.bottom = f.contains('b');
            o.frame.width = number("frame-width", o.frame.width);
            o.frame.color = color("frame-color", o.frame.color);
            o.background = color("background", QColor());
        }
        if (o.type == ObjectType::Image) {
            const QString s = attr("source");
            o.imageSource = s == QLatin1String("embedded") ? ImageSource::Embedded
                            : s == QLatin1String("field")  ? ImageSource::Field
                                                           : ImageSource::File;
            o.keepAspect = flag("keep-aspect", true);
        }
        if (o.type == ObjectType::Barcode) {
            const QString kind = attr("kind");
            o.barcodeType = kind == QLatin1String("ean13")     ? BarcodeType::Ean13
                            : kind == QLatin1String("gs1-128") ? BarcodeType::Gs1_128
                                                               : BarcodeType::Code128;
            o.showText = flag("show-text", true);
        }
        // ErrorOnUnexpectedElement makes any child element inside an object an error, so an
        // object's content is text only.
        const QString content = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r.hasError()) fail(r.errorString());
        // Whitespace around the base64 is trimmed before decoding; other text is kept as written,
        // leading spaces included.
        if (o.type == ObjectType::Image && o.imageSource == ImageSource::Embedded)
            o.imageData = QByteArray::fromBase64(content.trimmed().toLatin1());
        else
            o.text = content;
        return o;
    }

    QXmlStreamReader r;
};

} // namespace

// Each call parses with a fresh reader, so no state carries over between templates.
Template readTemplate(const QByteArray &xml) { return Reader(xml).read(); }

QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("report");
    w.writeAttribute("version", QString::number(Template::formatVersion));
    if (!t.title.isEmpty()) w.writeAttribute("title", t.title);

    // The default page is used only for the custom-size test below; margins are always written.
    const PageSetup d;
    w.writeStartElement("page");
    w.writeAttribute("paper", paperName(t.page.paper));
    w.writeAttribute("orientation", t.page.orientation == Orientation::Landscape ? "landscape" : "portrait");
    // The custom size stays in the file while another paper is chosen.
    if (t.page.paper == PaperSize::Custom || t.page.customSize != d.customSize) {
        w.writeAttribute("width", num(t.page.customSize.width()));
        w.writeAttribute("height", num(t.page.customSize.height()));
    }
    w.writeAttribute("left", num(t.page.leftMargin));
    w.writeAttribute("top", num(t.page.topMargin));
    w.writeAttribute("right", num(t.page.rightMargin));
    w.writeAttribute("bottom", num(t.page.bottomMargin));
    w.writeEndElement();

    for (const Band &b : t.bands) {
        // Defaults for this band type decide which flags are written; a column header that repeats
        // omits repeat, one that does not writes repeat="0".
        const Band bd = makeBand(b.type, b.height);
        w.writeStartElement("band");
        w.writeAttribute("type", bandTypeName(b.type));
        if (!b.name.isEmpty()) w.writeAttribute("name", b.name);
        w.writeAttribute("height", num(b.height));
        // The dataset is written only for Data and Child bands; a dataset set on another band type
        // is not saved.
        if ((b.type == BandType::Data || b.type == BandType::Child) && !b.dataset.isEmpty())
            w.writeAttribute("dataset", b.dataset);
        if (!b.expression.isEmpty()) w.writeAttribute("expression", b.expression);
        if (!b.group.isEmpty()) w.writeAttribute("group", b.group);
        if (!b.masterField.isEmpty()) w.writeAttribute("master-field", b.masterField);
        if (!b.detailField.isEmpty()) w.writeAttribute("detail-field", b.detailField);
        if (b.keepTogether != bd.keepTogether) w.writeAttribute("keep-together", b.keepTogether ? "1" : "0");
        if (b.repeatOnNewPage != bd.repeatOnNewPage) w.writeAttribute("repeat", b.repeatOnNewPage ? "1" : "0");
        if (b.printOnFirstPage != bd.printOnFirstPage) w.writeAttribute("first-page", b.printOnFirstPage ? "1" : "0");
        // new-page defaults to off and columns to 1, so they appear only when they differ.
        if (b.startNewPage) w.writeAttribute("new-page", "1");
        if (b.columns > 1) w.writeAttribute("columns", QString::number(b.columns));
        for (const ReportObject &o : b.objects) writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Template loadTemplateFile(const QString &path)
{
    QFile f(path);
    // An open failure throws sl::FileOpenError, while parse errors below are rethrown with the
    // path prefixed to the message.
    if (!f.open(QIODevice::ReadOnly))
        throw sl::FileOpenError(QStringLiteral("不能打开报表文件 %1").arg(path));
    try {
        return readTemplate(f.readAll());
    } catch (const TemplateError &e) {
        throw TemplateError(QStringLiteral("报表文件 %1: %2").arg(path, e.message()));
    }
}

void saveTemplateFile(const QString &path, const Template &t)
{
    QSaveFile f(path);
    // QSaveFile replaces the target only at commit, so a failed write or commit leaves the
    // previous template file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(writeTemplate(t)) < 0 || !f.commit())
        throw sl::FileOpenError(QStringLiteral("不能写入报表文件 %1: %2").arg(path, f.errorString()));
}

} // namespace rpt
