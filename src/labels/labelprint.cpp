/*
 * Prints and designs carton labels through the report templates. labelFields names the columns and
 * labelSource turns each CartonLabel into one row of an in-memory source in that order.
 * printShipmentLabels previews the template chosen by the label settings' size;
 * designShipmentLabels opens the template designer on the shipment's labels carrying one sample
 * SSCC; restoreShipmentLabels restores the template for that size.
 */
#include "labelprint.h"

#include "labelstore.h"
#include "report/datasource.h"
#include "report/reportapi.h"
#include "shell/messageservice.h"
#include "sscc.h"

namespace sl::labels {

const QStringList &labelFields()
{
    // The order here must match the order of the values in addRow below, column for column.
    static const QStringList fields{
        QStringLiteral("mark"),     QStringLiteral("sphh"),     QStringLiteral("spmc"),        QStringLiteral("spmc1"),
        QStringLiteral("gsbh"),     QStringLiteral("qty"),      QStringLiteral("gw"),          QStringLiteral("nw"),
        QStringLiteral("meas"),     QStringLiteral("cno"),      QStringLiteral("cartonno"),    QStringLiteral("total"),
        QStringLiteral("sscc"),     QStringLiteral("sscctext"), QStringLiteral("gs1data"),     QStringLiteral("code128data"),
        QStringLiteral("lineintno")};
    return fields;
}

std::unique_ptr<rpt::MemorySource> labelSource(const QVector<CartonLabel> &labels)
{
    auto src = std::make_unique<rpt::MemorySource>(labelFields());
    for (const CartonLabel &l : labels)
        src->addRow({l.mark, l.sphh, l.spmc, l.spmc1, l.gsbh, l.qty, l.gw, l.nw, l.meas, l.cno, l.cartonNo, l.total, l.sscc,
                     l.ssccText, l.gs1Data, l.code128Data, l.lineIntno});
    return src;
}

bool printShipmentLabels(Database &db, const QString &mainintno, const QStringList &chosenLines, QWidget *parent)
{
    const LabelSettings settings = readLabelSettings(db);
    const QVector<CartonLabel> labels = shipmentLabels(db, mainintno, chosenLines, settings);
    // With no carton at all the user is told and no preview opens.
    if (labels.isEmpty()) {
        showMessage(kNoCartons);
        return false;
    }
    // The source outlives the preview call because rows owns it until this function returns.
    const std::unique_ptr<rpt::MemorySource> rows = labelSource(labels);
    return rpt::previewTemplate(settings.size, {{QStringLiteral("RMDBDataSet1"), nullptr, rows.get()}}, parent);
}

void designShipmentLabels(Database &db, const QString &mainintno, QWidget *parent)
{
    LabelSettings settings = readLabelSettings(db);
    const QString prefix = settings.prefix;
    // With the prefix cleared no codes are drawn for the designer's data; the saved prefix is used
    // only to build the sample below.
    settings.prefix.clear(); // nothing drawn for the sample data
    QVector<CartonLabel> labels = shipmentLabels(db, mainintno, {}, settings);
    if (!prefix.isEmpty())
        for (CartonLabel &l : labels)
            if (const auto sample = composeSscc(settings.extension, prefix, 0)) {
                l.sscc = *sample;
                l.ssccText = ssccHumanReadable(*sample, int(prefix.size()));
                l.gs1Data = ssccElementString(*sample);
                // Code 128 data is cleared so each sample label carries only the SSCC.
                l.code128Data.clear();
            }
    const std::unique_ptr<rpt::MemorySource> rows = labelSource(labels);
    rpt::designTemplate(settings.size, {{QStringLiteral("RMDBDataSet1"), nullptr, rows.get()}}, parent);
}

void restoreShipmentLabels(Database &db) { rpt::restoreTemplate(readLabelSettings(db).size, true); }

} // namespace sl::labels
