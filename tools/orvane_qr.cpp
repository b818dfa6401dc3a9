// orvane-qr: encodes a text as a QR symbol and writes it as terminal blocks, 0/1 text, SVG, a
// PNG image (where the build has libpng), an AutoLISP block file or a DXF drawing; lists and
// checks the codes of a DXF drawing.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <iterator>
#include <string>
#include <vector>

#include "cad/block_file.h"
#include "cad/block_geometry.h"
#include "cad/block_name.h"
#include "cad/code_sheet.h"
#include "cad/code_table.h"
#include "cad/dxf_file.h"
#include "cad/dxf_reader.h"
#include "code_listing.h"
#include "command_line.h"
#include "platform/files.h"
#include "platform/table_file.h"
#include "platform/text_encoding.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"
#include "symbol_output.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"
#ifdef ORVANE_HAVE_PNG
#include "png_output.h"
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitTooLarge = 1;
constexpr int ExitCannotHold = 1;
constexpr int ExitBadArguments = 2;
constexpr int ExitCodesDiffer = 1;
constexpr int ExitUnreadableDrawing = 2;

// The arguments as UTF-8. Windows hands a program its arguments in the ANSI code page, so they
// are taken from the UTF-16 command line there.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int Count = 0;
  wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  std::vector<std::string> Arguments;
  for (int I = 1; I < Count; ++I)
    Arguments.push_back(orvane::platform::TextToUtf8(reinterpret_cast<const char16_t*>(Wide[I])));
  LocalFree(Wide);
  return Arguments;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

int BadArguments(const std::string& Reason) {
  std::cerr << "orvane-qr: " << Reason << "\n" << orvane::tools::Usage;
  return ExitBadArguments;
}

// Writes Output to the file the options name, or to standard output; the exit code.
int WriteOutput(const orvane::tools::Options& O, const std::string& Output) {
  if (O.OutputFile.empty()) {
    std::cout << Output << std::flush;
    if (!std::cout) {
      std::cerr << "orvane-qr: cannot write to standard output\n";
      return ExitFailed;
    }
    return 0;
  }
  // A file is replaced only once the whole output is written; a device or a FIFO is written into.
  const std::filesystem::path OutputPath(std::u8string(O.OutputFile.begin(), O.OutputFile.end()));
  try {
    orvane::platform::WriteFileAtomically(OutputPath, Output);
  } catch (const orvane::platform::EFileWriteError& Error) {
    std::cerr << "orvane-qr: cannot write '" << O.OutputFile << "' (" << Error.what() << ")\n";
    return ExitFailed;
  }
  return 0;
}

// A sheet of codes from a table: every row is checked and encoded before a byte is written.
int RunTable(const orvane::tools::Options& O) {
  using namespace orvane;
  std::string Bytes;
  if (*O.Table == "-") {
    std::ios::sync_with_stdio(false);
    Bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    const std::filesystem::path Path(std::u8string(O.Table->begin(), O.Table->end()));
    std::optional<std::string> Read = platform::ReadFileBytes(Path);
    if (!Read) {
      std::cerr << "orvane-qr: cannot read the table '" << *O.Table << "'\n";
      return ExitFailed;
    }
    Bytes = std::move(*Read);
  }
  platform::Table Read;
  try {
    Read = platform::ReadTable(Bytes);
  } catch (const platform::ETableError& Error) {
    std::cerr << "orvane-qr: " << Error.Message() << "\norvane-qr: " << Error.MessageJapanese() << "\n";
    return ExitFailed;
  }
  std::cerr << "orvane-qr: the table is read as " << platform::EncodingName(Read.Encoding)
            << (Read.Separator == u'\t' ? ", tab-separated" : ", comma-separated") << "\n";
  platform::ColumnChoice Choice;
  Choice.TextColumn = O.TextColumn;
  Choice.LabelColumn = O.LabelColumn;
  Choice.NameColumn = O.NameColumn;
  Choice.Header = O.Header;
  cad::CodeTableSettings Settings;
  Settings.Level = O.Level;
  Settings.Encoding = O.Encoding;
  Settings.Version = O.Version;
  Settings.SameVersion = O.SameVersion;
  Settings.QuietZone = O.QuietZone;
  Settings.Rule = O.Type == tools::OutputType::Dxf ? cad::BlockNameRule::Dxf : cad::BlockNameRule::BlockFile;
  const cad::CodeTable Codes = cad::MakeCodeTable(platform::ChooseColumns(Read, Choice), Settings);
  if (!Codes.Refusals.empty()) {
    std::cerr << "orvane-qr: " << Codes.Refusals.size() << " rows refused, nothing written\n"
              << cad::RefusalLines(Codes.Refusals) << cad::RefusalLinesJapanese(Codes.Refusals);
    return ExitFailed;
  }
  if (Codes.Placements.empty()) {
    std::cerr << "orvane-qr: the table has no rows, nothing written\n";
    return ExitFailed;
  }
  cad::SheetOptions Sheet;
  Sheet.Across = O.Across;
  Sheet.Scale = O.Scale;
  if (O.Merge) Sheet.Style.Geometry = cad::BlockGeometry::Merged;
  if (O.Hatch) Sheet.Style.Geometry = cad::BlockGeometry::Hatch;
  if (O.Type == tools::OutputType::Dxf) {
    Sheet.Style.Background = O.Background;
    return WriteOutput(O, cad::SheetDxfBytes(Codes, Sheet));
  }
  // The block file's blocks have always had their white background.
  Sheet.Style.Background = true;
  return WriteOutput(O, cad::SheetBlockFileBytes(Codes, Sheet));
}

// --list and --check: the codes of a DXF drawing, listed or checked against their kept texts.
int RunDrawing(const orvane::tools::Options& O) {
  using namespace orvane;
  const std::string& Name = O.List ? *O.List : *O.Check;
  std::string Bytes;
  if (Name == "-") {
    std::ios::sync_with_stdio(false);
    Bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    const std::filesystem::path Path(std::u8string(Name.begin(), Name.end()));
    std::optional<std::string> Read = platform::ReadFileBytes(Path);
    if (!Read) {
      std::cerr << "orvane-qr: cannot read the drawing '" << Name << "'\n";
      return ExitUnreadableDrawing;
    }
    Bytes = std::move(*Read);
  }
  const cad::DxfReading Reading = cad::ReadDxf(Bytes);
  if (!Reading.Drawing) {
    std::cerr << "orvane-qr: '" << Name << "' is not a DXF drawing this program reads: " << Reading.Reason << "\n";
    return ExitUnreadableDrawing;
  }
  if (O.List) {
    const std::string Listing = O.Json ? tools::CodeListJson(*Reading.Drawing) : tools::CodeListLines(*Reading.Drawing);
    if (Listing.empty()) std::cerr << "orvane-qr: the drawing holds no codes\n";
    return WriteOutput(O, Listing);
  }
  const tools::CodeCheckReport Report = tools::CheckCodes(*Reading.Drawing);
  if (Report.Codes == 0) std::cerr << "orvane-qr: the drawing holds no codes\n";
  if (const int Written = WriteOutput(O, Report.Lines); Written != 0) return Written;
  return Report.AllOk ? 0 : ExitCodesDiffer;
}

int Run(int argc, char** argv) {
  using namespace orvane;
  const tools::ParseResult Parse = tools::ParseCommandLine(Utf8Arguments(argc, argv));
  if (!Parse.Error.empty()) return BadArguments(Parse.Error);
  const tools::Options& O = Parse.Parsed;
  if (O.ShowHelp) {
    std::cout << tools::Usage;
    return 0;
  }
  if (O.ShowVersion) {
    std::cout << tools::VersionText;
    return 0;
  }

  if (O.Table) return RunTable(O);
  if (O.List || O.Check) return RunDrawing(O);

  std::string Input;
  if (O.Text && *O.Text != "-") {
    Input = *O.Text;
  } else {
    std::ios::sync_with_stdio(false);
    Input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::size_t InvalidOffset = 0;
  const std::optional<std::u16string> Text = unicode::DecodeUtf8(Input, &InvalidOffset);
  if (!Text) return BadArguments("input is not valid UTF-8 at byte offset " + std::to_string(InvalidOffset));

  // The block's name before the encoding: a name the file's rule refuses is a bad argument.
  std::u16string BlockName;
  if (O.Type == tools::OutputType::Lisp || O.Type == tools::OutputType::Dxf) {
    const cad::BlockNameRule Rule =
        O.Type == tools::OutputType::Dxf ? cad::BlockNameRule::Dxf : cad::BlockNameRule::BlockFile;
    if (O.BlockName) {
      const std::optional<std::u16string> Given = unicode::DecodeUtf8(*O.BlockName);
      if (!Given) return BadArguments("block name is not valid UTF-8");
      if (const std::optional<std::string> Refusal =
              cad::BlockNameRefusal(*Given, Rule, tools::ShownArgument(*O.BlockName)))
        return BadArguments(*Refusal);
      BlockName = *Given;
    } else {
      BlockName = cad::DeriveBlockName(*Text, Rule);
    }
  }
  cad::BlockStyle Style;
  if (O.Merge) Style.Geometry = cad::BlockGeometry::Merged;
  if (O.Hatch) Style.Geometry = cad::BlockGeometry::Hatch;

  TQRCodeGenerator Symbol;
  try {
    Symbol.BeginUpdate();
    Symbol.SetForcedVersion(O.Version);
    Symbol.SetData(*Text);
    Symbol.SetErrorCorrectionOrdinal(O.Level);
    Symbol.SetEncoding(O.Encoding);
    Symbol.SetQuietZone(O.QuietZone);
    Symbol.EndUpdate(true);
  } catch (const EQRMatrixTooLarge& Error) {
    std::cerr << "orvane-qr: " << Error.what() << "\n";
    return ExitTooLarge;
  }
  // A symbol without some of the text would pass for the whole text.
  if (Symbol.FilteredData() != *Text) {
    std::cerr << "orvane-qr: " << tools::EncodingName(O.Encoding) << " encoding (--encoding " << O.Encoding
              << ") cannot hold " << cad::DroppedCharacters(*Text, Symbol.FilteredData()) << "\n";
    return ExitCannotHold;
  }

  std::string Output;
  switch (O.Type) {
    case tools::OutputType::Utf8: Output = tools::RenderUtf8(Symbol); break;
    case tools::OutputType::Text: Output = tools::RenderText(Symbol); break;
    case tools::OutputType::Svg: Output = tools::RenderSvg(Symbol); break;
    case tools::OutputType::Png:
#ifdef ORVANE_HAVE_PNG
      Output = tools::RenderPng(Symbol, O.PixelsPerModule);
#endif
      break;
    case tools::OutputType::Lisp: Output = cad::BlockFileBytes(Symbol, BlockName, Style); break;
    case tools::OutputType::Dxf:
      Style.Background = O.Background;
      Output = cad::DxfFileBytes(Symbol, {BlockName, O.Scale, Style});
      break;
  }

  return WriteOutput(O, Output);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Standard input and output byte for byte: no CR LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Whatever fails on the way (memory for a huge input, a file) ends the run with its reason.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "orvane-qr: out of memory\n";
  } catch (const std::exception& Error) {
    std::cerr << "orvane-qr: " << Error.what() << "\n";
  }
  return ExitFailed;
}
