/*
 * Lays out and scores symbols as packed lines of bits, 64 modules at a time. ForVersion builds one
 * layout per version from the reference builder's grid: function patterns, data order and mask
 * lines. PlaceCodewords then makes an unmasked symbol, ApplyMask derives a masked one with its
 * format bits, MaskPenalty scores it and CopyToMatrix unpacks it to bytes. Rows and columns are
 * both stored, so the two must change together; in return the penalty rules treat them alike.
 */
#include "symbol_layout.h"

#include <bit>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "matrix_util.h"

namespace orvane::detail {

namespace {

// Module I of the result is module I + Shift of the line.
ModuleLine ShiftDown(const ModuleLine& Line, int Shift) {
  // Shift must be 1..63, since 0 would shift a word by 64, which is undefined. With Shift 1,
  // module 64, the lowest bit of word 1, moves to the top bit of word 0.
  ModuleLine Result;
  Result.Word[0] = (Line.Word[0] >> Shift) | (Line.Word[1] << (64 - Shift));
  Result.Word[1] = (Line.Word[1] >> Shift) | (Line.Word[2] << (64 - Shift));
  Result.Word[2] = Line.Word[2] >> Shift;
  return Result;
}

// Module I of the result is module I - Shift of the line.
ModuleLine ShiftUp(const ModuleLine& Line, int Shift) {
  // The lowest Shift modules become 0, which looks like light; callers must mask out what came
  // from outside the symbol.
  ModuleLine Result;
  Result.Word[0] = Line.Word[0] << Shift;
  Result.Word[1] = (Line.Word[1] << Shift) | (Line.Word[0] >> (64 - Shift));
  Result.Word[2] = (Line.Word[2] << Shift) | (Line.Word[1] >> (64 - Shift));
  return Result;
}

// Modules 0..Count - 1.
ModuleLine FirstModules(int Count) {
  ModuleLine Result;
  for (int Word = 0; Word < 3; ++Word) {
    // For Count 130 the first two words are full and the third gets 2 bits. Full words have their
    // own branch because a shift by 64 is undefined.
    const int Bits = Count - 64 * Word;
    if (Bits >= 64)
      Result.Word[Word] = ~std::uint64_t{0};
    else if (Bits > 0)
      Result.Word[Word] = (std::uint64_t{1} << Bits) - 1;
  }
  return Result;
}

int Count(const ModuleLine& Line) {
  return std::popcount(Line.Word[0]) + std::popcount(Line.Word[1]) + std::popcount(Line.Word[2]);
}

// Rule 1 for one line: a run of n >= 5 equal modules costs 3 + (n - 5). Each module that begins
// five equal ones counts 1 (n - 4 per run) and each run counts 2 more.
int RunPenalty(const ModuleLine& Line, const ModuleLine& PairsInside) {
  ModuleLine Equal, Five, Starts;
  const ModuleLine Next = ShiftDown(Line, 1);
  for (int W = 0; W < 3; ++W) Equal.Word[W] = ~(Line.Word[W] ^ Next.Word[W]) & PairsInside.Word[W];
  const ModuleLine E1 = ShiftDown(Equal, 1), E2 = ShiftDown(Equal, 2), E3 = ShiftDown(Equal, 3);
  for (int W = 0; W < 3; ++W) Five.Word[W] = Equal.Word[W] & E1.Word[W] & E2.Word[W] & E3.Word[W];
  const ModuleLine Previous = ShiftUp(Five, 1);
  for (int W = 0; W < 3; ++W) Starts.Word[W] = Five.Word[W] & ~Previous.Word[W];
  return Count(Five) + 2 * Count(Starts);
}

// Rule 3 for one line: dark, light, dark, dark, dark, light, dark with four light modules inside
// the symbol after it or before it.
int FinderLikeCount(const ModuleLine& Line, const ModuleLine& PatternInside, const ModuleLine& AfterInside,
                    const ModuleLine& BeforeInside) {
  ModuleLine S[11];
  S[0] = Line;
  for (int Shift = 1; Shift <= 10; ++Shift) S[Shift] = ShiftDown(Line, Shift);
  ModuleLine P1 = ShiftUp(Line, 1), P2 = ShiftUp(Line, 2), P3 = ShiftUp(Line, 3), P4 = ShiftUp(Line, 4);
  int Total = 0;
  for (int W = 0; W < 3; ++W) {
    const std::uint64_t Pattern = S[0].Word[W] & ~S[1].Word[W] & S[2].Word[W] & S[3].Word[W] &
                                  S[4].Word[W] & ~S[5].Word[W] & S[6].Word[W] & PatternInside.Word[W];
    const std::uint64_t LightAfter =
        ~(S[7].Word[W] | S[8].Word[W] | S[9].Word[W] | S[10].Word[W]) & AfterInside.Word[W];
    const std::uint64_t LightBefore =
        ~(P1.Word[W] | P2.Word[W] | P3.Word[W] | P4.Word[W]) & BeforeInside.Word[W];
    // The OR counts a pattern once even when it has light modules on both sides.
    Total += std::popcount(Pattern & (LightAfter | LightBefore));
  }
  return Total;
}

}  // namespace

// Packs the 15 bits into one integer, bit 0 being the least significant. LevelBits 1 with mask 0
// gives Value 8 and remainder 0x3D6, so 0x23D6 ^ 0x5412 = 0x77C4.
int FormatInformation(int LevelBits, int MaskPattern) {
  const int Value = (LevelBits << 3) | MaskPattern;
  return ((Value << 10) | TMatrixUtil::BchRemainder(Value, 0x537)) ^ 0x5412;
}

// Version must be 1..40, as it indexes both arrays unchecked. call_once lets threads ask for the
// same version at once: one builds it and the others wait. The reference stays valid because the
// layouts are static.
const SymbolLayout& SymbolLayout::ForVersion(int Version) {
  static std::unique_ptr<SymbolLayout> Layouts[40];
  static std::once_flag Built[40];
  std::call_once(Built[Version - 1], [Version] { Layouts[Version - 1].reset(new SymbolLayout(Version)); });
  return *Layouts[Version - 1];
}

SymbolLayout::SymbolLayout(int Version) : FSide(17 + 4 * Version) {
  // Let the matrix builder lay out the function patterns, then read the layout off its grid.
  TByteMatrix Grid(FSide, FSide);
  TMatrixUtil Builder;
  Grid.Clear(255);
  Builder.PlaceFunctionPatterns(Version, Grid);
  Builder.PlaceVersionInformation(Version, Grid);
  TErrorCorrectionLevel Level;
  Level.SetOrdinal(ecoL);
  // Level and mask do not matter here. The call only claims the format cells, so that the data
  // walk below passes them by.
  Builder.PlaceFormatInformation(Level, 0, Grid);

  for (int I = 0; I < 15; ++I) {
    FFormatPositions[0][I] = {static_cast<std::uint8_t>(FormatInformationPositions[I][0]),
                              static_cast<std::uint8_t>(FormatInformationPositions[I][1])};
    FFormatPositions[1][I] = I < 8 ? Position{static_cast<std::uint8_t>(FSide - 1 - I), 8}
                                   : Position{8, static_cast<std::uint8_t>(FSide - 15 + I)};
    // Resetting the format cells to light leaves them 0 in the function lines, so ApplyMask has
    // only the dark ones to set.
    for (const auto& Copy : FFormatPositions) Grid.SetInteger(Copy[I].X, Copy[I].Y, 0);
  }

  FFunctionRows.assign(FSide, {});
  FFunctionColumns.assign(FSide, {});
  for (int Y = 0; Y < FSide; ++Y)
    for (int X = 0; X < FSide; ++X)
      if (Grid.Get(X, Y) == 1) {
        FFunctionRows[Y].Set(X);
        FFunctionColumns[X].Set(Y);
      }

  // The two-column zig-zag from the bottom right, skipping the vertical timing column.
  int Direction = -1;
  int X = FSide - 1;
  int Y = FSide - 1;
  // Cells still at -1 are the data region. Their order in FDataPositions is the order of the
  // codeword bits, and it must match PlaceDataBits. The largest side is 177, so coordinates fit a
  // byte.
  while (X > 0) {
    if (X == 6) X = 5;
    for (; Y >= 0 && Y < FSide; Y += Direction)
      for (int C = 0; C < 2; ++C)
        if (Grid.Get(X - C, Y) == -1)
          FDataPositions.push_back({static_cast<std::uint8_t>(X - C), static_cast<std::uint8_t>(Y)});
    Direction = -Direction;
    Y += Direction;
    X -= 2;
  }

  for (int Mask = 0; Mask < 8; ++Mask) {
    FMaskRows[Mask].assign(FSide, {});
    FMaskColumns[Mask].assign(FSide, {});
    // Mask lines cover data positions only, so XOR with them leaves function patterns and format
    // cells alone.
    for (const Position& P : FDataPositions)
      if (TMatrixUtil::MaskInverts(Mask, P.X, P.Y)) {
        FMaskRows[Mask][P.Y].Set(P.X);
        FMaskColumns[Mask][P.X].Set(P.Y);
      }
  }
}

void SymbolLayout::PlaceCodewords(const TByteArray& Codewords, BitSymbol& Symbol) const {
  Symbol.Side = FSide;
  Symbol.Rows = FFunctionRows;
  Symbol.Columns = FFunctionColumns;
  // Surplus codeword bits are dropped; data positions without a bit stay 0 until the mask is
  // applied.
  const std::size_t Bits = std::min(Codewords.size() * 8, FDataPositions.size());
  for (std::size_t I = 0; I < Bits; ++I)
    if ((Codewords[I >> 3] >> (7 - (I & 7))) & 1) {
      const Position P = FDataPositions[I];
      Symbol.Rows[P.Y].Set(P.X);
      Symbol.Columns[P.X].Set(P.Y);
    }
}

void SymbolLayout::ApplyMask(const BitSymbol& Unmasked, int MaskPattern, const TErrorCorrectionLevel& ECLevel,
                             BitSymbol& Masked) const {
  // Masked can be reused from one mask to the next, as the loop overwrites each of its words.
  // Unmasked must come from PlaceCodewords of this same layout.
  Masked.Side = FSide;
  Masked.Rows.resize(FSide);
  Masked.Columns.resize(FSide);
  const std::vector<ModuleLine>& MaskRows = FMaskRows[MaskPattern];
  const std::vector<ModuleLine>& MaskColumns = FMaskColumns[MaskPattern];
  for (int I = 0; I < FSide; ++I)
    for (int W = 0; W < 3; ++W) {
      Masked.Rows[I].Word[W] = Unmasked.Rows[I].Word[W] ^ MaskRows[I].Word[W];
      Masked.Columns[I].Word[W] = Unmasked.Columns[I].Word[W] ^ MaskColumns[I].Word[W];
    }
  const int Format = FormatInformation(ECLevel.Bits(), MaskPattern);
  // Setting is enough for the format bits, because these cells are still 0 after the XOR.
  for (int I = 0; I < 15; ++I)
    if ((Format >> I) & 1)
      for (const auto& Copy : FFormatPositions) {
        Masked.Rows[Copy[I].Y].Set(Copy[I].X);
        Masked.Columns[Copy[I].X].Set(Copy[I].Y);
      }
}

// Writes straight into the rows of Matrix, which must already be at least Side by Side.
void SymbolLayout::CopyToMatrix(const BitSymbol& Symbol, TByteMatrix& Matrix) {
  T2DByteArray& Cells = Matrix.GetArray();
  for (int Y = 0; Y < Symbol.Side; ++Y) {
    const ModuleLine& Row = Symbol.Rows[Y];
    std::uint8_t* Cell = Cells[Y].data();
    for (int X = 0; X < Symbol.Side; ++X) Cell[X] = static_cast<std::uint8_t>(Row.Get(X));
  }
}

// Adds up the four penalty rules. The masks built first say at which start positions a pair, a
// pattern or its light margin lies wholly inside the symbol; without them the zero bits beyond its
// edge would pass for light modules.
int MaskPenalty(const BitSymbol& Symbol) {
  const int Side = Symbol.Side;
  const ModuleLine PairsInside = FirstModules(Side - 1);
  const ModuleLine PatternInside = FirstModules(Side - 6);
  const ModuleLine AfterInside = FirstModules(Side - 10);
  ModuleLine BeforeInside = FirstModules(Side);
  // A pattern needs four modules before it, so it can start at module 4 at the earliest.
  BeforeInside.Word[0] &= ~std::uint64_t{0xF};

  int Runs = 0, Blocks = 0, FinderLike = 0, Dark = 0;
  for (int I = 0; I < Side; ++I) {
    const ModuleLine& Row = Symbol.Rows[I];
    Runs += RunPenalty(Row, PairsInside) + RunPenalty(Symbol.Columns[I], PairsInside);
    FinderLike += FinderLikeCount(Row, PatternInside, AfterInside, BeforeInside) +
                  FinderLikeCount(Symbol.Columns[I], PatternInside, AfterInside, BeforeInside);
    Dark += Count(Row);
    if (I + 1 < Side) {
      const ModuleLine& Below = Symbol.Rows[I + 1];
      ModuleLine Vertical;
      for (int W = 0; W < 3; ++W) Vertical.Word[W] = ~(Row.Word[W] ^ Below.Word[W]);
      const ModuleLine VerticalNext = ShiftDown(Vertical, 1);
      const ModuleLine RowNext = ShiftDown(Row, 1);
      for (int W = 0; W < 3; ++W)
        Blocks += std::popcount(Vertical.Word[W] & VerticalNext.Word[W] & ~(Row.Word[W] ^ RowNext.Word[W]) &
                                PairsInside.Word[W]);
    }
  }
  const int Total = Side * Side;
  // Integer division gives one step per full 5% that the dark share is away from half. For side 21
  // with 250 dark modules, 59 * 10 / 441 = 1, which costs 10.
  const int Balance = (std::abs(2 * Dark - Total) * 10) / Total;
  return Runs + 3 * Blocks + 40 * FinderLike + 10 * Balance;
}

}  // namespace orvane::detail
