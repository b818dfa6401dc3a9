// The native window under Wine, driven with the messages a user's keyboard and mouse send.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstring>
#include <string>
#include <thread>

#include "app/control_layout.h"
#include "app/main_window.h"
#include "app/win32/win32_application.h"
#include "app/win32/win32_form_view.h"
#include "app/window_rules.h"
#include "cad/sim/sim_host.h"
#include "support/layout_faults.h"
#include "support/symbol_helpers.h"
#include "support/temp_folder.h"
#include "win32_input.h"

namespace orvane {
namespace {

class Win32Window : public ::testing::Test {
protected:
  testing::TempFolder Folder;
  cad::sim::SimCad Cad;
  std::unique_ptr<Win32FormView> View;
  std::unique_ptr<MainWindow> Form;

  void SetUp() override {
    Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n");
    Folder.Write("QRCodeTextTemp.txt", "A");
    View = std::make_unique<Win32FormView>();
    Form = std::make_unique<MainWindow>(*View, Folder / "orvane", Cad.Environment);
    Form->StartUp();
    View->ShowCentred();
  }
  void TearDown() override {
    Form.reset();
    View.reset();
  }

  std::u16string TextOf(Control Id) const { return View->Text(Id); }

  // What the screen shows of the window's client area now, 0xRRGGBB row by row, after the
  // window has handled everything waiting (the X server draws a little later).
  struct Screen {
    int Width = 0, Height = 0;
    std::vector<unsigned> Pixels;
    unsigned At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
  };
  Screen Capture() {
    RECT Client{};
    GetClientRect(View->Window(), &Client);
    MapWindowPoints(View->Window(), nullptr, reinterpret_cast<POINT*>(&Client), 2);
    return CaptureScreen(Client);
  }
  // What the screen shows in Box (screen coordinates), as Capture.
  Screen CaptureScreen(RECT Box) {
    for (int Round = 0; Round < 10; ++Round) {
      View->ProcessMessages();
      Sleep(30);
    }
    Screen Shot;
    Shot.Width = Box.right - Box.left;
    Shot.Height = Box.bottom - Box.top;
    const HDC Desktop = GetDC(nullptr);
    const HDC Memory = CreateCompatibleDC(Desktop);
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Shot.Width, -Shot.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    const HBITMAP Picture = CreateDIBSection(Desktop, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    const HGDIOBJ Old = SelectObject(Memory, Picture);
    BitBlt(Memory, 0, 0, Shot.Width, Shot.Height, Desktop, Box.left, Box.top, SRCCOPY);
    GdiFlush();
    const auto* Words = static_cast<const unsigned*>(Bits);
    Shot.Pixels.assign(Words, Words + static_cast<std::size_t>(Shot.Width) * Shot.Height);
    for (unsigned& Pixel : Shot.Pixels) Pixel &= 0xFFFFFF;
    SelectObject(Memory, Old);
    DeleteObject(Picture);
    DeleteDC(Memory);
    ReleaseDC(nullptr, Desktop);
    return Shot;
  }
  RECT PlaceOf(Control Id) const { return testing::PlaceInClient(View->Window(), View->Handle(Id)); }
  // The caption of a control as the screen shows it: its background (the colour most of its
  // pixels have) and the contrast of the pixel that stands out most against it.
  struct Caption {
    unsigned Background = 0;
    double Contrast = 1;
  };
  static Caption CaptionIn(const Screen& Shot, RECT Box) {
    Box.left = std::max<LONG>(Box.left, 0);
    Box.top = std::max<LONG>(Box.top, 0);
    Box.right = std::min<LONG>(Box.right, Shot.Width);
    Box.bottom = std::min<LONG>(Box.bottom, Shot.Height);
    std::map<unsigned, int> Counts;
    for (int Y = Box.top; Y < Box.bottom; ++Y)
      for (int X = Box.left; X < Box.right; ++X) ++Counts[Shot.At(X, Y)];
    Caption Result;
    int Most = 0;
    for (const auto& [Colour, Count] : Counts)
      if (Count > Most) Most = Count, Result.Background = Colour;
    for (const auto& [Colour, Count] : Counts)
      Result.Contrast = std::max(Result.Contrast, ContrastRatio(Colour, Result.Background));
    return Result;
  }

  // Types into an edit control in place of its whole text.
  static void Type(HWND Edit, const std::u16string& Text) { testing::TypeChars(Edit, Text, true); }
};


TEST_F(Win32Window, ThePreviewShowsTheSymbolOfTheText) {
  Type(View->Handle(Control::Text), u"HELLO");
  EXPECT_EQ(TextOf(Control::Size), u"29 x 29");
  EXPECT_EQ(TextOf(Control::BlockName), u"QR_HELLO");
  ASSERT_NE(View->Picture(), nullptr);
  EXPECT_TRUE(testing::GridCarries(
      [&] {
        testing::ModuleGrid Grid(29, std::vector<bool>(29));
        for (int Y = 0; Y < 29; ++Y)
          for (int X = 0; X < 29; ++X) Grid[Y][X] = View->Picture()->Pixel(X, Y) == TBitmap::Black;
        return Grid;
      }(),
      "HELLO"));
}

TEST_F(Win32Window, TheWindowIsBuiltAsTheControlTableSays) {
  const LONG_PTR Style = GetWindowLongPtrW(View->Window(), GWL_STYLE);
  const LONG_PTR ExStyle = GetWindowLongPtrW(View->Window(), GWL_EXSTYLE);
  EXPECT_TRUE(ExStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(Style & WS_MINIMIZEBOX);
  EXPECT_FALSE(Style & WS_MAXIMIZEBOX);
  wchar_t Caption[64];
  GetWindowTextW(View->Window(), Caption, 64);
  EXPECT_STREQ(Caption, L"Orvane 1.22");
  RECT Client{};
  GetClientRect(View->Window(), &Client);
  EXPECT_EQ(Client.right, 270);
  EXPECT_EQ(Client.bottom, 648);
  EXPECT_EQ(SendMessageW(View->Handle(Control::BlockName), EM_GETLIMITTEXT, 0, 0), 255);
  EXPECT_TRUE(GetWindowLongPtrW(View->Handle(Control::Scale), GWL_STYLE) & ES_CENTER);
  EXPECT_FALSE(IsWindowVisible(View->Handle(Control::InsertIntoBricsCAD)));
  EXPECT_FALSE(IsWindowVisible(View->Handle(Control::InsertAsDxf)));
  EXPECT_EQ(TextOf(Control::InsertIntoNanoCAD), u"nanoCAD へ挿入");
}

// The window and the image box run their own procedures from their first message on (the
// procedure of their class, bound to the view at WM_NCCREATE), not one swapped in after creation
// that WM_NCCREATE and WM_CREATE never reach.
TEST_F(Win32Window, TheWindowsProceduresAreTheirClassesFromTheStart) {
  for (HWND Window : {View->Window(), View->Handle(Control::Preview)}) {
    const LONG_PTR Procedure = GetWindowLongPtrW(Window, GWLP_WNDPROC);
    EXPECT_EQ(static_cast<LONG_PTR>(GetClassLongPtrW(Window, GCLP_WNDPROC)), Procedure);
    EXPECT_NE(Procedure, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    EXPECT_NE(GetWindowLongPtrW(Window, GWLP_USERDATA), 0);
  }
}

// The title bar shows the program's icon, sized for the window's dpi, and every image of the
// icon is in full colour (a black-and-white image is drawn as a blot on a dark title bar).
TEST_F(Win32Window, TheTitleBarShowsTheProgramsIconInFullColour) {
  for (const auto& [Kind, Side] : {std::pair{ICON_SMALL, 16}, std::pair{ICON_BIG, 32}}) {
    const auto Icon = reinterpret_cast<HICON>(SendMessageW(View->Window(), WM_GETICON, Kind, 0));
    ASSERT_NE(Icon, nullptr) << "icon " << Kind;
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Icon, &Info));
    BITMAP Colour{};
    EXPECT_NE(Info.hbmColor, nullptr) << "icon " << Kind << " is black and white";
    if (Info.hbmColor && GetObjectW(Info.hbmColor, sizeof Colour, &Colour)) {
      EXPECT_EQ(Colour.bmWidth, ScaleToDpi(Side, 96)) << "icon " << Kind;
    }
    for (HBITMAP Bitmap : {Info.hbmColor, Info.hbmMask})
      if (Bitmap) DeleteObject(Bitmap);
  }
  // The icon's directory in the resources: six bytes, then fourteen for each image.
  const HMODULE Program = GetModuleHandleW(nullptr);
  const HRSRC Group = FindResourceW(Program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(Group, nullptr);
  const auto* Directory = static_cast<const unsigned char*>(LockResource(LoadResource(Program, Group)));
  const int Images = Directory[4] | Directory[5] << 8;
  std::vector<int> Sides;
  for (int Image = 0; Image < Images; ++Image) {
    const unsigned char* Entry = Directory + 6 + 14 * Image;
    Sides.push_back(Entry[0] ? Entry[0] : 256);
    EXPECT_EQ(Entry[6] | Entry[7] << 8, 32) << "bits per pixel of the " << Sides.back() << " px image";
  }
  for (int Side : {16, 24, 32, 48, 256})
    EXPECT_TRUE(std::find(Sides.begin(), Sides.end(), Side) != Sides.end()) << "no " << Side << " px image";
}

// The memo's scroll bar is plain to see: its thumb stands out from the track as a control must
// (3:1), and so do the arrows on their buttons.
TEST_F(Win32Window, TheMemosScrollBarStandsOut) {
  std::u16string Lines;
  for (int Line = 0; Line < 40; ++Line) Lines += u"LINE\r\n";
  View->SetMemoText(Lines);
  const HWND Memo = View->Handle(Control::Text);
  SendMessageW(Memo, EM_SETSEL, 0, 0);
  SendMessageW(Memo, EM_SCROLLCARET, 0, 0);
  Capture();
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  ASSERT_TRUE(GetScrollBarInfo(Memo, OBJID_VSCROLL, &Info));
  ASSERT_GT(Info.xyThumbBottom, Info.xyThumbTop);
  const Screen Bar = CaptureScreen(Info.rcScrollBar);
  const int Middle = Bar.Width / 2, Button = Info.dxyLineButton;
  const unsigned Thumb = Bar.At(Middle, (Info.xyThumbTop + Info.xyThumbBottom) / 2);
  const unsigned Track = Bar.At(Middle, (Info.xyThumbBottom + Bar.Height - Button) / 2);
  EXPECT_GE(ContrastRatio(Thumb, Track), 3.0) << std::hex << Thumb << " on " << Track;
  for (const RECT Box : {RECT{0, 0, Bar.Width, Button}, RECT{0, Bar.Height - Button, Bar.Width, Bar.Height}})
    EXPECT_GE(CaptionIn(Bar, Box).Contrast, 3.0) << "arrow at " << Box.top;
  // With nothing to scroll, its arrows are still seen, and the memo's frame goes round it.
  View->SetMemoText(u"LINE");
  SetFocus(View->Handle(Control::Scale));
  Capture();
  ASSERT_TRUE(GetScrollBarInfo(Memo, OBJID_VSCROLL, &Info));
  RECT Frame{};
  GetWindowRect(Memo, &Frame);
  const Screen Idle = CaptureScreen(Frame);
  const RECT IdleBar{Info.rcScrollBar.left - Frame.left, Info.rcScrollBar.top - Frame.top,
                     Info.rcScrollBar.right - Frame.left, Info.rcScrollBar.bottom - Frame.top};
  const int Side = IdleBar.right - IdleBar.left;
  for (const RECT Box : {RECT{IdleBar.left, IdleBar.top, IdleBar.right, IdleBar.top + Side},
                         RECT{IdleBar.left, IdleBar.bottom - Side, IdleBar.right, IdleBar.bottom}})
    EXPECT_GE(CaptionIn(Idle, Box).Contrast, 3.0) << "arrow of the idle bar at " << Box.top;
  for (const POINT At : {POINT{Idle.Width - 1, Idle.Height / 2}, POINT{IdleBar.left + Side / 2, 0},
                         POINT{IdleBar.left + Side / 2, Idle.Height - 1}})
    EXPECT_EQ(Idle.At(At.x, At.y), DarkPalette().Border) << std::hex << "frame at " << At.x << ", " << At.y;
}

// A list is dark inside its frame: between the frame, its text field and its button the
// system leaves nothing light.
TEST_F(Win32Window, AListIsDarkInsideItsFrame) {
  const unsigned Border = DarkPalette().Border;
  for (Control Id : {Control::Version, Control::Level}) {
    const HWND List = View->Handle(Id);
    COMBOBOXINFO Parts{};
    Parts.cbSize = sizeof Parts;
    ASSERT_TRUE(GetComboBoxInfo(List, &Parts));
    RECT Box{};
    GetWindowRect(List, &Box);
    const Screen Shot = CaptureScreen(Box);
    int Light = 0;
    for (int Y = 0; Y < Shot.Height; ++Y)
      for (int X = 0; X < Shot.Width; ++X) {
        const POINT At{X, Y};
        if (PtInRect(&Parts.rcItem, At) || PtInRect(&Parts.rcButton, At)) continue;
        if (ContrastRatio(Shot.At(X, Y), 0) > ContrastRatio(Border, 0) + 0.01) ++Light;
      }
    EXPECT_EQ(Light, 0) << DesignOf(Id).Name << ": pixels lighter than the frame";
  }
}

// The field with the focus shows it in its frame, in the accent colour; the others keep the
// border colour.
TEST_F(Win32Window, TheFieldWithTheFocusShowsItInItsFrame) {
  const Control Fields[] = {Control::Text, Control::Version, Control::Scale, Control::BlockName};
  for (Control Focused : Fields) {
    SetFocus(Focused == Control::Version ? GetWindow(View->Handle(Focused), GW_CHILD) : View->Handle(Focused));
    Capture();
    for (Control Id : Fields) {
      RECT Box{};
      GetWindowRect(View->Handle(Id), &Box);
      const Screen Shot = CaptureScreen(Box);
      const unsigned Frame = Shot.At(Shot.Width / 2, 0);
      EXPECT_EQ(Frame, Id == Focused ? DarkPalette().Accent : DarkPalette().Border)
          << std::hex << DesignOf(Id).Name << " with the focus in " << DesignOf(Focused).Name;
    }
  }
}

// A one-line box's text stands in the middle of the box, not at its top.
TEST_F(Win32Window, AOneLineBoxsTextStandsInTheMiddle) {
  SetFocus(View->Handle(Control::Text));
  for (const Control Id : {Control::Scale, Control::BlockName}) {
    RECT Box{};
    GetWindowRect(View->Handle(Id), &Box);
    const Screen Shot = CaptureScreen(Box);
    const unsigned Field = DarkPalette().Field;
    int Top = Shot.Height, Bottom = -1;
    for (int Y = 1; Y + 1 < Shot.Height; ++Y)
      for (int X = 1; X + 1 < Shot.Width; ++X)
        if (ContrastRatio(Shot.At(X, Y), Field) > 3) Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
    ASSERT_LE(Top, Bottom) << DesignOf(Id).Name << " shows no text";
    // The ink of a line without descenders sits a little high in its row: two pixels of room.
    EXPECT_LE(std::abs((Top - 1) - (Shot.Height - 2 - Bottom)), 3)
        << DesignOf(Id).Name << ": text rows " << Top << " to " << Bottom << " in a box of " << Shot.Height;
  }
}

// Every caption stands out from its background, and every background is dark: the labels, the
// memo, the text boxes, the lists and the buttons, at the designed size and after the window
// was enlarged (which must repaint every control it moved).
TEST_F(Win32Window, EveryCaptionIsReadableOnItsDarkBackground) {
  Type(View->Handle(Control::Text), u"DWG-42 REV-B");
  const Control Captioned[] = {Control::TextCaption, Control::Text, Control::Size, Control::VersionCaption, Control::Version,
                               Control::LevelCaption, Control::Level, Control::ShowSymbol, Control::ScaleCaption, Control::Scale,
                               Control::BlockNameCaption, Control::BlockName, Control::ProgressCount, Control::InsertIntoNanoCAD, Control::RedefineNotice,
                               Control::SideLength, Control::EncodingCaption, Control::Encoding, Control::EncodingHint,
                               Control::GeometryCaption, Control::Geometry, Control::Background};
  for (const SIZE Client : {SIZE{270, 648}, SIZE{420, 760}}) {
    testing::ResizeClientTo(View->Window(), Client.cx, Client.cy);
    const Screen Shot = Capture();
    ASSERT_EQ(Shot.Width, Client.cx);
    for (Control Id : Captioned) {
      const Caption Seen = CaptionIn(Shot, PlaceOf(Id));
      const char* Name = DesignOf(Id).Name;
      EXPECT_GE(Seen.Contrast, 4.5) << Name << " at " << Client.cx << " x " << Client.cy;
      EXPECT_LT(ContrastRatio(Seen.Background, 0), 2.0) << Name << " background " << std::hex << Seen.Background;
    }
  }
}

// After the window grew, the preview on the screen is the picture, module for module: no band
// of an old background runs through it.
TEST_F(Win32Window, TheMovedPreviewIsRepaintedWhole) {
  Type(View->Handle(Control::Text), u"HELLO");
  Capture();
  RECT Frame{};
  GetWindowRect(View->Window(), &Frame);
  // Grown from the screen's top left corner, the whole window stays on the test's screen.
  SetWindowPos(View->Window(), nullptr, 0, 0, Frame.right - Frame.left + 150, Frame.bottom - Frame.top + 194,
               SWP_NOZORDER);
  const Screen Shot = Capture();
  ASSERT_NE(View->Picture(), nullptr);
  const TBitmap& Picture = *View->Picture();
  const RECT Box = PlaceOf(Control::Preview);
  // The memo and the preview share the 194 pixels, half each.
  ASSERT_EQ(Box.top, 292 + 97);
  ASSERT_EQ(Box.right - Box.left, 200 + 97);
  // The centre of every module's square on the screen: whole pixels per module, centred in the box.
  const int Side = Box.right - Box.left;
  const int Module = Side / Picture.Width(), Margin = (Side - Module * Picture.Width()) / 2;
  ASSERT_GE(Module, 1);
  int Wrong = 0;
  for (int Row = 0; Row < Picture.Height(); ++Row)
    for (int Column = 0; Column < Picture.Width(); ++Column) {
      const unsigned Seen = Shot.At(Box.left + Margin + Column * Module + Module / 2,
                                    Box.top + Margin + Row * Module + Module / 2);
      const bool Dark = ContrastRatio(Seen, 0) < ContrastRatio(Seen, 0xFFFFFF);
      Wrong += Dark != (Picture.Pixel(Column, Row) == TBitmap::Black);
    }
  EXPECT_EQ(Wrong, 0);
}

// After a pick the user is in the CAD's window; the program's window comes back in front with
// the memo taking the keys.
TEST_F(Win32Window, BroughtToFrontTheMemoTakesTheKeys) {
  // The CAD's window, in a thread of its own as another program's is, in front.
  HWND Other = nullptr;
  DWORD CadThread = 0;
  const HANDLE Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread Cad([&] {
    Other = CreateWindowExW(0, L"STATIC", L"CAD", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(Other);
    CadThread = GetCurrentThreadId();
    SetEvent(Ready);
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0) DispatchMessageW(&Message);
    DestroyWindow(Other);
  });
  WaitForSingleObject(Ready, 10000);
  View->ProcessMessages();
  ASSERT_EQ(GetForegroundWindow(), Other);
  View->BringToFront();
  View->ProcessMessages();
  EXPECT_EQ(GetForegroundWindow(), View->Window());
  EXPECT_EQ(GetFocus(), View->Handle(Control::Text));
  PostThreadMessageW(CadThread, WM_QUIT, 0, 0);
  Cad.join();
  CloseHandle(Ready);
}

// What is wrong with where the window's visible controls stand now, each fault with the client size.
std::vector<std::string> LayoutFaultsOf(Win32FormView& View) {
  RECT Client{};
  GetClientRect(View.Window(), &Client);
  testing::PlacedControls Shown;
  for (const ControlDesign& Design : ControlTable()) {
    if (!Design.Visible) continue;
    const RECT R = testing::PlaceInClient(View.Window(), View.Handle(Design.Id));
    Shown.emplace_back(&Design, ControlRect{R.left, R.top, R.right - R.left, R.bottom - R.top});
  }
  std::vector<std::string> Faults = testing::LayoutFaults(Shown, Client.right, Client.bottom);
  for (std::string& Fault : Faults) Fault += " at " + std::to_string(Client.right) + " x " + std::to_string(Client.bottom);
  return Faults;
}

// At the resolution the test is started with (144 dpi under Wine): the client area is the
// design scaled, and the controls stand where the design puts them, scaled.
TEST(Win32Dpi, TheClientAreaIsTheDesignScaled) {
  const char* Expected = std::getenv("ORVANE_EXPECT_DPI");
  if (!Expected) GTEST_SKIP() << "started without ORVANE_EXPECT_DPI";
  const int Dpi = std::atoi(Expected);
  Win32FormView View;
  View.ShowCentred();
  View.ProcessMessages();
  RECT Client{};
  GetClientRect(View.Window(), &Client);
  EXPECT_EQ(Client.right, ScaleToDpi(270, Dpi));
  EXPECT_EQ(Client.bottom, ScaleToDpi(648, Dpi));
  RECT Label{}, Button{};
  GetWindowRect(View.Handle(Control::RedefineNotice), &Label);
  GetWindowRect(View.Handle(Control::InsertIntoNanoCAD), &Button);
  EXPECT_GE(Label.top - Button.bottom, ScaleToDpi(268 - 257, Dpi) - 1);
  // The title bar's icon as large as the dpi makes the title bar's letters.
  ICONINFO Icon{};
  ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(View.Window(), WM_GETICON, ICON_SMALL, 0)), &Icon));
  BITMAP Colour{};
  ASSERT_TRUE(Icon.hbmColor && GetObjectW(Icon.hbmColor, sizeof Colour, &Colour));
  EXPECT_EQ(Colour.bmWidth, ScaleToDpi(16, Dpi));
  DeleteObject(Icon.hbmColor);
  DeleteObject(Icon.hbmMask);

  // Scaled, the fonts' real sizes and the lists' fields keep every control clear of the others,
  // at the designed size and enlarged.
  for (const SIZE Enlarged : {SIZE{0, 0}, SIZE{ScaleToDpi(230, Dpi), ScaleToDpi(294, Dpi)}}) {
    testing::ResizeClientTo(View.Window(), Client.right + Enlarged.cx, Client.bottom + Enlarged.cy);
    View.ProcessMessages();
    for (const std::string& Fault : LayoutFaultsOf(View)) ADD_FAILURE() << Fault;
  }

  // Dragged smaller, it keeps its designed width and the height its smallest preview and memo leave.
  SetWindowPos(View.Window(), nullptr, 0, 0, 200, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(View.Window(), &Client);
  EXPECT_EQ(Client.right, ScaleToDpi(270, Dpi));
  EXPECT_EQ(Client.bottom, LowestClientHeight(Dpi));
}

// Started on a screen lower than the window, a 1366 x 768 laptop's at 125 % under its taskbar
// (as the WindowsWindowOnALowScreen test gives it): the window is as high as the work area, and
// every control stands inside it, clear of the others.
TEST(Win32LowScreen, TheWindowStartsAsHighAsTheWorkArea) {
  if (!std::getenv("ORVANE_EXPECT_LOW_SCREEN")) GTEST_SKIP() << "started without ORVANE_EXPECT_LOW_SCREEN";
  RECT Work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0));
  Win32FormView View;
  RECT Frame{};
  GetWindowRect(View.Window(), &Frame);
  ASSERT_GT(Frame.bottom - Frame.top, Work.bottom - Work.top) << "the screen holds the whole window";
  View.ShowCentred();
  View.ProcessMessages();
  GetWindowRect(View.Window(), &Frame);
  EXPECT_EQ(Frame.bottom - Frame.top, Work.bottom - Work.top);
  EXPECT_GE(Frame.top, Work.top);
  for (const std::string& Fault : LayoutFaultsOf(View)) ADD_FAILURE() << Fault;
}

TEST(Win32Program, ClosingTheWindowWritesBothFilesBesideTheExecutable) {
  testing::TempFolder Folder;
  Win32Application Application;
  SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    PostMessageW(FindWindowW(nullptr, L"Orvane 1.22"), WM_CLOSE, 0, 0);
  });
  RunProgram(Application, Folder / "orvane.exe");
  EXPECT_EQ(Folder.Read("orvane.ini"),
            "[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n");
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "QRCODE Ver.1.20\r\nfornanoCAD 5.0");
}

// Windows asks before it ends the session and tells when it does; the program saves then, once,
// as it may be ended before its message loop returns.
TEST(Win32Program, TheEndOfTheWindowsSessionSavesOnce) {
  testing::TempFolder Folder;
  static testing::TempFolder* Here;
  static LRESULT Allowed;
  static std::string SavedMemo;
  Here = &Folder;
  Win32Application Application;
  SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    const HWND Window = FindWindowW(nullptr, L"Orvane 1.22");
    Allowed = SendMessageW(Window, WM_QUERYENDSESSION, 0, 0);
    SendMessageW(Window, WM_ENDSESSION, TRUE, 0);
    SavedMemo = Here->Read("QRCodeTextTemp.txt");
    Here->Write("QRCodeTextTemp.txt", "changed by someone else");
    PostMessageW(Window, WM_CLOSE, 0, 0);
  });
  RunProgram(Application, Folder / "orvane.exe");
  EXPECT_NE(Allowed, 0);
  EXPECT_EQ(SavedMemo, "QRCODE Ver.1.20\r\nfornanoCAD 5.0");
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "changed by someone else");  // no second save
  EXPECT_EQ(Folder.Read("orvane.ini"),
            "[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n");
}

// A single-line edit control takes only the first line of a paste.
TEST_F(Win32Window, APasteIntoAOneLineBoxKeepsItsFirstLine) {
  const std::wstring Pasted = L"2.0\r\n[Keep]\r\na=HACKED";
  ASSERT_TRUE(OpenClipboard(View->Window()));
  EmptyClipboard();
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, (Pasted.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(Memory), Pasted.c_str(), (Pasted.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(Memory);
  SetClipboardData(CF_UNICODETEXT, Memory);
  CloseClipboard();
  for (Control Box : {Control::Scale, Control::BlockName}) {
    SendMessageW(View->Handle(Box), EM_SETSEL, 0, -1);
    SendMessageW(View->Handle(Box), WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(Box), u"2.0");
  }
}

// A memo too large for the edit control to lay out quickly is shown in part, read-only, under a
// notice: a copy of the whole selection copies the whole text; a paste, a cut or a key over part
// of it changes nothing; Backspace over all of it empties the memo, which is then editable.
TEST_F(Win32Window, AHugeMemoIsShownInPartReadOnly) {
  const std::u16string Huge = std::u16string(600000, u'x') + u"END";
  View->SetMemoText(Huge);
  View->ProcessMessages();
  const HWND Memo = View->Handle(Control::Text);
  EXPECT_TRUE(View->MemoShowsPart());
  EXPECT_NE(GetWindowLongPtrW(Memo, GWL_STYLE) & ES_READONLY, 0);
  EXPECT_LT(GetWindowTextLengthW(Memo), 20000);

  testing::PutOnClipboard(View->Window(), u"PASTED");
  SetFocus(Memo);
  SendMessageW(Memo, EM_SETSEL, 5, 50);
  for (const UINT Edit : {WM_PASTE, WM_CUT, WM_CLEAR}) SendMessageW(Memo, Edit, 0, 0);
  for (const wchar_t Key : {L'a', L'\r', L'\x16', L'\x18', L'\b'}) SendMessageW(Memo, WM_CHAR, Key, 1);
  View->ProcessMessages();
  EXPECT_TRUE(View->MemoText() == Huge);
  EXPECT_EQ(testing::ClipboardText(View->Window()), u"PASTED");

  SendMessageW(Memo, EM_SETSEL, 0, -1);
  SendMessageW(Memo, WM_CHAR, 0x03, 1);  // Ctrl+C
  EXPECT_TRUE(testing::ClipboardText(View->Window()) == Huge);

  SendMessageW(Memo, WM_CHAR, L'\b', 1);
  View->ProcessMessages();
  EXPECT_EQ(View->MemoText(), u"");
  EXPECT_FALSE(View->MemoShowsPart());
  EXPECT_EQ(GetWindowLongPtrW(Memo, GWL_STYLE) & ES_READONLY, 0);
  testing::TypeChars(Memo, u"OK", false);
  EXPECT_EQ(View->MemoText(), u"OK");
}

}  // namespace
}  // namespace orvane
