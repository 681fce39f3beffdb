/*
 * Turns a report template's data band into a plain DataTable and writes that table as a workbook.
 * reportTable finds the data band and its bound source, then builds one schema from every source.
 * It makes columns from the band's text and barcode objects taken left to right, and adds at most
 * one picture column. Headings are replaced with captions from the column header band where a
 * caption stands over a single column. Finally every column is evaluated for each row of the
 * master source, through a RowContext that moves only that source. writeDataTable loads the result
 * into a MemorySource and hands it to writeTableWorkbook, with picture settings when there is a
 * picture column.
 */
#include "datatable.h"

#include "expression.h"
#include "workbook.h"
#include "workbookpictures.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>
#include <algorithm>

namespace rpt {

namespace {

// Evaluation on one record of the data band's source; every other source
// stands on its current row.
class RowContext : public EvalContext {
public:
    RowContext(const QVector<const DataSource *> &sources, const QDate &today) : m_sources(sources), m_today(today)
    {
        // Every source starts on its current row, so non-master fields print as a header band
        // would print them. A null source gets -1, and its fields then read as empty.
        for (const DataSource *s : sources) m_rows << (s ? s->currentRow() : -1);
    }
    void setRow(int source, int row)
    {
        if (source >= 0) m_rows[source] = row;
        m_line = row + 1;
    }

    QVariant fieldValue(int s, int f) const override
    {
        const DataSource *d = m_sources.value(s);
        // QVector::value gives nullptr for a source index out of range, so the && stops before
        // m_rows is indexed. A row outside the source also gives an empty value.
        return d && m_rows[s] >= 0 && m_rows[s] < d->rowCount() ? d->value(m_rows[s], f) : QVariant();
    }
    QString fieldText(int s, int f) const override
    {
        const DataSource *d = m_sources.value(s);
        return d && m_rows[s] >= 0 && m_rows[s] < d->rowCount() ? d->displayText(m_rows[s], f) : QString();
    }
    QDate today() const override { return m_today; }
    int lineNumber() const override { return m_line; }

private:
    QVector<const DataSource *> m_sources;
    QVector<int> m_rows;
    QDate m_today;
    int m_line = 0;
};

// One column: a lone expression (kept as its value) or a whole printed text.
struct Column {
    // The horizontal extent, in mm, of the object the column comes from. It is used to place the
    // picture column and to match captions of the column header.
    double left = 0, right = 0;
    QString heading;
    Expression expression;
    TextTemplate text;
    QString displayFormat;
    // When set, the column evaluates `text` as a whole printed string; otherwise it evaluates
    // `expression` and keeps the typed value.
    bool whole = false;
    bool picture = false; // the value is a picture: its bytes or its file
};

// Literal text between fields that carries no meaning of its own.
bool isSeparator(const QString &literal)
{
    // Matches literals that are empty or contain only whitespace and the listed ASCII and
    // full-width separators. It is static so it is compiled once.
    static const QRegularExpression re(QStringLiteral("^[\\s/,;:|，；、／]*$"));
    return re.match(literal).hasMatch();
}

QString fieldNameOf(const Node *field, const Schema &schema)
{
    if (!field || field->source < 0 || field->field < 0) return {};
    // The nested value() calls give an empty name when the source or field index lies beyond the
    // schema.
    return schema.fields.value(field->source).value(field->field);
}

QString oneLine(QString s)
{
    // A newline and the whitespace around it become one space, so a heading fits one cell: "Unit
    // \n Price" gives "Unit Price".
    s.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    return s.trimmed();
}

} // namespace

DataTable reportTable(const Template &tmpl, const SourceSet &sources, const LayoutOptions &options)
{
    const Band *data = tmpl.band(BandType::Data);
    if (!data) return {};
    Schema schema;
    QVector<const DataSource *> src;
    int master = -1;
    for (const NamedSource &s : sources) {
        // The master is the source that carries the data band's dataset name (compared without
        // case) and has a non-null pointer. If several match, the last one wins.
        if (s.name.compare(data->dataset, Qt::CaseInsensitive) == 0 && s.source) master = src.size();
        // Schema entries are appended in step with src, so a node's source index addresses both of
        // them.
        schema.sources << s.name;
        schema.fields << (s.source ? s.source->fieldNames() : QStringList());
        src << s.source;
    }
    if (master < 0) return {};
    schema.defaultSource = master;

    auto captionOf = [&](const Node *field) {
        // Falls back to the field's name when no caption is registered or the caption is empty.
        if (!field || field->source < 0 || field->field < 0 || !src[field->source]) return QString();
        const QString c = fieldCaption(*src[field->source], field->field);
        return c.isEmpty() ? fieldNameOf(field, schema) : c;
    };

    // The data band's texts, left to right; a text of fields only becomes one
    // column per field.
    QList<const ReportObject *> objects;
    for (const ReportObject &o : data->objects)
        if (o.type == ObjectType::Text || o.type == ObjectType::Barcode) objects << &o;
    // Sorted by left edge, then by top edge. stable_sort keeps band order for objects at the same
    // position, so the column order stays fixed from run to run.
    std::stable_sort(objects.begin(), objects.end(), [](const ReportObject *a, const ReportObject *b) {
        return a->geometry.left() < b->geometry.left()
               || (a->geometry.left() == b->geometry.left() && a->geometry.top() < b->geometry.top());
    });
    QVector<Column> columns;
    for (const ReportObject *object : objects) {
        const ReportObject &o = *object;
        const TextTemplate text(o.text, schema);
        // A text with no fields at all, such as a fixed label, gives no column.
        if (text.isStatic()) continue;
        QList<Column> fields;
        bool onlyFields = true;
        for (const TextTemplate::Segment &seg : text.segments()) {
            if (!seg.isExpression) {
                // A literal made only of separators still lets the text split into field columns.
                // Any other literal turns the whole text into one column.
                onlyFields = onlyFields && isSeparator(seg.literal);
                continue;
            }
            // A field that does not parse also stops the split, and it gives no column of its own.
            if (!seg.expression.isValid()) {
                onlyFields = false;
                continue;
            }
            Column c;
            c.expression = seg.expression;
            c.heading = seg.expression.plainField() ? captionOf(seg.expression.plainField()) : seg.expression.text();
            fields << c;
        }
        // For example, "[a], [b]" gives two typed columns, while "No. [a]" gives one text column.
        // So does a text whose expressions are all invalid.
        if (!onlyFields || fields.isEmpty()) {
            Column c;
            c.whole = true;
            c.text = text;
            c.displayFormat = o.displayFormat;
            c.heading = oneLine(o.text);
            fields = {c};
        }
        // Every column from one object shares that object's extent. A header caption over several
        // of them therefore counts as shared, and those columns keep their own headings.
        for (Column &c : fields) {
            c.left = o.geometry.left();
            c.right = o.geometry.right();
            columns << c;
        }
    }
    // The band's first picture from a field or a file becomes a picture
    // column, placed where it prints.
    for (const ReportObject &o : data->objects) {
        // Embedded pictures are skipped. The break at the end means only the first field or file
        // picture becomes a column.
        if (o.type != ObjectType::Image || o.imageSource == ImageSource::Embedded) continue;
        Column c;
        c.picture = true;
        c.left = o.geometry.left();
        c.right = o.geometry.right();
        c.heading = QStringLiteral("图片/PHOTO");
        if (o.imageSource == ImageSource::Field) {
            QString f = o.text.trimmed();
            // The brackets of "[photo]" are stripped so that the field parses as an expression.
            if (f.startsWith('[') && f.endsWith(']')) f = f.mid(1, f.size() - 2);
            c.expression = Expression(f, schema);
            // A field that does not parse skips this picture, and the loop tries the next one.
            if (!c.expression.isValid()) continue;
        } else {
            // A file picture's text is a template that evaluates to the file's path.
            c.whole = true;
            c.text = TextTemplate(o.text, schema);
        }
        // The picture column goes before the first column that starts to the right of it, or at
        // the end. A column with the same left edge stays before it.
        const auto at = std::find_if(columns.begin(), columns.end(), [&](const Column &x) { return x.left > c.left; });
        columns.insert(at, c);
        break;
    }
    if (columns.isEmpty()) return {};

    // Headings from the column header: the caption above a column, when no
    // other column sits under it.
    RowContext ctx(src, options.today);
    if (const Band *header = tmpl.band(BandType::ColumnHeader)) {
        QVector<QString> captions;
        QVector<QRectF> rects;
        for (const ReportObject &o : header->objects) {
            if (o.type != ObjectType::Text) continue;
            const QString t = oneLine(TextTemplate(o.text, schema).evaluate(ctx, o.displayFormat));
            if (t.isEmpty()) continue;
            captions << t;
            rects << o.geometry;
        }
        QVector<int> above(columns.size(), -1);
        for (int c = 0; c < columns.size(); ++c) {
            double best = 0;
            for (int h = 0; h < rects.size(); ++h) {
                const double overlap = qMin(columns[c].right, rects[h].right()) - qMax(columns[c].left, rects[h].left());
                // Each column takes the caption that overlaps it most. A new best must beat the
                // old one by 0.01 mm, so ties go to the earlier caption and a mere touch counts as
                // no overlap. For example, a column from 10 to 30 mm under captions spanning 0–20
                // and 15–40 overlaps them by 10 and 15, and takes the second.
                if (overlap > best + 0.01) {
                    best = overlap;
                    above[c] = h;
                }
            }
        }
        for (int c = 0; c < columns.size(); ++c) {
            if (above[c] < 0) continue;
            const int sharing = int(std::count(above.begin(), above.end(), above[c]));
            // A caption replaces the heading only when it stands over this column alone, or when
            // the column has no heading of its own.
            if (sharing == 1 || columns[c].heading.isEmpty()) columns[c].heading = captions[above[c]];
        }
    }

    DataTable table;
    for (const Column &c : columns) {
        // The picture column's index is its position among the headings.
        if (c.picture) table.pictureColumn = table.headings.size();
        table.headings << c.heading;
    }
    table.kinds = QVector<FieldKind>(columns.size(), FieldKind::Text);
    // Each column's kind is fixed by its first non-empty value. Later rows of another type do not
    // change it, and a column that is empty throughout stays Text.
    QVector<bool> kindKnown(columns.size(), false);
    const int rows = src[master]->rowCount();
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ctx.setRow(master, r);
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const Column &col = columns[c];
            // Whole-text columns always give strings; expression columns keep their typed value.
            QVariant v = col.whole ? QVariant(col.text.evaluate(ctx, col.displayFormat)) : col.expression.evaluate(ctx);
            if (col.picture) {
                if (v.typeId() != QMetaType::QByteArray) {
                    QString path = plainText(v).replace('\\', '/').trimmed();
                    // A path other than bytes gets forward slashes, and a relative path is joined
                    // to the base folder: "img\a.jpg" with base "/data" gives "/data/img/a.jpg".
                    // Picture columns never take part in fixing a kind.
                    if (!path.isEmpty() && QFileInfo(path).isRelative() && !options.baseFolder.isEmpty())
                        path = QDir(options.baseFolder).filePath(path);
                    v = path;
                }
                row << v;
                continue;
            }
            // Binary values outside the picture column are dropped, so no cell holds raw bytes.
            if (kindOf(v) == FieldKind::Binary) v = QVariant();
            // Null, invalid and empty text values leave the kind open for a later row.
            if (!v.isNull() && v.isValid() && !kindKnown[c] && !(kindOf(v) == FieldKind::Text && v.toString().isEmpty())) {
                table.kinds[c] = kindOf(v);
                kindKnown[c] = true;
            }
            row << v;
        }
        table.rows << row;
    }
    return table;
}

bool writeDataTable(const DataTable &table, const QString &path, QString *error, TableResult *result)
{
    // The headings double as the in-memory source's field names.
    MemorySource source(table.headings, table.kinds);
    for (const QVariantList &row : table.rows) source.addRow(row);
    TableLayout layout;
    if (table.pictureColumn >= 0) {
        // Picture settings are read only when the table has a picture column.
        const PictureSettings settings = workbookPictureSettings();
        layout.pictureColumn = table.pictureColumn;
        layout.pictureHeightMm = settings.heightMm;
        layout.pictureQuality = settings.quality;
    }
    return writeTableWorkbook(path, table.headings, source, layout, {}, error, result);
}

} // namespace rpt
