#pragma once
// "打印箱唛": a shipment's carton labels through the label template the
// options choose (label100x150, label4a4 or label2a4), one record of
// RMDBDataSet1 per carton; designing and restoring those templates.
#include "cartons.h"

#include <QStringList>

#include <memory>

class QWidget;

namespace rpt {
class MemorySource;
}

namespace sl {
class Database;
}

namespace sl::labels {

// The fields of a label record, in order.
const QStringList &labelFields();
// The labels as the rows a template reads.
std::unique_ptr<rpt::MemorySource> labelSource(const QVector<CartonLabel> &labels);

// Previews the labels of the chosen lines of the shipment (their line
// numbers; empty = every line), drawing the codes of cartons that have none.
// Says so and shows nothing when no chosen line has a carton. Returns
// whether a preview was shown.
bool printShipmentLabels(Database &db, const QString &mainintno, const QStringList &chosenLines,
                         QWidget *parent = nullptr);
inline const QString kNoCartons = QStringLiteral("所选货物的箱数为0,没有箱唛可打印！");

// The designer on the template of the chosen size, with the shipment's
// labels as sample data (codes shown, none drawn).
void designShipmentLabels(Database &db, const QString &mainintno, QWidget *parent = nullptr);
// The factory copy of the chosen size's template.
void restoreShipmentLabels(Database &db);

} // namespace sl::labels
