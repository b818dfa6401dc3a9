// The Windows program's own ground: the ANSI code page of the system and real COM automation
// with the CAD in a process of its own. Run under Wine: with LC_ALL=ja_JP.UTF-8 the code page
// is 932, with en_US.UTF-8 it is 1252.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "app/bricscad_insertion.h"
#include "app/main_window.h"
#include "app/placed_code_reading.h"
#include "app/memory_form_view.h"
#include "cad/cad_connection.h"
#include "cad/code_sheet.h"
#include "cad/code_table.h"
#include "cad/dark_outline.h"
#include "cad/kept_code.h"
#include "cad/no_cad.h"
#include "cad/sim/sim_host.h"
#include "cad/win32/com_dispatch.h"
#include "com_server.h"
#include "platform/number_format.h"
#include "platform/table_file.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"
#include "qrcode/qr_code_generator.h"
#include "support/symbol_helpers.h"
#include "support/temp_folder.h"
#include "support/window_symbol.h"

namespace orvane {
namespace {

// The window logic over the in-memory window, with files in a temporary folder.
class WindowOnDisk : public ::testing::Test {
protected:
  testing::TempFolder Folder;
  MemoryFormView View;
  std::unique_ptr<MainWindow> Form;

  void Start(cad::CadEnvironment& Cad) {
    Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n");
    Folder.Write("QRCodeTextTemp.txt", "A");
    Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad);
    Form->StartUp();
  }
  void TearDown() override {
    Form.reset();
  }
};

using CodePage932 = WindowOnDisk;

TEST_F(CodePage932, MemoAndBlockFileAreShiftJis) {
  ASSERT_EQ(platform::AnsiCodePage(), 932u);
  cad::sim::SimCad Cad;
  const auto NanoCAD = Cad.StartNanoCAD();
  Start(Cad.Environment);
  Folder.Write("QRCodeTextTemp.txt", "");
  std::filesystem::remove(Folder / "QRCodeTextTemp.txt");

  View.TypeIntoMemo(u"図面");
  View.Click(Control::InsertIntoNanoCAD);
  // The block name in the file, in Shift_JIS, and nanoCAD reading it back in the same code page.
  EXPECT_NE(Folder.Read("makeQRCode.lsp").find("(cons 2 \"QR_\x90\x7D\x96\xCA\")"), std::string::npos);
  EXPECT_TRUE(NanoCAD->LoadErrors.empty());
  ASSERT_EQ(NanoCAD->Content.Blocks.count(u"QR_図面"), 1u);
  EXPECT_TRUE(testing::GridCarries(cad::sim::Rasterize(NanoCAD->Content.Blocks.at(u"QR_図面")), "図面"));
  EXPECT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);

  // A memo text file without a mark is Shift_JIS both ways.
  Folder.Write("QRCodeTextTemp.txt", "\x90\x7D\x96\xCA\r\nA");
  MemoryFormView Fresh;
  MainWindow Window(Fresh, Folder / "orvane", Cad.Environment);
  Window.StartUp();
  EXPECT_EQ(Fresh.MemoText(), u"図面\r\nA");
  Fresh.TypeIntoMemo(u"改訂B");
  Window.ShutDown();
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "\x89\xFC\x92\xF9" "B");
}

using CodePage1252 = WindowOnDisk;

TEST_F(CodePage1252, JapaneseMemoTextGoesToUtf8AndNothingIsLost) {
  ASSERT_EQ(platform::AnsiCodePage(), 1252u);
  cad::sim::SimCad Cad;
  Start(Cad.Environment);
  std::filesystem::remove(Folder / "QRCodeTextTemp.txt");
  MemoryFormView Fresh;
  MainWindow Window(Fresh, Folder / "orvane", Cad.Environment);
  Window.StartUp();
  Fresh.TypeIntoMemo(u"図面 Café");
  Window.ShutDown();
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "\xEF\xBB\xBF\xE5\x9B\xB3\xE9\x9D\xA2 Caf\xC3\xA9");

  // Text the code page holds stays in it.
  Fresh.TypeIntoMemo(u"Café");
  MemoTextFile Plain(Folder / "plain.txt");
  Plain.Save(u"Café", true);
  EXPECT_EQ(Folder.Read("plain.txt"), "Caf\xE9");
}

// A top-level window that stands for a CAD program on the desktop.
class RealWindow {
public:
  explicit RealWindow(const wchar_t* Title) {
    static const bool Registered = [] {
      WNDCLASSW Class{};
      Class.lpfnWndProc = DefWindowProcW;
      Class.hInstance = GetModuleHandleW(nullptr);
      Class.lpszClassName = L"OrvaneTestCad";
      return RegisterClassW(&Class) != 0;
    }();
    EXPECT_TRUE(Registered);
    FWindow = CreateWindowW(L"OrvaneTestCad", Title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(FWindow, nullptr);
  }
  ~RealWindow() { DestroyWindow(FWindow); }
  HWND Handle() const { return FWindow; }

private:
  HWND FWindow;
};

using testing::com::ClassId;
using testing::com::CallLog;

std::u16string SystemText(HRESULT Code) {
  wchar_t* Buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::u16string Text = Buffer ? std::u16string(reinterpret_cast<const char16_t*>(Buffer)) : u"";
  if (Buffer) LocalFree(Buffer);
  while (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n' || Text.back() == u' ')) Text.pop_back();
  return Text;
}

bool RunsUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::wstring ThisProgram() {
  wchar_t Path[MAX_PATH];
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  return Path;
}

std::wstring Wide(const std::string& Text) { return std::wstring(Text.begin(), Text.end()); }

std::u16string TextOf(const cad::win32::Variant& Value) {
  const VARIANT* V = Value.Get();
  if (V->vt != VT_BSTR) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(V->bstrVal), SysStringLen(V->bstrVal));
}

// The simulated nanoCAD or BricsCAD served by this program started again as a server: a process
// of its own with the CAD's main window, reached through COM as a real CAD is.
class ServedCad {
public:
  explicit ServedCad(const std::string& Kind, const std::vector<std::string>& Options = {}) {
    static int Serial = 0;
    const std::string ReadyEvent =
        "OrvaneCadReady-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++Serial);
    const HANDLE Ready = CreateEventA(nullptr, TRUE, FALSE, ReadyEvent.c_str());
    std::wstring CommandLine = L"\"" + ThisProgram() + L"\" " + Wide(testing::com::ServeFlag) + L" " + Wide(Kind) +
                               L" " + Wide(ReadyEvent);
    for (const std::string& Option : Options) CommandLine += L" " + Wide(Option);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                        &FProcess)) {
      ADD_FAILURE() << "the CAD server does not start: " << GetLastError();
      CloseHandle(Ready);
      return;
    }
    const HANDLE Waits[] = {Ready, FProcess.hProcess};
    const DWORD Woken = WaitForMultipleObjects(2, Waits, FALSE, 60000);
    CloseHandle(Ready);
    if (Woken != WAIT_OBJECT_0) {
      DWORD Code = 0;
      GetExitCodeProcess(FProcess.hProcess, &Code);
      ADD_FAILURE() << "the CAD server is not ready; exit code " << Code;
      return;
    }
    IUnknown* Running = nullptr;
    const HRESULT Result = GetActiveObject(ClassId(testing::com::ProbeClass), nullptr, &Running);
    if (FAILED(Result)) {
      ADD_FAILURE() << "no probe: " << std::hex << Result;
      return;
    }
    IDispatch* Probe = nullptr;
    Running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Probe));
    Running->Release();
    FProbe = cad::win32::Dispatch(Probe);
  }
  ~ServedCad() {
    if (FProbe) {
      try {
        FProbe.Call(L"Quit", {});
      } catch (const cad::EAutomationError&) {
      }
      FProbe = cad::win32::Dispatch();
    }
    if (FProcess.hProcess) {
      if (WaitForSingleObject(FProcess.hProcess, 20000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the CAD server does not end";
        TerminateProcess(FProcess.hProcess, 1);
      }
      CloseHandle(FProcess.hThread);
      CloseHandle(FProcess.hProcess);
    }
  }
  ServedCad(const ServedCad&) = delete;
  ServedCad& operator=(const ServedCad&) = delete;

  // The calls the server received, by "Interface.Member".
  std::map<std::string, CallLog::Counts> Calls() {
    std::map<std::string, CallLog::Counts> Counts;
    std::istringstream Lines(platform::TextToUtf8(TextOf(FProbe.Get(L"Report"))));
    std::string Line;
    while (std::getline(Lines, Line)) {
      std::istringstream Fields(Line);
      std::string Key, Lookups, Invokes, Refusals, Arguments, LastRefusal;
      std::getline(Fields, Key, '\t');
      std::getline(Fields, Lookups, '\t');
      std::getline(Fields, Invokes, '\t');
      std::getline(Fields, Refusals, '\t');
      std::getline(Fields, Arguments, '\t');
      std::getline(Fields, LastRefusal);
      Counts[Key] = {std::stoi(Lookups), std::stoi(Invokes), Arguments, std::stoi(Refusals), LastRefusal};
    }
    return Counts;
  }
  void ClearCalls() { FProbe.Call(L"Clear", {}); }
  // The server rejects the next Count automation calls, as a busy CAD does.
  void RejectNextCalls(int Count) { FProbe.Call(L"RejectNextCalls", {cad::win32::Variant(Count)}); }
  int RejectedCalls() { return static_cast<int>(FProbe.Get(L"Rejected").AsInteger()); }
  std::vector<std::u16string> Commands() { return Split(TextOf(FProbe.Get(L"Commands"))); }
  std::vector<std::u16string> Prompts() { return Split(TextOf(FProbe.Get(L"Prompts"))); }
  std::u16string References() { return TextOf(FProbe.Get(L"References")); }
  int LoadErrors() { return static_cast<int>(FProbe.Get(L"LoadErrors").AsInteger()); }
  // The user's next pick: the reference of model space at Index, -1 another object, -2 a cancel.
  void Pick(int Index) { FProbe.Call(L"Pick", {cad::win32::Variant(Index)}); }
  std::vector<std::u16string> PickPrompts() { return Split(TextOf(FProbe.Get(L"PickPrompts"))); }
  bool Undo() { return FProbe.Get(L"Undo").AsInteger() != 0; }
  // The extended data of the block's first entity, as the CAD keeps it.
  std::vector<cad::XDataGroup> XData(const std::u16string& Block) {
    std::vector<cad::XDataGroup> Groups;
    std::istringstream Lines(platform::TextToUtf8(TextOf(FProbe.Call(L"XData", {cad::win32::Variant(Block)}))));
    std::string Code, Value;
    while (std::getline(Lines, Code, '\t') && std::getline(Lines, Value)) Groups.push_back({std::stoi(Code), Value});
    return Groups;
  }
  // The entities of the named block, one line each (the probe's Entities).
  std::vector<std::u16string> Entities(const std::u16string& Block) {
    return Lines(TextOf(FProbe.Call(L"Entities", {cad::win32::Variant(Block)})));
  }
  std::u16string TextStyles() { return TextOf(FProbe.Get(L"TextStyles")); }
  // Where BricsCAD's object model put each text it added: "text|alignment|x,y,z".
  std::vector<std::u16string> Texts() { return Lines(TextOf(FProbe.Get(L"Texts"))); }
  testing::ModuleGrid Grid(const std::u16string& Block) {
    return testing::GridFromText(platform::TextToUtf8(TextOf(FProbe.Call(L"Grid", {cad::win32::Variant(Block)}))), '#');
  }

private:
  static std::vector<std::u16string> Lines(const std::u16string& Text) {
    std::vector<std::u16string> Parts;
    for (std::size_t Start = 0, End; (End = Text.find(u'\n', Start)) != std::u16string::npos; Start = End + 1)
      Parts.push_back(Text.substr(Start, End - Start));
    return Parts;
  }
  static std::vector<std::u16string> Split(const std::u16string& Text) {
    std::vector<std::u16string> Parts;
    for (std::size_t Start = 0, End; (End = Text.find(u'\x1F', Start)) != std::u16string::npos; Start = End + 1)
      Parts.push_back(Text.substr(Start, End - Start));
    return Parts;
  }

  PROCESS_INFORMATION FProcess{};
  cad::win32::Dispatch FProbe;
};

int DarkModules(const testing::ModuleGrid& Grid) {
  int Dark = 0;
  for (const auto& Row : Grid)
    for (const bool Cell : Row) Dark += Cell;
  return Dark;
}

void SetDefaultValue(const std::wstring& Key, const std::wstring& Value) {
  HKEY Opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &Opened, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(Opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                 static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(Opened);
}

const std::wstring BricsCADProgIDKey = platform::Wide(cad::BricsCADProgID);
const std::wstring NanoCADClassKey = std::wstring(L"CLSID\\") + testing::com::NanoCADClass;
const std::wstring NanoCADInterfaceKey = std::wstring(L"Interface\\") + testing::com::NanoCADInterface;

// A table of three rows as the sheet tests insert it: Japanese, ASCII, and one with a label;
// and the scale of its codes, which the sheet's references take (the sheet itself is placed
// unscaled).
const std::string SheetRows = "日本語の図面番号\nHELLO WORLD\nDWG-42,扉の図\n";
constexpr double SheetScale = 2.5;

class Automation : public WindowOnDisk {
protected:
  cad::CadEnvironment& Cad = cad::DefaultCadEnvironment();  // the real desktop and COM

  // Registrations go into the classes root of the test user's own Wine prefix (Wine does not
  // merge HKEY_CURRENT_USER\Software\Classes into it).
  void SetUp() override { Unregister(); }
  void TearDown() override {
    if (FTypeLibraryRegistered) UnRegisterTypeLib(ClassId(NanoCADTypeLibrary), 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
    Unregister();
    WindowOnDisk::TearDown();
  }
  static void Unregister() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, BricsCADProgIDKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, NanoCADClassKey.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, NanoCADInterfaceKey.c_str());
  }

  static constexpr const wchar_t* NanoCADTypeLibrary = L"{3F6A1C2E-8B47-4D95-A0E3-5C7B9D12E684}";
  bool FTypeLibraryRegistered = false;

  // nanoCAD as its installation registers it: a local server, and a type library with its dual
  // interface, by which COM marshals the interface to another process.
  void RegisterNanoCAD() {
    SetDefaultValue(NanoCADClassKey + L"\\LocalServer32",
                    L"\"" + ThisProgram() + L"\" " + Wide(testing::com::ServeFlag) + L" nanocad OrvaneCadLaunched");
    const std::wstring Library = (Folder / "nanocad.tlb").wstring();
    ASSERT_HRESULT_SUCCEEDED(WriteNanoCADTypeLibrary(Library));
    ITypeLib* Loaded = nullptr;
    ASSERT_HRESULT_SUCCEEDED(LoadTypeLibEx(Library.c_str(), REGKIND_REGISTER, &Loaded));
    Loaded->Release();
    FTypeLibraryRegistered = true;
  }
  static void RegisterBricsCAD() {
    SetDefaultValue(BricsCADProgIDKey + L"\\CLSID", testing::com::BricsCADClass);
  }

  // A type library that holds InanoCADApplication, derived from IDispatch; the members that the
  // program calls are reached through IDispatch alone.
  static HRESULT WriteNanoCADTypeLibrary(const std::wstring& Path) {
    ICreateTypeLib2* Library = nullptr;
    HRESULT Result = CreateTypeLib2(SYS_WIN64, Path.c_str(), &Library);
    if (FAILED(Result)) return Result;
    ITypeLib* Standard = nullptr;
    ITypeInfo* DispatchInfo = nullptr;
    ICreateTypeInfo* Interface = nullptr;
    HREFTYPE Base = 0;
    Result = Library->SetGuid(ClassId(NanoCADTypeLibrary));
    if (SUCCEEDED(Result)) Result = Library->SetName(const_cast<LPOLESTR>(L"OrvaneTestNanoCAD"));
    if (SUCCEEDED(Result)) Result = Library->SetVersion(1, 0);
    if (SUCCEEDED(Result)) Result = Library->SetLcid(LOCALE_NEUTRAL);
    if (SUCCEEDED(Result)) Result = LoadTypeLib(L"stdole2.tlb", &Standard);
    if (SUCCEEDED(Result)) Result = Standard->GetTypeInfoOfGuid(IID_IDispatch, &DispatchInfo);
    if (SUCCEEDED(Result))
      Result = Library->CreateTypeInfo(const_cast<LPOLESTR>(L"InanoCADApplication"), TKIND_INTERFACE, &Interface);
    if (SUCCEEDED(Result)) Result = Interface->SetGuid(ClassId(testing::com::NanoCADInterface));
    if (SUCCEEDED(Result)) Result = Interface->SetTypeFlags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    if (SUCCEEDED(Result)) Result = Interface->AddRefTypeInfo(DispatchInfo, &Base);
    if (SUCCEEDED(Result)) Result = Interface->AddImplType(0, Base);
    if (SUCCEEDED(Result)) Result = Interface->LayOut();
    if (SUCCEEDED(Result)) Result = Library->SaveAllChanges();
    if (Interface) Interface->Release();
    if (DispatchInfo) DispatchInfo->Release();
    if (Standard) Standard->Release();
    Library->Release();
    return Result;
  }
  // Presses "表から作成…" with the sheet's table picked in the file dialog and its question
  // answered Yes, at the scale SheetScale.
  // Inserts SheetRows as a table through the window into the CAD the question names, which is
  // answered Yes, and checks that the window says it was inserted.
  void MakeSheet(const std::u16string& CadName) {
    View.TypeIntoEdit(Control::Scale, ScaleText(SheetScale));
    Folder.Write("table.csv", SheetRows);
    View.AnswerOpenFile(Folder / "table.csv");
    View.AnswerQuestion(true);
    View.Click(Control::TableSheet);
    ASSERT_TRUE(View.Errors().empty()) << platform::TextToUtf8(View.Errors()[0]);
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted)
        << platform::TextToUtf8(Form->LastInsertion().Message);
    EXPECT_NE(View.Questions().back().find(CadName + u" に挿入しますか"), std::u16string::npos);
  }
  // Inserts the memo text into BricsCAD with the (hidden) BricsCAD button.
  void InsertIntoBricsCAD(const std::u16string& Text) {
    View.TypeIntoMemo(Text);
    Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  }
};

TEST_F(Automation, NanoCADInAProcessOfItsOwn) {
  RegisterNanoCAD();
  ServedCad NanoCAD("nanocad");
  Start(Cad);
  View.TypeIntoMemo(u"HELLO CAD");
  View.TypeIntoEdit(Control::Scale, u"2.5");
  View.Click(Control::InsertIntoNanoCAD);

  EXPECT_TRUE(View.Errors().empty());
  const std::u16string Load = u"LSP\rL\r" + (Folder / "makeQRCode.lsp").u16string() + u"\r";
  EXPECT_EQ(NanoCAD.Commands(),
            (std::vector<std::u16string>{Load, u"copybase L\r\r*0,0\r", u"erase L\r\r", u"pasteclip\r"}));
  EXPECT_EQ(NanoCAD.LoadErrors(), 0);
  EXPECT_EQ(NanoCAD.References(), u"QR_HELLO CAD|0,0,0|2.5,2.5,2.5|0\n");
  EXPECT_EQ(NanoCAD.Grid(u"QR_HELLO CAD"), testing::WindowSymbol(View));
  EXPECT_TRUE(testing::GridCarries(NanoCAD.Grid(u"QR_HELLO CAD"), "HELLO CAD"));
  const auto Calls = NanoCAD.Calls();
  EXPECT_EQ(Calls.at("ModelSpace.InsertBlock").Arguments, "point, text, double, double, double, double, omitted");
  EXPECT_EQ(Calls.at("Application.RunCommand").Arguments, "text");
  // The wait read the token back from the block's first entity: its two arrays come back
  // through the arguments passed by reference.
  EXPECT_EQ(Calls.at("Block.Item").Arguments, "int");
  EXPECT_EQ(Calls.at("Entity.GetXData").Arguments, "text, &empty, &empty");
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(NanoCAD.XData(u"QR_HELLO CAD"));
  ASSERT_TRUE(Kept.Code) << Kept.Reason;
  EXPECT_EQ(Kept.Code->Token.size(), 16u);
}

// A placed code read back and replaced in place across the process boundary, in both CADs:
// GetEntity's object comes back through the argument passed by reference, the reference is
// found again by its handle, and its Name is written; the block and the switch undo as one.
// Before the test that ends a nanoCAD server from outside: Wine keeps its class a while.
TEST_F(Automation, APlacedCodeIsReadBackAndReplacedInItsCadsProcess) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    Bricks ? RegisterBricsCAD() : RegisterNanoCAD();
    ServedCad Served(Bricks ? "bricscad" : "nanocad");
    Start(Cad);
    View.TypeIntoEdit(Control::Scale, u"2.5");
    auto Insert = [&](const std::u16string& Text) {
      if (Bricks) return InsertIntoBricsCAD(Text);
      View.TypeIntoMemo(Text);
      View.Click(Control::InsertIntoNanoCAD);
    };
    Insert(u"HELLO");
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
    View.TypeIntoEdit(Control::Scale, u"1.0");
    View.TypeIntoMemo(u"something else");

    Served.Pick(0);
    View.Click(Control::ReadFromDrawing);
    EXPECT_EQ(Served.PickPrompts(), std::vector<std::u16string>{PickPrompt});
    EXPECT_EQ(View.MemoText(), u"HELLO");
    EXPECT_EQ(View.Text(Control::Scale), ScaleText(2.5));
    ASSERT_TRUE(Form->UpdatingPlacedCode());

    Insert(u"HELLO AGAIN");
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
    EXPECT_EQ(Served.References(), u"QR_HELLO AGAIN|0,0,0|2.5,2.5,2.5|0\n");
    const auto Calls = Served.Calls();
    const std::pair<const char*, const char*> Expected[] = {
        {"Utility.GetEntity", "&empty, &empty, text"},
        {"Document.HandleToObject", "text"},
        {"BlockReference.Name", "put text"},
    };
    for (const auto& [Member, Arguments] : Expected) {
      ASSERT_EQ(Calls.count(Member), 1u) << Member;
      EXPECT_EQ(Calls.at(Member).Arguments, Arguments) << Member;
    }
    EXPECT_EQ(Calls.at("Utility.GetEntity").Invokes, 1);
    EXPECT_TRUE(Served.Undo());
    EXPECT_EQ(Served.References(), u"QR_HELLO|0,0,0|2.5,2.5,2.5|0\n");
    Form.reset();
  }
}

// A number as the probe writes it.
std::u16string Shown(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", Value == 0 ? 0.0 : Value);
  return platform::Utf8ToText(Text);
}
std::u16string Shown(double X, double Y) { return Shown(X) + u"," + Shown(Y) + u",0"; }

// What the window makes of the rows at its settings (level M, version 1 up) and the scale
// SheetScale: each row's block and symbol, and the sheet block's entities as the probe shows
// them, each reference scaled and where the sheet's layout puts it and each label centred under
// its code. Held gives a label as the CAD holds it.
struct ExpectedSheet {
  cad::CodeTable Table;
  std::vector<std::u16string> References, Labels;
  // Each label's point, "x,y,0".
  std::vector<std::u16string> LabelPoints;

  explicit ExpectedSheet(const std::function<std::u16string(const std::u16string&)>& Held) {
    cad::CodeTableSettings Settings;
    Settings.Level = ecoM;
    Settings.Version = 1;
    Settings.Rule = cad::BlockNameRule::BlockFile;
    Table = cad::MakeCodeTable(platform::ChooseColumns(platform::ReadTable(SheetRows), {}), Settings);
    cad::SheetOptions Options;
    Options.Scale = SheetScale;
    const cad::SheetLayout Layout = cad::LayoutOf(Table, Options);
    for (std::size_t I = 0; I < Table.Placements.size(); ++I) {
      const cad::SheetPoint Corner = cad::SymbolCorner(Layout, Options, Table, I);
      References.push_back(u"INSERT|" + Table.Blocks[Table.Placements[I].Block].Name + u"|" +
                           Shown(Corner.X, Corner.Y) + u"|" + Shown(SheetScale) + u"," + Shown(SheetScale) + u"," +
                           Shown(SheetScale) + u"|0");
      if (Table.Placements[I].Label.empty()) continue;
      const cad::SheetPoint At = cad::LabelPoint(Layout, Options, I);
      LabelPoints.push_back(Shown(At.X, At.Y));
      Labels.push_back(u"TEXT|" + Held(Table.Placements[I].Label) + u"|" + LabelPoints.back() + u"|" +
                       Shown(Layout.LabelHeight) + u"|ORVANE");
    }
  }
};

// The entities of one kind ("INSERT", "TEXT") among the probe's lines, in order.
std::vector<std::u16string> OfKind(const std::vector<std::u16string>& Entities, const std::u16string& Kind) {
  std::vector<std::u16string> Found;
  for (const std::u16string& E : Entities)
    if (E.rfind(Kind + u"|", 0) == 0) Found.push_back(E);
  return Found;
}

// The sheet the CAD holds after the window's "表から作成…": placed once at the origin, its
// block the three codes in table order and the label in the style of MS Gothic, every code's
// block its row's symbol module for module, read back as its text. Answers the sheet's name.
std::u16string ExpectTheThreeRowSheet(ServedCad& Served, const ExpectedSheet& Expected) {
  const std::u16string Placed = Served.References();
  const std::size_t Bar = Placed.find(u'|');
  EXPECT_EQ(Bar == std::u16string::npos ? u"" : Placed.substr(Bar), u"|0,0,0|1,1,1|0\n") << "placed once";
  const std::u16string Sheet = Placed.substr(0, Bar);
  EXPECT_EQ(Sheet.rfind(u"QR_SHEET_", 0), 0u) << platform::TextToUtf8(Sheet);
  const std::vector<std::u16string> Entities = Served.Entities(Sheet);
  EXPECT_EQ(OfKind(Entities, u"INSERT"), Expected.References);
  EXPECT_EQ(OfKind(Entities, u"TEXT"), Expected.Labels);
  EXPECT_EQ(Entities.size(), Expected.References.size() + Expected.Labels.size());
  EXPECT_EQ(Served.TextStyles(), u"ORVANE|msgothic.ttc\n");
  for (const cad::CodeBlock& Block : Expected.Table.Blocks) {
    const testing::ModuleGrid Grid = Served.Grid(Block.Name);
    EXPECT_EQ(Grid, testing::GridOf(*Block.Symbol)) << platform::TextToUtf8(Block.Text);
    EXPECT_TRUE(testing::GridCarries(Grid, platform::TextToUtf8(Block.Text))) << platform::TextToUtf8(Block.Text);
  }
  return Sheet;
}

// One Undo takes the whole sheet back: its reference, its block and every code's block.
void ExpectOneUndoTakesTheSheetBack(ServedCad& Served, const ExpectedSheet& Expected, const std::u16string& Sheet) {
  EXPECT_TRUE(Served.Undo());
  EXPECT_EQ(Served.References(), u"");
  EXPECT_TRUE(Served.Entities(Sheet).empty());
  for (const cad::CodeBlock& Block : Expected.Table.Blocks)
    EXPECT_TRUE(Served.Grid(Block.Name).empty()) << platform::TextToUtf8(Block.Text);
  EXPECT_FALSE(Served.Undo());
}

// The members called and how, with the calls each takes, and the refusals: none, but for
// Blocks.Item of a block the drawing lacks (each code's before it is made, as the drawing is
// asked whether it holds blocks under the codes' names).
struct MemberUse {
  const char* Member;
  int Invokes;
  const char* Arguments;
};
void ExpectCalls(const std::map<std::string, CallLog::Counts>& Calls, const std::vector<MemberUse>& Expected,
                 int LackedBlocks) {
  for (const MemberUse& E : Expected) {
    ASSERT_EQ(Calls.count(E.Member), 1u) << E.Member;
    EXPECT_EQ(Calls.at(E.Member).Invokes, E.Invokes) << E.Member;
    EXPECT_EQ(Calls.at(E.Member).Arguments, E.Arguments) << E.Member;
  }
  for (const auto& [Member, Counts] : Calls) {
    EXPECT_LE(Counts.Lookups, 1) << Member;
    EXPECT_EQ(Counts.Refusals, Member == "Blocks.Item" ? LackedBlocks : 0) << Member << ": " << Counts.LastRefusal;
  }
}

// A table's sheet through the window into BricsCAD's process: block by block through the object
// model, then the sheet block of references and labels, handed over once and undone at once.
// Each code's block costs what one code's does (two calls per SOLID, its xdata once); the sheet
// block a reference per code and four calls per label: AddText (text, point and height, by
// reference), centred by Alignment and then the alignment point, which BricsCAD takes only once
// the text is no longer left-aligned, and its style, ORVANE, defined once with its font file.
TEST_F(Automation, ATableSheetIsBuiltInBricsCADsProcess) {
  RegisterBricsCAD();
  ServedCad Served("bricscad");
  Start(Cad);
  ASSERT_NO_FATAL_FAILURE(MakeSheet(u"BricsCAD"));
  const ExpectedSheet Expected([](const std::u16string& Label) { return Label; });
  const std::u16string Sheet = ExpectTheThreeRowSheet(Served, Expected);
  // Centred (acAlignmentCenter) on the label's point by the object model too.
  EXPECT_EQ(Served.Texts(), std::vector<std::u16string>{u"扉の図|1|" + Expected.LabelPoints[0]});
  EXPECT_EQ(Served.Commands(), std::vector<std::u16string>{BricsCADHandOverCommand});
  EXPECT_EQ(Served.Prompts(), std::vector<std::u16string>{BricsCADPrompt});

  const int Codes = int(Expected.Table.Blocks.size());
  int Solids = 0;
  for (const cad::CodeBlock& Block : Expected.Table.Blocks) Solids += DarkModules(testing::GridOf(*Block.Symbol)) + 1;
  const auto Calls = Served.Calls();
  int Invokes = 0;
  for (const auto& [Member, Counts] : Calls) Invokes += Counts.Invokes;
  std::printf("BricsCAD calls for a sheet of %d codes: %d, %d of them two per SOLID\n", Codes, Invokes, 2 * Solids);
  ExpectCalls(Calls,
              {
                  {"Blocks.Add", Codes + 1, "&point, text"},
                  {"Block.AddSolid", Solids, "&point, &point, &point, &point"},
                  {"Entity.TrueColor", Solids, "put object"},
                  {"Entity.SetXData", Codes, "shorts, variants"},
                  {"Block.Count", Codes + 1, ""},
                  {"TextStyles.Add", 1, "text"},
                  {"TextStyle.FontFile", 1, "put text"},
                  {"Block.InsertBlock", Codes, "&point, &text, &double, &double, &double, int, omitted"},
                  {"Block.AddText", 1, "&text, &point, &double"},
                  {"Text.Alignment", 1, "put int"},
                  {"Text.TextAlignmentPoint", 1, "put point"},
                  {"Text.StyleName", 1, "put text"},
                  {"ModelSpace.InsertBlock", 1, "&point, &text, &double, &double, &double, int, omitted"},
                  {"Document.SendCommand", 1, "text"},
                  {"Document.StartUndoMark", 1, ""},
              },
              Codes);
  ExpectOneUndoTakesTheSheetBack(Served, Expected, Sheet);
  Form.reset();
}

// nanoCAD gets the sheet as one block file, loaded once, waited for until every block is there
// and the sheet block is this load's, and handed over: the calls of one code's insertion.
TEST_F(Automation, ATableSheetIsLoadedOnceIntoNanoCADsProcess) {
  RegisterNanoCAD();
  ServedCad Served("nanocad");
  Start(Cad);
  ASSERT_NO_FATAL_FAILURE(MakeSheet(u"nanoCAD"));
  // The block file's label: ASCII, the other characters as \U+XXXX.
  const ExpectedSheet Expected(
      [](const std::u16string& Label) { return platform::Utf8ToText(cad::LabelString(Label)); });
  const std::u16string Sheet = ExpectTheThreeRowSheet(Served, Expected);
  const std::u16string Load = u"LSP\rL\r" + (Folder / "makeQRCode.lsp").u16string() + u"\r";
  EXPECT_EQ(Served.Commands(),
            (std::vector<std::u16string>{Load, u"copybase L\r\r*0,0\r", u"erase L\r\r", u"pasteclip\r"}));
  EXPECT_EQ(Served.LoadErrors(), 0);
  EXPECT_TRUE(cad::ReadSheetToken(Served.XData(Sheet)).has_value());

  // The wait counted each block's entities once, the sheet's last, and read the sheet's token.
  const int Codes = int(Expected.Table.Blocks.size());
  ExpectCalls(Served.Calls(),
              {
                  {"Application.RunCommand", 1, "text"},
                  {"Block.Count", Codes + 1, ""},
                  {"Entity.GetXData", 1, "text, &empty, &empty"},
                  {"ModelSpace.InsertBlock", 1, "point, text, double, double, double, double, omitted"},
                  {"Document.SendCommand", 3, "text"},
                  {"Document.StartUndoMark", 1, ""},
              },
              Codes);
  ExpectOneUndoTakesTheSheetBack(Served, Expected, Sheet);
  Form.reset();
}

// Escape at the CAD's pick prompt is the method's own exception: a cancel. A CAD that ends
// during the pick fails the call itself, and the window says that the CAD refused.
TEST_F(Automation, APickTheCadEndsIsNoCancel) {
  RegisterNanoCAD();
  ServedCad Served("nanocad");
  Start(Cad);
  View.TypeIntoMemo(u"what the user typed");
  Served.Pick(-2);
  View.Click(Control::ReadFromDrawing);
  EXPECT_EQ(View.Text(Control::StatusLine), u"図形の選択が取り消されたため、図面から読み込みませんでした。");
  Served.Pick(-3);
  View.Click(Control::ReadFromDrawing);
  EXPECT_EQ(View.Text(Control::StatusLine), u"nanoCAD が操作を受け付けなかったため、図面から読み込めませんでした。");
  EXPECT_EQ(View.MemoText(), u"what the user typed");
  Form.reset();
}

// With no nanoCAD running, its registered class starts the local server, as COM starts a CAD.
TEST_F(Automation, NanoCADsClassStartsItsLocalServer) {
  RegisterNanoCAD();
  DWORD Server = 0;
  {
    const auto App = Cad.Host.CreateNanoCADApplication();
    const HWND Window = reinterpret_cast<HWND>(static_cast<INT_PTR>(App->MainWindow()));
    wchar_t Title[32] = {};
    GetWindowTextW(Window, Title, 32);
    EXPECT_STREQ(Title, L"nanoCAD 5");
    GetWindowThreadProcessId(Window, &Server);
  }
  ASSERT_NE(Server, 0u);
  EXPECT_NE(Server, GetCurrentProcessId());
  const HANDLE Process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, Server);
  ASSERT_NE(Process, nullptr);
  TerminateProcess(Process, 0);
  WaitForSingleObject(Process, 20000);
  CloseHandle(Process);
}

TEST_F(Automation, BricsCADInAProcessOfItsOwn) {
  RegisterBricsCAD();
  ServedCad BricsCAD("bricscad");
  Start(Cad);
  View.TypeIntoEdit(Control::Scale, u"2.5");
  InsertIntoBricsCAD(u"HELLO");

  EXPECT_TRUE(View.Errors().empty()) << platform::TextToUtf8(View.Errors().empty() ? u"" : View.Errors()[0]);
  EXPECT_EQ(BricsCAD.Commands(), std::vector<std::u16string>{BricsCADHandOverCommand});
  EXPECT_EQ(BricsCAD.Prompts(), std::vector<std::u16string>{BricsCADPrompt});
  EXPECT_EQ(BricsCAD.References(), u"QR_HELLO|0,0,0|2.5,2.5,2.5|0\n");
  EXPECT_EQ(BricsCAD.Grid(u"QR_HELLO"), testing::WindowSymbol(View));
  EXPECT_TRUE(testing::GridCarries(BricsCAD.Grid(u"QR_HELLO"), "HELLO"));
  // By reference or by value, as each member is called; told apart only across processes.
  const auto Calls = BricsCAD.Calls();
  const std::pair<const char*, const char*> Expected[] = {
      {"Application.GetInterfaceObject", "text"},
      {"Utility.Prompt", "text"},
      {"Blocks.Add", "&point, text"},
      {"Block.AddSolid", "&point, &point, &point, &point"},
      {"Color.SetRGB", "int, int, int"},
      {"Entity.TrueColor", "put object"},
      {"ModelSpace.InsertBlock", "&point, &text, &double, &double, &double, int, omitted"},
      {"Document.SendCommand", "text"},
      {"Document.GetVariable", "text"},
      {"RegisteredApplications.Add", "text"},
      {"Entity.SetXData", "shorts, variants"},
  };
  for (const auto& [Member, Arguments] : Expected) {
    ASSERT_EQ(Calls.count(Member), 1u) << Member;
    EXPECT_EQ(Calls.at(Member).Arguments, Arguments) << Member;
  }
  // The kept code crossed as shorts, doubles and texts, and reads back as the memo's text.
  EXPECT_EQ(Calls.at("Entity.SetXData").Invokes, 1);
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(BricsCAD.XData(u"QR_HELLO"));
  ASSERT_TRUE(Kept.Code) << Kept.Reason;
  EXPECT_EQ(Kept.Code->Text, u"HELLO");
  EXPECT_EQ(Kept.Code->ModuleSize, 1.0);
  EXPECT_EQ(Kept.Code->Geometry, cad::BlockGeometry::Modules);
  EXPECT_TRUE(Kept.Code->Background);
}

// A block's references are counted in one selection across the process boundary: its filter
// carries the name as a literal pattern (a name with - and # in it counts no other block), and
// the set is deleted again, so that the next count adds it anew.
TEST_F(Automation, BricsCADCountsABlocksReferencesInOneSelection) {
  RegisterBricsCAD();
  ServedCad BricsCAD("bricscad");
  Start(Cad);
  InsertIntoBricsCAD(u"DOOR A-1 #2");
  const std::u16string Name = View.Text(Control::BlockName);
  ASSERT_EQ(BricsCAD.References(), Name + u"|0,0,0|1,1,1|0\n");
  const auto Document = Cad.Host.GetActiveObject(Cad.Host.ClassIdFromProgID(cad::BricsCADProgID))->ActiveDocument();
  BricsCAD.ClearCalls();
  EXPECT_EQ(Document->BlockReferenceCount(Name), 1);
  EXPECT_EQ(Document->BlockReferenceCount(Name), 1);
  EXPECT_EQ(Document->BlockReferenceCount(u"QR_DOOR A-1 #3"), 0);
  const auto Calls = BricsCAD.Calls();
  for (const char* Member : {"Document.SelectionSets", "SelectionSets.Add", "SelectionSet.Select", "SelectionSet.Count",
                             "SelectionSet.Delete"}) {
    ASSERT_EQ(Calls.count(Member), 1u) << Member;
    EXPECT_EQ(Calls.at(Member).Invokes, 3) << Member;
    EXPECT_EQ(Calls.at(Member).Lookups, 1) << Member;
  }
  EXPECT_EQ(Calls.at("SelectionSets.Add").Arguments, "text");
  EXPECT_EQ(Calls.at("SelectionSet.Select").Arguments, "int, omitted, omitted, shorts, variants");
  EXPECT_EQ(Calls.count("SelectionSets.Item"), 0u);
}

// Every call to a CAD crosses into its process: each member is looked up once per interface,
// and each dark module costs two calls (its SOLID and the SOLID's colour) and no more: the colour
// object keeps its value and is set once per colour.
TEST_F(Automation, BricsCADCallsPerDarkModule) {
  RegisterBricsCAD();
  ServedCad BricsCAD("bricscad");
  Start(Cad);
  struct Run {
    int Dark, Lookups, Invokes;
    std::map<std::string, CallLog::Counts> Calls;
  };
  std::vector<Run> Runs;
  for (const std::u16string Text : {u"A", u"CALLS PER DARK MODULE 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
    BricsCAD.ClearCalls();
    InsertIntoBricsCAD(Text);
    const auto Calls = BricsCAD.Calls();
    Run R{DarkModules(testing::WindowSymbol(View)), 0, 0, Calls};
    for (const auto& [Member, Counts] : Calls) {
      EXPECT_LE(Counts.Lookups, 1) << Member;
      R.Lookups += Counts.Lookups;
      R.Invokes += Counts.Invokes;
    }
    for (const char* PerSolid : {"Block.AddSolid", "Entity.TrueColor"})
      EXPECT_EQ(Calls.at(PerSolid).Invokes, R.Dark + 1) << PerSolid;
    EXPECT_EQ(Calls.at("Color.SetRGB").Invokes, 2);  // white, then black
    Runs.push_back(R);
  }
  ASSERT_TRUE(View.Errors().empty());
  ASSERT_EQ(BricsCAD.Commands().size(), 2u);
  ASSERT_GT(Runs[1].Dark, Runs[0].Dark);
  const double PerModule = double(Runs[1].Invokes + Runs[1].Lookups - Runs[0].Invokes - Runs[0].Lookups) /
                           (Runs[1].Dark - Runs[0].Dark);
  std::printf("BricsCAD calls per dark module: %g (lookups per insertion: %d, %d)\n", PerModule, Runs[0].Lookups,
              Runs[1].Lookups);
  EXPECT_EQ(PerModule, 2.0);
  EXPECT_EQ(Runs[1].Lookups, Runs[0].Lookups);
}

// The hatch geometry through real COM: each loop of the dark outline costs four calls (its
// polyline, Closed, the append, the Delete) and the hatch three (AddHatch, TrueColor,
// Evaluate); the vertices and the loops go as SAFEARRAYs by reference, and the block is the
// symbol module for module.
TEST_F(Automation, BricsCADHatchThroughItsObjectModel) {
  RegisterBricsCAD();
  ServedCad BricsCAD("bricscad");
  Start(Cad);
  Form.reset();
  Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=hatch\r\n");
  Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad);
  Form->StartUp();
  InsertIntoBricsCAD(u"HELLO");

  ASSERT_TRUE(View.Errors().empty()) << platform::TextToUtf8(View.Errors()[0]);
  EXPECT_EQ(BricsCAD.Grid(u"QR_HELLO"), testing::WindowSymbol(View));
  EXPECT_TRUE(testing::GridCarries(BricsCAD.Grid(u"QR_HELLO"), "HELLO"));

  const testing::ModuleGrid Grid = testing::WindowSymbol(View);
  std::vector<std::uint8_t> Dark;
  for (const auto& Row : Grid)
    for (const bool Cell : Row) Dark.push_back(Cell);
  const std::vector<cad::OutlineLoop> Loops = cad::DarkOutline(int(Grid.size()), int(Grid[0].size()), Dark);
  const int Outer = int(std::count_if(Loops.begin(), Loops.end(), [](const cad::OutlineLoop& L) { return L.Outer; }));
  const int Holes = int(Loops.size()) - Outer;
  ASSERT_GT(Holes, 0);
  const auto Calls = BricsCAD.Calls();
  const struct {
    const char* Member;
    int Invokes;
    const char* Arguments;
  } Expected[] = {
      {"Block.AddHatch", 1, "int, text, bool"},
      {"Hatch.TrueColor", 1, "put object"},
      {"Block.AddLightWeightPolyline", int(Loops.size()), "&doubles"},
      {"Polyline.Closed", int(Loops.size()), "put bool"},
      {"Hatch.AppendOuterLoop", Outer, "&objects"},
      {"Hatch.AppendInnerLoop", Holes, "&objects"},
      {"Polyline.Delete", int(Loops.size()), ""},
      {"Hatch.Evaluate", 1, ""},
  };
  int Invokes = 0;
  for (const auto& [Member, Counts] : Calls) Invokes += Counts.Invokes;
  for (const auto& E : Expected) {
    ASSERT_EQ(Calls.count(E.Member), 1u) << E.Member;
    EXPECT_EQ(Calls.at(E.Member).Invokes, E.Invokes) << E.Member;
    EXPECT_EQ(Calls.at(E.Member).Arguments, E.Arguments) << E.Member;
  }
  EXPECT_EQ(Calls.count("Block.AddSolid"), 1u);  // the background alone
  EXPECT_EQ(Calls.at("Block.AddSolid").Invokes, 1);
  std::printf("BricsCAD calls for a hatch of %zu loops: %d\n", Loops.size(), Invokes);
}

// A CAD busy loading or regenerating rejects the calls it gets: each is tried again for a
// bounded time instead of ending the insertion without a word.
TEST_F(Automation, ABusyCadIsWaitedFor) {
  RegisterBricsCAD();
  ServedCad BricsCAD("bricscad");
  Start(Cad);
  View.TypeIntoMemo(u"HELLO");
  BricsCAD.RejectNextCalls(5);
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  EXPECT_EQ(BricsCAD.RejectedCalls(), 5);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_EQ(BricsCAD.Grid(u"QR_HELLO"), testing::WindowSymbol(View));
  EXPECT_EQ(BricsCAD.Commands().size(), 1u);
}

// A write of the colour object is sent by reference only when the member answers that it has no
// plain write; a refusal is not sent again.
TEST_F(Automation, TrueColorWrittenByReferenceOnlyWhenTheMemberAsksForIt) {
  RegisterBricsCAD();
  struct Case {
    const char* Option;
    int ExtraCalls;  // TrueColor calls beyond one per SOLID
    const char* LastArguments;
    bool Inserted;
  };
  const Case Cases[] = {
      {"--truecolor-putref-only", 1, "putref object", true},
      {"--refuse=Entity.TrueColor", 0, "put object", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Option);
    ServedCad BricsCAD("bricscad", {C.Option});
    Start(Cad);
    InsertIntoBricsCAD(u"HELLO");
    const auto Calls = BricsCAD.Calls();
    const int Solids = C.Inserted ? DarkModules(testing::WindowSymbol(View)) + 1 : 1;
    EXPECT_EQ(Calls.at("Block.AddSolid").Invokes, Solids);
    EXPECT_EQ(Calls.at("Entity.TrueColor").Invokes, Solids + C.ExtraCalls);
    EXPECT_EQ(Calls.at("Entity.TrueColor").Arguments, C.LastArguments);
    EXPECT_EQ(BricsCAD.Commands().size(), C.Inserted ? 1u : 0u);
    if (C.Inserted) {
      EXPECT_EQ(BricsCAD.Grid(u"QR_HELLO"), testing::WindowSymbol(View));
    }
    EXPECT_TRUE(View.Errors().empty());
    Form.reset();
  }
}

// The server's text for a refused call reaches the error, also when the server hands it out
// only on demand through EXCEPINFO's deferred fill-in, in this process or in another.
TEST_F(Automation, RefusalCarriesTheServersText) {
  const std::string Expected = "Utility.Prompt: 図面がロックされています";
  for (const bool Deferred : {false, true}) {
    SCOPED_TRACE(Deferred ? "deferred" : "at once");
    // In this process.
    testing::com::Log().Refused = {"Utility.Prompt"};
    testing::com::Log().DeferErrorText = Deferred;
    auto* Utility = new testing::com::DispatchObject("Utility");
    Utility->Add(L"Prompt", [](const testing::com::Call&) {});
    cad::win32::Dispatch Local(Utility);
    try {
      Local.Call(L"Prompt", {cad::win32::Variant(std::u16string(u"x"))});
      ADD_FAILURE() << "the refusal is not raised";
    } catch (const cad::EAutomationError& Error) {
      EXPECT_EQ(std::string(Error.what()), Expected);
    }
    testing::com::Log() = CallLog();

    // In the CAD's process.
    RegisterBricsCAD();
    std::vector<std::string> Options{"--refuse=Utility.Prompt"};
    if (Deferred) Options.push_back("--deferred-errors");
    ServedCad BricsCAD("bricscad", Options);
    const auto App = Cad.Host.GetActiveObject(Cad.Host.ClassIdFromProgID(cad::BricsCADProgID));
    try {
      App->ActiveDocument()->Utility()->Prompt(u"x");
      ADD_FAILURE() << "the refusal is not raised";
    } catch (const cad::EAutomationError& Error) {
      // Windows fills the text in within the server's process before the answer leaves it; Wine
      // does not, and hands over the server's function pointer instead, which is never called.
      if (Deferred && RunsUnderWine())
        EXPECT_EQ(std::string(Error.what()), SystemText(DISP_E_EXCEPTION).empty()
                                                 ? "IDispatch::Invoke failed: 0x80020009"
                                                 : platform::TextToUtf8(SystemText(DISP_E_EXCEPTION)));
      else
        EXPECT_EQ(std::string(Error.what()), Expected);
    }
  }
}

TEST_F(Automation, UnregisteredClassesConnectNothingOrShowTheSystemsText) {
  // nanoCAD's window without its class: no connection, the file still written.
  {
    RealWindow Window(L"nanoCAD 5");
    std::shared_ptr<cad::NanoCADApplication> App;
    EXPECT_FALSE(cad::ConnectNanoCAD(Cad, App, true));
    Start(Cad);
    View.Click(Control::InsertIntoNanoCAD);
    EXPECT_TRUE(std::filesystem::exists(Folder / "makeQRCode.lsp"));
    EXPECT_TRUE(View.Errors().empty());
  }
  // BricsCAD's ProgID not registered: the error box shows the system's text.
  EXPECT_THROW(cad::IsBricsCADActive(Cad.Host), cad::EAutomationError);
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  ASSERT_EQ(View.Errors().size(), 1u);
  const std::u16string System = SystemText(CO_E_CLASSSTRING);
  if (!System.empty())
    EXPECT_EQ(View.Errors()[0], System);
  else  // a system without a text for the code: the code itself
    EXPECT_NE(View.Errors()[0].find(u"0x800401F3"), std::u16string::npos);
}

}  // namespace
}  // namespace orvane

// The test program, or with the server flag the CAD that the automation tests talk to.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == orvane::testing::com::ServeFlag)
    return orvane::testing::com::RunCadServer(std::vector<std::string>(argv + 1, argv + argc));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
