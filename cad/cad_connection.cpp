#include "cad_connection.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/text_encoding.h"

namespace orvane::cad {

namespace {

// nanoCAD's minimised window state and the state written in its place.
constexpr int WindowStateMinimized = 2;
constexpr int WindowStateNormal = 3;
// A load or a script runs in the CAD's own time: the next command waits this long after it.
constexpr int LoadPause = 200;
constexpr int ScriptPause = 500;
// A restored window is drawn again before it is brought to the front.
constexpr int PauseAfterRestore = 500;
// Escape is held down this long, so that the CAD reads one key press.
constexpr int EscapeHeld = 5;
// The CAD is given this long to cancel its running command before the insertion's calls come.
constexpr int PauseAfterEscape = 200;

std::u16string PathText(const std::filesystem::path& Path) {
  return platform::Utf8ToText(reinterpret_cast<const char*>(Path.u8string().c_str()));
}

void ReplaceAll(std::u16string& Text, std::u16string_view From, std::u16string_view To) {
  for (std::size_t At = Text.find(From); At != std::u16string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
}

}  // namespace

bool IsBricsCADActive(AutomationHost& Host) {
  const std::u16string ClassId = Host.ClassIdFromProgID(BricsCADProgID);
  try {
    Host.GetActiveObject(ClassId);
    return true;
  } catch (const EAutomationError&) {
    return false;
  }
}

bool ConnectNanoCAD(const CadEnvironment& Cad, std::shared_ptr<NanoCADApplication>& App, bool BringToFront) {
  const WindowHandle Window = Cad.Screen.FindWindowByTitle(NanoCADWindowTitle);
  if (Window == 0 || !Cad.Screen.IsWindowEnabled(Window)) return false;
  try {
    App = CoApplication::Create(Cad.Host);
    if (BringToFront) {
      if (App->WindowState() == WindowStateMinimized) App->SetWindowState(WindowStateNormal);
      Cad.Screen.SetForegroundWindow(App->MainWindow());
    }
    return true;
  } catch (const EAutomationError&) {
    return false;
  }
}

void BringCadToFront(const CadEnvironment& Cad, const std::function<WindowHandle()>& MainWindow) {
  if (Cad.Screen.IsMinimized(MainWindow())) {
    Cad.Screen.Restore(MainWindow());
    Cad.Screen.Sleep(PauseAfterRestore);
  }
  Cad.Screen.SetForegroundWindow(MainWindow());
  // Escape only when the CAD is in front, so that it cancels the CAD's own running command.
  if (MainWindow() != Cad.Screen.ForegroundWindow()) return;
  Cad.Screen.KeyDown(VirtualKeyEscape);
  Cad.Screen.Sleep(EscapeHeld);
  Cad.Screen.KeyUp(VirtualKeyEscape);
  Cad.Screen.Sleep(PauseAfterEscape);
}

bool CadIsIdle(CadDocument& Target) { return Target.GetVariable(u"CMDACTIVE") == 0; }

bool ClipboardCommandsAreSafe(CadDocument& Target) {
  if (Target.ActiveSpace() != ModelSpaceActive) return false;
  const std::shared_ptr<CadLayer> Layer = Target.ActiveLayer();
  return Layer->LayerOn() && !Layer->Freeze() && !Layer->Lock();
}

void RunScriptFile(const CadEnvironment& Cad, NanoCADApplication& App, const std::filesystem::path& FileName) {
  const WindowHandle Window = Cad.Screen.FindWindowByTitle(NanoCADWindowTitle);
  if (Window == 0 || !Cad.Screen.IsWindowEnabled(Window)) return;
  if (Cad.Screen.IsMinimized(Window)) Cad.Screen.Restore(Window);
  Cad.Screen.SetForegroundWindow(Window);
  if (!std::filesystem::exists(FileName)) return;

  const std::optional<std::string> Bytes = platform::ReadFileBytes(FileName);
  if (!Bytes) throw std::runtime_error("Cannot read \"" + FileName.string() + "\"");
  const std::u16string Text = platform::NormalizeLineBreaks(platform::DecodeText(*Bytes).Text);
  // A line break at the very end closes the last line; it does not start another one.
  std::vector<std::u16string> Lines;
  for (std::size_t Start = 0; Start < Text.size();) {
    const std::size_t End = std::min(Text.find(u"\r\n", Start), Text.size());
    Lines.push_back(Text.substr(Start, End - Start));
    Start = End + 2;
  }
  try {
    for (std::u16string Line : Lines) {
      if (!Line.empty() && Line[0] == u';') continue;
      ReplaceAll(Line, u"^C", u"\x1B");
      ReplaceAll(Line, u"^c", u"\x1B");
      App.CommandInput(Line + u"\r");
    }
  } catch (const EAutomationError&) {
  }
}

void LoadCadFile(const CadEnvironment& Cad, NanoCADApplication& App, const std::filesystem::path& FileName) {
  try {
    std::u16string Extension = PathText(FileName.extension());
    std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                   [](char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; });
    if (Extension == u".LSP" || Extension == u".VBS") {
      if (!std::filesystem::exists(FileName)) return;
      const std::u16string Command = Extension == u".LSP" ? u"LSP\rL\r" : u"-VBS\r";
      App.CommandInput(Command + PathText(FileName) + u"\r");
      Cad.Screen.Sleep(LoadPause);
    } else if (Extension == u".SCR") {
      RunScriptFile(Cad, App, FileName);
      Cad.Screen.Sleep(ScriptPause);
    }
  } catch (const EAutomationError&) {
  } catch (const std::runtime_error&) {
    // A script that cannot be read: dropped, and the pause after it skipped.
  }
}

}  // namespace orvane::cad
