// A sheet of codes from a table, made as a user makes it in the window: press "表から作成…",
// pick the file and its columns, answer the question, and look at what the simulated CAD built.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bricscad_insertion.h"
#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "app/nanocad_insertion.h"
#include "app/table_sheet.h"
#include "cad/block_name.h"
#include "cad/code_sheet.h"
#include "cad/sim/sim_host.h"
#include "platform/text_encoding.h"
#include "qrcode/symbol_encoding.h"
#include "support/symbol_helpers.h"
#include "support/sim_window_test.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

using cad::sim::Drawing;
using cad::sim::Solid;

// Japanese, ASCII, and a row with a label.
const std::string ThreeRows = "日本語の図面番号\nHELLO WORLD\nDWG-42,扉の図\n";

class TableWindow : public testing::SimWindowTest {
protected:
  // Presses the button with Table picked in the dialog and the question answered Yes.
  void MakeSheet(const std::string& Table, int Kind = -1) {
    Folder.Write("table.csv", Table);
    View.AnswerOpenFile(Folder / "table.csv", Kind);
    View.AnswerQuestion(true);
    View.Click(Control::TableSheet);
  }
};

// The entities of a block that are references, and those that are texts.
std::vector<const Solid*> References(const cad::sim::BlockDefinition& Block) {
  std::vector<const Solid*> Found;
  for (const Solid* S : Block.Live())
    if (S->Reference) Found.push_back(S);
  return Found;
}
std::vector<const Solid*> Texts(const cad::sim::BlockDefinition& Block) {
  std::vector<const Solid*> Found;
  for (const Solid* S : Block.Live())
    if (S->Text) Found.push_back(S);
  return Found;
}

// The symbol the window makes of a text at level M from version 1 up, quiet zone included.
testing::ModuleGrid SymbolOf(const std::u16string& Text) {
  const EncodedSymbol Encoded = EncodeSymbol(Text, ecoM, 0, VersionChoice::AtLeast(1));
  return testing::GridOf(*Encoded.Symbol);
}

// The drawing holds the sheet placed once in model space, a block of three references in table
// order whose blocks are each row's symbol (module for module, and read back as the text), and
// the one label, in a text style whose font is MS Gothic, as Japanese shows only in that.
::testing::AssertionResult HoldsTheThreeRowSheet(const Drawing& D, const std::u16string& Label) {
  if (D.ModelSpace.size() != 1) return ::testing::AssertionFailure() << D.ModelSpace.size() << " references in model space";
  const auto Sheet = D.Blocks.find(D.ModelSpace[0].Name);
  if (Sheet == D.Blocks.end()) return ::testing::AssertionFailure() << "no sheet block";
  const std::vector<const Solid*> Placed = References(Sheet->second);
  const std::u16string Rows[] = {u"日本語の図面番号", u"HELLO WORLD", u"DWG-42"};
  if (Placed.size() != 3) return ::testing::AssertionFailure() << Placed.size() << " codes on the sheet";
  for (int I = 0; I < 3; ++I) {
    const auto Block = D.Blocks.find(Placed[I]->Reference->Name);
    if (Block == D.Blocks.end()) return ::testing::AssertionFailure() << "row " << I + 1 << " has no block";
    const testing::ModuleGrid Grid = cad::sim::Rasterize(Block->second);
    if (Grid != SymbolOf(Rows[I])) return ::testing::AssertionFailure() << "row " << I + 1 << " is not its symbol";
    if (!testing::GridCarries(Grid, platform::TextToUtf8(Rows[I])))
      return ::testing::AssertionFailure() << "row " << I + 1 << " does not read as its text";
  }
  // Left to right on one row of the sheet.
  if (!(Placed[0]->Reference->InsertionPoint[0] < Placed[1]->Reference->InsertionPoint[0] &&
        Placed[1]->Reference->InsertionPoint[0] < Placed[2]->Reference->InsertionPoint[0]))
    return ::testing::AssertionFailure() << "the codes are not in table order";
  const std::vector<const Solid*> Labels = Texts(Sheet->second);
  if (Labels.size() != 1 || *Labels[0]->Text != Label)
    return ::testing::AssertionFailure() << Labels.size() << " labels, the first not the row's";
  const auto Style = D.TextStyles.find(Labels[0]->TextStyle);
  if (Style == D.TextStyles.end() || Style->second != u"msgothic.ttc")
    return ::testing::AssertionFailure() << "the label's style " << platform::TextToUtf8(Labels[0]->TextStyle)
                                         << " is not one of MS Gothic";
  return ::testing::AssertionSuccess();
}

TEST_F(TableWindow, AThreeRowTableBecomesOneSheetPlacedOnceAndUndoneOnce) {
  for (const bool Bricks : {false, true}) {
    SCOPED_TRACE(Bricks ? "BricsCAD" : "nanoCAD");
    cad::sim::SimCad Fresh;
    Form.reset();
    Form = std::make_unique<MainWindow>(View, Folder / "orvane", Fresh.Environment);
    Form->StartUp();
    const auto NanoCAD = Fresh.StartNanoCAD();
    const auto BricsCAD = Bricks ? Fresh.StartBricsCAD() : nullptr;
    Drawing& D = Bricks ? BricsCAD->Content : NanoCAD->Content;
    // nanoCAD takes its time over the file, form by form: nothing may be handed over before
    // every block is in.
    NanoCAD->DelayLoads(2000, 2);
    D.Blocks[u"DOOR"] = {};
    D.ModelSpace = {{u"DOOR", {5, 5, 0}}};
    const Drawing Before = D;
    MakeSheet(ThreeRows);

    ASSERT_TRUE(View.Errors().empty()) << platform::TextToUtf8(View.Errors()[0]);
    ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted) << platform::TextToUtf8(Form->LastInsertion().Message);
    const std::u16string Question = View.Questions().back();
    for (const std::u16string Part : {u"QR コードを 3 個", u"バージョン 1", u"UTF-8", u"図面単位"})
      EXPECT_NE(Question.find(Part), std::u16string::npos) << platform::TextToUtf8(Part);
    EXPECT_NE(Question.find(Bricks ? u"BricsCAD に挿入しますか" : u"nanoCAD に挿入しますか"), std::u16string::npos);

    Drawing Sheet = D;
    Sheet.ModelSpace.erase(Sheet.ModelSpace.begin());
    // nanoCAD's label is the block file's: ASCII with the other characters as \U+XXXX.
    const std::u16string Label = Bricks ? u"扉の図" : platform::Utf8ToText(cad::LabelString(u"扉の図"));
    EXPECT_TRUE(HoldsTheThreeRowSheet(Sheet, Label));
    EXPECT_EQ(Sheet.ModelSpace[0].InsertionPoint, (cad::Point3{0, 0, 0}));
    EXPECT_EQ(D.OpenUndoMarks(), 0);
    EXPECT_EQ(View.ProgressPosition(), 0);

    ASSERT_TRUE(D.Undo());
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(D.Blocks.size(), 1u) << "the sheet's blocks stay after one Undo";
    EXPECT_FALSE(D.Undo());
  }
}

TEST_F(TableWindow, RefusedRowsAreAllListedInJapaneseAndNothingIsInserted) {
  const auto NanoCAD = Cad.StartNanoCAD();
  MakeSheet("GOOD\n,a label without a text\n" + std::string(3000, 'x') + "\nALSO GOOD\n");
  ASSERT_EQ(View.Errors().size(), 1u);
  const std::u16string Error = View.Errors()[0];
  EXPECT_NE(Error.find(u"2 行は QR コードにできない"), std::u16string::npos) << platform::TextToUtf8(Error);
  EXPECT_NE(Error.find(u"\n2 行目: "), std::u16string::npos) << platform::TextToUtf8(Error);
  EXPECT_NE(Error.find(u"\n3 行目: "), std::u16string::npos) << platform::TextToUtf8(Error);
  EXPECT_EQ(Error.find(u"1 行目"), std::u16string::npos);
  EXPECT_EQ(Error.find(u"4 行目"), std::u16string::npos);
  EXPECT_TRUE(View.Questions().empty());
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_FALSE(Folder.Exists("makeQRCode.lsp"));
  EXPECT_TRUE(NanoCAD->Content.Blocks.empty());
  EXPECT_EQ(View.Text(Control::StatusLine), u"表の 2 行が QR コードにできないため、挿入しませんでした。");

  // A file that is no table is refused with its line.
  MakeSheet("\"never closed\nA\n");
  ASSERT_EQ(View.Errors().size(), 2u);
  EXPECT_NE(View.Errors()[1].find(u"1 行目"), std::u16string::npos);
  EXPECT_TRUE(NanoCAD->Commands.empty());
}

TEST_F(TableWindow, NoAtTheQuestionOrACancelledDialogInsertsNothing) {
  const auto NanoCAD = Cad.StartNanoCAD();
  View.Click(Control::TableSheet);  // the dialog cancelled
  ASSERT_EQ(View.OpenFileRequests().size(), 1u);
  EXPECT_TRUE(View.Questions().empty());
  Folder.Write("table.csv", ThreeRows);
  View.AnswerOpenFile(Folder / "table.csv");
  View.Click(Control::TableSheet);  // No, the default answer
  EXPECT_EQ(View.Questions().size(), 1u);
  EXPECT_EQ(View.Text(Control::StatusLine), u"表からの挿入を取りやめました。");
  EXPECT_TRUE(NanoCAD->Commands.empty());
  EXPECT_FALSE(Folder.Exists("makeQRCode.lsp"));
}

// nanoCAD's sheet is placed only when this insertion's load made it: the sheet block's first
// entity keeps the load's token. The drawing already holding the same table's sheet has every
// block with the entities the wait counts, so a refused load would otherwise place the old one.
TEST_F(TableWindow, NanoCADPlacesOnlyTheSheetItsOwnLoadMade) {
  const auto NanoCAD = Cad.StartNanoCAD();
  MakeSheet(ThreeRows);
  ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted) << platform::TextToUtf8(Form->LastInsertion().Message);
  const std::vector<cad::sim::BlockReference> Placed = NanoCAD->Content.ModelSpace;
  const std::size_t Commands = NanoCAD->DocumentCommands.size();

  NanoCAD->RefuseLoads();
  MakeSheet(ThreeRows);
  EXPECT_EQ(Form->LastInsertion().Result, InsertionResult::BlockNotLoaded);
  EXPECT_EQ(NanoCAD->Content.ModelSpace, Placed);
  EXPECT_EQ(NanoCAD->DocumentCommands.size(), Commands) << "the old sheet was handed over";
  EXPECT_EQ(NanoCAD->Content.OpenUndoMarks(), 0);
}

// Escape while the codes are made or loaded: the blocks already in the drawing are whole, the
// sheet is not handed over, and the status line says so.
TEST_F(TableWindow, CancellingMidwayLeavesNothingHalfMade) {
  struct Case {
    const char* Name;
    bool Bricks;
    int EscapeAfter;  // messages processed: one per code made, then one per wait
  };
  const Case Cases[] = {{"BricsCAD after the second code", true, 2},
                        {"nanoCAD while the file is written", false, 1},
                        {"nanoCAD while it loads the file", false, 5}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    cad::sim::SimCad Fresh;
    MemoryFormView Own;
    MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
    Window.StartUp();
    const auto NanoCAD = Fresh.StartNanoCAD();
    const auto BricsCAD = C.Bricks ? Fresh.StartBricsCAD() : nullptr;
    NanoCAD->DelayLoads(3000);
    Drawing& D = C.Bricks ? BricsCAD->Content : NanoCAD->Content;
    Folder.Write("table.csv", ThreeRows);
    Own.AnswerOpenFile(Folder / "table.csv");
    Own.AnswerQuestion(true);
    Own.PressEscapeAfter(C.EscapeAfter);
    Own.Click(Control::TableSheet);

    EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Cancelled);
    EXPECT_NE(Own.Text(Control::StatusLine).find(u"取り消したため"), std::u16string::npos);
    EXPECT_TRUE(D.ModelSpace.empty());
    EXPECT_EQ(D.OpenUndoMarks(), 0);
    EXPECT_TRUE(NanoCAD->DocumentCommands.empty());
    if (BricsCAD) {
      EXPECT_EQ(std::count(BricsCAD->Calls.begin(), BricsCAD->Calls.end(), "SendCommand"), 0);
    }
    // Whatever arrives later, every block there is some row's whole symbol, and no sheet is placed.
    Fresh.Screen.Sleep(10000);
    NanoCAD->ActiveDocument()->BlockEntityCount(u"");
    for (const auto& [Name, Block] : D.Blocks) {
      if (!References(Block).empty()) continue;
      const testing::ModuleGrid Grid = cad::sim::Rasterize(Block);
      EXPECT_TRUE(Grid == SymbolOf(u"日本語の図面番号") || Grid == SymbolOf(u"HELLO WORLD") || Grid == SymbolOf(u"DWG-42"))
          << platform::TextToUtf8(Name);
    }
    EXPECT_TRUE(D.ModelSpace.empty());
    if (C.Bricks) {
      EXPECT_EQ(D.Blocks.size(), 2u);
    }
    if (C.EscapeAfter == 1) {
      EXPECT_FALSE(Folder.Exists("makeQRCode.lsp"));
    }
    std::filesystem::remove(Folder / "makeQRCode.lsp");
  }
}

// nanoCAD loads the sheet's file in its own time, form by form, and cannot be made to take the
// load back. When the insertion gives it up (Escape, or the wait runs out) while the second
// code's block is being defined over the user's own block of that name, that block is finished
// inside the insertion's undo step and no block after it is begun: one Undo brings the drawing
// back as it was, the user's block included, nothing changes after the insertion, and the
// status line says so.
TEST_F(TableWindow, ASheetsLoadGivenUpOnChangesTheDrawingOnlyInsideTheInsertionsUndoStep) {
  struct Case {
    const char* What;
    int EscapeAfter;  // messages: one per code made, then one per look; 0: the wait runs out
    int GivenUpAt;    // the desktop's clock at the look that gives up
    InsertionResult Result;
    std::u16string Told;
  };
  const Case Cases[] = {
      {"Escape", 25, 905 + 21 * 250, InsertionResult::Cancelled, u"取り消したため、ブロック「"},
      {"the wait runs out", 0, 905 + 64000, InsertionResult::BlockNotLoaded, u"nanoCAD がブロック「"},
  };
  const std::u16string First = cad::DeriveBlockName(u"日本語の図面番号", cad::BlockNameRule::BlockFile);
  const std::u16string Hello = cad::DeriveBlockName(u"HELLO WORLD", cad::BlockNameRule::BlockFile);
  // Each code's block holds the background and a SOLID per dark module.
  auto Entities = [](const std::u16string& Text) {
    int Dark = 1;
    for (const std::vector<bool>& Row : SymbolOf(Text)) Dark += static_cast<int>(std::count(Row.begin(), Row.end(), true));
    return Dark;
  };
  const int FirstEntities = Entities(u"日本語の図面番号"), HelloEntities = Entities(u"HELLO WORLD");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    cad::sim::SimCad Fresh;
    MemoryFormView Own;
    MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
    Window.StartUp();
    const auto NanoCAD = Fresh.StartNanoCAD();
    Drawing& D = NanoCAD->Content;
    Solid Square{};
    Square.Corners[1] = {4, 0, 0};
    Square.Corners[2] = {0, -4, 0};
    Square.Corners[3] = {4, -4, 0};
    D.Blocks[Hello] = {{0, 0, 0}, {Square}};
    D.Insert({Hello, {40, 0, 0}});
    const Drawing Before = D;
    const int StepsBefore = D.UndoSteps();
    // A form every 10 ms from the load's start, its forms per code's block: setq, the guard,
    // regapp, BLOCK, the entities, ENDBLK. The second block's guard comes 400 ms before the
    // insertion gives up, its ENDBLK well after.
    const int FormTime = 10;
    const int Start = C.GivenUpAt - 400 - 705 - (FirstEntities + 6) * FormTime;
    ASSERT_GE(Start, 0);
    ASSERT_GT((HelloEntities + 3) * FormTime, 1000);
    NanoCAD->DelayLoads(Start, FormTime);
    Folder.Write("table.csv", ThreeRows);
    Own.AnswerOpenFile(Folder / "table.csv");
    Own.AnswerNextQuestions({true, true});  // the table, then redefining the user's block
    if (C.EscapeAfter > 0) Own.PressEscapeAfter(C.EscapeAfter);
    Own.Click(Control::TableSheet);

    const InsertionOutcome& Outcome = Window.LastInsertion();
    EXPECT_EQ(Outcome.Result, C.Result);
    EXPECT_EQ(Outcome.Load, LoadStop::Stopped);
    EXPECT_EQ(Outcome.Message.rfind(C.Told, 0), 0u) << platform::TextToUtf8(Outcome.Message);
    const std::u16string Undone =
        u"。読み込みは途中で止めました。それまでに読み込まれたブロックも含め、nanoCAD で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。";
    EXPECT_EQ(Outcome.Message.substr(Outcome.Message.size() - std::min(Outcome.Message.size(), Undone.size())), Undone)
        << platform::TextToUtf8(Outcome.Message);
    EXPECT_EQ(platform::TextToUtf8(Own.ToolTip(Control::StatusLine)), platform::TextToUtf8(Outcome.Message));
    EXPECT_EQ(D.OpenUndoMarks(), 0);
    EXPECT_TRUE(NanoCAD->LoadErrors.empty());
    EXPECT_TRUE(NanoCAD->DocumentCommands.empty());
    // The first code's block and the second, finished once given up, inside the step; nothing more.
    EXPECT_EQ(D.Blocks.size(), 2u);
    ASSERT_TRUE(D.Blocks.count(First));
    EXPECT_EQ(cad::sim::Rasterize(D.Blocks.at(First)), SymbolOf(u"日本語の図面番号"));
    EXPECT_EQ(cad::sim::Rasterize(D.Blocks.at(Hello)), SymbolOf(u"HELLO WORLD"));
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(D.UndoSteps(), StepsBefore + 1);
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
      EXPECT_NE(Entry.path().extension(), ".stop") << "a stop file left behind";

    const Drawing After = D;
    Fresh.Screen.Sleep(600000);
    EXPECT_EQ(NanoCAD->ActiveDocument()->GetVariable(u"CMDACTIVE"), 0);
    EXPECT_TRUE(D.Blocks == After.Blocks) << "the drawing changed after the insertion";
    EXPECT_EQ(D.UndoSteps(), After.UndoSteps()) << "an undo step holds a late block";
    ASSERT_TRUE(D.Undo());
    EXPECT_TRUE(D.Blocks == Before.Blocks) << "one Undo left the sheet's blocks, or not the user's";
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(D.UndoSteps(), StepsBefore);
  }
}

// The drawing may hold blocks under the codes' names: one the user drew, our code of another
// text. The sheet asks once, after the table's question and before the drawing changes, how many
// there are and what each is; No (the question box's default) leaves the drawing exactly as it
// was and hands nothing over, Yes makes the sheet with every block its row's symbol. Our codes
// of the rows' own texts, here the same table's earlier sheet, go without a question.
TEST_F(TableWindow, BlocksThatAreNotTheRowsCodesAreRedefinedOnlyWhenTheUserAgrees) {
  enum class Before { DrawnAndOtherText, SameTable };
  struct Case {
    const char* What;
    Before Held;
    bool Answer;  // to the question about the blocks, when it comes
  };
  const Case Cases[] = {
      {"a drawn block and our code of another text, kept", Before::DrawnAndOtherText, false},
      {"a drawn block and our code of another text, redefined", Before::DrawnAndOtherText, true},
      {"the same table's sheet", Before::SameTable, false},
  };
  const std::u16string Hello = cad::DeriveBlockName(u"HELLO WORLD", cad::BlockNameRule::BlockFile);
  const std::u16string Dwg = cad::DeriveBlockName(u"DWG-42", cad::BlockNameRule::BlockFile);
  for (const Case& C : Cases) {
    for (const bool Bricks : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (Bricks ? ", BricsCAD" : ", nanoCAD"));
      cad::sim::SimCad Fresh;
      MemoryFormView Own;
      MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
      Window.StartUp();
      const auto NanoCAD = Fresh.StartNanoCAD();
      const auto BricsCAD = Bricks ? Fresh.StartBricsCAD() : nullptr;
      Drawing& D = Bricks ? BricsCAD->Content : NanoCAD->Content;
      Folder.Write("table.csv", ThreeRows);
      Own.AnswerOpenFile(Folder / "table.csv");
      Own.AnswerQuestion(true);
      if (C.Held == Before::SameTable) {
        Own.Click(Control::TableSheet);
        ASSERT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
      } else {
        Solid Square{}, Line{};
        Square.Corners[1] = {4, 0, 0};
        Square.Corners[2] = {0, -4, 0};
        Square.Corners[3] = {4, -4, 0};
        Line.Polyline = cad::sim::HatchLoop{{0, 0}, {10, 10}};
        D.Blocks[Hello] = {{0, 0, 0}, {Square, Line}};
        TQRCodeGenerator Other;
        Other.SetData(u"DWG-41");
        ViewProgress Progress(Own);
        const YesNoQuestion NotAsked = [](const std::u16string&) { return false; };
        ASSERT_EQ((Bricks ? InsertIntoBricsCAD(Fresh.Environment, Other, Dwg, 1, {}, Progress, NotAsked)
                          : InsertIntoNanoCAD(Fresh.Environment, Other, Dwg, 1, {}, Folder / "old.lsp", Progress, NotAsked))
                      .Result,
                  InsertionResult::Inserted);
        D.ModelSpace = {{Hello, {40, 0, 0}}, {Dwg, {80, 0, 0}}};
        D.PaperSpace = {{Hello, {0, 40, 0}}};
      }
      const Drawing Held = D;
      const std::size_t Questions = Own.Questions().size();
      NanoCAD->Commands.clear();
      if (BricsCAD) BricsCAD->Calls.clear();
      Own.AnswerNextQuestions({true, C.Answer});
      Own.Click(Control::TableSheet);

      if (C.Held == Before::SameTable) {
        EXPECT_EQ(Own.Questions().size(), Questions + 1) << "asked about the rows' own codes";
        EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
        continue;
      }
      EXPECT_EQ(Own.Questions().size(), Questions + 2);
      EXPECT_EQ(platform::TextToUtf8(Own.Questions().back()),
                platform::TextToUtf8(u"図面には、表の QR コードと同じ名前のブロックが既に 2 個あります。\n"
                                     u"\n・「" + Hello + u"」：Orvane の QR コードではありません（モデル空間とレイアウトに参照 2 個）"
                                     u"\n・「" + Dwg + u"」：別のテキスト「DWG-41」の QR コードです（モデル空間とレイアウトに参照 1 個）"
                                     u"\n\nこれらのブロックの参照は、ほかのブロックの中のものも含めて、すべて表の新しい QR コードに変わります。"
                                     u"\n\nブロックを再作成しますか？「いいえ」を選ぶと、図面は元のままです。"));
      if (C.Answer) {
        EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted)
            << platform::TextToUtf8(Window.LastInsertion().Message);
        if (D.ModelSpace.size() < 2) {
          ADD_FAILURE() << "the references held before are gone";
          continue;
        }
        EXPECT_EQ(std::vector(D.ModelSpace.begin(), D.ModelSpace.begin() + 2), Held.ModelSpace);
        Drawing Sheet = D;
        Sheet.ModelSpace.erase(Sheet.ModelSpace.begin(), Sheet.ModelSpace.begin() + 2);
        const std::u16string Label = Bricks ? u"扉の図" : platform::Utf8ToText(cad::LabelString(u"扉の図"));
        EXPECT_TRUE(HoldsTheThreeRowSheet(Sheet, Label));
        continue;
      }
      EXPECT_EQ(Window.LastInsertion().Result, InsertionResult::ExistingBlocksKept);
      EXPECT_NE(Own.Text(Control::StatusLine).find(u"図面は元のままです"), std::u16string::npos)
          << platform::TextToUtf8(Own.Text(Control::StatusLine));
      EXPECT_TRUE(D.Blocks == Held.Blocks);
      EXPECT_EQ(D.ModelSpace, Held.ModelSpace);
      EXPECT_EQ(D.PaperSpace, Held.PaperSpace);
      EXPECT_EQ(D.Applications, Held.Applications);
      EXPECT_TRUE(D.TextStyles == Held.TextStyles);
      EXPECT_EQ(D.OpenUndoMarks(), 0);
      EXPECT_TRUE(NanoCAD->Commands.empty()) << "the sheet's file was loaded or something handed over";
      if (BricsCAD) {
        EXPECT_EQ(std::count_if(BricsCAD->Calls.begin(), BricsCAD->Calls.end(),
                                [](const std::string& Call) {
                                  return Call.rfind("Add", 0) == 0 || Call == "StartUndoMark" || Call == "SendCommand";
                                }),
                  0)
            << "BricsCAD was asked to change the drawing";
      }
    }
  }
}

// BricsCAD refusing to delete a code's old entities while the same table's sheet is made again:
// the sheet stops at that code's block, names it and says what it holds, hands nothing over, and
// one Undo takes the insertion back.
TEST_F(TableWindow, ASheetStopsAtTheCodeBlockBricsCADLeftMixedAndNamesIt) {
  struct Case {
    const char* What;
    const char16_t* Row;    // whose code's block is left mixed
    bool FirstCodeRebuilt;  // the deletes are refused only after the first row's code is whole
  };
  const Case Cases[] = {{"every delete refused", u"日本語の図面番号", false},
                        {"the deletes refused from the second row's code on", u"HELLO WORLD", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    cad::sim::SimCad Fresh;
    MemoryFormView Own;
    MainWindow Window(Own, Folder / "orvane", Fresh.Environment);
    Window.StartUp();
    const auto BricsCAD = Fresh.StartBricsCAD();
    Drawing& D = BricsCAD->Content;
    Folder.Write("table.csv", ThreeRows);
    Own.AnswerOpenFile(Folder / "table.csv");
    Own.AnswerQuestion(true);
    Own.Click(Control::TableSheet);
    ASSERT_EQ(Window.LastInsertion().Result, InsertionResult::Inserted);
    const Drawing Before = D;
    const std::u16string First = cad::DeriveBlockName(u"日本語の図面番号", cad::BlockNameRule::BlockFile);
    const std::u16string Name = cad::DeriveBlockName(C.Row, cad::BlockNameRule::BlockFile);
    const int Entities = static_cast<int>(Before.Blocks.at(Name).Live().size());
    BricsCAD->FailDeleteAt(C.FirstCodeRebuilt ? static_cast<int>(Before.Blocks.at(First).Live().size()) + 1 : 1);
    Own.AnswerOpenFile(Folder / "table.csv");
    Own.AnswerQuestion(true);
    Own.Click(Control::TableSheet);

    const InsertionOutcome& Outcome = Window.LastInsertion();
    EXPECT_EQ(Outcome.Result, InsertionResult::BlockLeftMixed) << platform::TextToUtf8(Outcome.Message);
    EXPECT_EQ(Outcome.Left, (BlockLeft{Name, Entities, Entities}));
    EXPECT_EQ(static_cast<int>(D.Blocks.at(Name).Live().size()), 2 * Entities);
    const std::string Count = std::to_string(Entities);
    const std::u16string Held = u"ブロック「" + Name + u"」には元の図形 " + std::u16string(Count.begin(), Count.end()) +
                                u" 個と新しい図形 " + std::u16string(Count.begin(), Count.end()) + u" 個";
    EXPECT_NE(Outcome.Message.find(Held), std::u16string::npos) << platform::TextToUtf8(Outcome.Message);
    EXPECT_NE(Outcome.Message.find(u"「元に戻す」"), std::u16string::npos);
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
    EXPECT_EQ(std::count(BricsCAD->Commands.begin(), BricsCAD->Commands.end(), BricsCADHandOverCommand), 1);

    EXPECT_EQ(D.OpenUndoMarks(), 0);
    ASSERT_TRUE(D.Undo());
    EXPECT_TRUE(D.Blocks == Before.Blocks);
    EXPECT_EQ(D.ModelSpace, Before.ModelSpace);
  }
}

// The dialog starts where the last table was, with its columns; the kind of file picks them.
TEST_F(TableWindow, TheSettingsKeepTheFolderAndTheColumns) {
  const auto NanoCAD = Cad.StartNanoCAD();
  std::filesystem::create_directories(Folder / "tables");
  Folder.Write("tables/names.csv", "名前,内容\nA1,HELLO\n");
  const std::vector<platform::ColumnChoice> Choices = ColumnChoices({});
  int TextTwoWithTitles = -1;
  for (std::size_t I = 0; I < Choices.size(); ++I)
    if (Choices[I].TextColumn == 2 && Choices[I].LabelColumn == std::optional<std::size_t>(1) && Choices[I].Header)
      TextTwoWithTitles = static_cast<int>(I);
  ASSERT_GE(TextTwoWithTitles, 0);
  View.Click(Control::TableSheet);
  ASSERT_EQ(View.OpenFileRequests().size(), 1u);
  EXPECT_EQ(View.OpenFileRequests()[0].Kind, 0);  // text 1, label 2 when there is one, no titles
  EXPECT_EQ(View.OpenFileRequests()[0].Kinds[0].Name, u"文字は 1 列目、ラベルは 2 列目（あれば）、見出し行なし");

  View.AnswerOpenFile(Folder / "tables" / "names.csv", TextTwoWithTitles);
  View.AnswerQuestion(true);
  View.Click(Control::TableSheet);
  for (const cad::sim::LoadError& E : NanoCAD->LoadErrors) ADD_FAILURE() << E.Line << ":" << E.Column << " " << E.Message;
  ASSERT_EQ(Form->LastInsertion().Result, InsertionResult::Inserted) << platform::TextToUtf8(View.Text(Control::StatusLine));
  const auto& Placed = NanoCAD->Content.ModelSpace;
  ASSERT_EQ(Placed.size(), 1u);
  const cad::sim::BlockDefinition& Sheet = NanoCAD->Content.Blocks.at(Placed[0].Name);
  ASSERT_EQ(References(Sheet).size(), 1u);
  EXPECT_EQ(References(Sheet)[0]->Reference->Name, u"QR_HELLO");
  ASSERT_EQ(Texts(Sheet).size(), 1u);
  EXPECT_EQ(*Texts(Sheet)[0]->Text, u"A1");

  Form->ShutDown();
  const std::string Ini = Folder.Read("orvane.ini");
  EXPECT_NE(Ini.find("TableTextColumn=2"), std::string::npos) << Ini;
  EXPECT_NE(Ini.find("TableLabelColumn=1"), std::string::npos) << Ini;
  EXPECT_NE(Ini.find("TableHeader=1"), std::string::npos) << Ini;
  MemoryFormView Next;
  MainWindow Again(Next, Folder / "orvane", Cad.Environment);
  Again.StartUp();
  Next.Click(Control::TableSheet);
  ASSERT_EQ(Next.OpenFileRequests().size(), 1u);
  EXPECT_EQ(Next.OpenFileRequests()[0].Folder, Folder / "tables");
  EXPECT_EQ(Next.OpenFileRequests()[0].Kind, TextTwoWithTitles);
}

}  // namespace
}  // namespace orvane
