// Reading a placed code back from the drawing and changing it in place, as a user does it: a
// code inserted and placed, "図面から読込", a pick in the simulated CAD, a new text, the insert
// button; both simulated CADs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "app/placed_code_reading.h"
#include "cad/code_check.h"
#include "cad/code_sheet.h"
#include "cad/sim/sim_host.h"
#include "platform/text_encoding.h"
#include "support/sim_block_reading.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

using cad::sim::BlockReference;
using cad::sim::UserPick;

const std::u16string Updating = u"図面の QR コードを更新します（Esc で解除）";

class PlacedCode : public ::testing::TestWithParam<CadChoice> {
protected:
  testing::TempFolder Folder;
  cad::sim::SimCad Cad;
  std::shared_ptr<cad::sim::SimNanoCAD> NanoCAD = Cad.StartNanoCAD();
  std::shared_ptr<cad::sim::SimBricsCAD> BricsCAD = Cad.StartBricsCAD();
  MemoryFormView View;
  std::unique_ptr<MainWindow> Form;

  bool Bricks() const { return GetParam() == CadChoice::BricsCAD; }
  cad::sim::Drawing& Drawing() { return Bricks() ? BricsCAD->Content : NanoCAD->Content; }

  // A window started with these settings.
  void Start(const std::string& Ini) {
    Form.reset();
    Folder.Write("orvane.ini", Ini);
    Folder.Write("QRCodeTextTemp.txt", "A");
    Form = std::make_unique<MainWindow>(View, Folder / "orvane", Cad.Environment);
    Form->StartUp();
  }
  void Insert(const std::u16string& Text) {
    View.TypeIntoMemo(Text);
    PressInsert();
  }
  void PressInsert() {
    if (Bricks())
      Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
    else
      View.Click(Control::InsertIntoNanoCAD);
  }

  // The code of "DWG-42 rev.B" made by an earlier window with its own settings, placed by the
  // user at 10,20 on layer CODES, scaled 2.5 and turned a quarter, and a second reference of
  // its block beside it. The window started afresh has inserted into the CAD under test once.
  void PlaceACode() {
    Start("[QRCODE]\r\nVersion=2\r\nErrorLevel=3\r\nGeometry=merged\r\nBackground=0\r\nEncoding=4\r\n");
    Insert(u"DWG-42 rev.B");
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
    ASSERT_EQ(Drawing().ModelSpace.size(), 1u);
    BlockReference& Placed = Drawing().ModelSpace[0];
    Drawing().Layers[u"CODES"] = {};
    Placed.InsertionPoint = {10, 20, 0};
    Placed.XScale = Placed.YScale = Placed.ZScale = 2.5;
    Placed.Rotation = 1.5707963267948966;
    Placed.Layer = u"CODES";
    Drawing().Insert({OldName(), {100, 0, 0}, 1, 1, 1, 0});
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n");
    if (Bricks()) {
      Insert(u"SOMETHING ELSE");
      Drawing().ModelSpace.pop_back();
    }
    View.TypeIntoMemo(u"what the user typed last");
  }
  std::u16string OldName() const { return MainWindow::BlockName(u"DWG-42 rev.B"); }
  cad::sim::OpenDrawings& Drawings() {
    if (Bricks()) return *BricsCAD;
    return *NanoCAD;
  }
  // The user clicks the read button, then picks in the CAD, which comes to the front for it;
  // returns how often the window came back in front.
  int ReadPick(UserPick Pick) {
    Drawing().Picks = {Pick};
    View.SetFocus(Control::ReadFromDrawing);
    const int Before = View.TimesBroughtToFront();
    View.Click(Control::ReadFromDrawing);
    return View.TimesBroughtToFront() - Before;
  }
};

// The kept code of a block of the drawing, as the drawing check reads it.
cad::KeptCode KeptIn(const cad::sim::Drawing& Drawing, const std::u16string& Name) {
  const cad::KeptCodeReading Kept = cad::KeptCodeOfBlock(testing::ReadSimBlock(Name, Drawing.Blocks.at(Name)));
  if (Kept.Code) return *Kept.Code;
  cad::KeptCode Unreadable;
  Unreadable.Text = u"(unreadable)";
  return Unreadable;
}

INSTANTIATE_TEST_SUITE_P(BothCads, PlacedCode, ::testing::Values(CadChoice::NanoCAD, CadChoice::BricsCAD),
                         [](const auto& Info) { return Info.param == CadChoice::NanoCAD ? "NanoCAD" : "BricsCAD"; });

// The window shows what the block keeps and the reference's scale; the CAD's prompt asked for
// the pick; the window says that it now updates that code.
TEST_P(PlacedCode, ReadingAPlacedCodeFillsTheWindow) {
  PlaceACode();
  // Back from the CAD, the window is in front with the memo ready for the new text.
  EXPECT_EQ(ReadPick({UserPick::Reference, 0}), 1);
  EXPECT_EQ(View.Focused(), Control::Text);
  EXPECT_TRUE(View.Errors().empty());
  EXPECT_EQ(Drawing().PickPrompts, std::vector<std::u16string>{PickPrompt});
  EXPECT_EQ(View.MemoText(), u"DWG-42 rev.B");
  EXPECT_EQ(Form->UserVersion(), 3);
  EXPECT_EQ(View.SelectedIndex(Control::Level), ecoH);
  EXPECT_EQ(View.Text(Control::Scale), ScaleText(2.5));
  EXPECT_EQ(Form->Encoding(), 4);
  EXPECT_EQ(Form->BlockStyle().Geometry, cad::BlockGeometry::Merged);
  EXPECT_FALSE(Form->BlockStyle().Background);
  EXPECT_EQ(View.SelectedIndex(Control::Encoding), 4);
  EXPECT_EQ(View.SelectedIndex(Control::Geometry), static_cast<int>(cad::BlockGeometry::Merged));
  EXPECT_FALSE(View.IsChecked(Control::Background));
  EXPECT_EQ(View.Text(Control::BlockName), OldName());
  // The line names the CAD asked and the block, shortened; its tooltip says what an insertion does now.
  EXPECT_EQ(View.Text(Control::StatusLine), CadName(GetParam()) + u" の図面から「QR_DWG-…8697」を読み込みました。");
  EXPECT_TRUE(View.ShowsWholeText(Control::StatusLine));
  EXPECT_NE(View.ToolTip(Control::StatusLine).find(u"置き換えます"), std::u16string::npos);
  EXPECT_EQ(View.Text(Control::RedefineNotice), Updating);
  const ControlRect Notice = View.Place(Control::RedefineNotice);
  EXPECT_LE(Notice.Left + Notice.Width, MainFormDesign().ClientWidth) << "the notice runs out of the window";
  ASSERT_TRUE(Form->UpdatingPlacedCode());
  EXPECT_EQ(Form->UpdatingPlacedCode()->Picked.Handle, Drawing().ModelSpace[0].Handle);
}

// A new text switches the picked reference to the new block in one undo step: it keeps its
// place, scale, rotation and layer; the other reference and the old block stay; nothing is
// handed over; the new block is the new text's, as the drawing check reads it.
TEST_P(PlacedCode, ANewTextReplacesThePickedCodeInPlace) {
  PlaceACode();
  ReadPick({UserPick::Reference, 0});
  const BlockReference Before = Drawing().ModelSpace[0], Other = Drawing().ModelSpace[1];
  const auto CommandsSent = [this] { return Bricks() ? BricsCAD->Commands.size() : NanoCAD->DocumentCommands.size(); };
  const std::size_t CommandsBefore = CommandsSent();
  // nanoCAD defines the block in its own time: the switch waits for it.
  if (!Bricks()) NanoCAD->DelayLoads(1000);
  View.TypeIntoMemo(u"DWG-42 rev.C");
  if (Bricks())
    Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  else
    View.Click(Control::InsertIntoNanoCAD);

  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
  const std::u16string NewName = MainWindow::BlockName(u"DWG-42 rev.C");
  ASSERT_EQ(Drawing().ModelSpace.size(), 2u);
  BlockReference Expected = Before;
  Expected.Name = NewName;
  EXPECT_EQ(Drawing().ModelSpace[0], Expected);
  EXPECT_EQ(Drawing().ModelSpace[1], Other);
  ASSERT_TRUE(Drawing().Blocks.count(OldName()));
  ASSERT_TRUE(Drawing().Blocks.count(NewName));
  const cad::DxfBlock Read = testing::ReadSimBlock(NewName, Drawing().Blocks.at(NewName));
  EXPECT_EQ(cad::KeptCodeOfBlock(Read).Code->Text, u"DWG-42 rev.C");
  const cad::CodeCheck Check = cad::CheckBlock(Read);
  EXPECT_EQ(Check.Outcome, cad::CheckOutcome::Ok) << Check.Reason;
  EXPECT_EQ(CommandsSent(), CommandsBefore) << "a new reference was handed over";
  EXPECT_EQ(Drawing().OpenUndoMarks(), 0);
  EXPECT_TRUE(Form->UpdatingPlacedCode());

  // One undo takes back the switch and the new block together.
  ASSERT_TRUE(Drawing().Undo());
  EXPECT_EQ(Drawing().ModelSpace[0], Before);
  EXPECT_FALSE(Drawing().Blocks.count(NewName));
}

// A cancelled pick, another object, a block that keeps no code, no CAD running: the status line
// says which, and nothing else in the window changes.
TEST_P(PlacedCode, WhatIsNoCodeOfOursLeavesTheWindowAsItWas) {
  PlaceACode();
  Drawing().Blocks[u"FOREIGN"] = {};
  Drawing().Blocks[u"FOREIGN"].Solids.push_back({});
  Drawing().Insert({u"FOREIGN", {0, 0, 0}, 1, 1, 1, 0});
  const std::size_t Foreign = Drawing().ModelSpace.size() - 1;
  // Sheets of codes made from a table, whose codes are inside their block: nanoCAD's keeps its
  // load's token on its first entity, BricsCAD's nothing.
  cad::sim::Solid CodeInSheet{};
  CodeInSheet.Reference = BlockReference{OldName(), {0, 0, 0}};
  const std::u16string NanoSheet = u"QR_SHEET_0123456789ABCDEF", BricsSheet = u"QR_SHEET_FEDCBA9876543210";
  Drawing().Blocks[BricsSheet].Solids = {CodeInSheet};
  CodeInSheet.XData = cad::SheetTokenGroups(u"token");
  Drawing().Blocks[NanoSheet].Solids = {CodeInSheet};
  Drawing().Insert({NanoSheet, {0, 0, 0}, 1, 1, 1, 0});
  Drawing().Insert({BricsSheet, {0, 0, 0}, 1, 1, 1, 0});
  const std::size_t Sheets = Drawing().ModelSpace.size() - 2;
  const auto SheetPicked = [](const std::u16string& Name) {
    return u"選んだのは、表から作成した QR コードのシート（ブロック「" + Name +
           u"」）です。シートの中の QR コードを 1 つ読み込むには、シートを分解（EXPLODE）してから、その QR コードを選んでください。";
  };
  struct Case {
    const char* Name;
    UserPick Pick;
    std::u16string Said;
  };
  const Case Cases[] = {
      {"cancel", {UserPick::Cancel}, u"図形の選択が取り消されたため、図面から読み込みませんでした。"},
      {"a line", {UserPick::OtherObject}, u"選んだ図形は、このプログラムが挿入した QR コードではありません。"},
      {"a block of another's", {UserPick::Reference, Foreign}, u"選んだ図形は、このプログラムが挿入した QR コードではありません。"},
      {"nanoCAD's sheet", {UserPick::Reference, Sheets}, SheetPicked(NanoSheet)},
      {"BricsCAD's sheet", {UserPick::Reference, Sheets + 1}, SheetPicked(BricsSheet)},
      {"the CAD ended during the pick", {UserPick::CadClosed},
       CadName(GetParam()) + u" が操作を受け付けなかったため、図面から読み込めませんでした。"},
  };
  const std::u16string Scale = View.Text(Control::Scale);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ReadPick(C.Pick), 1);
    EXPECT_EQ(View.Text(Control::StatusLine), C.Said);
    EXPECT_EQ(View.MemoText(), u"what the user typed last");
    EXPECT_EQ(View.Text(Control::Scale), Scale);
    EXPECT_EQ(View.SelectedIndex(Control::Level), ecoM);
    EXPECT_EQ(Form->Encoding(), 0);
    EXPECT_TRUE(Form->BlockStyle().Background);
    EXPECT_FALSE(Form->UpdatingPlacedCode());
    EXPECT_EQ(View.Text(Control::RedefineNotice), DesignOf(Control::RedefineNotice).Text);
  }

  Cad.Host.NanoCAD.reset();
  Cad.Host.BricsCAD.reset();
  Cad.Screen.SetEnabled(NanoCAD->MainWindow(), false);
  const int Before = View.TimesBroughtToFront();
  View.Click(Control::ReadFromDrawing);
  EXPECT_EQ(View.Text(Control::StatusLine),
            CadName(GetParam()) + u" が起動していないため、図面から読み込めませんでした。");
  EXPECT_EQ(View.TimesBroughtToFront(), Before) << "nothing was picked, so nothing to come back from";
  EXPECT_EQ(View.MemoText(), u"what the user typed last");
  EXPECT_FALSE(Form->UpdatingPlacedCode());
}

// A reference erased after the read: the insertion hands a new one over as usual at the scale
// read, the status line says why, and the window inserts as usual from then on.
TEST_P(PlacedCode, AnErasedReferenceFallsBackToTheUsualHandOver) {
  PlaceACode();
  ReadPick({UserPick::Reference, 0});
  Drawing().Erase(Drawing().ModelSpace[0].Handle);
  View.TypeIntoMemo(u"DWG-42 rev.C");
  if (Bricks())
    Form->InsertIntoBricsCADPressed(Control::InsertIntoBricsCAD);
  else
    View.Click(Control::InsertIntoNanoCAD);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::PickedReferenceGone);
  EXPECT_NE(View.ToolTip(Control::StatusLine).find(u"見つからないため"), std::u16string::npos);
  ASSERT_EQ(Drawing().ModelSpace.size(), 2u);
  EXPECT_EQ(Drawing().ModelSpace[1],
            (BlockReference{MainWindow::BlockName(u"DWG-42 rev.C"), {0, 0, 0}, 2.5, 2.5, 2.5, 0}));
  EXPECT_FALSE(Form->UpdatingPlacedCode());
  EXPECT_EQ(View.Text(Control::RedefineNotice), DesignOf(Control::RedefineNotice).Text);
}

// A code placed in a paper-space layout, or repeated in rows and columns (MINSERT, one object),
// is read and replaced as a plain reference in model space is.
TEST_P(PlacedCode, ACodeInALayoutOrRepeatedIsReadAndReplaced) {
  for (const bool InLayout : {true, false}) {
    SCOPED_TRACE(InLayout ? "paper space" : "MINSERT");
    Drawing().ModelSpace.clear();
    Drawing().PaperSpace.clear();
    PlaceACode();
    UserPick Pick{UserPick::Reference, 0};
    if (InLayout) {
      Drawing().PaperSpace.push_back(Drawing().ModelSpace[0]);
      Drawing().ModelSpace.erase(Drawing().ModelSpace.begin());
      Pick.InPaperSpace = true;
    } else {
      Drawing().ModelSpace[0].Repeated = true;
    }
    ReadPick(Pick);
    ASSERT_TRUE(Form->UpdatingPlacedCode()) << platform::TextToUtf8(View.Text(Control::StatusLine));
    EXPECT_EQ(View.MemoText(), u"DWG-42 rev.B");
    Insert(u"DWG-42 rev.C");
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
    const BlockReference& Switched = InLayout ? Drawing().PaperSpace[0] : Drawing().ModelSpace[0];
    EXPECT_EQ(Switched.Name, MainWindow::BlockName(u"DWG-42 rev.C"));
    EXPECT_EQ(Switched.Repeated, !InLayout);
  }
}

// A code on a locked layer cannot be changed: the insertion stops before anything in the drawing
// changes and says how to go on; once the layer is unlocked, the same button replaces it.
TEST_P(PlacedCode, ACodeOnALockedLayerIsLeftAsItIsAndTheUserIsToldWhy) {
  PlaceACode();
  ReadPick({UserPick::Reference, 0});
  Drawing().Layers[u"CODES"].Locked = true;
  const cad::sim::BlockTable Blocks = Drawing().Blocks;
  const std::vector<BlockReference> ModelSpace = Drawing().ModelSpace;
  const int UndoSteps = Drawing().UndoSteps();
  Insert(u"DWG-42 rev.C");
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::PickedReferenceLocked);
  EXPECT_NE(View.ToolTip(Control::StatusLine).find(u"ロックを解除してから"), std::u16string::npos);
  EXPECT_TRUE(Drawing().Blocks == Blocks);
  EXPECT_EQ(Drawing().ModelSpace, ModelSpace);
  EXPECT_EQ(Drawing().UndoSteps(), UndoSteps);
  EXPECT_TRUE(Form->UpdatingPlacedCode());

  Drawing().Layers[u"CODES"].Locked = false;
  PressInsert();
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
  EXPECT_EQ(Drawing().ModelSpace[0].Name, MainWindow::BlockName(u"DWG-42 rev.C"));
}

// The handle is found again only in the drawing it was read in, and only while that reference
// still shows the block that was read: another drawing counts handles of its own, and a
// reference the user switched to another block is the user's. Otherwise the new code is handed
// over as a new reference, the other reference stays as it is, and the window says why.
TEST_P(PlacedCode, AnUpdateActsOnlyOnTheReferenceReadInTheDrawingItWasReadFrom) {
  enum class Change { OtherDrawingActive, ReferenceShowsAnotherBlock };
  for (const Change C : {Change::OtherDrawingActive, Change::ReferenceShowsAnotherBlock}) {
    SCOPED_TRACE(C == Change::OtherDrawingActive ? "another drawing active" : "the reference shows another block");
    Drawings().SwitchToDrawing(u"C:\\Drawings\\A-101.dwg");
    Drawing().ModelSpace.clear();
    PlaceACode();
    ReadPick({UserPick::Reference, 0});
    const std::u16string Handle = Form->UpdatingPlacedCode()->Picked.Handle;
    const BlockReference Picked = Drawing().ModelSpace[0];
    if (C == Change::OtherDrawingActive) {
      // The user opens another drawing, whose door has the same handle as the code read.
      Drawings().SwitchToDrawing(u"C:\\Drawings\\A-102.dwg");
      Drawing().ModelSpace.clear();
    }
    Drawing().Blocks[u"DOOR"].Solids.push_back({});
    while (!Drawing().ReferenceByHandle(Handle)) Drawing().Insert({u"DOOR", {7, 7, 0}});
    if (C == Change::ReferenceShowsAnotherBlock) Drawing().SwitchReference(Handle, u"DOOR");
    const BlockReference Door = *Drawing().ReferenceByHandle(Handle);
    ASSERT_EQ(Door.Name, u"DOOR");

    Insert(u"DWG-42 rev.C");
    const std::u16string NewName = MainWindow::BlockName(u"DWG-42 rev.C");
    EXPECT_EQ(Form->LastInsertion().Result, C == Change::OtherDrawingActive ? InsertionResult::PickedInOtherDrawing
                                                                            : InsertionResult::PickedReferenceChanged);
    EXPECT_EQ(*Drawing().ReferenceByHandle(Handle), Door);
    EXPECT_EQ(Drawing().ModelSpace.back(), (BlockReference{NewName, {0, 0, 0}, 2.5, 2.5, 2.5, 0}));
    EXPECT_NE(View.ToolTip(Control::StatusLine).find(C == Change::OtherDrawingActive ? u"現在の図面ではない" : u"別のブロックに変わった"),
              std::u16string::npos)
        << platform::TextToUtf8(View.ToolTip(Control::StatusLine));
    EXPECT_FALSE(Form->UpdatingPlacedCode());
    if (C == Change::OtherDrawingActive) {
      Drawings().SwitchToDrawing(u"C:\\Drawings\\A-101.dwg");
      EXPECT_EQ(Drawing().ModelSpace[0], Picked) << "the code read was changed from another drawing";
    }
  }
}

// After a read, a change of the level, the geometry or the background alone keeps the derived
// name; the update then defines a block of its own and switches only the picked reference: the
// other reference and the old block stay exactly as they were. The same settings again use that
// block as it is.
TEST_P(PlacedCode, AnUpdateNeverChangesTheOtherCopies) {
  struct Case {
    const char* What;
    Control List;  // the list picked, or Background for the box
    int Item;
  };
  const Case Cases[] = {{"level", Control::Level, ecoL},
                        {"geometry", Control::Geometry, static_cast<int>(cad::BlockGeometry::Hatch)},
                        {"background", Control::Background, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Drawing().ModelSpace.clear();
    Drawing().Blocks.clear();
    PlaceACode();
    ReadPick({UserPick::Reference, 0});
    const BlockReference Picked = Drawing().ModelSpace[0], Other = Drawing().ModelSpace[1];
    const cad::sim::BlockDefinition OldBlock = Drawing().Blocks.at(OldName());
    if (C.List == Control::Background)
      View.Click(Control::Background);
    else
      View.PickItem(C.List, C.Item);
    PressInsert();

    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
    const std::u16string NewName = Drawing().ModelSpace[0].Name;
    EXPECT_NE(NewName, OldName());
    EXPECT_EQ(NewName.rfind(OldName() + u"_", 0), 0u) << platform::TextToUtf8(NewName);
    BlockReference Expected = Picked;
    Expected.Name = NewName;
    EXPECT_EQ(Drawing().ModelSpace[0], Expected);
    EXPECT_EQ(Drawing().ModelSpace[1], Other);
    EXPECT_TRUE(Drawing().Blocks.at(OldName()) == OldBlock) << "the block of the other copies was redefined";
    const cad::KeptCode New = KeptIn(Drawing(), NewName);
    EXPECT_EQ(New.Text, u"DWG-42 rev.B");
    EXPECT_EQ(New.Level, C.List == Control::Level ? ecoL : ecoH);
    EXPECT_EQ(New.Background, C.List == Control::Background);
    EXPECT_EQ(cad::CheckBlock(testing::ReadSimBlock(NewName, Drawing().Blocks.at(NewName))).Outcome, cad::CheckOutcome::Ok);

    // The same again finds its own block holding just that: no third block.
    const std::size_t Blocks = Drawing().Blocks.size();
    PressInsert();
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Switched);
    EXPECT_EQ(Drawing().ModelSpace[0].Name, NewName);
    EXPECT_EQ(Drawing().Blocks.size(), Blocks);
  }
}

// Escape, or a memo emptied to type a text from scratch, leaves the update mode: the next
// insertion places a new reference and the picked one stays as it was.
TEST_P(PlacedCode, EscapeOrAnEmptiedMemoLeavesTheUpdate) {
  for (const bool ByEscape : {true, false}) {
    SCOPED_TRACE(ByEscape ? "Escape" : "emptied memo");
    Drawing().ModelSpace.clear();
    PlaceACode();
    ReadPick({UserPick::Reference, 0});
    ASSERT_TRUE(Form->UpdatingPlacedCode());
    const BlockReference Picked = Drawing().ModelSpace[0];
    if (ByEscape)
      View.Press(MemoryFormView::Key::Escape);
    else
      View.TypeIntoMemo(u"");
    EXPECT_FALSE(Form->UpdatingPlacedCode());
    EXPECT_EQ(View.Text(Control::RedefineNotice), DesignOf(Control::RedefineNotice).Text);
    Insert(u"DWG-42 rev.C");
    EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted);
    EXPECT_EQ(Drawing().ModelSpace[0], Picked);
  }
}

}  // namespace
}  // namespace orvane
