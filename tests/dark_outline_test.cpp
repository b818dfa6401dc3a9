#include "cad/dark_outline.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support/symbol_helpers.h"

namespace orvane::cad {
namespace {

using testing::ModuleGrid;

}  // namespace

void PrintTo(const OutlineLoop& Loop, std::ostream* Out) {
  *Out << (Loop.Outer ? "outer" : "hole");
  for (const OutlinePoint& P : Loop.Points) *Out << " (" << P.X << ", " << P.Y << ")";
}

namespace {

std::vector<std::uint8_t> Flat(const ModuleGrid& Grid) {
  std::vector<std::uint8_t> Dark;
  for (const auto& Row : Grid)
    for (bool Cell : Row) Dark.push_back(Cell);
  return Dark;
}

std::vector<OutlineLoop> OutlineOf(const ModuleGrid& Grid) {
  return DarkOutline(static_cast<int>(Grid.size()), Grid.empty() ? 0 : static_cast<int>(Grid[0].size()), Flat(Grid));
}

// The modules inside the loops by the even-odd rule: a ray from a module's centre to the right
// crosses the vertical edges of the loops an odd number of times. Each vertical edge at x flips
// the rows it spans for every column left of x.
ModuleGrid FillEvenOdd(const std::vector<OutlineLoop>& Loops, int Rows, int Columns) {
  std::vector<std::vector<bool>> Flips(Rows, std::vector<bool>(Columns + 1, false));
  for (const OutlineLoop& Loop : Loops)
    for (std::size_t I = 0; I < Loop.Points.size(); ++I) {
      const OutlinePoint A = Loop.Points[I], B = Loop.Points[(I + 1) % Loop.Points.size()];
      if (A.X != B.X) continue;
      for (int Row = -std::max(A.Y, B.Y); Row < -std::min(A.Y, B.Y); ++Row) Flips[Row][A.X] = !Flips[Row][A.X];
    }
  ModuleGrid Grid(Rows, std::vector<bool>(Columns, false));
  for (int Row = 0; Row < Rows; ++Row) {
    bool Inside = Flips[Row][Columns];
    for (int Column = Columns - 1; Column >= 0; --Column) {
      Grid[Row][Column] = Inside;
      Inside = Inside != Flips[Row][Column];
    }
  }
  return Grid;
}

// A loop as the outline promises it: edges alternately horizontal and vertical (so a point only
// where it turns), no point twice (the loop never touches itself), counter-clockwise exactly
// when it is the boundary of a dark area.
::testing::AssertionResult WellFormed(const std::vector<OutlineLoop>& Loops) {
  for (std::size_t L = 0; L < Loops.size(); ++L) {
    const std::vector<OutlinePoint>& P = Loops[L].Points;
    if (P.size() < 4 || P.size() % 2) return ::testing::AssertionFailure() << "loop " << L << " has " << P.size() << " points";
    std::set<std::pair<int, int>> Seen;
    long long TwiceArea = 0;
    for (std::size_t I = 0; I < P.size(); ++I) {
      const OutlinePoint A = P[I], B = P[(I + 1) % P.size()], C = P[(I + 2) % P.size()];
      const bool Horizontal = A.Y == B.Y && A.X != B.X, Vertical = A.X == B.X && A.Y != B.Y;
      const bool NextHorizontal = B.Y == C.Y && B.X != C.X;
      if (!(Horizontal || Vertical) || Horizontal == NextHorizontal)
        return ::testing::AssertionFailure() << "loop " << L << " does not turn at point " << (I + 1) % P.size();
      if (!Seen.insert({A.X, A.Y}).second)
        return ::testing::AssertionFailure() << "loop " << L << " passes (" << A.X << ", " << A.Y << ") twice";
      TwiceArea += static_cast<long long>(A.X) * B.Y - static_cast<long long>(B.X) * A.Y;
    }
    if ((TwiceArea > 0) != Loops[L].Outer)
      return ::testing::AssertionFailure() << "loop " << L << " runs the wrong way round for "
                                           << (Loops[L].Outer ? "a dark area" : "a hole");
  }
  return ::testing::AssertionSuccess();
}

int CountLoops(const std::vector<OutlineLoop>& Loops, bool Outer) {
  return static_cast<int>(std::count_if(Loops.begin(), Loops.end(), [&](const OutlineLoop& L) { return L.Outer == Outer; }));
}

TEST(DarkOutline, PicturesOfTheHardCases) {
  const struct {
    const char* Name;
    std::vector<std::string> Picture;
    int Outer, Holes;
  } Cases[] = {
      {"nothing dark", {"...", "..."}, 0, 0},
      {"one module", {"#"}, 1, 0},
      {"a hole", {"###", "#.#", "###"}, 1, 1},
      {"a hole inside an island inside a hole",
       {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"},
       2,
       2},
      {"two modules touching only at a corner", {"#.", ".#"}, 2, 0},
      {"a light module meeting the outside only at a corner", {"###", "#.#", "##."}, 1, 1},
      {"two light modules meeting only at a corner inside", {"####", "#.##", "##.#", "####"}, 1, 2},
      {"a ring closed only at corners", {".#.", "#.#", ".#."}, 4, 0},
      {"a checkerboard", {"#.#.", ".#.#", "#.#.", ".#.#"}, 8, 0},
      {"a checkerboard in a frame",
       {"######", "##.#.#", "#.#.##", "##.#.#", "#.#.##", "######"},
       3,
       3},
      {"a staircase", {"#...", "##..", "###.", "####"}, 1, 0},
  };
  for (const auto& C : Cases) {
    const ModuleGrid Grid = testing::GridFromPicture(C.Picture);
    const std::vector<OutlineLoop> Loops = OutlineOf(Grid);
    EXPECT_TRUE(WellFormed(Loops)) << C.Name;
    EXPECT_EQ(FillEvenOdd(Loops, static_cast<int>(Grid.size()), static_cast<int>(Grid[0].size())), Grid) << C.Name;
    EXPECT_EQ(CountLoops(Loops, true), C.Outer) << C.Name;
    EXPECT_EQ(CountLoops(Loops, false), C.Holes) << C.Name;
  }
}

// The points exactly: y is minus the row; dark areas counter-clockwise, holes clockwise, each
// loop from its first point in reading order, dark areas first.
TEST(DarkOutline, PointsOrientationAndOrder) {
  EXPECT_EQ(OutlineOf(testing::GridFromPicture({"###", "#.#", "###"})),
            (std::vector<OutlineLoop>{{true, {{0, 0}, {0, -3}, {3, -3}, {3, 0}}},
                                      {false, {{1, -1}, {2, -1}, {2, -2}, {1, -2}}}}));
  EXPECT_EQ(OutlineOf(testing::GridFromPicture({"#.", ".#"})),
            (std::vector<OutlineLoop>{{true, {{0, 0}, {0, -1}, {1, -1}, {1, 0}}},
                                      {true, {{1, -1}, {1, -2}, {2, -2}, {2, -1}}}}));
  EXPECT_EQ(OutlineOf(testing::GridFromPicture({"##.", ".##"})),
            (std::vector<OutlineLoop>{{true, {{0, 0}, {0, -1}, {1, -1}, {1, -2}, {3, -2}, {3, -1}, {2, -1}, {2, 0}}}}));
}

// Every version at every level: the loops filled even-odd are the symbol, quiet zone and all.
TEST(DarkOutline, FillsExactlyTheDarkModulesOfEveryVersionAndLevel) {
  for (int Version = 1; Version <= 40; ++Version)
    for (TErrorCorrectionOrdinal Level : {ecoL, ecoM, ecoQ, ecoH}) {
      TQRCodeGenerator Symbol;
      Symbol.SetForcedVersion(Version);
      Symbol.SetData(u"HATCH-" + std::u16string(static_cast<std::size_t>(Version), u'5'));
      Symbol.SetErrorCorrectionOrdinal(Level);
      const ModuleGrid Grid = testing::GridOf(Symbol);
      const std::vector<OutlineLoop> Loops = DarkOutline(Symbol);
      ASSERT_TRUE(WellFormed(Loops)) << "version " << Version << ", level " << int(Level);
      ASSERT_EQ(FillEvenOdd(Loops, Symbol.Rows(), Symbol.Columns()), Grid) << "version " << Version << ", level " << int(Level);
      ASSERT_GT(CountLoops(Loops, true), 0);
    }
}

}  // namespace
}  // namespace orvane::cad
