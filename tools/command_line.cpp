/*
 * Turns the program's arguments into an Options value or a one-line error, and holds the help and
 * version texts. ParseCommandLine walks the arguments once, finds each option in a table of names,
 * and checks its value before storing it. Rules about which options go together wait until the
 * walk is over, because options may come in any order. The first failure ends the parse, and Run
 * looks at Error before it uses the options. No file is opened and no text is decoded here: Run
 * does that with the names and strings stored as given.
 */
#include "command_line.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "orvane_version.h"
#include "qrcode/qr_standard.h"

// PNG output comes with libpng, which not every build has.
#ifdef ORVANE_HAVE_PNG
#include "png_output.h"
// These are macros rather than constants because Usage joins them with its neighbouring string
// literals at compile time. Both branches have to define all four names, or Usage does not compile
// in one of the builds.
#define PngType "|png"
#define PngSize " [-s|--pixels N]"
#define PngTypeHelp "                    png: a black and white PNG image, 1 bit per pixel, quiet zone included\n"
#define PngSizeHelp "  -s, --pixels      for -t png: pixels per module, 1-64 (default 8)\n"
#else
#define PngType ""
#define PngSize ""
#define PngTypeHelp ""
#define PngSizeHelp ""
#endif

namespace orvane::tools {

// Run prints this to standard output for -h, and BadArguments prints it to standard error after
// the reason. The ranges and defaults are written out by hand, so a change to a limit in
// ParseCommandLine or to a default in Options has to be made here too.
const char* const Usage =
    "usage: orvane-qr [-l|--level L|M|Q|H] [-v|--symversion N] [--encoding N] [-m|--quiet-zone N]\n"
    "                 [-t|--type utf8|text|svg|lsp|dxf" PngType "] [--block-name NAME] [--merge|--hatch]\n"
    "                 [--scale S] [--background]" PngSize " [-o|--output FILE] [TEXT]\n"
    "       orvane-qr --table FILE [-t dxf|lsp] [--header] [--text-column N] [--label-column N]\n"
    "                 [--name-column N] [--across N] [--same-version] [the options of one code]\n"
    "       orvane-qr --list FILE.dxf [--json] [-o FILE]\n"
    "       orvane-qr --check FILE.dxf [-o FILE]\n"
    "       orvane-qr -V|--version\n"
    "       orvane-qr -h|--help\n"
    "  TEXT absent or '-': all of standard input, as UTF-8\n"
    "  -l, --level       error-correction level (default M)\n"
    "  -v, --symversion  symbol version 1-40, exactly; 0 chooses the smallest that fits (default 0)\n"
    "      --encoding    0 automatic, 1 numeric, 2 alphanumeric, 3 ISO-8859-1, 4 UTF-8,\n"
    "                    5 UTF-8 with byte-order mark, 6 the shortest mix of numeric, alphanumeric,\n"
    "                    byte and Kanji segments (default 0)\n"
    "  -m, --quiet-zone  light border in modules, 0-100 (default 4)\n"
    "  -t, --type        utf8: half blocks for a terminal with a dark background (default);\n"
    "                    text: rows of 0 and 1; svg: an SVG document;\n"
    "                    lsp: an AutoLISP file that defines the symbol as a block (of SOLIDs, or\n"
    "                    one HATCH with --hatch);\n"
    "                    dxf: a DXF drawing (release 12, 2000 with --hatch) with that block and one\n"
    "                    reference to it\n"
    PngTypeHelp
    "      --block-name  the block's name for -t lsp and dxf (default: QR_ and the text); for lsp\n"
    "                    not empty, at most 255 characters, none of < > / \\ \" : ; ? * | , = ` or\n"
    "                    control characters; for dxf at most 31 of A-Z a-z 0-9 $ - _\n"
    "      --merge       for -t lsp and dxf: one SOLID per rectangle of dark modules, not per module\n"
    "      --hatch       for -t lsp and dxf: one solid-filled HATCH for all dark modules\n"
    "                    (a DXF of release 2000, which a HATCH needs)\n"
    "      --scale       for -t dxf: the scale of the block reference (default 1)\n"
    "      --background  for -t dxf: a white SOLID under the symbol (default: none, the paper is the light)\n"
    PngSizeHelp
    "      --table       a sheet of codes, one per row of a CSV or tab-separated FILE ('-': standard\n"
    "                    input; UTF-8, UTF-16 or Shift_JIS, as a spreadsheet saves it), as a DXF\n"
    "                    drawing (-t dxf, the default) or one block file (-t lsp); every row is\n"
    "                    checked first, and a bad row writes nothing; -v is the smallest version\n"
    "      --header      for --table: the first row holds the columns' titles\n"
    "      --text-column for --table: the column of the texts, from 1 (default 1)\n"
    "      --label-column for --table: the column of the labels under the codes, 0 for none\n"
    "                    (default 2 when the table has it)\n"
    "      --name-column for --table: the column of the block names (default: derived from the texts)\n"
    "      --across      for --table: codes to a row of the sheet, 1-1000 (default 10)\n"
    "      --same-version for --table: every code the version of the largest\n"
    "      --list        list the codes of a DXF drawing ('-': standard input): a line per block\n"
    "                    with Orvane's kept text: name, references, version, level, geometry and\n"
    "                    the text's first line (control characters and \\ escaped)\n"
    "      --json        for --list: one JSON array with every field and each whole text\n"
    "      --check       check each code of a DXF drawing against its kept text: ok,\n"
    "                    differs (N modules), unreadable geometry or no text; exit 0 when\n"
    "                    all are ok, 1 when one is not, 2 when the drawing cannot be read\n"
    "  -o, --output      write to FILE instead of standard output\n"
    "  -V, --version     print the program's name and version and exit\n"
    "  -h, --help        print this help and exit\n";

// The three ORVANE_ macros have to expand to string literals, since they are joined with the text
// around them at compile time.
const char* const VersionText = "orvane-qr (" ORVANE_PRODUCT_NAME ") " ORVANE_VERSION "\n" ORVANE_COPYRIGHT "\n";

// Also serves as the range check of --encoding: a number is accepted exactly when it has a name
// here. Run prints the result without a null test, relying on that check.
const char* EncodingName(int Encoding) {
  // The position is the encoding's number, so the order is fixed and a new name belongs at the
  // end. The error text of --encoding and the help state the range 0 to 6 separately.
  static const char* const Names[] = {"automatic", "numeric", "alphanumeric", "ISO-8859-1", "UTF-8",
                                      "UTF-8 with byte-order mark", "mixed segments"};
  if (Encoding < 0 || Encoding >= static_cast<int>(std::size(Names))) return nullptr;
  return Names[Encoding];
}

namespace {

// The whole argument as a number of the type, nothing when it is not one. A real is read with
// a full stop, as C reads it, whatever the locale.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& Text) {
  // from_chars skips no white space and takes no leading plus, so " 5" and "+5" are refused. A
  // minus is read for signed types only: "-1" gives -1 as an int and nothing as a std::size_t, so
  // it cannot wrap to a huge column.
  Number Value = 0;
  const char* End = Text.data() + Text.size();
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
  // Stop short of End means something follows the number: "12x" stops at the x and "1,5" at the
  // comma, and both give nothing. A number too large for the type sets Error instead of being cut
  // down.
  if (Text.empty() || Error != std::errc() || Stop != End) return std::nullopt;
  return Value;
}

// An argument as the error line shows it: quoted, control characters as \xNN, so that the
// error stays one line.
std::string Shown(const std::string& Argument) {
  std::string Result = "'";
  for (const char C : Argument) {
    // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would pass
    // the test for being below 0x20. As unsigned values they are 0x80 or more and are copied
    // unchanged.
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte < 0x20 || Byte == 0x7F) {
      static const char Digits[] = "0123456789ABCDEF";
      // The high four bits give the first digit and the low four the second: a line feed, 0x0A,
      // becomes \x0A.
      Result.append("\\x").push_back(Digits[Byte >> 4]);
      Result.push_back(Digits[Byte & 15]);
    } else {
      Result.push_back(C);
    }
  }
  return Result + "'";
}

// The spellings of one option. Short is null for an option with a long form only, so it is tested
// before each use. A short form is a dash and one letter; the parser counts on those two
// characters when it cuts the value out of "-lQ".
struct OptionName {
  const char* Short;
  const char* Long;
};

// The parser tells options apart by the address of these objects, not by their text. A new option
// needs an object here, an entry in the Names array of ParseCommandLine and a branch that stores
// its value; without the entry it is reported as unknown.
constexpr OptionName Level{"-l", "--level"};
constexpr OptionName Version{"-v", "--symversion"};
constexpr OptionName ProgramVersion{"-V", "--version"};
constexpr OptionName Encoding{nullptr, "--encoding"};
constexpr OptionName QuietZone{"-m", "--quiet-zone"};
constexpr OptionName Type{"-t", "--type"};
constexpr OptionName Output{"-o", "--output"};
constexpr OptionName BlockName{nullptr, "--block-name"};
constexpr OptionName Merge{nullptr, "--merge"};
constexpr OptionName Hatch{nullptr, "--hatch"};
constexpr OptionName Scale{nullptr, "--scale"};
constexpr OptionName Background{nullptr, "--background"};
constexpr OptionName Pixels{"-s", "--pixels"};
constexpr OptionName Help{"-h", "--help"};
constexpr OptionName TableFile{nullptr, "--table"};
constexpr OptionName SameVersion{nullptr, "--same-version"};
constexpr OptionName Across{nullptr, "--across"};
constexpr OptionName Header{nullptr, "--header"};
constexpr OptionName TextColumn{nullptr, "--text-column"};
constexpr OptionName LabelColumn{nullptr, "--label-column"};
constexpr OptionName NameColumn{nullptr, "--name-column"};
constexpr OptionName ListFile{nullptr, "--list"};
constexpr OptionName CheckFile{nullptr, "--check"};
constexpr OptionName Json{nullptr, "--json"};

}  // namespace

// Gives other files the quoting that the errors here use; Run passes a refused block name through
// it.
std::string ShownArgument(const std::string& Argument) { return Shown(Argument); }

// Works in two stages: the loop reads and checks each argument by itself, then the code after it
// checks the combinations. A valued option given twice keeps its last value, though the earlier
// one must be valid too; a second TEXT or a second --list or --check is an error.
ParseResult ParseCommandLine(const std::vector<std::string>& Arguments) {
  ParseResult Result;
  // A reference into Result, so what is stored through O is already in the value returned.
  Options& O = Result.Parsed;
  bool OptionsEnded = false;
  // These flags record that an option was given, which its value cannot tell: --scale 1 leaves
  // Scale at its default, yet is still an error with -t svg.
  bool ScaleGiven = false, PixelsGiven = false, TypeGiven = false, SheetOptionGiven = false;
  bool CodeOptionGiven = false;  // an option that makes a code or a sheet
  const OptionName* ReadingGiven = nullptr;  // --list or --check
  // Returns a copy of Result with the message set. Parsed then holds whatever was read before the
  // failure and is not to be used.
  auto Fail = [&Result](std::string Message) {
    Result.Error = std::move(Message);
    return Result;
  };

  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    // A lone "-" is a TEXT, and so is an empty argument; the empty test has to precede the look at
    // the first character. After "--" even "-x" is a TEXT.
    if (OptionsEnded || Argument == "-" || Argument.empty() || Argument[0] != '-') {
      if (O.Text) return Fail("more than one TEXT given: " + Shown(Argument));
      O.Text = Argument;
      continue;
    }
    if (Argument == "--") {
      OptionsEnded = true;
      continue;
    }

    // Which option this is, and its value: "--level=Q", "--level Q", "-lQ" or "-l Q".
    const OptionName* Names[] = {&Level, &Version, &Encoding, &QuietZone, &Type, &Output, &BlockName, &Merge, &Hatch, &Scale, &Background, &Pixels, &Help, &ProgramVersion,
                                   &TableFile, &SameVersion, &Across, &Header, &TextColumn, &LabelColumn, &NameColumn, &ListFile, &CheckFile, &Json};
    const OptionName* Found = nullptr;
    std::optional<std::string> Value;
    // Names match in full and by case: "--lev" is unknown, and -v and -V are different options.
    for (const OptionName* Name : Names) {
      const std::string Long = Name->Long;
      if (Argument == Long || (Name->Short && Argument == Name->Short)) {
        Found = Name;
      } else if (Argument.rfind(Long + "=", 0) == 0) {
        Found = Name;
        // Only the first equals sign after the name separates: "--output=a=b" gives "a=b".
        // "--output=" gives an empty value that still counts as given, so the next argument is not
        // taken in its place.
        Value = Argument.substr(Long.size() + 1);
      } else if (Name->Short && Argument.size() > 2 && Argument[1] != '-' && Argument.rfind(Name->Short, 0) == 0) {
        Found = Name;
        // "-m10" gives "10". For an option without a value, such as "-hx", the rest also lands in
        // Value and is refused below.
        Value = Argument.substr(2);
      }
      if (Found) break;
    }
    if (!Found) return Fail("unknown option " + Shown(Argument));
    // Lists the options allowed beside --list and --check. An option not named here counts as one
    // that makes a code, so a new one is refused with them unless it is added.
    if (Found != &ListFile && Found != &CheckFile && Found != &Json && Found != &Output && Found != &Help &&
        Found != &ProgramVersion)
      CodeOptionGiven = true;
    if (Found == &Help) {
      if (Value) return Fail("--help takes no value");
      // Parsing goes on, so a bad argument elsewhere on the line still gives its error instead of
      // the help.
      O.ShowHelp = true;
      continue;
    }
    if (Found == &ProgramVersion) {
      // The symbol version was once --version N; such a value is not taken for a TEXT.
      if (Value) return Fail("--version takes no value; the symbol version is -v N or --symversion N");
      O.ShowVersion = true;
      continue;
    }
    if (Found == &SameVersion || Found == &Header) {
      if (Value) return Fail(std::string(Found->Long) + " takes no value");
      (Found == &SameVersion ? O.SameVersion : O.Header) = true;
      SheetOptionGiven = true;
      continue;
    }
    // The drawing is the value after '=' or the one FILE argument, so that --list --json FILE
    // reads as it is meant.
    if (Found == &ListFile || Found == &CheckFile) {
      if (O.List || O.Check || ReadingGiven) return Fail("--list and --check take one drawing: give one of them once");
      // Remembered apart from the file name, which may be known only after the loop, when a plain
      // argument turns out to be the drawing.
      ReadingGiven = Found;
      if (Value) {
        if (Value->empty()) return Fail(std::string(Found->Long).substr(2) + " file name is empty");
        (Found == &ListFile ? O.List : O.Check) = *Value;
      }
      continue;
    }
    if (Found == &Json) {
      if (Value) return Fail("--json takes no value");
      O.Json = true;
      continue;
    }
    if (Found == &Merge || Found == &Hatch || Found == &Background) {
      if (Value) return Fail(std::string(Found->Long) + " takes no value");
      (Found == &Merge ? O.Merge : Found == &Hatch ? O.Hatch : O.Background) = true;
      continue;
    }
    // The options without a value have all left the loop by now. The next argument is taken
    // whatever it looks like, so "-v -1" reaches the range check of -v and "-o --" names a file
    // "--".
    if (!Value) {
      if (I + 1 >= Arguments.size()) return Fail(std::string("option ") + Found->Long + " needs a value");
      Value = Arguments[++I];
    }

    if (Found == &Level) {
      if (*Value == "L" || *Value == "l") O.Level = ecoL;
      else if (*Value == "M" || *Value == "m") O.Level = ecoM;
      else if (*Value == "Q" || *Value == "q") O.Level = ecoQ;
      else if (*Value == "H" || *Value == "h") O.Level = ecoH;
      else return Fail("level must be L, M, Q or H, not " + Shown(*Value));
    } else if (Found == &Version) {
      const std::optional<int> N = ParseNumber<int>(*Value);
      if (!N || *N < 0 || *N > MaxVersion) return Fail("version must be a number from 0 to 40, not " + Shown(*Value));
      O.Version = *N;
    } else if (Found == &Encoding) {
      const std::optional<int> N = ParseNumber<int>(*Value);
      if (!N || !EncodingName(*N)) return Fail("encoding must be a number from 0 to 6, not " + Shown(*Value));
      O.Encoding = *N;
    } else if (Found == &QuietZone) {
      const std::optional<int> N = ParseNumber<int>(*Value);
      if (!N || *N < 0 || *N > 100) return Fail("quiet zone must be a number from 0 to 100, not " + Shown(*Value));
      O.QuietZone = *N;
    } else if (Found == &Type) {
      // Lets --table tell an explicit -t utf8, which it refuses, from the default of the same
      // value, which it replaces with dxf.
      TypeGiven = true;
      if (*Value == "utf8") O.Type = OutputType::Utf8;
      else if (*Value == "text") O.Type = OutputType::Text;
      else if (*Value == "svg") O.Type = OutputType::Svg;
      else if (*Value == "lsp") O.Type = OutputType::Lisp;
      else if (*Value == "dxf") O.Type = OutputType::Dxf;
#ifdef ORVANE_HAVE_PNG
      else if (*Value == "png") O.Type = OutputType::Png;
      else return Fail("type must be utf8, text, svg, lsp, dxf or png, not " + Shown(*Value));
#else
      else return Fail("type must be utf8, text, svg, lsp or dxf, not " + Shown(*Value));
#endif
#ifdef ORVANE_HAVE_PNG
    } else if (Found == &Pixels) {
      const std::optional<int> N = ParseNumber<int>(*Value);
      if (!N || *N < 1 || *N > MaximumPixelsPerModule) return Fail("pixels per module must be a number from 1 to 64, not " + Shown(*Value));
      O.PixelsPerModule = *N;
      PixelsGiven = true;
#else
    } else if (Found == &Pixels) {
      return Fail("unknown option " + Shown(Argument) + ": this build writes no PNG");
#endif
    } else if (Found == &Scale) {
      const std::optional<double> S = ParseNumber<double>(*Value);
      // from_chars also reads "inf" and "nan". Every comparison with NaN is false, so !(S > 0)
      // refuses it where S <= 0 would let it through; isfinite refuses infinity.
      if (!S || !(*S > 0) || !std::isfinite(*S)) return Fail("scale must be a number above 0, not " + Shown(*Value));
      O.Scale = *S;
      ScaleGiven = true;
    } else if (Found == &TableFile) {
      if (Value->empty()) return Fail("table file name is empty");
      O.Table = *Value;
    } else if (Found == &Across) {
      const std::optional<int> N = ParseNumber<int>(*Value);
      if (!N || *N < 1 || *N > 1000) return Fail("codes across must be a number from 1 to 1000, not " + Shown(*Value));
      O.Across = *N;
      SheetOptionGiven = true;
    } else if (Found == &TextColumn || Found == &LabelColumn || Found == &NameColumn) {
      const std::optional<std::size_t> N = ParseNumber<std::size_t>(*Value);
      // Columns count from 1, and 0 means no labels for the label column and derived names for the
      // name column. The texts have to come from somewhere, so their column starts at 1.
      const std::size_t Lowest = Found == &TextColumn ? 1 : 0;
      if (!N || *N < Lowest || *N > 16384)
        return Fail(std::string(Found->Long).substr(2) + " must be a number from " + std::to_string(Lowest) +
                    " to 16384, not " + Shown(*Value));
      if (Found == &TextColumn) O.TextColumn = *N;
      else if (Found == &LabelColumn) O.LabelColumn = *N;
      else O.NameColumn = *N;
      SheetOptionGiven = true;
    } else if (Found == &BlockName) {
      // Stored unchecked, because the rule for names depends on the output type, and -t may come
      // later. Run decodes the name and applies the rule.
      O.BlockName = *Value;
    } else if (Found == &Output) {
      if (Value->empty()) return Fail("output file name is empty");
      O.OutputFile = *Value;
    }
  }
  if (ReadingGiven) {
    // Reading a drawing takes none of the options that make a code.
    const std::string Reading = ReadingGiven->Long;
    // Refers to the option that was given, so the steps below fill List or Check alike.
    std::optional<std::string>& File = ReadingGiven == &ListFile ? O.List : O.Check;
    // "--list=a.dxf b.dxf" ends here, while "--list b.dxf" has no File yet and takes the TEXT
    // below.
    if (File && O.Text) return Fail(Reading + " takes one drawing, not also " + Shown(*O.Text));
    if (!File) {
      if (!O.Text) return Fail(Reading + " needs a DXF file ('-': standard input)");
      if (O.Text->empty()) return Fail(Reading.substr(2) + " file name is empty");
      File = std::move(O.Text);
      // Moving from an optional leaves it holding an emptied string, so it is reset to say that no
      // TEXT was given.
      O.Text.reset();
    }
    // --table would also fail the CodeOptionGiven test below; coming first, this gives the more
    // exact message.
    if (O.Table) return Fail(Reading + " and --table: give one");
    if (O.Json && !O.List) return Fail("--json goes with --list");
    if (CodeOptionGiven) return Fail(Reading + " reads a drawing and takes no option that makes one");
    return Result;
  }
  if (O.Json) return Fail("--json goes with --list");
  if (O.Table) {
    if (O.Text) return Fail("--table and a TEXT: give one");
    // Has to come before the checks of Type here and below: it is what lets --table with --merge
    // or --background pass without a -t.
    if (!TypeGiven) O.Type = OutputType::Dxf;
    if (O.Type != OutputType::Dxf && O.Type != OutputType::Lisp) return Fail("--table writes -t dxf or lsp");
    if (O.BlockName) return Fail("--block-name goes with one code; a table names its blocks with --name-column");
  } else if (SheetOptionGiven) {
    return Fail("--header, --text-column, --label-column, --name-column, --across and --same-version go with --table");
  }
  const bool Block = O.Type == OutputType::Lisp || O.Type == OutputType::Dxf;
  if (O.BlockName && !Block) return Fail("--block-name goes with -t lsp or dxf");
  if (O.Merge && !Block) return Fail("--merge goes with -t lsp or dxf");
  if (O.Hatch && !Block) return Fail("--hatch goes with -t lsp or dxf");
  if (O.Hatch && O.Merge) return Fail("--merge and --hatch are two geometries: give one");
  // A table may be scaled with either of its output types, since RunTable hands the scale to the
  // sheet for both.
  if (ScaleGiven && O.Type != OutputType::Dxf && !O.Table) return Fail("--scale goes with -t dxf");
  if (O.Background && O.Type != OutputType::Dxf) return Fail("--background goes with -t dxf");
  if (PixelsGiven && O.Type != OutputType::Png) return Fail("--pixels goes with -t png");
  return Result;
}

}  // namespace orvane::tools
