#include "sim_drawing.h"

#include <algorithm>
#include <cmath>

namespace orvane::cad::sim {

std::vector<const Solid*> BlockDefinition::Live() const {
  std::vector<const Solid*> Result;
  for (const Solid& S : Solids)
    if (!S.Deleted) Result.push_back(&S);
  return Result;
}

void Drawing::Insert(const BlockReference& Reference) {
  if (!Blocks.count(Reference.Name)) throw EAutomationError("The block is not defined in the drawing");
  ModelSpace.push_back(Reference);
}

std::vector<std::vector<bool>> Rasterize(const BlockDefinition& Block) {
  const std::vector<const Solid*> Solids = Block.Live();
  double Right = 0, Bottom = 0;
  for (const Solid* S : Solids)
    for (const Point3& P : S->Corners) {
      Right = std::max(Right, P[0]);
      Bottom = std::min(Bottom, P[1]);
    }
  const int Columns = static_cast<int>(std::lround(Right));
  const int Rows = static_cast<int>(std::lround(-Bottom));
  std::vector<std::vector<bool>> Grid(Rows, std::vector<bool>(Columns, false));
  for (const Solid* S : Solids) {
    double X0 = S->Corners[0][0], X1 = X0, Y0 = S->Corners[0][1], Y1 = Y0;
    for (const Point3& P : S->Corners) {
      X0 = std::min(X0, P[0]);
      X1 = std::max(X1, P[0]);
      Y0 = std::min(Y0, P[1]);
      Y1 = std::max(Y1, P[1]);
    }
    const bool Dark = S->TrueColor ? *S->TrueColor == 0 : S->ColorIndex == 250;
    for (int Row = static_cast<int>(std::lround(-Y1)); Row < static_cast<int>(std::lround(-Y0)); ++Row)
      for (int Column = static_cast<int>(std::lround(X0)); Column < static_cast<int>(std::lround(X1)); ++Column)
        if (Row >= 0 && Row < Rows && Column >= 0 && Column < Columns) Grid[Row][Column] = Dark;
  }
  return Grid;
}

}  // namespace orvane::cad::sim
