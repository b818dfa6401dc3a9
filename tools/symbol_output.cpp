/*
 * Turns a QR symbol into plain text, terminal characters or SVG, reading it only through Rows,
 * Columns and IsBlack. Each function builds and returns its own string, and none depends on
 * another having run.
 */
#include "symbol_output.h"

#include <string>

namespace orvane::tools {

std::string RenderText(const TQRCodeGenerator& Symbol) {
  std::string Out;
  // The + 1 leaves room for the LF of each row.
  Out.reserve(static_cast<std::size_t>(Symbol.Rows()) * (Symbol.Columns() + 1));
  for (int Row = 0; Row < Symbol.Rows(); ++Row) {
    for (int Column = 0; Column < Symbol.Columns(); ++Column) Out.push_back(Symbol.IsBlack(Row, Column) ? '1' : '0');
    Out.push_back('\n');
  }
  return Out;
}

std::string RenderUtf8(const TQRCodeGenerator& Symbol) {
  // Indexed by two bits, 1 for a light upper half and 2 for a light lower half, so the order of
  // the entries must match the sum below.
  static const char* const Characters[4] = {
      " ",             // both dark
      "\xE2\x96\x80",  // upper half light
      "\xE2\x96\x84",  // lower half light
      "\xE2\x96\x88",  // both light
  };
  std::string Out;
  for (int Row = 0; Row < Symbol.Rows(); Row += 2) {
    for (int Column = 0; Column < Symbol.Columns(); ++Column) {
      const bool UpperLight = !Symbol.IsBlack(Row, Column);
      // The bounds test comes first so that IsBlack is not asked for a row past the end: with 29
      // rows, the last pass has Row = 28 and no lower row.
      const bool LowerLight = Row + 1 < Symbol.Rows() && !Symbol.IsBlack(Row + 1, Column);
      Out += Characters[(UpperLight ? 1 : 0) + (LowerLight ? 2 : 0)];
    }
    Out.push_back('\n');
  }
  return Out;
}

std::string RenderSvg(const TQRCodeGenerator& Symbol) {
  const std::string Width = std::to_string(Symbol.Columns());
  const std::string Height = std::to_string(Symbol.Rows());
  std::string Path;
  for (int Row = 0; Row < Symbol.Rows(); ++Row)
    for (int Column = 0; Column < Symbol.Columns();) {
      if (!Symbol.IsBlack(Row, Column)) {
        ++Column;
        continue;
      }
      // Joins neighbouring dark modules into one rectangle, which keeps the path short. Dark
      // columns 4 to 6 in row 2 give "M4,2h3v1h-3z".
      const int Start = Column;
      while (Column < Symbol.Columns() && Symbol.IsBlack(Row, Column)) ++Column;
      const std::string Run = std::to_string(Column - Start);
      Path.append("M").append(std::to_string(Start)).append(",").append(std::to_string(Row));
      Path.append("h").append(Run).append("v1h-").append(Run).append("z");
    }
  std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Out.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 ")
      .append(Width).append(" ").append(Height)
      .append("\" width=\"").append(std::to_string(Symbol.Columns() * 4))
      .append("\" height=\"").append(std::to_string(Symbol.Rows() * 4))
      .append("\" shape-rendering=\"crispEdges\">\n");
  // The background must precede the path, since SVG paints later elements over earlier ones.
  Out.append("<rect width=\"").append(Width).append("\" height=\"").append(Height).append("\" fill=\"#ffffff\"/>\n");
  Out.append("<path fill=\"#000000\" d=\"").append(Path).append("\"/>\n");
  Out.append("</svg>\n");
  return Out;
}

}  // namespace orvane::tools
