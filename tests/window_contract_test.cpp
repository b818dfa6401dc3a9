// The one contract every view of the main window keeps, run against each of them: the in-memory
// window, the Qt window and the native Windows window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/window_rules.h"
#include "cad/block_geometry.h"
#include "qrcode/encoder.h"
#include "qrcode/version.h"
#include "support/counting_sink.h"
#include "support/layout_faults.h"
#include "support/temp_folder.h"
#include "support/window_driver.h"

namespace orvane {
namespace {

using testing::DialogKey;

class WindowContract : public ::testing::Test {
protected:
  testing::TempFolder Folder;
  std::unique_ptr<testing::WindowDriver> Driver;
  std::unique_ptr<MainWindow> Form;
  std::unique_ptr<testing::CountingSink> Events;

  void Start(const std::string& Memo, const std::string& Ini = "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n") {
    // A second start in one case ends the first window, its logic before its view.
    Events.reset();
    Form.reset();
    Driver.reset();
    Folder.Write("orvane.ini", Ini);
    Folder.Write("QRCodeTextTemp.txt", Memo);
    Driver = testing::MakeWindowDriver();
    Form = std::make_unique<MainWindow>(Driver->View(), Folder / "orvane");
    Events = std::make_unique<testing::CountingSink>(*Form);
    Driver->View().SetEventSink(Events.get());
    Form->StartUp();
    Driver->Show();
  }
  void TearDown() override {
    Form.reset();
    Driver.reset();
  }
  FormView& View() { return Driver->View(); }
  int Count(Control Sender, FormEvent Event) const { return Events->Count(Sender, Event); }
};

TEST_F(WindowContract, TypingShowsThePreviewItsSizeAndTheBlockName) {
  Start("A");
  Driver->TypeIntoMemo(u"HELLO");
  EXPECT_EQ(View().Text(Control::Size), u"29 x 29");
  EXPECT_EQ(View().Text(Control::BlockName), u"QR_HELLO");
  EXPECT_TRUE(Driver->HasImage());

  // Blanks only: the image goes, the size and the name stay.
  Driver->TypeIntoMemo(u"   ");
  EXPECT_FALSE(Driver->HasImage());
  EXPECT_EQ(View().Text(Control::Size), u"29 x 29");
  EXPECT_EQ(View().Text(Control::BlockName), u"QR_HELLO");
}

TEST_F(WindowContract, TheVersionMovesUpWithoutAChangeEventOfItsOwn) {
  Start("A");
  Driver->TypeIntoMemo(std::u16string(80, u'x'));
  EXPECT_EQ(View().ListText(Control::Version), u"5");
  EXPECT_EQ(View().Text(Control::Size), u"45 x 45");
  EXPECT_EQ(Count(Control::Version, FormEvent::SelectionChanged), 0);
  EXPECT_GT(Count(Control::Text, FormEvent::TextChanged), 0);
}

TEST_F(WindowContract, PickingAVersionRunsThePreviewOnce) {
  Start("HELLO");
  Driver->PickItem(Control::Version, 9);
  EXPECT_EQ(View().ListText(Control::Version), u"10");
  EXPECT_EQ(View().Text(Control::Size), u"65 x 65");
  EXPECT_EQ(Count(Control::Version, FormEvent::SelectionChanged), 1);
}

TEST_F(WindowContract, TypedListTextCompletesToTheFirstItemItBegins) {
  struct Case {
    Control List;
    std::u16string Keys;
    int Index;
    std::u16string Text;
  };
  const Case Cases[] = {
      {Control::Level, u"h", 3, u"H ~30%"},    // letters without regard to case
      {Control::Level, u"M", 1, u"M ~15%"},
      {Control::Level, u"x", -1, u"x"},        // begins no item: no selection, the text stays
      {Control::Level, u"q ~2", 2, u"Q ~25%"}, // every key completes anew
      {Control::Version, u"3", 2, u"3"},
      // The preview that "4" runs leaves the user's typing alone: "41" begins no item.
      {Control::Version, u"41", -1, u"41"},
  };
  Start("HELLO");
  for (const Case& C : Cases) {
    Driver->TypeIntoList(C.List, C.Keys);
    EXPECT_EQ(View().SelectedIndex(C.List), C.Index) << std::string(C.Keys.begin(), C.Keys.end());
    EXPECT_EQ(View().ListText(C.List), C.Text) << std::string(C.Keys.begin(), C.Keys.end());
  }
}

// 50 bytes need version 4 at level M. While the user types a version, the preview follows each
// key but never writes the list, so "1" then "2" makes 12; the typed number is the version.
TEST_F(WindowContract, ATypedVersionNumberIsThatVersion) {
  struct Case {
    std::u16string Keys;
    std::u16string Size;
  };
  const Case Cases[] = {{u"12", u"73 x 73"}, {u"25", u"125 x 125"}, {u"40", u"185 x 185"}, {u"4", u"41 x 41"}};
  Start(std::string(50, 'x'));
  for (const Case& C : Cases) {
    const std::string Keys(C.Keys.begin(), C.Keys.end());
    Driver->TypeIntoList(Control::Version, C.Keys);
    EXPECT_EQ(View().ListText(Control::Version), C.Keys) << Keys;
    EXPECT_EQ(View().Text(Control::Size), C.Size) << Keys;
    Driver->Focus(Control::Text);
    EXPECT_EQ(View().ListText(Control::Version), C.Keys) << Keys;
    EXPECT_EQ(View().SelectedIndex(Control::Version), std::stoi(Keys) - 1) << Keys;
  }
}

// A version the program puts into the list is selected whole, so the user's next key replaces
// it: after picking 7, a typed 9 is version 9, not 79.
TEST_F(WindowContract, AVersionThePreviewSetsIsReplacedByTheNextKey) {
  Start(std::string(50, 'x'));
  Driver->PickItem(Control::Version, 6);
  Driver->TypeMoreIntoList(Control::Version, u"9");
  EXPECT_EQ(View().ListText(Control::Version), u"9");
  EXPECT_EQ(View().Text(Control::Size), u"61 x 61");
}

// What is no version (a letter, 0, 41) is not used and goes back to the preview's version when
// the list loses the focus; "1" is a version, but the text needs 4, which the list then shows.
// Each key counts as typed: the "4" of "41" was version 4.
TEST_F(WindowContract, TypedTextThatIsNoVersionGoesBackToThePreviewsVersion) {
  struct Case {
    std::u16string Keys;
    std::u16string Shown;
    std::u16string Size;
  };
  const Case Cases[] = {
      {u"x", u"7", u"53 x 53"}, {u"0", u"7", u"53 x 53"}, {u"41", u"4", u"41 x 41"}, {u"1", u"4", u"41 x 41"}};
  Start(std::string(50, 'x'));
  for (const Case& C : Cases) {
    const std::string Keys(C.Keys.begin(), C.Keys.end());
    Driver->PickItem(Control::Version, 6);
    Driver->TypeIntoList(Control::Version, C.Keys);
    EXPECT_EQ(View().ListText(Control::Version), C.Keys) << Keys;
    Driver->Focus(Control::Scale);
    EXPECT_EQ(View().ListText(Control::Version), C.Shown) << Keys;
    EXPECT_EQ(View().Text(Control::Size), C.Size) << Keys;
  }
}

// A level typed that begins no item is never used silently: the status line says so, the
// preview keeps the level in use, and the list shows that level again when it loses the focus.
TEST_F(WindowContract, TypedTextThatIsNoLevelIsNotUsed) {
  Start("abcdefghijklmno");  // version 2 at M, 1 at L
  Driver->TypeIntoList(Control::Level, u"x");
  EXPECT_EQ(View().ListText(Control::Level), u"x");
  EXPECT_EQ(View().Text(Control::Size), u"33 x 33");
  EXPECT_NE(View().Text(Control::StatusLine).find(u"誤り訂正レベル"), std::u16string::npos);
  Driver->Focus(Control::Text);
  EXPECT_EQ(View().ListText(Control::Level), u"M ~15%");
  EXPECT_EQ(View().SelectedIndex(Control::Level), 1);

  Driver->TypeIntoList(Control::Level, u"l");
  EXPECT_EQ(View().Text(Control::StatusLine), u"");  // the hint goes with a level
  Driver->Focus(Control::Text);
  EXPECT_EQ(View().ListText(Control::Level), u"L ~7% ");
  EXPECT_EQ(View().Text(Control::Size), u"29 x 29");
}

// The version the user picked is a floor: a long text raises the list, a short one brings it
// back to the pick.
TEST_F(WindowContract, TheVersionFallsBackToTheUsersPickWhenTheTextShrinks) {
  Start("A");
  Driver->PickItem(Control::Version, 1);
  Driver->TypeIntoMemo(std::u16string(80, u'x'));
  EXPECT_EQ(View().ListText(Control::Version), u"5");
  Driver->TypeIntoMemo(u"HELLO");
  EXPECT_EQ(View().ListText(Control::Version), u"2");
  EXPECT_EQ(View().Text(Control::Size), u"33 x 33");
}

// 500 kanji are 1,500 bytes in UTF-8; version 40 holds 1,273 at level H. The preview area says
// so in Japanese, the size label and the block name follow the text, and the list keeps the
// user's version instead of jumping to 40. A text that fits brings the symbol back.
TEST_F(WindowContract, ATextThatFitsNoVersionIsExplainedInThePreviewArea) {
  Start("HELLO", "[QRCODE]\r\nVersion=2\r\nErrorLevel=3\r\n");
  const std::u16string Long(500, u'漢');
  View().SetMemoText(Long);
  EXPECT_FALSE(Driver->HasImage());
  EXPECT_EQ(Driver->ImageMessage(),
            u"文字が多すぎて QR コードにできません。バージョン 40・誤り訂正レベル H に入るのは 1273 バイトまでで、"
            u"この文字は 1500 バイト（227 バイト超過）です。");
  EXPECT_EQ(View().Text(Control::Size), u"容量超過");
  EXPECT_EQ(View().Text(Control::BlockName), MainWindow::BlockName(Long));
  EXPECT_EQ(View().ListText(Control::Version), u"3");

  Driver->TypeIntoMemo(u"HELLO");
  EXPECT_TRUE(Driver->HasImage());
  EXPECT_EQ(Driver->ImageMessage(), u"");
  EXPECT_EQ(View().Text(Control::Size), u"37 x 37");
}

// After each press of "nanoCAD へ挿入" a line in the window says what happened: here, with no
// nanoCAD running, the file written and where; a scale that is no size and an empty memo are
// refused before anything is written, and the line says so.
TEST_F(WindowContract, TheStatusLineSaysWhatTheInsertionDid) {
  Start("HELLO");
  EXPECT_EQ(View().Text(Control::StatusLine), u"");
  View().SetText(Control::Scale, u"0");
  Driver->Focus(Control::InsertIntoNanoCAD);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(View().Text(Control::StatusLine), u"倍率「0」では挿入できません。0 より大きい数を入力してください。");
  EXPECT_FALSE(Folder.Exists("makeQRCode.lsp"));

  View().SetText(Control::Scale, u"1.0");
  Driver->Focus(Control::InsertIntoNanoCAD);
  Driver->Press(DialogKey::Enter);
  const std::u16string Status = View().Text(Control::StatusLine);
  EXPECT_EQ(Status, u"nanoCAD が見つからないため、ブロック「QR_HELLO」のファイルだけを書き出しました。");
  // The whole path is in the line's tooltip.
  EXPECT_EQ(View().ToolTip(Control::StatusLine),
            u"nanoCAD が見つからないため、ブロック「QR_HELLO」のファイルだけを書き出しました: " +
                (Folder / "makeQRCode.lsp").u16string());
  EXPECT_TRUE(Folder.Exists("makeQRCode.lsp"));
  if (const std::optional<ControlRect> Line = Driver->Place(Control::StatusLine)) {
    EXPECT_GT(Line->Width, 200);
  }

  View().SetMemoText(u"");
  Driver->Focus(Control::InsertIntoNanoCAD);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(View().Text(Control::StatusLine), u"作成文字が空のため、挿入しませんでした。");
}

// A message is read whole at the window's default size: wrapped over the line's two lines, a
// long block name shortened in its middle, the whole message in the line's tooltip.
TEST_F(WindowContract, ALongStatusMessageIsReadWhole) {
  const std::u16string Name = u"QR_DWG-42 REV-B " + std::u16string(60, u'X') + u" END";
  Start("DWG-42 REV-B " + std::string(60, 'X') + " END");
  ASSERT_EQ(View().Text(Control::BlockName), Name);
  Driver->Focus(Control::InsertIntoNanoCAD);
  Driver->Press(DialogKey::Enter);
  const std::u16string Shown = View().Text(Control::StatusLine);
  EXPECT_EQ(Shown, u"nanoCAD が見つからないため、ブロック「QR_DWG-… END」のファイルだけを書き出しました。");
  EXPECT_TRUE(Driver->ShowsWholeText(Control::StatusLine)) << std::string(Shown.begin(), Shown.end());
  const std::u16string Whole = View().ToolTip(Control::StatusLine);
  EXPECT_NE(Whole.find(u"「" + Name + u"」"), std::u16string::npos);
  EXPECT_NE(Whole.find((Folder / "makeQRCode.lsp").u16string()), std::u16string::npos);
}

// The preview and the status line follow the text: what an insertion did goes with the text it
// was about, while the level list's hint stays with the list; an empty or blank memo shows no
// symbol, also when a pick runs the preview again.
TEST_F(WindowContract, ThePreviewAndTheStatusLineFollowTheText) {
  Start("HELLO");
  Driver->Focus(Control::InsertIntoNanoCAD);
  Driver->Press(DialogKey::Enter);
  ASSERT_NE(View().Text(Control::StatusLine), u"");
  Driver->TypeIntoMemo(u"HELLO AGAIN");
  EXPECT_EQ(View().Text(Control::StatusLine), u"");
  EXPECT_EQ(View().ToolTip(Control::StatusLine), u"");
  EXPECT_TRUE(Driver->HasImage());

  for (const std::u16string Text : {u"", u"  "}) {
    const std::string Shown(Text.begin(), Text.end());
    Driver->TypeIntoMemo(u"HELLO");
    ASSERT_TRUE(Driver->HasImage());
    Driver->TypeIntoMemo(Text);
    EXPECT_FALSE(Driver->HasImage()) << "\"" << Shown << "\"";
  }
  View().SetMemoText(u"");
  Driver->PickItem(Control::Level, 3);
  EXPECT_FALSE(Driver->HasImage());

  Driver->TypeIntoList(Control::Level, u"x");
  const std::u16string Hint = View().Text(Control::StatusLine);
  ASSERT_NE(Hint, u"");
  Driver->TypeIntoMemo(u"HELLO");
  EXPECT_EQ(View().Text(Control::StatusLine), Hint);
}

std::string ShortLines(std::size_t Bytes) {
  const std::string Line = "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789\r\n";
  std::string Text;
  while (Text.size() < Bytes) Text += Line;
  return Text;
}

// A memo too large for the view's control to show quickly is held whole: the memo's text is all
// of it, whether the control shows it whole or its beginning under a notice. A key typed at the
// end of a part shown changes nothing, the file is not rewritten until the user replaces the
// text, and selecting all and typing replaces it.
TEST_F(WindowContract, AHugeMemoIsKeptWholeUntilTheUserReplacesIt) {
  const struct {
    const char* Name;
    std::string File;
  } Cases[] = {{"one line of 1,000,000 x", std::string(1000000, 'x')}, {"2 MB of short lines", ShortLines(2 << 20)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Start(C.File);
    const std::u16string Whole(C.File.begin(), C.File.end());
    // Compared as a whole: a failure printing megabytes of text would hide itself.
    EXPECT_TRUE(View().MemoText() == Whole);
    const std::u16string Shown = Driver->ShownMemoText();
    const bool InPart = Shown != Whole;
    if (InPart) {
      EXPECT_NE(Shown.find(u"一度に表示できない"), std::u16string::npos);
      EXPECT_NE(Shown.find(Whole.substr(0, 1000)), std::u16string::npos);
      EXPECT_LT(Shown.size(), 20000u);
    }
    EXPECT_EQ(View().Text(Control::Size), u"容量超過");
    Form->ShutDown();
    EXPECT_TRUE(Folder.Read("QRCodeTextTemp.txt") == C.File) << "an unedited memo was rewritten";

    Driver->TypeAtMemoEnd(u"ab");
    EXPECT_TRUE(View().MemoText() == (InPart ? Whole : Whole + u"ab")) << "typed at the end of a part shown";
    Driver->TypeIntoMemo(u"HELLO");
    EXPECT_EQ(View().MemoText(), u"HELLO");
    EXPECT_EQ(Driver->ShownMemoText(), u"HELLO");
    EXPECT_EQ(View().Text(Control::BlockName), u"QR_HELLO");
    Driver->TypeAtMemoEnd(u"!");
    EXPECT_EQ(View().MemoText(), u"HELLO!");
    Form->ShutDown();
    EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "HELLO!");
  }
}

// A paste too large for the control to show whole is taken whole and saved; a small paste over
// it brings back a text shown whole.
TEST_F(WindowContract, AHugePasteIsTakenWhole) {
  Start("A");
  std::u16string Pasted;
  for (int I = 0; I < 20000; ++I) Pasted += u"line " + std::u16string(1, static_cast<char16_t>(u'0' + I % 10)) + u" of a long paste\r\n";
  Pasted += std::u16string(20000, u'y');
  Driver->PasteIntoMemo(Pasted);
  EXPECT_TRUE(View().MemoText() == Pasted) << "the paste was not taken whole";
  EXPECT_EQ(View().Text(Control::Size), u"容量超過");
  Form->ShutDown();
  EXPECT_TRUE(Folder.Read("QRCodeTextTemp.txt") == std::string(Pasted.begin(), Pasted.end()));

  Driver->PasteIntoMemo(u"SMALL\r\nTWO");
  EXPECT_EQ(View().MemoText(), u"SMALL\r\nTWO");
  EXPECT_EQ(Driver->ShownMemoText(), u"SMALL\r\nTWO");
  EXPECT_EQ(View().Text(Control::BlockName), MainWindow::BlockName(u"SMALL\r\nTWO"));
}

// "表から作成…" opens the system's file dialog; cancelled there, it changes nothing.
TEST_F(WindowContract, TheTableButtonOpensTheFileDialog) {
  Start("HELLO");
  EXPECT_EQ(View().Text(Control::TableSheet), u"表から作成…");
  Driver->AnswerDialogs({}, 0, false);
  Driver->Focus(Control::TableSheet);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(Count(Control::TableSheet, FormEvent::Clicked), 1);
  EXPECT_EQ(View().Text(Control::StatusLine), u"");
  EXPECT_FALSE(Folder.Exists("makeQRCode.lsp"));
  EXPECT_TRUE(Driver->IsOpen());
}

// The options under the preview as a user sets them with the mouse: a picked encoding changes the
// symbol and its hint, the geometry and the background box change how the block is drawn, and
// each user's change is one event; the program's own settings of the controls raise none.
TEST_F(WindowContract, TheOptionsFollowTheUsersPicksAndClicks) {
  // Plain ASCII: a memo text file without a mark is read in the ANSI code page.
  Start("Drawing DWG-42 rev.B 2024-05-01 approved");
  EXPECT_EQ(View().Text(Control::Size), u"37 x 37");
  EXPECT_EQ(View().ListText(Control::Encoding), u"自動（文字から選ぶ）");
  EXPECT_EQ(View().Text(Control::EncodingHint), EncodingHints()[EncodingAuto]);
  EXPECT_EQ(View().ListText(Control::Geometry), u"モジュールごとの SOLID");
  EXPECT_TRUE(View().IsChecked(Control::Background));

  Driver->PickItem(Control::Encoding, EncodingNumeric);
  EXPECT_EQ(View().Text(Control::Size), u"29 x 29");
  EXPECT_EQ(View().Text(Control::EncodingHint), EncodingHints()[EncodingNumeric]);
  EXPECT_EQ(View().ToolTip(Control::Encoding), EncodingHints()[EncodingNumeric]);
  Driver->PickItem(Control::Encoding, EncodingUtf8Bom);
  EXPECT_EQ(View().ListText(Control::Encoding), u"UTF-8（BOM 付き）");
  EXPECT_EQ(View().Text(Control::Size), u"41 x 41");
  EXPECT_EQ(Form->Encoding(), EncodingUtf8Bom);
  EXPECT_EQ(Count(Control::Encoding, FormEvent::SelectionChanged), 2);

  Driver->PickItem(Control::Geometry, static_cast<int>(cad::BlockGeometry::Hatch));
  EXPECT_EQ(View().ListText(Control::Geometry), u"1 つの HATCH");
  EXPECT_EQ(Form->BlockStyle().Geometry, cad::BlockGeometry::Hatch);
  Driver->Click(Control::Background);
  EXPECT_FALSE(View().IsChecked(Control::Background));
  EXPECT_FALSE(Form->BlockStyle().Background);
  Driver->Click(Control::Background);
  EXPECT_TRUE(Form->BlockStyle().Background);
  EXPECT_EQ(Count(Control::Background, FormEvent::Clicked), 2);

  View().SetChecked(Control::Background, false);
  View().SetSelectedIndex(Control::Encoding, EncodingLatin1);
  View().SetSelectedIndex(Control::Geometry, 0);
  View().SetText(Control::Scale, u"3");
  EXPECT_FALSE(View().IsChecked(Control::Background));
  EXPECT_EQ(View().ListText(Control::Encoding), u"Latin-1（1 文字 1 バイト）");
  EXPECT_EQ(Count(Control::Background, FormEvent::Clicked), 2);
  EXPECT_EQ(Count(Control::Encoding, FormEvent::SelectionChanged), 2);
  EXPECT_EQ(Count(Control::Geometry, FormEvent::SelectionChanged), 1);
  EXPECT_EQ(Count(Control::Scale, FormEvent::TextChanged), 0);
}

// Typing a scale changes the side in drawing units key by key, and a new symbol changes it too.
TEST_F(WindowContract, TheSideFollowsTheTypedScale) {
  Start("HELLO");
  EXPECT_EQ(View().Text(Control::SideLength), u"一辺 29.0");
  Driver->TypeIntoBox(Control::Scale, u"2.5");
  EXPECT_EQ(View().Text(Control::Scale), u"2.5");
  EXPECT_EQ(View().Text(Control::SideLength), u"一辺 72.5");
  EXPECT_EQ(Count(Control::Scale, FormEvent::TextChanged), 3);
  Driver->PickItem(Control::Version, 1);
  EXPECT_EQ(View().Text(Control::SideLength), u"一辺 82.5");
  Driver->TypeIntoBox(Control::Scale, u"0");
  EXPECT_EQ(View().Text(Control::SideLength), u"");
}

// Each encoding's hint is read whole under the list at the window's default size.
TEST_F(WindowContract, EveryEncodingHintIsReadWhole) {
  Start("HELLO");
  for (int Encoding = EncodingAuto; Encoding <= EncodingSegmented; ++Encoding) {
    Driver->PickItem(Control::Encoding, Encoding);
    EXPECT_TRUE(Driver->ShowsWholeText(Control::EncodingHint)) << Encoding;
  }
}

TEST_F(WindowContract, TabMovesAlongTheTabOrderBothWays) {
  Start("HELLO");
  // Top to bottom, left to right, as the window reads; the drawing's button above the memo last,
  // so that the memo has the first focus.
  const std::vector<Control> Expected = {Control::Text,       Control::Version,           Control::Level,
                                         Control::TableSheet, Control::ShowSymbol,        Control::Scale,
                                         Control::BlockName,  Control::InsertIntoNanoCAD, Control::Encoding,
                                         Control::Geometry,   Control::Background,        Control::ReadFromDrawing};
  EXPECT_EQ(TabChain(), Expected);
  EXPECT_EQ(Driver->Focused(), Control::Text);  // the first of the tab order from the start
  for (std::size_t I = 1; I <= Expected.size(); ++I) {
    Driver->Press(DialogKey::Tab);
    EXPECT_EQ(Driver->Focused(), Expected[I % Expected.size()]) << "Tab " << I;
  }
  for (std::size_t I = Expected.size(); I-- > 0;) {
    Driver->Press(DialogKey::ShiftTab);
    EXPECT_EQ(Driver->Focused(), Expected[I]) << "Shift+Tab to " << I;
  }
}

TEST_F(WindowContract, TabLeavesTheMemoWithoutTypingATab) {
  Start("HELLO");
  Driver->Focus(Control::Text);
  Driver->Press(DialogKey::Tab);
  EXPECT_EQ(Driver->Focused(), Control::Version);
  Driver->Press(DialogKey::ShiftTab);
  EXPECT_EQ(Driver->Focused(), Control::Text);
  EXPECT_EQ(View().MemoText(), u"HELLO");
  EXPECT_EQ(View().Text(Control::BlockName), u"QR_HELLO");
}

TEST_F(WindowContract, EnterPressesTheFocusedButtonOnly) {
  Start("HELLO");
  Driver->Focus(Control::ShowSymbol);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(Count(Control::ShowSymbol, FormEvent::Clicked), 1);
  Driver->Focus(Control::Scale);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(Count(Control::ShowSymbol, FormEvent::Clicked), 1);
  EXPECT_EQ(Count(Control::InsertIntoNanoCAD, FormEvent::Clicked), 0);
}

// Escape never closes the window: wherever the focus is, it reaches the window logic, which
// leaves the update of a code read from the drawing with it.
TEST_F(WindowContract, EscapeNeverClosesTheWindow) {
  Start("HELLO");
  int Pressed = 0;
  for (Control Id : TabChain()) {
    Driver->Focus(Id);
    Driver->Press(DialogKey::Escape);
    Driver->Press(DialogKey::Escape);
    Pressed += 2;
    EXPECT_TRUE(Driver->IsOpen()) << DesignOf(Id).Name;
    EXPECT_EQ(Count(Control::Window, FormEvent::Escape), Pressed) << DesignOf(Id).Name;
  }
  EXPECT_EQ(View().MemoText(), u"HELLO");
}

// "図面から読込" stands above the memo at its right edge; with no CAD running it changes
// nothing in the window but the status line, which says so.
TEST_F(WindowContract, ReadingFromTheDrawingWithoutACadSaysSo) {
  Start("HELLO");
  EXPECT_EQ(View().Text(Control::ReadFromDrawing), u"図面から読込");
  if (const std::optional<ControlRect> Button = Driver->Place(Control::ReadFromDrawing)) {
    EXPECT_LE(Button->Top + Button->Height, Driver->Place(Control::Text)->Top);
    EXPECT_EQ(Button->Left + Button->Width, 267);
  }
  View().SetText(Control::Scale, u"2.0");
  Driver->Focus(Control::ReadFromDrawing);
  Driver->Press(DialogKey::Enter);
  EXPECT_EQ(Count(Control::ReadFromDrawing, FormEvent::Clicked), 1);
  EXPECT_EQ(View().Text(Control::StatusLine), u"nanoCAD が起動していないため、図面から読み込めませんでした。");
  EXPECT_EQ(View().MemoText(), u"HELLO");
  EXPECT_EQ(View().Text(Control::BlockName), u"QR_HELLO");
  EXPECT_EQ(View().Text(Control::Scale), u"2.0");
  EXPECT_EQ(View().ListText(Control::Level), u"M ~15%");
  EXPECT_EQ(View().Text(Control::RedefineNotice), DesignOf(Control::RedefineNotice).Text);
}

// 100 pixels wider and higher: the memo and the preview share the height, half each, and the
// controls between them follow the memo; the options below follow the bottom edge.
TEST_F(WindowContract, AnchorsKeepTheirDistancesOnResize) {
  Start("HELLO");
  if (!Driver->ResizeClient(370, MainFormDesign().ClientHeight + 100)) GTEST_SKIP() << "the view has no geometry";
  struct Case {
    Control Id;
    ControlRect Expected;
  };
  const Case Cases[] = {
      {Control::Text, {3, 24, 365, 129}},
      {Control::BlockName, {4, 256, 363, 24}},
      {Control::InsertIntoNanoCAD, {180, 282, 187, 25}},
      {Control::Preview, {64, 342, 250, 250}},
      {Control::Background, {80, 682, 287, 18}},
      {Control::Progress, {0, MainFormDesign().ClientHeight + 96, 370, 4}},
  };
  for (const Case& C : Cases) EXPECT_EQ(Driver->Place(C.Id), C.Expected) << DesignOf(C.Id).Name;
  const ControlRect Versions = *Driver->Place(Control::Version);
  EXPECT_EQ(Versions.Left, 284);
  EXPECT_EQ(Versions.Top, 155);
  EXPECT_EQ(Versions.Width, 83);
}

// A full-screen window gives the preview the room to draw a version 40 symbol at several whole
// pixels per module; a window only taller leaves it as wide as the window allows.
TEST_F(WindowContract, ThePreviewGrowsSquareWithTheWindow) {
  Start("HELLO");
  const std::optional<ControlRect> Client = Driver->ResizeClient(1920, 1040);
  if (!Client) GTEST_SKIP() << "the view has no geometry";
  // A screen of 1,024 lines keeps the native window a little lower than asked.
  const ControlRect Large = *Driver->Place(Control::Preview);
  EXPECT_EQ(Large.Width, Large.Height);
  EXPECT_EQ(Large.Width, 200 + (Client->Height - MainFormDesign().ClientHeight) / 2);
  EXPECT_GE(Large.Width / (177 + 8), 2);
  Driver->ResizeClient(270, 1000);
  EXPECT_EQ(Driver->Place(Control::Preview), (ControlRect{4, 292 + 352 - 62, 262, 262}));
}

// From the smallest window up to a full screen, wider only, taller only and both: every visible
// control of the table lies inside the client area and clear of every other, so no button is
// hidden or floats over a field. The labels that the program writes hold their longest texts.
TEST_F(WindowContract, NoControlHidesAnotherAtAnySize) {
  Start("HELLO");
  if (!Driver->Place(Control::Text)) GTEST_SKIP() << "the view has no geometry";
  View().SetText(Control::Size, u"177 x 177");
  View().SetText(Control::ProgressCount, u"177\u3000/\u3000177");
  View().SetText(Control::SideLength, u"一辺 999999.999");
  const ClientSize Sizes[] = {{270, 506}, {271, 507}, {270, 560}, {300, 600}, {500, 800}, {270, 1000},
                              {1000, 506}, {333, 555}, {1920, 1040}, {200, 300}};
  for (const ClientSize Wanted : Sizes) {
    const ControlRect Client = *Driver->ResizeClient(Wanted.Width, Wanted.Height);
    testing::PlacedControls Shown;
    for (const ControlDesign& Design : ControlTable())
      if (Design.Visible) Shown.emplace_back(&Design, *Driver->Place(Design.Id));
    for (const std::string& Fault : testing::LayoutFaults(Shown, Client.Width, Client.Height))
      ADD_FAILURE() << Fault << " at " << Client.Width << " x " << Client.Height;
  }
}

// The block name the program derives is far longer than its box: the box shows its start, the
// part the user recognises, the first time and when a long name replaces another.
TEST_F(WindowContract, ALongBlockNameShowsItsStart) {
  Start("A");
  const std::u16string Long = u"DWG-42 REV-B " + std::u16string(60, u'x') + u" END";
  Driver->TypeIntoMemo(Long);
  ASSERT_EQ(View().Text(Control::BlockName).substr(0, 9), u"QR_DWG-42");
  EXPECT_EQ(Driver->FirstShownCharacter(Control::BlockName), 0);
  Driver->TypeIntoMemo(Long + u"!");
  EXPECT_EQ(Driver->FirstShownCharacter(Control::BlockName), 0);
}

// A window lower than its design (a small screen at a large text size) takes the height from
// the preview, then from the memo, down to their smallest sizes; it is never narrower.
TEST_F(WindowContract, ALowWindowShrinksThePreviewThenTheMemo) {
  Start("HELLO");
  if (!Driver->ResizeClient(270, MainFormDesign().ClientHeight - 50)) GTEST_SKIP() << "the view has no geometry";
  EXPECT_EQ(Driver->Place(Control::Text), (ControlRect{3, 24, 265, 79}));
  EXPECT_EQ(Driver->Place(Control::Preview), (ControlRect{64, 292, 150, 150}));
  const std::optional<ControlRect> Client = Driver->ResizeClient(240, 420);
  const int Lowest = MainFormDesign().ClientHeight - (200 - SmallestPreviewSide) - (79 - SmallestMemoHeight);
  EXPECT_EQ(Client->Width, 270);
  EXPECT_EQ(Client->Height, Lowest);
  EXPECT_EQ(Driver->Place(Control::Text), (ControlRect{3, 24, 265, SmallestMemoHeight}));
  EXPECT_EQ(Driver->Place(Control::Preview)->Height, SmallestPreviewSide);
  EXPECT_EQ(Driver->Place(Control::Background)->Top, 582 - (MainFormDesign().ClientHeight - Lowest));
}

TEST_F(WindowContract, LabelsGrowAwayFromTheEdgeTheyFollow) {
  Start("HELLO");
  if (!Driver->Place(Control::Size)) GTEST_SKIP() << "the view has no geometry";
  // The size label follows the left edge, the version caption the right one; both get a text far wider than designed.
  const std::u16string Long = u"185 x 185 185 x 185 185 x 185";
  View().SetText(Control::Size, Long);
  View().SetText(Control::VersionCaption, Long);
  const ControlRect Left = *Driver->Place(Control::Size), Right = *Driver->Place(Control::VersionCaption);
  EXPECT_EQ(Left.Left, 8);
  EXPECT_GT(Left.Width, 100);
  EXPECT_EQ(Right.Left + Right.Width, 133 + 45);
  EXPECT_GT(Right.Width, 100);
}

}  // namespace
}  // namespace orvane
