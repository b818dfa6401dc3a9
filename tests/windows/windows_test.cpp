// The Windows program's own ground: the ANSI code page of the system and real COM automation.
// Run under Wine: with LC_ALL=ja_JP.UTF-8 the code page is 932, with en_US.UTF-8 it is 1252.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "app/form77.h"
#include "app/memory_form_view.h"
#include "cad/cad_connection.h"
#include "cad/no_cad.h"
#include "cad/sim/sim_host.h"
#include "com_server.h"
#include "platform/text_encoding.h"
#include "support/symbol_helpers.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

// The window logic over the in-memory window, with files in a temporary folder.
class WindowOnDisk : public ::testing::Test {
protected:
  testing::TempFolder Folder;
  MemoryFormView View;
  std::unique_ptr<TForm77> Form;

  void Start(cad::CadEnvironment& Cad) {
    Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n");
    Folder.Write("QRCodeTextTemp.txt", "A");
    Form = std::make_unique<TForm77>(View, Folder / "orvane", Cad);
    Form->FormCreate();
  }
  void TearDown() override {
    Form.reset();
    QRForcedVersion = 0;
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
  View.Click(Control::Button4);
  // The block name in the file, in Shift_JIS, and nanoCAD reading it back in the same code page.
  EXPECT_NE(Folder.Read("makeQRCode.lsp").find("(cons 2 \"QR_\x90\x7D\x96\xCA\")"), std::string::npos);
  EXPECT_TRUE(NanoCAD->LoadErrors.empty());
  ASSERT_EQ(NanoCAD->Content.Blocks.count(u"QR_図面"), 1u);
  EXPECT_TRUE(testing::GridCarries(cad::sim::Rasterize(NanoCAD->Content.Blocks.at(u"QR_図面")), "図面"));
  EXPECT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);

  // A memo text file without a mark is Shift_JIS both ways.
  Folder.Write("QRCodeTextTemp.txt", "\x90\x7D\x96\xCA\r\nA");
  MemoryFormView Fresh;
  TForm77 Window(Fresh, Folder / "orvane", Cad.Environment);
  Window.FormCreate();
  EXPECT_EQ(Fresh.MemoText(), u"図面\r\nA");
  Fresh.TypeIntoMemo(u"改訂B");
  Window.FormDestroy();
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "\x89\xFC\x92\xF9" "B");
}

using CodePage1252 = WindowOnDisk;

TEST_F(CodePage1252, JapaneseMemoTextGoesToUtf8AndNothingIsLost) {
  ASSERT_EQ(platform::AnsiCodePage(), 1252u);
  cad::sim::SimCad Cad;
  Start(Cad.Environment);
  std::filesystem::remove(Folder / "QRCodeTextTemp.txt");
  MemoryFormView Fresh;
  TForm77 Window(Fresh, Folder / "orvane", Cad.Environment);
  Window.FormCreate();
  Fresh.TypeIntoMemo(u"図面 Café");
  Window.FormDestroy();
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "\xEF\xBB\xBF\xE5\x9B\xB3\xE9\x9D\xA2 Caf\xC3\xA9");

  // Text the code page holds stays in it.
  Fresh.TypeIntoMemo(u"Café");
  MemoTextFile Plain(Folder / "plain.txt");
  Plain.Write(u"Café");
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

CLSID ClassId(const wchar_t* Text) {
  CLSID Id{};
  CLSIDFromString(const_cast<LPOLESTR>(Text), &Id);
  return Id;
}

constexpr const wchar_t* BricsCADClass = L"{1A8E3D7C-5B2F-4C61-9E0A-6D4F2B8C1E37}";

std::u16string SystemText(HRESULT Code) {
  wchar_t* Buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::u16string Text = Buffer ? std::u16string(reinterpret_cast<const char16_t*>(Buffer)) : u"";
  if (Buffer) LocalFree(Buffer);
  while (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n' || Text.back() == u' ')) Text.pop_back();
  return Text;
}

class Automation : public WindowOnDisk {
protected:
  cad::CadEnvironment& Cad = cad::DefaultCadEnvironment();  // the real desktop and COM
  cad::sim::SimDesktop Hidden;  // where the simulated programs keep their own window

  // The ProgID goes into the classes root of the test user's own Wine prefix (Wine does not
  // merge HKEY_CURRENT_USER\Software\Classes into it).
  void SetUp() override { RegDeleteTreeW(HKEY_CLASSES_ROOT, L"BricscadApp.AcadApplication"); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"BricscadApp.AcadApplication");
    WindowOnDisk::TearDown();
  }
};

TEST_F(Automation, NanoCADThroughCoCreateInstanceAndIDispatch) {
  const auto NanoCAD = std::make_shared<cad::sim::SimNanoCAD>(Hidden);
  RealWindow Window(L"nanoCAD 5");
  testing::com::DispatchObject* Served = testing::com::ServeNanoCAD(NanoCAD, Window.Handle());
  auto* Factory = new testing::com::ClassFactory(Served);
  Served->Release();
  DWORD Cookie = 0;
  ASSERT_HRESULT_SUCCEEDED(CoRegisterClassObject(ClassId(L"{449354E9-CDD8-4A11-BD82-0D4A3C21E7D2}"), Factory,
                                                 CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &Cookie));
  Start(Cad);
  View.TypeIntoMemo(u"HELLO CAD");
  View.TypeIntoEdit(Control::Edit3, u"2");
  View.Click(Control::Button4);
  CoRevokeClassObject(Cookie);
  Factory->Release();

  EXPECT_TRUE(View.Errors().empty());
  const std::u16string Load = u"LSP\rL\r" + (Folder / "makeQRCode.lsp").u16string() + u"\r";
  EXPECT_EQ(NanoCAD->Commands,
            (std::vector<std::u16string>{Load, u"copybase L\r\r0,0\r", u"erase L\r\r", u"pasteclip\r"}));
  ASSERT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);
  EXPECT_EQ(NanoCAD->Content.ModelSpace[0].XScale, 2.0);
  EXPECT_TRUE(testing::GridCarries(cad::sim::Rasterize(NanoCAD->Content.Blocks.at(u"QR_HELLO CAD")), "HELLO CAD"));
}

TEST_F(Automation, BricsCADThroughItsProgIDAndTheRunningObjectTable) {
  HKEY Key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"BricscadApp.AcadApplication\\CLSID", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &Key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(Key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(BricsCADClass),
                 static_cast<DWORD>((wcslen(BricsCADClass) + 1) * sizeof(wchar_t)));
  RegCloseKey(Key);

  const auto BricsCAD = std::make_shared<cad::sim::SimBricsCAD>(Hidden);
  RealWindow Window(L"BricsCAD");
  testing::com::DispatchObject* Served = testing::com::ServeBricsCAD(BricsCAD, Window.Handle());
  DWORD Cookie = 0;
  ASSERT_HRESULT_SUCCEEDED(RegisterActiveObject(Served, ClassId(BricsCADClass), ACTIVEOBJECT_STRONG, &Cookie));
  Served->Release();

  Start(Cad);
  View.TypeIntoMemo(u"HELLO");
  Form->OnEvent(Control::Button2, FormEvent::Clicked);
  RevokeActiveObject(Cookie, nullptr);

  EXPECT_TRUE(View.Errors().empty()) << platform::TextToUtf8(View.Errors().empty() ? u"" : View.Errors()[0]);
  EXPECT_EQ(BricsCAD->Commands,
            (std::vector<std::u16string>{u"copybase 0,0 last\r\r", u"erase last\r\r", u"pasteclip\r"}));
  EXPECT_EQ(BricsCAD->Prompts, std::vector<std::u16string>{TForm77::BricsCADPrompt});
  EXPECT_TRUE(testing::GridCarries(cad::sim::Rasterize(BricsCAD->Content.Blocks.at(u"QR_HELLO")), "HELLO"));
  ASSERT_EQ(BricsCAD->Content.ModelSpace.size(), 1u);
}

TEST_F(Automation, UnregisteredClassesFailAsThePartsSay) {
  // nanoCAD's window without its class: no connection, the file still written.
  {
    RealWindow Window(L"nanoCAD 5");
    std::shared_ptr<cad::NanoCADApplication> App;
    EXPECT_FALSE(cad::ConnectNanoCAD(Cad, App, true));
    Start(Cad);
    View.Click(Control::Button4);
    EXPECT_TRUE(std::filesystem::exists(Folder / "makeQRCode.lsp"));
    EXPECT_TRUE(View.Errors().empty());
  }
  // BricsCAD's ProgID not registered: the error box shows the system's text.
  EXPECT_THROW(cad::IsBricsCADActive(Cad.Host), cad::EAutomationError);
  Form->OnEvent(Control::Button2, FormEvent::Clicked);
  ASSERT_EQ(View.Errors().size(), 1u);
  const std::u16string System = SystemText(CO_E_CLASSSTRING);
  if (!System.empty())
    EXPECT_EQ(View.Errors()[0], System);
  else  // a system without a text for the code: the code itself
    EXPECT_NE(View.Errors()[0].find(u"0x800401F3"), std::u16string::npos);
}

}  // namespace
}  // namespace orvane
