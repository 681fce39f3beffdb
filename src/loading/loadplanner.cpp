/*
 * Plans how the cartons of a document's lines go into containers and proposes container mixes.
 * Packer fills one container: each line offered to it goes into the open shelf, then new shelves
 * on the open wall, then kept leftover boxes, then new walls along the length, then leftover boxes
 * again. planMix runs a fresh Packer per container of a mix, largest types first, offers lines in
 * loadingOrder and records what is left as misfits. proposeMixes simulates filling containers of
 * each type, with the rest in one container of any type, and ranks the complete mixes by cost;
 * cartonNumbers and runNumbers number the cartons in loading order.
 */
#include "loadplanner.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sl::loading {

namespace {

// Tolerance for comparing measures, so a carton of 40 fits three times into 120 despite rounding.
constexpr double eps = 1e-6;

struct Orientation {
    double dx = 0, dy = 0, dz = 0;
};

bool measured(const LoadLine &l)
{
    // A line needs three positive measures and a finite volume to be planned; otherwise it becomes
    // a MissingMeasures misfit.
    return l.length > 0 && l.width > 0 && l.height > 0 && std::isfinite(l.cartonVolume());
}

// The ways a carton may stand in the container and still pass the door:
// upright cartons keep their height, the others may lie on any side.
QVector<Orientation> orientations(const LoadLine &l, const ContainerType &t)
{
    QVector<Orientation> all;
    const double a = l.length, b = l.width, c = l.height;
    if (l.upright) {
        // Upright lines keep their height as dz and only swap length and width; the others get all
        // six permutations.
        all = {{a, b, c}, {b, a, c}};
    } else {
        all = {{a, b, c}, {b, a, c}, {a, c, b}, {c, a, b}, {b, c, a}, {c, b, a}};
    }
    // A door size of 0 is taken as not known, and the inner width or height is used instead.
    const double doorW = t.doorWidth > 0 ? t.doorWidth : t.width;
    const double doorH = t.doorHeight > 0 ? t.doorHeight : t.height;
    QVector<Orientation> fit;
    for (const Orientation &o : all) {
        if (o.dx > t.length + eps || o.dy > t.width + eps || o.dz > t.height + eps)
            continue;
        // Only dy and dz are checked against the door, since cartons go in along the length.
        if (o.dy > doorW + eps || o.dz > doorH + eps)
            continue;
        // Equal sides give equal permutations: 60×40×40 yields six entries but three distinct
        // orientations, and only those are kept.
        bool seen = false;
        for (const Orientation &f : fit)
            seen = seen || (f.dx == o.dx && f.dy == o.dy && f.dz == o.dz);
        if (!seen)
            fit.append(o);
    }
    return fit;
}

int fits(double space, double size)
{
    // Whole cartons along a span: fits(120, 40) is 3, and so is fits(119.9999999, 40) through eps;
    // a size of 0 or less gives 0.
    return size > 0 ? int(std::floor((space + eps) / size)) : 0;
}

// One container being filled. The open wall is the last slab across the
// container; it is filled in shelves from the floor, each shelf from the
// left wall.
class Packer
{
public:
    // typeIndex goes into out.type; keep decides whether each placement is recorded or only
    // counts; smallestSide is the least carton side of all lines and sets the smallest leftover
    // box worth keeping.
    Packer(const ContainerType &t, int typeIndex, bool keep, double smallestSide = 0)
        : minSide_(smallestSide), t_(t), keep_(keep)
    {
        out.type = typeIndex;
    }

    int place(int lineIndex, const LoadLine &line, int n)
    {
        const QVector<Orientation> os = orientations(line, t_);
        if (os.isEmpty() || n <= 0)
            return 0;
        // The payload caps how many cartons of this line may still go in: with 26000 kg payload,
        // 25000 kg loaded and 300 kg cartons, n drops to floor(1000 / 300) = 3. A payload or gross
        // weight of 0 sets no cap.
        if (t_.payloadKg > 0 && line.grossKg > 0)
            n = std::min<double>(n, std::floor((t_.payloadKg - out.weightKg + eps) / line.grossKg));
        if (n <= 0)
            return 0;
        lineIndex_ = lineIndex;
        line_ = &line;
        // The open wall is finished before leftover boxes and new walls are used, and boxes kept
        // while building new walls get a second pass at the end.
        int placed = fillOpenShelf(os, n);
        placed += fillOpenWall(os, n - placed);
        placed += fillSpaces(os, n - placed);
        placed += fillNewWalls(os, n - placed);
        placed += fillSpaces(os, n - placed);
        if (placed > 0) {
            // Consecutive placements of one line merge into one run, so runs keep the loading
            // order per container for runNumbers.
            if (!out.runs.isEmpty() && out.runs.last().line == lineIndex)
                out.runs.last().count += placed;
            else
                out.runs.append({lineIndex, placed});
            out.cartonCount += placed;
            out.usedVolume += placed * line.cartonVolume();
            out.weightKg += placed * line.grossKg;
        }
        return placed;
    }

    LoadedContainer out;

private:
    // Fills a block with cartons of one orientation: column by column across
    // the width, each column from the far end and from the floor up. Returns
    // how many went in and how many columns were started.
    std::pair<int, int> fillBlock(double x0, double y0, double z0, double spanX, double spanY, double spanZ,
                                  const Orientation &o, int n)
    {
        // nx runs along the length, ny across the width, nz upwards; a column across the width
        // holds nx × nz, so with nx 2 and nz 3 a column holds 6 and 7 cartons start 2 columns.
        const int nx = fits(spanX, o.dx), ny = fits(spanY, o.dy), nz = fits(spanZ, o.dz);
        const long long room = (long long)nx * ny * nz;
        const int take = int(std::min<long long>(room, n));
        if (take <= 0)
            return {0, 0};
        const int perColumn = nx * nz;
        const int columns = (take + perColumn - 1) / perColumn;
        // Placements are recorded only when keep is set; planning without it yields counts, runs,
        // volume and weight only.
        if (keep_) {
            int k = 0;
            for (int iy = 0; iy < ny && k < take; ++iy)
                for (int ix = 0; ix < nx && k < take; ++ix)
                    for (int iz = 0; iz < nz && k < take; ++iz, ++k)
                        out.cartons.append({lineIndex_, x0 + ix * o.dx, y0 + iy * o.dy, z0 + iz * o.dz, o.dx, o.dy,
                                            o.dz});
        }
        return {take, columns};
    }

    // The rest of the current shelf, beside the cartons already in it.
    int fillOpenShelf(const QVector<Orientation> &os, int n)
    {
        // Nothing to continue until a wall and a shelf exist; the first line in a container enters
        // through fillNewWalls.
        if (wallDepth_ <= 0 || shelfH_ <= 0 || n <= 0)
            return 0;
        const Orientation *best = nullptr;
        long long bestRoom = 0;
        for (const Orientation &o : os) {
            // Only orientations no deeper than the wall and no taller than the shelf qualify; the
            // one holding most in the shelf's remaining width wins.
            if (o.dx > wallDepth_ + eps || o.dz > shelfH_ + eps)
                continue;
            const long long room =
                (long long)fits(wallDepth_, o.dx) * fits(t_.width - shelfY_, o.dy) * fits(shelfH_, o.dz);
            if (room > bestRoom) {
                bestRoom = room;
                best = &o;
            }
        }
        if (!best)
            return 0;
        auto [placed, columns] =
            fillBlock(wallX_, shelfY_, shelfZ_, wallDepth_, t_.width - shelfY_, shelfH_, *best, n);
        // The shelf advances by whole columns, and wallUsedWidth_ keeps the widest shelf for the
        // box kept beside the wall.
        shelfY_ += columns * best->dy;
        wallUsedWidth_ = std::max(wallUsedWidth_, shelfY_);
        return placed;
    }

    // New shelves on top of the open wall's shelves.
    int fillOpenWall(const QVector<Orientation> &os, int n)
    {
        int placed = 0;
        while (wallDepth_ > 0 && placed < n) {
            const double top = shelfZ_ + shelfH_;
            const Orientation *best = nullptr;
            double bestDensity = 0;
            for (const Orientation &o : os) {
                // A new shelf goes on top of the current one with the orientation giving most
                // cartons per unit of height; the loop stops when nothing fits under the ceiling.
                if (o.dx > wallDepth_ + eps || o.dz > t_.height - top + eps)
                    continue;
                const double density = double(fits(wallDepth_, o.dx)) * fits(t_.width, o.dy) / o.dz;
                if (density > bestDensity) {
                    bestDensity = density;
                    best = &o;
                }
            }
            if (!best)
                break;
            shelfZ_ = top;
            shelfH_ = best->dz;
            shelfY_ = 0;
            // Each new shelf starts at the left wall, y 0, and spans the full width.
            auto [got, columns] = fillBlock(wallX_, 0, shelfZ_, wallDepth_, t_.width, shelfH_, *best, n - placed);
            shelfY_ = columns * best->dy;
            wallUsedWidth_ = std::max(wallUsedWidth_, shelfY_);
            placed += got;
        }
        return placed;
    }

    // A wall of one depth: shelves of up to two kinds (the carton lying on
    // either remaining side) stacked to the best count.
    struct WallPlan {
        double depth = 0;
        Orientation kind[2];
        int kinds = 0;
        int shelves[2] = {0, 0};
        int count = 0;
    };

    WallPlan planWall(const QVector<Orientation> &os, double depth) const
    {
        WallPlan w;
        w.depth = depth;
        // At most two orientations of this depth become shelf kinds; a carton with equal sides may
        // give only one.
        for (const Orientation &o : os)
            if (o.dx == depth && w.kinds < 2)
                w.kind[w.kinds++] = o;
        const int perA = fits(t_.width, w.kind[0].dy);
        const int maxA = fits(t_.height, w.kind[0].dz);
        // Tries each count a of kind-0 shelves and fills the rest of the height with kind-1
        // shelves. Example: width 235, height 269, kind 0 with dy 50, dz 40 (4 per shelf), kind 1
        // with dy 40, dz 50 (5 per shelf): a = 0 gives 25, a = 4 gives 16 + 2 × 5 = 26, the best,
        // using 260 of 269.
        for (int a = 0; a <= maxA; ++a) {
            int b = 0, perB = 0;
            if (w.kinds == 2) {
                perB = fits(t_.width, w.kind[1].dy);
                b = fits(t_.height - a * w.kind[0].dz, w.kind[1].dz);
            }
            const int count = a * perA + b * perB;
            if (count > w.count) {
                w.count = count;
                w.shelves[0] = a;
                w.shelves[1] = b;
            }
        }
        return w;
    }

    int fillNewWalls(const QVector<Orientation> &os, int n)
    {
        if (n <= 0)
            return 0;
        // New walls start behind the open wall, which is then complete.
        const double start = wallX_ + wallDepth_;
        const double room = t_.length - start;
        QVector<WallPlan> plans;
        for (const Orientation &o : os) {
            if (o.dx > room + eps)
                continue;
            bool seen = false;
            // One plan per distinct depth; every dx is one of the carton's three sides, so there
            // are at most three plans.
            for (const WallPlan &p : plans)
                seen = seen || p.depth == o.dx;
            if (!seen) {
                WallPlan p = planWall(os, o.dx);
                if (p.count > 0)
                    plans.append(p);
            }
        }
        if (plans.isEmpty())
            return 0;
        // Padding to three lets the search index plans[1] and plans[2]; padded plans have count 0
        // and add nothing.
        while (plans.size() < 3)
            plans.append(WallPlan{});
        // How many walls of each depth: all cartons in the least length when
        // they fit, otherwise as many as the length takes.
        int walls[3] = {0, 0, 0};
        int bestCount = -1;
        double bestLength = 0;
        auto consider = [&](int i, int j, int k) {
            const int count = i * plans[0].count + j * plans[1].count + k * plans[2].count;
            const double length = i * plans[0].depth + j * plans[1].depth + k * plans[2].depth;
            const int useful = std::min(count, n);
            // Prefers the most cartons useful for this line (capped at n), and among equal counts
            // the least length, leaving room for later lines.
            if (useful > bestCount || (useful == bestCount && length < bestLength - eps)) {
                bestCount = useful;
                bestLength = length;
                walls[0] = i;
                walls[1] = j;
                walls[2] = k;
            }
        };
        // Walls of plan p still needed for the rest of n; plans[0] always has a positive count,
        // and the other plans are checked for one before this divides.
        auto needed = [&](int have, const WallPlan &p) {
            return have >= n ? 0 : (n - have + p.count - 1) / p.count;
        };
        // i and j are enumerated; k takes the third depth greedily for what is left.
        const int maxI = std::min(fits(room, plans[0].depth), needed(0, plans[0]));
        for (int i = 0; i <= maxI; ++i) {
            const double afterI = room - i * plans[0].depth;
            const int haveI = i * plans[0].count;
            const int maxJ = plans[1].count ? std::min(fits(afterI, plans[1].depth), needed(haveI, plans[1])) : 0;
            for (int j = 0; j <= maxJ; ++j) {
                const double afterJ = afterI - j * plans[1].depth;
                const int haveJ = haveI + j * plans[1].count;
                const int k =
                    plans[2].count ? std::min(fits(afterJ, plans[2].depth), needed(haveJ, plans[2])) : 0;
                consider(i, j, k);
            }
        }
        int placed = 0;
        for (int p = 0; p < 3; ++p) {
            for (int w = 0; w < walls[p] && placed < n; ++w) {
                // The wall before this one is complete: the room beside and
                // above its cartons is kept for smaller cartons.
                if (wallDepth_ > 0)
                    keepWallRest();
                wallX_ += wallDepth_;
                wallDepth_ = plans[p].depth;
                wallUsedWidth_ = 0;
                shelfZ_ = 0;
                shelfH_ = 0;
                shelfY_ = 0;
                // When n runs out inside a wall, that wall stays open with its last shelf, and the
                // next line continues there through fillOpenShelf and fillOpenWall.
                for (int s = 0; s < plans[p].kinds && placed < n; ++s) {
                    const Orientation &o = plans[p].kind[s];
                    for (int r = 0; r < plans[p].shelves[s] && placed < n; ++r) {
                        // shelfH_ was reset to 0, so a wall's first shelf starts on the floor.
                        shelfZ_ += shelfH_;
                        shelfH_ = o.dz;
                        auto [got, columns] = fillBlock(wallX_, 0, shelfZ_, wallDepth_, t_.width, o.dz, o, n - placed);
                        shelfY_ = columns * o.dy;
                        wallUsedWidth_ = std::max(wallUsedWidth_, shelfY_);
                        placed += got;
                    }
                }
            }
        }
        return placed;
    }

    // An empty box left beside or above what is loaded.
    struct Space {
        double x0, y0, z0, x1, y1, z1;
    };

    void addSpace(const Space &sp)
    {
        // Room too small for the smallest carton side stays empty.
        const double least = std::max(1.0, minSide_ - eps);
        if (sp.x1 - sp.x0 < least || sp.y1 - sp.y0 < least || sp.z1 - sp.z0 < least)
            return;
        // Rests of neighbouring walls join into one long box.
        for (Space &o : spaces_)
            if (std::abs(o.x1 - sp.x0) < eps && std::abs(o.y0 - sp.y0) < eps && std::abs(o.y1 - sp.y1) < eps &&
                std::abs(o.z0 - sp.z0) < eps && std::abs(o.z1 - sp.z1) < eps) {
                o.x1 = sp.x1;
                return;
            }
        spaces_.append(sp);
    }

    // The completed open wall: beside its columns and above its shelves.
    void keepWallRest()
    {
        const double top = shelfZ_ + shelfH_;
        const double x1 = wallX_ + wallDepth_;
        // First the strip beside the columns up to the top of the last shelf, then the full-width
        // slab from there to the ceiling.
        addSpace({wallX_, wallUsedWidth_, 0, x1, t_.width, top});
        addSpace({wallX_, 0, top, x1, t_.width, t_.height});
    }

    // Cartons into the kept boxes, each box with the orientation that holds
    // most; what a box leaves is kept again (beside, above and behind).
    int fillSpaces(const QVector<Orientation> &os, int n)
    {
        int placed = 0;
        // side is the smallest side among this line's orientations; boxes shorter than it in any
        // direction are passed over.
        double side = os.first().dx;
        for (const Orientation &o : os)
            side = std::min({side, o.dx, o.dy, o.dz});
        // i is not advanced after a box is used: removing it shifts the next box into place, and
        // the boxes kept for its rest are appended and tried later in the same loop.
        for (int i = 0; i < spaces_.size() && placed < n;) {
            const Space sp = spaces_[i];
            if (sp.x1 - sp.x0 < side - eps || sp.y1 - sp.y0 < side - eps || sp.z1 - sp.z0 < side - eps) {
                ++i;
                continue;
            }
            const Orientation *best = nullptr;
            long long bestRoom = 0;
            for (const Orientation &o : os) {
                const long long room = (long long)fits(sp.x1 - sp.x0, o.dx) * fits(sp.y1 - sp.y0, o.dy) *
                                       fits(sp.z1 - sp.z0, o.dz);
                if (room > bestRoom) {
                    bestRoom = room;
                    best = &o;
                }
            }
            if (!best) {
                ++i;
                continue;
            }
            const Orientation o = *best;
            auto [got, columns] =
                fillBlock(sp.x0, sp.y0, sp.z0, sp.x1 - sp.x0, sp.y1 - sp.y0, sp.z1 - sp.z0, o, n - placed);
            placed += got;
            spaces_.remove(i);
            const double nx = fits(sp.x1 - sp.x0, o.dx), nz = fits(sp.z1 - sp.z0, o.dz);
            const double yUsed = sp.y0 + columns * o.dy;
            // A used box leaves three rests: beside the filled columns over the whole depth and
            // height, above the filled layers within the filled width, and behind the filled
            // length within the filled width and layers.
            addSpace({sp.x0, yUsed, sp.z0, sp.x1, sp.y1, sp.z1});
            addSpace({sp.x0, sp.y0, sp.z0 + nz * o.dz, sp.x1, yUsed, sp.z1});
            addSpace({sp.x0 + nx * o.dx, sp.y0, sp.z0, sp.x1, yUsed, sp.z0 + nz * o.dz});
        }
        return placed;
    }

    // Leftover boxes, tried in the order they were kept.
    QVector<Space> spaces_;
    double minSide_ = 0;
    // Widest shelf of the open wall, for keepWallRest.
    double wallUsedWidth_ = 0;
    const ContainerType &t_;
    bool keep_ = true;
    int lineIndex_ = 0;
    const LoadLine *line_ = nullptr;
    // wallX_ is where the open wall begins along the length and wallDepth_ its depth; a depth of 0
    // means no wall yet.
    double wallX_ = 0, wallDepth_ = 0;
    // shelfZ_ and shelfH_ are the bottom and height of the open wall's top shelf, shelfY_ how far
    // across it is filled.
    double shelfZ_ = 0, shelfH_ = 0, shelfY_ = 0;
};

double smallestSide(const QVector<LoadLine> &lines)
{
    // Gives 0 when no line has both cartons and measures; addSpace then uses its floor of 1.
    double side = 0;
    for (const LoadLine &l : lines)
        if (l.count > 0 && measured(l)) {
            const double m = std::min({l.length, l.width, l.height});
            side = side > 0 ? std::min(side, m) : m;
        }
    return side;
}

bool fitsAnyType(const LoadLine &line, const QVector<ContainerType> &types)
{
    for (const ContainerType &t : types)
        if (fitsType(line, t))
            return true;
    return false;
}

// The containers of a mix in loading order: larger types first.
QVector<int> containerSequence(const QVector<ContainerType> &types, const Mix &mix)
{
    QVector<int> typeOrder(types.size());
    for (int i = 0; i < types.size(); ++i)
        typeOrder[i] = i;
    // Equal volumes keep table order, so a mix always loads in the same sequence.
    std::stable_sort(typeOrder.begin(), typeOrder.end(),
                     [&](int a, int b) { return types[a].volume() > types[b].volume(); });
    QVector<int> seq;
    for (int t : typeOrder)
        for (int k = 0; k < (t < mix.size() ? mix[t] : 0); ++k)
            seq.append(t);
    return seq;
}

} // namespace

double LoadedContainer::volumeShare(const ContainerType &t) const
{
    return t.volume() > 0 ? usedVolume / t.volume() : 0;
}

double LoadedContainer::weightShare(const ContainerType &t) const
{
    return t.payloadKg > 0 ? weightKg / t.payloadKg : 0;
}

QString misfitText(const LoadLine &line, const Misfit &m)
{
    // Lines without an item number get a placeholder; the three messages cover lines without full
    // measures, lines too large or heavy for every type, and cartons the chosen containers could
    // not take.
    const QString item = line.itemNo.isEmpty() ? QStringLiteral("(无货号)") : line.itemNo;
    switch (m.reason) {
    case MisfitReason::MissingMeasures:
        return QStringLiteral("货号 %1：外箱尺寸不全，%2 箱无法排柜").arg(item).arg(m.count);
    case MisfitReason::TooLarge:
        return QStringLiteral("货号 %1：外箱超出所有货柜的尺寸或载重，%2 箱无法装柜").arg(item).arg(m.count);
    case MisfitReason::NotInChoice:
        return QStringLiteral("货号 %1：所选货柜装不下，余 %2 箱").arg(item).arg(m.count);
    }
    return {};
}

QString mixText(const QVector<ContainerType> &types, const Mix &mix)
{
    QStringList parts;
    const QVector<int> seq = containerSequence(types, mix);
    QVector<int> seen;
    for (int t : seq) {
        if (seen.contains(t))
            continue;
        seen.append(t);
        // Each type appears once in loading order, with its count even when it is 1; an empty mix
        // reads "(无)".
        parts << QStringLiteral("%1×%2").arg(mix[t]).arg(types[t].name);
    }
    return parts.isEmpty() ? QStringLiteral("(无)") : parts.join(QStringLiteral(" + "));
}

double mixCost(const QVector<ContainerType> &types, const Mix &mix)
{
    double cost = 0;
    // Entries beyond either vector are ignored; a type with freight 0 adds nothing.
    for (int i = 0; i < types.size() && i < mix.size(); ++i)
        cost += mix[i] * types[i].freight;
    return cost;
}

bool LoadPlan::complete() const
{
    // Only NotInChoice misfits make a plan incomplete; MissingMeasures and TooLarge cartons cannot
    // be loaded by any mix, so they do not count against one.
    for (const Misfit &m : misfits)
        if (m.reason == MisfitReason::NotInChoice)
            return false;
    return true;
}

QVector<int> loadingOrder(const QVector<LoadLine> &lines)
{
    QVector<int> order(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        order[i] = i;
    // Larger cartons first, heavier first among equal volumes; the stable sort keeps document
    // order among full ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double va = lines[a].cartonVolume(), vb = lines[b].cartonVolume();
        if (std::abs(va - vb) > eps)
            return va > vb;
        return lines[a].grossKg > lines[b].grossKg;
    });
    return order;
}

bool fitsType(const LoadLine &line, const ContainerType &type)
{
    if (!measured(line))
        return false;
    // A payload of 0 sets no weight limit.
    if (type.payloadKg > 0 && line.grossKg > type.payloadKg + eps)
        return false;
    return !orientations(line, type).isEmpty();
}

LoadPlan planMix(const QVector<LoadLine> &lines, const QVector<ContainerType> &types, const Mix &mix,
                 bool keepPlacements)
{
    LoadPlan plan;
    plan.mix = mix;
    // resize drops extra entries and fills missing ones with 0, so the mix holds one count per
    // type.
    plan.mix.resize(types.size());
    plan.cost = mixCost(types, plan.mix);
    QVector<int> left(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const int count = std::max(0, lines[i].count);
        if (count == 0)
            continue;
        // Lines fall into three groups: no measures, fitting no type, and loadable; only the last
        // are offered to containers.
        if (!measured(lines[i]))
            plan.misfits.append({i, count, MisfitReason::MissingMeasures});
        else if (!fitsAnyType(lines[i], types))
            plan.misfits.append({i, count, MisfitReason::TooLarge});
        else
            left[i] = count;
    }
    const QVector<int> order = loadingOrder(lines);
    const double side = smallestSide(lines);
    // Every container of the mix gets a fresh Packer and is appended even when it takes nothing;
    // each line is offered in loading order with what the earlier containers left.
    for (int t : containerSequence(types, plan.mix)) {
        Packer packer(types[t], t, keepPlacements, side);
        for (int i : order)
            if (left[i] > 0)
                left[i] -= packer.place(i, lines[i], left[i]);
        plan.containers.append(std::move(packer.out));
    }
    for (int i = 0; i < lines.size(); ++i)
        if (left[i] > 0)
            plan.misfits.append({i, left[i], MisfitReason::NotInChoice});
    return plan;
}

int capacity(const LoadLine &line, const ContainerType &type)
{
    LoadLine one = line;
    // A count beyond any real line stands for as many as fit; the payload still caps it.
    one.count = std::numeric_limits<int>::max() / 4;
    Packer packer(type, 0, false, smallestSide({line}));
    return packer.place(0, one, one.count);
}

MixProposal proposeMixes(const QVector<LoadLine> &lines, const QVector<ContainerType> &types, int maxAlternatives)
{
    MixProposal result;
    // An empty mix loads nothing, so every loadable carton comes back as a NotInChoice misfit:
    // that gives the unloadable list here and the start counts and totals below.
    const LoadPlan none = planMix(lines, types, Mix(types.size(), 0), false);
    for (const Misfit &m : none.misfits)
        if (m.reason != MisfitReason::NotInChoice)
            result.unloadable.append(m);

    const QVector<int> order = loadingOrder(lines);
    const double side = smallestSide(lines);
    QVector<int> start(lines.size());
    double totalVolume = 0, totalWeight = 0;
    for (const Misfit &m : none.misfits)
        if (m.reason == MisfitReason::NotInChoice) {
            start[m.line] = m.count;
            totalVolume += m.count * lines[m.line].cartonVolume();
            totalWeight += m.count * lines[m.line].grossKg;
        }

    // Mixes are keyed by their counts, e.g. "2,0,1", so each is considered once.
    QHash<QString, bool> tried;
    QVector<LoadPlan> found;
    // A candidate loaded in the order planMix loads it (larger types first)
    // is taken as simulated; any other is planned again in that order.
    auto addCandidate = [&](const Mix &mix, const QVector<LoadedContainer> *simulated) {
        QStringList key;
        for (int c : mix)
            key << QString::number(c);
        const QString k = key.join(',');
        if (tried.contains(k))
            return;
        tried.insert(k, true);
        // A simulated candidate reuses the trial's containers; they carry runs but no placements,
        // since every packer here runs without keep.
        if (simulated) {
            LoadPlan p;
            p.mix = mix;
            p.cost = mixCost(types, mix);
            p.containers = *simulated;
            p.misfits = result.unloadable;
            found.append(p);
            return;
        }
        // A replanned candidate is kept only if planMix loads every loadable carton with it.
        LoadPlan p = planMix(lines, types, mix, false);
        if (p.complete())
            found.append(p);
    };
    // With nothing loadable the loop below does not run, and the empty mix at cost 0 is the only
    // candidate.
    if (totalVolume <= 0) {
        const QVector<LoadedContainer> none;
        addCandidate(Mix(types.size(), 0), &none);
    }

    // For each type, fill containers of it one after the other; whenever the
    // rest would go into one container of some type, that is a candidate.
    for (int main = 0; main < types.size() && totalVolume > 0; ++main) {
        QVector<int> left = start;
        double volumeLeft = totalVolume, weightLeft = totalWeight;
        int used = 0;
        QVector<LoadedContainer> loaded;
        // Bounds the containers of main tried for one type to 10000.
        for (int guard = 0; guard < 10000; ++guard) {
            for (int tail = 0; tail < types.size(); ++tail) {
                const ContainerType &u = types[tail];
                // A type whose volume or payload is below what is left cannot take the rest and is
                // not tried.
                if (volumeLeft > u.volume() + eps || (u.payloadKg > 0 && weightLeft > u.payloadKg + eps))
                    continue;
                Packer trial(u, tail, false, side);
                bool all = true;
                for (int i : order)
                    if (left[i] > 0)
                        all = trial.place(i, lines[i], left[i]) == left[i] && all;
                if (all) {
                    Mix mix(types.size(), 0);
                    mix[main] += used;
                    mix[tail] += 1;
                    // The simulation loaded the used containers of main before the tail, while
                    // planMix loads larger types first; the simulated result stands only when the
                    // tail is not larger than main or is the only container.
                    const bool inOrder = used == 0 || u.volume() <= types[main].volume() + eps;
                    QVector<LoadedContainer> simulated = loaded;
                    simulated.append(trial.out);
                    addCandidate(mix, inOrder ? &simulated : nullptr);
                }
            }
            Packer packer(types[main], main, false, side);
            for (int i : order)
                if (left[i] > 0)
                    left[i] -= packer.place(i, lines[i], left[i]);
            // A container of main that takes no carton ends this type's run.
            if (packer.out.cartonCount == 0)
                break;
            ++used;
            loaded.append(packer.out);
            volumeLeft -= packer.out.usedVolume;
            weightLeft -= packer.out.weightKg;
            // Main alone took everything, so used containers of main is a candidate as well.
            if (std::all_of(left.begin(), left.end(), [](int c) { return c <= 0; })) {
                Mix mix(types.size(), 0);
                mix[main] = used;
                addCandidate(mix, &loaded);
                break;
            }
        }
    }
    auto containersOf = [](const LoadPlan &p) {
        int n = 0;
        for (int c : p.mix)
            n += c;
        return n;
    };
    auto volumeOf = [&](const LoadPlan &p) {
        double v = 0;
        for (int i = 0; i < types.size(); ++i)
            v += p.mix[i] * types[i].volume();
        return v;
    };
    // Cheapest first, then fewer containers, then less total container volume; the stable sort
    // keeps discovery order among full ties.
    std::stable_sort(found.begin(), found.end(), [&](const LoadPlan &a, const LoadPlan &b) {
        if (std::abs(a.cost - b.cost) > eps)
            return a.cost < b.cost;
        if (containersOf(a) != containersOf(b))
            return containersOf(a) < containersOf(b);
        return volumeOf(a) < volumeOf(b);
    });
    // Only the best maxAlternatives remain; these plans have counts and runs but no placements.
    if (found.size() > maxAlternatives)
        found.resize(maxAlternatives);
    result.alternatives = found;
    return result;
}

QVector<CartonRange> cartonNumbers(const LoadPlan &plan, int lineCount)
{
    QVector<int> total(lineCount);
    QVector<int> firstSeen;
    for (const LoadedContainer &c : plan.containers)
        for (const LoadRun &r : c.runs) {
            if (r.line < 0 || r.line >= lineCount)
                continue;
            if (total[r.line] == 0)
                firstSeen.append(r.line);
            total[r.line] += r.count;
        }
    // Lines never loaded keep a default-constructed range; writeBack skips lines whose first is 0
    // or less.
    QVector<CartonRange> numbers(lineCount);
    int next = 1;
    for (int line : firstSeen) {
        numbers[line] = {next, next + total[line] - 1};
        next += total[line];
    }
    return numbers;
}

QVector<QVector<RunNumbers>> runNumbers(const LoadPlan &plan, const QVector<CartonRange> &numbers)
{
    QVector<int> cursor(numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        cursor[i] = numbers[i].first;
    QVector<QVector<RunNumbers>> out;
    for (const LoadedContainer &c : plan.containers) {
        QVector<RunNumbers> runs;
        for (const LoadRun &r : c.runs) {
            if (r.line < 0 || r.line >= numbers.size())
                continue;
            runs.append({r.line, cursor[r.line], cursor[r.line] + r.count - 1});
            cursor[r.line] += r.count;
        }
        out.append(runs);
    }
    return out;
}

} // namespace sl::loading
