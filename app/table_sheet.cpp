#include "table_sheet.h"

#include <algorithm>

#include "bricscad_insertion.h"
#include "cad/block_file.h"
#include "cad/cad_connection.h"
#include "cad/code_sheet.h"
#include "cad/code_table.h"
#include "insertion_progress.h"
#include "nanocad_insertion.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text_encoding.h"
#include "sheet_insertion.h"

namespace orvane {

namespace {

std::u16string Number(std::size_t Value) { return platform::IntegerText(static_cast<long long>(Value)); }

std::u16string Utf8(std::string_view Text) { return platform::Utf8ToText(std::string(Text)); }

bool SameChoice(const platform::ColumnChoice& A, const platform::ColumnChoice& B) {
  return A.TextColumn == B.TextColumn && A.LabelColumn == B.LabelColumn && A.Header == B.Header;
}

bool BricsCADRunning(const cad::CadEnvironment& Cad) {
  try {
    return cad::IsBricsCADActive(Cad.Host);
  } catch (const cad::EAutomationError&) {
    return false;
  }
}

}  // namespace

std::vector<platform::ColumnChoice> ColumnChoices(const platform::ColumnChoice& Current) {
  std::vector<platform::ColumnChoice> Choices;
  for (const std::size_t Text : {1u, 2u})
    for (const bool Labels : {true, false})
      for (const bool Header : {false, true}) {
        platform::ColumnChoice Choice;
        Choice.TextColumn = Text;
        Choice.LabelColumn = Labels ? (Text == 1 ? std::nullopt : std::optional<std::size_t>(1)) : std::optional<std::size_t>(0);
        Choice.Header = Header;
        Choices.push_back(Choice);
      }
  if (std::none_of(Choices.begin(), Choices.end(), [&](const auto& C) { return SameChoice(C, Current); }))
    Choices.insert(Choices.begin(), Current);
  return Choices;
}

FileKind ColumnChoiceKind(const platform::ColumnChoice& Choice) {
  std::u16string Name = u"文字は " + Number(Choice.TextColumn) + u" 列目、";
  if (!Choice.LabelColumn) Name += u"ラベルは 2 列目（あれば）";
  else if (*Choice.LabelColumn == 0) Name += u"ラベルなし";
  else Name += u"ラベルは " + Number(*Choice.LabelColumn) + u" 列目";
  Name += Choice.Header ? u"、1 行目は見出し" : u"、見出し行なし";
  return {Name, {u"*.csv", u"*.txt", u"*.tsv"}};
}

TableSheetResult MakeSheetFromTable(FormView& View, const cad::CadEnvironment& Cad, TableSheetMemory& Memory,
                                    const TableSheetInput& Input) {
  const std::vector<platform::ColumnChoice> Choices = ColumnChoices(Memory.Columns);
  OpenFileRequest Request;
  Request.Title = u"QR コードにする表を開く";
  Request.Folder = Memory.Folder;
  for (std::size_t I = 0; I < Choices.size(); ++I) {
    Request.Kinds.push_back(ColumnChoiceKind(Choices[I]));
    if (SameChoice(Choices[I], Memory.Columns)) Request.Kind = static_cast<int>(I);
  }
  const std::optional<OpenFileAnswer> Picked = View.AskOpenFile(Request);
  if (!Picked || Picked->File.empty()) return {u"", std::nullopt};
  const platform::ColumnChoice Columns =
      Choices[static_cast<std::size_t>(std::clamp(Picked->Kind, 0, static_cast<int>(Choices.size()) - 1))];
  Memory.Folder = Picked->File.parent_path();
  Memory.Columns = Columns;
  const std::u16string FileName = Picked->File.filename().u16string();

  const std::optional<std::string> Bytes = platform::ReadFileBytes(Picked->File);
  if (!Bytes) return {u"表「" + FileName + u"」を読み込めないため、挿入しませんでした。", std::nullopt};
  platform::Table Read;
  try {
    Read = platform::ReadTable(*Bytes);
  } catch (const platform::ETableError& Error) {
    View.ShowError(u"表「" + FileName + u"」を読めません。\n" + Utf8(Error.MessageJapanese()));
    return {u"表「" + FileName + u"」を読めないため、挿入しませんでした。", std::nullopt};
  }
  cad::CodeTableSettings Settings;
  Settings.Level = Input.Level;
  Settings.Encoding = Input.Encoding;
  Settings.Version = Input.Version;
  Settings.Rule = cad::BlockNameRule::BlockFile;
  const cad::CodeTable Codes = cad::MakeCodeTable(platform::ChooseColumns(Read, Columns), Settings);
  if (!Codes.Refusals.empty()) {
    const std::u16string Count = Number(Codes.Refusals.size());
    View.ShowError(u"表「" + FileName + u"」の " + Count + u" 行は QR コードにできないため、何も挿入しませんでした。\n" +
                   Utf8(cad::RefusalLinesJapanese(Codes.Refusals)));
    return {u"表の " + Count + u" 行が QR コードにできないため、挿入しませんでした。", std::nullopt};
  }
  if (Codes.Placements.empty()) return {u"表「" + FileName + u"」に行がないため、挿入しませんでした。", std::nullopt};

  cad::SheetOptions Sheet;
  Sheet.Scale = Input.Scale;
  Sheet.Style = Input.Style;
  int Lowest = 40, Highest = 1;
  for (const cad::CodeBlock& Block : Codes.Blocks) {
    Lowest = std::min(Lowest, Block.Symbol->Version());
    Highest = std::max(Highest, Block.Symbol->Version());
  }
  const cad::SheetExtent Extent = cad::ExtentOf(Codes, Sheet);
  auto Size = [](double Value) { return Utf8(cad::FormatCoordinate(Value)); };
  const bool IntoBricsCAD = BricsCADRunning(Cad);
  const std::u16string CadName = IntoBricsCAD ? BricsCADName : NanoCADName;
  const std::u16string Question =
      u"表「" + FileName + u"」から QR コードを " + Number(Codes.Placements.size()) + u" 個作ります（ブロック " +
      Number(Codes.Blocks.size()) + u" 個、バージョン " + platform::IntegerText(Lowest) +
      (Lowest == Highest ? u"" : u"～" + platform::IntegerText(Highest)) + u"）。\n" + u"シートの大きさ: 幅 " +
      Size(Extent.Width) + u" × 高さ " + Size(Extent.Height) + u"（図面単位）\n" + u"表の文字コード: " +
      Utf8(platform::EncodingNameJapanese(Read.Encoding)) + u"\n\n" + CadName + u" に挿入しますか？";
  if (!View.AskYesNo(Question)) return {u"表からの挿入を取りやめました。", std::nullopt};

  const CancelWatched Watching(View);
  ViewProgress Progress(View);
  const YesNoQuestion Ask = [&View](const std::u16string& Blocks) { return View.AskYesNo(Blocks); };
  InsertionOutcome Outcome = IntoBricsCAD ? InsertSheetIntoBricsCAD(Cad, Codes, Sheet, Progress, Ask)
                                          : InsertSheetIntoNanoCAD(Cad, Codes, Sheet, Input.BlockFile, Progress, Ask);
  std::u16string Message = Outcome.Message;
  return {Message, std::move(Outcome)};
}

}  // namespace orvane
