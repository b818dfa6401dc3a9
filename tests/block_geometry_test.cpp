#include "cad/block_geometry.h"

#include <gtest/gtest.h>

#include "cad/sim/lisp_reader.h"
#include "support/solid_raster.h"
#include "support/symbol_helpers.h"

namespace orvane::cad {
namespace {

using testing::ModuleGrid;

std::vector<std::uint8_t> Flat(const ModuleGrid& Grid) {
  std::vector<std::uint8_t> Dark;
  for (const auto& Row : Grid)
    for (bool Cell : Row) Dark.push_back(Cell);
  return Dark;
}

std::vector<testing::SolidPoints> SolidsOf(const std::vector<ModuleRectangle>& Rectangles) {
  std::vector<testing::SolidPoints> Solids;
  for (const ModuleRectangle& R : Rectangles) {
    const SolidCorners C = RectangleSolid(R);
    Solids.push_back({{{C.X0, C.Y0}, {C.X1, C.Y0}, {C.X0, C.Y1}, {C.X1, C.Y1}}});
  }
  return Solids;
}

// The dark SOLIDs of a block: black by true colour or by colour index 250.
std::vector<testing::SolidPoints> DarkSolidsOf(const sim::BlockDefinition& Block) {
  std::vector<testing::SolidPoints> Solids;
  for (const sim::Solid* S : Block.Live()) {
    if (S->TrueColor ? *S->TrueColor != 0 : S->ColorIndex != 250) continue;
    testing::SolidPoints P;
    for (int I = 0; I < 4; ++I) P.Corners[I] = {S->Corners[I][0], S->Corners[I][1]};
    Solids.push_back(P);
  }
  return Solids;
}

// Every dark module covered exactly once, every light one not at all.
::testing::AssertionResult CoversExactly(const std::vector<testing::SolidPoints>& Solids, const ModuleGrid& Grid) {
  const int Rows = static_cast<int>(Grid.size()), Columns = Rows ? static_cast<int>(Grid[0].size()) : 0;
  const std::vector<std::vector<int>> Count = testing::CoverCounts(Solids, Rows, Columns);
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < Columns; ++Column)
      if (Count[Row][Column] != (Grid[Row][Column] ? 1 : 0))
        return ::testing::AssertionFailure() << "module at row " << Row << ", column " << Column << " is covered "
                                             << Count[Row][Column] << " times";
  return ::testing::AssertionSuccess();
}

TEST(BlockGeometry, MergedRectanglesOfASmallPicture) {
  const ModuleGrid Grid = testing::GridFromPicture({
      "##.#",
      "##.#",
      ".###",
      "....",
      "#..#",
  });
  const std::vector<ModuleRectangle> Merged = DarkRectangles(5, 4, Flat(Grid), BlockGeometry::Merged);
  EXPECT_EQ(Merged, (std::vector<ModuleRectangle>{{0, 0, 2, 2}, {4, 0, 1, 1}, {2, 1, 1, 2}, {0, 3, 3, 1}, {4, 3, 1, 1}}));
  EXPECT_TRUE(CoversExactly(SolidsOf(Merged), Grid));

  // One per module, columns left to right and rows top to bottom: the file's order of old.
  const std::vector<ModuleRectangle> Modules = DarkRectangles(5, 4, Flat(Grid), BlockGeometry::Modules);
  EXPECT_EQ(Modules, (std::vector<ModuleRectangle>{{0, 0, 1, 1},
                                                   {1, 0, 1, 1},
                                                   {4, 0, 1, 1},
                                                   {0, 1, 1, 1},
                                                   {1, 1, 1, 1},
                                                   {2, 1, 1, 1},
                                                   {2, 2, 1, 1},
                                                   {0, 3, 1, 1},
                                                   {1, 3, 1, 1},
                                                   {2, 3, 1, 1},
                                                   {4, 3, 1, 1}}));
}

TEST(BlockGeometry, RectangleCornersRunTopLeftTopRightBottomLeftBottomRight) {
  const SolidCorners C = RectangleSolid({4, 6, 3, 2});
  EXPECT_EQ(C.X0, 6);
  EXPECT_EQ(C.Y0, -4);
  EXPECT_EQ(C.X1, 8);
  EXPECT_EQ(C.Y1, -7);
}

TEST(BlockGeometry, GeometryNamesFromTheSettingsFile) {
  const struct {
    const char16_t* Text;
    std::optional<BlockGeometry> Parsed;
  } Cases[] = {{u"modules", BlockGeometry::Modules}, {u" Merged ", BlockGeometry::Merged},
               {u"MERGED", BlockGeometry::Merged},   {u"merge", std::nullopt},
               {u"Hatch\t", BlockGeometry::Hatch},    {u"hatches", std::nullopt},
               {u"", std::nullopt},                  {u"1", std::nullopt}};
  for (const auto& C : Cases) EXPECT_EQ(ParseBlockGeometry(C.Text), C.Parsed) << std::u16string(C.Text).size();
}

// For every version: the block file with merged SOLIDs and without background, read back as a
// CAD reads it, fills exactly the generator's dark modules, with far fewer SOLIDs.
TEST(BlockGeometry, MergedBlockFileCoversExactlyTheDarkModulesOfEveryVersion) {
  for (int Version = 1; Version <= 40; ++Version) {
    TQRCodeGenerator Symbol;
    Symbol.SetForcedVersion(Version);
    Symbol.SetData(u"DWG-" + std::u16string(static_cast<std::size_t>(Version), u'7'));
    Symbol.SetErrorCorrectionOrdinal(ecoM);
    const ModuleGrid Grid = testing::GridOf(Symbol);

    const std::string Bytes = BlockFileBytes(Symbol, u"QR_V", {BlockGeometry::Merged, false});
    sim::Drawing Drawing;
    ASSERT_FALSE(sim::LoadLispText(std::u16string(Bytes.begin(), Bytes.end()), Drawing)) << Version;
    const sim::BlockDefinition& Block = Drawing.Blocks.at(u"QR_V");
    const std::vector<testing::SolidPoints> Dark = DarkSolidsOf(Block);
    EXPECT_EQ(Dark.size(), Block.Live().size()) << "no background SOLID, version " << Version;
    EXPECT_TRUE(CoversExactly(Dark, Grid)) << "version " << Version;

    std::size_t Modules = 0;
    for (const auto& Row : Grid) Modules += std::count(Row.begin(), Row.end(), true);
    EXPECT_LT(Dark.size() * 2, Modules) << "version " << Version;
  }
}

// For every version: the block file with one HATCH, read back as a CAD reads it, is the
// background SOLID and the HATCH, which fills exactly the generator's dark modules.
TEST(BlockGeometry, HatchBlockFileFillsExactlyTheDarkModulesOfEveryVersion) {
  for (int Version = 1; Version <= 40; ++Version) {
    TQRCodeGenerator Symbol;
    Symbol.SetForcedVersion(Version);
    Symbol.SetData(u"DWG-" + std::u16string(static_cast<std::size_t>(Version), u'7'));
    Symbol.SetErrorCorrectionOrdinal(ecoM);

    const std::string Bytes = BlockFileBytes(Symbol, u"QR_V", {BlockGeometry::Hatch, true});
    sim::Drawing Drawing;
    const std::optional<sim::LoadError> Error = sim::LoadLispText(std::u16string(Bytes.begin(), Bytes.end()), Drawing);
    ASSERT_FALSE(Error) << "version " << Version << ": " << Error->Message << " at line " << Error->Line;
    const sim::BlockDefinition& Block = Drawing.Blocks.at(u"QR_V");
    ASSERT_EQ(Block.Live().size(), 2u) << Version;
    EXPECT_EQ(Block.Live()[0]->TrueColor, 0xFFFFFF);
    EXPECT_FALSE(Block.Live()[1]->HatchLoops.empty());
    EXPECT_EQ(Block.Live()[1]->TrueColor, 0);
    EXPECT_EQ(Block.Live()[1]->ColorIndex, 250);
    EXPECT_EQ(Block.Live()[1]->Layer, u"0");
    EXPECT_EQ(sim::Rasterize(Block), testing::GridOf(Symbol)) << "version " << Version;
  }
}

TEST(BlockGeometry, BlockFileWithBackgroundStillDecodes) {
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"図面 DWG-42 改訂B");
  Symbol.SetErrorCorrectionOrdinal(ecoQ);
  const std::string Bytes = BlockFileBytes(Symbol, u"QR_x", {BlockGeometry::Merged, true});
  sim::Drawing Drawing;
  ASSERT_FALSE(sim::LoadLispText(std::u16string(Bytes.begin(), Bytes.end()), Drawing));
  const sim::BlockDefinition& Block = Drawing.Blocks.at(u"QR_x");
  ASSERT_FALSE(Block.Live().empty());
  EXPECT_EQ(Block.Live().front()->TrueColor, 0xFFFFFF);
  EXPECT_EQ(DarkSolidsOf(Block).size() + 1, Block.Live().size());
  EXPECT_EQ(sim::Rasterize(Block), testing::GridOf(Symbol));
  EXPECT_TRUE(testing::GridCarries(sim::Rasterize(Block), "図面 DWG-42 改訂B"));
}

}  // namespace
}  // namespace orvane::cad
