#include "sim_nanocad.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text_encoding.h"
#include "sim_layer.h"
#include "sim_picked_object.h"

namespace orvane::cad::sim {

namespace {

class SimBlockReference : public CadBlockReference {};

}  // namespace

// Model space, which takes block references.
class SimModelSpace : public CadModelSpace {
public:
  explicit SimModelSpace(std::shared_ptr<SimNanoCAD> Owner) : FOwner(std::move(Owner)) {}
  int Count() override {
    FOwner->CatchUp();
    return static_cast<int>(FOwner->Content.ModelSpace.size());
  }
  std::shared_ptr<CadBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                 double XScale, double YScale, double ZScale,
                                                 double Rotation) override {
    FOwner->CatchUp();
    if (FOwner->FInsertAddsNothing) return std::make_shared<SimBlockReference>();
    FOwner->Content.Insert({Name, InsertionPoint, XScale, YScale, ZScale, Rotation});
    return std::make_shared<SimBlockReference>();
  }

private:
  std::shared_ptr<SimNanoCAD> FOwner;
};

class SimNanoDocument : public NanoCADDocument {
public:
  explicit SimNanoDocument(std::shared_ptr<SimNanoCAD> Owner) : FOwner(std::move(Owner)) {}
  std::u16string FullName() override { return FOwner->Content.FullName; }
  std::shared_ptr<CadModelSpace> ModelSpace() override { return std::make_shared<SimModelSpace>(FOwner); }
  void SendCommand(const std::u16string& Text) override {
    FOwner->CatchUp();
    FOwner->DocumentCommand(Text);
  }
  int GetVariable(const std::u16string& Name) override {
    FOwner->CatchUp();
    if (Name != u"CMDACTIVE") throw EAutomationError("Unknown system variable");
    // The load's command runs until its last form is through.
    const int Active = FOwner->Content.CommandActive(FOwner->FScreen.Now());
    return FOwner->Loading() ? 1 : Active;
  }
  int ActiveSpace() override { return FOwner->Content.PaperSpaceCurrent ? PaperSpaceActive : ModelSpaceActive; }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    return std::make_shared<SimLayer>(FOwner->Content, FOwner->Content.CurrentLayer);
  }
  std::shared_ptr<CadLayer> Layer(const std::u16string& Name) override {
    if (!FOwner->Content.Layers.count(Name)) throw EAutomationError("Key not found");
    return std::make_shared<SimLayer>(FOwner->Content, Name);
  }
  std::optional<int> BlockEntityCount(const std::u16string& Name) override {
    FOwner->CatchUp();
    const auto Found = FOwner->Content.Blocks.find(Name);
    if (Found == FOwner->Content.Blocks.end()) return std::nullopt;
    return static_cast<int>(Found->second.Live().size());
  }
  std::vector<XDataGroup> BlockXData(const std::u16string& Name, const std::u16string& Application) override {
    FOwner->CatchUp();
    return SimBlockXData(FOwner->Content, Name, Application);
  }
  void StartUndoMark() override { FOwner->Content.StartUndoMark(); }
  void EndUndoMark() override { FOwner->Content.EndUndoMark(); }
  std::shared_ptr<CadPickedObject> PickObject(const std::u16string& Prompt) override {
    FOwner->CatchUp();
    return PickSimObject(FOwner, FOwner->Content, Prompt);
  }
  std::shared_ptr<CadPickedObject> ObjectByHandle(const std::u16string& Handle) override {
    FOwner->CatchUp();
    return SimObjectByHandle(FOwner, FOwner->Content, Handle);
  }
  int BlockReferenceCount(const std::u16string& Name) override {
    FOwner->CatchUp();
    return FOwner->Content.ReferenceCount(Name);
  }

private:
  std::shared_ptr<SimNanoCAD> FOwner;
};

SimNanoCAD::SimNanoCAD(SimDesktop& Screen) : FScreen(Screen), FWindow(Screen.OpenWindow(u"nanoCAD 5")) {}

void SimNanoCAD::SetWindowState(int State) {
  WindowStatesWritten.push_back(State);
  FWindowState = State;
}

void SimNanoCAD::CommandInput(const std::u16string& Text) {
  CommandInputs.push_back(Text);
  Commands.push_back(Text);
  // "LSP", "L", the file, Enter: load the AutoLISP file.
  const std::u16string LoadCommand = u"LSP\rL\r";
  if (Text.rfind(LoadCommand, 0) != 0 || Text.back() != u'\r') return;
  const std::u16string Path = Text.substr(LoadCommand.size(), Text.size() - LoadCommand.size() - 1);
  FPendingLoads.push_back({Path, FScreen.Now() + FLoadDelay, FFormTime, nullptr});
  CatchUp();
}

void SimNanoCAD::FinishLateLoads() {
  for (PendingLoad& Pending : FPendingLoads) {
    Pending.Due = FScreen.Now();
    Pending.FormTime = 0;
  }
  CatchUp();
}

void SimNanoCAD::CatchUp() {
  while (!FPendingLoads.empty() && FPendingLoads.front().Due <= FScreen.Now()) {
    PendingLoad& Pending = FPendingLoads.front();
    if (!Pending.Started) Pending.Started = StartLoad(Pending.Path);
    if (Pending.Started)
      if (std::optional<LoadError> Error = Pending.Started->Step()) LoadErrors.push_back(*Error);
    if (Pending.Started && !Pending.Started->Done()) {
      Pending.Due += Pending.FormTime;
      continue;
    }
    // The next load starts once this one is through.
    const long long Ended = Pending.Due;
    FPendingLoads.erase(FPendingLoads.begin());
    if (!FPendingLoads.empty()) FPendingLoads.front().Due = std::max(FPendingLoads.front().Due, Ended);
  }
}

std::unique_ptr<LispLoad> SimNanoCAD::StartLoad(const std::u16string& Path) {
  if (FRefuseLoads) {
    LoadErrors.push_back({0, 0, "load refused"});
    return nullptr;
  }
  const std::string PathBytes = platform::TextToUtf8(Path);
  const std::optional<std::string> Bytes =
      platform::ReadFileBytes(std::filesystem::path(std::u8string(PathBytes.begin(), PathBytes.end())));
  if (!Bytes) {
    LoadErrors.push_back({0, 0, "file not found"});
    return nullptr;
  }
  return std::make_unique<LispLoad>(platform::DecodeText(*Bytes).Text, Content);
}

std::shared_ptr<NanoCADDocument> SimNanoCAD::ActiveDocument() {
  if (!FDrawingOpen) throw EAutomationError("No document is open");
  return std::make_shared<SimNanoDocument>(shared_from_this());
}

void SimNanoCAD::DocumentCommand(const std::u16string& Text) {
  DocumentCommands.push_back(Text);
  Commands.push_back(Text);
  // copybase picks its objects, Enter ends the selection, then the base point is typed.
  const std::u16string CopyBase = u"copybase L\r\r";
  if (Text.rfind(CopyBase, 0) == 0 && Text.back() == u'\r') {
    const std::optional<Point3> Base =
        Content.TypedPoint(std::u16string_view(Text).substr(CopyBase.size(), Text.size() - CopyBase.size() - 1));
    if (!Base) return;
    Content.CopyLast(*Base);
    FScreen.CadCopiesToClipboard();
  } else if (Text == u"erase L\r\r") {
    Content.EraseLast();
  } else if (Text == u"pasteclip\r") {
    Content.Paste(FScreen.Now(), false, FScreen.ClipboardHoldsCadObjects);
  }
}

}  // namespace orvane::cad::sim
