// Inserting the symbol as a user does it: type a text, press the button, and look at what the
// simulated CAD received and built.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "app/bricscad_insertion.h"
#include "app/insertion_progress.h"
#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "app/nanocad_insertion.h"
#include "cad/block_file.h"
#include "cad/block_geometry.h"
#include "cad/code_check.h"
#include "cad/dark_outline.h"
#include "cad/sim/sim_host.h"
#include "platform/text_encoding.h"
#include "support/sim_block_reading.h"
#include "support/solid_raster.h"
#include "support/symbol_helpers.h"
#include "support/sim_window_test.h"
#include "support/temp_folder.h"
#include "support/window_symbol.h"

namespace orvane {

namespace {

using cad::sim::Rasterize;

class Insertion : public testing::SimWindowTest {
protected:
  std::filesystem::path BlockFile() const { return Folder / "makeQRCode.lsp"; }
  std::u16string LoadCommand() const { return u"LSP\rL\r" + BlockFile().u16string() + u"\r"; }

  // The CAD holds a block of that name that is the window's symbol module for module (zbar
  // alone would also read a transposed or mirrored one) and that zbar reads as the text.
  ::testing::AssertionResult BlockIsTheSymbol(const cad::sim::Drawing& Drawing, const std::u16string& Name,
                                              const std::string& Text) const {
    const auto Found = Drawing.Blocks.find(Name);
    if (Found == Drawing.Blocks.end())
      return ::testing::AssertionFailure() << "no block named " << platform::TextToUtf8(Name);
    const testing::ModuleGrid Grid = Rasterize(Found->second);
    if (Grid != testing::WindowSymbol(View)) return ::testing::AssertionFailure() << "the block is not the symbol's grid";
    if (!testing::GridCarries(Grid, Text)) return ::testing::AssertionFailure() << "the block does not read as the text";
    return ::testing::AssertionSuccess();
  }
};

std::vector<cad::sim::BlockReference> PlacedAtTheOrigin(const std::u16string& Name, double Scale) {
  return {{Name, {0, 0, 0}, Scale, Scale, Scale, 0}};
}

TEST_F(Insertion, NanoCADLoadsTheBlockAndTheUserPlacesIt) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoMemo(u"DWG-42 rev.B");
  View.TypeIntoEdit(Control::Scale, u"2.5");
  View.Click(Control::InsertIntoNanoCAD);

  EXPECT_TRUE(View.Errors().empty());
  // The file through nanoCAD's command input, the clipboard commands through the document's
  // command line.
  EXPECT_EQ(NanoCAD->CommandInputs, std::vector<std::u16string>{LoadCommand()});
  EXPECT_EQ(NanoCAD->DocumentCommands,
            (std::vector<std::u16string>{u"copybase L\r\r*0,0\r", u"erase L\r\r", u"pasteclip\r"}));
  EXPECT_EQ(NanoCAD->Commands, (std::vector<std::u16string>{LoadCommand(), u"copybase L\r\r*0,0\r", u"erase L\r\r",
                                                          u"pasteclip\r"}));
  EXPECT_TRUE(NanoCAD->LoadErrors.empty());
  EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, u"QR_DWG-42 revB_50D38697", "DWG-42 rev.B"));
  // Inserted at the origin, the scale on all three axes, not turned.
  EXPECT_EQ(NanoCAD->Content.ModelSpace, PlacedAtTheOrigin(u"QR_DWG-42 revB_50D38697", 2.5));

  // nanoCAD was in front, so Escape cancelled its command first.
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{500, 5, 200, 200}));
  const std::vector<std::string>& Log = Cad.Screen.Log();
  EXPECT_NE(std::find(Log.begin(), Log.end(), "key down 27"), Log.end());
  EXPECT_NE(std::find(Log.begin(), Log.end(), "key up 27"), Log.end());

  EXPECT_EQ(View.Text(Control::ProgressCount), u"29\u3000/\u300029");
  EXPECT_EQ(View.ProgressMaximum(), 29);
  EXPECT_EQ(View.ProgressPosition(), 0);
  // One for each column, one as the status line asks for the point.
  EXPECT_EQ(View.MessagesProcessed(), 30);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_EQ(Form->LastInsertion().Message, u"ブロック「QR_DWG-42 revB_50D38697」を nanoCAD に挿入し、配置しました。");
}

TEST_F(Insertion, WithoutNanoCADTheFileIsStillWritten) {
  View.TypeIntoMemo(u"HELLO");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_TRUE(std::filesystem::exists(BlockFile()));
  EXPECT_EQ(Cad.Screen.Sleeps(), std::vector<int>{500});
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::FileOnly);
  EXPECT_EQ(Form->LastInsertion().BlockFile, BlockFile());
  EXPECT_NE(Form->LastInsertion().Message.find(u"nanoCAD が見つからないため"), std::u16string::npos);
  EXPECT_NE(Form->LastInsertion().Message.find(BlockFile().u16string()), std::u16string::npos);
}

TEST_F(Insertion, DisabledNanoCADIsLeftAlone) {
  const auto NanoCAD = Cad.StartNanoCAD();
  Cad.Screen.SetEnabled(NanoCAD->MainWindow(), false);
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_TRUE(std::filesystem::exists(BlockFile()));
}

TEST_F(Insertion, MinimisedNanoCADIsRestored) {
  const auto NanoCAD = Cad.StartNanoCAD();
  Cad.Screen.Minimize(NanoCAD->MainWindow());
  View.Click(Control::InsertIntoNanoCAD);
  const std::vector<std::string>& Log = Cad.Screen.Log();
  EXPECT_NE(std::find(Log.begin(), Log.end(), "restore " + std::to_string(NanoCAD->MainWindow())), Log.end());
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{500, 500, 5, 200, 200}));
  EXPECT_EQ(NanoCAD->Commands.size(), 4u);
}

TEST_F(Insertion, NoEscapeWhenNanoCADIsNotInFront) {
  const auto NanoCAD = Cad.StartNanoCAD();
  Cad.Screen.OpenWindow(u"another program");
  Cad.Screen.RefuseForeground(true);
  View.Click(Control::InsertIntoNanoCAD);
  const std::vector<std::string>& Log = Cad.Screen.Log();
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "key down 27"), Log.end());
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{500, 200}));
  EXPECT_EQ(NanoCAD->Commands.size(), 4u);
}

TEST_F(Insertion, AFileThatDoesNotLoadSendsNoClipboardCommands) {
  const auto NanoCAD = Cad.StartNanoCAD();
  NanoCAD->RefuseLoads();
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(NanoCAD->Commands, std::vector<std::u16string>{LoadCommand()});
  EXPECT_TRUE(NanoCAD->Content.ModelSpace.empty());
  EXPECT_TRUE(View.Errors().empty());
}

// A text that fits no version is refused before the file: the old file stays, the window says
// why in Japanese, and no English text of the encoder reaches the user.
TEST_F(Insertion, ATextThatFitsNoVersionIsRefusedInJapaneseAndKeepsTheOldFile) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  Folder.Write("makeQRCode.lsp", "older file");
  View.TypeIntoMemo(std::u16string(3000, u'a'));
  View.Click(Control::InsertIntoNanoCAD);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_EQ(View.Text(Control::StatusLine), u"文字が多すぎて QR コードにできないため、挿入しませんでした。");
  EXPECT_EQ(Folder.Read("makeQRCode.lsp"), "older file");
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_TRUE(BricsCAD->Calls.empty());
}

// A scale that is no size is refused before anything is written or sent, in either CAD.
TEST_F(Insertion, AScaleThatIsNoSizeIsRefusedBeforeAnythingHappens) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  const std::u16string NoSize = u"」では挿入できません。0 より大きい数を入力してください。", TooLarge = u"」は大きすぎます。";
  const std::pair<std::u16string, std::u16string> Cases[] = {
      {u"0", NoSize},     {u"-1", NoSize},     {u"1e400", TooLarge},
      {u"-0.0", NoSize},  {u"1e-400", NoSize}, {u"-1e400", NoSize},
  };
  for (const auto& [Scale, Why] : Cases) {
    const std::string Shown(Scale.begin(), Scale.end());
    View.TypeIntoEdit(Control::Scale, Scale);
    View.Click(Control::InsertIntoNanoCAD);
    Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    EXPECT_FALSE(std::filesystem::exists(BlockFile())) << Shown;
    EXPECT_TRUE(NanoCAD->Commands.empty()) << Shown;
    EXPECT_TRUE(BricsCAD->Calls.empty()) << Shown;
    EXPECT_EQ(View.Text(Control::StatusLine), u"倍率「" + Scale + Why) << Shown;
  }
  View.TypeIntoEdit(Control::Scale, u"1e300");
  View.Click(Control::InsertIntoNanoCAD);
  ASSERT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);
  EXPECT_EQ(NanoCAD->Content.ModelSpace[0].XScale, 1e300);
}

// An empty memo would make a block "QR_" of a symbol without modules: refused, with a message.
TEST_F(Insertion, AnEmptyMemoIsRefused) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.PickItem(Control::Level, 0);
  View.TypeIntoMemo(u"");
  View.Click(Control::InsertIntoNanoCAD);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_FALSE(std::filesystem::exists(BlockFile()));
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_TRUE(BricsCAD->Calls.empty());
  EXPECT_EQ(View.Text(Control::StatusLine), u"作成文字が空のため、挿入しませんでした。");
}

TEST_F(Insertion, ScaleThatDoesNotParseIsOne) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoEdit(Control::Scale, u"1,5x");
  View.Click(Control::InsertIntoNanoCAD);
  ASSERT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);
  EXPECT_EQ(NanoCAD->Content.ModelSpace[0].XScale, 1.0);
}

// Typing "4", "0" into the version list once blanked it and the insertion fell back to
// version 2, where the text did not fit. Whatever the list's text, both CADs get the symbol the
// preview shows, at the version and level it shows.
TEST_F(Insertion, BothCadsInsertThePreviewedSymbol) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  const std::u16string Text(60, u'x');  // version 4 at M
  View.TypeIntoMemo(Text);
  struct Case {
    std::u16string Keys;
    std::size_t Side;
  };
  const Case Cases[] = {{u"40", 185}, {u"x", 185}, {u"2", 41}, {u"", 41}};
  for (const Case& C : Cases) {
    View.TypeIntoList(Control::Version, C.Keys);
    View.Click(Control::InsertIntoNanoCAD);
    Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    const std::string Keys(C.Keys.begin(), C.Keys.end());
    EXPECT_TRUE(View.Errors().empty()) << Keys;
    EXPECT_EQ(testing::WindowSymbol(View).size(), C.Side) << Keys;
    EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, MainWindow::BlockName(Text), std::string(60, 'x'))) << Keys;
    EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, MainWindow::BlockName(Text), std::string(60, 'x'))) << Keys;
  }
}

TEST_F(Insertion, AUrlIsInsertedUnderANameBothCadsAccept) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"https://example.com/?id=42");
  EXPECT_EQ(View.Text(Control::BlockName), u"QR_httpsexamplecomid42_4BFEA425");
  View.Click(Control::InsertIntoNanoCAD);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_TRUE(NanoCAD->LoadErrors.empty());
  EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, u"QR_httpsexamplecomid42_4BFEA425", "https://example.com/?id=42"));
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_httpsexamplecomid42_4BFEA425", "https://example.com/?id=42"));
  EXPECT_EQ(NanoCAD->Content.ModelSpace, PlacedAtTheOrigin(u"QR_httpsexamplecomid42_4BFEA425", 1));
  EXPECT_EQ(BricsCAD->Content.ModelSpace, PlacedAtTheOrigin(u"QR_httpsexamplecomid42_4BFEA425", 1));
}

TEST_F(Insertion, ATypedNameServesTheTextItWasTypedFor) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoMemo(u"HELLO");
  View.TypeIntoEdit(Control::BlockName, u"Door A7");
  View.PickItem(Control::Level, 3);  // the same text at another level keeps the name
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, u"Door A7", "HELLO"));

  // The next text gets its own block instead of redefining the last one.
  View.TypeIntoMemo(u"HELLO AGAIN");
  EXPECT_EQ(View.Text(Control::BlockName), u"QR_HELLO AGAIN");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, u"QR_HELLO AGAIN", "HELLO AGAIN"));
  EXPECT_TRUE(testing::GridCarries(Rasterize(NanoCAD->Content.Blocks.at(u"Door A7")), "HELLO"));
  EXPECT_TRUE(View.Errors().empty());
}

TEST_F(Insertion, ATypedNameTheCadsRefuseStopsBothInsertionsBeforeAnythingHappens) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  Cad.Screen.ClearLog();
  struct Case {
    std::u16string Name;
    std::u16string Named;  // how the error box names the characters
  };
  const Case Cases[] = {
      {u"Door \"A\\B\"", u"使えません: 「\"」「\\」\n"},
      {u"QR_httpsexamplecomid=42", u"使えません: 「=」\n"},
      {u"tab\there", u"使えません: 「U+0009」\n"},
      {u"a`b", u"使えません: 「`」\n"},
      {u"x\xD800", u"文字コード（ANSI）で表せないため使えません: 「U+D800」"},
  };
  std::size_t Errors = 0;
  for (const Case& C : Cases) {
    View.TypeIntoEdit(Control::BlockName, C.Name);
    View.Click(Control::InsertIntoNanoCAD);
    Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);  // the hidden button, as the window would
    ASSERT_EQ(View.Errors().size(), Errors += 2);
    for (std::size_t I = Errors - 2; I < Errors; ++I)
      EXPECT_NE(View.Errors()[I].find(C.Named), std::u16string::npos) << platform::TextToUtf8(View.Errors()[I]);
  }
  // No file, and neither CAD contacted: no command, no call, no window brought to the front.
  EXPECT_FALSE(std::filesystem::exists(BlockFile()));
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_TRUE(NanoCAD->WindowStatesWritten.empty());
  EXPECT_TRUE(BricsCAD->Calls.empty());
  EXPECT_TRUE(Cad.Screen.Log().empty());
}

TEST_F(Insertion, BricsCADBuildsTheBlockThroughItsObjectModel) {
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  View.TypeIntoEdit(Control::Scale, u"2.5");
  View.Click(Control::InsertIntoBricsCAD);  // the button is hidden: the handler is called as the window would
  EXPECT_TRUE(BricsCAD->Calls.empty());
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);

  EXPECT_TRUE(View.Errors().empty());
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
  // Inserted at the origin, the scale on all three axes, not turned; then placed by the user.
  EXPECT_EQ(BricsCAD->Content.ModelSpace, PlacedAtTheOrigin(u"QR_HELLO", 2.5));
  const std::vector<std::string>& Calls = BricsCAD->Calls;
  ASSERT_GT(Calls.size(), 30u);
  // The block of that name is looked for before the undo step opens, for the question.
  EXPECT_EQ(std::vector<std::string>(Calls.begin(), Calls.begin() + 25),
            (std::vector<std::string>{"HWND", "HWND", "HWND", "ActiveDocument", "GetVariable CMDACTIVE",
                                      "Blocks.Item QR_HELLO GetXData ORVANE", "StartUndoMark", "Utility", "Prompt",
                                      "ModelSpace", "Blocks", "GetInterfaceObject BricscadDb.AcadAcCmColor",
                                      "Add QR_HELLO", "Block.Count", "RegisteredApplications.Add ORVANE", "ActiveLayer",
                                      "Layers.Item 0", "SetActiveLayer 0", "SetRGB 255 255 255",
                                      "AddSolid 0.0,0.0,0.0 29.0,0.0,0.0 0.0,-29.0,0.0 29.0,-29.0,0.0", "TrueColor",
                                      "SetRGB 0 0 0",
                                      "AddSolid 4.0,-4.0,0.0 5.0,-4.0,0.0 4.0,-5.0,0.0 5.0,-5.0,0.0", "TrueColor",
                                      "AddSolid 4.0,-5.0,0.0 5.0,-5.0,0.0 4.0,-6.0,0.0 5.0,-6.0,0.0"}));
  // The kept code goes onto the first SOLID once all are in, before the user's layer comes back.
  // The hand-over closes the undo step itself once the user has placed the copy: no EndUndoMark.
  EXPECT_EQ(Calls[Calls.size() - 9].rfind("SetXData ", 0), 0u) << Calls[Calls.size() - 9];
  EXPECT_EQ(std::vector<std::string>(Calls.end() - 8, Calls.end()),
            (std::vector<std::string>{"SetActiveLayer 0", "Count", "InsertBlock QR_HELLO 0,0,0 2.5 2.5 2.5 0", "Count",
                                      "ActiveSpace", "ActiveLayer", "SendCommand", "HWND"}));
  // The colour object keeps its value: set once per colour, two calls per dark module.
  const std::size_t Dark = BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size() - 1;
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "SetRGB 0 0 0"), 1);
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "TrueColor"), static_cast<long>(Dark + 1));
  EXPECT_EQ(std::count_if(Calls.begin(), Calls.end(), [](const std::string& C) { return C.rfind("AddSolid", 0) == 0; }),
            static_cast<long>(Dark + 1));
  EXPECT_EQ(BricsCAD->Commands, std::vector<std::u16string>{BricsCADHandOverCommand});
  EXPECT_EQ(BricsCAD->Prompts, std::vector<std::u16string>{BricsCADPrompt});
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{5, 200, 200}));
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_EQ(Form->LastInsertion().Message, u"ブロック「QR_HELLO」を BricsCAD に挿入しました。配置する位置を指定してください。");

  const std::size_t Solids = BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size();
  // A second insertion re-creates the block instead of drawing a second symbol over it.
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size(), Solids);
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
}

TEST_F(Insertion, BricsCADKeepsAnExistingBlockWhenTheNewSymbolCannotBeMade) {
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  ASSERT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
  const testing::ModuleGrid Drawn = Rasterize(BricsCAD->Content.Blocks.at(u"QR_HELLO"));

  // A text that fits no version, the old block's name typed for it.
  View.TypeIntoMemo(std::u16string(3000, u'a'));
  View.TypeIntoEdit(Control::BlockName, u"QR_HELLO");
  BricsCAD->Calls.clear();
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_TRUE(BricsCAD->Calls.empty());
  EXPECT_EQ(Rasterize(BricsCAD->Content.Blocks.at(u"QR_HELLO")), Drawn);
  EXPECT_EQ(BricsCAD->Commands.size(), 1u);  // the first insertion's only
  EXPECT_TRUE(View.Errors().empty());
}

// The settings file asks for merged SOLIDs without the background: both CADs get the same
// rectangles, which fill exactly the dark modules, and the progress still runs per column.
TEST_F(Insertion, MergedBlockWithoutBackgroundInBothCADs) {
  Form.reset();
  Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=merged\r\nBackground=0\r\n");
  Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad.Environment);
  Form->StartUp();
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"DWG-42 rev.B");
  View.Click(Control::InsertIntoNanoCAD);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_TRUE(View.Errors().empty());

  TQRCodeGenerator Symbol;
  Symbol.SetForcedVersion(1);
  Symbol.SetData(u"DWG-42 rev.B");
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  const testing::ModuleGrid Grid = testing::GridOf(Symbol);
  const std::vector<cad::ModuleRectangle> Merged = cad::DarkRectangles(Symbol, cad::BlockGeometry::Merged);
  for (const cad::sim::Drawing* Drawing : {&NanoCAD->Content, &BricsCAD->Content}) {
    const cad::sim::BlockDefinition& Block = Drawing->Blocks.at(u"QR_DWG-42 revB_50D38697");
    ASSERT_EQ(Block.Live().size(), Merged.size());
    std::vector<testing::SolidPoints> Solids;
    for (const cad::sim::Solid* S : Block.Live()) {
      EXPECT_EQ(S->TrueColor, 0);
      Solids.push_back({{{S->Corners[0][0], S->Corners[0][1]},
                         {S->Corners[1][0], S->Corners[1][1]},
                         {S->Corners[2][0], S->Corners[2][1]},
                         {S->Corners[3][0], S->Corners[3][1]}}});
    }
    EXPECT_EQ(testing::Covered(Solids, Symbol.Rows(), Symbol.Columns()), Grid);
    EXPECT_TRUE(testing::GridCarries(testing::Covered(Solids, Symbol.Rows(), Symbol.Columns()), "DWG-42 rev.B"));
  }
  EXPECT_EQ(NanoCAD->Commands.size(), 4u);
  EXPECT_EQ(BricsCAD->Commands.size(), 1u);
  EXPECT_EQ(View.Text(Control::ProgressCount), u"29\u3000/\u300029");
}

// The settings file asks for one HATCH: nanoCAD's block file holds the background SOLID and a
// HATCH that fills exactly the symbol's dark modules.
TEST_F(Insertion, HatchBlockInNanoCAD) {
  Form.reset();
  Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=hatch\r\n");
  Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad.Environment);
  Form->StartUp();
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoMemo(u"DWG-42 rev.B");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_TRUE(View.Errors().empty());

  const std::u16string Name = u"QR_DWG-42 revB_50D38697";
  const cad::sim::BlockDefinition& Block = NanoCAD->Content.Blocks.at(Name);
  ASSERT_EQ(Block.Live().size(), 2u);
  EXPECT_FALSE(Block.Live()[1]->HatchLoops.empty());
  EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, Name, "DWG-42 rev.B"));
  EXPECT_EQ(NanoCAD->Content.ModelSpace, PlacedAtTheOrigin(Name, 1));
}

// Every block either CAD builds keeps the memo's text exactly, and the check of a drawing finds
// it the same module for module, whatever the geometry and background: nanoCAD's from the block
// file, with the token of its load, BricsCAD's through SetXData, without one.
TEST_F(Insertion, BothCadsBlocksKeepTheirTextAndCheckOk) {
  const std::u16string Texts[] = {u"図面 C:\\drawings\\A-101\r\n\trev. 3 \U0001F600", u"DWG-42 rev.B"};
  std::set<std::u16string> Tokens;
  int NanoCADInsertions = 0;
  for (const std::u16string& Text : Texts) {
    for (const char* Geometry : {"modules", "merged", "hatch"}) {
      for (const char* Background : {"1", "0"}) {
        for (const bool Bricks : {false, true}) {
          SCOPED_TRACE(platform::TextToUtf8(Text) + ", " + Geometry + ", background " + Background +
                       (Bricks ? ", BricsCAD" : ", nanoCAD"));
          Form.reset();
          Folder.Write("orvane.ini", std::string("[QRCODE]\r\nVersion=0\r\nErrorLevel=2\r\nGeometry=") + Geometry +
                                         "\r\nBackground=" + Background + "\r\n");
          cad::sim::SimCad Fresh;
          Form = std::make_unique<MainWindow>(View, Folder / "orvane", Fresh.Environment);
          Form->StartUp();
          const auto NanoCAD = Fresh.StartNanoCAD();
          const auto BricsCAD = Fresh.StartBricsCAD();
          View.TypeIntoMemo(Text);
          Bricks ? Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD) : View.Click(Control::InsertIntoNanoCAD);
          ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
          const cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
          ASSERT_EQ(Drawing.Blocks.size(), 1u);
          const auto& [Name, Block] = *Drawing.Blocks.begin();
          const cad::DxfBlock Read = testing::ReadSimBlock(Name, Block);
          const cad::KeptCodeReading Kept = cad::KeptCodeOfBlock(Read);
          ASSERT_TRUE(Kept.Code) << Kept.Reason;
          EXPECT_EQ(Kept.Code->Text, Text);
          EXPECT_EQ(Kept.Code->Level, ecoQ);
          EXPECT_EQ(Kept.Code->Background, std::string(Background) == "1");
          EXPECT_EQ(cad::ParseBlockGeometry(platform::Utf8ToText(Geometry)), Kept.Code->Geometry);
          if (Bricks) {
            EXPECT_EQ(Kept.Code->Token, u"");
          } else {
            EXPECT_EQ(Kept.Code->Token.size(), 16u);
            Tokens.insert(Kept.Code->Token);
            ++NanoCADInsertions;
          }
          const cad::CodeCheck Check = cad::CheckBlock(Read);
          EXPECT_EQ(Check.Outcome, cad::CheckOutcome::Ok) << Check.Reason;
        }
      }
    }
  }
  // Every load its own token.
  EXPECT_EQ(Tokens.size(), static_cast<std::size_t>(NanoCADInsertions));
}

// BricsCAD builds the HATCH through its object model: one closed polyline per loop of the
// outline, appended (outer loops first) and deleted, the hatch evaluated once; the block is the
// background SOLID and the HATCH, and nothing of the polylines stays in it.
TEST_F(Insertion, HatchBlockInBricsCAD) {
  Form.reset();
  Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=hatch\r\n");
  Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad.Environment);
  Form->StartUp();
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"DWG-42 rev.B");
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);

  const std::u16string Name = u"QR_DWG-42 revB_50D38697";
  const cad::sim::BlockDefinition& Block = BricsCAD->Content.Blocks.at(Name);
  ASSERT_EQ(Block.Live().size(), 2u);
  EXPECT_FALSE(Block.Live()[1]->HatchLoops.empty());
  EXPECT_EQ(Block.Live()[1]->Layer, u"0");
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, Name, "DWG-42 rev.B"));

  TQRCodeGenerator Symbol;
  Symbol.SetForcedVersion(1);
  Symbol.SetData(u"DWG-42 rev.B");
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  const std::vector<cad::OutlineLoop> Loops = cad::DarkOutline(Symbol);
  const long Outer = std::count_if(Loops.begin(), Loops.end(), [](const cad::OutlineLoop& L) { return L.Outer; });
  const std::vector<std::string>& Calls = BricsCAD->Calls;
  auto Count = [&Calls](const std::string& Start) {
    return std::count_if(Calls.begin(), Calls.end(), [&](const std::string& C) { return C.rfind(Start, 0) == 0; });
  };
  EXPECT_EQ(Count("AddHatch 1 SOLID 0"), 1);
  EXPECT_EQ(Count("AddLightWeightPolyline "), static_cast<long>(Loops.size()));
  EXPECT_EQ(Count("Closed 1"), static_cast<long>(Loops.size()));
  EXPECT_EQ(Count("AppendOuterLoop"), Outer);
  EXPECT_EQ(Count("AppendInnerLoop"), static_cast<long>(Loops.size()) - Outer);
  EXPECT_EQ(Count("Delete"), static_cast<long>(Loops.size()));
  EXPECT_EQ(Count("Evaluate"), 1);
  EXPECT_EQ(Count("TrueColor"), 2);
  // The first loop as it goes in; the hatch evaluated after the last.
  const auto First = std::find(Calls.begin(), Calls.end(), "AddHatch 1 SOLID 0");
  ASSERT_GT(Calls.end() - First, 6);
  EXPECT_EQ(std::vector<std::string>(First, First + 6),
            (std::vector<std::string>{"AddHatch 1 SOLID 0", "TrueColor",
                                      "AddLightWeightPolyline 4.0,-4.0 4.0,-11.0 11.0,-11.0 11.0,-4.0", "Closed 1",
                                      "AppendOuterLoop", "Delete"}));
  EXPECT_EQ(std::find(Calls.begin(), Calls.end(), "Evaluate") - Calls.begin(),
            std::find(Calls.rbegin(), Calls.rend(), "Delete").base() - Calls.begin());
  EXPECT_EQ(BricsCAD->Commands.size(), 1u);
}

// A loop BricsCAD refuses leaves the block as it was: the hatch and the polyline go again.
TEST_F(Insertion, BricsCADKeepsTheOldBlockWhenAHatchLoopIsRefused) {
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  ASSERT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
  const std::size_t Solids = BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size();

  Form.reset();
  Folder.Write("orvane.ini", "[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=hatch\r\n");
  Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad.Environment);
  Form->StartUp();
  View.TypeIntoMemo(u"HELLO");
  BricsCAD->FailAppendLoopAt(3);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::OldBlockKept);
  EXPECT_EQ(BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size(), Solids);
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));

  // Once BricsCAD takes the loops, the block becomes the HATCH.
  BricsCAD->FailAppendLoopAt(0);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_EQ(BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size(), 2u);
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
}

TEST_F(Insertion, BricsCADAbsentOrFailing) {
  // Not installed: the system's text in the error box.
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  ASSERT_EQ(View.Errors().size(), 1u);
  EXPECT_EQ(View.Errors()[0], u"Invalid class string");

  // Installed but not running: nothing happens, not even the preview.
  Cad.Host.BricsCADInstalled = true;
  const int Shown = View.ImagesShown();
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  EXPECT_EQ(View.ImagesShown(), Shown);
  EXPECT_EQ(View.Errors().size(), 1u);

  // A text too long for any version: no block, no call into BricsCAD, no message.
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(std::u16string(3000, u'a'));
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  EXPECT_EQ(View.Errors().size(), 1u);
  EXPECT_TRUE(BricsCAD->Content.Blocks.empty());
  EXPECT_TRUE(BricsCAD->Calls.empty());

  // BricsCAD refuses a SOLID half-way: the SOLIDs added are deleted again, no command is sent.
  View.TypeIntoMemo(u"HELLO");
  BricsCAD->FailAddSolidAt(3);
  Form->OnEvent(Control::InsertIntoBricsCAD, FormEvent::Clicked);
  EXPECT_EQ(View.Errors().size(), 1u);
  EXPECT_EQ(BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size(), 0u);
  EXPECT_TRUE(BricsCAD->Content.ModelSpace.empty());
  EXPECT_TRUE(BricsCAD->Commands.empty());
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::OldBlockKept);
}

// A load that fails leaves the drawing's older block of that name as it was, and a large file
// loads in nanoCAD's own time: the block is inserted only once it holds exactly what the file
// defines.
TEST_F(Insertion, NanoCADNeverPlacesABlockTheFileDidNotDefine) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoMemo(u"https://example.com/dwg/42");
  View.Click(Control::InsertIntoNanoCAD);
  ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  const std::vector<cad::sim::BlockReference> Placed = NanoCAD->Content.ModelSpace;

  // The next load fails: neither the next text's name nor an older block under a name the user
  // typed is placed.
  NanoCAD->RefuseLoads();
  View.TypeIntoMemo(u"https://example.com/dwg4/2");
  View.Click(Control::InsertIntoNanoCAD);
  const std::u16string Typed = View.Text(Control::BlockName);
  View.TypeIntoEdit(Control::BlockName, u"QR_httpsexamplecomdwg42_DD2A9201");  // the first text's block
  View.AnswerQuestion(true);  // yes, the first text's block may be redefined
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(NanoCAD->Content.ModelSpace, Placed);
  EXPECT_EQ(NanoCAD->DocumentCommands.size(), 3u);  // the first insertion's only
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::BlockNotLoaded);
  EXPECT_EQ(Form->LastInsertion().Message,
            u"nanoCAD がブロック「QR_httpsexamplecomdwg42_DD2A9201」を読み込めなかったため、挿入しませんでした。");
  EXPECT_NE(Typed, u"QR_httpsexamplecomdwg42_DD2A9201");
  EXPECT_TRUE(View.Errors().empty());
}

// nanoCAD's block is placed only when this insertion's load made it: its first entity keeps the
// token the block file gave it. The count of entities does not tell: a HATCH block has one or
// two whatever its text, so the old block of the name, left by a load that was refused or that
// finished after the wait had given up, has the count the wait expects.
TEST_F(Insertion, NanoCADPlacesOnlyTheBlockItsOwnLoadMade) {
  struct Typed {
    std::u16string Text;
    int Level = 0;              // the list's index, L to H
    std::u16string Version;     // typed into the version list; empty: left as it is
    std::u16string Name;        // typed for the block; empty: the one derived from the text
  };
  struct Case {
    const char* What;
    const char* Geometry;
    Typed First;
    bool FirstLoadLate;  // the wait gives up on it while it defines the block, which it finishes
    Typed Second;        // its load refused
  };
  const Case Cases[] = {
      {"another text under the old block's name", "hatch", {u"HELLO", 0, u"", u""}, false,
       {u"WORLD", 0, u"", u"QR_HELLO"}},
      {"the same text, only the level changed", "hatch", {u"HELLO", 0, u"", u""}, false, {u"HELLO", 3, u"", u""}},
      {"the same text, only the version changed", "modules", {u"HELLO", 0, u"1", u""}, false,
       {u"HELLO", 0, u"2", u""}},
      {"after a load that finished late", "hatch", {u"HELLO", 0, u"", u""}, true, {u"HELLO", 3, u"", u""}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Form.reset();
    Folder.Write("orvane.ini", std::string("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nGeometry=") + C.Geometry + "\r\n");
    cad::sim::SimCad Fresh;
    Form = std::make_unique<MainWindow>(View, Folder / "orvane", Fresh.Environment);
    Form->StartUp();
    const auto NanoCAD = Fresh.StartNanoCAD();
    auto Insert = [&](const Typed& T) {
      View.TypeIntoMemo(T.Text);
      View.PickItem(Control::Level, T.Level);
      if (!T.Version.empty()) View.TypeIntoList(Control::Version, T.Version);
      if (!T.Name.empty()) View.TypeIntoEdit(Control::BlockName, T.Name);
      View.Click(Control::InsertIntoNanoCAD);
    };

    // Its guard at 60.7 s, just before the wait gives up at 60.9 s; the block's ENDBLK at 85.7 s.
    if (C.FirstLoadLate) NanoCAD->DelayLoads(55000, 5000);
    Insert(C.First);
    ASSERT_EQ(Form->LastInsertion().Result,
              C.FirstLoadLate ? InsertionResult::BlockNotLoaded : InsertionResult::Inserted);
    NanoCAD->DelayLoads(0);
    NanoCAD->FinishLateLoads();
    const cad::sim::Drawing Before = NanoCAD->Content;
    ASSERT_EQ(Before.Blocks.count(u"QR_HELLO"), 1u);
    const std::size_t Commands = NanoCAD->DocumentCommands.size();

    NanoCAD->RefuseLoads();
    View.AnswerQuestion(true);  // when asked, the old block may be redefined
    Insert(C.Second);
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::BlockNotLoaded);
    EXPECT_EQ(Form->LastInsertion().Message,
              u"nanoCAD がブロック「QR_HELLO」を読み込めなかったため、挿入しませんでした。");
    EXPECT_EQ(NanoCAD->Content.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(NanoCAD->DocumentCommands.size(), Commands);
    EXPECT_EQ(Rasterize(NanoCAD->Content.Blocks.at(u"QR_HELLO")), Rasterize(Before.Blocks.at(u"QR_HELLO")));
  }
}

TEST_F(Insertion, NanoCADIsWaitedForWhileItLoadsTheFile) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.TypeIntoMemo(u"HELLO");
  struct Case {
    int LoadTime;  // ms from the load command until the block is defined
    InsertionResult Result;
    std::vector<int> Sleeps;
  };
  std::vector<int> Late = {500, 5, 200, 200}, Never = Late;
  Late.insert(Late.end(), 6, 250);    // the load command came 200 ms before the first look
  // A minute, then no more; then up to a minute more for the load, told to stop, to end.
  Never.insert(Never.end(), 240 + 240, 250);
  const Case Cases[] = {
      {1600, InsertionResult::Inserted, Late},
      {600000, InsertionResult::BlockNotLoaded, Never},
  };
  for (const Case& C : Cases) {
    NanoCAD->Content = {};
    NanoCAD->DocumentCommands.clear();
    NanoCAD->DelayLoads(C.LoadTime);
    Cad.Screen.ClearLog();
    const int Processed = View.MessagesProcessed();
    View.Click(Control::InsertIntoNanoCAD);
    EXPECT_EQ(Form->LastInsertion().Result, C.Result) << C.LoadTime;
    EXPECT_EQ(Cad.Screen.Sleeps(), C.Sleeps) << C.LoadTime;
    // The progress bar showed the wait, and stands at 0 again.
    EXPECT_EQ(View.ProgressMaximum(), 60000);
    EXPECT_EQ(View.ProgressPosition(), 0);
    // A message at each column and wait, and one as the user is asked for the point.
    EXPECT_EQ(View.MessagesProcessed() - Processed,
              29 + int(C.Sleeps.size()) - 4 + (C.Result == InsertionResult::Inserted ? 1 : 0));
    if (C.Result == InsertionResult::Inserted) {
      EXPECT_TRUE(BlockIsTheSymbol(NanoCAD->Content, u"QR_HELLO", "HELLO"));
      EXPECT_EQ(NanoCAD->Content.ModelSpace, PlacedAtTheOrigin(u"QR_HELLO", 1));
      EXPECT_EQ(NanoCAD->DocumentCommands.size(), 3u);
    } else {
      EXPECT_TRUE(NanoCAD->Content.ModelSpace.empty());
      EXPECT_TRUE(NanoCAD->DocumentCommands.empty());
    }
  }
}

// nanoCAD loads the block file in its own time, form by form, and cannot be made to take a load
// back. When the insertion gives the load up (Escape, or the wait's minute runs out), the load
// begins no block after that, the block it is defining falls inside the insertion's undo step,
// and the status line says what became of it: one Undo brings the drawing back as it was, the
// user's own block of the code's name included, and nothing changes after the insertion. A load
// that nanoCAD ends too late even for that is told as such, its block an undo step of its own.
// An Escape before the load is sent sends nothing; a late load that finishes in time is
// inserted as ever.
TEST_F(Insertion, ALoadGivenUpOnChangesTheDrawingOnlyInsideTheInsertionsUndoStep) {
  struct Case {
    const char* What;
    int EscapeAfter;  // messages: one per column written, then one per look; 0: no Escape
    int Start;       // ms from the load command to its first form
    int BlockTakes;  // ms from the block's guard to its ENDBLK, over its forms
    InsertionResult Result;
    LoadStop Load;
    bool DefinedInStep;  // the load redefined the user's block inside the undo step
    std::u16string Message;
  };
  const std::u16string Stopped =
      u"読み込みは途中で止めました。それまでに読み込まれたブロックも含め、nanoCAD で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。";
  const std::u16string Cancelled = u"取り消したため、ブロック「QR_HELLO」を nanoCAD に挿入しませんでした。";
  const std::u16string TooLong = u"nanoCAD がブロック「QR_HELLO」を時間内に読み込み終えなかったため、挿入しませんでした。";
  const Case Cases[] = {
      {"Escape while the file is written", 10, 0, 1000, InsertionResult::Cancelled, LoadStop::None, false, Cancelled},
      {"Escape before the load begins", 29 + 2, 5000, 1000, InsertionResult::Cancelled, LoadStop::Stopped, false,
       Cancelled + Stopped},
      {"Escape while the block is defined", 29 + 2, 0, 20000, InsertionResult::Cancelled, LoadStop::Stopped, true,
       Cancelled + Stopped},
      {"the minute runs out before the load begins", 0, 65000, 1000, InsertionResult::BlockNotLoaded,
       LoadStop::Stopped, false, TooLong + Stopped},
      {"the minute runs out while the block is defined", 0, 0, 80000, InsertionResult::BlockNotLoaded,
       LoadStop::Stopped, true, TooLong + Stopped},
      {"the block is defined after the wait for the load's end", 0, 0, 200000, InsertionResult::BlockNotLoaded,
       LoadStop::StillRunning, false,
       TooLong + u"nanoCAD の読み込みは終わるのを待ちきれませんでした。このあと定義されるブロックは、挿入とは別に元に戻す操作になります。"},
      {"the load finishes in time", 0, 1000, 2000, InsertionResult::Inserted, LoadStop::None, true,
       u"ブロック「QR_HELLO」を nanoCAD に挿入し、配置しました。"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    cad::sim::SimCad Fresh;
    MemoryFormView Own;
    MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
    Window.StartUp();
    const auto NanoCAD = Fresh.StartNanoCAD();
    Own.TypeIntoMemo(u"HELLO");
    // The user's own block under the code's name, placed once; redefining it is agreed to.
    cad::sim::Drawing& D = NanoCAD->Content;
    cad::sim::Solid Square{};
    Square.Corners[1] = {4, 0, 0};
    Square.Corners[2] = {0, -4, 0};
    Square.Corners[3] = {4, -4, 0};
    D.Blocks[u"QR_HELLO"] = {{0, 0, 0}, {Square}};
    D.Insert({u"QR_HELLO", {10, 10, 0}});
    const cad::sim::Drawing Before = D;
    const int StepsBefore = D.UndoSteps();
    Own.AnswerQuestion(true);
    // The file's forms: setq, the guard, regapp, BLOCK, the background, a SOLID per dark module,
    // ENDBLK.
    int Dark = 0;
    for (const std::vector<bool>& Row : testing::WindowSymbol(Own)) Dark += static_cast<int>(std::count(Row.begin(), Row.end(), true));
    NanoCAD->DelayLoads(C.Start, C.BlockTakes / (Dark + 4));
    if (C.EscapeAfter > 0) Own.PressEscapeAfter(C.EscapeAfter);
    Own.Click(Control::InsertIntoNanoCAD);
    const bool Sent = C.Result != InsertionResult::Cancelled || C.Load != LoadStop::None;

    EXPECT_EQ(Window.LastInsertion().Result, C.Result);
    EXPECT_EQ(Window.LastInsertion().Load, C.Load);
    EXPECT_EQ(platform::TextToUtf8(Window.LastInsertion().Message), platform::TextToUtf8(C.Message));
    EXPECT_EQ(D.OpenUndoMarks(), 0);
    EXPECT_TRUE(NanoCAD->LoadErrors.empty());
    EXPECT_EQ(Own.ProgressPosition(), 0);
    EXPECT_EQ(NanoCAD->CommandInputs.size(), Sent ? 1u : 0u);
    EXPECT_EQ(D.UndoSteps(), StepsBefore + (Sent ? 1 : 0));
    const bool Redefined = D.Blocks.at(u"QR_HELLO") != Before.Blocks.at(u"QR_HELLO");
    EXPECT_EQ(Redefined, C.DefinedInStep);
    if (Redefined) {
      EXPECT_EQ(Rasterize(D.Blocks.at(u"QR_HELLO")), testing::WindowSymbol(Own));
    }
    std::size_t StopFiles = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
      StopFiles += Entry.path().extension() == ".stop";
    EXPECT_EQ(StopFiles, C.Load == LoadStop::StillRunning ? 1u : 0u) << "a stop file left or never written";

    // Whatever nanoCAD does later, it does as the user was told.
    const cad::sim::Drawing After = D;
    Fresh.Screen.Sleep(600000);
    EXPECT_EQ(NanoCAD->ActiveDocument()->GetVariable(u"CMDACTIVE"), 0);
    if (C.Load == LoadStop::StillRunning) {
      EXPECT_EQ(D.UndoSteps(), After.UndoSteps() + 1);
      EXPECT_EQ(Rasterize(D.Blocks.at(u"QR_HELLO")), testing::WindowSymbol(Own));
      ASSERT_TRUE(D.Undo()) << "the late block is no undo step of its own";
    } else {
      EXPECT_EQ(D.UndoSteps(), After.UndoSteps()) << "an undo step holds a late block";
      EXPECT_TRUE(D.Blocks == After.Blocks) << "the drawing changed after the insertion";
    }
    if (Sent) {
      ASSERT_TRUE(D.Undo());
    }
    EXPECT_TRUE(D.Blocks == Before.Blocks) << "one Undo left the insertion's blocks";
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(D.UndoSteps(), StepsBefore);
  }
}

// The clipboard commands act on "Last": the last visible object of the current space. Where
// that is not the reference just inserted, the reference stays at the origin and the user's
// objects stay as they are, in both CADs.
TEST_F(Insertion, TheUsersObjectsAreNeverErased) {
  struct Case {
    const char* What;
    bool PaperSpace;
    cad::sim::LayerState Current;
    InsertionResult Result;
  };
  const Case Cases[] = {
      {"model space, layer on", false, {}, InsertionResult::Inserted},
      {"paper space", true, {}, InsertionResult::LeftAtOrigin},
      {"current layer off", false, {false, false, false}, InsertionResult::LeftAtOrigin},
      {"current layer frozen", false, {true, true, false}, InsertionResult::LeftAtOrigin},
      {"current layer locked", false, {true, false, true}, InsertionResult::LeftAtOrigin},
  };
  View.TypeIntoMemo(u"HELLO");
  for (const Case& C : Cases) {
    for (const bool Bricks : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (Bricks ? " in BricsCAD" : " in nanoCAD"));
      cad::sim::SimCad Fresh;
      MainWindow Window(View, Folder / "orvane", Fresh.Environment);
      const auto NanoCAD = Fresh.StartNanoCAD();
      const auto BricsCAD = Fresh.StartBricsCAD();
      cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
      Drawing.Blocks[u"DOOR"] = {};
      Drawing.Layers[u"walls"] = {};
      Drawing.Layers[u"work"] = C.Current;
      Drawing.CurrentLayer = u"work";
      Drawing.PaperSpaceCurrent = C.PaperSpace;
      const cad::sim::BlockReference Door{u"DOOR", {5, 5, 0}, 1, 1, 1, 0, u"walls"};
      const cad::sim::BlockReference Title{u"DOOR", {1, 1, 0}, 1, 1, 1, 0, u"walls"};
      Drawing.ModelSpace = {Door};
      Drawing.PaperSpace = {Title};

      Bricks ? Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD) : Window.InsertIntoNanoCADPressed(Control::InsertIntoNanoCAD);

      cad::sim::BlockReference Inserted{u"QR_HELLO", {0, 0, 0}, 1, 1, 1, 0, u"work"};
      EXPECT_EQ(Window.LastInsertion().Result, C.Result);
      EXPECT_EQ(Drawing.ModelSpace, (std::vector<cad::sim::BlockReference>{Door, Inserted}));
      EXPECT_EQ(Drawing.PaperSpace, std::vector<cad::sim::BlockReference>{Title});
      const std::size_t Commands = Bricks ? BricsCAD->Commands.size() : NanoCAD->DocumentCommands.size();
      EXPECT_EQ(Commands, C.Result != InsertionResult::Inserted ? 0u : Bricks ? 1u : 3u);
      // BricsCAD's pause before the commands comes with them and only with them.
      if (Bricks) {
        EXPECT_EQ(Fresh.Screen.Sleeps(), (C.Result == InsertionResult::Inserted ? std::vector<int>{5, 200, 200}
                                                                                : std::vector<int>{5, 200}));
      }
      if (C.Result == InsertionResult::LeftAtOrigin) {
        EXPECT_NE(Window.LastInsertion().Message.find(u"原点に挿入しました"), std::u16string::npos);
      }
    }
  }
}

// A reference that InsertBlock does not add leaves "Last" on the user's object: nothing more is
// sent.
TEST_F(Insertion, NoCommandsWhenInsertBlockAddsNothing) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  const cad::sim::BlockReference Door{u"DOOR", {5, 5, 0}};
  for (cad::sim::Drawing* Drawing : {&NanoCAD->Content, &BricsCAD->Content}) {
    Drawing->Blocks[u"DOOR"] = {};
    Drawing->ModelSpace = {Door};
  }
  NanoCAD->InsertAddsNothing();
  BricsCAD->InsertAddsNothing();
  View.TypeIntoMemo(u"HELLO");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::NotInserted);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::NotInserted);
  EXPECT_EQ(Form->LastInsertion().Message, u"BricsCAD にブロック「QR_HELLO」を挿入できませんでした。");
  for (cad::sim::Drawing* Drawing : {&NanoCAD->Content, &BricsCAD->Content})
    EXPECT_EQ(Drawing->ModelSpace, std::vector<cad::sim::BlockReference>{Door});
  EXPECT_TRUE(NanoCAD->DocumentCommands.empty());
  EXPECT_TRUE(BricsCAD->Commands.empty());
}

// The CADs' block tables compare names without regard to case: texts that differ only in case
// each keep a block of their own, and the references already placed keep their symbols.
TEST_F(Insertion, TextsThatDifferOnlyInCaseKeepTheirOwnBlocks) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  const std::u16string Texts[] = {u"HELLO", u"hello", u"Hello", u"ａｂ", u"ＡＢ", u"é", u"É"};
  std::map<std::u16string, testing::ModuleGrid> Shown;
  for (const std::u16string& Text : Texts) {
    View.TypeIntoMemo(Text);
    Shown[Text] = testing::WindowSymbol(View);
    View.Click(Control::InsertIntoNanoCAD);
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
    Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  }
  for (const cad::sim::Drawing* Drawing : {&NanoCAD->Content, &BricsCAD->Content}) {
    EXPECT_EQ(Drawing->Blocks.size(), std::size(Texts));
    for (const std::u16string& Text : Texts) {
      const std::u16string Name = MainWindow::BlockName(Text);
      ASSERT_EQ(Drawing->Blocks.count(Name), 1u) << platform::TextToUtf8(Name);
      EXPECT_EQ(Rasterize(Drawing->Blocks.at(Name)), Shown[Text]) << platform::TextToUtf8(Name);
    }
  }
}

// The paste waits for the user's point after SendCommand has returned: one undo step takes back
// the whole insertion (the block, the reference, the placed copy) only when the step closes after
// the user has placed the copy, and the user's later edits are steps of their own.
TEST_F(Insertion, OneUndoTakesBackTheWholeInsertionPlacedLater) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    cad::sim::SimCad Fresh;
    MainWindow Window(View, Folder / "orvane", Fresh.Environment);
    const auto NanoCAD = Fresh.StartNanoCAD();
    const auto BricsCAD = Fresh.StartBricsCAD();
    cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
    Drawing.Blocks[u"DOOR"] = {};
    Drawing.ModelSpace = {{u"DOOR", {5, 5, 0}}};
    const cad::sim::Drawing Before = Drawing;
    // nanoCAD is waited for while the user picks the point; BricsCAD's command closes the step
    // itself, so the insertion returns before the user has picked it.
    Drawing.PickDelay = Bricks ? std::nullopt : std::optional<int>(3000);
    View.TypeIntoMemo(u"HELLO");
    Bricks ? Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD)
           : Window.InsertIntoNanoCADPressed(Control::InsertIntoNanoCAD);
    EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
    if (Bricks) {
      EXPECT_EQ(Drawing.OpenUndoMarks(), 1);  // the paste still waits
      EXPECT_EQ(Drawing.ModelSpace, Before.ModelSpace);
      Drawing.PickPoint();
    } else {
      EXPECT_GE(Fresh.Screen.Now(), 3000);
    }
    ASSERT_EQ(Drawing.ModelSpace.size(), 2u);
    EXPECT_EQ(Drawing.OpenUndoMarks(), 0);
    // The user's next edit is not swallowed by the insertion's step.
    Drawing.Insert({u"DOOR", {9, 9, 0}});
    ASSERT_TRUE(Drawing.Undo());
    EXPECT_EQ(Drawing.ModelSpace.size(), 2u);
    ASSERT_TRUE(Drawing.Undo());
    EXPECT_EQ(Drawing.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(Drawing.Blocks.count(u"QR_HELLO"), 0u);
    EXPECT_FALSE(Drawing.Undo());
  }
}

// nanoCAD is waited for while the user places the copy: the user is asked for the point while the
// paste waits, not after it; the outcome says the copy was placed, or, after an Escape at the
// point (which leaves no reference at all, as the copy was erased before the paste), that the
// placing was cancelled, and one Undo takes the block back.
TEST_F(Insertion, NanoCADAsksForThePointBeforeThePlacingAndTellsACancel) {
  struct PlacementWatch : InsertionProgress {
    cad::sim::SimCad& Cad;
    explicit PlacementWatch(cad::sim::SimCad& Watched) : Cad(Watched) {}
    void Start(int) override {}
    void ShowColumn(int, int) override {}
    void ShowWait(int, int) override {}
    void Finish() override {}
    void AwaitPlacement() override {
      ++Asked;
      PasteWaiting = Cad.Host.NanoCAD->Content.CommandActive(Cad.Screen.Now()) == 1;
    }
    int Asked = 0;
    bool PasteWaiting = false;
  };
  for (const bool Escape : {false, true}) {
    SCOPED_TRACE(Escape ? "Escape at the point" : "placed");
    cad::sim::SimCad Fresh;
    const auto NanoCAD = Fresh.StartNanoCAD();
    NanoCAD->Content.PickDelay = 1000;
    NanoCAD->Content.EscapeAtPastePoint = Escape;
    NanoCAD->Content.PastePoint = {12, 34, 0};
    TQRCodeGenerator Symbol;
    Symbol.SetData(u"HELLO");
    PlacementWatch Watch(Fresh);
    const InsertionOutcome Outcome =
        InsertIntoNanoCAD(Fresh.Environment, Symbol, u"QR_HELLO", 1, {}, BlockFile(), Watch, {});
    EXPECT_EQ(Watch.Asked, 1);
    EXPECT_TRUE(Watch.PasteWaiting) << "asked for the point once it was no longer awaited";
    EXPECT_EQ(NanoCAD->Content.OpenUndoMarks(), 0);
    if (!Escape) {
      EXPECT_EQ(Outcome.Result, InsertionResult::Inserted);
      EXPECT_TRUE(Outcome.Placed);
      EXPECT_EQ(Outcome.Message, u"ブロック「QR_HELLO」を nanoCAD に挿入し、配置しました。");
      EXPECT_EQ(NanoCAD->Content.ModelSpace, (std::vector<cad::sim::BlockReference>{{u"QR_HELLO", {12, 34, 0}}}));
      continue;
    }
    EXPECT_EQ(Outcome.Result, InsertionResult::PlacementCancelled);
    EXPECT_EQ(Outcome.Message,
              u"nanoCAD で配置が取り消されたため、ブロック「QR_HELLO」の参照は図面にありません。ブロックの定義は図面に残っています。");
    EXPECT_TRUE(NanoCAD->Content.ModelSpace.empty());
    ASSERT_TRUE(NanoCAD->Content.Undo());
    EXPECT_EQ(NanoCAD->Content.Blocks.count(u"QR_HELLO"), 0u);
  }
  // In the window, the status line asks for it.
  ViewProgress Progress(View);
  Progress.AwaitPlacement();
  EXPECT_EQ(View.Text(Control::StatusLine), u"図面で QR コードを配置する位置を指定してください。");
}

// The copy's base point is typed in world coordinates, as the block and InsertBlock work in them:
// with the user's coordinate system moved and turned, the pasted code still lands where the user
// picks it.
TEST_F(Insertion, TheCopyLandsAtThePickedPointWhateverTheUserCoordinateSystem) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    cad::sim::SimCad Fresh;
    MainWindow Window(View, Folder / "orvane", Fresh.Environment);
    const auto NanoCAD = Fresh.StartNanoCAD();
    const auto BricsCAD = Fresh.StartBricsCAD();
    cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
    Drawing.UcsOrigin = {100, 50, 0};
    Drawing.UcsRotation = 0.5;
    Drawing.PastePoint = {30, 40, 0};
    View.TypeIntoMemo(u"HELLO");
    Bricks ? Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD)
           : Window.InsertIntoNanoCADPressed(Control::InsertIntoNanoCAD);
    Drawing.PickPoint();
    EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
    EXPECT_EQ(Drawing.ModelSpace, (std::vector<cad::sim::BlockReference>{{u"QR_HELLO", {30, 40, 0}}}));
  }
}

// nanoCAD: a user who has not placed the copy when the wait ends leaves the placing as an undo
// step of its own, and is told; the insertion's step is closed all the same. BricsCAD: an Escape
// at the point still closes the step.
TEST_F(Insertion, APlacementNotMadeStillClosesTheUndoStep) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  NanoCAD->Content.PickDelay = std::nullopt;
  BricsCAD->Content.PickDelay = std::nullopt;
  View.TypeIntoMemo(u"HELLO");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::PlacementNotAwaited);
  EXPECT_EQ(Form->LastInsertion().Message, u"ブロック「QR_HELLO」を nanoCAD に挿入しました。"
                                           u"配置の完了を待ちきれなかったため、配置は挿入とは別に元に戻す操作になります。");
  EXPECT_EQ(NanoCAD->Content.OpenUndoMarks(), 0);
  EXPECT_LE(Cad.Screen.Now(), 125000);
  NanoCAD->Content.PickPoint();
  ASSERT_EQ(NanoCAD->Content.ModelSpace.size(), 1u);
  ASSERT_TRUE(NanoCAD->Content.Undo());  // the placing alone
  EXPECT_TRUE(NanoCAD->Content.ModelSpace.empty());
  EXPECT_EQ(NanoCAD->Content.Blocks.count(u"QR_HELLO"), 1u);
  ASSERT_TRUE(NanoCAD->Content.Undo());
  EXPECT_EQ(NanoCAD->Content.Blocks.count(u"QR_HELLO"), 0u);

  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_EQ(BricsCAD->Content.OpenUndoMarks(), 1);
  BricsCAD->Content.CancelCommand();
  EXPECT_EQ(BricsCAD->Content.OpenUndoMarks(), 0);
  EXPECT_TRUE(BricsCAD->Content.ModelSpace.empty());
  ASSERT_TRUE(BricsCAD->Content.Undo());
  EXPECT_EQ(BricsCAD->Content.Blocks.count(u"QR_HELLO"), 0u);
}

// A CAD running a command of the user's (CMDACTIVE not 0) gets nothing: no load, no undo mark,
// no block, no commands; the user is told.
TEST_F(Insertion, ABusyCadIsSentNothing) {
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto BricsCAD = Cad.StartBricsCAD();
  NanoCAD->Content.UserCommandRunning = true;
  BricsCAD->Content.UserCommandRunning = true;
  View.TypeIntoMemo(u"HELLO");
  View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::CadBusy);
  EXPECT_EQ(Form->LastInsertion().Message,
            u"nanoCAD がコマンドを実行中のため、挿入しませんでした。コマンドを終了してから、もう一度挿入してください。");
  EXPECT_TRUE(NanoCAD->Commands.empty());
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::CadBusy);
  EXPECT_TRUE(BricsCAD->Commands.empty());
  EXPECT_EQ(std::count(BricsCAD->Calls.begin(), BricsCAD->Calls.end(), "StartUndoMark"), 0);
  for (cad::sim::Drawing* Drawing : {&NanoCAD->Content, &BricsCAD->Content}) {
    EXPECT_TRUE(Drawing->Blocks.empty());
    EXPECT_FALSE(Drawing->Undo());
  }
}

// BricsCAD: a block that exists already is replaced whole once all the new SOLIDs are in, or
// stays as it was.
TEST_F(Insertion, BricsCADReplacesABlockWholeOrNotAtAll) {
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  View.PickItem(Control::Level, 0);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  const testing::ModuleGrid Old = Rasterize(BricsCAD->Content.Blocks.at(u"QR_HELLO"));
  const std::size_t OldSolids = BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size();

  // The same text at level H, under the same name; BricsCAD refuses a SOLID half-way.
  View.PickItem(Control::Level, 3);
  BricsCAD->Calls.clear();
  BricsCAD->FailAddSolidAt(40);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::OldBlockKept);
  EXPECT_EQ(Form->LastInsertion().Message,
            u"BricsCAD が操作を受け付けなかったため、挿入を中止しました。既存のブロック「QR_HELLO」は元のままです。");
  EXPECT_EQ(Rasterize(BricsCAD->Content.Blocks.at(u"QR_HELLO")), Old);
  EXPECT_EQ(BricsCAD->Content.Blocks.at(u"QR_HELLO").Live().size(), OldSolids);
  EXPECT_EQ(BricsCAD->Content.ModelSpace.size(), 1u);  // the first insertion's
  EXPECT_EQ(BricsCAD->Commands.size(), 1u);
  EXPECT_EQ(View.ProgressPosition(), 0);

  // Accepted: the old entities go only after the last new SOLID is in.
  BricsCAD->FailAddSolidAt(0);
  BricsCAD->Calls.clear();
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
  EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
  const std::vector<std::string>& Calls = BricsCAD->Calls;
  const auto FirstDelete = std::find(Calls.begin(), Calls.end(), "Delete");
  const auto LastAdd = std::find_if(Calls.rbegin(), Calls.rend(),
                                    [](const std::string& Call) { return Call.rfind("AddSolid", 0) == 0; });
  ASSERT_NE(FirstDelete, Calls.end());
  EXPECT_LT(std::distance(Calls.begin(), LastAdd.base()), std::distance(Calls.begin(), FirstDelete));
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "Delete"), static_cast<long>(OldSolids));
}

// BricsCAD refusing to delete entities of a block it rebuilds: the block ends whole, the old one
// or the new one, or the message says exactly what it holds and that one Undo takes the
// insertion back, which it does. "元のままです" only when it is so. QR_HELLO at level L is the
// old block, at level H the new one; a Delete refused counts from this insertion's first.
TEST_F(Insertion, BricsCADRefusingADeleteLeavesTheBlockWholeOrSaysWhatItHolds) {
  struct Case {
    const char* What;
    bool Existing;                              // the old block is there before
    int FailAddSolidAt;                         // 0: every SOLID goes in
    int FirstRefusedDelete, LastRefusedDelete;  // 0, 0: none; Last 0: on and on
    InsertionResult Result;
    int OldLeft, NewLeft;  // the block's entities of each afterwards
    std::u16string Told;   // the message, but for how to take a changed block back
  };
  const Case Cases[] = {
      {"the first old entity refused: the new ones go again", true, 0, 1, 1, InsertionResult::OldBlockKept, 221, 0,
       u"BricsCAD が操作を受け付けなかったため、挿入を中止しました。既存のブロック「QR_HELLO」は元のままです。"},
      {"every delete refused", true, 0, 1, 0, InsertionResult::BlockLeftMixed, 221, 221,
       u"BricsCAD が図形の削除を受け付けなかったため、挿入を中止しました。ブロック「QR_HELLO」には元の図形 221 個と"
       u"新しい図形 221 個が重なって残っています。"},
      {"one old entity refused: the others still go", true, 0, 5, 5, InsertionResult::BlockLeftMixed, 1, 221,
       u"BricsCAD が図形の削除を受け付けなかったため、挿入を中止しました。ブロック「QR_HELLO」には元の図形 1 個と"
       u"新しい図形 221 個が重なって残っています。"},
      {"the first old entity refused, then one new one", true, 0, 1, 2, InsertionResult::BlockLeftMixed, 221, 1,
       u"BricsCAD が図形の削除を受け付けなかったため、挿入を中止しました。ブロック「QR_HELLO」には元の図形 221 個と"
       u"新しい図形 1 個が重なって残っています。"},
      {"a SOLID refused, then every delete", true, 40, 1, 0, InsertionResult::AddedEntitiesLeft, 221, 39,
       u"BricsCAD が操作を受け付けなかったため、挿入を中止しました。既存のブロック「QR_HELLO」には、元の図形 221 個の"
       u"ほかに、追加途中の図形 39 個が残っています。"},
      {"a SOLID refused, then three deletes", true, 40, 10, 12, InsertionResult::AddedEntitiesLeft, 221, 3,
       u"BricsCAD が操作を受け付けなかったため、挿入を中止しました。既存のブロック「QR_HELLO」には、元の図形 221 個の"
       u"ほかに、追加途中の図形 3 個が残っています。"},
      {"a new block's SOLID refused, then every delete", false, 3, 1, 0, InsertionResult::AddedEntitiesLeft, 0, 2,
       u"BricsCAD が操作を受け付けなかったため、挿入を中止しました。ブロック「QR_HELLO」には、追加途中の図形 2 個が"
       u"残っています。"},
  };
  const std::u16string TakeBack = u"BricsCAD で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    cad::sim::SimCad Fresh;
    MemoryFormView Own;
    MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
    Window.StartUp();
    const auto BricsCAD = Fresh.StartBricsCAD();
    cad::sim::Drawing& Drawing = BricsCAD->Content;
    Own.TypeIntoMemo(u"HELLO");
    if (C.Existing) {
      Own.PickItem(Control::Level, 0);
      Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
      ASSERT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
    }
    const cad::sim::Drawing Before = Drawing;
    const std::size_t Old = C.Existing ? Before.Blocks.at(u"QR_HELLO").Solids.size() : 0;
    Own.PickItem(Control::Level, 3);
    BricsCAD->FailAddSolidAt(C.FailAddSolidAt);
    BricsCAD->FailDeleteBetween(C.FirstRefusedDelete, C.LastRefusedDelete);
    Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);

    const InsertionOutcome& Outcome = Window.LastInsertion();
    EXPECT_EQ(Outcome.Result, C.Result);
    EXPECT_EQ(Outcome.Message, C.Told + (C.Result == InsertionResult::OldBlockKept ? u"" : TakeBack))
        << platform::TextToUtf8(Outcome.Message);
    const std::vector<cad::sim::Solid>& Solids = Drawing.Blocks.at(u"QR_HELLO").Solids;
    const auto Live = [](auto First, auto Last) {
      return static_cast<int>(std::count_if(First, Last, [](const cad::sim::Solid& S) { return !S.Deleted; }));
    };
    const int OldLeft = Live(Solids.begin(), Solids.begin() + Old), NewLeft = Live(Solids.begin() + Old, Solids.end());
    if (C.Result == InsertionResult::OldBlockKept) {
      EXPECT_EQ(Rasterize(Drawing.Blocks.at(u"QR_HELLO")), Rasterize(Before.Blocks.at(u"QR_HELLO")));
      EXPECT_EQ(Outcome.Left, std::nullopt);
    } else {
      EXPECT_EQ(Outcome.Left, (BlockLeft{u"QR_HELLO", C.OldLeft, C.NewLeft}));
    }
    EXPECT_EQ(OldLeft, C.OldLeft);
    EXPECT_EQ(NewLeft, C.NewLeft);
    EXPECT_EQ(Drawing.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(BricsCAD->Commands.size(), C.Existing ? 1u : 0u);

    EXPECT_EQ(Drawing.OpenUndoMarks(), 0);
    ASSERT_TRUE(Drawing.Undo());
    EXPECT_EQ(Drawing.Blocks, Before.Blocks);
    EXPECT_EQ(Drawing.ModelSpace, Before.ModelSpace);
  }
}

// BricsCAD refusing the kept text leaves the block as it was, its text with it: the new entities
// go again, and nothing is inserted.
TEST_F(Insertion, BricsCADKeepsTheOldBlockWhenItRefusesTheKeptText) {
  const auto BricsCAD = Cad.StartBricsCAD();
  View.TypeIntoMemo(u"HELLO");
  View.PickItem(Control::Level, 0);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  const cad::sim::BlockDefinition Old = BricsCAD->Content.Blocks.at(u"QR_HELLO");

  View.PickItem(Control::Level, 3);
  BricsCAD->FailSetXDataAt(1);
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::OldBlockKept);
  const cad::sim::BlockDefinition& Now = BricsCAD->Content.Blocks.at(u"QR_HELLO");
  EXPECT_EQ(Rasterize(Now), Rasterize(Old));
  ASSERT_EQ(Now.Live().size(), Old.Live().size());
  const cad::KeptCodeReading Kept = cad::KeptCodeOfBlock(testing::ReadSimBlock(u"QR_HELLO", Now));
  ASSERT_TRUE(Kept.Code) << Kept.Reason;
  EXPECT_EQ(Kept.Code->Level, ecoL);
  EXPECT_EQ(BricsCAD->Content.ModelSpace.size(), 1u);
  EXPECT_EQ(BricsCAD->Commands.size(), 1u);
}

// New SOLIDs of the object model go onto the current layer: layer 0 is made current around them,
// as the block file's SOLIDs are on it, and the user's layer afterwards.
TEST_F(Insertion, BricsCADPutsTheSolidsOnLayerZero) {
  const auto BricsCAD = Cad.StartBricsCAD();
  BricsCAD->Content.Layers[u"walls"] = {};
  BricsCAD->Content.CurrentLayer = u"walls";
  View.TypeIntoMemo(u"HELLO");
  Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  for (const cad::sim::Solid* S : BricsCAD->Content.Blocks.at(u"QR_HELLO").Live()) ASSERT_EQ(S->Layer, u"0");
  EXPECT_EQ(BricsCAD->Content.CurrentLayer, u"walls");
  EXPECT_EQ(BricsCAD->Content.ModelSpace[0].Layer, u"walls");
  const std::vector<std::string>& Calls = BricsCAD->Calls;
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "SetActiveLayer 0"), 1);
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "SetActiveLayer walls"), 1);
}

// A refused return to the user's layer is told, not swallowed: the user's next objects would go
// onto layer 0 without a word. Nothing is inserted then, and a block that existed is left whole:
// the new one, its old entities deleted as after any rebuild, never the two over each other.
TEST_F(Insertion, BricsCADTellsWhenTheUsersLayerCannotBeMadeCurrentAgain) {
  for (const bool Existed : {false, true}) {
    SCOPED_TRACE(Existed ? "an existing block" : "a new block");
    cad::sim::SimCad Fresh;
    MainWindow Window(View, Folder / "orvane", Fresh.Environment);
    const auto BricsCAD = Fresh.StartBricsCAD();
    BricsCAD->Content.Layers[u"walls"] = {};
    BricsCAD->Content.CurrentLayer = u"walls";
    if (Existed) {
      // Drawn by the user far off the symbol: left behind, it would stretch the block's raster.
      cad::sim::Solid Far{};
      Far.Corners[0] = {100, -100, 0};
      Far.Corners[1] = {101, -100, 0};
      Far.Corners[2] = {100, -101, 0};
      Far.Corners[3] = {101, -101, 0};
      Far.TrueColor = 0;
      BricsCAD->Content.Blocks[u"QR_HELLO"].Solids = {Far};
      View.AnswerQuestion(true);
    }
    BricsCAD->FailSetActiveLayerAt(2);
    View.TypeIntoMemo(u"HELLO");
    Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::UserLayerNotRestored);
    EXPECT_EQ(Window.LastInsertion().Message,
              u"BricsCAD が元の現在画層に戻す操作を受け付けなかったため、挿入を中止しました。現在画層は「0」のままです。");
    EXPECT_EQ(BricsCAD->Content.CurrentLayer, u"0");
    EXPECT_TRUE(BricsCAD->Content.ModelSpace.empty());
    EXPECT_TRUE(BricsCAD->Commands.empty());
    EXPECT_EQ(BricsCAD->Content.OpenUndoMarks(), 0);
    EXPECT_TRUE(BlockIsTheSymbol(BricsCAD->Content, u"QR_HELLO", "HELLO"));
  }
}

// The clipboard commands replace the user's clipboard: its text is put back once the paste has
// taken the copy, in both CADs. What is not text (the CAD's own objects) cannot be kept.
TEST_F(Insertion, TheUsersClipboardTextIsPutBack) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    cad::sim::SimCad Fresh;
    MainWindow Window(View, Folder / "orvane", Fresh.Environment);
    const auto NanoCAD = Fresh.StartNanoCAD();
    const auto BricsCAD = Fresh.StartBricsCAD();
    Fresh.Screen.ClipboardTextHeld = u"図面番号 DWG-42";
    View.TypeIntoMemo(u"HELLO");
    Bricks ? Window.InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD)
           : Window.InsertIntoNanoCADPressed(Control::InsertIntoNanoCAD);
    EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
    EXPECT_EQ(Fresh.Screen.ClipboardTextHeld, std::optional<std::u16string>(u"図面番号 DWG-42"));
    // The copy was pasted all the same: the paste read the clipboard before the text came back.
    const cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
    EXPECT_EQ(Drawing.ModelSpace, PlacedAtTheOrigin(u"QR_HELLO", 1));
  }
}

// A block the user drew: a LINE (a polyline that fills nothing) and two SOLIDs, without xdata.
cad::sim::BlockDefinition DrawnLogo() {
  cad::sim::Solid Line{}, Square{}, Bar{};
  Line.Polyline = cad::sim::HatchLoop{{0, 0}, {10, 10}};
  Square.Corners[1] = {4, 0, 0};
  Square.Corners[2] = {0, -4, 0};
  Square.Corners[3] = {4, -4, 0};
  Bar.Corners[0] = {6, 0, 0};
  Bar.Corners[1] = {10, 0, 0};
  Bar.Corners[2] = {6, -1, 0};
  Bar.Corners[3] = {10, -1, 0};
  for (cad::sim::Solid* Entity : {&Line, &Square, &Bar}) Entity->Layer = u"0";
  return {{0, 0, 0}, {Line, Square, Bar}};
}

// The typed name may be a block the user drew, or our code of another text: every reference to
// it would change. It is redefined only when the user answers Yes to a question that says what
// the block is and how many references it has (model space and paper space), asked before
// anything changes: on No the drawing stays as it was and nothing is loaded. Our code of the
// same text is redefined without a question, as is a name no block has.
TEST_F(Insertion, AnExistingBlockIsRedefinedOnlyWhenOursOrTheUserAgrees) {
  enum class Existing { None, Drawn, OtherText, SameText };
  const std::u16string NotOurs = u"これは Orvane の QR コードではありません。";
  const std::u16string OtherText = u"これは別のテキスト「https://example.com/drawin…/A-101 rev. 3」の QR コードです。";
  struct Case {
    const char* What;
    Existing Before;
    bool Answer;
    std::u16string Described;  // what the question says the block is; empty: nothing is asked
  };
  const Case Cases[] = {
      {"a block the user drew, kept", Existing::Drawn, false, NotOurs},
      {"a block the user drew, redefined", Existing::Drawn, true, NotOurs},
      {"our code of another text, kept", Existing::OtherText, false, OtherText},
      {"our code of another text, redefined", Existing::OtherText, true, OtherText},
      {"our code of the same text", Existing::SameText, false, u""},
      {"no block of that name", Existing::None, false, u""},
  };
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"HELLO");
  for (const Case& C : Cases) {
    for (const bool Bricks : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (Bricks ? ", BricsCAD" : ", nanoCAD"));
      cad::sim::SimCad Fresh;
      const auto NanoCAD = Fresh.StartNanoCAD();
      const auto BricsCAD = Fresh.StartBricsCAD();
      cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
      ViewProgress Progress(View);
      auto Insert = [&](const TQRCodeGenerator& Code, const YesNoQuestion& Ask) {
        return Bricks ? InsertIntoBricsCAD(Fresh.Environment, Code, u"LOGO", 1, {}, Progress, Ask)
                      : InsertIntoNanoCAD(Fresh.Environment, Code, u"LOGO", 1, {}, BlockFile(), Progress, Ask);
      };
      if (C.Before == Existing::Drawn) {
        Drawing.Blocks[u"LOGO"] = DrawnLogo();
      } else if (C.Before != Existing::None) {
        TQRCodeGenerator Old;
        Old.SetData(C.Before == Existing::SameText ? u"HELLO"
                                                   : u"https://example.com/drawings/2024/title-block/A-101\r\nrev. 3");
        const YesNoQuestion NotAsked = [](const std::u16string&) {
          ADD_FAILURE() << "asked before a new block";
          return false;
        };
        ASSERT_EQ(Insert(Old, NotAsked).Result, InsertionResult::Inserted);
        Drawing.ModelSpace.clear();
      }
      if (C.Before != Existing::None) {
        Drawing.ModelSpace.push_back({u"LOGO", {40, 0, 0}});
        Drawing.PaperSpace.push_back({u"logo", {0, 40, 0}});  // the CADs compare names without case
      }
      const cad::sim::BlockTable Blocks = Drawing.Blocks;
      const std::set<std::string> Applications = Drawing.Applications;
      const std::vector<cad::sim::BlockReference> ModelSpace = Drawing.ModelSpace, PaperSpace = Drawing.PaperSpace;
      const int UndoSteps = Drawing.UndoSteps();
      NanoCAD->CommandInputs.clear();
      BricsCAD->Calls.clear();

      std::vector<std::u16string> Questions;
      const InsertionOutcome Outcome = Insert(Symbol, [&](const std::u16string& Question) {
        Questions.push_back(Question);
        return C.Answer;
      });

      if (C.Described.empty()) {
        EXPECT_TRUE(Questions.empty());
      } else {
        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_EQ(Questions[0], u"図面には既にブロック「LOGO」があります。" + C.Described +
                                    u"\n\nこのブロックの参照はモデル空間とレイアウトに 2 個あり、ほかのブロックの中の参照も含めて、すべて新しい QR コードに変わります。"
                                    u"\n\nブロックを再作成しますか？「いいえ」を選ぶと、図面は元のままです。");
      }
      if (C.Described.empty() || C.Answer) {
        EXPECT_EQ(Outcome.Result, InsertionResult::Inserted);
        EXPECT_TRUE(testing::GridCarries(Rasterize(Drawing.Blocks.at(u"LOGO")), "HELLO"));
        EXPECT_EQ(Drawing.ModelSpace.size(), ModelSpace.size() + 1);
        continue;
      }
      EXPECT_EQ(Outcome.Result, InsertionResult::ExistingBlockKept);
      EXPECT_EQ(Outcome.Message, u"既存のブロック「LOGO」を残すため、" + std::u16string(Bricks ? u"BricsCAD" : u"nanoCAD") +
                                     u" に挿入しませんでした。図面は元のままです。");
      EXPECT_TRUE(Drawing.Blocks == Blocks);
      EXPECT_EQ(Drawing.ModelSpace, ModelSpace);
      EXPECT_EQ(Drawing.PaperSpace, PaperSpace);
      EXPECT_EQ(Drawing.OpenUndoMarks(), 0);
      EXPECT_EQ(Drawing.UndoSteps(), UndoSteps) << "an empty step was left to undo";
      EXPECT_EQ(Drawing.Applications, Applications);
      EXPECT_TRUE(NanoCAD->CommandInputs.empty());  // the block file was not loaded
      for (const std::string& Call : BricsCAD->Calls)
        EXPECT_TRUE(Call.rfind("Add", 0) != 0 || Call == "Add LOGO") << Call;
      EXPECT_EQ(std::count(BricsCAD->Calls.begin(), BricsCAD->Calls.end(), "Delete"), 0);
    }
  }
}

// In the window the question is the view's question box, and its default answer keeps the
// drawing: the user who just presses Enter loses nothing, and the status line says why nothing
// was inserted.
TEST_F(Insertion, TheWindowAsksInItsQuestionBoxAndEnterKeepsTheBlock) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    View.ClearQuestions();
    const auto NanoCAD = Bricks ? nullptr : Cad.StartNanoCAD();
    const auto BricsCAD = Bricks ? Cad.StartBricsCAD() : nullptr;
    cad::sim::Drawing& Drawing = Bricks ? BricsCAD->Content : NanoCAD->Content;
    Drawing.Blocks[u"LOGO"] = DrawnLogo();
    const cad::sim::BlockTable Blocks = Drawing.Blocks;
    View.TypeIntoMemo(u"HELLO");
    View.TypeIntoEdit(Control::BlockName, u"LOGO");
    if (Bricks)
      Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    else
      View.Click(Control::InsertIntoNanoCAD);
    ASSERT_EQ(View.Questions().size(), 1u);
    EXPECT_NE(View.Questions()[0].find(u"「LOGO」"), std::u16string::npos);
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::ExistingBlockKept);
    EXPECT_NE(View.Text(Control::StatusLine).find(u"図面は元のままです"), std::u16string::npos);
    EXPECT_TRUE(Drawing.Blocks == Blocks);
  }
}

}  // namespace
}  // namespace orvane
