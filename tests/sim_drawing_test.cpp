// The simulated CAD is as strict as the real ones: it fills a SOLID as they do, and refuses the
// names and corner orders they would refuse or draw wrongly.

#include "cad/sim/sim_drawing.h"

#include <gtest/gtest.h>

#include "cad/sim/sim_host.h"
#include "support/symbol_helpers.h"
#include "support/temp_folder.h"

namespace orvane::cad::sim {
namespace {

Solid SolidOf(std::initializer_list<std::pair<double, double>> Corners, long Color = 0) {
  Solid S;
  int I = 0;
  for (const auto& [X, Y] : Corners) S.Corners[I++] = {X, Y, 0};
  S.TrueColor = Color;
  return S;
}

TEST(SimDrawing, ASolidFillsTheOutlineThroughCornersOneTwoFourThree) {
  BlockDefinition Block;
  Block.Solids.push_back(SolidOf({{0, 0}, {4, 0}, {0, -4}, {4, -4}}, 0xFFFFFF));
  // Corners 1, 2 and 3 at the top-right, top-left and bottom-left corner, 4 on 3: the triangle
  // above the diagonal from (4, 0) to (0, -4), which a bounding box would not tell apart.
  Block.Solids.push_back(SolidOf({{4, 0}, {0, 0}, {0, -4}, {0, -4}}));
  EXPECT_EQ(Rasterize(Block), testing::GridFromPicture({
                                  "###.",
                                  "##..",
                                  "#...",
                                  "....",
                              }));
}

TEST(SimDrawing, CornersMustRunInZOrder) {
  struct Case {
    Solid S;
    bool InZOrder;
  };
  const Case Cases[] = {
      {SolidOf({{4, -4}, {5, -4}, {4, -5}, {5, -5}}), true},   // top-left, top-right, bottom-left, bottom-right
      {SolidOf({{4, -4}, {4, -5}, {5, -4}, {5, -5}}), true},   // the same square, the Z mirrored
      {SolidOf({{0, 0}, {0, 0}, {0, 0}, {0, 0}}), true},       // an empty symbol's background
      {SolidOf({{4, -4}, {5, -4}, {5, -5}, {4, -5}}), false},  // round the outline: a bow tie
      {SolidOf({{5, -4}, {4, -4}, {4, -5}, {5, -5}}), false},  // first two swapped
      {SolidOf({{4, -4}, {5, -5}, {4, -5}, {5, -4}}), false},  // second and fourth swapped
  };
  for (const Case& C : Cases) EXPECT_EQ(CornersInZOrder(C.S.Corners), C.InZOrder);
}

TEST(SimDrawing, TheCadsRefuseTheNamesTheRealOnesRefuse) {
  for (const std::u16string Refused : {u"", u"a<b", u"a>b", u"a/b", u"a\\b", u"a\"b", u"a:b", u"a;b", u"a?b", u"a*b",
                                       u"a|b", u"a,b", u"a=b", u"a`b", u"a\tb", u"a\x1F"})
    EXPECT_FALSE(CadAcceptsBlockName(Refused)) << std::string(Refused.begin(), Refused.end());
  EXPECT_FALSE(CadAcceptsBlockName(std::u16string(256, u'n')));
  for (const std::u16string Accepted : {u"QR_HELLO", u"v1.2 (final) #3 'x' ~", u"図面"})
    EXPECT_TRUE(CadAcceptsBlockName(Accepted));
  EXPECT_TRUE(CadAcceptsBlockName(std::u16string(255, u'n')));

  // BricsCAD's object model raises where entmake would answer nil.
  SimCad Cad;
  const auto BricsCAD = Cad.StartBricsCAD();
  const auto Blocks = BricsCAD->ActiveDocument()->Blocks();
  EXPECT_THROW(Blocks->Add({0, 0, 0}, u"QR_id=42"), EAutomationError);
  EXPECT_EQ(BricsCAD->Content.Blocks.count(u"QR_id=42"), 0u);
  const auto Block = Blocks->Add({0, 0, 0}, u"QR_id42");
  EXPECT_THROW(Block->AddSolid({4, -4, 0}, {5, -4, 0}, {5, -5, 0}, {4, -5, 0}), EAutomationError);
  EXPECT_TRUE(BricsCAD->Content.Blocks.at(u"QR_id42").Solids.empty());
}

// BricsCAD's SetXData refuses what entmake's -3 list would make nil, and keeps the entity's
// extended data as it was; what it takes, GetXData gives back, the other applications' kept.
TEST(SimDrawing, BricsCADKeepsExtendedDataAsTheCADsDo) {
  SimCad Cad;
  const auto BricsCAD = Cad.StartBricsCAD();
  const auto Document = BricsCAD->ActiveDocument();
  const auto Solid = Document->Blocks()->Add({0, 0, 0}, u"QR_A")->AddSolid({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, -1, 0});
  const std::vector<XDataGroup> Ours = {{1001, "ORVANE"}, {1000, "FORMAT"}, {1070, "1"}, {1040, "2.5"},
                                        {1002, "{"},      {1000, "A"},      {1002, "}"}};
  EXPECT_THROW(Solid->SetXData(Ours), EAutomationError);  // not registered yet
  Document->RegisterApplication(u"ORVANE");
  Document->RegisterApplication(u"OTHER");
  Solid->SetXData({{1001, "OTHER"}, {1000, "theirs"}});

  const std::vector<std::vector<XDataGroup>> Refused = {
      {{1001, "UNKNOWN"}, {1000, "x"}},
      {{1001, "ORVANE"}, {1000, std::string(256, 'x')}},
      {{1001, "ORVANE"}, {1002, "{"}, {1000, "open"}},
      {{1001, "ORVANE"}, {1002, "}"}},
      {{1001, "ORVANE"}, {1070, "40000"}},
      {{1001, "ORVANE"}, {1040, "wide"}},
      {{1000, "no application first"}},
      std::vector<XDataGroup>(70, {1000, std::string(250, 'x')}),
  };
  for (std::vector<XDataGroup> Groups : Refused) {
    if (Groups.size() == 70) Groups.front() = {1001, "ORVANE"};  // over 16 KB
    EXPECT_THROW(Solid->SetXData(Groups), EAutomationError) << Groups.size() << " " << Groups.back().Value.substr(0, 9);
  }
  EXPECT_TRUE(Solid->GetXData(u"ORVANE").empty());

  Solid->SetXData(Ours);
  Solid->SetXData(Ours);  // replaces, not appends
  EXPECT_EQ(Solid->GetXData(u"ORVANE"), Ours);
  EXPECT_EQ(Solid->GetXData(u"OTHER"), (std::vector<XDataGroup>{{1001, "OTHER"}, {1000, "theirs"}}));
}

// The block table compares names as the CADs do: a name that differs only in case names the same
// block, so BricsCAD's Blocks.Add hands back the existing one.
TEST(SimDrawing, BlockNamesThatDifferOnlyInCaseNameOneBlock) {
  const struct {
    const char16_t *Defined, *Asked;
    bool Same;
  } Cases[] = {
      {u"QR_hello", u"QR_HELLO", true}, {u"QR_Hello", u"qr_hELLO", true}, {u"QR_ａｂ", u"QR_ＡＢ", true},
      {u"QR_é", u"QR_É", true},         {u"QR_αβ", u"QR_ΑΒ", true},       {u"QR_ёя", u"QR_ЁЯ", true},
      {u"QR_hello", u"QR_hello_", false}, {u"QR_図面", u"QR_図", false},  {u"QR_÷", u"QR_×", false},
  };
  for (const auto& C : Cases) {
    SimCad Cad;
    const auto BricsCAD = Cad.StartBricsCAD();
    BricsCAD->Content.Blocks[C.Defined].Solids.push_back(SolidOf({{0, 0}, {1, 0}, {0, -1}, {1, -1}}));
    EXPECT_EQ(BricsCAD->Content.Blocks.count(C.Asked), C.Same ? 1u : 0u);
    const auto Block = BricsCAD->ActiveDocument()->Blocks()->Add({0, 0, 0}, C.Asked);
    EXPECT_EQ(Block->Count(), C.Same ? 1 : 0);
    EXPECT_EQ(BricsCAD->Content.Blocks.size(), C.Same ? 1u : 2u);
  }
}

// BricsCAD's block and entity objects keep their definition instead of looking it up by name at
// every call; once Undo has put back the block table as it was, the objects held act on the
// definition put back, which a CAD's objects of a block that is there again do too.
TEST(SimDrawing, BricsCADObjectsHeldOverAnUndoActOnTheBlockPutBack) {
  SimCad Cad;
  const auto BricsCAD = Cad.StartBricsCAD();
  Drawing& Content = BricsCAD->Content;
  Content.Blocks[u"QR_A"].Solids.push_back(SolidOf({{0, 0}, {1, 0}, {0, -1}, {1, -1}}));
  const auto Document = BricsCAD->ActiveDocument();
  const auto Color = BricsCAD->GetInterfaceObject(u"BricscadDb.AcadAcCmColor");
  Document->StartUndoMark();
  const auto Block = Document->Blocks()->Add({0, 0, 0}, u"qr_a");
  const auto First = Block->Item(0);
  Block->AddSolid({1, 0, 0}, {2, 0, 0}, {1, -1, 0}, {2, -1, 0});
  Document->EndUndoMark();
  ASSERT_TRUE(Content.Undo());

  EXPECT_EQ(Block->Count(), 1);
  Color->SetRGB(0, 0, 255);
  First->SetTrueColor(*Color);
  Block->AddSolid({2, 0, 0}, {3, 0, 0}, {2, -1, 0}, {3, -1, 0});
  const std::vector<Solid>& Solids = Content.Blocks.at(u"QR_A").Solids;
  ASSERT_EQ(Solids.size(), 2u);
  EXPECT_EQ(Solids[0].TrueColor, 0x0000FF);
  EXPECT_EQ(Solids[1].Corners[0], (Point3{2, 0, 0}));
}

// A Delete BricsCAD refuses leaves the entity in its block, counted and found by Item as before;
// only the calls asked for are refused, and an entity deleted once cannot be deleted again.
TEST(SimDrawing, BricsCADRefusesOnlyTheDeletesAskedAndTheRefusedEntityStays) {
  SimCad Cad;
  const auto BricsCAD = Cad.StartBricsCAD();
  for (int X = 0; X < 4; ++X)
    BricsCAD->Content.Blocks[u"QR_A"].Solids.push_back(SolidOf({{X, 0.0}, {X + 1, 0.0}, {X, -1.0}, {X + 1, -1.0}}));
  const auto Block = BricsCAD->ActiveDocument()->Blocks()->Add({0, 0, 0}, u"QR_A");
  BricsCAD->FailDeleteBetween(2, 3);
  const auto Last = Block->Item(3);
  Last->Delete();
  EXPECT_THROW(Block->Item(2)->Delete(), EAutomationError);
  EXPECT_THROW(Block->Item(1)->Delete(), EAutomationError);
  Block->Item(0)->Delete();
  const std::vector<Solid>& Solids = BricsCAD->Content.Blocks.at(u"QR_A").Solids;
  EXPECT_EQ((std::vector<bool>{Solids[0].Deleted, Solids[1].Deleted, Solids[2].Deleted, Solids[3].Deleted}),
            (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(Block->Count(), 2);
  EXPECT_THROW(Last->Delete(), EAutomationError);
  EXPECT_EQ(Block->Count(), 2);

  BricsCAD->FailDeleteAt(1);
  EXPECT_THROW(Block->Item(1)->Delete(), EAutomationError);
  EXPECT_THROW(Block->Item(0)->Delete(), EAutomationError);
  BricsCAD->FailDeleteBetween(0, 0);
  Block->Item(1)->Delete();
  EXPECT_EQ(Block->Count(), 1);
}

// A block file of blocks each made of one SOLID, written into Folder as Name.
std::u16string WriteBlocks(const testing::TempFolder& Folder, const std::string& Name,
                           std::initializer_list<const char*> Blocks, const char* Broken = nullptr) {
  std::string Text;
  for (const char* Block : Blocks)
    Text += std::string("(entmake (list (cons 0 \"BLOCK\") (cons 2 \"") + Block +
            "\") (cons 10 (list 0.0 0.0 0.0))))\r\n"
            "(entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) (cons 11 (list 1.0 0.0 "
            "0.0)) (cons 12 (list 0.0 -1.0 0.0)) (cons 13 (list 1.0 -1.0 0.0))" +
            (Broken && std::string(Block) == Broken ? " (cons 62 nope)" : "") + "))\r\n(entmake (list (cons 0 \"ENDBLK\")))\r\n";
  Folder.Write(Name, Text);
  return (Folder / Name).u16string();
}

// nanoCAD loads a file in its own time, one form after another: each block is defined when its
// ENDBLK's turn comes, CMDACTIVE is 1 until the last form is through, and an error ends the load
// there with the blocks before it kept.
TEST(SimDrawing, NanoCADLoadsAFileFormByFormInItsOwnTime) {
  for (const bool Broken : {false, true}) {
    SCOPED_TRACE(Broken ? "the second block broken" : "both blocks whole");
    testing::TempFolder Folder;
    SimCad Cad;
    const auto NanoCAD = Cad.StartNanoCAD();
    const auto Document = NanoCAD->ActiveDocument();
    NanoCAD->DelayLoads(1000, 100);  // the six forms at 1000, 1100, ... 1500
    NanoCAD->CommandInput(u"LSP\rL\r" + WriteBlocks(Folder, "two.lsp", {"B", "C"}, Broken ? "C" : nullptr) + u"\r");
    EXPECT_EQ(Document->GetVariable(u"CMDACTIVE"), 1);
    Cad.Screen.Sleep(1150);
    EXPECT_FALSE(Document->BlockEntityCount(u"B")) << "defined before its ENDBLK";
    EXPECT_EQ(Document->GetVariable(u"CMDACTIVE"), 1);
    Cad.Screen.Sleep(50);
    EXPECT_EQ(Document->BlockEntityCount(u"B"), 1);
    EXPECT_EQ(Document->GetVariable(u"CMDACTIVE"), 1);
    Cad.Screen.Sleep(300);
    EXPECT_EQ(Document->GetVariable(u"CMDACTIVE"), 0);
    EXPECT_EQ(Document->BlockEntityCount(u"B"), 1);
    EXPECT_EQ(Document->BlockEntityCount(u"C"), Broken ? std::nullopt : std::optional<int>(1));
    EXPECT_EQ(NanoCAD->LoadErrors.size(), Broken ? 1u : 0u);
  }
}

// A block a load defines outside the program's undo group is a change of its own, as in the
// CADs: one Undo takes it back alone, not together with the group before it.
TEST(SimDrawing, ABlockALoadDefinesOutsideAnUndoGroupIsUndoneByAStepOfItsOwn) {
  testing::TempFolder Folder;
  SimCad Cad;
  const auto NanoCAD = Cad.StartNanoCAD();
  const auto Document = NanoCAD->ActiveDocument();
  Drawing& Content = NanoCAD->Content;
  Document->StartUndoMark();
  NanoCAD->CommandInput(u"LSP\rL\r" + WriteBlocks(Folder, "inside.lsp", {"INSIDE"}) + u"\r");
  Document->EndUndoMark();
  NanoCAD->CommandInput(u"LSP\rL\r" + WriteBlocks(Folder, "late.lsp", {"LATE", "LATER"}) + u"\r");
  ASSERT_EQ(Content.Blocks.size(), 3u);

  ASSERT_TRUE(Content.Undo());
  EXPECT_EQ(Content.Blocks.count(u"LATER"), 0u);
  EXPECT_EQ(Content.Blocks.count(u"LATE"), 1u) << "one Undo took back two blocks";
  ASSERT_TRUE(Content.Undo());
  EXPECT_EQ(Content.Blocks.count(u"LATE"), 0u);
  EXPECT_EQ(Content.Blocks.count(u"INSIDE"), 1u) << "the late block vanished into the group's step";
  ASSERT_TRUE(Content.Undo());
  EXPECT_TRUE(Content.Blocks.empty());
  EXPECT_FALSE(Content.Undo());
}

}  // namespace
}  // namespace orvane::cad::sim
