#include "block_hand_over.h"

#include <memory>

#include "cad/cad_connection.h"

namespace orvane {

InsertionResult HandOverBlock(const cad::CadEnvironment& Cad, cad::CadDocument& Document,
                              cad::CadModelSpace& ModelSpace, const std::u16string& Name, double Scale,
                              const HandOverCommands& Commands, const std::function<cad::WindowHandle()>& MainWindow) {
  const int Before = ModelSpace.Count();
  const std::shared_ptr<cad::CadBlockReference> Reference =
      ModelSpace.InsertBlock({0, 0, 0}, Name, Scale, Scale, Scale, 0.0);
  if (ModelSpace.Count() <= Before) return InsertionResult::NotInserted;
  if (!cad::ClipboardCommandsAreSafe(Document)) return InsertionResult::LeftAtOrigin;
  if (Commands.PauseBefore > 0) Cad.Screen.Sleep(Commands.PauseBefore);
  Document.SendCommand(Commands.CopyBase);
  Document.SendCommand(Commands.Erase);
  Document.SendCommand(Commands.PasteClip);
  Cad.Screen.SetForegroundWindow(MainWindow());
  return InsertionResult::Inserted;
}

}  // namespace orvane
