#include "sim_nanocad.h"

#include "platform/files.h"
#include "platform/text_encoding.h"

namespace orvane::cad::sim {

namespace {

class SimBlockReference : public NanoCADBlockReference {};

class SimModelSpace : public NanoCADModelSpace {
public:
  explicit SimModelSpace(std::shared_ptr<SimNanoCAD> Owner) : FOwner(std::move(Owner)) {}
  int Count() override { return static_cast<int>(FOwner->Content.ModelSpace.size()); }
  std::shared_ptr<NanoCADBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                     double XScale, double YScale, double ZScale,
                                                     double Rotation) override {
    FOwner->Content.Insert({Name, InsertionPoint, XScale, YScale, ZScale, Rotation});
    return std::make_shared<SimBlockReference>();
  }

private:
  std::shared_ptr<SimNanoCAD> FOwner;
};

}  // namespace

class SimNanoDocument : public NanoCADDocument {
public:
  explicit SimNanoDocument(std::shared_ptr<SimNanoCAD> Owner) : FOwner(std::move(Owner)) {}
  std::shared_ptr<NanoCADModelSpace> ModelSpace() override { return std::make_shared<SimModelSpace>(FOwner); }
  void SendCommand(const std::u16string& Text) override { FOwner->DocumentCommand(Text); }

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
  const std::u16string Load = u"LSP\rL\r";
  if (Text.rfind(Load, 0) != 0 || Text.back() != u'\r') return;
  const std::u16string Path = Text.substr(Load.size(), Text.size() - Load.size() - 1);
  if (FRefuseLoads) {
    LoadErrors.push_back({0, 0, "load refused"});
    return;
  }
  const std::string PathBytes = platform::TextToUtf8(Path);
  const std::optional<std::string> Bytes =
      platform::ReadFileBytes(std::filesystem::path(std::u8string(PathBytes.begin(), PathBytes.end())));
  if (!Bytes) {
    LoadErrors.push_back({0, 0, "file not found"});
    return;
  }
  if (auto Error = LoadLispText(platform::DecodeText(*Bytes).Text, Content)) LoadErrors.push_back(*Error);
}

std::shared_ptr<NanoCADDocument> SimNanoCAD::ActiveDocument() {
  if (!FDrawingOpen) throw EAutomationError("No document is open");
  return std::make_shared<SimNanoDocument>(shared_from_this());
}

void SimNanoCAD::DocumentCommand(const std::u16string& Text) {
  DocumentCommands.push_back(Text);
  Commands.push_back(Text);
  if (Text == u"copybase L\r\r0,0\r") {
    if (!Content.ModelSpace.empty()) FClipboard = Content.ModelSpace.back();
  } else if (Text == u"erase L\r\r") {
    if (!Content.ModelSpace.empty()) Content.ModelSpace.pop_back();
  } else if (Text == u"pasteclip\r") {
    // The user places the pasted reference; here at the origin.
    if (FClipboard) Content.ModelSpace.push_back(*FClipboard);
  }
}

}  // namespace orvane::cad::sim
