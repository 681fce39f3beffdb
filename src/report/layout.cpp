/*
 * Turns a Template and the bound data sources into a Document of positioned Items. Layout first
 * compiles every band's texts, group conditions and master-detail keys against a Schema built from
 * the sources. run() then fills pages in order: title and page header, column header, group
 * headers, data rows with their child rows, group footers, summary, and each page's footer, moving
 * a cursor `y` down against `limit`. Ctx carries the current row of each source, the page, the
 * line and the rows aggregates cover. Texts that use PAGE or PAGES are left empty and filled in a
 * second pass once the page count is known.
 */
#include "layout.h"

#include "barcode.h"
#include "expression.h"
#include "textmetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>
#include <cmath>
#include <numeric>

namespace rpt {

namespace {

// Tolerance in millimetres for position comparisons, so rounding does not push a band onto the
// next page.
constexpr double kEpsilon = 0.001;
// Points: a shrinking text stays readable.
constexpr double kSmallestShrunkFont = 5;

// Rows [begin, end) of one source that aggregates cover. With source -1 no row is visited: SUM and
// COUNT give 0, while AVG, MIN and MAX give an invalid value.
struct Scope {
    int source = -1;
    int begin = 0;
    int end = 0;
};

// Copied by value whenever a band is built, so changing one copy's rows or scope never affects
// another. `rows` holds one current row per source index.
class Ctx : public EvalContext {
public:
    const QVector<const DataSource *> *sources = nullptr;
    QVarLengthArray<int, 6> rows;
    int page = 0;
    int pages = 0;
    int line = 0;
    Scope scope;
    QDate day;

    // A missing source or a row outside the source gives an invalid value, so a source with no
    // current row prints empty.
    QVariant fieldValue(int s, int f) const override
    {
        const DataSource *d = sources->value(s);
        return d && rows[s] >= 0 && rows[s] < d->rowCount() ? d->value(rows[s], f) : QVariant();
    }
    QString fieldText(int s, int f) const override
    {
        const DataSource *d = sources->value(s);
        return d && rows[s] >= 0 && rows[s] < d->rowCount() ? d->displayText(rows[s], f) : QString();
    }
    int pageNumber() const override { return page; }
    int pageCount() const override { return pages; }
    QDate today() const override { return day; }
    int lineNumber() const override { return line; }

    // Walks the scope on a copy of the context, with the scope source at each row in turn and LINE
    // at row + 1. COUNT() counts every row. With an argument, null or invalid results are skipped,
    // and COUNT(e) counts only non-empty text. MIN and MAX compare numerically when both values
    // are numbers. SUM and AVG parse text after trimming and skip what does not parse: values "3",
    // "x" and 4 give sum 7, count 2, average 3.5.
    QVariant aggregate(const Node &n) const override
    {
        const Aggregate kind = n.aggregate;
        double sum = 0;
        int count = 0;
        QVariant best;
        if (scope.source >= 0) {
            Ctx c = *this;
            for (int r = scope.begin; r < scope.end; ++r) {
                c.rows[scope.source] = r;
                c.line = r + 1;
                if (n.args.empty()) {
                    ++count;
                    continue;
                }
                const QVariant v = evaluateNode(*n.args[0], c);
                if (!v.isValid() || v.isNull()) continue;
                if (kind == Aggregate::Min || kind == Aggregate::Max) {
                    if (!best.isValid()) {
                        best = v;
                    } else {
                        const bool numeric = kindOf(v) == FieldKind::Number && kindOf(best) == FieldKind::Number;
                        const bool less = numeric ? v.toDouble() < best.toDouble()
                                                  : QVariant::compare(v, best) == QPartialOrdering::Less;
                        // For MIN a value replaces the best only when smaller; for MAX whenever it
                        // is not smaller, so equal values also replace.
                        if (less == (kind == Aggregate::Min)) best = v;
                    }
                    continue;
                }
                if (kind == Aggregate::Count) {
                    if (!plainText(v).isEmpty()) ++count;
                    continue;
                }
                bool ok = true;
                const double d = kindOf(v) == FieldKind::Text ? v.toString().trimmed().toDouble(&ok) : v.toDouble();
                if (ok) {
                    sum += d;
                    ++count;
                }
            }
        }
        switch (kind) {
        case Aggregate::Sum: return sum;
        case Aggregate::Count: return count;
        case Aggregate::Avg: return count ? QVariant(sum / count) : QVariant();
        case Aggregate::Min:
        case Aggregate::Max: return best;
        }
        return {};
    }
};

// `text` is compiled for texts, barcodes and file images; `field` only for images read from a
// field.
struct CObject {
    const ReportObject *obj = nullptr;
    TextTemplate text;   // Text, Barcode, Image from a file
    Expression field;    // Image from a field
};

// `source` indexes the band's dataset, -1 when not found. `detailRows` maps the plain text of the
// child's detail field to that source's rows; it is built once at compile time and looked up with
// the master key for each master row.
struct CBand {
    const Band *band = nullptr;
    int source = -1;
    QVector<CObject> objects;
    Expression groupExpr;
    Expression masterKey;
    int detailField = -1;
    QHash<QString, QVector<int>> detailRows;
};

// A band built but not yet placed: items are in band coordinates, and `deferred` holds indexes
// into `items` of texts waiting for page numbers, evaluated later with `ctx`.
struct Instance {
    double height = 0;
    QList<Item> items;
    QVector<std::pair<int, const CObject *>> deferred; // item index, object
    Ctx ctx;
};

// `page` and `item` index doc.pages after placement; `ctx` gets its page and page count in the
// second pass.
struct Deferred {
    int page;
    int item;
    const CObject *obj;
    Ctx ctx;
};

struct Group {
    int header = -1;
    int footer = -1;
    QVector<int> end;     // per row: end of the group that row belongs to
    int start = 0;        // start row of the open group
};

// Barcode bars and label baselines are stored apart from the rect, so they must be moved as well.
void translate(Item &it, double dx, double dy)
{
    it.rect.translate(dx, dy);
    for (QRectF &b : it.bars) b.translate(dx, dy);
    for (BarcodeLabel &l : it.labels) l.baseline += QPointF(dx, dy);
}

QString cleanPath(QString p) { return p.replace('\\', '/').trimmed(); }

class Layout {
public:
    // The i-th entries of names, src and schema describe the same source. A null source gets an
    // empty field list, so its names resolve without a field and print empty.
    Layout(const Template &t, const SourceSet &sources, const LayoutOptions &o) : t(t), opt(o)
    {
        for (const NamedSource &s : sources) {
            names << s.name;
            src << s.source;
            schema.sources << s.name;
            schema.fields << (s.source ? s.source->fieldNames() : QStringList());
        }
        compile();
    }

    QStringList problems;
    QStringList unbound; // datasets the template names that were not handed over

    // Lays out the whole report once. The summary is built over all master rows, and it starts a
    // new page only when the current page already has body content.
    Document run()
    {
        doc.title = t.title;
        doc.pageSize = t.page.pageSize();
        newPage();
        body();
        if (summary >= 0) {
            const Instance in = build(bands[summary], allRowsCtx());
            if (bands[summary].band->startNewPage && y > bodyTop + kEpsilon) newPage();
            else ensureSpace(in.height);
            place(in);
        }
        finishPage();
        // Second pass: page numbers and counts.
        const int total = doc.pages.size();
        // The second pass uses 1-based page numbers and the final count. mayGrow is false, so the
        // text is fitted into the rect as placed and does not push other items.
        for (Deferred &d : deferred) {
            d.ctx.page = d.page + 1;
            d.ctx.pages = total;
            Item &it = doc.pages[d.page].items[d.item];
            setText(it, *d.obj, d.ctx, false);
        }
        return std::move(doc);
    }

private:
    // The first name that matches without regard to case wins.
    int sourceIndex(const QString &name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    void noteUnbound(const QString &name)
    {
        if (!name.isEmpty() && !unbound.contains(name, Qt::CaseInsensitive)) unbound << name;
    }

    // Data and Child bands use their own dataset as the default source for bare names; every other
    // band uses the one passed in. Problems are prefixed with the band's caption and name.
    CBand compileBand(const Band &b, int defaultSource)
    {
        CBand cb;
        cb.band = &b;
        const QString where = bandTypeCaption(b.type) + (b.name.isEmpty() ? QString() : " " + b.name);
        if (b.type == BandType::Data || b.type == BandType::Child) {
            cb.source = sourceIndex(b.dataset);
            if (cb.source < 0 || !src[cb.source]) {
                problems << QStringLiteral("%1: 没有数据集 %2").arg(where, b.dataset);
                noteUnbound(b.dataset);
            }
            if (cb.source >= 0) defaultSource = cb.source;
        }
        Schema sc = schema;
        sc.defaultSource = defaultSource;
        for (const ReportObject &o : b.objects) {
            CObject co;
            co.obj = &o;
            if (o.type == ObjectType::Text || o.type == ObjectType::Barcode
                || (o.type == ObjectType::Image && o.imageSource == ImageSource::File)) {
                co.text = TextTemplate(o.text, sc);
                for (const QString &e : co.text.errors()) problems << where + ": " + e;
                for (const QString &m : co.text.missingSources()) noteUnbound(m);
            } else if (o.type == ObjectType::Image && o.imageSource == ImageSource::Field) {
                QString f = o.text.trimmed();
                // An image field may be written with or without brackets; they are stripped before
                // compiling.
                if (f.startsWith('[') && f.endsWith(']')) f = f.mid(1, f.size() - 2);
                co.field = Expression(f, sc);
                if (!co.field.isValid()) problems << where + ": " + f + ": " + co.field.error();
                noteUnbound(co.field.missingSource());
            }
            cb.objects.append(co);
        }
        if (b.type == BandType::GroupHeader) {
            cb.groupExpr = Expression(b.expression, sc);
            if (!cb.groupExpr.isValid())
                problems << QStringLiteral("%1: 分组条件 %2: %3").arg(where, b.expression, cb.groupExpr.error());
        }
        // The master key is compiled with the master source as default, which compile() sets
        // before any band is compiled. If the detail field is not found, a problem is reported and
        // no rows are indexed; detailRowsOf then gives no rows, because the band still names a
        // detail field.
        if (b.type == BandType::Child && cb.source >= 0 && src[cb.source] && !b.detailField.isEmpty()) {
            Schema ms = schema;
            ms.defaultSource = masterSource;
            cb.masterKey = Expression(b.masterField, ms);
            if (!cb.masterKey.isValid())
                problems << QStringLiteral("%1: 主表字段 %2: %3").arg(where, b.masterField, cb.masterKey.error());
            cb.detailField = src[cb.source]->fieldIndex(b.detailField);
            if (cb.detailField < 0)
                problems << QStringLiteral("%1: 找不到明细字段 %2").arg(where, b.detailField);
            else
                for (int r = 0; r < src[cb.source]->rowCount(); ++r)
                    cb.detailRows[plainText(src[cb.source]->value(r, cb.detailField))].append(r);
        }
        return cb;
    }

    // The master source is the dataset of the template's Data band, and -1 if it is unbound. Only
    // the first band of each single kind is used; later ones are compiled, so their problems still
    // show, but are never printed. Groups keep template order, and index 0 is the outermost.
    void compile()
    {
        if (const Band *d = t.band(BandType::Data)) {
            masterSource = sourceIndex(d->dataset);
            if (masterSource >= 0 && !src[masterSource]) masterSource = -1;
        }
        QVector<int> headers, footers;
        for (const Band &b : t.bands) {
            const int i = bands.size();
            bands.append(compileBand(b, masterSource));
            switch (b.type) {
            case BandType::ReportTitle: if (title < 0) title = i; break;
            case BandType::PageHeader: if (pageHeader < 0) pageHeader = i; break;
            case BandType::ColumnHeader: if (columnHeader < 0) columnHeader = i; break;
            case BandType::Data: if (master < 0) master = i; break;
            case BandType::Summary: if (summary < 0) summary = i; break;
            case BandType::PageFooter: if (pageFooter < 0) pageFooter = i; break;
            case BandType::GroupHeader: headers << i; break;
            case BandType::GroupFooter: footers << i; break;
            case BandType::Child: children << i; break;
            }
        }
        for (int h : headers) {
            Group g;
            g.header = h;
            groups.append(g);
        }
        // Footers name their header; unnamed ones pair from the innermost out.
        QVector<int> unnamed;
        for (int f : footers) {
            const QString name = bands[f].band->group;
            int found = -1;
            // No break, so of several headers with the name the last one matches. A footer whose
            // header already has a footer joins the unnamed ones.
            for (int g = 0; g < groups.size() && !name.isEmpty(); ++g)
                if (bands[groups[g].header].band->name.compare(name, Qt::CaseInsensitive) == 0) found = g;
            if (found >= 0 && groups[found].footer < 0) groups[found].footer = f;
            else unnamed << f;
        }
        // Pairs from the innermost group out, skipping groups that have a footer. Headers A and B
        // with unnamed footers F1 and F2 give F1 to B and F2 to A. Surplus footers report one
        // problem and are dropped.
        int g = groups.size() - 1;
        for (int f : unnamed) {
            while (g >= 0 && groups[g].footer >= 0) --g;
            if (g < 0) {
                problems << QStringLiteral("%1: 没有对应的分组头").arg(bandTypeCaption(BandType::GroupFooter));
                break;
            }
            groups[g--].footer = f;
        }
    }

    // Every source starts at its own current row. `page` is the number of pages so far, which
    // equals the 1-based number of the current page once newPage has appended it.
    Ctx baseCtx() const
    {
        Ctx c;
        c.sources = &src;
        c.day = opt.today;
        c.rows.resize(src.size());
        for (int i = 0; i < src.size(); ++i) c.rows[i] = src[i] ? src[i]->currentRow() : -1;
        c.page = doc.pages.size();
        return c;
    }

    // Zero when there is no Data band or its dataset is unbound, so body() then places no rows.
    int masterRows() const { return masterSource >= 0 && master >= 0 ? src[masterSource]->rowCount() : 0; }

    // Aggregates cover all master rows, and the current master row is the last one printed,
    // clamped into range, so a title or summary field shows that row.
    Ctx allRowsCtx() const
    {
        Ctx c = baseCtx();
        c.scope = {masterSource, 0, masterRows()};
        if (masterSource >= 0 && masterRows() > 0) {
            c.rows[masterSource] = qBound(0, lastPrintedRow, masterRows() - 1);
            c.line = c.rows[masterSource] + 1;
        }
        return c;
    }

    // --- building one band ------------------------------------------------

    void setText(Item &it, const CObject &co, const Ctx &ctx, bool mayGrow)
    {
        const ReportObject &o = *co.obj;
        QString text = co.text.evaluate(ctx, o.displayFormat);
        text.remove('\r');
        while (text.endsWith('\n')) text.chop(1);
        it.text = text;
        const double innerW = it.rect.width() - 2 * kTextPaddingX;
        it.font = o.font;
        bool wide = false;
        double needed = 0;
        auto fit = [&] {
            it.lines = measurer.breakLines(it.font, text, innerW, o.wordWrap);
            it.lineHeight = measurer.lineHeight(it.font);
            needed = it.lines.size() * it.lineHeight + 2 * kTextPaddingY;
            wide = false;
            if (!o.wordWrap)
                for (const QString &l : it.lines) wide = wide || measurer.width(it.font, l) > innerW + kEpsilon;
        };
        fit();
        // A long name prints smaller rather than cut, down to half its size.
        const double smallest = qMax(kSmallestShrunkFont, o.font.size / 2);
        // Steps down in 0.5 pt until the text fits or the floor is reached: 12 pt stops at 6 pt,
        // and 8 pt at 5 pt, because the floor is the larger of 5 and half the size.
        if (o.shrinkToFit)
            while ((wide || needed > it.rect.height() + kEpsilon) && it.font.size - 0.5 >= smallest - kEpsilon) {
                it.font.size -= 0.5;
                fit();
            }
        if (mayGrow && o.canGrow && needed > it.rect.height()) it.rect.setHeight(needed);
        // Text that still does not fit is clipped rather than allowed to spill into its
        // neighbours.
        it.clip = wide || needed > it.rect.height() + kEpsilon;
    }

    // The decode size is the object's size in millimetres at opt.imageDpi: 50 mm at 300 dpi gives
    // ceil(590.55) = 591 px. Embedded data is keyed by the object's address, and a byte-array
    // field by source, field and row when it is a lone field. A text value is read as a file name,
    // resolved against baseFolder when relative. The size is appended to the key, so one picture
    // at two sizes is cached twice.
    Picture pictureFor(const CObject &co, const Ctx &ctx)
    {
        const ReportObject &o = *co.obj;
        const QSize max(qCeil(o.geometry.width() / 25.4 * opt.imageDpi), qCeil(o.geometry.height() / 25.4 * opt.imageDpi));
        QString key;
        QByteArray bytes;
        QString path;
        switch (o.imageSource) {
        case ImageSource::Embedded:
            key = QStringLiteral("e:%1").arg(quintptr(&o));
            bytes = o.imageData;
            break;
        case ImageSource::Field: {
            const QVariant v = co.field.evaluate(ctx);
            if (v.typeId() == QMetaType::QByteArray) {
                bytes = v.toByteArray();
                const Node *f = co.field.plainField();
                key = f ? QStringLiteral("f:%1:%2:%3").arg(f->source).arg(f->field).arg(ctx.rows[f->source])
                        : QString();
            } else {
                path = cleanPath(plainText(v)); // a text field holding a file name
            }
            break;
        }
        case ImageSource::File: path = cleanPath(co.text.evaluate(ctx)); break;
        }
        if (!path.isEmpty()) {
            if (QFileInfo(path).isRelative() && !opt.baseFolder.isEmpty()) path = QDir(opt.baseFolder).filePath(path);
            key = QStringLiteral("p:") + path;
        }
        if (key.isEmpty() && bytes.isEmpty()) return {};
        key += QStringLiteral("@%1x%2").arg(max.width()).arg(max.height());
        if (auto it = pictures.constFind(key); it != pictures.constEnd()) return *it;
        Picture p;
        if (!bytes.isEmpty()) p = Picture::fromData(bytes, max);
        else if (!path.isEmpty() && QFileInfo(path).isFile()) p = Picture::fromFile(path, max);
        // A path that is not a file still caches its empty Picture, so it is not looked up again
        // for every row.
        if (!key.isEmpty()) pictures.insert(key, p);
        return p;
    }

    // Makes one item per object, in object order, so in.items[i] matches cb.objects[i]; the
    // stretch loop and the deferred indexes rely on that. The band's height is a minimum and grows
    // to the lowest item bottom.
    Instance build(const CBand &cb, const Ctx &ctx)
    {
        Instance in;
        in.ctx = ctx;
        const Band &b = *cb.band;
        double bottom = b.height;
        for (const CObject &co : cb.objects) {
            const ReportObject &o = *co.obj;
            Item it;
            it.rect = o.geometry;
            it.frame = o.frame;
            it.background = o.background;
            switch (o.type) {
            case ObjectType::Text:
                it.kind = ItemKind::Text;
                it.font = o.font;
                it.color = o.color;
                it.alignment = o.alignment;
                // A text using PAGE or PAGES stays empty for now, with only its line height set;
                // run() fills it after layout.
                if (co.text.usesPages()) {
                    in.deferred.append({int(in.items.size()), &co});
                    it.lineHeight = measurer.lineHeight(o.font);
                } else {
                    setText(it, co, ctx, true);
                }
                break;
            case ObjectType::Image:
                it.kind = ItemKind::Image;
                it.keepAspect = o.keepAspect;
                it.image = pictureFor(co, ctx);
                break;
            case ObjectType::Barcode: {
                const QString data = co.text.evaluate(ctx).trimmed();
                // Symbols are cached by type, showText and data, so repeated codes are encoded
                // once.
                const QString key = QStringLiteral("%1|%2|%3").arg(int(o.barcodeType)).arg(o.showText).arg(data);
                auto sym = barcodes.constFind(key);
                if (sym == barcodes.constEnd()) sym = barcodes.insert(key, encodeBarcode(o.barcodeType, data, o.showText));
                if (sym->ok) {
                    it = barcodeItem(*sym, o.geometry);
                } else {
                    // An unprintable code shows its data, so the sheet is still usable.
                    it.kind = ItemKind::Text;
                    it.text = data;
                    it.font.size = 8;
                    it.color = Qt::red;
                    it.alignment = Qt::AlignCenter;
                    it.lineHeight = measurer.lineHeight(it.font);
                    it.lines = QStringList{data};
                    it.clip = true;
                }
                break;
            }
            case ObjectType::Line: it.kind = ItemKind::Line; break;
            case ObjectType::Rect: it.kind = ItemKind::Rect; break;
            }
            bottom = qMax(bottom, it.rect.bottom());
            in.items.append(it);
        }
        in.height = bottom;
        // Objects marked stretch grow by as much as the band grew. Example: a 10 mm band whose
        // text grows to a bottom of 16 mm gives 6 mm, so a 10 mm stretch frame becomes 16 mm.
        // Barcodes keep their size.
        const double grow = bottom - b.height;
        if (grow > kEpsilon)
            for (int i = 0; i < in.items.size(); ++i)
                if (cb.objects[i].obj->stretch) {
                    Item &it = in.items[i];
                    const double h = cb.objects[i].obj->geometry.height() + grow;
                    if (it.kind == ItemKind::Barcode) continue;
                    if (h > it.rect.height()) it.rect.setHeight(h);
                }
        return in;
    }

    // --- pages --------------------------------------------------------------

    bool footerOn(int pageIndex) const
    {
        // The first page gets a footer only when the band prints on the first page.
        return pageFooter >= 0 && (pageIndex > 0 || bands[pageFooter].band->printOnFirstPage);
    }

    // Items move by the left margin plus `dx` and by the cursor. Deferred item indexes become
    // indexes on the page, and the cursor moves down by the band's height.
    void place(const Instance &in, double dx = 0)
    {
        Page &p = doc.pages.last();
        const int first = p.items.size();
        for (Item it : in.items) {
            translate(it, t.page.leftMargin + dx, y);
            p.items.append(it);
        }
        for (const auto &[index, co] : in.deferred) {
            Deferred d{int(doc.pages.size()) - 1, first + index, co, in.ctx};
            deferred.append(d);
        }
        y += in.height;
    }

    void ensureSpace(double h)
    {
        // Breaks only when something is already below the page's headers. A band taller than the
        // space is then placed anyway, instead of opening one empty page after another.
        if (y + h > limit + kEpsilon && y > bodyTop + kEpsilon) newPage();
    }

    // Closes the previous page with its footer, then sets `limit` to leave room for this page's
    // footer. During the body, the column header and the open group headers marked repeatOnNewPage
    // are placed again at the row about to print, each group scoped to its own rows. bodyTop is
    // set after them, so a page holding only headers never breaks again.
    void newPage()
    {
        if (!doc.pages.isEmpty()) finishPage();
        doc.pages.append(Page());
        const int index = doc.pages.size() - 1;
        y = t.page.topMargin;
        limit = doc.pageSize.height() - t.page.bottomMargin - (footerOn(index) ? bands[pageFooter].band->height : 0);
        pageFirstRow = -1;
        pageLastRow = -1;
        column = 0;
        Ctx c = allRowsCtx();
        if (index == 0 && title >= 0) place(build(bands[title], c));
        if (pageHeader >= 0 && (index > 0 || bands[pageHeader].band->printOnFirstPage))
            place(build(bands[pageHeader], c));
        if (inBody) {
            if (masterSource >= 0 && masterRows() > 0) c.rows[masterSource] = qBound(0, nextRow, masterRows() - 1);
            if (columnHeader >= 0 && bands[columnHeader].band->repeatOnNewPage) place(build(bands[columnHeader], c));
            for (int g = 0; g < openGroups; ++g) {
                const CBand &h = bands[groups[g].header];
                if (!h.band->repeatOnNewPage) continue;
                Ctx gc = c;
                gc.scope = {masterSource, groups[g].start, groups[g].end.value(groups[g].start)};
                place(build(h, gc));
            }
        }
        bodyTop = y;
    }

    // The footer sits at a fixed height above the bottom margin, whatever `y` is. Its aggregates
    // cover only the master rows printed on this page; on a page without rows the scope stays
    // empty, so SUM gives 0.
    void finishPage()
    {
        const int index = doc.pages.size() - 1;
        if (!footerOn(index)) return;
        Ctx c = baseCtx();
        c.page = index + 1;
        if (pageFirstRow >= 0) {
            c.scope = {masterSource, pageFirstRow, pageLastRow + 1};
            c.rows[masterSource] = pageLastRow;
            c.line = pageLastRow + 1;
        }
        Instance in = build(bands[pageFooter], c);
        y = doc.pageSize.height() - t.page.bottomMargin - bands[pageFooter].band->height;
        place(in);
    }

    // --- the data ----------------------------------------------------------

    Ctx rowCtx(int row) const
    {
        // A data-band aggregate covers every master row, not only the current group.
        Ctx c = baseCtx();
        if (masterSource >= 0) {
            c.rows[masterSource] = row;
            c.scope = {masterSource, 0, masterRows()};
        }
        c.line = row + 1;
        return c;
    }

    // breakLevel[r] is the outermost group whose key differs from the previous row, and
    // groups.size() when none differs; row 0 opens every group. One group with keys A, A, B gives
    // breakLevel [0, 1, 0] and end [2, 2, 3].
    void computeGroups(int n)
    {
        QVector<QString> prevKeys(groups.size());
        QVector<int> starts(groups.size(), 0);
        breakLevel.fill(int(groups.size()), n);
        for (Group &g : groups) g.end.fill(n, n);
        for (int r = 0; r < n; ++r) {
            const Ctx c = rowCtx(r);
            int level = r == 0 ? 0 : int(groups.size());
            for (int g = 0; g < groups.size(); ++g) {
                const QString key = plainText(bands[groups[g].header].groupExpr.evaluate(c));
                if (r > 0 && level > g && key != prevKeys[g]) level = g;
                prevKeys[g] = key;
            }
            breakLevel[r] = level;
            // A break at a level closes that group and every inner one: their rows since the last
            // start end at r.
            if (r > 0)
                for (int g = level; g < groups.size(); ++g) {
                    for (int k = starts[g]; k < r; ++k) groups[g].end[k] = r;
                    starts[g] = r;
                }
        }
        for (int g = 0; g < groups.size(); ++g)
            for (int k = starts[g]; k < n; ++k) groups[g].end[k] = n;
    }

    Ctx groupCtx(int g, int row, int start, int end) const
    {
        Ctx c = rowCtx(row);
        c.scope = {masterSource, start, end};
        return c;
    }

    // The footer's current row is the group's last row, and its aggregates cover start to end.
    void placeFooter(int g, int end)
    {
        const Group &grp = groups[g];
        if (grp.footer < 0) return;
        const Instance in = build(bands[grp.footer], groupCtx(g, end - 1, grp.start, end));
        ensureSpace(in.height);
        place(in);
    }

    QVector<int> detailRowsOf(const CBand &cb, const Ctx &masterCtx) const
    {
        if (cb.source < 0 || !src[cb.source]) return {};
        // A child band with no detail field gets every row of its source under each master row.
        if (cb.detailField < 0) {
            if (!cb.band->detailField.isEmpty()) return {};
            QVector<int> all(src[cb.source]->rowCount());
            std::iota(all.begin(), all.end(), 0);
            return all;
        }
        return cb.detailRows.value(plainText(cb.masterKey.evaluate(masterCtx)));
    }

    void noteRow(int r)
    {
        if (pageFirstRow < 0) pageFirstRow = r;
        pageLastRow = r;
        lastPrintedRow = r;
    }

    // Places groups, rows and children for each master row and closes all groups at the end. Cells
    // side by side are used only without groups and child bands.
    void body()
    {
        if (master < 0) return;
        const int n = masterRows();
        computeGroups(n);
        // Rows side by side (labels): only a plain list of rows.
        const int across = groups.isEmpty() && children.isEmpty() ? qMax(1, bands[master].band->columns) : 1;
        column = 0;
        inBody = true;
        nextRow = 0;
        openGroups = 0;
        // The column header keeps together with what follows it.
        if (columnHeader >= 0) {
            // Checks the header together with the first row, so a header never ends a page alone.
            Ctx c = n > 0 ? rowCtx(0) : allRowsCtx();
            const Instance ch = build(bands[columnHeader], c);
            double follow = 0;
            if (n > 0) follow = build(bands[master], rowCtx(0)).height;
            if (y + ch.height + follow > limit + kEpsilon && y > bodyTop + kEpsilon) {
                newPage(); // prints the column header itself
            } else {
                place(ch);
                bodyTop = y;
            }
        }
        for (int r = 0; r < n; ++r) {
            nextRow = r;
            const int level = breakLevel[r];
            if (r > 0)
                for (int g = int(groups.size()) - 1; g >= level; --g) placeFooter(g, r);
            // openGroups counts the headers already placed, so a page break while placing new
            // headers repeats only those.
            openGroups = level;
            QList<Instance> heads;
            bool keep = false;
            bool fresh = false;
            for (int g = level; g < groups.size(); ++g) {
                groups[g].start = r;
                const CBand &h = bands[groups[g].header];
                heads.append(build(h, groupCtx(g, r, r, groups[g].end[r])));
                keep = keep || h.band->keepTogether;
                fresh = fresh || h.band->startNewPage;
            }
            const Instance row = build(bands[master], rowCtx(r));
            double need = row.height;
            // With keepTogether on any new header, all new headers and the row must fit together;
            // otherwise only the first header must fit.
            for (const Instance &h : heads) need = keep ? need + h.height : qMax(need, h.height);
            // A header that starts a new page breaks before it, except for the first row or when
            // the page body is still empty.
            if (fresh && r > 0 && y > bodyTop + kEpsilon) newPage();
            else if (across <= 1) ensureSpace(keep ? need : (heads.isEmpty() ? row.height : heads.first().height));
            for (int i = 0; i < heads.size(); ++i) {
                if (!keep) ensureSpace(heads[i].height);
                place(heads[i]);
                openGroups = level + i + 1;
            }
            openGroups = int(groups.size());
            if (across > 1) {
                placeAcross(row, across);
            } else {
                ensureSpace(row.height);
                place(row);
            }
            noteRow(r);
            // Child rows follow their master row and read its current row.
            placeChildren(rowCtx(r));
        }
        nextRow = n;
        // No group footer is placed when there are no rows.
        for (int g = int(groups.size()) - 1; g >= 0 && n > 0; --g) placeFooter(g, n);
        inBody = false;
    }

    // The next cell of a row of `across` cells, each a column's width apart;
    // a row that does not fit starts on the next page.
    void placeAcross(const Instance &in, int across)
    {
        // Each cell is one equal share of the width between the margins: 190 mm in 3 columns gives
        // offsets 0, 63.33 and 126.67 mm. A new row of cells starts when none is open, the row is
        // full, or the cell would run past `limit`.
        const double width = (doc.pageSize.width() - t.page.leftMargin - t.page.rightMargin) / across;
        if (column == 0 || column >= across || rowTop + in.height > limit + kEpsilon) {
            column = 0;
            ensureSpace(in.height);
            rowTop = y;
            rowBottom = y;
        }
        // Every cell of a row starts at the row's top; afterwards the cursor rests at the bottom
        // of the tallest cell.
        y = rowTop;
        place(in, column * width);
        rowBottom = qMax(rowBottom, y);
        y = rowBottom;
        ++column;
    }

    void placeChildren(const Ctx &masterCtx)
    {
        // LINE restarts at 1 under each master row, and each child row keeps the master row's
        // context with only its own source moved.
        for (int ci : children) {
            const CBand &cb = bands[ci];
            const QVector<int> rows = detailRowsOf(cb, masterCtx);
            for (int i = 0; i < rows.size(); ++i) {
                Ctx c = masterCtx;
                c.rows[cb.source] = rows[i];
                c.line = i + 1;
                const Instance in = build(cb, c);
                ensureSpace(in.height);
                place(in);
            }
        }
    }

    const Template &t;
    LayoutOptions opt;
    QStringList names;
    QVector<const DataSource *> src;
    Schema schema;
    TextMeasurer measurer;
    QVector<CBand> bands;
    QVector<Group> groups;
    QVector<int> children;
    // Per master row: the level computeGroups found, groups.size() when no group breaks.
    QVector<int> breakLevel;
    int title = -1, pageHeader = -1, columnHeader = -1, master = -1, summary = -1, pageFooter = -1;
    int masterSource = -1;

    Document doc;
    QVector<Deferred> deferred;
    QHash<QString, Picture> pictures;
    QHash<QString, BarcodeSymbol> barcodes;
    double y = 0;
    // `y` is the cursor on the current page and `limit` the lowest point the body may reach;
    // bodyTop is where the body began below the repeated headers.
    double limit = 0;
    double bodyTop = 0;
    bool inBody = false;
    // `inBody` tells newPage to repeat headers. `nextRow` is the master row they show.
    // `openGroups` is how many groups, outermost first, they repeat.
    int openGroups = 0;
    int nextRow = 0;
    // The first and last master rows printed on the current page, -1 before any; they scope the
    // page footer.
    int pageFirstRow = -1;
    int pageLastRow = -1;
    int lastPrintedRow = 0;
    int column = 0;         // cells placed in the current row of cells
    double rowTop = 0, rowBottom = 0;
};

} // namespace

Document layoutReport(const Template &tmpl, const SourceSet &sources, const LayoutOptions &options)
{
    Layout l(tmpl, sources, options);
    return l.run();
}

// Only the constructor runs, so this reports what compiling the template found and lays out
// nothing.
QStringList checkTemplate(const Template &tmpl, const SourceSet &sources)
{
    Layout l(tmpl, sources, LayoutOptions());
    return l.problems;
}

// Also reports the datasets the expressions name that are not bound, besides the bands' own
// datasets.
QStringList unboundDatasets(const Template &tmpl, const SourceSet &sources)
{
    Layout l(tmpl, sources, LayoutOptions());
    return l.unbound;
}

} // namespace rpt
