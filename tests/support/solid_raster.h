#pragma once
// Rasterises SOLIDs the way a CAD fills them: the quadrilateral through the first, second,
// fourth and third corner. A wrong corner order turns a square into a bow tie, which fills
// only part of its modules.

#include <array>
#include <vector>

namespace orvane::testing {

struct SolidPoints {
  std::array<double, 2> Corners[4];  // x, y in the order of the group codes 10, 11, 12, 13
};

// How many SOLIDs cover the centre of each cell: Count[Row][Column], cell (r, c) spanning x
// from c to c + 1 and y from -r to -(r + 1).
std::vector<std::vector<int>> CoverCounts(const std::vector<SolidPoints>& Solids, int Rows, int Columns);

// The cells covered by at least one SOLID.
std::vector<std::vector<bool>> Covered(const std::vector<SolidPoints>& Solids, int Rows, int Columns);

}  // namespace orvane::testing
