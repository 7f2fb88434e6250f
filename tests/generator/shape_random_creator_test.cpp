/*
 * Pins down how QVLShapeRandomCreator deals pieces: the weight tables per stamp count, the draws
 * made from them, the pattern pools and the finished shapes. Most tests feed Random a scripted
 * source, so a chosen u or index goes in and one exact result must come out, and an empty script
 * afterwards shows that no draw was skipped. The last test uses the seeded generator instead and
 * checks rules that hold for any piece. The creator keeps its caches between calls, so the order
 * of calls matters where a test moves from one stamp count to another or changes the speed levels.
 */
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board/QVLShapeRandomCreator.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/services/RemoteConfig.h"

namespace {

using Raw = std::vector<std::pair<int, double>>;
using M = QVLGameMode;
using CV = CellValue;
using TC = TotalCellInShape;

constexpr std::uint32_t kTop = 1u << 24;   // u = k / 2^24
// The largest u below 1, which lands in the last entry of a weight table. kTop itself gives u = 1,
// where r equals the whole total, no running total exceeds it, and the draw falls back to one.
constexpr std::uint32_t kAlmostOne = kTop - 1;

// Script values: unitClosed draws k in 0 ... 2^24 by rejection, uniformBelow(n) likewise; a
// value of span + k is above every rejection threshold and lands on k.
std::uint32_t u(std::uint32_t k) { return (kTop + 1) + k; }
// For example pick(5, 6) is 11, which lands on index 5 of 6, just as u(0) is 2^24 + 1 and lands on
// k = 0.
std::uint32_t pick(std::uint32_t i, std::uint32_t n) { return n + i; }

// Hands out the queued values in order, one per next32 call. The values left over tell a test how
// many draws were made, and a draw too many is reported as a failure.
class ScriptedSource : public RandomSource {
public:
    std::uint32_t next32() override {
        if (values.empty()) {
            // ADD_FAILURE records the failure without leaving the function, so a value still has
            // to be returned.
            ADD_FAILURE() << "the script ran out";
            return 0;
        }
        const auto v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<std::uint32_t> values;
};

// Turns the enum keys into plain ints so that tables of cell counts and of cell values fit one row
// type. The order of entries is kept and therefore compared too; it matters because a draw walks
// the running total in table order.
template <typename Kind>
Raw raw(const std::vector<std::pair<Kind, double>>& weights) {
    Raw out;
    for (const auto& [kind, weight] : weights) out.emplace_back(rawValue(kind), weight);
    return out;
}

// The totals set where a draw lands: 450 here, 510 for kSixValues and 435 for kLateClassicValues.
// With u = 0.8 the six-value table gives r = 408, past the 380 of one to four, so it deals five.
const Raw kFiveValues = {{1, 100}, {2, 100}, {3, 100}, {4, 80}, {5, 70}};
const Raw kSixValues = {{1, 100}, {2, 100}, {3, 100}, {4, 80}, {5, 70}, {6, 60}};
const Raw kLateClassicValues = {{1, 100}, {2, 100}, {3, 100}, {4, 50}, {5, 45}, {6, 40}};

// Installs a config and a script that belong to the fixture. Both the config pointer and the
// random source are process-wide, so TearDown has to clear them before the members are destroyed
// and the next test starts.
class ShapeRandomCreatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEchoToStdout(false);
        QVLFirebaseConfig::setConfig(&config);
        script = std::make_shared<ScriptedSource>();
    }
    void TearDown() override {
        Random::setSource(nullptr);
        QVLFirebaseConfig::setConfig(nullptr);
        Console::setEchoToStdout(true);
    }

    // Replaces whatever an earlier script left over. The source object stays the same, so the test
    // can look at script->values after the draws.
    void useScript(std::deque<std::uint32_t> values) {
        script->values = std::move(values);
        Random::setSource(script);
    }
    // Null leaves the key out of the defaults, which makes the creator use its built-in speed
    // levels. Any other text becomes the configured levels.
    void setSpeedText(const char* text) {
        Dictionary defaults;
        if (text) defaults.set(kQVLSpeedLevelsDetailKey, text);
        config.setDefaults(defaults);
    }

    RemoteConfig config;
    std::shared_ptr<ScriptedSource> script;
};

// Cells of a pattern or filled matrix as (row, column), row by row.
std::vector<std::pair<int, int>> cellsOf(const ShapePattern& p) {
    // The threshold of 1 serves both kinds of grid: a pattern marks empty places with 0, a filled
    // matrix with -1.
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (p[r][c] >= 1) cells.emplace_back(r, c);
    return cells;
}

// Edge-connected and holding the origin.
bool isConnectedPiece(const std::vector<std::pair<int, int>>& cells) {
    // An empty piece fails here, and so does one without the centre (2,2), from which the search
    // below starts.
    if (cells.empty() || std::find(cells.begin(), cells.end(), std::pair{2, 2}) == cells.end()) return false;
    std::set<std::pair<int, int>> left(cells.begin(), cells.end());
    std::vector<std::pair<int, int>> todo = {{2, 2}};
    while (!todo.empty()) {
        const auto at = todo.back();
        todo.pop_back();
        // Erasing doubles as the visited mark. Places outside the piece and places already seen
        // erase nothing and are dropped, so only a real cell adds its four neighbours and the
        // search ends. Cells still in the set afterwards were not reachable by edges.
        if (!left.erase(at)) continue;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) todo.push_back({at.first + step[0], at.second + step[1]});
    }
    return left.empty();
}

}  // namespace

TEST_F(ShapeRandomCreatorTest, WeightTablesByStampCount) {
    using Fn = std::function<Raw(int)>;
    const Fn counts = [](int s) { return raw(QVLShapeRandomCreator::cellCountWeights(s)); };
    const Fn relax = [](int s) { return raw(QVLShapeRandomCreator::relaxCellCountWeights(s)); };
    const Fn values = [](int s) { return raw(QVLShapeRandomCreator::cellValueWeights(s)); };
    const Fn classic = [](int s) { return raw(QVLShapeRandomCreator::classicCellValueWeights(s)); };
    const auto classicWith = [](QVLSpeedTable levels) {
        // The levels are captured by value because the returned function outlives this call's
        // parameter.
        return Fn([levels](int s) { return raw(QVLShapeRandomCreator::classicCellValueWeights(s, levels)); });
    };
    const QVLSpeedTable fiveLevels = {{0, 2}, {20, 1.5}, {40, 1}, {60, 0.5}, {80, 0.2}};  // middle: 40
    // With a single level the middle and the last threshold are both 0, so the six-value band is
    // empty: 0 deals from the five values and 1 already from the late table.
    const QVLSpeedTable oneLevel = {{0, 2}};

    struct Row {
        const char* table;
        Fn fn;
        int stamp10;
        Raw want;
    };
    // Rows come mostly in pairs around a band edge, such as 99 and 100. The count, relax and
    // values tables change at the edge itself, while the classic one changes only past its
    // threshold: 120 still has five values, 121 has six.
    const Row rows[] = {
        {"count", counts, 0, {{1, 30}, {2, 30}}},
        {"count", counts, 99, {{1, 30}, {2, 30}}},
        {"count", counts, 100, {{1, 30}, {2, 30}, {3, 30}}},
        {"count", counts, 299, {{1, 30}, {2, 30}, {3, 30}}},
        {"count", counts, 300, {{1, 30}, {2, 30}, {3, 30}, {4, 10}}},
        {"count", counts, 499, {{1, 30}, {2, 30}, {3, 30}, {4, 10}}},
        {"count", counts, 500, {{1, 15}, {2, 15}, {3, 30}, {4, 10}}},
        {"count", counts, 100000, {{1, 15}, {2, 15}, {3, 30}, {4, 10}}},
        {"relax", relax, 0, {{1, 30}, {2, 70}}},
        {"relax", relax, 9, {{1, 30}, {2, 70}}},
        {"relax", relax, 10, {{1, 20}, {2, 40}, {3, 30}}},
        {"relax", relax, 29, {{1, 20}, {2, 40}, {3, 30}}},
        {"relax", relax, 30, {{1, 20}, {2, 40}, {3, 25}, {4, 10}}},
        {"relax", relax, 5000, {{1, 20}, {2, 40}, {3, 25}, {4, 10}}},
        {"values", values, 0, kFiveValues},
        {"values", values, 399, kFiveValues},
        {"values", values, 400, kSixValues},
        // The built-in speed levels: a threshold every 15 stamps from 0 to 225.
        {"classic", classic, 0, kFiveValues},
        {"classic", classic, 120, kFiveValues},
        {"classic", classic, 121, kSixValues},
        {"classic", classic, 225, kSixValues},
        {"classic", classic, 226, kLateClassicValues},
        {"classic 5 levels", classicWith(fiveLevels), 40, kFiveValues},
        {"classic 5 levels", classicWith(fiveLevels), 41, kSixValues},
        {"classic 5 levels", classicWith(fiveLevels), 80, kSixValues},
        {"classic 5 levels", classicWith(fiveLevels), 81, kLateClassicValues},
        {"classic 1 level", classicWith(oneLevel), 0, kFiveValues},
        {"classic 1 level", classicWith(oneLevel), 1, kLateClassicValues},
        // No levels at all: the bands of the built-in levels.
        {"classic no levels", classicWith({}), 120, kFiveValues},
        {"classic no levels", classicWith({}), 121, kSixValues},
        {"classic no levels", classicWith({}), 226, kLateClassicValues},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " at " + std::to_string(row.stamp10));
        EXPECT_EQ(row.fn(row.stamp10), row.want);
    }

    // The classic table reads the configured levels at every call.
    setSpeedText("2.4|0.2|5|20");  // thresholds 0, 20, 40, 60, 80
    // Under the built-in levels 41 and 81 would both give the five values, so these two results
    // can only come from the configured text.
    EXPECT_EQ(classic(41), kSixValues);
    EXPECT_EQ(classic(81), kLateClassicValues);
    setSpeedText("2.4|0.2|0|15");  // no levels
    // The levels set before would give the late table at 121, so six values here show that the
    // built-in bands are back in force.
    EXPECT_EQ(classic(121), kSixValues);
    EXPECT_EQ(classic(226), kLateClassicValues);
}

TEST_F(ShapeRandomCreatorTest, WeightedDrawsDependOnlyOnU) {
    // k is the numerator of u, and the draw takes the first entry whose running total exceeds r =
    // u * total. For 15:15:30:10 and u = 0.5, r is 35; the totals 15 and 30 do not exceed it, 60
    // does, so the count is three.
    struct CountRow {
        M mode;
        int stamp10;
        std::uint32_t k;
        int want;
    };
    const CountRow countRows[] = {
        {M::classic, 0, 0, 2},
        {M::classic, 7, kAlmostOne, 2},
        {M::classic, 7, kTop, 1},             // u = 1 gives one cell in every mode
        {M::tetris, 50, kTop / 2 - 1, 1},     // 30:30, u just below 0.5
        {M::tetris, 50, kTop / 2, 2},         // r = 30 is not below the running total 30
        {M::tetris, 50, kAlmostOne, 2},
        {M::tetris, 50, kTop, 1},
        {M::match3, 150, kAlmostOne, 3},
        {M::match3, 600, 0, 1},               // 15:15:30:10
        {M::match3, 600, kTop / 4, 2},        // r = 17.5
        {M::match3, 600, kTop / 2, 3},        // r = 35
        {M::match3, 600, kAlmostOne, 4},
        {M::match3, 600, kTop, 1},
        {M::relax, 5, kTop / 4, 1},           // 30:70, r = 25
        {M::relax, 5, kTop / 2, 2},
        {M::relax, 30, kAlmostOne, 4},
        {M::relax, 30, kTop, 1},
    };
    for (const auto& row : countRows) {
        SCOPED_TRACE(std::string(modeWord(row.mode)) + " " + std::to_string(row.stamp10) + " k " +
                     std::to_string(row.k));
        // One value for one call: a second draw would hit the empty script and fail, and a missing
        // draw would leave the value behind for the check below.
        useScript({u(row.k)});
        EXPECT_EQ(rawValue(QVLShapeRandomCreator::randomTotalCellInShape(row.mode, row.stamp10)), row.want);
        EXPECT_TRUE(script->values.empty());
    }

    using Allowed = std::optional<std::vector<CV>>;
    struct ValueRow {
        M mode;
        int stamp10;
        // No list means no restriction, which differs from an empty list, where nothing may be
        // drawn and the result is one.
        Allowed allowed;
        std::optional<std::uint32_t> k;  // none: no draw may happen
        int want;
    };
    const ValueRow valueRows[] = {
        {M::relax, 0, std::nullopt, 0, 1},
        {M::relax, 0, std::nullopt, kAlmostOne, 5},
        {M::relax, 400, std::nullopt, kAlmostOne, 6},
        {M::classic, 300, std::nullopt, kAlmostOne, 6},
        {M::classic, 0, std::nullopt, kTop, 1},
        // Only allowed entries count, in table order whatever the order of the allowed list.
        {M::classic, 121, std::vector{CV::five, CV::three}, kTop / 2, 3},      // 100:70, r = 85
        {M::classic, 121, std::vector{CV::five, CV::three}, kTop / 4 * 3, 5},  // r = 127.5
        {M::tetris, 0, std::vector{CV::four}, kTop / 2, 4},
        {M::tetris, 0, std::vector{CV::four}, kTop, 1},  // u = 1 gives one even when one is not allowed
        // Nothing left to draw from: one, without a draw.
        {M::match3, 0, std::vector<CV>{}, std::nullopt, 1},
        {M::tetris, 399, std::vector{CV::six}, std::nullopt, 1},
        {M::relax, 0, std::vector{CV::zero}, std::nullopt, 1},
    };
    for (const auto& row : valueRows) {
        SCOPED_TRACE(std::string(modeWord(row.mode)) + " " + std::to_string(row.stamp10) + " k " +
                     std::to_string(row.k.value_or(0)));
        // Without a k the script is empty, so any draw at all reports a failure.
        useScript(row.k ? std::deque{u(*row.k)} : std::deque<std::uint32_t>{});
        EXPECT_EQ(rawValue(QVLShapeRandomCreator::randomCellValue(row.mode, row.allowed, row.stamp10)), row.want);
        EXPECT_TRUE(script->values.empty());
    }
}

TEST_F(ShapeRandomCreatorTest, CachesBelongToOneModeAndOneStampCount) {
    // Modes sharing a stamp count keep their own tables.
    useScript({u(kAlmostOne), u(kAlmostOne), u(kAlmostOne), u(kAlmostOne), u(kAlmostOne)});
    // At 150 the top draw gives three from the match3 table but four from the relax one. Going
    // back to match3 after relax would show a table that had been cached by stamp count alone.
    EXPECT_EQ(QVLShapeRandomCreator::randomTotalCellInShape(M::match3, 150), TC::three);
    EXPECT_EQ(QVLShapeRandomCreator::randomTotalCellInShape(M::relax, 150), TC::four);
    EXPECT_EQ(QVLShapeRandomCreator::randomTotalCellInShape(M::match3, 150), TC::three);
    EXPECT_EQ(QVLShapeRandomCreator::randomTotalCellInShape(M::tetris, 150), TC::three);
    EXPECT_EQ(QVLShapeRandomCreator::randomTotalCellInShape(M::classic, 150), TC::two);
    useScript({u(kAlmostOne), u(kAlmostOne), u(kAlmostOne)});
    // The same check for cell values: 130 is past the classic middle threshold of 120 but below
    // the 400 at which relax begins to deal six.
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 130), CV::six);
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::relax, std::nullopt, 130), CV::five);
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 130), CV::six);

    // A changed speed table reaches the classic values only with the next stamp count.
    setSpeedText(nullptr);  // built-in levels: 130 lies in the band that deals 6
    useScript({u(0), u(kAlmostOne), u(kAlmostOne), u(kAlmostOne), u(kAlmostOne)});
    // Only moves the classic cache off 130, where the calls above left it, so that the next call
    // builds its table from the levels just set. The number drawn is of no interest.
    QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 129);
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 130), CV::six);
    setSpeedText("2.4|0.2|16|20");  // thresholds 0 to 300, middle 160: 130 no longer deals 6
    // Still six: the stamp count has not changed, so the table built before the new levels is used
    // again.
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 130), CV::six);
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 131), CV::five);
    // The answer for 130 is now five, which shows that the cache holds one stamp count at a time:
    // the call at 131 pushed out the older table.
    EXPECT_EQ(QVLShapeRandomCreator::randomCellValue(M::classic, std::nullopt, 130), CV::five);
    EXPECT_TRUE(script->values.empty());
}

TEST_F(ShapeRandomCreatorTest, PatternPoolsHoldTheEightShapes) {
    using Cells = std::vector<std::pair<int, int>>;  // (row, column), row by row
    // Indexed by cell count. Zero and five have no patterns of their own, and the order within a
    // count is part of the check because a random index picks from it.
    const std::vector<std::vector<Cells>> want = {
        {},
        {{{2, 2}}},
        {{{2, 2}, {2, 3}}, {{1, 2}, {2, 2}}},
        {{{1, 2}, {2, 2}, {2, 3}}, {{1, 2}, {2, 1}, {2, 2}}, {{2, 1}, {2, 2}, {3, 2}}, {{2, 2}, {2, 3}, {3, 2}}},
        {{{1, 2}, {1, 3}, {2, 2}, {2, 3}}},
        {},
    };
    QVLShapeRandomCreator::setUpShapePatterns();
    QVLShapeRandomCreator::setUpShapePatterns();  // a second call adds nothing
    for (M mode : kAllGameModes) {
        SCOPED_TRACE(modeWord(mode));
        const ShapePatternSet& pool = QVLShapeRandomCreator::shapePatternPool(mode);
        // Fatal checks, here and for each count, because the loops index want by the pool's sizes.
        ASSERT_EQ(pool.size(), want.size());
        for (size_t count = 0; count < pool.size(); ++count) {
            ASSERT_EQ(pool[count].size(), want[count].size()) << count;
            for (size_t i = 0; i < pool[count].size(); ++i) {
                const ShapePattern& p = pool[count][i];
                // cellsOf takes anything from 1 up as a cell, so the entries are checked
                // separately to be exactly 0 or 1.
                for (const auto& row : p)
                    for (int entry : row) EXPECT_TRUE(entry == 0 || entry == 1);
                EXPECT_EQ(cellsOf(p), want[count][i]) << count << "/" << i;
                EXPECT_TRUE(isConnectedPiece(cellsOf(p))) << count << "/" << i;

                // Draws each pattern once by its index. A pool with a single pattern uses up a
                // draw as well, since the script must be empty afterwards.
                useScript({pick(std::uint32_t(i), std::uint32_t(pool[count].size()))});
                EXPECT_EQ(QVLShapeRandomCreator::randomShapePattern(TC(count), mode), p);
                EXPECT_TRUE(script->values.empty());
            }
        }
        useScript({});  // five cells: the single pattern, without a draw
        EXPECT_EQ(cellsOf(QVLShapeRandomCreator::randomShapePattern(TC::five, mode)), want[1][0]);
    }
}

TEST_F(ShapeRandomCreatorTest, ScriptedPiecesFollowTheDrawOrder) {
    struct Row {
        const char* name;
        M mode;
        int stamp10;
        TC count;
        std::deque<std::uint32_t> script;
        std::vector<ShapeCellDescription> cells;
        int colorIndex;
    };
    // A script follows the order of the draws: the pattern's index, one number for each cell row
    // by row, then the colour out of six. The expected cells are (localX, localY, number), so the
    // cell at row 1, column 2 becomes (0, 1).
    const Row rows[] = {
        // Corner up-left; numbers go row by row: (1,2) draws 6, so (2,1) and (2,2) draw from 1 to 4
        // (top of 380: four; u = 0: one). Cells list column by column, each from the top.
        {"six shuts out five and six", M::relax, 500, TC::three,
         {pick(1, 4), u(kAlmostOne), u(kAlmostOne), u(0), pick(3, 6)},
         {{-1, 0, 4}, {0, 1, 6}, {0, 0, 1}}, 3},
        // Pair across: the first cell draws 5 (r = 408 of 510), the second may still be 5.
        {"five shuts out six only", M::tetris, 500, TC::two,
         {pick(0, 2), u(13421773), u(kAlmostOne), pick(0, 6)},
         {{0, 0, 5}, {1, 0, 5}}, 0},
        {"five cells: the single pattern", M::classic, 0, TC::five, {u(0), pick(5, 6)}, {{0, 0, 1}}, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        useScript(row.script);
        const ShapeDescription d = QVLShapeRandomCreator::makeShapeDescription(row.count, row.mode, row.stamp10);
        EXPECT_EQ(d.cells, row.cells);
        EXPECT_EQ(d.colorIndex, row.colorIndex);
        EXPECT_TRUE(script->values.empty());
        // Goes over the whole grid rather than just the listed cells, so a stray number in the
        // matrix fails too. Places without a cell must hold -1.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const auto cell = std::find_if(d.cells.begin(), d.cells.end(), [&](const auto& x) {
                    return x.localX == c - 2 && x.localY == 2 - r;
                });
                EXPECT_EQ(d.matrix[r][c], cell == d.cells.end() ? -1 : cell->number) << r << "," << c;
            }
    }
}

TEST_F(ShapeRandomCreatorTest, EveryDrawnPieceIsAValidPiece) {
    // A fixed start value makes the run repeatable, which the comparisons of dealt and expected
    // sets at the end rely on.
    Random::reseed(20240611);
    // Takes in both sides of several band edges (9 and 10, 99 and 100, 120 and 121, 399 and 400)
    // and values inside or far beyond the other bands.
    const int stamps[] = {0, 9, 10, 30, 99, 100, 120, 121, 226, 300, 399, 400, 500, 2000};
    for (M mode : kAllGameModes) {
        for (int s : stamps) {
            SCOPED_TRACE(std::string(modeWord(mode)) + " at " + std::to_string(s));
            // Classic has no count table to ask: it deals two cells, apart from the u = 1
            // fallback.
            const Raw countTable = mode == M::classic  ? Raw{{2, 100}}
                                   : mode == M::relax ? raw(QVLShapeRandomCreator::relaxCellCountWeights(s))
                                                      : raw(QVLShapeRandomCreator::cellCountWeights(s));
            const Raw valueTable = mode == M::classic ? raw(QVLShapeRandomCreator::classicCellValueWeights(s))
                                                      : raw(QVLShapeRandomCreator::cellValueWeights(s));
            std::set<int> dealtCounts, dealtNumbers, wantCounts, wantNumbers;
            for (const auto& [kind, weight] : countTable) wantCounts.insert(kind);
            for (const auto& [kind, weight] : valueTable) wantNumbers.insert(kind);

            // Enough pieces for the rare entries to turn up: four cells at 300 stamps weigh 10 of
            // 100, so about 30 of the 300 pieces should have them.
            for (int n = 0; n < 300; ++n) {
                const TC count = QVLShapeRandomCreator::randomTotalCellInShape(mode, s);
                dealtCounts.insert(rawValue(count));
                const ShapeDescription d = QVLShapeRandomCreator::makeShapeDescription(count, mode, s);
                ASSERT_EQ(d.cells.size(), size_t(rawValue(count)));
                ASSERT_TRUE(isConnectedPiece(cellsOf(d.matrix)));
                ASSERT_GE(d.colorIndex, 0);
                ASSERT_LE(d.colorIndex, 5);
                int fives = 0, sixes = 0;
                for (size_t i = 0; i < d.cells.size(); ++i) {
                    const auto& c = d.cells[i];
                    ASSERT_TRUE(wantNumbers.count(c.number)) << c.number;
                    // The inverse of the mapping from grid to local position: localY grows upwards
                    // and rows grow downwards, so (0, 1) is found at row 1, column 2.
                    ASSERT_EQ(d.matrix[2 - c.localY][c.localX + 2], c.number);
                    if (i > 0) {  // column by column, each column from the top
                        const auto& p = d.cells[i - 1];
                        ASSERT_TRUE(p.localX < c.localX || (p.localX == c.localX && p.localY > c.localY));
                    }
                    fives += c.number == 5;
                    sixes += c.number == 6;
                    dealtNumbers.insert(c.number);
                }
                ASSERT_TRUE(sixes == 0 || (sixes == 1 && fives == 0)) << fives << " fives, " << sixes << " sixes";
            }
            // Equality works both ways: nothing outside the tables was dealt, and no entry with a
            // weight was left out.
            EXPECT_EQ(dealtCounts, wantCounts);
            EXPECT_EQ(dealtNumbers, wantNumbers);
        }
    }
}
