#include "solid_raster.h"

#include <algorithm>
#include <cmath>

namespace orvane::testing {

namespace {

// Even-odd rule over the outline first, second, fourth, third corner.
bool Inside(const SolidPoints& Solid, double X, double Y) {
  const std::array<double, 2> Outline[4] = {Solid.Corners[0], Solid.Corners[1], Solid.Corners[3], Solid.Corners[2]};
  bool In = false;
  for (int I = 0, J = 3; I < 4; J = I++) {
    const double XI = Outline[I][0], YI = Outline[I][1], XJ = Outline[J][0], YJ = Outline[J][1];
    if ((YI > Y) != (YJ > Y) && X < (XJ - XI) * (Y - YI) / (YJ - YI) + XI) In = !In;
  }
  return In;
}

}  // namespace

std::vector<std::vector<int>> CoverCounts(const std::vector<SolidPoints>& Solids, int Rows, int Columns) {
  std::vector<std::vector<int>> Count(Rows, std::vector<int>(Columns, 0));
  for (const SolidPoints& Solid : Solids) {
    double Left = Solid.Corners[0][0], Right = Left, Low = Solid.Corners[0][1], High = Low;
    for (const auto& P : Solid.Corners) {
      Left = std::min(Left, P[0]);
      Right = std::max(Right, P[0]);
      Low = std::min(Low, P[1]);
      High = std::max(High, P[1]);
    }
    const int FirstRow = std::max(0, static_cast<int>(std::floor(-High)));
    const int LastRow = std::min(Rows - 1, static_cast<int>(std::ceil(-Low)));
    const int FirstColumn = std::max(0, static_cast<int>(std::floor(Left)));
    const int LastColumn = std::min(Columns - 1, static_cast<int>(std::ceil(Right)));
    for (int Row = FirstRow; Row <= LastRow; ++Row)
      for (int Column = FirstColumn; Column <= LastColumn; ++Column)
        if (Inside(Solid, Column + 0.5, -(Row + 0.5))) ++Count[Row][Column];
  }
  return Count;
}

std::vector<std::vector<bool>> Covered(const std::vector<SolidPoints>& Solids, int Rows, int Columns) {
  const std::vector<std::vector<int>> Count = CoverCounts(Solids, Rows, Columns);
  std::vector<std::vector<bool>> Grid(Rows, std::vector<bool>(Columns));
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column) Grid[Row][Column] = Count[Row][Column] > 0;
  return Grid;
}

}  // namespace orvane::testing
