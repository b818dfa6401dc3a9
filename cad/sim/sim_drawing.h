#pragma once
// A drawing in memory: block definitions made of SOLIDs, and model space with block references.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad/automation.h"

namespace orvane::cad::sim {

struct Solid {
  Point3 Corners[4];  // in the order given: first, second, third, fourth
  std::u16string Layer;
  std::optional<int> ColorIndex;
  std::optional<long> TrueColor;  // 0xRRGGBB
  bool Deleted = false;
};

struct BlockDefinition {
  Point3 BasePoint{};
  std::vector<Solid> Solids;

  // The SOLIDs that are not deleted.
  std::vector<const Solid*> Live() const;
};

struct BlockReference {
  std::u16string Name;
  Point3 InsertionPoint{};
  double XScale = 1, YScale = 1, ZScale = 1;
  double Rotation = 0;

  friend bool operator==(const BlockReference&, const BlockReference&) = default;
};

// The CADs' own rule for block names, as they apply it: at most 255 UTF-16 code units, not
// empty, none of < > / \ " : ; ? * | , = ` and no control character. A name breaking it makes
// entmake of the BLOCK answer nil and Blocks.Add raise.
bool CadAcceptsBlockName(const std::u16string& Name);

// True when a SOLID's corners run in "Z" order: the outline through corners 1, 2, 4, 3 is a
// convex quadrilateral (or has no area at all). Corners given round the outline (1, 2, 3, 4)
// would cross over themselves; the CAD then draws a bow tie, and the simulated one refuses it.
bool CornersInZOrder(const Point3 (&Corners)[4]);

class Drawing {
public:
  std::map<std::u16string, BlockDefinition> Blocks;
  std::vector<BlockReference> ModelSpace;

  // Adds a reference to the named block; raises EAutomationError for an unknown name.
  void Insert(const BlockReference& Reference);
};

// A block rasterised at one unit per cell: cell (column c, row r) covers x from c to c + 1 and
// y from -r to -(r + 1). A SOLID covers the cells whose centres lie inside the quadrilateral
// through its corners 1, 2, 4, 3, as the CAD fills it. A cell is dark when the last SOLID over
// it is black (true colour 0, or colour index 250 without a true colour). The grid reaches from
// the origin to the SOLIDs' right and bottom extents; empty when the block has no SOLIDs.
std::vector<std::vector<bool>> Rasterize(const BlockDefinition& Block);

}  // namespace orvane::cad::sim
