#include "symbol_layout.h"

#include <bit>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "qrcode/reference/matrix_util.h"
#include "qrcode/qr_standard.h"

namespace orvane::fast {

namespace {

// A line of Words 64-bit words: 1 for sides up to 64, 2 up to 128, 3 above.
template <int Words>
struct Bits {
  std::uint64_t Word[Words];
};

template <int Words>
Bits<Words> Load(const ModuleLine& Line) {
  Bits<Words> Result;
  for (int W = 0; W < Words; ++W) Result.Word[W] = Line.Word[W];
  return Result;
}

// Module I of the result is module I + Shift of the line.
template <int Words>
Bits<Words> ShiftDown(const Bits<Words>& Line, int Shift) {
  Bits<Words> Result;
  for (int W = 0; W < Words; ++W) {
    Result.Word[W] = Line.Word[W] >> Shift;
    if (W + 1 < Words) Result.Word[W] |= Line.Word[W + 1] << (64 - Shift);
  }
  return Result;
}

// Module I of the result is module I - Shift of the line.
template <int Words>
Bits<Words> ShiftUp(const Bits<Words>& Line, int Shift) {
  Bits<Words> Result;
  for (int W = 0; W < Words; ++W) {
    Result.Word[W] = Line.Word[W] << Shift;
    if (W > 0) Result.Word[W] |= Line.Word[W - 1] >> (64 - Shift);
  }
  return Result;
}

// Modules 0..Count - 1.
template <int Words>
Bits<Words> FirstModules(int Count) {
  Bits<Words> Result;
  for (int W = 0; W < Words; ++W) {
    const int InWord = Count - 64 * W;
    Result.Word[W] = InWord >= 64 ? ~std::uint64_t{0} : InWord > 0 ? (std::uint64_t{1} << InWord) - 1 : 0;
  }
  return Result;
}

// The number of set bits; the popcount instruction is not part of the baseline instruction set.
inline int CountBits(std::uint64_t Value) {
#if defined(__POPCNT__)
  return std::popcount(Value);
#else
  Value = Value - ((Value >> 1) & 0x5555555555555555ULL);
  Value = (Value & 0x3333333333333333ULL) + ((Value >> 2) & 0x3333333333333333ULL);
  Value = (Value + (Value >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((Value * 0x0101010101010101ULL) >> 56);
#endif
}

template <int Words>
int Count(const Bits<Words>& Line) {
  int Total = 0;
  for (int W = 0; W < Words; ++W) Total += CountBits(Line.Word[W]);
  return Total;
}

// The masks that keep each rule inside the symbol.
template <int Words>
struct Limits {
  Bits<Words> PairsInside;    // modules with a right neighbour
  Bits<Words> PatternInside;  // modules that start seven inside
  Bits<Words> AfterInside;    // modules followed by four more inside
  Bits<Words> BeforeInside;   // modules preceded by four inside
  explicit Limits(int Side)
      : PairsInside(FirstModules<Words>(Side - 1)),
        PatternInside(FirstModules<Words>(Side - 6)),
        AfterInside(FirstModules<Words>(Side - 10)),
        BeforeInside(FirstModules<Words>(Side)) {
    BeforeInside.Word[0] &= ~std::uint64_t{0xF};
  }
};

// Rule 1 for one line: a run of n >= 5 equal modules costs N1 + (n - 5). Each module that begins
// five equal ones counts 1 (n - 4 per run) and each run counts N1 - 1 more.
template <int Words>
int RunPenalty(const Bits<Words>& Line, const Limits<Words>& Inside) {
  Bits<Words> Equal, Five, Starts;
  const Bits<Words> Next = ShiftDown(Line, 1);
  for (int W = 0; W < Words; ++W) Equal.Word[W] = ~(Line.Word[W] ^ Next.Word[W]) & Inside.PairsInside.Word[W];
  const Bits<Words> E1 = ShiftDown(Equal, 1), E2 = ShiftDown(Equal, 2), E3 = ShiftDown(Equal, 3);
  for (int W = 0; W < Words; ++W) Five.Word[W] = Equal.Word[W] & E1.Word[W] & E2.Word[W] & E3.Word[W];
  const Bits<Words> Previous = ShiftUp(Five, 1);
  for (int W = 0; W < Words; ++W) Starts.Word[W] = Five.Word[W] & ~Previous.Word[W];
  return Count(Five) + (PenaltyN1 - 1) * Count(Starts);
}

// Rule 3 for one line: dark, light, dark, dark, dark, light, dark with four light modules inside
// the symbol after it or before it.
template <int Words>
int FinderLikeCount(const Bits<Words>& Line, const Limits<Words>& Inside) {
  Bits<Words> S[11];
  S[0] = Line;
  for (int Shift = 1; Shift <= 10; ++Shift) S[Shift] = ShiftDown(Line, Shift);
  const Bits<Words> P1 = ShiftUp(Line, 1), P2 = ShiftUp(Line, 2), P3 = ShiftUp(Line, 3), P4 = ShiftUp(Line, 4);
  int Total = 0;
  for (int W = 0; W < Words; ++W) {
    const std::uint64_t Pattern = S[0].Word[W] & ~S[1].Word[W] & S[2].Word[W] & S[3].Word[W] & S[4].Word[W] &
                                  ~S[5].Word[W] & S[6].Word[W] & Inside.PatternInside.Word[W];
    if (Pattern == 0) continue;
    const std::uint64_t LightAfter =
        ~(S[7].Word[W] | S[8].Word[W] | S[9].Word[W] | S[10].Word[W]) & Inside.AfterInside.Word[W];
    const std::uint64_t LightBefore = ~(P1.Word[W] | P2.Word[W] | P3.Word[W] | P4.Word[W]) & Inside.BeforeInside.Word[W];
    Total += CountBits(Pattern & (LightAfter | LightBefore));
  }
  return Total;
}

template <int Words>
int Penalty(const BitSymbol& Symbol) {
  const int Side = Symbol.Side;
  const Limits<Words> Inside(Side);
  int Runs = 0, Blocks = 0, FinderLike = 0, Dark = 0;
  Bits<Words> Row = Load<Words>(Symbol.Rows[0]);
  for (int I = 0; I < Side; ++I) {
    const Bits<Words> Column = Load<Words>(Symbol.Columns[I]);
    Runs += RunPenalty(Row, Inside) + RunPenalty(Column, Inside);
    FinderLike += FinderLikeCount(Row, Inside) + FinderLikeCount(Column, Inside);
    Dark += Count(Row);
    if (I + 1 == Side) break;
    // Rule 2: a 2 x 2 block of one colour starts where both rows agree at X and X + 1 and the
    // row agrees with itself from X to X + 1.
    const Bits<Words> Below = Load<Words>(Symbol.Rows[I + 1]);
    Bits<Words> Vertical;
    for (int W = 0; W < Words; ++W) Vertical.Word[W] = ~(Row.Word[W] ^ Below.Word[W]);
    const Bits<Words> VerticalNext = ShiftDown(Vertical, 1);
    const Bits<Words> RowNext = ShiftDown(Row, 1);
    for (int W = 0; W < Words; ++W)
      Blocks += CountBits(Vertical.Word[W] & VerticalNext.Word[W] & ~(Row.Word[W] ^ RowNext.Word[W]) &
                          Inside.PairsInside.Word[W]);
    Row = Below;
  }
  const int Total = Side * Side;
  const int Balance = (std::abs(2 * Dark - Total) * 10) / Total;
  return Runs + PenaltyN2 * Blocks + PenaltyN3 * FinderLike + PenaltyN4 * Balance;
}

}  // namespace

int FormatInformation(int LevelBits, int MaskPattern) {
  const int Value = (LevelBits << 3) | MaskPattern;
  return ((Value << 10) | TMatrixUtil::BchRemainder(Value, FormatInformationPoly)) ^ FormatInformationMask;
}

const SymbolLayout& SymbolLayout::ForVersion(int Version) {
  static std::unique_ptr<SymbolLayout> Layouts[MaxVersion];
  static std::once_flag Built[MaxVersion];
  std::call_once(Built[Version - 1], [Version] { Layouts[Version - 1].reset(new SymbolLayout(Version)); });
  return *Layouts[Version - 1];
}

SymbolLayout::SymbolLayout(int Version) : FSide(SymbolSide(Version)) {
  // Let the matrix builder lay out the function patterns, then read the layout off its grid.
  TByteMatrix Grid(FSide, FSide);
  TMatrixUtil Builder;
  Grid.Clear(255);
  Builder.PlaceFunctionPatterns(Version, Grid);
  Builder.PlaceVersionInformation(Version, Grid);
  TErrorCorrectionLevel Level;
  Level.SetOrdinal(ecoL);
  Builder.PlaceFormatInformation(Level, 0, Grid);

  for (int I = 0; I < FormatInformationBitCount; ++I) {
    FFormatPositions[0][I] = {static_cast<std::uint8_t>(FormatInformationPositions[I][0]),
                              static_cast<std::uint8_t>(FormatInformationPositions[I][1])};
    FFormatPositions[1][I] = I < 8 ? Position{static_cast<std::uint8_t>(FSide - 1 - I), 8}
                                   : Position{8, static_cast<std::uint8_t>(FSide - 15 + I)};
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

  for (int Mask = 0; Mask < MaskPatternCount; ++Mask) {
    FMaskRows[Mask].assign(FSide, {});
    FMaskColumns[Mask].assign(FSide, {});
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
  for (int I = 0; I < FormatInformationBitCount; ++I)
    if ((Format >> I) & 1)
      for (const auto& Copy : FFormatPositions) {
        Masked.Rows[Copy[I].Y].Set(Copy[I].X);
        Masked.Columns[Copy[I].X].Set(Copy[I].Y);
      }
}

void SymbolLayout::CopyToMatrix(const BitSymbol& Symbol, TByteMatrix& Matrix) {
  T2DByteArray& Cells = Matrix.GetArray();
  for (int Y = 0; Y < Symbol.Side; ++Y) {
    const ModuleLine& Row = Symbol.Rows[Y];
    std::uint8_t* Cell = Cells[Y].data();
    for (int X = 0; X < Symbol.Side; ++X) Cell[X] = static_cast<std::uint8_t>(Row.Get(X));
  }
}

int MaskPenalty(const BitSymbol& Symbol) {
  if (Symbol.Side <= 64) return Penalty<1>(Symbol);
  if (Symbol.Side <= 128) return Penalty<2>(Symbol);
  return Penalty<3>(Symbol);
}

}  // namespace orvane::fast
