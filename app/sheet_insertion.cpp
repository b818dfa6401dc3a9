#include "sheet_insertion.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bricscad_insertion.h"
#include "cad/kept_code.h"
#include "load_stop.h"
#include "load_token.h"
#include "nanocad_insertion.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

namespace orvane {

namespace {

// nanoCAD defines the blocks of a large sheet in its own time: they are asked for at this
// interval, up to the limit and a little more for every block.
constexpr int BlockPollInterval = 250;
constexpr int BlockWaitLimit = 60000;
constexpr int BlockWaitPerBlock = 1000;

// Stands for the bar while one code's block is built: the bar runs over the codes instead.
class WithinOneCode : public InsertionProgress {
public:
  void Start(int) override {}
  void ShowColumn(int, int) override {}
  void ShowWait(int, int) override {}
  void Finish() override {}
};

// True when block Blocks[Index] is there with its entities and, for the sheet's block (the
// last), its first entity keeps Token: the count alone does not tell, as a drawing that holds
// the same table's sheet from an earlier load has every count the wait expects.
bool BlockIsWhole(cad::NanoCADDocument& Document, const std::vector<std::pair<std::u16string, int>>& Blocks,
                  std::size_t Index, const std::u16string& Token) {
  const auto& [Name, Entities] = Blocks[Index];
  if (Document.BlockEntityCount(Name) != std::optional<int>(Entities)) return false;
  if (Index + 1 < Blocks.size()) return true;
  return cad::ReadSheetToken(Document.BlockXData(Name, cad::KeptCodeApplicationName)) == Token;
}

// Waits until nanoCAD holds every block of the file with its entities and the sheet's block is
// this load's; a block once whole stays so. The bar shows how many are there.
std::optional<InsertionResult> WaitForSheet(const cad::CadEnvironment& Cad, cad::NanoCADDocument& Document,
                                            const std::vector<std::pair<std::u16string, int>>& Blocks,
                                            const std::u16string& Token, InsertionProgress& Progress) {
  const int Total = static_cast<int>(Blocks.size());
  const int Limit = BlockWaitLimit + BlockWaitPerBlock * Total;
  std::size_t Whole = 0;
  Progress.Start(Total);
  for (int Waited = 0;; Waited += BlockPollInterval) {
    while (Whole < Blocks.size() && BlockIsWhole(Document, Blocks, Whole, Token)) ++Whole;
    Progress.ShowColumn(static_cast<int>(Whole) - 1, Total);
    if (Whole == Blocks.size()) return std::nullopt;
    if (Progress.CancelRequested()) return InsertionResult::Cancelled;
    if (Waited >= Limit) return InsertionResult::BlockNotLoaded;
    Cad.Screen.Sleep(BlockPollInterval);
  }
}

// The labels' style, as the DXF and block-file sheets define it. Its font goes as the FontFile
// property rather than through SetFont: the file name is the one the other sheets write, and
// BricsCAD and AutoCAD both take it as it is, where SetFont's typeface is the font's name in the
// system's language ("ＭＳ ゴシック" on a Japanese Windows) and asks for a character set and pitch.
void DefineLabelStyle(cad::BricsCADDocument& Document) {
  Document.AddTextStyle(platform::Utf8ToText(cad::LabelStyle))->SetFontFile(platform::Utf8ToText(cad::LabelFont));
}

// The sheet's references and labels added to its block; on a refusal what was added goes again,
// as far as BricsCAD lets it.
AddedEntities AddSheet(cad::BricsCADBlock& Block, const cad::CodeTable& Table, const cad::SheetOptions& Options) {
  const std::u16string LabelStyle = platform::Utf8ToText(cad::LabelStyle);
  const cad::SheetLayout Layout = cad::LayoutOf(Table, Options);
  std::vector<std::shared_ptr<cad::BricsCADEntity>> Added;
  try {
    for (std::size_t I = 0; I < Table.Placements.size(); ++I) {
      const cad::CodePlacement& Placement = Table.Placements[I];
      const cad::SheetPoint Corner = cad::SymbolCorner(Layout, Options, Table, I);
      Added.push_back(Block.InsertBlock({Corner.X, Corner.Y, 0}, Table.Blocks[Placement.Block].Name, Options.Scale));
      if (Placement.Label.empty()) continue;
      const cad::SheetPoint Label = cad::LabelPoint(Layout, Options, I);
      const std::shared_ptr<cad::BricsCADText> Text =
          Block.AddCentredText(Placement.Label, {Label.X, Label.Y, 0}, Layout.LabelHeight);
      Added.push_back(Text);
      Text->SetStyleName(LabelStyle);
    }
    return {true, static_cast<int>(Added.size())};
  } catch (const cad::EAutomationError&) {
    return {false, DeleteAdded(Added)};
  }
}

// Nothing when the sheet may define its codes' blocks in the drawing (MayRedefineSheetBlocks),
// else ExistingBlocksKept.
std::optional<InsertionResult> KeptUnlessAgreed(const cad::CodeTable& Table, cad::CadDocument& Document,
                                                const FirstEntityXDataReader& Read, const YesNoQuestion& Ask) {
  if (MayRedefineSheetBlocks(Table.Blocks, Read,
                             [&](const std::u16string& Code) { return Document.BlockReferenceCount(Code); }, Ask))
    return std::nullopt;
  return InsertionResult::ExistingBlocksKept;
}

}  // namespace

InsertionOutcome InsertSheetIntoNanoCAD(const cad::CadEnvironment& Cad, const cad::CodeTable& Table,
                                        const cad::SheetOptions& Options, const std::filesystem::path& BlockFile,
                                        InsertionProgress& Progress, const YesNoQuestion& Ask) {
  const std::u16string Name = cad::SheetBlockName(Table, Options);
  const int Codes = static_cast<int>(Table.Blocks.size());
  const std::u16string Token = NewLoadToken();
  const std::filesystem::path StopFile = LoadStopFile(BlockFile, Token);
  Progress.Start(Codes);
  const std::optional<cad::SheetBlockFile> File =
      cad::SheetAsOneBlockFile(Table, Options, Name, Token, StopFile, [&Progress, Codes](std::size_t Done) {
        Progress.ShowColumn(static_cast<int>(Done) - 1, Codes);
        return !Progress.CancelRequested();
      });
  Progress.Finish();
  if (!File) return MakeInsertionOutcome(InsertionResult::Cancelled, NanoCADName, Name);
  platform::WriteFileAtomically(BlockFile, File->Bytes);
  const auto MayLoad = [&](cad::NanoCADDocument& Document) {
    const FirstEntityXDataReader Read = [&](const std::u16string& Code) { return NanoCADFirstEntityXData(Document, Code); };
    return KeptUnlessAgreed(Table, Document, Read, Ask);
  };
  InsertionTarget Target{Name};
  return LoadIntoNanoCAD(Cad, BlockFile, StopFile, Target, 1.0, MayLoad, [&](cad::NanoCADDocument& Document) {
    const std::optional<InsertionResult> Stopped = WaitForSheet(Cad, Document, File->Blocks, Token, Progress);
    Progress.Finish();
    return Stopped;
  }, Progress);
}

InsertionOutcome InsertSheetIntoBricsCAD(const cad::CadEnvironment& Cad, const cad::CodeTable& Table,
                                         const cad::SheetOptions& Options, InsertionProgress& Progress,
                                         const YesNoQuestion& Ask) {
  const std::u16string Name = cad::SheetBlockName(Table, Options);
  const auto MayBuild = [&](cad::BricsCADDocument& Document) {
    const FirstEntityXDataReader Read = [&](const std::u16string& Code) { return BricsCADFirstEntityXData(Document, Code); };
    return KeptUnlessAgreed(Table, Document, Read, Ask);
  };
  const auto Build = [&](cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                         cad::BricsCADColor& Color) -> std::optional<BuildStop> {
    const int Codes = static_cast<int>(Table.Blocks.size());
    struct BarBack {
      InsertionProgress& Bar;
      ~BarBack() { Bar.Finish(); }
    } Finished{Progress};
    Progress.Start(Codes);
    WithinOneCode Quiet;
    for (int Code = 0; Code < Codes; ++Code) {
      if (Progress.CancelRequested()) return InsertionResult::Cancelled;
      const cad::CodeBlock& Block = Table.Blocks[Code];
      if (const std::optional<BuildStop> Stopped =
              BuildSymbolBlock(Document, Blocks, Color, *Block.Symbol, Block.Name, Options.Style, Quiet))
        return Stopped;
      Progress.ShowColumn(Code, Codes);
    }
    if (Progress.CancelRequested()) return InsertionResult::Cancelled;
    if (std::any_of(Table.Placements.begin(), Table.Placements.end(),
                    [](const cad::CodePlacement& Placement) { return !Placement.Label.empty(); }))
      DefineLabelStyle(Document);
    return RebuildBlock(Document, Blocks, Name,
                        [&](cad::BricsCADBlock& Sheet) { return AddSheet(Sheet, Table, Options); });
  };
  InsertionTarget Target{Name};
  return InsertWithBricsCAD(Cad, Target, 1.0, Build, Progress, MayBuild);
}

}  // namespace orvane
