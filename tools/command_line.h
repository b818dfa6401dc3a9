#pragma once
// The options of orvane-qr.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "qrcode/version.h"

namespace orvane::tools {

enum class OutputType { Utf8, Text, Svg, Lisp, Dxf, Png };

struct Options {
  TErrorCorrectionOrdinal Level = ecoM;
  int Version = 0;  // 0: the smallest version that fits
  int Encoding = 0;
  int QuietZone = 4;
  OutputType Type = OutputType::Utf8;
  std::string OutputFile;  // empty: standard output
  std::optional<std::string> BlockName;  // for -t lsp and dxf; nothing: derived from the text
  bool Merge = false;  // for -t lsp and dxf: dark modules merged into rectangles
  bool Hatch = false;  // for -t lsp and dxf: the dark modules as one HATCH
  double Scale = 1.0;  // for -t dxf: the block reference's scale
  bool Background = false;  // for -t dxf: the white background SOLID
  int PixelsPerModule = 8;  // for -t png
  std::optional<std::string> Text;  // nothing or "-": standard input
  // A sheet of codes, one per row of this table file ("-": standard input), instead of TEXT.
  std::optional<std::string> Table;
  bool SameVersion = false;  // for --table: every code the version of the largest
  int Across = 10;           // for --table: codes to a row of the sheet
  bool Header = false;       // for --table: the first row holds the columns' titles
  std::size_t TextColumn = 1;                 // for --table, from 1
  std::optional<std::size_t> LabelColumn;     // for --table; nothing: column 2 when there is one
  std::size_t NameColumn = 0;                 // for --table; 0: names derived from the texts
  // The codes of this DXF drawing ("-": standard input) listed or checked, instead of TEXT.
  std::optional<std::string> List;
  std::optional<std::string> Check;
  bool Json = false;  // for --list: one JSON array
  bool ShowHelp = false;
  bool ShowVersion = false;  // -V: the program's name and version
};

struct ParseResult {
  Options Parsed;
  std::string Error;  // one line; empty when the arguments are good
};

// Never raises for any arguments; a bad one gives the error line.
ParseResult ParseCommandLine(const std::vector<std::string>& Arguments);

// The name of an encoding value the encoder knows ("numeric" for 1), or null for any other.
const char* EncodingName(int Encoding);

// An argument as an error line shows it: quoted, control characters as \xNN, so that the line
// stays one line.
std::string ShownArgument(const std::string& Argument);

extern const char* const Usage;
// What -V prints: the program's name and version, then the copyright.
extern const char* const VersionText;

}  // namespace orvane::tools
