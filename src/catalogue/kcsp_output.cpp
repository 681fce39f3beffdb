// The catalogue's printing and exports: the quick prints over the marked
// samples, the designer and the TXT file (the workbook of the marked samples
// is frexport's). What the operator may not see in the grid stays out of all
// of them.
#include "kcsp.h"

#include "data/dataset.h"
#include "data/tfrdm.h"
#include "report/reportapi.h"
#include "shell/messageservice.h"

#include <QDir>
#include <QSaveFile>

namespace sl {

namespace {
constexpr int kMarkColumn = 0;

// The marked samples and the company's letterhead, opened here: the
// catalogue prints whether or not another window opened the company first.
QList<rpt::Binding> catalogueBindings(Dataset *samples)
{
    if (!frdm->ATcompany->active()) frdm->ATcompany->open();
    return {{QStringLiteral("RMDBDataSet1"), samples}, {QStringLiteral("RMDBDataSet3"), frdm->ATcompany}};
}
} // namespace

void TFrkcsp::quickPrint(const QString &templateName)
{
    Dataset *ds = dataset();
    const bool quotation = templateName == QLatin1String("kcsp") || templateName == QLatin1String("kcsp2");
    if (quotation && ds->active() && ds->state() != Dataset::State::Browse) ds->post();
    const QString order = quotation ? QString() : QStringLiteral("order by gsbh");
    listMarkedWith(order, true);
    if (ds->isEmpty()) {
        showMessage(QStringLiteral("没有选取打印样品,请先选取要打印的样品!"));
        listMarkedWith(order);
        return;
    }
    if (quotation && !frdm->Atconfig->active()) frdm->Atconfig->open();
    rpt::previewTemplate(templateName, catalogueBindings(ds), this);
    if (quotation) frdm->Atconfig->close();
    // Back to what the grid may hold.
    listMarkedWith(order);
}

void TFrkcsp::designReport(const QString &templateName)
{
    Dataset *ds = dataset();
    // The designer shows the data as it would print.
    const QStringList lines = ds->sqlLines();
    if (!lines.isEmpty()) {
        QStringList out = lines;
        out[0] = selectLine(true);
        const QVariant p1 = ds->param(QStringLiteral("p1"));
        ds->close();
        ds->setSql(out.join(QLatin1Char('\n')));
        if (p1.isValid()) ds->setParam(QStringLiteral("p1"), p1);
        ds->open();
    }
    rpt::designTemplate(templateName, catalogueBindings(ds), this);
    search();
}

bool TFrkcsp::exportTxt(QString path)
{
    Dataset *ds = dataset();
    if (!ds->active()) return false;
    if (path.isEmpty())
        path = chooseSaveFile(QStringLiteral("导出为TXT文件"), QDir::homePath(), {QStringLiteral("文本文件 (*.txt)")});
    if (path.isEmpty()) return false;
    // The columns the grid shows, so what is hidden from the operator stays so.
    const auto &cols = grid()->datasetModel()->columns();
    QVector<int> shown;
    for (int c = 0; c < cols.size(); ++c)
        if (!grid()->isColumnHidden(c) && c != kMarkColumn) shown << c;
    const auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString()); };
    QStringList out;
    QStringList heading;
    for (int c : shown) heading << cols[c].title;
    out << heading.join(QLatin1Char('\t'));
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList row;
        for (int c : shown) row << clean(ds->displayText(r, ds->fieldIndex(cols[c].field)));
        out << row.join(QLatin1Char('\t'));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showWarning(QStringLiteral("不能写入文件 ") + QDir::toNativeSeparators(path));
        return false;
    }
    file.write(out.join(QStringLiteral("\r\n")).append(QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        showWarning(QStringLiteral("不能写入文件 ") + QDir::toNativeSeparators(path));
        return false;
    }
    showMessage(QStringLiteral("已导出到 ") + QDir::toNativeSeparators(path));
    return true;
}

} // namespace sl
