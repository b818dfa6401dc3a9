#include "nanocad_insertion.h"

#include <memory>
#include <optional>

#include "block_hand_over.h"
#include "cad/block_file.h"
#include "cad/cad_connection.h"
#include "cad/kept_code.h"
#include "load_stop.h"
#include "load_token.h"
#include "platform/files.h"
#include "solids_by_column.h"

namespace orvane {

namespace {

// nanoCAD loads a large block file in its own time (a version 40 symbol is some 16,000 entmakes):
// the block is asked for at this interval, up to this limit.
constexpr int BlockPollInterval = 250;
constexpr int BlockWaitLimit = 60000;
// nanoCAD reads the block file in its own process: the file just written is given this long to
// settle before nanoCAD is reached.
constexpr int PauseAfterWritingFile = 500;

// nanoCAD's clipboard commands pick the reference just inserted as "L", the last object.
const HandOverCommands NanoCADHandOver{{u"copybase L\r\r*0,0\r", u"erase L\r\r", u"pasteclip\r"}};

// True when the drawing's block Name is the one this load made: it holds exactly Entities
// entities and its first entity keeps Token. The count alone does not tell: the drawing may hold
// the block of an earlier load of that name (a load that failed leaves it as it was, one that
// came too late was given up on), and a HATCH block has one or two entities whatever its text.
bool BlockIsThisLoads(cad::NanoCADDocument& Document, const std::u16string& Name, int Entities,
                      const std::u16string& Token) {
  if (Document.BlockEntityCount(Name) != std::optional<int>(Entities)) return false;
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(Document.BlockXData(Name, cad::KeptCodeApplicationName));
  return Kept.Code && Kept.Code->Token == Token;
}

// True unless the drawing holds a block Name with entities that is not our code of Text and the
// user chose to keep it. An empty block has nothing to lose.
bool MayRedefine(cad::NanoCADDocument& Document, const std::u16string& Name, const std::u16string& Text,
                 const YesNoQuestion& Ask) {
  const std::optional<std::vector<cad::XDataGroup>> XData = NanoCADFirstEntityXData(Document, Name);
  if (!XData) return true;
  return MayRedefineBlock(Name, *XData, Text, [&] { return Document.BlockReferenceCount(Name); }, Ask);
}

// Nothing once the block is this load's, asked at each interval up to the limit, the progress
// bar showing the wait; Cancelled when the user asks to stop meanwhile, BlockNotLoaded at the
// limit.
std::optional<InsertionResult> WaitForBlock(const cad::CadEnvironment& Cad, cad::NanoCADDocument& Document,
                                            const std::u16string& Name, int Entities, const std::u16string& Token,
                                            InsertionProgress& Progress) {
  for (int Waited = 0;; Waited += BlockPollInterval) {
    if (BlockIsThisLoads(Document, Name, Entities, Token)) return std::nullopt;
    if (Progress.CancelRequested()) return InsertionResult::Cancelled;
    if (Waited >= BlockWaitLimit) return InsertionResult::BlockNotLoaded;
    Progress.ShowWait(Waited + BlockPollInterval, BlockWaitLimit);
    Cad.Screen.Sleep(BlockPollInterval);
  }
}

}  // namespace

std::optional<std::vector<cad::XDataGroup>> NanoCADFirstEntityXData(cad::NanoCADDocument& Document,
                                                                    const std::u16string& Name) {
  const std::optional<int> Entities = Document.BlockEntityCount(Name);
  if (!Entities || *Entities == 0) return std::nullopt;
  return Document.BlockXData(Name, cad::KeptCodeApplicationName);
}

InsertionOutcome LoadIntoNanoCAD(const cad::CadEnvironment& Cad, const std::filesystem::path& BlockFile,
                                 const std::filesystem::path& StopFile, InsertionTarget& Target, double Scale,
                                 const NanoCADLoadWait& MayLoad, const NanoCADLoadWait& Loaded,
                                 InsertionProgress& Progress) {
  auto Outcome = [&](InsertionResult Result, bool Placed = false, LoadStop Load = LoadStop::None) {
    return MakeInsertionOutcome(Result, NanoCADName, Target.Name, BlockFile, Placed, {}, Load);
  };
  Cad.Screen.Sleep(PauseAfterWritingFile);
  std::shared_ptr<cad::NanoCADApplication> App;
  if (!cad::ConnectNanoCAD(Cad, App, true)) return Outcome(InsertionResult::FileOnly);
  try {
    cad::BringCadToFront(Cad, [&App] { return App->MainWindow(); });
    const std::shared_ptr<cad::NanoCADDocument> Document = App->ActiveDocument();
    if (!cad::CadIsIdle(*Document)) return Outcome(InsertionResult::CadBusy);
    RemoveStaleStopFiles(BlockFile);
    if (const std::optional<InsertionResult> Stopped = CheckPickedReference(*Document, Target)) return Outcome(*Stopped);
    if (MayLoad)
      if (const std::optional<InsertionResult> Stopped = MayLoad(*Document)) return Outcome(*Stopped);
    // An Escape while the file was written: nothing is loaded.
    if (Progress.CancelRequested()) return Outcome(InsertionResult::Cancelled);
    cad::UndoStep Step(*Document);
    const std::shared_ptr<cad::CadModelSpace> ModelSpace = Document->ModelSpace();
    cad::LoadCadFile(Cad, *App, BlockFile);
    if (const std::optional<InsertionResult> Stopped = Loaded(*Document)) {
      // The load goes on in nanoCAD's own time: it is stopped, and whatever it still does falls
      // inside the step.
      const LoadStop Load = StopLoad(Cad, *Document, StopFile, Progress);
      Progress.Finish();
      Step.End();
      return Outcome(*Stopped, false, Load);
    }
    const HandOver Handed = SwitchOrHandOver(Cad, *Document, *ModelSpace, Target, Scale, NanoCADHandOver,
                                             [&App] { return App->MainWindow(); }, Step, Progress);
    return Outcome(Handed.Result, Handed.Placed);
  } catch (const cad::EAutomationError&) {
    return Outcome(InsertionResult::CadRefused);
  }
}

InsertionOutcome InsertIntoNanoCAD(const cad::CadEnvironment& Cad, const TQRCodeGenerator& Symbol,
                                   const std::u16string& Name, double Scale, const cad::BlockStyle& Style,
                                   const std::filesystem::path& BlockFile, InsertionProgress& Progress,
                                   const YesNoQuestion& Ask, const std::optional<PickedReference>& Picked) {
  int Entities = 0;
  const std::u16string Token = NewLoadToken();
  const std::filesystem::path StopFile = LoadStopFile(BlockFile, Token);
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  cad::KeptCode Kept = cad::KeptCodeOf(Symbol, Style);
  Kept.Token = Token;
  // The file defines the block under one name; an update that names its block apart writes it
  // again before it is loaded.
  const auto WriteBlockFile = [&](const std::u16string& BlockName) {
    Progress.Start(Columns);
    cad::BlockFileWriter Writer(BlockName, Kept, StopFile);
    if (Style.Background) Writer.AddBackground(Columns, Rows);
    if (Style.Geometry == cad::BlockGeometry::Hatch) {
      Progress.ShowColumn(Columns - 1, Columns);
      Writer.AddHatch(cad::DarkOutline(Symbol));
    } else {
      ForEachDarkSolid(Symbol, Style.Geometry, Progress, [&Writer](const cad::SolidCorners& Solid) { Writer.AddDark(Solid); });
    }
    Writer.Finish();
    Entities = Writer.Entities();
    platform::WriteFileAtomically(BlockFile, Writer.Bytes());
    Progress.Finish();
  };
  WriteBlockFile(Name);
  InsertionTarget Target{Name, Picked};
  const auto MayLoad = [&](cad::NanoCADDocument& Document) -> std::optional<InsertionResult> {
    if (Target.Picked) {
      const std::u16string Written = Target.Name;
      Target.Name = UpdateBlockName(Target.Name, Kept, [&](const std::u16string& Block) {
        return NanoCADFirstEntityXData(Document, Block);
      });
      if (Target.Name != Written) WriteBlockFile(Target.Name);
    }
    if (!MayRedefine(Document, Target.Name, Kept.Text, Ask)) return InsertionResult::ExistingBlockKept;
    return std::nullopt;
  };
  return LoadIntoNanoCAD(Cad, BlockFile, StopFile, Target, Scale, MayLoad, [&](cad::NanoCADDocument& Document) {
    const std::optional<InsertionResult> Stopped = WaitForBlock(Cad, Document, Target.Name, Entities, Token, Progress);
    Progress.Finish();
    return Stopped;
  }, Progress);
}

}  // namespace orvane
