#include "solids_by_column.h"

#include <vector>

namespace orvane {

void ForEachDarkSolid(const TQRCodeGenerator& Symbol, cad::BlockGeometry Geometry, InsertionProgress& Progress,
                      const std::function<void(const cad::SolidCorners&)>& Add) {
  const std::vector<cad::ModuleRectangle> Dark = cad::DarkRectangles(Symbol, Geometry);
  std::size_t Next = 0;
  for (int Column = 0; Column < Symbol.Columns(); ++Column) {
    Progress.ShowColumn(Column, Symbol.Columns());
    for (; Next < Dark.size() && Dark[Next].Column == Column; ++Next) Add(cad::RectangleSolid(Dark[Next]));
  }
}

}  // namespace orvane
