#pragma once
// The QR block as CAD geometry: one white SOLID over the whole symbol with its quiet zone and
// the dark modules as black SOLIDs or as one black HATCH (block_geometry.h), one drawing unit
// per module, base point at the top-left corner, rows running down the negative y axis. And the
// AutoLISP file "makeQRCode.lsp" that defines that block through entmake. The file registers
// the application ORVANE and the first entity's entmake list carries the kept code as its -3
// list (kept_code.h), so the block keeps the text it was made from.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "block_name.h"
#include "dark_outline.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

struct BlockStyle;
struct KeptCode;

constexpr const char* BlockFileName = "makeQRCode.lsp";

// The four corners of a SOLID in the order top-left, top-right, bottom-left, bottom-right.
struct SolidCorners {
  double X0, Y0, X1, Y1;  // left, top, right, bottom (Y1 < Y0)
};
SolidCorners BackgroundSolid(int Columns, int Rows);
SolidCorners ModuleSolid(int Row, int Column);

// A coordinate as "%.1f" with a full stop whatever the locale; zero never as "-0.0".
std::string FormatCoordinate(double Value);

// A guard in a block file: the forms between StopGuardStart and StopGuardEnd are carried out only
// while no file is at StopFile, so that an insertion that gave up on a load still under way
// stops it from defining any more blocks by writing that file; a block whose definition has
// begun is finished all the same. A load that finds no such file (the user loading the file by
// hand, or another CAD) defines every block. StopFile goes in as a full path with forward
// slashes, in the ANSI code page: one that code page cannot hold is never found, and the guard
// then stops nothing.
std::string StopGuardStart(const std::filesystem::path& StopFile);
inline constexpr std::string_view StopGuardEnd = "  ))\r\n";

// Builds the file's lines for the symbol, entity by entity.
class BlockFileWriter {
public:
  // With a StopFile, the block's definition (with the regapp before it) is guarded by it.
  // Raises what XDataGroups raises for a kept code that does not fit.
  BlockFileWriter(const std::u16string& BlockName, const KeptCode& Kept, const std::filesystem::path& StopFile = {});
  void AddBackground(int Columns, int Rows);
  void AddModule(int Row, int Column);
  // A black SOLID over any rectangle of dark modules.
  void AddDark(const SolidCorners& Corners);
  // One black solid-filled HATCH of the loops (dark_outline.h), filled by odd parity, not
  // associative, one polyline boundary path per loop: an external one for a dark area's
  // boundary, a plain one for a hole's. Each loop is written on a line of its own.
  void AddHatch(const std::vector<OutlineLoop>& Loops);
  // The ENDBLK line (and the guard's end) closes the file.
  void Finish();
  // The lines so far, without their line ends.
  std::vector<std::u16string> Lines() const;
  // The lines in the ANSI code page, each ended by CR LF.
  const std::string& Bytes() const { return FBytes; }
  // The bytes, moved out of the writer.
  std::string TakeBytes() { return std::move(FBytes); }
  // The entities the block holds so far: one per SOLID or HATCH.
  int Entities() const { return FEntities; }

private:
  void AddSolid(std::string_view Head, std::string_view FirstCornerOpen, const SolidCorners& Corners);
  // The kept code's -3 list after the entity's groups, the first entity only.
  void EndEntity();
  std::string FKeptList;
  bool FGuarded = false;
  // The file is kept as its bytes: a version 40 symbol has some 16,000 lines, which are
  // appended with no allocation of their own.
  std::string FBytes;
  int FEntities = 0;
};

// The whole file for a generated symbol, its kept code KeptCodeOf(Symbol, Style).
std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName);
// The same with the geometry and background of Style (block_geometry.h).
std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName, const BlockStyle& Style);

}  // namespace orvane::cad
