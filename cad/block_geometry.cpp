#include "block_geometry.h"

#include <algorithm>

#include "dark_module_grid.h"

namespace orvane::cad {

namespace {

std::u16string_view TrimBlanks(std::u16string_view Text) {
  while (!Text.empty() && (Text.front() == u' ' || Text.front() == u'\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == u' ' || Text.back() == u'\t')) Text.remove_suffix(1);
  return Text;
}

bool EqualIgnoringCase(std::u16string_view Text, std::u16string_view Lower) {
  if (Text.size() != Lower.size()) return false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I] >= u'A' && Text[I] <= u'Z' ? char16_t(Text[I] - u'A' + u'a') : Text[I];
    if (C != Lower[I]) return false;
  }
  return true;
}

// Takes the dark modules in reading order. The first one not yet covered starts a rectangle:
// it grows to the right while the modules are dark and free, then downwards while the whole
// width below is dark and free. Each rectangle therefore covers only dark modules, and every
// dark module is taken the first time the scan meets it, so together they cover each exactly
// once.
std::vector<ModuleRectangle> MergeDarkModules(int Rows, int Columns, const std::vector<std::uint8_t>& Dark) {
  std::vector<std::uint8_t> Free(Dark.size());
  for (std::size_t I = 0; I < Dark.size(); ++I) Free[I] = Dark[I] != 0;
  auto FreeAt = [&](int Row, int Column) { return Free[static_cast<std::size_t>(Row) * Columns + Column] != 0; };

  std::vector<ModuleRectangle> Rectangles;
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column) {
      if (!FreeAt(Row, Column)) continue;
      int Right = Column + 1;
      while (Right < Columns && FreeAt(Row, Right)) ++Right;
      int Bottom = Row + 1;
      while (Bottom < Rows) {
        int X = Column;
        while (X < Right && FreeAt(Bottom, X)) ++X;
        if (X < Right) break;
        ++Bottom;
      }
      for (int Y = Row; Y < Bottom; ++Y)
        std::fill_n(Free.begin() + static_cast<std::ptrdiff_t>(Y) * Columns + Column, Right - Column, 0);
      Rectangles.push_back({Row, Column, Bottom - Row, Right - Column});
      Column = Right - 1;
    }
  std::sort(Rectangles.begin(), Rectangles.end(), [](const ModuleRectangle& A, const ModuleRectangle& B) {
    return A.Column != B.Column ? A.Column < B.Column : A.Row < B.Row;
  });
  return Rectangles;
}

}  // namespace

std::optional<BlockGeometry> ParseBlockGeometry(std::u16string_view Text) {
  Text = TrimBlanks(Text);
  if (EqualIgnoringCase(Text, u"modules")) return BlockGeometry::Modules;
  if (EqualIgnoringCase(Text, u"merged")) return BlockGeometry::Merged;
  if (EqualIgnoringCase(Text, u"hatch")) return BlockGeometry::Hatch;
  return std::nullopt;
}

SolidCorners RectangleSolid(const ModuleRectangle& R) {
  return {double(R.Column), -double(R.Row), double(R.Column + R.Columns), -double(R.Row + R.Rows)};
}

std::vector<ModuleRectangle> DarkRectangles(int Rows, int Columns, const std::vector<std::uint8_t>& Dark,
                                            BlockGeometry Geometry) {
  if (Geometry == BlockGeometry::Merged) return MergeDarkModules(Rows, Columns, Dark);
  std::vector<ModuleRectangle> Rectangles;
  for (int Column = 0; Column < Columns; ++Column)
    for (int Row = 0; Row < Rows; ++Row)
      if (Dark[static_cast<std::size_t>(Row) * Columns + Column]) Rectangles.push_back({Row, Column, 1, 1});
  return Rectangles;
}

std::vector<ModuleRectangle> DarkRectangles(const TQRCodeGenerator& Symbol, BlockGeometry Geometry) {
  return DarkRectangles(Symbol.Rows(), Symbol.Columns(), DarkModuleGrid(Symbol), Geometry);
}

}  // namespace orvane::cad
