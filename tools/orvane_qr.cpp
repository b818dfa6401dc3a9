// orvane-qr: encodes a text as a QR symbol and writes it as terminal blocks, 0/1 text, SVG, a
// PNG image (where the build has libpng), an AutoLISP block file or a DXF drawing.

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
#include "cad/dxf_file.h"
#include "command_line.h"
#include "platform/files.h"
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

// The characters of Text that Filtered lacks, each once, in order, quoted; control characters
// as U+XXXX. Filtered is Text with characters left out.
std::string DroppedCharacters(const std::u16string& Text, const std::u16string& Filtered) {
  std::vector<std::u16string> Dropped;
  std::size_t Kept = 0;
  for (std::size_t I = 0, Length = 0; I < Text.size(); I += Length) {
    Length = orvane::unicode::CharacterLength(Text, I);
    const std::u16string Character = Text.substr(I, Length);
    if (Filtered.compare(Kept, Character.size(), Character) == 0) {
      Kept += Character.size();
    } else if (std::find(Dropped.begin(), Dropped.end(), Character) == Dropped.end()) {
      Dropped.push_back(Character);
    }
  }
  std::string List;
  for (const std::u16string& Character : Dropped) {
    if (!List.empty()) List += " ";
    if (Character.size() == 1 && (Character[0] < 0x20 || Character[0] == 0x7F)) {
      char Code[8];
      std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(Character[0]));
      List += Code;
    } else {
      List.append("'").append(orvane::platform::TextToUtf8(Character)).append("'");
    }
  }
  return List;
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
              << ") cannot hold " << DroppedCharacters(*Text, Symbol.FilteredData()) << "\n";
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
    platform::WriteFileAtomically(OutputPath, Output);
  } catch (const platform::EFileWriteError& Error) {
    std::cerr << "orvane-qr: cannot write '" << O.OutputFile << "' (" << Error.what() << ")\n";
    return ExitFailed;
  }
  return 0;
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
