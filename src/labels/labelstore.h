#pragma once
// Carton labels in the database: the label settings of the settings row
// (the GS1 company prefix, the extension digit, the label size) and the
// SSCCs of a shipment's cartons. A carton keeps its code once drawn, so a
// reprint gives the same numbers; codes are never given back, not when a
// shipment is reversed or voided either.
#include "cartons.h"
#include "data/database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace sl::labels {

// The label layouts: template name and what the options window offers.
struct LabelSize {
    QString name;     // stored in the settings and the template's name
    QString caption;
};
const QVector<LabelSize> &labelSizes();
QString defaultLabelSize();

struct LabelSettings {
    QString prefix;                      // empty: no SSCC
    QString extension = QStringLiteral("0");
    QString size = defaultLabelSize();
    bool usesSscc() const { return !prefix.isEmpty(); }
};

// The settings row's label columns; defaults where they are empty.
LabelSettings readLabelSettings(Database &db);
// Checks the settings as typed (trimmed): an empty prefix or 7-10 digits,
// one extension digit, a known size. Returns the message that refuses them.
std::optional<QString> checkLabelSettings(const LabelSettings &s);
// Writes them into the settings row (checked first: a refusal writes nothing).
std::optional<QString> saveLabelSettings(Database &db, const LabelSettings &s);

inline const QString kBadPrefix = QStringLiteral("GS1厂商识别代码必须是7到10位数字！");
inline const QString kBadExtension = QStringLiteral("扩展位必须是一位数字(0-9)！");
inline const QString kBadLabelSize = QStringLiteral("请选择箱唛尺寸！");
inline const QString kSerialsUsedUp = QStringLiteral("该厂商识别代码的SSCC系列号已用完,请更换厂商识别代码！");

// The lines of a shipment in line order, with the front marks of the order
// lines they came from, and its header.
QVector<LabelLine> readLabelLines(Database &db, const QString &mainintno);
LabelHeader readLabelHeader(Database &db, const QString &mainintno);

// The SSCCs of the given cartons of a shipment, keyed by line number and
// carton ("0000000012#3"). Cartons that have a code keep it; the others get
// the next serial references of the prefix's counter, all in one write
// transaction, so two machines never draw the same one. Throws Error with
// kSerialsUsedUp when the serials of the prefix run out (nothing drawn).
using CartonKey = QString;
CartonKey cartonKey(const QString &lineIntno, int carton);
QHash<CartonKey, QString> cartonCodes(Database &db, const QString &mainintno,
                                      const QVector<QPair<QString, int>> &cartons, const LabelSettings &settings);

// Everything printed for the chosen lines of a shipment (their line
// numbers; empty = all): codes drawn where the settings ask for them.
QVector<CartonLabel> shipmentLabels(Database &db, const QString &mainintno, const QStringList &chosenLines,
                                    const LabelSettings &settings);

} // namespace sl::labels
