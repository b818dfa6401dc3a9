#include "dark_module_grid.h"

namespace orvane::cad {

std::vector<std::uint8_t> DarkModuleGrid(const TQRCodeGenerator& Symbol) {
  const int Rows = Symbol.Rows(), Columns = Symbol.Columns();
  std::vector<std::uint8_t> Dark(static_cast<std::size_t>(Rows) * Columns);
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column)
      Dark[static_cast<std::size_t>(Row) * Columns + Column] = Symbol.IsBlack(Row, Column);
  return Dark;
}

}  // namespace orvane::cad
