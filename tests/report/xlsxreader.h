#pragma once
// Reads a workbook back with a real reader (openpyxl) and returns the first
// sheet as JSON: {"rows": [[[value, type, format], ...], ...], "merged": [...],
// "widths": {"A": w}, "images": n (pictures placed), "frozen": "A2" or null,
// "filter": "A1:C3" or null}. Empty when python3 is not there.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace rpt::test {

inline const char *kPython = "/usr/bin/python3";

inline QJsonObject readWorkbook(const QString &path, QString *error = nullptr)
{
    static const char *script = R"(
import json, sys, datetime, zipfile, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
z = zipfile.ZipFile(sys.argv[1])
pictures = sum(z.read(n).decode('utf-8').count('<xdr:pic>') for n in z.namelist() if n.startswith('xl/drawings/drawing'))
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    out = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date)):
            v = v.strftime('%Y-%m-%d')
        out.append([v, c.data_type, c.number_format])
    rows.append(out)
widths = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({'sheets': len(wb.worksheets), 'rows': rows, 'merged': [str(m) for m in ws.merged_cells.ranges],
                  'widths': widths, 'images': pictures, 'frozen': ws.freeze_panes, 'filter': ws.auto_filter.ref},
                 ensure_ascii=False))
)";
    QProcess p;
    p.start(kPython, {"-c", script, path});
    p.waitForFinished(60000);
    if (p.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Cell values of a sheet as texts, row by row (trailing empty cells cut).
inline QList<QStringList> cellTexts(const QJsonObject &sheet)
{
    QList<QStringList> out;
    for (const QJsonValue &row : sheet["rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonValue v = cell.toArray()[0];
            cells << (v.isNull() ? QString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toVariant().toString());
        }
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        out << cells;
    }
    return out;
}

} // namespace rpt::test
