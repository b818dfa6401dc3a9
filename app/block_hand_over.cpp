#include "block_hand_over.h"

#include <memory>
#include <optional>

namespace orvane {

namespace {

// The user places the pasted copy in their own time: CMDACTIVE is asked at this interval, up to
// this limit.
constexpr int PlacementPollInterval = 250;
constexpr int PlacementWaitLimit = 120000;

// The clipboard's text as it was before the clipboard commands, put back when the hand-over ends
// however it ends (the paste has read the clipboard by then). What is not text cannot be kept.
class ClipboardTextKept {
public:
  explicit ClipboardTextKept(cad::Desktop& Screen) : FScreen(Screen), FText(Screen.ClipboardText()) {}
  ~ClipboardTextKept() {
    if (FText) FScreen.SetClipboardText(*FText);
  }
  ClipboardTextKept(const ClipboardTextKept&) = delete;
  ClipboardTextKept& operator=(const ClipboardTextKept&) = delete;

private:
  cad::Desktop& FScreen;
  std::optional<std::u16string> FText;
};

bool WaitUntilIdle(const cad::CadEnvironment& Cad, cad::CadDocument& Document) {
  for (int Waited = 0;; Waited += PlacementPollInterval) {
    if (cad::CadIsIdle(Document)) return true;
    if (Waited >= PlacementWaitLimit) return false;
    Cad.Screen.Sleep(PlacementPollInterval);
  }
}

}  // namespace

HandOver HandOverBlock(const cad::CadEnvironment& Cad, cad::CadDocument& Document, cad::CadModelSpace& ModelSpace,
                       const std::u16string& Name, double Scale, const HandOverCommands& Commands,
                       const std::function<cad::WindowHandle()>& MainWindow, cad::UndoStep& Step,
                       InsertionProgress& Progress) {
  const int Before = ModelSpace.Count();
  const std::shared_ptr<cad::CadBlockReference> Reference =
      ModelSpace.InsertBlock({0, 0, 0}, Name, Scale, Scale, Scale, 0.0);
  if (ModelSpace.Count() <= Before) return {InsertionResult::NotInserted};
  if (!cad::ClipboardCommandsAreSafe(Document)) return {InsertionResult::LeftAtOrigin};
  if (Commands.PauseBefore > 0) Cad.Screen.Sleep(Commands.PauseBefore);
  const ClipboardTextKept Clipboard(Cad.Screen);
  for (const std::u16string& Text : Commands.Texts) Document.SendCommand(Text);
  Cad.Screen.SetForegroundWindow(MainWindow());
  if (Commands.TextClosesUndoStep) {
    Step.LeaveToCommand();
    return {InsertionResult::Inserted};
  }
  Progress.AwaitPlacement();
  // Closed before the paste has finished, the step would leave the placing as an undo step of its
  // own; never closed, it would swallow the user's later edits.
  const bool Placed = WaitUntilIdle(Cad, Document);
  Step.End();
  if (!Placed) return {InsertionResult::PlacementNotAwaited};
  // The copy was erased before the paste: an Escape at the paste's point leaves none at all.
  if (ModelSpace.Count() <= Before) return {InsertionResult::PlacementCancelled};
  return {InsertionResult::Inserted, true};
}

}  // namespace orvane
