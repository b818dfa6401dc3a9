#include "bricscad_insertion.h"

#include <memory>
#include <optional>
#include <vector>

#include "block_hand_over.h"
#include "cad/block_file.h"
#include "cad/cad_connection.h"
#include "cad/dark_outline.h"
#include "cad/kept_code.h"
#include "solids_by_column.h"

namespace orvane {

const std::u16string BricsCADPrompt = u"しばらくお待ちください. QRCODE ブロックを鋭意作成中... ";
const std::u16string BricsCADHandOverCommand =
    u"(progn (vl-catch-all-apply 'command (list \"_.copybase\" \"*0,0\" \"_last\" \"\" \"_.erase\" \"_last\" \"\" "
    u"\"_.pasteclip\" pause)) (command \"_.undo\" \"_end\") (princ))\r";

namespace {

// BricsCAD's clipboard commands pick the reference just inserted as "last". BricsCAD is given a
// moment to finish the insertion before the first of them selects it. They go as one AutoLISP
// expression: `pause` holds it until the user has picked the pasted copy's point, and only then
// does UNDO End close the step that StartUndoMark opened (the two are one group in BricsCAD's
// undo, as in AutoCAD's). vl-catch-all-apply keeps an Escape at the pause from skipping the
// UNDO End, which would leave the group open to swallow the user's later edits.
constexpr int PauseBeforeCommands = 200;
const HandOverCommands BricsCADHandOver{{BricsCADHandOverCommand}, true, PauseBeforeCommands};

// Layer 0 current while the SOLIDs are added, as the block file's SOLIDs are on it (inside a
// block, layer 0 takes the reference's layer); the user's layer current again afterwards, through
// RestoreUserLayer, which tells of a refusal, or at the end when a raise skipped it.
class LayerZeroCurrent {
public:
  explicit LayerZeroCurrent(cad::BricsCADDocument& Document)
      : FDocument(Document), FUserLayer(Document.ActiveLayer()) {
    FDocument.SetActiveLayer(*FDocument.Layer(u"0"));
  }
  ~LayerZeroCurrent() { RestoreUserLayer(); }
  // False when BricsCAD refused to make the user's layer current again; later calls do nothing.
  bool RestoreUserLayer() {
    if (FRestored) return true;
    FRestored = true;
    try {
      FDocument.SetActiveLayer(*FUserLayer);
      return true;
    } catch (const cad::EAutomationError&) {
      return false;
    }
  }
  LayerZeroCurrent(const LayerZeroCurrent&) = delete;
  LayerZeroCurrent& operator=(const LayerZeroCurrent&) = delete;

private:
  cad::BricsCADDocument& FDocument;
  std::shared_ptr<cad::CadLayer> FUserLayer;
  bool FRestored = false;
};

// Adds one solid-filled HATCH of the symbol's dark outline to the block, not associative: each
// loop is handed over as a closed lightweight polyline made for it and deleted once appended,
// the outer loops first, and the hatch is evaluated once at the end. So a loop takes four calls
// (add, close, append, delete). Added holds what is in the block and must go on a refusal.
void AddDarkHatch(cad::BricsCADBlock& Block, cad::BricsCADColor& Color, const TQRCodeGenerator& Symbol,
                  InsertionProgress& Progress, std::vector<std::shared_ptr<cad::BricsCADEntity>>& Added) {
  const std::vector<cad::OutlineLoop> Loops = cad::DarkOutline(Symbol);
  const std::shared_ptr<cad::BricsCADHatch> Hatch = Block.AddHatch(cad::PredefinedHatchPattern, u"SOLID", false);
  Added.push_back(Hatch);
  Hatch->SetTrueColor(Color);
  const int Columns = Symbol.Columns();
  std::vector<double> Coordinates;
  for (std::size_t I = 0; I < Loops.size(); ++I) {
    // The bar runs over the loops, shown in columns as for the other geometries.
    const int Column = static_cast<int>(I * Columns / Loops.size());
    if (I == 0 || Column != static_cast<int>((I - 1) * Columns / Loops.size())) Progress.ShowColumn(Column, Columns);
    Coordinates.clear();
    for (const cad::OutlinePoint& P : Loops[I].Points) {
      Coordinates.push_back(P.X);
      Coordinates.push_back(P.Y);
    }
    const std::shared_ptr<cad::BricsCADPolyline> Boundary = Block.AddLightWeightPolyline(Coordinates);
    Added.push_back(Boundary);
    Boundary->SetClosed(true);
    if (Loops[I].Outer)
      Hatch->AppendOuterLoop({Boundary});
    else
      Hatch->AppendInnerLoop({Boundary});
    Boundary->Delete();
    Added.pop_back();
  }
  Hatch->Evaluate();
}

// Adds the symbol's SOLIDs (or its HATCH) to the block after its old entities, the first of
// them carrying the kept code Kept (its application registered). On a refusal it deletes what it
// added, as far as BricsCAD lets it. The colour object keeps its value: it is set once per
// colour, so a dark SOLID takes two calls.
AddedEntities AddSymbol(cad::BricsCADBlock& Block, cad::BricsCADColor& Color, const TQRCodeGenerator& Symbol,
                        const cad::BlockStyle& Style, const std::vector<cad::XDataGroup>& Kept,
                        InsertionProgress& Progress) {
  std::vector<std::shared_ptr<cad::BricsCADEntity>> Added;
  auto AddSolid = [&](const cad::SolidCorners& C) {
    Added.push_back(Block.AddSolid({C.X0, C.Y0, 0}, {C.X1, C.Y0, 0}, {C.X0, C.Y1, 0}, {C.X1, C.Y1, 0}));
    Added.back()->SetTrueColor(Color);
  };
  try {
    if (Style.Background) {
      Color.SetRGB(255, 255, 255);
      AddSolid(cad::BackgroundSolid(Symbol.Columns(), Symbol.Rows()));
    }
    Color.SetRGB(0, 0, 0);
    if (Style.Geometry == cad::BlockGeometry::Hatch)
      AddDarkHatch(Block, Color, Symbol, Progress, Added);
    else
      ForEachDarkSolid(Symbol, Style.Geometry, Progress, AddSolid);
    // Where the block file and the DXF writer keep it too: the readers look there only.
    Added.front()->SetXData(Kept);
    return {true, static_cast<int>(Added.size())};
  } catch (const cad::EAutomationError&) {
    return {false, DeleteAdded(Added)};
  }
}

// True when BricsCAD deleted the block's entity at Index (counted as Item counts them, without
// the deleted ones); a refusal leaves it where it is.
bool Deleted(cad::BricsCADBlock& Block, int Index) {
  try {
    Block.Item(Index)->Delete();
    return true;
  } catch (const cad::EAutomationError&) {
    return false;
  }
}

// Deletes the block's entities at Last down to First, as far as BricsCAD lets it; answers how
// many it refused. Going down keeps the indices below each one deleted.
int DeleteEntities(cad::BricsCADBlock& Block, int First, int Last) {
  int Refused = 0;
  for (int Index = Last; Index >= First; --Index)
    if (!Deleted(Block, Index)) ++Refused;
  return Refused;
}

// Deletes block Name's OldEntities (its first entities) once its NewEntities are all in after
// them; nothing when all went. An entity refused is not asked again: what refuses it (a locked
// layer) stays. While nothing old has gone, deleting the new entities instead leaves the old
// block whole; once something has, only the new one can still be whole, so the other old
// entities still go. A block that is neither is told with what it holds.
std::optional<BuildStop> DeleteOldEntities(cad::BricsCADBlock& Block, const std::u16string& Name, int OldEntities,
                                           int NewEntities) {
  int Refused = OldEntities - 1;
  while (Refused >= 0 && Deleted(Block, Refused)) --Refused;
  if (Refused < 0) return std::nullopt;
  if (Refused == OldEntities - 1) {
    const int NewLeft = DeleteEntities(Block, OldEntities, OldEntities + NewEntities - 1);
    if (NewLeft == 0) return InsertionResult::OldBlockKept;
    return BuildStop(InsertionResult::BlockLeftMixed, BlockLeft{Name, OldEntities, NewLeft});
  }
  const int OldLeft = 1 + DeleteEntities(Block, 0, Refused - 1);
  return BuildStop(InsertionResult::BlockLeftMixed, BlockLeft{Name, OldLeft, NewEntities});
}

}  // namespace

int DeleteAdded(const std::vector<std::shared_ptr<cad::BricsCADEntity>>& Added) {
  int Refused = 0;
  for (const std::shared_ptr<cad::BricsCADEntity>& Entity : Added) {
    try {
      Entity->Delete();
    } catch (const cad::EAutomationError&) {
      ++Refused;
    }
  }
  return Refused;
}

std::optional<BuildStop> RebuildBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                      const std::u16string& Name, const BlockContent& Add) {
  const std::shared_ptr<cad::BricsCADBlock> Block = Blocks.Add({0, 0, 0}, Name);
  // An existing block comes back with its old entities: the new ones go in after them, and the
  // old ones go only once all the new ones are in, so that the references already placed show
  // either the old block or the new one, never a part of one. A new block comes back empty, as
  // does an empty one, which has nothing to lose.
  const int OldEntities = Block->Count();
  // Every block built here keeps its code under the application.
  Document.RegisterApplication(cad::KeptCodeApplicationName);
  AddedEntities Added;
  bool LayerRestored = false;
  {
    LayerZeroCurrent OnLayerZero(Document);
    Added = Add(*Block);
    LayerRestored = OnLayerZero.RestoreUserLayer();
  }
  std::optional<BuildStop> Stopped;
  if (!Added.Whole && Added.Count == 0)
    Stopped = InsertionResult::OldBlockKept;
  else if (!Added.Whole)
    Stopped = BuildStop(InsertionResult::AddedEntitiesLeft, BlockLeft{Name, OldEntities, Added.Count});
  else
    Stopped = DeleteOldEntities(*Block, Name, OldEntities, Added.Count);
  // Left on layer 0, the user's next objects would go there without a word; but a block left
  // neither old nor new is told first, with the Undo that brings back both.
  if (!LayerRestored && (!Stopped || Stopped->Result == InsertionResult::OldBlockKept))
    return InsertionResult::UserLayerNotRestored;
  return Stopped;
}

std::optional<BuildStop> BuildSymbolBlock(cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks,
                                          cad::BricsCADColor& Color, const TQRCodeGenerator& Symbol,
                                          const std::u16string& Name, const cad::BlockStyle& Style,
                                          InsertionProgress& Progress) {
  const std::vector<cad::XDataGroup> Kept = cad::XDataGroups(cad::KeptCodeOf(Symbol, Style));
  return RebuildBlock(Document, Blocks, Name,
                      [&](cad::BricsCADBlock& Block) { return AddSymbol(Block, Color, Symbol, Style, Kept, Progress); });
}

std::optional<std::vector<cad::XDataGroup>> BricsCADFirstEntityXData(cad::BricsCADDocument& Document,
                                                                     const std::u16string& Name) {
  try {
    return Document.BlockXData(Name, cad::KeptCodeApplicationName);
  } catch (const cad::EAutomationError&) {
    return std::nullopt;
  }
}

InsertionOutcome InsertWithBricsCAD(const cad::CadEnvironment& Cad, InsertionTarget& Target, double Scale,
                                    const BricsCADBlockBuilder& Build, InsertionProgress& Progress,
                                    const BricsCADCheck& MayBuild) {
  auto Outcome = [&](InsertionResult Result) { return MakeInsertionOutcome(Result, BricsCADName, Target.Name); };
  std::shared_ptr<cad::BricsCADApplication> App;
  try {
    App = Cad.Host.GetActiveObject(Cad.Host.ClassIdFromProgID(cad::BricsCADProgID));
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadNotRunning);
  }
  try {
    cad::BringCadToFront(Cad, [&App] { return App->HWND(); });
    const std::shared_ptr<cad::BricsCADDocument> Document = App->ActiveDocument();
    if (!cad::CadIsIdle(*Document)) return Outcome(InsertionResult::CadBusy);
    if (const std::optional<InsertionResult> Stopped = CheckPickedReference(*Document, Target)) return Outcome(*Stopped);
    if (MayBuild)
      if (const std::optional<InsertionResult> Stopped = MayBuild(*Document)) return Outcome(*Stopped);
    cad::UndoStep Step(*Document);
    Document->Utility()->Prompt(BricsCADPrompt);
    const std::shared_ptr<cad::CadModelSpace> ModelSpace = Document->ModelSpace();
    const std::shared_ptr<cad::BricsCADBlocks> Blocks = Document->Blocks();
    const std::shared_ptr<cad::BricsCADColor> Color = App->GetInterfaceObject(cad::BricsCADColorProgID);
    if (const std::optional<BuildStop> Stopped = Build(*Document, *Blocks, *Color))
      return MakeInsertionOutcome(Stopped->Result, BricsCADName, Target.Name, {}, false, Stopped->Left);
    return Outcome(SwitchOrHandOver(Cad, *Document, *ModelSpace, Target, Scale, BricsCADHandOver,
                                    [&App] { return App->HWND(); }, Step, Progress)
                       .Result);
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadRefused);
  }
}

InsertionOutcome InsertIntoBricsCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                    const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                    InsertionProgress& Progress, const YesNoQuestion& Ask,
                                    const std::optional<PickedReference>& Picked) {
  InsertionTarget Target{Name, Picked};
  const cad::KeptCode Kept = cad::KeptCodeOf(Symbol, Style);
  // Asked before the undo step opens: after No, the drawing is left without an empty step to undo.
  const auto MayBuild = [&](cad::BricsCADDocument& Document) -> std::optional<InsertionResult> {
    const FirstEntityXDataReader Read = [&](const std::u16string& Block) { return BricsCADFirstEntityXData(Document, Block); };
    if (Target.Picked) Target.Name = UpdateBlockName(Target.Name, Kept, Read);
    const std::optional<std::vector<cad::XDataGroup>> Existing = Read(Target.Name);
    if (Existing && !MayRedefineBlock(Target.Name, *Existing, Kept.Text,
                                      [&] { return Document.BlockReferenceCount(Target.Name); }, Ask))
      return InsertionResult::ExistingBlockKept;
    return std::nullopt;
  };
  return InsertWithBricsCAD(
      Cad, Target, Scale,
      [&](cad::BricsCADDocument& Document, cad::BricsCADBlocks& Blocks, cad::BricsCADColor& Color) {
        Progress.Start(Symbol.Columns());
        const std::optional<BuildStop> Stopped =
            BuildSymbolBlock(Document, Blocks, Color, Symbol, Target.Name, Style, Progress);
        Progress.Finish();
        return Stopped;
      },
      Progress, MayBuild);
}

}  // namespace orvane
