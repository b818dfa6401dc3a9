#include "symbol_helpers.h"

#include <sstream>

#include <cstdio>

#include <gtest/gtest.h>

#include "qrcode/encoder.h"
#include "qrcode/reference/matrix_util.h"
#include "qrcode/symbol_encoding.h"
#include "qrcode/version.h"
#include "unicode/utf8.h"

namespace orvane::testing {

TErrorCorrectionLevel LevelOf(TErrorCorrectionOrdinal Ordinal) {
  TErrorCorrectionLevel Level;
  Level.SetOrdinal(Ordinal);
  return Level;
}

bool GridCarries(const ModuleGrid& Grid, const std::string& Text) {
#ifdef ORVANE_HAVE_ZBAR
  const std::optional<std::string> Read = DecodeSingle(Grid);
  if (Read != Text) ADD_FAILURE() << "zbar read " << (Read ? "\"" + *Read + "\"" : std::string("nothing"));
  return Read == Text;
#else
  const int Version = (static_cast<int>(Grid.size()) - 8 - 17) / 4;
  const std::optional<std::u16string> Wide = unicode::DecodeUtf8(Text);
  if (!Wide || Version < 1 || Version > 40) return false;
  bool Found = false;
  for (TErrorCorrectionOrdinal Level : {ecoL, ecoM, ecoQ, ecoH}) {
    const EncodedSymbol Own = EncodeSymbol(*Wide, Level, EncodingAuto, VersionChoice::Exactly(Version));
    if (Own.Symbol && GridOf(*Own.Symbol) == Grid) Found = true;
  }
  return Found;
#endif
}

ModuleGrid GridOf(const TQRCodeGenerator& Generator) {
  ModuleGrid Grid(Generator.Rows(), std::vector<bool>(Generator.Columns()));
  for (int Row = 0; Row < Generator.Rows(); ++Row)
    for (int Column = 0; Column < Generator.Columns(); ++Column) Grid[Row][Column] = Generator.IsBlack(Row, Column);
  return Grid;
}

ModuleGrid GridOf(const TByteMatrix& Matrix) {
  ModuleGrid Grid(Matrix.Height(), std::vector<bool>(Matrix.Width()));
  for (int Y = 0; Y < Matrix.Height(); ++Y)
    for (int X = 0; X < Matrix.Width(); ++X) Grid[Y][X] = Matrix.Get(X, Y) == 1;
  return Grid;
}

ModuleGrid GridFromPicture(const std::vector<std::string>& Rows) {
  ModuleGrid Grid;
  for (const std::string& Row : Rows) {
    std::vector<bool> Line;
    for (char C : Row) Line.push_back(C == '#');
    Grid.push_back(Line);
  }
  return Grid;
}

ModuleGrid GridFromText(const std::string& Text, char Dark) {
  ModuleGrid Grid;
  std::istringstream Lines(Text);
  for (std::string Line; std::getline(Lines, Line);) {
    Grid.emplace_back();
    for (char C : Line) Grid.back().push_back(C == Dark);
  }
  return Grid;
}

std::vector<std::uint8_t> ReadCodewords(const TByteMatrix& Matrix, int Version, int MaskPattern) {
  const int Side = Matrix.Width();
  const int TotalBits = version_table::TotalCodewords(Version) * 8;
  TBitArray Zeros, Ones;
  for (int I = 0; I < TotalBits; ++I) {
    Zeros.AppendBit(false);
    Ones.AppendBit(true);
  }
  const TErrorCorrectionLevel Level = LevelOf(ecoL);
  TByteMatrix WithZeros(Side, Side), WithOnes(Side, Side);
  TMatrixUtil().BuildMatrix(Zeros, Level, Version, 0, WithZeros);
  TMatrixUtil().BuildMatrix(Ones, Level, Version, 0, WithOnes);

  TBitArray Bits;
  int Direction = -1;
  int X = Side - 1;
  int Y = Side - 1;
  while (X > 0 && Bits.GetSize() < TotalBits) {
    if (X == 6) X = 5;
    for (; Y >= 0 && Y < Side; Y += Direction)
      for (int C = 0; C < 2; ++C)
        if (WithZeros.Get(X - C, Y) != WithOnes.Get(X - C, Y) && Bits.GetSize() < TotalBits)
          Bits.AppendBit((Matrix.Get(X - C, Y) == 1) != TMatrixUtil::MaskInverts(MaskPattern, X - C, Y));
    Direction = -Direction;
    Y += Direction;
    X -= 2;
  }
  TByteArray Codewords(TotalBits / 8);
  Bits.ToBytes(0, Codewords, 0, TotalBits / 8);
  return Codewords;
}

TBitArray BitsOf(const std::vector<std::uint8_t>& Codewords) {
  TBitArray Bits;
  for (std::uint8_t Codeword : Codewords) Bits.AppendBits(Codeword, 8);
  return Bits;
}

std::string BitString(const TBitArray& Bits) {
  std::string Text;
  for (int I = 0; I < Bits.GetSize(); ++I) Text.push_back(Bits.Get(I) ? '1' : '0');
  return Text;
}

std::string Hex(const std::vector<std::uint8_t>& Codewords, std::size_t Count) {
  std::string Text;
  for (std::size_t I = 0; I < Count && I < Codewords.size(); ++I) {
    char Pair[4];
    std::snprintf(Pair, sizeof Pair, "%02X", Codewords[I]);
    if (!Text.empty()) Text.push_back(' ');
    Text += Pair;
  }
  return Text;
}

}  // namespace orvane::testing
