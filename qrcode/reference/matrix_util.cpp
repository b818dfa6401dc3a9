/*
 * Builds a symbol's grid by claiming cells in layers. BuildMatrix marks the whole grid unset, lays
 * the fixed patterns, format bits and version bits, and lets PlaceDataBits fill what is still
 * unset. The unset marker is what the steps share: it tells the later ones which cells are taken,
 * so their order matters. Failures do not stop a build; they set FMatrixUtilError, which no method
 * here clears again.
 */
#include "matrix_util.h"

#include "qrcode/qr_standard.h"

namespace orvane {

namespace {

// The finder pattern: a 7 x 7 dark ring, a 5 x 5 light ring, a 3 x 3 dark core.
constexpr std::uint8_t FinderSquare[7][7] = {
    {1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 0, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 1, 1, 1, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1},
};
// The row is eight long and the column seven, so the row alone covers the corner module where they
// meet. Two eights would overlap there and PlaceGuarded would report an error.
constexpr std::uint8_t SeparatorRow[1][8] = {{0, 0, 0, 0, 0, 0, 0, 0}};
constexpr std::uint8_t SeparatorColumn[7][1] = {{0}, {0}, {0}, {0}, {0}, {0}, {0}};
// The alignment pattern: a 5 x 5 dark ring, a 3 x 3 light ring, a dark centre.
constexpr std::uint8_t AlignmentSquare[5][5] = {
    {1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1},
};

int BitLength(unsigned Value) {
  int Length = 0;
  while (Value != 0) {
    ++Length;
    Value >>= 1;
  }
  return Length;
}

bool IsUnset(int Value) { return Value == -1; }

}  // namespace

// The coordinates jump over row 6 and column 6, where the timing patterns run.
const int FormatInformationPositions[FormatInformationBitCount][2] = {
    {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
    {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8},
};

void TMatrixUtil::BuildMatrix(const TBitArray& DataBits, const TErrorCorrectionLevel& ECLevel, int Version,
                              int MaskPattern, TByteMatrix& Matrix) {
  // IsUnset depends on Get reading this filler back as -1.
  Matrix.Clear(255);
  PlaceFunctionPatterns(Version, Matrix);
  PlaceFormatInformation(ECLevel, MaskPattern, Matrix);
  PlaceVersionInformation(Version, Matrix);
  PlaceDataBits(DataBits, MaskPattern, Matrix);
}

bool TMatrixUtil::MaskInverts(int MaskPattern, int X, int Y) {
  switch (MaskPattern) {
    case 0: return (Y + X) % 2 == 0;
    case 1: return Y % 2 == 0;
    case 2: return X % 3 == 0;
    case 3: return (Y + X) % 3 == 0;
    // Integer division makes blocks three columns wide and two rows high: X = 3, Y = 2 gives 1 + 1
    // = 2, which is even, so the module is inverted.
    case 4: return (Y / 2 + X / 3) % 2 == 0;
    case 5: return (Y * X) % 2 + (Y * X) % 3 == 0;
    case 6: return ((Y * X) % 2 + (Y * X) % 3) % 2 == 0;
    case 7: return ((Y * X) % 3 + (Y + X) % 2) % 2 == 0;
    default: return false;
  }
}

// Long division in which XOR is the subtraction: each round lines Poly up with the highest set bit
// of the remainder and clears it. For Value 1 and Poly 0x537 (11 bits), 1 << 10 = 0x400, and 0x400
// ^ 0x537 = 0x137 has 9 bits, so the loop ends. Poly must not be 0.
int TMatrixUtil::BchRemainder(int Value, int Poly) {
  const int PolyLength = BitLength(static_cast<unsigned>(Poly));
  unsigned Remainder = static_cast<unsigned>(Value) << (PolyLength - 1);
  while (BitLength(Remainder) >= PolyLength)
    Remainder ^= static_cast<unsigned>(Poly) << (BitLength(Remainder) - PolyLength);
  return static_cast<int>(Remainder);
}

TBitArray TMatrixUtil::FormatInformationBits(const TErrorCorrectionLevel& ECLevel, int MaskPattern) {
  TBitArray Bits;
  if (MaskPattern >= 0 && MaskPattern < MaskPatternCount) {
    const int Value = (ECLevel.Bits() << 3) | MaskPattern;
    Bits.AppendBits(Value, 5);
    Bits.AppendBits(BchRemainder(Value, FormatInformationPoly), 10);
    TBitArray Mask;
    Mask.AppendBits(FormatInformationMask, FormatInformationBitCount);
    // Level bits 0 with mask 0 have remainder 0, so without this XOR their fifteen modules would
    // all be light.
    Bits.XorOperation(Mask);
  }
  // A mask pattern out of range leaves Bits empty and is caught here.
  if (Bits.GetSize() != FormatInformationBitCount) FMatrixUtilError = true;
  return Bits;
}

TBitArray TMatrixUtil::VersionInformationBits(int Version) {
  TBitArray Bits;
  Bits.AppendBits(Version, 6);
  Bits.AppendBits(BchRemainder(Version, VersionInformationPoly), 12);
  if (Bits.GetSize() != VersionInformationBitCount) FMatrixUtilError = true;
  return Bits;
}

// Stops at the first taken cell; the cells written before it keep their new values.
template <int Rows, int Columns>
void TMatrixUtil::PlaceGuarded(const std::uint8_t (&Pattern)[Rows][Columns], int Left, int Top,
                               TByteMatrix& Matrix) {
  for (int Y = 0; Y < Rows; ++Y)
    for (int X = 0; X < Columns; ++X) {
      if (!IsUnset(Matrix.Get(Left + X, Top + Y))) {
        FMatrixUtilError = true;
        return;
      }
      Matrix.SetInteger(Left + X, Top + Y, Pattern[Y][X]);
    }
}

void TMatrixUtil::PlaceFunctionPatterns(int Version, TByteMatrix& Matrix) {
  PlaceFinderPatterns(Matrix);
  PlaceDarkModule(Matrix);
  // Alignment squares go before the timing patterns. A square centred on row or column 6 would
  // otherwise find its centre taken and be skipped, while the timing step simply passes over cells
  // already set.
  PlaceAlignmentPatterns(Version, Matrix);
  PlaceTimingPatterns(Matrix);
}

void TMatrixUtil::PlaceFinderPatterns(TByteMatrix& Matrix) {
  const int W = Matrix.Width();
  const int H = Matrix.Height();
  PlaceGuarded(FinderSquare, 0, 0, Matrix);
  PlaceGuarded(FinderSquare, W - 7, 0, Matrix);
  PlaceGuarded(FinderSquare, 0, W - 7, Matrix);
  PlaceGuarded(SeparatorRow, 0, 7, Matrix);
  PlaceGuarded(SeparatorRow, W - 8, 7, Matrix);
  PlaceGuarded(SeparatorRow, 0, W - 8, Matrix);
  PlaceGuarded(SeparatorColumn, 7, 0, Matrix);
  PlaceGuarded(SeparatorColumn, H - 8, 0, Matrix);
  PlaceGuarded(SeparatorColumn, 7, H - 7, Matrix);
}

void TMatrixUtil::PlaceDarkModule(TByteMatrix& Matrix) {
  const int Y = Matrix.Height() - 8;
  if (Matrix.Get(8, Y) == 0) {
    FMatrixUtilError = true;
    return;
  }
  Matrix.SetInteger(8, Y, 1);
}

void TMatrixUtil::PlaceAlignmentPatterns(int Version, TByteMatrix& Matrix) {
  if (Version < 2) return;
  const std::vector<int> Centers = version_table::AlignmentCenters(Version);
  // The centres form a full grid of pairs; one that falls inside a finder pattern finds its cell
  // taken and gets no square.
  for (int CenterY : Centers)
    for (int CenterX : Centers)
      if (IsUnset(Matrix.Get(CenterX, CenterY)))
        PlaceGuarded(AlignmentSquare, CenterX - 2, CenterY - 2, Matrix);
}

void TMatrixUtil::PlaceTimingPatterns(TByteMatrix& Matrix) {
  for (int I = 8; I < Matrix.Width() - 8; ++I) {
    const int Value = (I + 1) % 2;
    if (IsUnset(Matrix.Get(I, 6))) Matrix.SetInteger(I, 6, Value);
    if (IsUnset(Matrix.Get(6, I))) Matrix.SetInteger(6, I, Value);
  }
}

void TMatrixUtil::PlaceFormatInformation(const TErrorCorrectionLevel& ECLevel, int MaskPattern,
                                         TByteMatrix& Matrix) {
  const TBitArray Bits = FormatInformationBits(ECLevel, MaskPattern);
  const int W = Matrix.Width();
  const int H = Matrix.Height();
  for (int I = 0; I < FormatInformationBitCount; ++I) {
    const bool Bit = Bits.Get(FormatInformationBitCount - 1 - I);
    Matrix.SetBoolean(FormatInformationPositions[I][0], FormatInformationPositions[I][1], Bit);
    if (I < 8)
      Matrix.SetBoolean(W - 1 - I, 8, Bit);
    else
      Matrix.SetBoolean(8, H - 15 + I, Bit);
  }
}

void TMatrixUtil::PlaceVersionInformation(int Version, TByteMatrix& Matrix) {
  if (Version < FirstVersionWithVersionInformation) return;
  const TBitArray Bits = VersionInformationBits(Version);
  const int H = Matrix.Height();
  // The least significant bit goes first, to (0, H - 11). The two copies mirror each other across
  // the diagonal, which lets H serve for both axes.
  int K = VersionInformationBitCount - 1;
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 3; ++J) {
      const bool Bit = Bits.Get(K--);
      Matrix.SetBoolean(I, H - 11 + J, Bit);
      Matrix.SetBoolean(H - 11 + J, I, Bit);
    }
}

void TMatrixUtil::PlaceDataBits(const TBitArray& DataBits, int MaskPattern, TByteMatrix& Matrix) {
  const int W = Matrix.Width();
  const int H = Matrix.Height();
  const int BitCount = DataBits.GetSize();
  int BitIndex = 0;
  int Direction = -1;
  int X = W - 1;
  int Y = H - 1;
  while (X > 0) {
    // Column 6 belongs to the vertical timing pattern. Stepping over it keeps the remaining pairs
    // at 5-4, 3-2 and 1-0, so column 0 is reached too.
    if (X == 6) X = 5;
    while (Y >= 0 && Y < H) {
      for (int C = 0; C < 2; ++C) {
        const int XX = X - C;
        if (!IsUnset(Matrix.Get(XX, Y))) continue;
        bool Bit = false;
        // Taken cells use up no bit. Once DataBits runs out, the remaining cells carry 0, which is
        // still masked.
        if (BitIndex < BitCount) Bit = DataBits.Get(BitIndex++);
        if (MaskInverts(MaskPattern, XX, Y)) Bit = !Bit;
        Matrix.SetBoolean(XX, Y, Bit);
      }
      Y += Direction;
    }
    Direction = -Direction;
    // Y has just left the grid, at -1 or H; one step in the new direction puts it back on the edge
    // row.
    Y += Direction;
    X -= 2;
  }
  // Only bits left over after the last cell are an error here; running out early is not.
  if (BitIndex != BitCount) FMatrixUtilError = true;
}

}  // namespace orvane
