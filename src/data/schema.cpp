/*
 * Holds the whole table layout as one embedded text. It parses that text once, on first use, into
 * TableDef and ColumnDef records and answers lookups by table and column name without regard to
 * case. Each "table" line opens a table, and each following indented line adds a column to the
 * table opened last, in text order. schemaTables keeps the result in a function-local static, so
 * later calls share one vector. Because of that, the column and table pointers handed out by the
 * lookups stay valid for the life of the program.
 */
#include "schema.h"

#include <QHash>

namespace sl {

namespace {

// table <name>
//   <column> <type>[(width)] [key [code]]
// "key" is the column rows are found by (UNIQUE in the file); "code" marks a
// key the program draws itself as the largest stored code + 1.
const char *kSchema = R"SCHEMA(
table product
  intno text(10) key code
  szbj bool
  gsbh text(18)
  sphh text(15)
  spmc text(40)
  pvintno text(6)
  spbzxh text(18)
  splb text(20)
  dj_j double
  dj double
  l double
  w double
  h double
  sptj double
  sl_s double
  spnh double
  ss double
  spmz double
  spzz double
  spzs double
  spds text(3)
  spbs text(8)
  spdate datetime
  sptime datetime
  remark text(50)
  l1 double
  w1 double
  h1 double
  spmc1 text(40)
  spbzxh1 text(20)
  splb1 text(20)
  splbh text(6)
  barcode text(13)
  units text(6)
  xgdate datetime
  opname text(8)
  pintno text(255)
  orderid text(255)
table ptype
  intno text(10) key code
  id text(6)
  name text(20)
  name1 text(20)
  maxno text(4)
table subtype
  intno1 text(10) key code
  intno text(10)
  id text(6)
  name text(20)
  name1 text(20)
table package
  intno text(10) key code
  id text(10)
  name text(20)
  name1 text(20)
table mark
  intno text(10) key code
  mark text(12)
  rmark memo
  rmark1 memo
  lmark memo
  nmark memo
  rpic blob
  npic blob
  rpicpath text(80)
  npicpath text(80)
table export
  intid autonumber key
  szbj bool
  fieldnameen text(50)
  fieldnamecn text(50)
table provider
  intno text(6) key code
  id text(6)
  name text(40)
  tel text(16)
  fax text(16)
  movetel text(40)
  persondeal text(12)
  email text(60)
  addr text(50)
  tel2 text(16)
  movetel2 text(16)
  url text(50)
table customer
  intno text(6) key code
  id text(6)
  name text(40)
  tel text(16)
  fax text(16)
  movetel text(40)
  persondeal text(12)
  addr text(50)
  email text(60)
  custdate datetime
  sprate double
  hbzl text(12)
  nation text(16)
  url text(50)
  taxh text(50)
  accounts text(50)
  bankname text(50)
  remark memo
  pintno text(6)
  orderid text(60)
table employee
  intno text(6) key code
  id text(6)
  name text(40)
  tel text(15)
  fax text(15)
  movetel text(40)
  persondeal text(12)
  addr text(50)
  email text(40)
  remark text(20)
table cproduct
  intno1 text(10) key code
  spintno text(10)
  intno text(10)
  szbj bool
  gsbh text(18)
  barcode text(13)
  sphh text(15)
  spmc text(40)
  dj_j double
  dj double
  spds text(3)
  spzs double
  sl_s double
  ss double
  spbzxh text(18)
  spnh double
  splb text(20)
  l double
  w double
  h double
  spmz double
  spzz double
  sptj double
  l1 double
  w1 double
  h1 double
  sl double
  remark text(50)
  spmc1 text(40)
  spbzxh1 text(20)
  splbh text(6)
  splb1 text(20)
  spdate datetime
  sptime datetime
  sprate double
  hbzl text(12)
  units text(8)
  pvid text(6)
table bjlist
  intno text(10) key
  billdate datetime
  custintno text(6)
  custid text(6)
  custname text(40)
  tel text(30)
  fax text(16)
  persondeal text(12)
  djh text(10)
  outdate datetime
  hjss double
  hjsl double
  hjmz double
  hjzz double
  hjtj double
  amount double
  employee text(10)
  remark text(100)
  cancel bool
  pass bool
  hbzl text(12)
  hbhl double
  trademeans text(16)
  yjl double
  hph text(16)
  zsh text(16)
  hjh text(16)
  hjtype text(8)
  cph text(16)
  destport text(50)
  bgport text(50)
  tcport text(50)
  bgh double
  tch double
  hyh double
  yhbj bool
  orch double
  fetchh double
  cofoh double
  bsh double
table bjdetail
  intno text(10) key code
  mainintno text(10)
  spintno text(10)
  gsbh text(18)
  sphh text(15)
  spmc text(40)
  spmc1 text(40)
  units text(6)
  l double
  w double
  h double
  spbzxh text(20)
  spbzxh1 text(20)
  ss double
  sl_s double
  sl double
  spnh double
  spmz double
  spzz double
  sptj double
  dj_j double
  dj double
  amount double
  remark text(20)
  billtype text(2)
  billname text(10)
  billdate datetime
  custintno text(10)
  custname text(40)
  djh text(10)
  pass bool
  cancel bool
  spds text(3)
  pvid text(6)
  l1 double
  w1 double
  h1 double
  splbh text(6)
table planlist
  intno text(10) key
  billdate datetime
  outdate datetime
  custid text(6)
  custintno text(6)
  custname text(40)
  persondeal text(12)
  tel text(30)
  hjss double
  hjsl double
  hjmz double
  hjzz double
  hjtj double
  amount double
  pass bool
  cancel bool
  remark text(60)
  djh text(20)
  employee text(10)
  remark1 memo
  awake bool
  hbzl text(12)
  hbhl double
table plandetail
  intno text(10) key code
  mainintno text(10)
  spintno text(10)
  gsbh text(18)
  sphh text(15)
  spmc text(40)
  spmc1 text(40)
  l double
  w double
  h double
  spbzxh text(20)
  spbzxh1 text(20)
  ss double
  sl_s double
  sl double
  spnh double
  spmz double
  spzz double
  sptj double
  dj_j double
  dj double
  amount double
  billtype text(2)
  billname text(10)
  billdate datetime
  remark memo
  custintno text(6)
  custname text(40)
  djh text(10)
  pass bool
  cancel bool
  units text(6)
  spds text(3)
  mark text(12)
  rmark memo
  lmark memo
  nmark memo
  rpic blob
  npic blob
  css double
  csl double
  pvid text(6)
  rpicpath text(80)
  npicpath text(80)
  splbh text(6)
table outlist
  intno text(10) key
  billdate datetime
  custintno text(6)
  custid text(6)
  custname text(40)
  tel text(30)
  fax text(16)
  persondeal text(12)
  djh text(10)
  outdate datetime
  hjss double
  hjsl double
  hjmz double
  hjzz double
  hjtj double
  amount double
  employee text(10)
  remark text(100)
  cancel bool
  pass bool
  hbzl text(12)
  hbhl double
  trademeans text(16)
  yjl double
  hph text(16)
  zsh text(16)
  hjh text(16)
  hjtype text(8)
  cph text(16)
  destport text(50)
  bgport text(50)
  tcport text(50)
  bgh double
  tch double
  hyh double
  yhbj bool
  orch double
  fetchh double
  cofoh double
  bsh double
  paymeans text(4)
  zjh double
  hth text(16)
  yhh text(16)
table outdetail
  intno text(10) key code
  mainintno text(10)
  spintno text(10)
  gsbh text(18)
  sphh text(15)
  spmc text(40)
  l double
  w double
  h double
  spbzxh text(20)
  ss double
  sl_s double
  sl double
  spnh double
  spmz double
  spzz double
  sptj double
  dj_j double
  dj double
  amount double
  remark text(20)
  billtype text(2)
  billname text(10)
  billdate datetime
  custintno text(6)
  custname text(40)
  djh text(10)
  pass bool
  cancel bool
  spmc1 text(40)
  spbzxh1 text(20)
  units text(6)
  spds text(3)
  planintno text(10)
  pvid text(6)
  splbh text(6)
table nextno
  tablename text(12) key
  intno text(12)
  fieldx1 text(10)
  fieldx2 text(10)
  fieldx3 text(10)
  fieldx4 text(10)
  fieldx5 text(10)
table sscc
  sscc text(18) key
  mainintno text(10)
  lineintno text(10)
  carton integer
table ssccserial
  prefix text(10) key
  serial double
table config
  ID autonumber key
  priceformat text(16)
  qtyformat text(16)
  amountformat text(16)
  weightformat text(16)
  qtypformat text(16)
  dateformat text(20)
  dateeditmask text(16)
  dateseparator text(1)
  prechar text(5)
  djbl double
  bcszbj text(1)
  autobj bool
  remark memo
  imename text(26)
  picpath text(50)
  picfilename text(150)
  toppath text(100)
  remark1 memo
  upbj text(1)
  downbj text(1)
  rmark memo
  lmark memo
  nmark memo
  rpicpath text(80)
  npicpath text(80)
  startbj bool
  flashbj bool
  gs1prefix text(10)
  gs1ext text(1)
  labelsize text(16)
table company
  doc memo
  name text(100)
  addr text(100)
  je1 double
  je2 double
  name1 text(100)
  addr1 text(100)
  tel1 text(16)
  tel2 text(16)
  tel3 text(16)
  fax text(16)
  postcode text(6)
  email text(50)
  url text(50)
  pic blob
table dateconfig
  id autonumber key
  ksdate datetime
  jsdate datetime
  bz bool
table hbzl
  intno text(10) key code
  allname text(20)
  name text(10)
  hbfh text(20)
  hbhl double
  opname text(12)
  xgdate datetime
table pcyh
  intno text(10) key code
  destport text(50)
  hjtype text(10)
  pcyh double
  opname text(12)
  xgdate datetime
table hjgg
  intno text(10) key code
  hjtype text(10)
  ncd double
  nkd double
  ngd double
  mkd double
  mgd double
  zdzz double
  opname text(12)
  xgdate datetime
table country
  intno text(10) key code
  bh text(4)
  name text(22)
  cybj text(4)
  hgbh text(8)
  nameen text(20)
  zzbj text(10)
table opcrl
  bh text(3) key
  xm text(10)
  pw text(128)
  rh text(12)
table apperror
  capt text(255)
  titl text(255)
  name text(255)
  rq datetime
  mess memo
table configo
  bh text(3)
  fieldx1 text(50)
  fieldx2 memo
)SCHEMA";

// Reads one column line. The first word is the name and the second the type, with an optional
// width in parentheses; the words "key" and "code" may follow in any order. "  intno text(10) key
// code" gives name intno, type Text, width 10, and both key and code set.
ColumnDef parseColumn(const QString &line)
{
    // simplified removes the indentation and folds runs of spaces, so splitting on one space gives
    // clean words.
    const QStringList parts = line.simplified().split(' ');
    ColumnDef c;
    c.name = parts.value(0);
    QString type = parts.value(1);
    c.key = parts.contains(QStringLiteral("key"));
    // "code" only counts together with "key". On a column without key, code stays false.
    c.code = c.key && parts.contains(QStringLiteral("code"));
    int width = 0;
    const int paren = type.indexOf('(');
    // A width is read only when a type name comes before "(". For "text(10)", paren is 4 and ")"
    // is at 7, so mid(5, 2) is "10".
    if (paren > 0) {
        width = type.mid(paren + 1, type.indexOf(')') - paren - 1).toInt();
        type = type.left(paren);
    }
    // Only Text keeps the width; a width written on any other type is dropped. An unknown type
    // name stops the program with qFatal, so a typo in the schema text fails at first use rather
    // than making a wrong column.
    if (type == "text") { c.type = ColumnType::Text; c.width = width; }
    else if (type == "memo") c.type = ColumnType::Memo;
    else if (type == "double") c.type = ColumnType::Double;
    else if (type == "integer") c.type = ColumnType::Integer;
    else if (type == "bool") c.type = ColumnType::Bool;
    else if (type == "datetime") c.type = ColumnType::DateTime;
    else if (type == "blob") c.type = ColumnType::Blob;
    else if (type == "autonumber") c.type = ColumnType::AutoNumber;
    else if (type == "currency") c.type = ColumnType::Currency;
    else qFatal("schema: unknown type %s", qPrintable(type));
    return c;
}

std::vector<TableDef> parseSchema()
{
    std::vector<TableDef> tables;
    // SkipEmptyParts drops the blank lines, including the one right after the raw string's opening
    // delimiter.
    const QStringList lines = QString::fromUtf8(kSchema).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Only an unindented "table " line opens a table. Column lines are indented, so they never
        // match here.
        if (line.startsWith(QStringLiteral("table "))) {
            TableDef t;
            // The text after "table " is the table name, for example "hjgg".
            t.name = line.mid(6).trimmed();
            tables.push_back(t);
        } else if (!line.trimmed().isEmpty()) {
            // A column goes to the table opened last, so the text must open a table before its
            // first column; the embedded text does. Lines holding only spaces are skipped.
            tables.back().columns.push_back(parseColumn(line));
        }
    }
    return tables;
}

} // namespace

// Linear scan comparing names without regard to case. The pointer points into this table's columns
// vector.
const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const ColumnDef *TableDef::keyColumn() const
{
    // Returns the first column marked key. Tables with no key, such as company, apperror and
    // configo, give nullptr.
    for (const ColumnDef &c : columns)
        if (c.key) return &c;
    return nullptr;
}

const std::vector<TableDef> &schemaTables()
{
    // A function-local static is initialised once, safely even with several threads. Every call
    // returns the same vector.
    static const std::vector<TableDef> tables = parseSchema();
    return tables;
}

const TableDef *schemaTable(const QString &name)
{
    // Linear search over all tables, without regard to case. The first match is returned.
    for (const TableDef &t : schemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const ColumnDef *schemaColumn(const QString &table, const QString &column)
{
    const TableDef *t = schemaTable(table);
    // Null when either the table or the column is unknown.
    return t ? t->column(column) : nullptr;
}

int columnWidth(const QString &table, const QString &column)
{
    const ColumnDef *c = schemaColumn(table, column);
    // For example, columnWidth("PRODUCT", "SPMC") is 40. It is 0 for product.dj (a double), for
    // memo columns, and for unknown names.
    return (c && c->type == ColumnType::Text) ? c->width : 0;
}

} // namespace sl
