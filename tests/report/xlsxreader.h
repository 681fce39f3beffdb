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

// The pictures of the first sheet's drawing, read from the file's XML (no
// image library needed): per picture {"row", "col", "toRow", "toCol" (0-based
// anchor cells), "editAs", "cx", "cy" (drawn size in EMU, 9525 per pixel),
// "width", "height" (pixels of the stored image), "type" ("jpeg", "png")}.
// Row heights by row number from 1: {"heights": {"2": 85.05}}.
inline QJsonObject readPictures(const QString &path, QString *error = nullptr)
{
    static const char *script = R"PY(
import json, sys, zipfile, struct, re
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
ns = {'xdr': 'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing',
      'a': 'http://schemas.openxmlformats.org/drawingml/2006/main',
      'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'}
def size(data):
    if data[:8] == b'\x89PNG\r\n\x1a\n':
        return struct.unpack('>II', data[16:24]) + ('png',)
    i = 2
    while i < len(data):
        marker = data[i + 1]
        length = struct.unpack('>H', data[i + 2:i + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            h, w = struct.unpack('>HH', data[i + 5:i + 9])
            return (w, h, 'jpeg')
        i += 2 + length
    return (0, 0, '?')
pictures = []
names = z.namelist()
if 'xl/drawings/drawing1.xml' in names:
    rels = {}
    relsxml = ET.fromstring(z.read('xl/drawings/_rels/drawing1.xml.rels'))
    for rel in relsxml:
        rels[rel.get('Id')] = 'xl/' + rel.get('Target').replace('../', '')
    root = ET.fromstring(z.read('xl/drawings/drawing1.xml'))
    for anchor in root.findall('xdr:twoCellAnchor', ns):
        pic = anchor.find('xdr:pic', ns)
        if pic is None:
            continue
        f, t = anchor.find('xdr:from', ns), anchor.find('xdr:to', ns)
        ext = pic.find('xdr:spPr/a:xfrm/a:ext', ns)
        blip = pic.find('xdr:blipFill/a:blip', ns)
        w, h, kind = size(z.read(rels[blip.get('{%s}embed' % ns['r'])]))
        pictures.append({'row': int(f.find('xdr:row', ns).text), 'col': int(f.find('xdr:col', ns).text),
                         'toRow': int(t.find('xdr:row', ns).text), 'toCol': int(t.find('xdr:col', ns).text),
                         'editAs': anchor.get('editAs', ''), 'cx': int(ext.get('cx')), 'cy': int(ext.get('cy')),
                         'width': w, 'height': h, 'type': kind})
sheet = z.read('xl/worksheets/sheet1.xml').decode('utf-8')
heights = {m.group(1): float(m.group(2)) for m in re.finditer(r'<row r="(\d+)"[^>]*?ht="([0-9.]+)"', sheet)}
print(json.dumps({'pictures': pictures, 'heights': heights}))
)PY";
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
