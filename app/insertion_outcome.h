#pragma once
// What an insertion into a CAD did: one outcome, the block file it wrote, and the Japanese
// sentence that tells the user, for the window to show.

#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

enum class InsertionResult {
  Inserted,        // the reference is in model space and the user places it
  FileOnly,        // nanoCAD is not running (or not reachable): only the block file was written
  CadNotRunning,   // BricsCAD is not running: nothing was done
  BlockNotLoaded,  // nanoCAD did not define the block from the file in time: nothing inserted
  LeftAtOrigin,    // inserted, but left at the origin: not model space, or the current layer is
                   // off, frozen or locked, where the clipboard commands would act on other objects
  NotInserted,     // the CAD added no reference: nothing else was done
  CadRefused,      // the CAD refused a call: the insertion stopped there
  OldBlockKept,    // BricsCAD refused a call while the block was built: the old block is unchanged
  CadBusy,         // a command of the user's was running in the CAD: nothing was sent to it
  UserLayerNotRestored,  // BricsCAD refused to make the user's layer current again after the
                         // block was built on layer 0: layer 0 stays current, nothing inserted
  PlacementNotAwaited,  // inserted and handed to the user, who had not placed it when the wait
                        // ended: the undo step was closed without the placing, undone apart
  Cancelled,       // the user cancelled while the blocks were made or loaded: nothing handed over
  Switched,             // the reference picked in the drawing now shows the new block
  PickedReferenceGone,  // the reference picked in the drawing was erased meanwhile: the new
                        // block was inserted and handed to the user instead
  PickedInOtherDrawing,    // the drawing the code was read from is not the active one: the new
                           // block was inserted into the active one and handed to the user
  PickedReferenceChanged,  // the reference picked shows another block now: it was left as it
                           // is, the new block inserted and handed to the user instead
  PickedReferenceLocked,   // the reference picked is on a locked layer, which keeps it from being
                           // changed: nothing was changed in the drawing
  PlacementCancelled,  // the user cancelled the placing: no reference was left in the drawing,
                       // the block's definition is there
  ExistingBlockKept,  // the drawing's block of that name is not our code of this text, and the
                      // user chose to keep it: nothing was changed in the drawing or loaded
  ExistingBlocksKept,  // the drawing holds blocks under some of a sheet's code names that are
                       // not our codes of their rows' texts, and the user chose to keep them:
                       // nothing was changed in the drawing or loaded
  BlockLeftMixed,      // BricsCAD refused to delete the block's old entities once the new ones
                       // were in, and to bring it back whole: it holds some of each (Left)
  AddedEntitiesLeft,   // BricsCAD refused a call while the block was built, then refused to
                       // delete some of the entities added: they stay beside the old ones (Left)
};

// What a block holds that BricsCAD left neither as it was nor as the insertion made it. One Undo
// takes the insertion back all the same, as it runs in one undo step.
struct BlockLeft {
  // The block's name: one code's block of a sheet, or the block inserted.
  std::u16string Name;
  // Its entities from before the insertion, and the insertion's, that are in it now.
  int OldEntities = 0;
  int NewEntities = 0;
  friend bool operator==(const BlockLeft&, const BlockLeft&) = default;
};

// What became of nanoCAD's load when the insertion gave up on it (Cancelled, BlockNotLoaded):
// a load cannot be taken back once sent, so the insertion tells it to stop defining blocks and
// keeps its undo step open until the load has ended (load_stop.h).
enum class LoadStop {
  None,          // no load was given up on, or it had ended by itself: nothing more comes of it
  Stopped,       // told to stop, it ended while the undo step was open: one Undo takes back
                 // whatever it had defined
  Awaited,       // it could not be told to stop, but it ended while the undo step was open:
                 // one Undo takes back whatever it defined
  StillRunning,  // still running when the wait for its end ran out: the blocks it defines from
                 // now on are undone apart, each by an Undo of its own
};

struct InsertionOutcome {
  InsertionResult Result = InsertionResult::NotInserted;
  std::u16string BlockName;
  // The block file written (nanoCAD), else empty.
  std::filesystem::path BlockFile;
  // The sentence for the user, in Japanese.
  std::u16string Message;
  // The user had placed the reference in the CAD before the insertion returned.
  bool Placed = false;
  // With BlockLeftMixed and AddedEntitiesLeft: what the block holds.
  std::optional<BlockLeft> Left;
  // What became of a load given up on.
  LoadStop Load = LoadStop::None;
};

// The outcome with its message; Cad is the CAD's name as the user knows it ("nanoCAD").
// Placed: the user placed the reference before the insertion returned (Inserted and the picked
// reference's fall-backs), so the message does not ask for the point. Left goes with
// BlockLeftMixed and AddedEntitiesLeft, whose message tells what the block holds. Load: what
// became of the load given up on, which the message tells after the result.
InsertionOutcome MakeInsertionOutcome(InsertionResult Result, const std::u16string& Cad, const std::u16string& BlockName,
                                      const std::filesystem::path& BlockFile = {}, bool Placed = false,
                                      const std::optional<BlockLeft>& Left = {}, LoadStop Load = LoadStop::None);

}  // namespace orvane
