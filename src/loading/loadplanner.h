#pragma once
// How many containers of which kinds a shipment's cartons need, and where
// each carton goes: cartons are stacked in walls across the container from
// the far end to the door, larger and heavier cartons first and at the
// bottom, within the container's payload; the cheapest mix of container
// types that holds everything is proposed with its alternatives.
#include <QString>
#include <QVector>

namespace sl::loading {

// One kind of container. Measures are inner measures in centimetres.
struct ContainerType {
    QString name;
    double length = 0, width = 0, height = 0;
    double doorWidth = 0, doorHeight = 0;  // 0: the door is as large as the inside
    double payloadKg = 0;                  // 0: no weight limit
    double freight = 0;                    // cost of one container
    double volume() const { return length * width * height; }
};

// One line of the shipment: a carton size, its gross weight and how many.
struct LoadLine {
    QString itemNo;             // the sample's number, drawn on its cartons
    double length = 0, width = 0, height = 0;  // carton, cm
    double grossKg = 0;         // one carton
    int count = 0;              // cartons
    bool upright = true;        // "this side up": turned only about the vertical axis
    double cartonVolume() const { return length * width * height; }
};

// One placed carton; position of its corner nearest to the far end, the
// left wall and the floor. x runs along the length from the far end to the
// door, y across the width, z up.
struct Placement {
    int line = 0;               // index into the input lines
    double x = 0, y = 0, z = 0;
    double dx = 0, dy = 0, dz = 0;
};

// A run of a line's cartons in one container, in loading order.
struct LoadRun {
    int line = 0;
    int count = 0;
};

struct LoadedContainer {
    int type = 0;                 // index into the container types
    QVector<LoadRun> runs;        // in loading order
    QVector<Placement> cartons;   // filled only when the plan keeps placements
    int cartonCount = 0;
    double usedVolume = 0;        // cm³ of cartons
    double weightKg = 0;
    double volumeShare(const ContainerType &t) const;   // 0..1
    double weightShare(const ContainerType &t) const;   // 0..1, 0 without a limit
};

// Why a line or part of it is not loaded.
enum class MisfitReason {
    MissingMeasures,   // a carton measure is missing or not positive
    TooLarge,          // fits no container type at all (size or weight)
    NotInChoice,       // fits some type, but not the containers chosen
};

struct Misfit {
    int line = 0;
    int count = 0;
    MisfitReason reason = MisfitReason::MissingMeasures;
};
QString misfitText(const LoadLine &line, const Misfit &m);

// A mix of containers: how many of each type, in the order the types are given.
using Mix = QVector<int>;
QString mixText(const QVector<ContainerType> &types, const Mix &mix);
double mixCost(const QVector<ContainerType> &types, const Mix &mix);

struct LoadPlan {
    Mix mix;
    QVector<LoadedContainer> containers;   // in loading order, larger types first
    QVector<Misfit> misfits;
    double cost = 0;
    bool complete() const;                 // no cartons left over for want of room
};

// The order in which lines are loaded: larger and heavier cartons first.
QVector<int> loadingOrder(const QVector<LoadLine> &lines);

// Whether a carton of the line can go into a container of this type at all.
bool fitsType(const LoadLine &line, const ContainerType &type);

// Loads the lines into the given containers, one after the other. Cartons
// that find no room are reported as misfits.
LoadPlan planMix(const QVector<LoadLine> &lines, const QVector<ContainerType> &types, const Mix &mix,
                 bool keepPlacements = true);

// How many cartons of one line a single empty container of the type holds.
int capacity(const LoadLine &line, const ContainerType &type);

struct MixProposal {
    QVector<LoadPlan> alternatives;   // complete mixes, cheapest first; the first is proposed
    QVector<Misfit> unloadable;       // lines no container can take
};
// The cheapest mixes that hold every carton that fits any type; at most
// maxAlternatives of them. Placements are not kept: plan the chosen mix
// again with planMix to draw it.
MixProposal proposeMixes(const QVector<LoadLine> &lines, const QVector<ContainerType> &types,
                         int maxAlternatives = 5);

// Carton numbers in loading order: for each line, the first and last
// number, lines numbered one after the other in the order their first
// carton is loaded. Lines with nothing loaded get {0, 0}.
struct CartonRange {
    int first = 0, last = 0;
};
QVector<CartonRange> cartonNumbers(const LoadPlan &plan, int lineCount);

// Each container's runs with their carton numbers ("C/NO. 1-120"): a line
// split over two containers continues its numbers in the second.
struct RunNumbers {
    int line = 0;
    int first = 0, last = 0;
};
QVector<QVector<RunNumbers>> runNumbers(const LoadPlan &plan, const QVector<CartonRange> &numbers);

} // namespace sl::loading
