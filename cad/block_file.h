#pragma once
// The QR block as CAD geometry: one white SOLID over the whole symbol with its quiet zone and
// one black SOLID per dark module, one drawing unit per module, base point at the top-left
// corner, rows running down the negative y axis. And the AutoLISP file "makeQRCode.lsp" that
// defines that block through entmake.

#include <filesystem>
#include <string>
#include <vector>

#include "block_name.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

constexpr const char* BlockFileName = "makeQRCode.lsp";

// The four corners of a SOLID in the order top-left, top-right, bottom-left, bottom-right.
struct SolidCorners {
  double X0, Y0, X1, Y1;  // left, top, right, bottom (Y1 < Y0)
};
SolidCorners BackgroundSolid(int Columns, int Rows);
SolidCorners ModuleSolid(int Row, int Column);

// A coordinate as "%.1f" with a full stop whatever the locale; zero never as "-0.0".
std::string FormatCoordinate(double Value);

// Builds the file's lines for the symbol; OnColumn(c, C) runs before column c is written.
class BlockFileWriter {
public:
  explicit BlockFileWriter(const std::u16string& BlockName);
  void AddBackground(int Columns, int Rows);
  void AddModule(int Row, int Column);
  // The ENDBLK line closes the file.
  void Finish();
  const std::vector<std::u16string>& Lines() const { return FLines; }
  // The lines in the ANSI code page, each ended by CR LF.
  std::string Bytes() const;

private:
  void AddSolid(const std::u16string& Head, const std::u16string& FirstCornerOpen, const SolidCorners& Corners);
  std::vector<std::u16string> FLines;
};

// The whole file for a generated symbol.
std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName);

}  // namespace orvane::cad
