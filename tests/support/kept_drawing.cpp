#include "kept_drawing.h"

#include <stdexcept>

#include "qrcode/qr_standard.h"

namespace orvane::testing {

std::string WithKeptCode(std::string Drawing, const cad::KeptCode& Code) {
  const bool Release2000 = Drawing.find("AC1015") != std::string::npos;
  // The APPID record after ACAD's, with the handle that was the next free one.
  const std::string AppId = Release2000 ? "0\r\nAPPID\r\n5\r\n24\r\n330\r\n7\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\n"
                                          "AcDbRegAppTableRecord\r\n2\r\nORVANE\r\n70\r\n0\r\n"
                                        : "0\r\nAPPID\r\n2\r\nORVANE\r\n70\r\n0\r\n";
  constexpr std::string_view AcadRecordEnd = "\r\nACAD\r\n70\r\n0\r\n";
  const std::size_t Acad = Drawing.find(AcadRecordEnd);
  if (Acad == std::string::npos) throw std::logic_error("the drawing lacks the APPID ACAD");
  Drawing.insert(Acad + AcadRecordEnd.size(), AppId);
  const std::size_t Seed = Drawing.find("$HANDSEED\r\n5\r\n24\r\n");
  if (Seed != std::string::npos) Drawing.replace(Seed + 14, 2, "25");
  std::string Groups;
  for (const cad::XDataGroup& G : cad::XDataGroups(Code)) Groups += std::to_string(G.Code) + "\r\n" + G.Value + "\r\n";
  // The block's first entity ends where the next object begins.
  const std::size_t Blocks = Drawing.find("\r\nBLOCKS\r\n");
  std::size_t First = std::string::npos;
  for (const char* Type : {"\r\n0\r\nSOLID\r\n", "\r\n0\r\nHATCH\r\n"}) {
    // The layouts' blocks of release 2000 come first and hold nothing.
    const std::size_t At = Drawing.find(Type, Blocks);
    if (At < First) First = At;
  }
  if (First == std::string::npos) throw std::logic_error("the drawing's block holds no SOLID or HATCH");
  // Pair by pair from the entity's 0 group to the next one.
  std::size_t End = First + 2;
  do {
    End = Drawing.find("\r\n", Drawing.find("\r\n", End) + 2) + 2;
  } while (Drawing.compare(End, 3, "0\r\n") != 0);
  Drawing.insert(End, Groups);
  return Drawing;
}

cad::KeptCode KeptCodeOf(const TQRCodeGenerator& Symbol, const cad::BlockStyle& Style) {
  cad::KeptCode Code;
  Code.Text = Symbol.Data();
  Code.Version = (Symbol.Columns() - 2 * Symbol.QuietZone() - SymbolSide(0)) / 4;
  Code.Level = Symbol.ErrorCorrectionOrdinal();
  Code.Encoding = Symbol.Encoding();
  Code.QuietZone = Symbol.QuietZone();
  Code.Geometry = Style.Geometry;
  Code.Background = Style.Background;
  return Code;
}

}  // namespace orvane::testing
