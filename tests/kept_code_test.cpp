// The text kept with each code: written as ASCII-only xdata within the limits of one object,
// and read back exactly, also after another program re-saved it.

#include "cad/kept_code.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "qrcode/qr_code_generator.h"

namespace orvane::cad {
namespace {

// Checks that a code's text and settings survive being written as xdata groups and read back. A
// helper here builds a KeptCode with fixed settings; XDataGroups turns it into groups, a shared
// check tests the size and character limits, and ReadKeptCode must then return an equal value.
// Other tests pin the exact escapes, group order and Lisp form, feed in hand-written groups as
// other programs may save them, and match each refusal to its fault. The largest texts are also
// run through the QR generator, which shows that they are real capacity limits.
KeptCode CodeOf(std::u16string Text, int Encoding = 0) {
  KeptCode Code;
  Code.Text = std::move(Text);
  // The round trip needs version 7 to be kept even beside 7089 digits, so neither writing nor
  // reading may reject a text for being too long for the stored version.
  Code.Version = 7;
  Code.Level = ecoQ;
  Code.Encoding = Encoding;
  Code.Geometry = BlockGeometry::Merged;
  // 2.5 has an exact binary form, so the equality check after the trip through decimal text needs
  // no tolerance.
  Code.ModuleSize = 2.5;
  Code.Background = true;
  return Code;
}

// Every string of the xdata: ASCII, within one string's bytes.
void ExpectWritable(const std::vector<XDataGroup>& Groups) {
  EXPECT_LE(XDataSize(Groups), XDataBudget);
  for (const XDataGroup& G : Groups) {
    EXPECT_LE(G.Value.size(), XDataStringBytes);
    // Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above
    // 0x7F). ASSERT leaves only this helper; the calling test carries on.
    for (char C : G.Value) ASSERT_TRUE(C >= 0x20 && C < 0x7F) << "not printable ASCII: " << G.Value;
    // No escape is cut at the string's end.
    const std::size_t LastEscape = G.Value.rfind('\\');
    // An escape such as \U+6771 takes seven characters. A literal backslash is itself escaped, so
    // the last backslash in a string starts an escape, and all seven must fit before the end.
    if (LastEscape != std::string::npos) {
      EXPECT_LE(LastEscape + 7, G.Value.size()) << G.Value;
    }
  }
}

struct RoundTripCase {
  // Becomes part of the generated test name, so it must be unique and use only letters and digits.
  const char* Name;
  std::u16string Text;
  int Encoding = 0;
};

// GoogleTest finds this by argument lookup and prints the short name instead of a text that may
// run to thousands of characters.
void PrintTo(const RoundTripCase& Case, std::ostream* Out) { *Out << Case.Name; }

class KeptCodeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(KeptCodeRoundTrip, ComesBackExactly) {
  const KeptCode Code = CodeOf(GetParam().Text, GetParam().Encoding);
  const std::vector<XDataGroup> Groups = XDataGroups(Code);
  ExpectWritable(Groups);
  const KeptCodeReading Read = ReadKeptCode(Groups);
  // Must stop here on failure, because the next line dereferences the optional.
  ASSERT_TRUE(Read.Code) << Read.Reason;
  EXPECT_EQ(*Read.Code, Code);
}

std::u16string Repeated(std::u16string_view Part, int Times) {
  std::u16string Text;
  for (int I = 0; I < Times; ++I) Text += Part;
  return Text;
}

// Sizes are chosen to the character: 709 tens make 7090 digits, cut to 7089; 738 emoji of four
// UTF-8 bytes plus one letter make 2953 bytes. In ManyEscapes, the x and 36 escapes take 253
// bytes, so a 37th would cross the border at 255.
INSTANTIATE_TEST_SUITE_P(Texts, KeptCodeRoundTrip,
                         ::testing::Values(RoundTripCase{"Empty", u""},
                                           RoundTripCase{"Japanese", u"東京都千代田区丸の内１−１"},
                                           RoundTripCase{"CrLfAndTabs", u"line 1\r\nline\t2\n\r"},
                                           RoundTripCase{"WindowsPath", u"C:\\drawings\\A-101"},
                                           RoundTripCase{"EscapeWrittenOut", u"\\U+6771 and \\u+00e9"},
                                           RoundTripCase{"Emoji", u"QR \U0001F600\U0001F44D"},
                                           RoundTripCase{"LoneSurrogates", u"a\xD800z\xDC00"},
                                           RoundTripCase{"QuotesAndParentheses", u"say \"(hi)\" ; 'x'"},
                                           // Escapes across the 255-byte border of a string.
                                           RoundTripCase{"ManyEscapes", u"x" + Repeated(u"é\\", 300)},
                                           // The largest texts a symbol holds: digits, bytes (ISO-8859-1 letters
                                           // escape to six bytes each, so they go as hex), Kanji.
                                           RoundTripCase{"MostDigits", Repeated(u"0123456789", 709).substr(0, 7089), 1},
                                           RoundTripCase{"MostIsoLatinBytes", Repeated(u"é", 2953), 3},
                                           RoundTripCase{"MostUtf8Bytes", Repeated(u"\U0001F600", 738) + u"a", 4},
                                           RoundTripCase{"MostKanji", Repeated(u"漢", 1817), 6}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(KeptCode, MaximalTextsAreWhatTheLargestSymbolHolds) {
  // The round-trip table's largest texts fill version 40 at level L, and one more character
  // does not fit.
  struct {
    std::u16string Text;
    int Encoding;
  } const Cases[] = {{std::u16string(7089, u'7'), 1}, {Repeated(u"é", 2953), 3}, {Repeated(u"漢", 1817), 6}};
  for (const auto& Case : Cases) {
    TQRCodeGenerator Symbol;
    Symbol.SetEncoding(Case.Encoding);
    // Without a quiet zone, Columns counts the symbol alone: 17 + 4 * 40 = 177 for version 40.
    Symbol.SetQuietZone(0);
    Symbol.SetData(Case.Text);
    EXPECT_EQ(Symbol.Columns(), 177);
    // Equal text shows that the encoding dropped no character, so the full length really was
    // encoded.
    EXPECT_EQ(Symbol.FilteredData(), Case.Text);
    EXPECT_THROW(Symbol.SetData(Case.Text + Case.Text.substr(0, 1)), std::exception);
  }
}

TEST(KeptCode, AsciiTextStaysReadableAndBackslashIsEscaped) {
  EXPECT_EQ(EscapeKeptText(u"C:\\drawings"), "C:\\U+005Cdrawings");
  EXPECT_EQ(EscapeKeptText(u"東\r\n"), "\\U+6771\\U+000D\\U+000A");
  // Escapes work on UTF-16 units, so a character outside the basic plane becomes two, one per
  // surrogate. This is also what lets lone surrogates survive.
  EXPECT_EQ(EscapeKeptText(u"\U0001F600"), "\\U+D83D\\U+DE00");
  EXPECT_EQ(EscapeKeptText(u"https://example.com/a?b=1"), "https://example.com/a?b=1");
}

TEST(KeptCode, TooLongEscapedTextGoesAsHexOfItsUtf8) {
  const std::vector<XDataGroup> Groups = XDataGroups(CodeOf(Repeated(u"é", 2953), 3));
  const auto Label = std::find(Groups.begin(), Groups.end(), XDataGroup{1000, "TEXTHEX"});
  // Guards the reads of Label[1] and Label[2] below.
  ASSERT_NE(Label, Groups.end());
  EXPECT_EQ(Label[1], (XDataGroup{1002, "{"}));
  // é is C3 A9 in UTF-8, so eight hex digits cover the first two letters. That costs four
  // characters per letter, against seven for an escape.
  EXPECT_EQ(Label[2].Value.substr(0, 8), "C3A9C3A9");
  // A short text stays readable.
  EXPECT_NE(std::find(XDataGroups(CodeOf(u"é")).begin(), XDataGroups(CodeOf(u"é")).end(), XDataGroup{1000, "TEXT"}),
            XDataGroups(CodeOf(u"é")).end());
}

TEST(KeptCode, TextLongerThanAnySymbolHoldsIsRefused) {
  // Hex does not rescue this text: 20000 letters of two UTF-8 bytes each still need 80000 digits.
  EXPECT_THROW(XDataGroups(CodeOf(std::u16string(20000, u'\x00E9'))), std::length_error);
}

TEST(KeptCode, LayoutIsLabelledAndListable) {
  KeptCode Code = CodeOf(u"A\\B");
  // A token adds its label and value between BACKGROUND and TEXT.
  Code.Token = u"load-42";
  const std::vector<XDataGroup> Expected = {
      {1001, "ORVANE"},  {1000, "FORMAT"},   {1070, "1"},   {1000, "VERSION"},    {1070, "7"}, {1000, "LEVEL"},
      {1000, "Q"},       {1000, "ENCODING"}, {1070, "0"},   {1000, "QUIETZONE"},  {1070, "4"}, {1000, "GEOMETRY"},
      {1000, "merged"},  {1000, "MODULE"},   {1040, "2.5"}, {1000, "BACKGROUND"}, {1070, "1"}, {1000, "TOKEN"},
      {1000, "load-42"}, {1000, "TEXT"},     {1002, "{"},   {1000, "A\\U+005CB"}, {1002, "}"}};
  EXPECT_EQ(XDataGroups(Code), Expected);
  // The application name becomes the head of the -3 list, not a 1001 pair. Strings are quoted with
  // inner quotes escaped, while numbers stay bare.
  EXPECT_EQ(XDataLispList({{1001, "ORVANE"}, {1000, "a\"b"}, {1070, "1"}, {1040, "1.0"}}),
            "'(-3 (\"ORVANE\" (1000 . \"a\\\"b\") (1070 . 1) (1040 . 1.0)))");
}

// The xdata as another program may have saved it again: lower-case hex, escapes decoded to
// UTF-8, other applications around ours, fields in another order, reals and integers of the
// neighbouring codes, a field of a later Orvane.
TEST(KeptCode, ReadsXDataAsOtherProgramsSaveIt) {
  // Labels, level, geometry and application name must match in any letter case. The two text
  // strings join with no separator, and \U+005cx is a backslash followed by x, as an escape takes
  // exactly four hex digits. FUTURE holds a nested list, so skipping it means matching braces by
  // depth.
  const std::vector<XDataGroup> Groups = {
      {1001, "ACAD"},    {1000, "something"}, {1070, "3"},      {1001, "orvane"},   {1000, "FORMAT"},
      {1070, " 1 "},     {1000, "TEXT"},      {1002, "{"},      {1000, "\\u+6771"}, {1000, "\xE4\xBA\xAC C:\\U+005cx"},
      {1002, "}"},       {1000, "FUTURE"},    {1002, "{"},      {1002, "{"},        {1000, "x"},
      {1002, "}"},       {1002, "}"},         {1000, "LATER"},  {1071, "9"},        {1000, "level"},
      {1000, "h"},       {1000, "GEOMETRY"},  {1000, "Hatch"},  {1000, "ENCODING"}, {1071, "4"},
      {1000, "VERSION"}, {1070, "40"},        {1000, "MODULE"}, {1041, "0.5"},      {1001, "OTHER"},
      {1000, "VERSION"}, {1070, "2"}};
  const KeptCodeReading Read = ReadKeptCode(Groups);
  ASSERT_TRUE(Read.Code) << Read.Reason;
  EXPECT_EQ(Read.Code->Text, u"東京 C:\\x");
  // The VERSION of 2 under OTHER must not replace this 40: our fields end at the next 1001 group.
  EXPECT_EQ(Read.Code->Version, 40);
  EXPECT_EQ(Read.Code->Level, ecoH);
  EXPECT_EQ(Read.Code->Encoding, 4);
  EXPECT_EQ(Read.Code->Geometry, BlockGeometry::Hatch);
  EXPECT_EQ(Read.Code->ModuleSize, 0.5);
  // QUIETZONE and BACKGROUND are absent from the input, so these two are the defaults.
  EXPECT_EQ(Read.Code->QuietZone, 4);
  EXPECT_FALSE(Read.Code->Background);
}

TEST(KeptCode, RefusesWhatIsNotOursOrBroken) {
  const std::vector<XDataGroup> Good = XDataGroups(CodeOf(u"abc"));
  // Replaces one group in a fresh copy, so each case has a single defect. Indexes follow the
  // written order: 2 is the format number, 4 the version, 6 the level, 12 the geometry and 14 the
  // module size. A change to that order must be carried over here.
  auto With = [&](std::size_t Index, XDataGroup G) {
    std::vector<XDataGroup> Changed = Good;
    Changed[Index] = std::move(G);
    return ReadKeptCode(Changed);
  };
  struct {
    const char* Name;
    KeptCodeReading Read;
    KeptCodeFault Fault;
  } const Cases[] = {
      {"no xdata", ReadKeptCode({}), KeptCodeFault::NotOurs},
      {"another application", ReadKeptCode({{1001, "ACAD"}, {1000, "FORMAT"}, {1070, "1"}}), KeptCodeFault::NotOurs},
      {"newer format", With(2, {1070, "2"}), KeptCodeFault::NewerFormat},
      {"version 41", With(4, {1070, "41"}), KeptCodeFault::Malformed},
      {"version as text", With(4, {1000, "7"}), KeptCodeFault::Malformed},
      {"level X", With(6, {1000, "X"}), KeptCodeFault::Malformed},
      {"unknown geometry", With(12, {1000, "circles"}), KeptCodeFault::Malformed},
      {"zero module", With(14, {1040, "0.0"}), KeptCodeFault::Malformed},
      {"format not first", With(1, {1000, "FORMATX"}), KeptCodeFault::Malformed},
      {"text list not closed", With(Good.size() - 1, {1000, "more"}), KeptCodeFault::Malformed},
      {"odd hex",
       ReadKeptCode({{1001, "ORVANE"},
                     {1000, "FORMAT"},
                     {1070, "1"},
                     {1000, "TEXTHEX"},
                     {1002, "{"},
                     {1000, "ABC"},
                     {1002, "}"}}),
       KeptCodeFault::Malformed},
      {"no text", ReadKeptCode({Good.begin(), Good.begin() + 17}), KeptCodeFault::Malformed},
  };
  // Every refusal must give a reason as well as the fault, including xdata that is simply not
  // ours.
  for (const auto& Case : Cases) {
    EXPECT_FALSE(Case.Read.Code) << Case.Name;
    EXPECT_EQ(Case.Read.Fault, Case.Fault) << Case.Name;
    EXPECT_FALSE(Case.Read.Reason.empty()) << Case.Name;
  }
}

}  // namespace
}  // namespace orvane::cad
