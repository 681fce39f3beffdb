#pragma once
// The quotation sheet a toy buyer receives ("客户报价表 (Excel)"): the
// company's heading with its logo, the customer, date, currency and terms,
// then one row per quoted line with its photo, item number, descriptions,
// packing, quantity per carton, carton size, volume, weights and unit
// price, and two empty columns, "ORDER QTY (CTNS)" and "REMARK", for the
// buyer. The buyer's reply is read back from the same layout (buyerreply.h).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sl {

class Database;

// Where the parts of the sheet are: the sheet's name, the row of column
// headings (from 0) and the heading texts, which the reply is checked by.
inline const QString kBuyerSheetName = QStringLiteral("QUOTATION");
inline const QString kQuotationNoLabel = QStringLiteral("QUOTATION NO.:");
inline const QString kItemNoHeading = QStringLiteral("ITEM NO.");
inline const QString kOrderQtyHeading = QStringLiteral("ORDER QTY (CTNS)");
inline const QString kRemarkHeading = QStringLiteral("REMARK");
constexpr int kBuyerHeadingRow = 8;
// The columns, left to right.
enum BuyerColumn {
    BcNo, BcPhoto, BcItemNo, BcDescription, BcChinese, BcPacking, BcQtyPerCarton, BcCartonSize, BcCbm, BcGrossWeight,
    BcNetWeight, BcUnitPrice, BcOrderQty, BcRemark, BcCount
};
QStringList buyerSheetHeadings(const QString &currency);

struct BuyerSheetLine {
    QString itemNo;        // our company code
    QString description;   // English name
    QString chinese;       // Chinese name
    QString packing;       // English packing, else Chinese
    double qtyPerCarton = 0;
    double l = 0, w = 0, h = 0; // carton, cm
    double cbm = 0;
    double grossWeight = 0, netWeight = 0;
    double price = 0;
    QString pictureFile;   // empty or missing: the cell stays empty
};

struct BuyerSheet {
    QString companyName, address, phone, fax, email;
    QByteArray logo;       // picture file bytes; empty: none
    QString quotation;     // our number
    QString customer;
    QDate date;
    QString currency, terms, port;
    QVector<BuyerSheetLine> lines;
    // Number formats of the data settings (Excel spelling).
    QString priceFormat = QStringLiteral("0.00"), quantityFormat = QStringLiteral("0"),
            volumeFormat = QStringLiteral("0.000"), weightFormat = QStringLiteral("0.00");
};

// The quotation `intno` as the sheet shows it: the company row, the header,
// the lines (carried-forward lines left out) with their picture files in
// the picture folders, and the number formats of the data settings.
BuyerSheet loadBuyerSheet(Database &db, const QString &intno);

// A data-settings number format ("0.", "#,##0.00") as Excel spells it.
QString excelNumberFormat(const QString &format, const QString &fallback);

// Writes the sheet through a temporary name beside `path` (a failure leaves
// no file). Pictures at the given height and JPEG quality; *missingPictures
// counts lines whose picture is missing or damaged.
bool writeBuyerSheet(const QString &path, const BuyerSheet &sheet, double pictureHeightMm, int pictureQuality,
                     QString *error = nullptr, int *missingPictures = nullptr);

} // namespace sl
