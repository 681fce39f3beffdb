#pragma once
// A report template: a page setup and bands of objects. Plain values, so the
// designer edits them directly and the layout reads them; templatefile.h
// reads and writes them. Lengths are millimetres, font sizes points.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

namespace rpt {

enum class PaperSize { A4, A5, Letter, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize{210, 297};   // portrait width x height, used for Custom
    double leftMargin = 15, topMargin = 12, rightMargin = 15, bottomMargin = 12;

    // Paper size in the chosen orientation.
    QSizeF pageSize() const;
    // Width and height between the margins.
    QSizeF printableSize() const;
    bool operator==(const PageSetup &o) const = default;
};
// Portrait width x height of a named paper size.
QSizeF paperSize(PaperSize paper, QSizeF custom = {});

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 10;              // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &o) const = default;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;            // mm
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const Frame &o) const = default;
};

enum class ObjectType { Text, Image, Barcode, Line, Rect };
enum class ImageSource { Embedded, Field, File };
// Gs1_128: an element string with the application identifiers in
// parentheses ("(00)376123450000000018").
enum class BarcodeType { Ean13, Code128, Gs1_128 };

struct ReportObject {
    ObjectType type = ObjectType::Text;
    QString name;
    // Relative to the band: x from the left margin, y from the band's top.
    // A line runs from the top-left to the bottom-right corner.
    QRectF geometry;

    // Text: static text with [expressions]. Barcode: the data, also with
    // [expressions]. Image from a field: the field ("RMDBDataSet3.pic").
    // Image from a file: the path, text with [expressions] like a text's
    // ("picture/[splbh]/[gsbh].jpg"); relative paths start at the report's
    // base folder (the program folder).
    QString text;

    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool canGrow = false;          // text taller than the object makes it (and its band) taller
    bool shrinkToFit = false;      // text larger than the object prints smaller (to half size, 5 pt at least)
    bool stretch = false;          // grows with its band (row frames stay aligned)
    QString displayFormat;         // "0.00", "0,.00", "yyyy-mm-dd" for numbers and dates

    // Text and rectangle frame; a line's width and colour.
    Frame frame;
    QColor background;             // invalid = transparent

    ImageSource imageSource = ImageSource::File;
    QByteArray imageData;          // embedded picture (PNG, JPEG, BMP bytes)
    bool keepAspect = true;

    BarcodeType barcodeType = BarcodeType::Code128;
    bool showText = true;

    bool operator==(const ReportObject &o) const = default;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Data,
    Child,        // detail rows of a second source under each data row
    GroupFooter,
    Summary,
    PageFooter,
};

struct Band {
    BandType type = BandType::Data;
    QString name;
    double height = 8;

    // Data and Child: the source iterated ("RMDBDataSet1").
    QString dataset;
    // GroupHeader: the expression whose change starts a new group.
    QString expression;
    // GroupFooter: name of its group header; empty pairs footers with the
    // headers from the innermost group outwards, in band order.
    QString group;
    // Child: rows of `dataset` whose field `detailField` equals the master
    // row's `masterField` (an expression). Both empty: every row.
    QString masterField;
    QString detailField;

    bool keepTogether = true;      // GroupHeader: never alone at a page's foot
    bool repeatOnNewPage = false;  // ColumnHeader (default on), GroupHeader
    bool printOnFirstPage = true;  // PageHeader, PageFooter
    bool startNewPage = false;     // GroupHeader, Summary: begin on a fresh page
    // Data without groups or child bands: rows placed side by side, this
    // many across the printable width (labels), then the next row below.
    int columns = 1;

    QList<ReportObject> objects;
    bool operator==(const Band &o) const = default;
};

struct Template {
    static constexpr int formatVersion = 1;
    QString title;                 // shown on the preview window
    PageSetup page;
    QList<Band> bands;             // in the designer's order

    // First band of a type, or nullptr.
    const Band *band(BandType type) const;
    Band *band(BandType type);
    bool operator==(const Template &o) const = default;
};

// Band with sensible defaults for its type (the column header repeats).
Band makeBand(BandType type, double height, const QString &dataset = QString());
// Shorthands used by code that builds templates.
ReportObject makeText(const QRectF &geometry, const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

QString bandTypeName(BandType type);            // "pageheader" ...
bool bandTypeFromName(const QString &name, BandType *type);
QString bandTypeCaption(BandType type);         // "页眉" ...

} // namespace rpt
