/*
 * Builds the data for the printed loading plan and lays it out with the report engine.
 * loadPaperData fills four in-memory sources, owned by the returned LoadPaperData: containers with
 * their drawings, runs of lines with carton numbers, the company row and the document heading.
 * Carton ranges come from cartonNumbers and are split per container by runNumbers, so the paper
 * shows the same ranges writeBack stores. layoutLoadPaper then applies a template file to those
 * sources.
 */
#include "loading/loadpaper.h"

#include "data/appconfig.h"
#include "loading/loaddrawing.h"
#include "report/layout.h"
#include "report/templatefile.h"

#include <QBuffer>

namespace sl::loading {

QString cartonNumberText(int first, int last)
{
    return first == last ? QStringLiteral("C/NO. %1").arg(first) : QStringLiteral("C/NO. %1-%2").arg(first).arg(last);
}

namespace {

// Encodes the drawing as PNG in memory for the Binary pic field.
QByteArray png(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The source is owned by d.keep and registered in d.sources under the name the template uses; the
// returned pointer stays valid as long as d does.
rpt::MemorySource *add(LoadPaperData &d, const QString &name, const QStringList &fields,
                       const QVector<rpt::FieldKind> &kinds = {})
{
    d.keep.push_back(std::make_unique<rpt::MemorySource>(fields, kinds));
    d.sources.append({name, d.keep.back().get()});
    return d.keep.back().get();
}

} // namespace

std::shared_ptr<LoadPaperData> loadPaperData(Database &db, const PlanDocument &doc,
                                             const QVector<ContainerType> &types, const LoadPlan &plan)
{
    using K = rpt::FieldKind;
    auto d = std::make_shared<LoadPaperData>();
    rpt::MemorySource *containers =
        add(*d, QStringLiteral("RMDBDataSet1"),
            {"no", "title", "hjtype", "cartons", "volume", "weight", "fill", "pic"},
            {K::Number, K::Text, K::Text, K::Number, K::Number, K::Number, K::Text, K::Binary});
    rpt::MemorySource *runs = add(*d, QStringLiteral("RMDBDataSet2"), {"no", "seq", "sphh", "cno", "ss", "tj", "mz"},
                                  {K::Number, K::Number, K::Text, K::Text, K::Number, K::Number, K::Number});
    containers->setNumberFormat(QStringLiteral("volume"), QStringLiteral("0.000"));
    containers->setNumberFormat(QStringLiteral("weight"), QStringLiteral("0.0"));
    runs->setNumberFormat(QStringLiteral("tj"), QStringLiteral("0.000"));
    runs->setNumberFormat(QStringLiteral("mz"), QStringLiteral("0.0"));

    const QVector<CartonRange> numbers = cartonNumbers(plan, doc.lines.size());
    const auto perContainer = runNumbers(plan, numbers);
    int totalCartons = 0;
    double totalVolume = 0, totalWeight = 0;
    for (int c = 0; c < plan.containers.size(); ++c) {
        const LoadedContainer &lc = plan.containers[c];
        // lc.type indexes types, so types must be the list the plan was made with.
        const ContainerType &t = types[lc.type];
        const QString title = QStringLiteral("柜%1  %2").arg(c + 1).arg(t.name);
        const QString fill = QStringLiteral("体积 %1%   重量 %2%")
                                 .arg(lc.volumeShare(t) * 100, 0, 'f', 1)
                                 .arg(lc.weightShare(t) * 100, 0, 'f', 1);
        // usedVolume divided by 1e6 gives the m³ the template shows; each drawing is made at
        // 1600×750, larger than drawContainer's default.
        containers->addRow({c + 1, title, t.name, lc.cartonCount, lc.usedVolume / 1e6, lc.weightKg, fill,
                            png(drawContainer(t, lc, doc.lines, title, QSize(1600, 750)))});
        // seq restarts at 1 in every container; each run gets its own range, e.g. "C/NO. 101-120"
        // for the part of a line in the second container.
        int seq = 0;
        for (const RunNumbers &r : perContainer.value(c)) {
            const LoadLine &l = doc.lines[r.line];
            const int n = r.last - r.first + 1;
            // A run's volume and weight follow from its count: 20 cartons with cartonVolume 50000
            // and 12 kg give 20 × 50000 / 1e6 = 1.0 m³ and 240 kg.
            runs->addRow({c + 1, ++seq, l.itemNo, cartonNumberText(r.first, r.last), n,
                          n * l.cartonVolume() / 1e6, n * l.grossKg});
        }
        totalCartons += lc.cartonCount;
        totalVolume += lc.usedVolume / 1e6;
        totalWeight += lc.weightKg;
    }

    rpt::MemorySource *company = add(*d, QStringLiteral("RMDBDataSet3"),
                                     {"name", "name1", "addr", "addr1", "tel1", "fax", "email", "url", "pic"},
                                     {K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Text, K::Binary});
    company->setTableName(QStringLiteral("company"));
    const ResultSet co =
        db.query(QStringLiteral("SELECT TOP 1 name, name1, addr, addr1, tel1, fax, email, url, pic from company"));
    // Without a company row, one row of empty values is still added so the template's company
    // fields resolve; otherwise the row's values are taken in the select's order, which matches
    // the field list.
    company->addRow(co.rows.isEmpty() ? QVariantList{"", "", "", "", "", "", "", "", QByteArray()}
                                      : QVariantList(co.rows[0].begin(), co.rows[0].end()));

    rpt::MemorySource *head = add(*d, QStringLiteral("RMDBDataSet4"),
                                  {"kind", "intno", "custname", "destport", "mix", "cost", "cartons", "volume",
                                   "weight", "misfits"},
                                  {K::Text, K::Text, K::Text, K::Text, K::Text, K::Number, K::Number, K::Number,
                                   K::Number, K::Text});
    head->setNumberFormat(QStringLiteral("cost"), QStringLiteral("0.00"));
    head->setNumberFormat(QStringLiteral("volume"), QStringLiteral("0.000"));
    head->setNumberFormat(QStringLiteral("weight"), QStringLiteral("0.0"));
    QStringList misfits;
    for (const Misfit &m : plan.misfits)
        misfits << misfitText(doc.lines[m.line], m);
    // The heading carries the mix as mixText writes it, the plan's freight, the totals summed
    // above and each misfit message on a line of its own.
    head->addRow({doc.kind == DocumentKind::Shipment ? QStringLiteral("出货单") : QStringLiteral("订货单"), doc.intno,
                  doc.customer, doc.destination, mixText(types, plan.mix), plan.cost, totalCartons, totalVolume,
                  totalWeight, misfits.join(QLatin1Char('\n'))});
    return d;
}

rpt::Document layoutLoadPaper(const QString &templatePath, const LoadPaperData &data)
{
    rpt::Template tmpl = rpt::loadTemplateFile(templatePath);
    // A template without a title gets "装柜计划".
    if (tmpl.title.isEmpty())
        tmpl.title = QStringLiteral("装柜计划");
    rpt::LayoutOptions options;
    // The layout gets the program folder as its base folder.
    options.baseFolder = programFolder();
    return rpt::layoutReport(tmpl, data.sources, options);
}

} // namespace sl::loading
