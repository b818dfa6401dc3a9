// The native window under Wine, driven with the messages a user's keyboard and mouse send.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/form77.h"
#include "app/win32/win32_application.h"
#include "app/win32/win32_form_view.h"
#include "cad/sim/sim_host.h"
#include "support/symbol_helpers.h"
#include "support/counting_sink.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

class Win32Window : public ::testing::Test {
protected:
  testing::TempFolder Folder;
  cad::sim::SimCad Cad;
  std::unique_ptr<Win32FormView> View;
  std::unique_ptr<TForm77> Form;

  void SetUp() override {
    Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n");
    Folder.Write("QRCodeTextTemp.txt", "A");
    View = std::make_unique<Win32FormView>();
    Form = std::make_unique<TForm77>(*View, Folder / "orvane", Cad.Environment);
    Form->FormCreate();
    View->ShowCentred();
  }
  void TearDown() override {
    Form.reset();
    View.reset();
    QRForcedVersion = 0;
  }

  std::u16string TextOf(Control Id) const { return View->Text(Id); }

  // Types into an edit control: the selection is replaced, as keys replace it.
  static void Type(HWND Edit, const std::u16string& Text, bool ReplaceAll = true) {
    SetFocus(Edit);
    if (ReplaceAll) SendMessageW(Edit, EM_SETSEL, 0, -1);
    for (char16_t C : Text) SendMessageW(Edit, WM_CHAR, C, 1);
  }
  HWND ListField(Control List) const {
    COMBOBOXINFO Info{};
    Info.cbSize = sizeof Info;
    GetComboBoxInfo(View->Handle(List), &Info);
    return Info.hwndItem;
  }
};


TEST_F(Win32Window, TypingShowsThePreviewSizeAndBlockName) {
  Type(View->Handle(Control::Memo1), u"HELLO");
  EXPECT_EQ(TextOf(Control::Label8), u"29 x 29");
  EXPECT_EQ(TextOf(Control::Edit2), u"QR_HELLO");
  ASSERT_NE(View->Picture(), nullptr);
  EXPECT_TRUE(testing::GridCarries(
      [&] {
        testing::ModuleGrid Grid(29, std::vector<bool>(29));
        for (int Y = 0; Y < 29; ++Y)
          for (int X = 0; X < 29; ++X) Grid[Y][X] = View->Picture()->Pixel(X, Y) == TBitmap::Black;
        return Grid;
      }(),
      "HELLO"));

  // Blanks only: the image goes, the size and the name stay.
  Type(View->Handle(Control::Memo1), u"   ");
  EXPECT_EQ(View->Picture(), nullptr);
  EXPECT_EQ(TextOf(Control::Edit2), u"QR_HELLO");
}

TEST_F(Win32Window, TheVersionMovesUpWithoutAChangeEventOfItsOwn) {
  testing::CountingSink Counter(*Form);
  View->SetEventSink(&Counter);
  Type(View->Handle(Control::Memo1), std::u16string(80, u'x'));
  EXPECT_EQ(View->ListText(Control::ComboBox1), u"5");
  EXPECT_EQ(TextOf(Control::Label8), u"45 x 45");
  const int ListChanges = Counter.Count(Control::ComboBox1, FormEvent::SelectionChanged);
  EXPECT_EQ(ListChanges, 0);

  // The user picks version 10 from the list.
  HWND Versions = View->Handle(Control::ComboBox1);
  SendMessageW(Versions, CB_SETCURSEL, 9, 0);
  SendMessageW(View->Window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Versions), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Versions));
  EXPECT_EQ(TextOf(Control::Label8), u"65 x 65");
  const int Picks = Counter.Count(Control::ComboBox1, FormEvent::SelectionChanged);
  EXPECT_EQ(Picks, 1);
  View->SetEventSink(Form.get());
}

TEST_F(Win32Window, TypingALevelThatBeginsNoItemLeavesNoSelection) {
  HWND Field = ListField(Control::ComboBox2);
  Type(Field, u"x");
  EXPECT_EQ(View->SelectedIndex(Control::ComboBox2), -1);
  EXPECT_EQ(View->ListText(Control::ComboBox2), u"x");
  Type(Field, u"h");
  EXPECT_EQ(View->SelectedIndex(Control::ComboBox2), 3);
}

TEST_F(Win32Window, TheWindowIsBuiltAsTheControlTableSays) {
  const LONG_PTR Style = GetWindowLongPtrW(View->Window(), GWL_STYLE);
  const LONG_PTR ExStyle = GetWindowLongPtrW(View->Window(), GWL_EXSTYLE);
  EXPECT_TRUE(ExStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(Style & WS_MINIMIZEBOX);
  EXPECT_FALSE(Style & WS_MAXIMIZEBOX);
  wchar_t Caption[64];
  GetWindowTextW(View->Window(), Caption, 64);
  EXPECT_STREQ(Caption, L"Orvane 1.21");
  RECT Client{};
  GetClientRect(View->Window(), &Client);
  EXPECT_EQ(Client.right, 270);
  EXPECT_EQ(Client.bottom, 506);
  EXPECT_EQ(SendMessageW(View->Handle(Control::Edit2), EM_GETLIMITTEXT, 0, 0), 255);
  EXPECT_TRUE(GetWindowLongPtrW(View->Handle(Control::Edit3), GWL_STYLE) & ES_CENTER);
  EXPECT_FALSE(IsWindowVisible(View->Handle(Control::Button2)));
  EXPECT_FALSE(IsWindowVisible(View->Handle(Control::Button3)));
  EXPECT_EQ(TextOf(Control::Button4), u"nanoCAD へ挿入");

  // Anchors: resized by 100 x 100, the memo stretches, the version list follows the bottom
  // right corner, Button4 stays.
  RECT Frame{};
  GetWindowRect(View->Window(), &Frame);
  SetWindowPos(View->Window(), nullptr, 0, 0, Frame.right - Frame.left + 100, Frame.bottom - Frame.top + 100,
               SWP_NOMOVE | SWP_NOZORDER);
  auto Place = [&](Control Id) {
    RECT R{};
    GetWindowRect(View->Handle(Id), &R);
    MapWindowPoints(nullptr, View->Window(), reinterpret_cast<POINT*>(&R), 2);
    return R;
  };
  EXPECT_EQ(Place(Control::Memo1).right - Place(Control::Memo1).left, 365);
  EXPECT_EQ(Place(Control::Memo1).bottom - Place(Control::Memo1).top, 179);
  EXPECT_EQ(Place(Control::ComboBox1).left, 284);
  EXPECT_EQ(Place(Control::Button4).left, 80);
  EXPECT_EQ(Place(Control::Button4).top, 232);
  EXPECT_EQ(Place(Control::ProgressBar1).top, 602);
  EXPECT_EQ(Place(Control::ProgressBar1).right, 370);
}

TEST(Win32Program, ClosingTheWindowWritesBothFilesBesideTheExecutable) {
  testing::TempFolder Folder;
  Win32Application Application;
  SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    PostMessageW(FindWindowW(nullptr, L"Orvane 1.21"), WM_CLOSE, 0, 0);
  });
  RunProgram(Application, Folder / "orvane.exe");
  EXPECT_EQ(Folder.Read("orvane.ini"), "[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\n");
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "QRCODE Ver.1.20\r\nfornanoCAD 5.0");
}

}  // namespace
}  // namespace orvane
