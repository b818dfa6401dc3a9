// orvane-qr: encodes a text as a QR symbol and writes it as terminal blocks, 0/1 text or SVG.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/block_file.h"
#include "command_line.h"
#include "platform/utf8_text.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"
#include "symbol_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/text_encoding.h"
#endif

namespace {

constexpr int ExitTooLarge = 1;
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

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane;
#ifdef _WIN32
  // Standard input and output byte for byte: no CR LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const tools::ParseResult Parse = tools::ParseCommandLine(Utf8Arguments(argc, argv));
  if (!Parse.Error.empty()) return BadArguments(Parse.Error);
  const tools::Options& O = Parse.Parsed;
  if (O.ShowHelp) {
    std::cout << tools::Usage;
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
  const std::optional<std::u16string> Text = platform::DecodeUtf8(Input, &InvalidOffset);
  if (!Text) return BadArguments("input is not valid UTF-8 at byte offset " + std::to_string(InvalidOffset));

  TQRCodeGenerator Symbol;
  try {
    QRForcedVersion = O.Version;
    Symbol.BeginUpdate();
    Symbol.SetData(*Text);
    Symbol.SetErrorCorrectionOrdinal(O.Level);
    Symbol.SetEncoding(O.Encoding);
    Symbol.SetQuietZone(O.QuietZone);
    Symbol.EndUpdate(true);
  } catch (const EQRMatrixTooLarge& Error) {
    std::cerr << "orvane-qr: " << Error.what() << "\n";
    return ExitTooLarge;
  }

  std::string Output;
  switch (O.Type) {
    case tools::OutputType::Utf8: Output = tools::RenderUtf8(Symbol); break;
    case tools::OutputType::Text: Output = tools::RenderText(Symbol); break;
    case tools::OutputType::Svg: Output = tools::RenderSvg(Symbol); break;
    case tools::OutputType::Lisp: {
      std::u16string Name = cad::DeriveBlockName(*Text);
      if (O.BlockName) {
        const std::optional<std::u16string> Given = platform::DecodeUtf8(*O.BlockName);
        if (!Given) return BadArguments("block name is not valid UTF-8");
        Name = *Given;
      }
      Output = cad::BlockFileBytes(Symbol, Name);
      break;
    }
  }

  if (O.OutputFile.empty()) {
    std::cout << Output << std::flush;
    if (!std::cout) {
      std::cerr << "orvane-qr: cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  const std::filesystem::path OutputPath(std::u8string(O.OutputFile.begin(), O.OutputFile.end()));
  std::ofstream File(OutputPath, std::ios::binary | std::ios::trunc);
  File << Output;
  File.close();
  if (!File) {
    std::cerr << "orvane-qr: cannot write '" << O.OutputFile << "'\n";
    return 1;
  }
  return 0;
}
