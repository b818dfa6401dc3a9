#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace orvane::platform {
namespace {

const std::string Sample =
    "; written by hand\r\n"
    "[Other]\r\n"
    "Version=99\r\n"
    "\r\n"
    " [ qrcode ] \r\n"
    "  version = 12 \r\n"
    "Scale=\"2.5\"\r\n"
    "# a comment=1\r\n"
    "\r\n"
    "[Last]\r\n"
    "x=1";

TEST(IniFile, NamesMatchWithoutRegardToCaseOrBlanks) {
  const IniFile File = IniFile::Parse(Sample);
  EXPECT_EQ(File.ReadInteger(u"QRCODE", u"Version", 3), 12);
  EXPECT_EQ(File.ReadString(u"QRCode", u"SCALE"), u"2.5");
  EXPECT_EQ(File.ReadInteger(u"Other", u"Version", 3), 99);
  EXPECT_EQ(File.ReadString(u"QRCODE", u"# a comment"), std::nullopt);
  EXPECT_EQ(File.ReadString(u"Missing", u"Version"), std::nullopt);
  EXPECT_EQ(File.ReadString(u"Last", u"x"), u"1");
}

TEST(IniFile, IntegersThatAreNotIntegersGiveTheDefault) {
  struct Case {
    const char* Value;
    int Expected;
  };
  const Case Cases[] = {{"39", 39}, {"-1", -1}, {"+7", 7}, {"12x", 3}, {"", 3}, {"x", 3}, {"99999999999", 3}, {"1 2", 3},
                      {"+-1", 3}, {"-+1", 3}, {"++1", 3}, {"--1", 3}, {"+", 3}, {"-", 3}};
  for (const Case& C : Cases) {
    const IniFile File = IniFile::Parse(std::string("[S]\nKey=") + C.Value);
    EXPECT_EQ(File.ReadInteger(u"S", u"Key", 3), C.Expected) << C.Value;
  }
}

TEST(IniFile, WritingChangesOnlyTheKeysLines) {
  IniFile File = IniFile::Parse(Sample);
  File.WriteInteger(u"QRCODE", u"Version", 5);
  File.WriteInteger(u"QRCODE", u"ErrorLevel", -1);
  File.WriteString(u"QRCODE", u"Scale", u"");
  EXPECT_EQ(File.Bytes(),
            "; written by hand\r\n"
            "[Other]\r\n"
            "Version=99\r\n"
            "\r\n"
            " [ qrcode ] \r\n"
            "version=5\r\n"
            "Scale=\r\n"
            "# a comment=1\r\n"
            "ErrorLevel=-1\r\n"
            "\r\n"
            "[Last]\r\n"
            "x=1");
  EXPECT_EQ(IniFile::Parse(File.Bytes()).ReadString(u"QRCODE", u"Scale"), u"");
}

TEST(IniFile, MissingFileAndSectionAreCreated) {
  testing::TempFolder Folder;
  IniFile File = IniFile::Load(Folder / "missing.ini");
  File.WriteInteger(u"QRCODE", u"Version", 3);
  File.WriteString(u"QRCODE", u"Scale", u"1.0");
  File.Save(Folder / "new.ini");
  EXPECT_EQ(Folder.Read("new.ini"), "[QRCODE]\r\nVersion=3\r\nScale=1.0\r\n");

  IniFile Other = IniFile::Parse("[A]\nk=v");
  Other.WriteInteger(u"QRCODE", u"Version", 1);
  EXPECT_EQ(Other.Bytes(), "[A]\nk=v\r\n[QRCODE]\r\nVersion=1\r\n");
}

// Lines the writer does not own keep their bytes, also bytes that are not text in the file's
// encoding: another program's Latin-1 value, or a file that is not text at all.
TEST(IniFile, EveryOtherLineKeepsItsBytes) {
  const std::string Latin1 = "[Other]\r\nname=Gr\xF6\xDF" "e\r\n[QRCODE]\r\nVersion=1\r\n";
  IniFile File = IniFile::Parse(Latin1);
  File.WriteInteger(u"QRCODE", u"Version", 7);
  File.WriteString(u"QRCODE", u"Scale", u"2.0");
  EXPECT_EQ(File.Bytes(), "[Other]\r\nname=Gr\xF6\xDF" "e\r\n[QRCODE]\r\nVersion=7\r\nScale=2.0\r\n");

  std::string Noise(4096, '\0');
  unsigned Seed = 12345;
  for (char& Byte : Noise) Byte = static_cast<char>((Seed = Seed * 1103515245 + 12345) >> 16);
  Noise[0] = 'x';  // no byte-order mark by chance
  IniFile Random = IniFile::Parse(Noise);
  Random.WriteInteger(u"QRCODE", u"Version", 3);
  Random.WriteInteger(u"QRCODE", u"ErrorLevel", 1);
  Random.WriteString(u"QRCODE", u"Scale", u"1.0");
  ASSERT_GE(Random.Bytes().size(), Noise.size());
  EXPECT_EQ(Random.Bytes().substr(0, Noise.size()), Noise);
  EXPECT_LE(Random.Bytes().size(), Noise.size() + 48);
  EXPECT_EQ(IniFile::Parse(Random.Bytes()).ReadString(u"QRCODE", u"Scale"), u"1.0");
}

TEST(IniFile, ALineBreakInAKeyOrValueIsRefused) {
  IniFile File = IniFile::Parse("[Keep]\r\na=1\r\n[QRCODE]\r\nScale=1.0\r\n");
  const std::string Before = File.Bytes();
  EXPECT_THROW(File.WriteString(u"QRCODE", u"Scale", u"2.0\r\n[Keep]\r\na=HACKED"), EIniLineBreak);
  EXPECT_THROW(File.WriteString(u"QRCODE", u"Scale", u"2.0\n"), EIniLineBreak);
  EXPECT_THROW(File.WriteString(u"QRCODE", u"Sc\rale", u"2.0"), EIniLineBreak);
  EXPECT_EQ(File.Bytes(), Before);
}

TEST(IniFile, KeepsTheFilesEncoding) {
  IniFile File = IniFile::Parse(std::string("\xFF\xFE[\0A\0]\0\r\0\n\0", 12));
  File.WriteString(u"A", u"k", u"\u65E5");
  EXPECT_EQ(File.Bytes(), std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\xE5\x65\r\0\n\0", 22));
  EXPECT_EQ(IniFile::Parse(File.Bytes()).ReadString(u"a", u"K"), u"\u65E5");

  // A character the code page lacks turns the whole file into UTF-8 with its mark.
  IniFile Ansi = IniFile::Parse("[A]\r\nx=1\r\n");
  Ansi.WriteString(u"A", u"k", u"\xD800");
  EXPECT_EQ(Ansi.Bytes().substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(IniFile::Parse(Ansi.Bytes()).ReadString(u"A", u"x"), u"1");

  // A UTF-16 file cut inside its last code unit: new units cannot follow the stray byte, so the
  // file turns into UTF-8 and the new section is found again.
  IniFile Cut = IniFile::Parse(std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0\xE5", 17));
  Cut.WriteString(u"QRCODE", u"Scale", u"2.0");
  EXPECT_EQ(Cut.Bytes().substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(IniFile::Parse(Cut.Bytes()).ReadString(u"QRCODE", u"Scale"), u"2.0");
}

}  // namespace
}  // namespace orvane::platform
