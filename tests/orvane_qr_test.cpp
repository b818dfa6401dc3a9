// orvane-qr run as a user runs it: arguments, standard input, files, exit codes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include "cad/block_file.h"
#include "cad/dxf_file.h"
#include "cad/block_geometry.h"
#include "orvane_version.h"
#include "support/symbol_helpers.h"
#include "support/symbol_reader.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  // The exit code, or -1 when the shell did not end by exiting, a value that no expectation in
  // these tests accepts.
  int ExitCode;
  std::string Out;
  std::string Err;
};

// Binary mode keeps line ends as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened reads as an empty string, so a missing output looks the same as an empty one.
std::string ReadFile(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::ostringstream Bytes;
  Bytes << File.rdbuf();
  return Bytes.str();
}

// Makes one shell word of an argument. Inside single quotes the shell leaves everything alone but
// the quote itself, so a quote closes the word, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& Argument) {
  std::string Quoted = "'";
  for (char C : Argument) Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// Gives each test a folder of its own and runs the tool through the shell with its streams on
// files there: in, out and err. The next run overwrites them, so a test that needs an earlier
// run's output keeps its ToolRun, which holds copies.
class OrvaneQr : public ::testing::Test {
protected:
  fs::path Folder;

  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    Folder = fs::temp_directory_path() /
             ("orvane-qr-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  ToolRun Start(const std::vector<std::string>& Arguments, const std::string& Input = "") {
    // The temporary stream closes at the end of this statement, so the input is complete on disk
    // before the shell starts. The file stays afterwards, and a later StartInShell can read it
    // again.
    std::ofstream(Folder / "in", std::ios::binary) << Input;
    return StartInShell("", Arguments, "< " + Quote(Folder / "in"));
  }

  // Runs the tool after the shell commands Setup, with its standard input from InputRedirection
  // (a redirection or a pipe into it).
  ToolRun StartInShell(const std::string& Setup, const std::vector<std::string>& Arguments,
                       const std::string& InputRedirection) {
    std::string Command = Setup;
    // Anything that does not begin with < is a command whose output is piped into the tool. It is
    // put after Setup and in front of the tool, so limits set by Setup hold for both sides of the
    // pipe.
    const bool Piped = InputRedirection.rfind("<", 0) != 0;
    if (Piped) Command.append(InputRedirection).append(" | ");
    Command.append(Quote(ORVANE_QR_PATH));
    for (const std::string& Argument : Arguments) Command.append(" ").append(Quote(Argument));
    if (!Piped) Command.append(" ").append(InputRedirection);
    // These redirections stand last, so in a pipeline they catch the streams of the tool and not
    // those of the command that feeds it.
    Command.append(" > ").append(Quote(Folder / "out"));
    Command.append(" 2> ").append(Quote(Folder / "err"));
    const int Status = std::system(Command.c_str());
    // A pipeline has the status of its last command, here the tool. The files are read only after
    // system has waited for the shell to end.
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadFile(Folder / "out"), ReadFile(Folder / "err")};
  }

  static testing::ModuleGrid GridFromText(const std::string& Text) { return testing::GridFromText(Text, '1'); }
};

TEST_F(OrvaneQr, TextOutputDecodesWithItsQuietZone) {
  // Without -m the quiet zone is 4 modules on each side, hence the 8 added to 25 below. At level H
  // version 1 has room for only 7 bytes, so ten bytes move up to version 2.
  const ToolRun R = Start({"-t", "text", "-l", "H", "Orvane CAD"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_TRUE(R.Err.empty());
  const testing::ModuleGrid Grid = GridFromText(R.Out);
  ASSERT_EQ(Grid.size(), 25u + 8);  // ten bytes take version 2 at H
  // 33 zeros and a line end: the first row is all quiet zone.
  EXPECT_EQ(R.Out.substr(0, 34), std::string(33, '0') + "\n");
  EXPECT_EQ(R.Out.back(), '\n');
  EXPECT_EQ(testing::DecodeSingle(Grid, 3, 0), "Orvane CAD");
}

TEST_F(OrvaneQr, StandardInputIsTakenByteForByte) {
  // A carriage return, a final line end and multibyte characters must all survive. The last input
  // shows that only the argument - stands for standard input; as content it is plain text.
  for (const std::string Input : {"a\r\nb\n", "図面 QR\n", "-"}) {
    const ToolRun R = Start({"-t", "text", "-m", "2"}, Input);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(testing::DecodeSingle(GridFromText(R.Out)), Input);
  }
  const ToolRun Dash = Start({"-t", "text", "-"}, "12345");
  EXPECT_EQ(testing::DecodeSingle(GridFromText(Dash.Out)), "12345");
}

TEST_F(OrvaneQr, TerminalAndSvgOutputsDrawTheSameModules) {
  const ToolRun Text = Start({"-t", "text", "--quiet-zone", "3", "日本の図面"});
  const testing::ModuleGrid Expected = GridFromText(Text.Out);

  // Half blocks, light modules lit, two rows per line.
  const ToolRun Blocks = Start({"-m", "3", "日本の図面"});
  ASSERT_EQ(Blocks.ExitCode, 0);
  testing::ModuleGrid FromBlocks;
  std::istringstream Lines(Blocks.Out);
  for (std::string Line; std::getline(Lines, Line);) {
    std::vector<bool> Upper, Lower;
    // Goes by characters, not bytes: a space is one byte with both halves dark, while the block
    // characters take three bytes in UTF-8. U+2580 lights the upper half, U+2584 the lower and
    // U+2588 both.
    for (std::size_t I = 0; I < Line.size();) {
      bool UpperLight = false, LowerLight = false;
      if (Line[I] == ' ') {
        I += 1;
      } else {
        const std::string C = Line.substr(I, 3);
        UpperLight = C == "\u2580" || C == "\u2588";
        LowerLight = C == "\u2584" || C == "\u2588";
        ASSERT_TRUE(UpperLight || LowerLight) << "unexpected character in " << Line;
        I += 3;
      }
      // Flipped, because the blocks draw the light modules and the grid marks the dark ones.
      Upper.push_back(!UpperLight);
      Lower.push_back(!LowerLight);
    }
    FromBlocks.push_back(Upper);
    FromBlocks.push_back(Lower);
  }
  // 17 + 4v is odd and the two quiet zones add 6, so the symbol has an odd number of rows at any
  // version, while two rows per line give an even number.
  FromBlocks.resize(Expected.size());  // the half row below an odd last row
  EXPECT_EQ(FromBlocks, Expected);

  const ToolRun Svg = Start({"-t", "svg", "-m", "3", "日本の図面"});
  ASSERT_EQ(Svg.ExitCode, 0);
  EXPECT_EQ(Svg.Out.rfind("<?xml", 0), 0u);
  EXPECT_NE(Svg.Out.find("shape-rendering=\"crispEdges\""), std::string::npos);
  // One unit of the viewBox is one module, quiet zone included, so the path's coordinates can
  // index the grid directly.
  const std::string Side = std::to_string(Expected.size());
  EXPECT_NE(Svg.Out.find("viewBox=\"0 0 " + Side + " " + Side + "\""), std::string::npos);
  const std::regex PathPattern("<path [^>]*d=\"([^\"]*)\"");
  std::smatch Path;
  ASSERT_TRUE(std::regex_search(Svg.Out, Path, PathPattern));
  // The first and the last match agree only if there is a single path, so the one read here is the
  // whole drawing.
  EXPECT_EQ(Svg.Out.find("<path"), Svg.Out.rfind("<path"));
  testing::ModuleGrid FromSvg(Expected.size(), std::vector<bool>(Expected.size()));
  const std::string D = Path[1];
  // Each piece is a bar one module high. M3,3h7v1h-7z darkens x 3 to 9 in row 3, which with this
  // quiet zone is the top edge of the top-left finder.
  const std::regex RunPattern("M(\\d+),(\\d+)h(\\d+)v1h-(\\d+)z");
  for (auto It = std::sregex_iterator(D.begin(), D.end(), RunPattern); It != std::sregex_iterator(); ++It) {
    const int X = std::stoi((*It)[1]), Y = std::stoi((*It)[2]), Length = std::stoi((*It)[3]);
    for (int I = 0; I < Length; ++I) FromSvg[Y][X + I] = true;
  }
  EXPECT_EQ(FromSvg, Expected);
}

TEST_F(OrvaneQr, ForcedVersionIsExactOrFails) {
  // One letter would fit version 1, so a side of 17 + 4 x 5 = 37 shows that the requested version
  // was kept.
  const ToolRun Five = Start({"-t", "text", "-m", "0", "--symversion=5", "A"});
  ASSERT_EQ(Five.ExitCode, 0);
  EXPECT_EQ(GridFromText(Five.Out).size(), 37u);
  EXPECT_EQ(testing::DecodeSingle(GridFromText(Five.Out)), "A");

  // Version 1 at L holds 17 bytes, so 18 is the smallest text that overflows it. A text that does
  // not fit gives exit code 1; wrong arguments give 2.
  const ToolRun TooSmall = Start({"-v", "1", "-l", "L", std::string(18, 'a')});
  EXPECT_EQ(TooSmall.ExitCode, 1);
  EXPECT_TRUE(TooSmall.Out.empty());
  EXPECT_NE(TooSmall.Err.find("Trying to store too many bytes"), std::string::npos);

  // Version 40 at L, the roomiest symbol, takes 2953 bytes, so 3000 fit at no level.
  const ToolRun TooLong = Start({"-t", "text"}, std::string(3000, 'a'));
  EXPECT_EQ(TooLong.ExitCode, 1);
}

TEST_F(OrvaneQr, OptionFormsAndEncoding) {
  // The same request spelled twice: short options with the value attached, then long ones with an
  // equals sign and -- to end the options. Both give 21 + 2 x 1 = 23 modules.
  for (const std::vector<std::string>& Arguments :
       {std::vector<std::string>{"-lQ", "-m1", "-ttext", "--encoding", "1", "123"},
        std::vector<std::string>{"--level=Q", "--quiet-zone=1", "--type=text", "--encoding=1", "--", "123"}}) {
    const ToolRun R = Start(Arguments);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(GridFromText(R.Out).size(), 23u);
    EXPECT_EQ(testing::DecodeSingle(GridFromText(R.Out)), "123");
  }
  // After -- even -v, otherwise an option that takes a value, is the text.
  const ToolRun Dashed = Start({"-t", "text", "--", "-v"});
  EXPECT_EQ(testing::DecodeSingle(GridFromText(Dashed.Out)), "-v");
}

TEST_F(OrvaneQr, MixedSegmentsMakeJapaneseTextSmaller) {
  const std::string Address = "東京都千代田区丸の内1丁目9番2号 グラントウキョウサウスタワー";
  const ToolRun Mixed = Start({"-t", "text", "--encoding", "6", Address});
  ASSERT_EQ(Mixed.ExitCode, 0) << Mixed.Err;
  const ToolRun Bytes = Start({"-t", "text", Address});
  // Both runs have the same quiet zone, so a smaller grid means a lower version. In QR's kanji
  // mode a character takes 13 bits, against 24 for its three UTF-8 bytes.
  EXPECT_LT(GridFromText(Mixed.Out).size(), GridFromText(Bytes.Out).size());
  EXPECT_EQ(testing::DecodeSingleText(GridFromText(Mixed.Out), 3, 0), Address);
}

TEST_F(OrvaneQr, WritesTheAutoLispBlockFile) {
  const ToolRun Derived = Start({"-t", "lsp", "-l", "M", "HELLO"});
  ASSERT_EQ(Derived.ExitCode, 0) << Derived.Err;
  // Stands for the symbol the tool should have built. It must carry the same text and level as the
  // runs with -l M HELLO, since the comparisons below cover the whole output.
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"HELLO");
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  EXPECT_EQ(Derived.Out, cad::BlockFileBytes(Symbol, u"QR_HELLO"));

  const ToolRun Named = Start({"-t", "lsp", "--block-name", "Door 7 (図面)", "-l", "M", "HELLO"});
  EXPECT_EQ(Named.Out, cad::BlockFileBytes(Symbol, u"Door 7 (図面)"));
  // No -t here, and the default type draws no block, so a block name is a usage error.
  EXPECT_EQ(Start({"--block-name", "x", "HELLO"}).ExitCode, 2);

  // The derived name of a URL holds nothing a CAD refuses, and the hash of the text makes up
  // for what it dropped, as the window's name does; so does the release 12 name of a DXF.
  const ToolRun Url = Start({"-t", "lsp", "https://example.com/?id=42"});
  ASSERT_EQ(Url.ExitCode, 0) << Url.Err;
  EXPECT_NE(Url.Out.find("(cons 2 \"QR_httpsexamplecomid42_4BFEA425\")"), std::string::npos);
  const ToolRun Dxf = Start({"-t", "dxf", "https://example.com/dwg4/2"});
  ASSERT_EQ(Dxf.ExitCode, 0) << Dxf.Err;
  // The name is 3 + 19 + 1 + 8 = 31 characters, the most that release 12 takes: QR_, the letters
  // and digits kept, an underscore and the hash. The final 2 of the text has no room left and
  // counts only through the hash.
  EXPECT_NE(Dxf.Out.find("\r\n2\r\nQR_httpsexamplecomdwg4_79ABE169\r\n"), std::string::npos);

  const ToolRun Merged = Start({"-t", "lsp", "--merge", "-l", "M", "HELLO"});
  ASSERT_EQ(Merged.ExitCode, 0) << Merged.Err;
  EXPECT_EQ(Merged.Out, cad::BlockFileBytes(Symbol, u"QR_HELLO", {cad::BlockGeometry::Merged, true}));
  // Merging has to pay: the result must be less than half the size of the plain block file.
  EXPECT_LT(Merged.Out.size() * 2, Derived.Out.size());
  EXPECT_EQ(Start({"--merge", "HELLO"}).ExitCode, 2);

  const ToolRun Hatch = Start({"-t", "lsp", "--hatch", "-l", "M", "HELLO"});
  ASSERT_EQ(Hatch.ExitCode, 0) << Hatch.Err;
  EXPECT_EQ(Hatch.Out, cad::BlockFileBytes(Symbol, u"QR_HELLO", {cad::BlockGeometry::Hatch, true}));
  EXPECT_NE(Hatch.Out.find("(cons 0 \"HATCH\")"), std::string::npos);
  const ToolRun HatchDxf = Start({"-t", "dxf", "--hatch", "-l", "M", "HELLO"});
  ASSERT_EQ(HatchDxf.ExitCode, 0) << HatchDxf.Err;
  EXPECT_EQ(HatchDxf.Out, cad::DxfFileBytes(Symbol, {u"QR_HELLO", 1.0, {cad::BlockGeometry::Hatch, false}}));
  // AC1015 names a DXF format later than release 12, which has no HATCH entity.
  EXPECT_NE(HatchDxf.Out.find("\r\nAC1015\r\n"), std::string::npos);
}

TEST_F(OrvaneQr, WritesTheOutputFile) {
  const fs::path File = Folder / "symbol.svg";
  const ToolRun R = Start({"-t", "svg", "-o", File.string(), "CAD"});
  ASSERT_EQ(R.ExitCode, 0);
  EXPECT_TRUE(R.Out.empty());
  // The file must hold the very bytes that go to standard output without -o.
  EXPECT_EQ(ReadFile(File), Start({"-t", "svg", "CAD"}).Out);

  // The folder is not there and the tool is not to create it. The arguments are well formed, so
  // the code is 1 and not 2.
  const ToolRun Unwritable = Start({"-o", (Folder / "missing" / "x.svg").string(), "CAD"});
  EXPECT_EQ(Unwritable.ExitCode, 1);
  EXPECT_NE(Unwritable.Err.find("cannot write"), std::string::npos);
}

// A write that fails half-way (here: the file size limit of the shell that starts the tool)
// keeps the previous output file whole and leaves no temporary file behind.
TEST_F(OrvaneQr, AFailedWriteKeepsThePreviousOutputFile) {
  const fs::path File = Folder / "symbol.svg";
  std::ofstream(File, std::ios::binary) << "the previous symbol";
  // Leaves the text as the standard input of the next run.
  ASSERT_GT(Start({"-t", "svg"}, std::string(1000, 'a')).Out.size(), 8 * 1024u);
  // Shells count ulimit -f in blocks of 512 or 1024 bytes, so 8 allows at most 8 KiB, which the
  // symbol was just shown to exceed. The tool inherits the ignored XFSZ, so passing the limit is a
  // failed write; otherwise the signal would end the tool before it could report anything.
  const ToolRun Big = StartInShell("trap '' XFSZ; ulimit -f 8; ", {"-t", "svg", "-o", File.string()},
                                   "< " + Quote(Folder / "in"));
  EXPECT_EQ(Big.ExitCode, 1);
  EXPECT_NE(Big.Err.find("cannot write '" + File.string() + "'"), std::string::npos) << Big.Err;
  EXPECT_EQ(ReadFile(File), "the previous symbol");
  // The fixture's in, out and err have no extension, so a leftover file with one stands out.
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
    EXPECT_EQ(Entry.path().extension(), Entry.path() == File ? ".svg" : "") << Entry.path();
}

// -o replaces only a regular file: a device node stays one (root's /dev/null was once turned
// into a file), a FIFO's reader gets the symbol, and /dev/stdout into a pipe is the pipe.
TEST_F(OrvaneQr, OutputToADeviceOrAFifoGoesIntoIt) {
  // Taken first from a plain run, for the FIFO and the pipe to be compared with.
  const std::string Symbol = Start({"-t", "text", "HI"}).Out;
  const fs::path Null = Folder / "null";
  // A node of the test's own, so the system's /dev/null is not at stake. Character device 1, 3 is
  // the null device on Linux.
  if (::mknod(Null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const ToolRun R = Start({"-t", "text", "-o", Null.string(), "HI"});
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_TRUE(fs::is_character_file(Null));
  } else {
    // Making a device node takes privileges, so an ordinary user passes without this part, but a
    // failure as root counts.
    EXPECT_NE(::geteuid(), 0u) << "root could not make a device node";
  }

  const fs::path Fifo = Folder / "fifo", Got = Folder / "got", Status = Folder / "status";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0666), 0);
  const std::string Tool = Quote(ORVANE_QR_PATH) + " -t text -o ";
  // cat starts first, in the background, because opening a FIFO for writing blocks until it has a
  // reader. The tool's exit code goes to a file, as the command's own status is that of wait, and
  // wait lets cat finish before Got is read.
  std::string Command = "cat " + Quote(Fifo) + " > " + Quote(Got) + " & " + Tool + Quote(Fifo) + " HI; echo $? > " +
                        Quote(Status) + "; wait";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  EXPECT_EQ(ReadFile(Status), "0\n");
  EXPECT_EQ(ReadFile(Got), Symbol);
  EXPECT_TRUE(fs::is_fifo(Fifo));

  // The pipeline reports the status of cat, so the tool's code goes to the file again. Sent to
  // standard output instead, it would end up in the pipe behind the symbol.
  Command = "{ " + Tool + "/dev/stdout HI; echo $? > " + Quote(Status) + "; } | cat > " + Quote(Got);
  ASSERT_EQ(std::system(Command.c_str()), 0);
  EXPECT_EQ(ReadFile(Status), "0\n");
  EXPECT_EQ(ReadFile(Got), Symbol);
}

// Only the encodings the encoder knows are taken, and a symbol never carries less than the
// whole text: the characters the chosen mode cannot hold are named and nothing is written.
TEST_F(OrvaneQr, AnEncodingThatCannotHoldTheTextIsRefused) {
  struct Case {
    std::vector<std::string> Arguments;
    // What the message has to list: the characters in quotes, or the code point for one that does
    // not print.
    std::vector<std::string> Named;
  };
  // Only what the mode lacks is expected by name: encoding 2 takes A, B and - but not the small c,
  // and encoding 3 takes A but neither the kanji nor the emoji.
  const Case Cases[] = {
      {{"--encoding", "1", "Hello \xE6\x97\xA5\xE6\x9C\xAC"}, {"'H'", "'e'", "'l'", "'o'", "' '", "'\xE6\x97\xA5'", "'\xE6\x9C\xAC'"}},
      {{"--encoding", "2", "AB-c\n"}, {"'c'", "U+000A"}},
      {{"--encoding", "3", "A\xE6\x97\xA5\xF0\x9F\x98\x80"}, {"'\xE6\x97\xA5'", "'\xF0\x9F\x98\x80'"}},
  };
  for (const Case& C : Cases) {
    const ToolRun R = Start(C.Arguments);
    EXPECT_EQ(R.ExitCode, 1) << R.Err;
    EXPECT_TRUE(R.Out.empty());
    EXPECT_NE(R.Err.find("cannot hold"), std::string::npos) << R.Err;
    for (const std::string& Character : C.Named) EXPECT_NE(R.Err.find(Character), std::string::npos) << R.Err;
  }
  // Hello has two l, and a character is to be named once, however often it occurs.
  EXPECT_EQ(Start({"--encoding", "1", "Hello"}).Err.find("'l' 'l'"), std::string::npos);
  const ToolRun Latin1 = Start({"-t", "text", "--encoding", "3", "Caf\xC3\xA9"});
  ASSERT_EQ(Latin1.ExitCode, 0) << Latin1.Err;
  // The UTF-8 pair C3 A9 goes into the symbol as the single Latin-1 byte E9, and that raw byte is
  // what the decoder gives back.
  EXPECT_EQ(testing::DecodeSingle(GridFromText(Latin1.Out)), "Caf\xE9");
}

#if !defined(__SANITIZE_ADDRESS__)
// Out of memory on a huge standard input ends the run with a reason, not an abort. (Under
// AddressSanitizer a limit on the address space stops the program before it starts.)
TEST_F(OrvaneQr, RunningOutOfMemoryEndsWithAReason) {
  // ulimit -v counts in KiB, so the tool has about 200 MB for 400 MB of input. tr turns the zero
  // bytes into letters, which makes the input ordinary text that is merely too long. The limit
  // covers head and tr as well, but they stream and need little.
  const ToolRun R = StartInShell("ulimit -v 200000; ", {"-t", "text"}, "head -c 400000000 /dev/zero | tr '\\0' a");
  EXPECT_EQ(R.ExitCode, 1) << R.Err;
  EXPECT_NE(R.Err.find("orvane-qr: out of memory"), std::string::npos) << R.Err;
}
#endif

TEST_F(OrvaneQr, BadArgumentsExitTwoWithAReasonAndTheUsage) {
  struct Case {
    std::vector<std::string> Arguments;
    // Standard input for the run, filled where the fault lies in piped text.
    std::string Input;
    std::string Reason;
  };
  // Many rows sit at an edge: 41 where 40 is the top, 256 characters where 255 are allowed, or
  // numbers at and beyond the limit of an int, which must not wrap into range. E6 97 after ok is a
  // three-byte character cut short, so the error is at offset 2, where it starts. A line break in
  // a bad value shows as \x0A, which keeps the reason on one line.
  const Case Cases[] = {
      {{"--colour", "x"}, "", "unknown option '--colour'"},
      {{"--colour\nred", "x"}, "", "unknown option '--colour\\x0Ared'"},
      {{"-l", "X", "x"}, "", "level must be L, M, Q or H"},
      {{"-v", "41", "x"}, "", "version must be a number from 0 to 40"},
      {{"-v", "-1", "x"}, "", "version must be a number from 0 to 40"},
      {{"-v", "3x", "x"}, "", "version must be a number from 0 to 40"},
      {{"--symversion", "41", "x"}, "", "version must be a number from 0 to 40"},
      // The symbol version's old long name.
      {{"--version=5", "x"}, "", "--version takes no value; the symbol version is -v N or --symversion N"},
      {{"--version", "5", "x"}, "", "more than one TEXT"},
      {{"-V5"}, "", "--version takes no value"},
      {{"-m", "101", "x"}, "", "quiet zone must be a number from 0 to 100"},
      {{"-t", "pdf", "x"}, "", "type must be utf8, text, svg, lsp, dxf or png"},
      {{"-t", "png", "-s", "0", "x"}, "", "pixels per module must be a number from 1 to 64"},
      {{"-t", "png", "-s", "65", "x"}, "", "pixels per module must be a number from 1 to 64"},
      {{"-t", "svg", "-s", "4", "x"}, "", "--pixels goes with -t png"},
      {{"-t", "text", "--merge", "x"}, "", "--merge goes with -t lsp or dxf"},
      {{"-t", "svg", "--hatch", "x"}, "", "--hatch goes with -t lsp or dxf"},
      {{"-t", "lsp", "--hatch", "--merge", "x"}, "", "--merge and --hatch are two geometries: give one"},
      {{"-t", "lsp", "--hatch=1", "x"}, "", "--hatch takes no value"},
      {{"-t", "lsp", "--scale", "2", "x"}, "", "--scale goes with -t dxf"},
      {{"-t", "lsp", "--background", "x"}, "", "--background goes with -t dxf"},
      {{"-t", "dxf", "--scale", "0", "x"}, "", "scale must be a number above 0"},
      {{"-t", "dxf", "--scale", "2,5", "x"}, "", "scale must be a number above 0"},
      {{"-t", "dxf", "--block-name", "QR 7", "x"}, "", "block name cannot be a DXF block name"},
      {{"-t", "dxf", "--block-name", "QR\n7", "x"}, "", "block name cannot be a DXF block name: 'QR\\x0A7'"},
      {{"--encoding", "-1", "x"}, "", "encoding must be a number from 0 to 6"},
      {{"--encoding", "7", "x"}, "", "encoding must be a number from 0 to 6"},
      {{"--encoding=2147483647", "x"}, "", "encoding must be a number from 0 to 6"},
      {{"--encoding", "99999999999", "x"}, "", "encoding must be a number from 0 to 6"},
      {{"-l"}, "", "option --level needs a value"},
      {{"a", "b"}, "", "more than one TEXT"},
      {{}, "ok\xE6\x97", "input is not valid UTF-8 at byte offset 2"},
      {{"abc\xFF"}, "", "input is not valid UTF-8 at byte offset 3"},
      {{"-t", "lsp", "--block-name", "Door \"7\"", "x"}, "", "block name holds characters a CAD refuses: \""},
      {{"-t", "lsp", "--block-name=id=42;a\\b", "x"}, "", "block name holds characters a CAD refuses: = ; \\"},
      {{"-t", "lsp", "--block-name", "tab\there", "x"}, "", "block name holds characters a CAD refuses: U+0009"},
      {{"-t", "lsp", "--block-name", "", "x"}, "", "block name is empty"},
      {{"-t", "lsp", "--block-name", std::string(256, 'n'), "x"}, "", "block name is longer than 255"},
      {{"-t", "lsp", "--block-name", "a\xFF", "x"}, "", "block name is not valid UTF-8"},
  };
  for (const Case& C : Cases) {
    const ToolRun R = Start(C.Arguments, C.Input);
    EXPECT_EQ(R.ExitCode, 2) << C.Reason;
    // The reason has to stand in the first line, ahead of the usage text.
    const std::string FirstLine = R.Err.substr(0, R.Err.find('\n'));
    EXPECT_NE(FirstLine.find(C.Reason), std::string::npos) << FirstLine;
    EXPECT_NE(R.Err.find("usage: orvane-qr"), std::string::npos);
    EXPECT_TRUE(R.Out.empty());
  }
  const ToolRun Help = Start({"--help"});
  EXPECT_EQ(Help.ExitCode, 0);
  // When asked for, the usage goes to standard output with code 0; after an error it goes to
  // standard error.
  EXPECT_EQ(Help.Out.rfind("usage: orvane-qr", 0), 0u);
  EXPECT_NE(Help.Out.find("-v, --symversion"), std::string::npos);
  EXPECT_NE(Help.Out.find("-V, --version"), std::string::npos);
}

// -V prints the name and the project's version, and nothing else happens: no symbol, no
// reading of standard input.
// Texts that a drawing must give back exactly, each with its JSON string: Japanese, line ends
// and a tab, backslashes, the six characters of a DXF escape, and a character beyond the BMP.
struct KeptTextCase {
  std::string Text;
  // Includes the surrounding quotes, because JsonField returns the value with them.
  std::string Json;
  std::string Listed;  // the first line as --list shows it
};
// ADrawingSavedAgainByEzdxfKeepsItsText picks the second row by its index, so a new row belongs at
// the end. The fourth text only looks like a DXF escape: it has to come back as those eight
// characters and not as 東, which is U+6771.
const KeptTextCase KeptTexts[] = {
    {"東京都千代田区 図面", R"("東京都千代田区 図面")", "東京都千代田区 図面"},
    {"line1\r\nline2\ttab", R"("line1\r\nline2\ttab")", R"(line1\r\n...)"},
    {R"(C:\drawings\A-101)", R"("C:\\drawings\\A-101")", R"(C:\\drawings\\A-101)"},
    {R"(\U+6771)", R"("\\U+6771")", R"(\\U+6771)"},
    {"図面 🏗 \"A\"", R"("図面 🏗 \"A\"")", "図面 🏗 \"A\""},
};

// The one value of a field in --list --json's output, as it stands.
std::string JsonField(const std::string& Json, const std::string& Field) {
  const std::string Key = "\"" + Field + "\": ";
  const std::size_t At = Json.find(Key);
  if (At == std::string::npos) return "";
  const std::size_t From = At + Key.size();
  // Cuts at the last closing brace instead of parsing, so the value is exact only for the final
  // field of a listing with one object, which is where the text stands. Quotes and braces inside
  // the text do no harm.
  return Json.substr(From, Json.rfind('}') - From);
}

TEST_F(OrvaneQr, ListingAndCheckingGiveTheKeptTextsBack) {
  for (const KeptTextCase& Case : KeptTexts) {
    const fs::path Drawing = Folder / "code.dxf";
    ASSERT_EQ(Start({"-t", "dxf", "-l", "Q", "-o", Drawing.string(), Case.Text}).ExitCode, 0) << Case.Text;

    const ToolRun Json = Start({"--list", "--json", Drawing.string()});
    ASSERT_EQ(Json.ExitCode, 0) << Json.Err;
    EXPECT_EQ(JsonField(Json.Out, "text"), Case.Json) << Json.Out;
    EXPECT_NE(Json.Out.find("\"references\": 1, "), std::string::npos) << Json.Out;
    EXPECT_NE(Json.Out.find("\"level\": \"Q\", \"encoding\": 0, \"geometry\": \"modules\", \"module_size\": 1, "
                            "\"background\": false, \"quiet_zone\": 4, "),
              std::string::npos)
        << Json.Out;
    EXPECT_EQ(Json.Out.front(), '[');

    const ToolRun Lines = Start({"--list", "-"}, ReadFile(Drawing));
    ASSERT_EQ(Lines.ExitCode, 0) << Lines.Err;
    EXPECT_NE(Lines.Out.find("\t1 reference\tversion "), std::string::npos) << Lines.Out;
    // 9 is the length of the word modules with its two tabs; the rest of the line must be the text
    // and nothing else.
    EXPECT_EQ(Lines.Out.substr(Lines.Out.find("\tmodules\t") + 9), Case.Listed + "\n");

    const ToolRun Check = Start({"--check", Drawing.string()});
    EXPECT_EQ(Check.ExitCode, 0) << Check.Out << Check.Err;
    EXPECT_EQ(Check.Out.substr(Check.Out.find('\t')), "\tok\n");
  }
}

// A drawing changed after it was written: a module gone, or the kept text edited, differs.
TEST_F(OrvaneQr, CheckFindsAModuleGoneOrTheKeptTextChanged) {
  const ToolRun Written = Start({"-t", "dxf", R"(C:\drawings\A-101)"});
  ASSERT_EQ(Written.ExitCode, 0) << Written.Err;
  // The groups of the second SOLID (the first carries the kept code) left out, pair by pair.
  std::string ModuleGone;
  int Solids = 0;
  bool Dropping = false;
  // A DXF file is made of pairs of lines, a group code and its value. Each turn copies one pair
  // with its line ends, so ModuleGone differs from the original only by the dropped entity.
  for (std::size_t At = 0; At < Written.Out.size();) {
    const std::size_t CodeEnd = Written.Out.find("\r\n", At);
    const std::size_t ValueEnd = Written.Out.find("\r\n", CodeEnd + 2);
    // Stops at an incomplete pair. Going on with npos would wrap the position round to the start
    // of the file.
    ASSERT_NE(ValueEnd, std::string::npos);
    const std::string Code = Written.Out.substr(At, CodeEnd - At);
    const std::string Value = Written.Out.substr(CodeEnd + 2, ValueEnd - CodeEnd - 2);
    // Group 0 opens the next entity, so dropping starts at the second SOLID and ends at the group
    // 0 after it. && lets the count go up only for a SOLID.
    if (Code == "0") Dropping = Value == "SOLID" && ++Solids == 2;
    if (!Dropping) ModuleGone += Written.Out.substr(At, ValueEnd + 2 - At);
    At = ValueEnd + 2;
  }
  ASSERT_GT(Solids, 2);
  // The drawing keeps a backslash as \U+005C with exactly four hex digits, so the A behind it
  // already belongs to the text.
  const std::string KeptEnd = R"(\U+005CA-101)";
  std::string TextChanged = Written.Out;
  ASSERT_NE(TextChanged.find(KeptEnd), std::string::npos);
  TextChanged.replace(TextChanged.find(KeptEnd), KeptEnd.size(), R"(\U+005CA-102)");

  const ToolRun Gone = Start({"--check", "-"}, ModuleGone);
  EXPECT_EQ(Gone.ExitCode, 1) << Gone.Err;
  EXPECT_EQ(Gone.Out, "QR_CdrawingsA-101_89BDDB7B\tdiffers (1 module)\n");
  const ToolRun Changed = Start({"--check", "-"}, TextChanged);
  EXPECT_EQ(Changed.ExitCode, 1) << Changed.Err;
  // Another text makes another symbol. How many modules differ is left open here; the result only
  // must not equal that of the single missing module.
  EXPECT_EQ(Changed.Out.rfind("QR_CdrawingsA-101_89BDDB7B\tdiffers (", 0), 0u) << Changed.Out;
  EXPECT_NE(Changed.Out, Gone.Out);
  // Listing reports the text kept in the drawing, so the edit shows there.
  EXPECT_NE(Start({"--list", "-"}, TextChanged).Out.find(R"(A-102)"), std::string::npos);
}

// What is no DXF drawing exits 2 with the reader's reason and its line; a drawing without our
// codes lists nothing.
TEST_F(OrvaneQr, ADrawingThatCannotBeReadExitsTwo) {
  for (const char* Option : {"--check", "--list"}) {
    // The third line stands where a group code is due, so the reader has to stop there and name
    // that line.
    const ToolRun Text = Start({Option, "-"}, "0\r\nSECTION\r\nno number\r\n");
    EXPECT_EQ(Text.ExitCode, 2) << Option;
    EXPECT_NE(Text.Err.find("line 3"), std::string::npos) << Text.Err;
    EXPECT_TRUE(Text.Out.empty());
    EXPECT_EQ(Start({Option, (Folder / "missing.dxf").string()}).ExitCode, 2);
  }
  // Its lines end in LF alone, while the tool itself writes CR LF; the reader has to take both.
  const ToolRun Empty = Start({"--check", "-"}, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(Empty.ExitCode, 0) << Empty.Err;
  EXPECT_TRUE(Empty.Out.empty());
  EXPECT_EQ(Start({"--list", "--json", "-"}, "0\nEOF\n").Out, "[]\n");
  // Wrong numbers of drawings and options that do not go together: none or two files for --list,
  // --json with --check or alone, an output type while listing, and both commands at once.
  for (const std::vector<std::string>& Bad :
       {std::vector<std::string>{"--list"}, {"--list", "a.dxf", "b.dxf"}, {"--check", "--json", "a.dxf"},
        {"--json", "TEXT"}, {"--list", "-t", "dxf", "a.dxf"}, {"--list", "a.dxf", "--check", "b.dxf"}}) {
    const ToolRun R = Start(Bad);
    EXPECT_EQ(R.ExitCode, 2) << Bad[0] << " " << Bad[1];
    EXPECT_NE(R.Err.find("usage:"), std::string::npos);
  }
}

// The drawing saved again by ezdxf (handles, subclass markers, another layout of the groups)
// still lists the same text and checks ok.
TEST_F(OrvaneQr, ADrawingSavedAgainByEzdxfKeepsItsText) {
  // The path is tested first, since without one the shell would get a command that starts with -c.
  // The import then shows whether the module is there, with its error output hidden.
  if (std::string(ORVANE_PYTHON3).empty() ||
      std::system((std::string(ORVANE_PYTHON3) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  // The text with line ends and a tab. A format made of lines cannot hold these as they are, so
  // their escapes have to survive another program's reader and writer.
  const KeptTextCase& Case = KeptTexts[1];
  for (const char* Geometry : {"--merge", "--hatch"}) {
    const fs::path Ours = Folder / "ours.dxf", Saved = Folder / "saved.dxf";
    ASSERT_EQ(Start({"-t", "dxf", Geometry, "-o", Ours.string(), Case.Text}).ExitCode, 0);
    // The paths go in as arguments and not into the script's text, so the shell's quoting is all
    // they need.
    const std::string Save = std::string(ORVANE_PYTHON3) + " -c 'import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); " +
                             "d.saveas(sys.argv[2])' " + Quote(Ours.string()) + " " + Quote(Saved.string());
    ASSERT_EQ(std::system(Save.c_str()), 0);
    const ToolRun Json = Start({"--list", "--json", Saved.string()});
    ASSERT_EQ(Json.ExitCode, 0) << Json.Err;
    EXPECT_EQ(JsonField(Json.Out, "text"), Case.Json) << Geometry;
    EXPECT_EQ(Start({"--check", Saved.string()}).ExitCode, 0) << Geometry;
  }
}

TEST_F(OrvaneQr, VersionOptionPrintsTheProjectVersion) {
  for (const char* Option : {"-V", "--version"}) {
    const ToolRun R = Start({Option}, "never read");
    EXPECT_EQ(R.ExitCode, 0) << Option;
    // ORVANE_VERSION has to be a string literal, as the compiler joins it to the name. Any lines
    // after the first are left open.
    EXPECT_EQ(R.Out.substr(0, R.Out.find('\n')), "orvane-qr (Orvane) " ORVANE_VERSION) << Option;
    EXPECT_TRUE(R.Err.empty()) << R.Err;
  }
  // The symbol version is -v and --symversion.
  for (const std::vector<std::string>& Arguments : {std::vector<std::string>{"-v", "3", "-t", "text", "-m", "0", "A"},
                                                   std::vector<std::string>{"--symversion", "3", "-t", "text", "-m", "0", "A"}}) {
    const ToolRun R = Start(Arguments);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    // 17 + 4 x 3 = 29 with no quiet zone, so both spellings chose the version of the symbol
    // instead of printing that of the tool.
    EXPECT_EQ(GridFromText(R.Out).size(), 29u);
  }
}

}  // namespace
}  // namespace orvane
