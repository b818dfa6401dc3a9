#include "platform/table_file.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace orvane::platform {
namespace {

using Cells = std::vector<std::u16string>;
// A row as the line it starts on and its cells.
using Row = std::pair<std::size_t, Cells>;

std::vector<Row> RowsOf(const Table& Read) {
  std::vector<Row> Rows;
  for (const TableRow& R : Read.Rows) Rows.emplace_back(R.Line, R.Cells);
  return Rows;
}

// "機器番号", "ラベル", "P-1", "ポンプ" as Excel's "CSV" writes them on a Japanese Windows.
const std::string Cp932Header = "\x8B\x40\x8A\xED\x94\xD4\x8D\x86,\x83\x89\x83\x78\x83\x8B\r\n";
const std::string Cp932Row = "P-1,\x83\x7C\x83\x93\x83\x76\r\n";

TEST(TableFile, ReadsEachKindOfFileThatSpreadsheetsSave) {
  struct Case {
    const char* Kind;
    std::string Bytes;
    TableEncoding Encoding;
    char16_t Separator;
    std::vector<Row> Rows;
  };
  const Case Cases[] = {
      {"Excel CSV, code page 932",
       Cp932Header + Cp932Row,
       TableEncoding::CodePage932,
       u',',
       {{1, {u"機器番号", u"ラベル"}}, {2, {u"P-1", u"ポンプ"}}}},
      {"Excel CSV, code page 932, second bytes 5C",
       "\x95\x5C\x8E\xA6,\x83\x5C\r\n",
       TableEncoding::CodePage932,
       u',',
       {{1, {u"表示", u"ソ"}}}},
      {"Excel CSV UTF-8",
       "\xEF\xBB\xBF機器番号,ラベル\r\nP-1,\"ポンプ, 1号\"\r\n",
       TableEncoding::Utf8WithMark,
       u',',
       {{1, {u"機器番号", u"ラベル"}}, {2, {u"P-1", u"ポンプ, 1号"}}}},
      {"Excel Unicode text",
       EncodeText(u"機器番号\tラベル\r\nP-1,2\t\"a\r\nb\"\r\n\"x\ty\"\tz\r\n", TextEncoding::Utf16LE),
       TableEncoding::Utf16LE,
       u'\t',
       {{1, {u"機器番号", u"ラベル"}}, {2, {u"P-1,2", u"a\r\nb"}}, {4, {u"x\ty", u"z"}}}},
      {"UTF-16BE with its mark",
       EncodeText(u"a\tb\U0001F600", TextEncoding::Utf16BE),
       TableEncoding::Utf16BE,
       u'\t',
       {{1, {u"a", u"b\U0001F600"}}}},
      {"LibreOffice UTF-8",
       "機器番号,ラベル\nP-1,ポンプ\n",
       TableEncoding::Utf8,
       u',',
       {{1, {u"機器番号", u"ラベル"}}, {2, {u"P-1", u"ポンプ"}}}},
      {"LibreOffice tab-separated",
       "a\tb\nc\t\"d\"\n",
       TableEncoding::Utf8,
       u'\t',
       {{1, {u"a", u"b"}}, {2, {u"c", u"d"}}}},
      {"an empty file", "", TableEncoding::Utf8, u',', {}},
      {"a mark alone", "\xEF\xBB\xBF", TableEncoding::Utf8WithMark, u',', {}},
  };
  for (const Case& C : Cases) {
    const Table Read = ReadTable(C.Bytes);
    EXPECT_EQ(Read.Encoding, C.Encoding) << C.Kind;
    EXPECT_EQ(Read.Separator, C.Separator) << C.Kind;
    EXPECT_EQ(RowsOf(Read), C.Rows) << C.Kind;
  }
}

TEST(TableFile, ReadsCellsAndRecordsAsExcelWritesThem) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::vector<Row> Rows;
  };
  const Case Cases[] = {
      {"quoted commas and doubled quotes",
       "\"a,b\",\"say \"\"hi\"\"\",\"\"\"\"\r\n",
       {{1, {u"a,b", u"say \"hi\"", u"\""}}}},
      {"a CR LF inside a cell stays CR LF", "\"x\r\ny\",z\r\nnext\r\n", {{1, {u"x\r\ny", u"z"}}, {3, {u"next"}}}},
      {"a lone LF or CR inside a cell stays", "\"x\ny\rz\"\r\nnext", {{1, {u"x\ny\rz"}}, {4, {u"next"}}}},
      {"records end at CR LF, LF or CR", "a\r\nb\nc\rd", {{1, {u"a"}}, {2, {u"b"}}, {3, {u"c"}}, {4, {u"d"}}}},
      {"the last record needs no line break", "a,b", {{1, {u"a", u"b"}}}},
      {"rows whose cells are all empty are skipped",
       "a\r\n\r\n,,\r\n\"\"\r\n\"\",\r\nb\r\n",
       {{1, {u"a"}}, {6, {u"b"}}}},
      {"a cell of spaces is not empty", " \r\n", {{1, {u" "}}}},
      {"empty cells keep their places", ",b,\r\n", {{1, {u"", u"b", u""}}}},
      {"a quote inside an unquoted cell is kept", "5\" pipe,a\"b\"\r\n", {{1, {u"5\" pipe", u"a\"b\""}}}},
      {"text after a closing quote is kept", "\"ab\"cd,\"e\" ,f", {{1, {u"abcd", u"e ", u"f"}}}},
      {"a quote after a space opens nothing", " \"a,b\"", {{1, {u" \"a", u"b\""}}}},
  };
  for (const Case& C : Cases) EXPECT_EQ(RowsOf(ReadTable(C.Bytes)), C.Rows) << C.What;
}

TEST(TableFile, TheFirstRecordThatIsNotEmptyDecidesTheSeparator) {
  struct Case {
    std::string Bytes;
    Separator Choice;
    char16_t Used;
    std::vector<Row> Rows;
  };
  const Case Cases[] = {
      {"\r\na\tb\r\nc,d", Separator::Auto, u'\t', {{2, {u"a", u"b"}}, {3, {u"c,d"}}}},
      {"a\tb,c\r\nd\te", Separator::Auto, u',', {{1, {u"a\tb", u"c"}}, {2, {u"d\te"}}}},
      {"\"a,b\"\tc", Separator::Auto, u'\t', {{1, {u"a,b", u"c"}}}},  // a quoted comma counts for nothing
      {"\"a\tb\",c", Separator::Auto, u',', {{1, {u"a\tb", u"c"}}}},
      {"a\"b,\tc", Separator::Auto, u',', {{1, {u"a\"b", u"\tc"}}}},  // nor does a quote inside a cell hide one
      {"a\tb", Separator::Comma, u',', {{1, {u"a\tb"}}}},
      {"a,b\tc", Separator::Tab, u'\t', {{1, {u"a,b", u"c"}}}},
      {EncodeText(u"a,b", TextEncoding::Utf16LE), Separator::Auto, u'\t', {{1, {u"a,b"}}}},
      {EncodeText(u"a,b", TextEncoding::Utf16LE), Separator::Comma, u',', {{1, {u"a", u"b"}}}},
  };
  for (const Case& C : Cases) {
    const Table Read = ReadTable(C.Bytes, C.Choice);
    EXPECT_EQ(Read.Separator, C.Used) << C.Bytes;
    EXPECT_EQ(RowsOf(Read), C.Rows) << C.Bytes;
  }
}

std::string Utf16LE(std::u16string_view Text) { return EncodeAs(Text, TextEncoding::Utf16LE); }

TEST(TableFile, RefusesAFileWithTheLineAndTheReason) {
  struct Case {
    std::string Bytes;
    std::size_t Line;
    const char* Reason;
  };
  const Case Cases[] = {
      {"a\r\nb,\"open\r\nmore,\"\"\r\n", 2, "quote that opens here is never closed"},
      {"\"", 1, "quote that opens here is never closed"},
      {"\xEF\xBB\xBFok\r\nbad\xFF\r\n", 2, "not valid UTF-8"},
      // The encoding that reads further names the line: UTF-8 with a bad byte on line 3 ...
      {"機\r\n器\r\nx\xFF", 3, "neither UTF-8 nor Shift_JIS"},
      // ... and code page 932 with one.
      {"\x8B\x40\r\n\x8A\xED\r\nx\xA0", 3, "neither UTF-8 nor Shift_JIS"},
      {"\x8B\x40\r\n\x85\x40", 2, "neither UTF-8 nor Shift_JIS"},
      {"\xFF\xFE" + Utf16LE(u"a\nb") + "c", 2, "ends inside a UTF-16 character"},
      {"\xFF\xFE" + Utf16LE(u"a\n\xD800 b"), 2, "surrogate without its pair"},
      {"\xFE\xFF" + EncodeAs(u"a\r\n\r\n\xDC00", TextEncoding::Utf16BE), 3, "surrogate without its pair"},
      {std::string("a\r\nb\0c", 6), 2, "a NUL character"},
      {Utf16LE(u"a,b"), 1, "a NUL character"},  // UTF-16 without its mark
      {std::string("\x8B\x40\r\n\x8B\x40\0", 7), 2, "a NUL character"},
      {std::string(1048577, '\n'), 1048577, "more than 1,048,576 rows"},
      {"a\n" + std::string(16384, ','), 2, "more than 16,384 cells"},
  };
  for (const Case& C : Cases) {
    try {
      ReadTable(C.Bytes);
      ADD_FAILURE() << "read: " << C.Reason;
    } catch (const ETableError& Error) {
      EXPECT_EQ(Error.Line(), C.Line) << C.Reason;
      EXPECT_NE(std::string(Error.what()).find(C.Reason), std::string::npos) << Error.what();
      EXPECT_EQ(std::string(Error.what()).rfind("line " + std::to_string(C.Line) + ": ", 0), 0u) << Error.what();
      EXPECT_EQ(Error.MessageJapanese().rfind(std::to_string(C.Line) + " 行目: ", 0), 0u) << Error.MessageJapanese();
    }
  }
}

TEST(TableFile, ReadsUpToWhatASpreadsheetHolds) {
  const Table Rows = ReadTable(std::string(MaximumRecords - 1, '\n') + "a");
  EXPECT_EQ(RowsOf(Rows), (std::vector<Row>{{MaximumRecords, {u"a"}}}));
  const Table Cells = ReadTable(std::string(MaximumCells - 1, ',') + "a");
  ASSERT_EQ(Cells.Rows.size(), 1u);
  EXPECT_EQ(Cells.Rows[0].Cells.size(), MaximumCells);
}

TEST(TableFile, EachEncodingHasANameForTheWindow) {
  EXPECT_EQ(EncodingName(ReadTable(Cp932Header).Encoding), "Shift_JIS (CP932)");
  EXPECT_EQ(EncodingName(ReadTable("\xEF\xBB\xBF"
                                   "a")
                             .Encoding),
            "UTF-8 (BOM)");
  EXPECT_EQ(EncodingNameJapanese(TableEncoding::Utf8WithMark), "UTF-8 (BOM 付き)");
  EXPECT_EQ(EncodingName(ReadTable(EncodeText(u"a", TextEncoding::Utf16LE)).Encoding), "UTF-16LE (BOM)");
}

// The fixture of the column choices: a header, a full row, a short one and one without a text.
Table Equipment() {
  return {TableEncoding::Utf8,
          u',',
          {{1, {u"機器番号", u"ラベル", u"名前"}}, {2, {u"P-1", u"ポンプ", u"PMP1"}}, {4, {u"P-2"}}, {5, {u"", u"x"}}}};
}

std::vector<std::tuple<std::size_t, std::u16string, std::u16string, std::optional<std::u16string>>> Chosen(
    const TextTable& Texts) {
  std::vector<std::tuple<std::size_t, std::u16string, std::u16string, std::optional<std::u16string>>> Rows;
  for (const TextRow& R : Texts.Rows) Rows.emplace_back(R.Line, R.Text, R.Label, R.Name);
  return Rows;
}

TEST(TableFile, ColumnsGiveEachRowItsTextLabelAndName) {
  const TextTable Defaults = ChooseColumns(Equipment(), {.Header = true});
  EXPECT_EQ(Defaults.LabelColumn, 2u);
  EXPECT_EQ(Chosen(Defaults),
            (decltype(Chosen(Defaults)){
                {2, u"P-1", u"ポンプ", std::nullopt}, {4, u"P-2", u"", std::nullopt}, {5, u"", u"x", std::nullopt}}));

  const TextTable Picked = ChooseColumns(Equipment(), {.TextColumn = 3, .LabelColumn = 0, .NameColumn = 1});
  EXPECT_EQ(Picked.LabelColumn, 0u);
  EXPECT_EQ(Chosen(Picked),
            (decltype(Chosen(Picked)){
                {1, u"名前", u"", u"機器番号"}, {2, u"PMP1", u"", u"P-1"}, {4, u"", u"", u"P-2"}, {5, u"", u"", u""}}));
}

TEST(TableFile, ALabelColumnIsUsedByDefaultOnlyWhenTheTableHasOne) {
  const Table OneColumn{TableEncoding::Utf8, u',', {{1, {u"a"}}, {2, {u"b"}}}};
  EXPECT_EQ(ChooseColumns(OneColumn, {}).LabelColumn, 0u);
  EXPECT_EQ(ChooseColumns(OneColumn, {.LabelColumn = 2}).LabelColumn, 2u);
  EXPECT_TRUE(ChooseColumns(Table{}, {.Header = true}).Rows.empty());
  EXPECT_THROW(ChooseColumns(OneColumn, {.TextColumn = 0}), std::invalid_argument);
}

}  // namespace
}  // namespace orvane::platform
