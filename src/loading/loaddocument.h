#pragma once
// What the load planner reads from a shipment or an order (its lines'
// cartons, nothing of prices), the container types with their freight to
// the shipment's destination, and what it writes back into a shipment: the
// container types into its terms and carton numbers for lines that have
// none.
#include "data/database.h"
#include "loading/loadplanner.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <variant>

namespace sl::loading {

enum class DocumentKind { Shipment, Order };

struct PlanDocument {
    DocumentKind kind = DocumentKind::Shipment;
    QString intno;               // document number
    QString customer;            // custname
    QString destination;         // destport (shipments)
    QString containerTypes;      // hjtype as stored (shipments)
    bool posted = false;
    QStringList lineKeys;        // intno of each line, in line order
    QStringList cartonNumbers;   // djh of each line as stored
    QVector<LoadLine> lines;     // item number, carton, gross weight, cartons
};

// The document's header and lines; lines without any carton are left out.
// An unknown number gives a document without lines.
PlanDocument readPlanDocument(Database &db, DocumentKind kind, const QString &intno);

// One freight rate of the rates table.
struct FreightRate {
    QString destination;
    QString containerType;
    double freight = 0;
};
// The freight of a container type to a destination: the rate for that
// destination when there is one, otherwise the rate of the type to any
// destination (the first in the table), otherwise 0 (unknown). Types and
// destinations match ignoring case and surrounding blanks.
double freightFor(const QVector<FreightRate> &rates, const QString &type, const QString &destination);

// Every container type of the table in table order, with its freight.
// Types with a measure missing are left out.
QVector<ContainerType> readContainerTypes(Database &db, const QString &destination);

// The mix as the terms' container-type box takes it: "2×40'HQ+20'GP",
// shortened to fit width characters (apostrophes go first).
QString termsText(const QVector<ContainerType> &types, const Mix &mix, int width);

struct WriteBackResult {
    QString containerTypes;      // what went into the terms
    int numberedLines = 0;       // lines that got carton numbers
    int keptLines = 0;           // lines whose typed numbers were kept
};
// In one write transaction: the shipment's container types, and for each of
// its lines without a carton number the range in loading order ("1-120").
// Typed carton numbers stay. Lines changed by someone else meanwhile are
// matched by their key; a shipment that is gone or posted is refused with a
// message and nothing is changed.
struct WriteBackRefusal {
    QString message;
};
inline const QString kWriteBackPosted = QStringLiteral("该出货单已过帐,不能写回装柜资料！");
inline const QString kWriteBackGone = QStringLiteral("该出货单已被删除！");
std::variant<WriteBackResult, WriteBackRefusal> writeBack(Database &db, const PlanDocument &doc,
                                                          const QVector<ContainerType> &types, const LoadPlan &plan);

} // namespace sl::loading
