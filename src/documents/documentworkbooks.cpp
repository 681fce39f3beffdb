/*
 * Builds a document's workbook export. The query gets the category number splbh put first after
 * SELECT. The options hide that column, and also dj_j without the trading right, and name each
 * row's picture file. exportDocumentWorkbook hands the query and options to rpt::exportToWorkbook.
 */
#include "documentworkbooks.h"

#include "catalogue/picturestore.h"
#include "data/database.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "report/datasource.h"

#include <QRegularExpression>

namespace sl {

// Only a leading SELECT is rewritten, in any case and after any whitespace: "  select gsbh from x"
// becomes "SELECT splbh,gsbh from x"; a query without it comes back unchanged.
QString pictureExportQuery(const QString &query)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString q = query;
    const QRegularExpressionMatch m = select.match(q);
    if (m.hasMatch()) q.replace(0, m.capturedLength(), QStringLiteral("SELECT splbh,"));
    return q;
}

rpt::ExportOptions documentExportOptions(bool tradingRight)
{
    rpt::ExportOptions options;
    options.hidden << QStringLiteral("splbh");
    if (!tradingRight) options.hidden << QStringLiteral("dj_j");
    // The picture path is read from config once for each options build, or left empty without a
    // connection; the lambda then looks up gsbh and splbh by name for each row.
    const QString picpath =
        frdm && frdm->ADOCon ? frdm->ADOCon->scalar(QStringLiteral("select picpath from config")).toString() : QString();
    const catalogue::PictureFolders folders = catalogue::pictureFolders(picpath);
    options.pictureFile = [folders](const rpt::DataSource &rows, int row) {
        const int code = rows.fieldIndex(QStringLiteral("gsbh"));
        const int category = rows.fieldIndex(QStringLiteral("splbh"));
        // Without a gsbh column no picture is looked up; without splbh the category passed is
        // empty.
        if (code < 0) return QString();
        return catalogue::pictureToShow(folders, rows.value(row, code).toString(),
                                        category < 0 ? QString() : rows.value(row, category).toString())
            .path;
    };
    return options;
}

QString exportDocumentWorkbook(const QString &query, const QString &number, const QVector<rpt::Caption> &captions,
                               QWidget *parent)
{
    return rpt::exportToWorkbook(pictureExportQuery(query), number, captions, parent,
                                 documentExportOptions(session().hasTradingRight()));
}

} // namespace sl
