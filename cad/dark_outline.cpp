#include "dark_outline.h"

#include <algorithm>

#include "dark_module_grid.h"

namespace orvane::cad {

namespace {

// Directions of an edge: east, north, west, south; turning left adds one.
enum : int { East, North, West, South };
constexpr int StepX[4] = {1, 0, -1, 0};
constexpr int StepRow[4] = {0, -1, 0, 1};

// The module corners as a grid of (Rows + 1) x (Columns + 1) points, each with the directions
// of the boundary edges that leave it (one bit per direction). Every dark module gives the
// sides it shares with a light module (or the edge of the grid) as edges with the module on
// their left: a corner has as many edges in as out, two of each where dark modules meet only
// at that corner.
class OutlineWalk {
public:
  OutlineWalk(int Rows, int Columns, const std::vector<std::uint8_t>& Dark)
      : FColumns(Columns), FLeaving(static_cast<std::size_t>(Rows + 1) * (Columns + 1)),
        FOnPath(FLeaving.size(), -1) {
    auto DarkAt = [&](int Row, int Column) {
      return Row >= 0 && Row < Rows && Column >= 0 && Column < Columns &&
             Dark[static_cast<std::size_t>(Row) * Columns + Column] != 0;
    };
    for (int Row = 0; Row < Rows; ++Row)
      for (int Column = 0; Column < Columns; ++Column) {
        if (!DarkAt(Row, Column)) continue;
        if (!DarkAt(Row + 1, Column)) Add(Row + 1, Column, East);       // bottom side, left to right
        if (!DarkAt(Row, Column + 1)) Add(Row + 1, Column + 1, North);  // right side, upwards
        if (!DarkAt(Row - 1, Column)) Add(Row, Column + 1, West);       // top side, right to left
        if (!DarkAt(Row, Column - 1)) Add(Row, Column, South);          // left side, downwards
      }
  }

  // All loops, in the order their walks close them.
  std::vector<OutlineLoop> Walk() {
    std::vector<OutlineLoop> Loops;
    for (std::size_t Start = 0; Start < FLeaving.size(); ++Start)
      if (FLeaving[Start]) WalkFrom(static_cast<int>(Start), Loops);
    return Loops;
  }

private:
  void Add(int Row, int Column, int Direction) { FLeaving[Index(Row, Column)] |= std::uint8_t(1u << Direction); }
  std::size_t Index(int Row, int Column) const { return static_cast<std::size_t>(Row) * (FColumns + 1) + Column; }

  // Follows the edges from Start until none is left there. At a corner with two edges out, it
  // takes the left turn, along the dark module it came along. Coming back to a point already on
  // the path closes the part of the path since that point as a loop.
  void WalkFrom(int Start, std::vector<OutlineLoop>& Loops) {
    FPath.assign(1, Start);
    FArrivals.assign(1, -1);
    FOnPath[Start] = 0;
    int Point = Start, Arrival = -1;
    while (FLeaving[Point]) {
      const std::uint8_t Leaving = FLeaving[Point];
      int Direction = 0;
      if (Arrival >= 0 && (Leaving & (1u << ((Arrival + 1) % 4))))
        Direction = (Arrival + 1) % 4;
      else
        while (!(Leaving & (1u << Direction))) ++Direction;
      FLeaving[Point] &= std::uint8_t(~(1u << Direction));
      const int Row = Point / (FColumns + 1) + StepRow[Direction], Column = Point % (FColumns + 1) + StepX[Direction];
      Point = static_cast<int>(Index(Row, Column));
      Arrival = Direction;
      if (FOnPath[Point] >= 0) {
        Loops.push_back(CloseLoop(FOnPath[Point], Direction));
        continue;
      }
      FOnPath[Point] = static_cast<int>(FPath.size());
      FPath.push_back(Point);
      FArrivals.push_back(Direction);
    }
    for (int P : FPath) FOnPath[P] = -1;
  }

  // The path from position From to its end, arriving at From's point in Direction, as a loop of
  // its turning points; the path keeps its part up to From.
  OutlineLoop CloseLoop(int From, int Direction) {
    std::vector<int> Points(FPath.begin() + From, FPath.end());
    std::vector<int> Arrivals(FArrivals.begin() + From, FArrivals.end());
    Arrivals[0] = Direction;
    const int KeptArrival = FArrivals[From];
    for (std::size_t I = 1; I < Points.size(); ++I) FOnPath[Points[I]] = -1;
    FPath.resize(From + 1);
    FArrivals.resize(From + 1);
    FArrivals[From] = KeptArrival;

    OutlineLoop Loop;
    long long TwiceArea = 0;
    for (std::size_t I = 0; I < Points.size(); ++I) {
      const int Next = I + 1 < Arrivals.size() ? Arrivals[I + 1] : Arrivals[0];
      if (Arrivals[I] == Next) continue;  // a straight run goes on through this point
      Loop.Points.push_back({Points[I] % (FColumns + 1), -(Points[I] / (FColumns + 1))});
    }
    // Start at the first point in reading order: the top row, then the left.
    const auto First = std::min_element(Loop.Points.begin(), Loop.Points.end(), [](const OutlinePoint& A, const OutlinePoint& B) {
      return A.Y != B.Y ? A.Y > B.Y : A.X < B.X;
    });
    std::rotate(Loop.Points.begin(), First, Loop.Points.end());
    for (std::size_t I = 0; I < Loop.Points.size(); ++I) {
      const OutlinePoint& A = Loop.Points[I];
      const OutlinePoint& B = Loop.Points[(I + 1) % Loop.Points.size()];
      TwiceArea += static_cast<long long>(A.X) * B.Y - static_cast<long long>(B.X) * A.Y;
    }
    Loop.Outer = TwiceArea > 0;
    return Loop;
  }

  int FColumns;
  std::vector<std::uint8_t> FLeaving;
  std::vector<int> FOnPath;    // a point's position on the path, -1 when it is not on it
  std::vector<int> FPath;      // the points walked and not yet closed into a loop
  std::vector<int> FArrivals;  // the direction in which the path reached each of them
};

}  // namespace

std::vector<OutlineLoop> DarkOutline(int Rows, int Columns, const std::vector<std::uint8_t>& Dark) {
  std::vector<OutlineLoop> Loops = OutlineWalk(Rows, Columns, Dark).Walk();
  // Order by first point in reading order, the boundaries of dark areas before the holes.
  std::stable_sort(Loops.begin(), Loops.end(), [](const OutlineLoop& A, const OutlineLoop& B) {
    if (A.Outer != B.Outer) return A.Outer;
    const OutlinePoint &P = A.Points.front(), &Q = B.Points.front();
    return P.Y != Q.Y ? P.Y > Q.Y : P.X < Q.X;
  });
  return Loops;
}

std::vector<OutlineLoop> DarkOutline(const TQRCodeGenerator& Symbol) {
  return DarkOutline(Symbol.Rows(), Symbol.Columns(), DarkModuleGrid(Symbol));
}

std::size_t OutlinePoints(const std::vector<OutlineLoop>& Loops) {
  std::size_t Points = 0;
  for (const OutlineLoop& Loop : Loops) Points += Loop.Points.size();
  return Points;
}

}  // namespace orvane::cad
