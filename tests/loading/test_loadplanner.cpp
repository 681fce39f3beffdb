// The container load planner: cartons per container for one carton size
// (checked by hand and against an exhaustive search over guillotine cuts),
// upright against free cartons, the payload, cartons that fit nowhere or
// have no measures, the cheapest container mix, carton numbers in loading
// order, and the drawing of a container.
#include "loading/loaddrawing.h"
#include "loading/loadplanner.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

using namespace sl::loading;

Q_DECLARE_METATYPE(sl::loading::LoadLine)

namespace {

// Inner measures of the usual dry containers, with freight that makes a
// high-cube cheaper per cubic metre than a 20-foot.
QVector<ContainerType> usualTypes(double f20 = 1500, double f40 = 2600, double f40hq = 2800, double f45 = 3400)
{
    return {
        {QStringLiteral("20'GP"), 589.8, 235.2, 239.3, 234.0, 228.0, 28200, f20},
        {QStringLiteral("40'GP"), 1203.2, 235.2, 239.3, 234.0, 228.0, 26700, f40},
        {QStringLiteral("40'HQ"), 1203.2, 235.2, 269.8, 234.0, 258.5, 26500, f40hq},
        {QStringLiteral("45'HQ"), 1355.6, 235.2, 269.8, 234.0, 258.5, 27700, f45},
    };
}

LoadLine line(const char *item, double l, double w, double h, double kg, int count, bool upright = true)
{
    LoadLine x;
    x.itemNo = QString::fromLatin1(item);
    x.length = l;
    x.width = w;
    x.height = h;
    x.grossKg = kg;
    x.count = count;
    x.upright = upright;
    return x;
}

// The most cartons of one size a box holds when it is cut again and again
// straight through (every wall, shelf and column layout is such a pattern).
class Guillotine
{
public:
    Guillotine(int l, int w, int h, int a, int b, int c, bool upright) : L(l), W(w), H(h)
    {
        memo.assign((L + 1) * (W + 1) * (H + 1), -1);
        if (upright)
            orients = {{a, b, c}, {b, a, c}};
        else
            orients = {{a, b, c}, {b, a, c}, {a, c, b}, {c, a, b}, {b, c, a}, {c, b, a}};
    }
    int best(int l, int w, int h)
    {
        int &m = memo[(l * (W + 1) + w) * (H + 1) + h];
        if (m >= 0)
            return m;
        int v = 0;
        for (auto &o : orients)
            if (o[0] <= l && o[1] <= w && o[2] <= h)
                v = 1;
        if (v) {
            for (int i = 1; i <= l / 2; ++i)
                v = std::max(v, best(i, w, h) + best(l - i, w, h));
            for (int i = 1; i <= w / 2; ++i)
                v = std::max(v, best(l, i, h) + best(l, w - i, h));
            for (int i = 1; i <= h / 2; ++i)
                v = std::max(v, best(l, w, i) + best(l, w, h - i));
        }
        return m = v;
    }

private:
    int L, W, H;
    std::vector<int> memo;
    std::vector<std::array<int, 3>> orients;
};

ContainerType box(int l, int w, int h)
{
    return {QStringLiteral("box"), double(l), double(w), double(h), 0, 0, 0, 1};
}

int loadedCount(const LoadPlan &p)
{
    int n = 0;
    for (const LoadedContainer &c : p.containers)
        n += c.cartonCount;
    return n;
}

} // namespace

class TestLoadPlanner : public QObject
{
    Q_OBJECT
private slots:
    void capacityOfOneSize_data();
    void capacityOfOneSize();
    void cartonsStayInsideAndApart();
    void misfitsAreNamed_data();
    void misfitsAreNamed();
    void cheapestMix_data();
    void cheapestMix();
    void splitLineContinuesNumbers();
    void nearExhaustiveOnSmallInstances();
    void drawingShowsEveryLine();
};

void TestLoadPlanner::capacityOfOneSize_data()
{
    QTest::addColumn<LoadLine>("carton");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");
    // 589.8 x 235.2 x 239.3: nine 60-deep walls of 5 x 4 and one 40-deep wall of 3 x 4.
    QTest::newRow("60x40x50 upright in a 20'") << line("A", 60, 40, 50, 10, 0) << 0 << 9 * 20 + 12;
    // Lying on the side the walls mix shelves 50 and 40 high: 3 x 5 + 2 x 4 = 23 per 60-deep wall.
    QTest::newRow("60x40x50 any side in a 20'") << line("A", 60, 40, 50, 10, 0, false) << 0 << 9 * 23 + 15;
    // 200 kg each: 28200 kg of payload take 141 before the space runs out.
    QTest::newRow("heavy cartons: the payload decides") << line("H", 60, 40, 50, 200, 0) << 0 << 141;
    QTest::newRow("cube in a 40'HQ") << line("C", 50, 50, 50, 5, 0) << 2 << 24 * 4 * 5;
    // The door (234 x 228) keeps a 230-high carton out of the 239-high 20' but not out of the high-cube.
    QTest::newRow("taller than the door") << line("T", 100, 100, 230, 50, 0) << 0 << 0;
    QTest::newRow("taller than the 20' door fits the HQ") << line("T", 100, 100, 230, 50, 0) << 2 << 24;
}

void TestLoadPlanner::capacityOfOneSize()
{
    QFETCH(LoadLine, carton);
    QFETCH(int, type);
    QFETCH(int, expected);
    QCOMPARE(capacity(carton, usualTypes()[type]), expected);
}

void TestLoadPlanner::cartonsStayInsideAndApart()
{
    const QVector<ContainerType> types = usualTypes();
    const QVector<LoadLine> lines = {line("A", 60, 40, 50, 12, 150), line("B", 45, 35, 30, 6, 220, false),
                                     line("C", 30, 20, 25, 3, 500)};
    const LoadPlan plan = planMix(lines, types, {1, 0, 0, 0});
    QCOMPARE(plan.containers.size(), 1);
    const LoadedContainer &c = plan.containers[0];
    const ContainerType &t = types[0];
    QCOMPARE(c.cartons.size(), c.cartonCount);
    QVERIFY(c.weightKg <= t.payloadKg);
    for (int i = 0; i < c.cartons.size(); ++i) {
        const Placement &a = c.cartons[i];
        QVERIFY(a.x >= 0 && a.y >= 0 && a.z >= 0);
        QVERIFY(a.x + a.dx <= t.length + 1e-6 && a.y + a.dy <= t.width + 1e-6 && a.z + a.dz <= t.height + 1e-6);
        if (lines[a.line].upright)
            QCOMPARE(a.dz, lines[a.line].height);
        for (int j = i + 1; j < c.cartons.size(); ++j) {
            const Placement &b = c.cartons[j];
            const bool apart = a.x + a.dx <= b.x + 1e-6 || b.x + b.dx <= a.x + 1e-6 || a.y + a.dy <= b.y + 1e-6 ||
                               b.y + b.dy <= a.y + 1e-6 || a.z + a.dz <= b.z + 1e-6 || b.z + b.dz <= a.z + 1e-6;
            if (!apart)
                QFAIL(qPrintable(QStringLiteral("cartons %1 and %2 overlap").arg(i).arg(j)));
        }
    }
    // The larger cartons go in first.
    QCOMPARE(c.runs.first().line, 0);
    // What did not fit is left over, named with its count.
    int left = 0;
    for (const Misfit &m : plan.misfits) {
        QCOMPARE(m.reason, MisfitReason::NotInChoice);
        left += m.count;
    }
    QCOMPARE(left + c.cartonCount, 150 + 220 + 500);
}

void TestLoadPlanner::misfitsAreNamed_data()
{
    QTest::addColumn<LoadLine>("odd");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("larger than any container")
        << line("BIG", 700, 250, 300, 80, 3) << int(MisfitReason::TooLarge) << QStringLiteral("货号 BIG：外箱超出");
    QTest::newRow("heavier than any payload")
        << line("LEAD", 60, 40, 50, 30000, 2) << int(MisfitReason::TooLarge) << QStringLiteral("2 箱无法装柜");
    QTest::newRow("no length") << line("Z", 0, 40, 50, 10, 5) << int(MisfitReason::MissingMeasures)
                               << QStringLiteral("货号 Z：外箱尺寸不全，5 箱");
    QTest::newRow("negative height") << line("N", 60, 40, -1, 10, 5) << int(MisfitReason::MissingMeasures)
                                     << QStringLiteral("外箱尺寸不全");
}

void TestLoadPlanner::misfitsAreNamed()
{
    QFETCH(LoadLine, odd);
    QFETCH(int, reason);
    QFETCH(QString, text);
    const QVector<ContainerType> types = usualTypes();
    const QVector<LoadLine> lines = {line("OK", 60, 40, 50, 10, 100), odd};
    const MixProposal proposal = proposeMixes(lines, types);
    QCOMPARE(proposal.unloadable.size(), 1);
    QCOMPARE(proposal.unloadable[0].line, 1);
    QCOMPARE(int(proposal.unloadable[0].reason), reason);
    QVERIFY2(misfitText(lines[1], proposal.unloadable[0]).contains(text),
             qPrintable(misfitText(lines[1], proposal.unloadable[0])));
    // The other line is still planned, and the odd one is named in the plan too.
    QVERIFY(!proposal.alternatives.isEmpty());
    const LoadPlan &best = proposal.alternatives[0];
    QCOMPARE(best.containers[0].cartonCount, 100);
    QVERIFY(best.complete());
    QCOMPARE(best.misfits.size(), 1);
}

void TestLoadPlanner::cheapestMix_data()
{
    QTest::addColumn<QVector<double>>("freight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a high-cube and a 20'") << QVector<double>{1500, 2600, 2800, 3400}
                                           << QStringLiteral("1×40'HQ + 1×20'GP");
    QTest::newRow("a dear 20': two high-cubes") << QVector<double>{3000, 3100, 2800, 3400}
                                                << QStringLiteral("2×40'HQ");
    QTest::newRow("no freight known: fewest and smallest")
        << QVector<double>{0, 0, 0, 0} << QStringLiteral("1×40'HQ + 1×20'GP");
}

void TestLoadPlanner::cheapestMix()
{
    QFETCH(QVector<double>, freight);
    QFETCH(QString, expected);
    const QVector<ContainerType> types = usualTypes(freight[0], freight[1], freight[2], freight[3]);
    const QVector<LoadLine> lines = {line("A", 60, 40, 50, 12, 420), line("B", 50, 40, 40, 8, 330),
                                     line("C", 40, 30, 30, 4, 420)};
    const MixProposal proposal = proposeMixes(lines, types);
    QVERIFY(proposal.unloadable.isEmpty());
    QVERIFY(proposal.alternatives.size() >= 2);
    const LoadPlan &best = proposal.alternatives[0];
    QCOMPARE(mixText(types, best.mix), expected);
    QCOMPARE(best.cost, mixCost(types, best.mix));
    for (int i = 1; i < proposal.alternatives.size(); ++i)
        QVERIFY(proposal.alternatives[i].cost >= best.cost);
    // Every alternative holds everything, and so does the proposed mix planned again with placements.
    const LoadPlan drawn = planMix(lines, types, best.mix);
    QVERIFY(drawn.complete());
    QCOMPARE(loadedCount(drawn), 420 + 330 + 420);
    for (const LoadedContainer &c : drawn.containers)
        QVERIFY(c.volumeShare(types[c.type]) > 0.05 && c.volumeShare(types[c.type]) <= 1.0);
}

void TestLoadPlanner::splitLineContinuesNumbers()
{
    const QVector<ContainerType> types = usualTypes();
    // A (the larger cartons, loaded first) fills one 20' with 192 and goes
    // on in the second; B follows wherever there is room.
    const QVector<LoadLine> lines = {line("B", 30, 30, 30, 5, 10), line("A", 60, 40, 50, 10, 200)};
    const LoadPlan plan = planMix(lines, types, {2, 0, 0, 0});
    QVERIFY(plan.complete());
    const QVector<CartonRange> numbers = cartonNumbers(plan, lines.size());
    QCOMPARE(numbers[1].first, 1);
    QCOMPARE(numbers[1].last, 200);
    QCOMPARE(numbers[0].first, 201);
    QCOMPARE(numbers[0].last, 210);
    const auto runs = runNumbers(plan, numbers);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0][0].line, 1);
    QCOMPARE(runs[0][0].first, 1);
    QCOMPARE(runs[0][0].last, 192);
    // Each line's runs continue one another across the containers.
    int next[2] = {201, 1};
    for (const auto &container : runs)
        for (const RunNumbers &r : container) {
            QCOMPARE(r.first, next[r.line]);
            QVERIFY(r.last >= r.first);
            next[r.line] = r.last + 1;
        }
    QCOMPARE(next[0], 211);
    QCOMPARE(next[1], 201);
}

// Small random containers with up to 40 cartons of one to three sizes,
// against an exhaustive search. One size: the best guillotine pattern (every
// wall, shelf and column layout is one), capped at the cartons there are.
// Several sizes: the best split of the container's length between them in
// loading order (larger cartons first), each part filled with its size by
// the best guillotine pattern; compared by the volume loaded, since the
// larger cartons go in first on purpose.
void TestLoadPlanner::nearExhaustiveOnSmallInstances()
{
    QRandomGenerator rng(20261213);
    double gotOne = 0, bestOne = 0, gotMixed = 0, bestMixed = 0;
    double worstOne = 1;
    for (int round = 0; round < 120; ++round) {
        const int L = rng.bounded(8, 21), W = rng.bounded(6, 15), H = rng.bounded(6, 15);
        const ContainerType t = box(L, W, H);
        const int sizes = 1 + round % 3;
        const bool upright = rng.bounded(2) == 0;
        QVector<LoadLine> lines;
        QVector<std::array<int, 3>> dims;
        int total = 0;
        for (int s = 0; s < sizes; ++s) {
            const int a = rng.bounded(2, 7), b = rng.bounded(2, 7), c = rng.bounded(2, 7);
            const int n = std::min(40 - total, int(rng.bounded(1, 40 / sizes + 1)));
            if (n <= 0)
                break;
            total += n;
            dims.append({a, b, c});
            lines.append(line("R", a, b, c, 0, n, upright));
        }
        // Best volume of each size in a part of the length.
        std::vector<std::vector<double>> inPart(lines.size(), std::vector<double>(L + 1));
        for (int s = 0; s < lines.size(); ++s) {
            Guillotine g(L, W, H, dims[s][0], dims[s][1], dims[s][2], upright);
            for (int len = 1; len <= L; ++len)
                inPart[s][len] = std::min(lines[s].count, g.best(len, W, H)) * lines[s].cartonVolume();
        }
        const QVector<int> order = loadingOrder(lines);
        double reference = 0;
        std::function<void(int, int, double)> split = [&](int k, int rest, double sum) {
            if (k == order.size()) {
                reference = std::max(reference, sum);
                return;
            }
            for (int len = 0; len <= rest; ++len)
                split(k + 1, rest - len, sum + inPart[order[k]][len]);
        };
        split(0, L, 0);

        const LoadPlan plan = planMix(lines, {t}, {1});
        const double got = plan.containers[0].usedVolume;
        QVERIFY2(got <= L * W * H + 1e-9, "more than the container holds");
        if (lines.size() == 1) {
            QVERIFY(got <= reference + 1e-9);
            gotOne += got;
            bestOne += reference;
            worstOne = std::min(worstOne, reference > 0 ? got / reference : 1.0);
        } else {
            gotMixed += got;
            bestMixed += reference;
        }
    }
    qInfo("one size: %.1f %% of the exhaustive count (worst instance %.1f %%); several sizes: %.1f %% of the volume",
          100 * gotOne / bestOne, 100 * worstOne, 100 * gotMixed / bestMixed);
    QVERIFY(gotOne >= 0.95 * bestOne);
    QVERIFY(worstOne >= 0.75);
    QVERIFY(gotMixed >= 0.95 * bestMixed);
}

void TestLoadPlanner::drawingShowsEveryLine()
{
    const QVector<ContainerType> types = usualTypes();
    const QVector<LoadLine> lines = {line("A", 60, 40, 50, 12, 60), line("B", 45, 35, 30, 6, 80)};
    const LoadPlan plan = planMix(lines, types, {1, 0, 0, 0});
    const QImage img = drawContainer(types[0], plan.containers[0], lines, QStringLiteral("柜1 20'GP"));
    QCOMPARE(img.size(), QSize(1200, 560));
    int seen[2] = {0, 0};
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            for (int l = 0; l < 2; ++l)
                if (img.pixel(x, y) == lineColour(l).rgb())
                    ++seen[l];
    QVERIFY(seen[0] > 100);
    QVERIFY(seen[1] > 100);
    QVERIFY(lineColour(0) != lineColour(1));
    // An empty container type draws nothing and does not divide by zero.
    QVERIFY(!drawContainer(ContainerType{}, LoadedContainer{}, lines, QString()).isNull());
}

QTEST_MAIN(TestLoadPlanner)
#include "test_loadplanner.moc"
