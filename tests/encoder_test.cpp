#include "qrcode/encoder.h"

#include <gtest/gtest.h>

#include "qrcode/errors.h"
#include "qrcode/reference/mask_penalty.h"
#include "qrcode/reference/matrix_util.h"
#include "support/symbol_helpers.h"

namespace orvane {
namespace {

using testing::Hex;
using testing::ReadCodewords;

class Encoder : public ::testing::Test {
protected:
  static TErrorCorrectionLevel Level(TErrorCorrectionOrdinal Ordinal) { return testing::LevelOf(Ordinal); }

  struct Result {
    std::u16string Filtered;
    TMode Mode;
    int Version;
    int Mask;
    std::vector<std::uint8_t> Codewords;  // as placed in the symbol
  };

  static Result Encode(const std::u16string& Text, int Encoding, TErrorCorrectionOrdinal Ordinal,
                       int ForcedVersion = AnyVersion) {
    TEncoder E;
    E.SetForcedVersion(ForcedVersion);
    TQRCode QRCode;
    Result R;
    R.Filtered = E.Encode(Text, Encoding, Level(Ordinal), QRCode);
    EXPECT_FALSE(E.EncoderError());
    R.Mode = QRCode.Mode();
    R.Version = QRCode.Version();
    R.Mask = QRCode.MaskPattern();
    R.Codewords = ReadCodewords(*QRCode.Matrix(), R.Version, R.Mask);
    return R;
  }

  // The data codewords of a version 1-L symbol: Prefix, then the pad codewords.
  static std::string VersionOneLowData(std::string Prefix) {
    const int Pads = 19 - static_cast<int>((Prefix.size() + 1) / 3);
    for (int I = 0; I < Pads; ++I) Prefix += I % 2 == 0 ? " EC" : " 11";
    return Prefix;
  }
};

TEST_F(Encoder, DataCodewordsOfTheStandardsExamples) {
  struct Case {
    std::u16string Text;
    TMode Mode;
    const char* Prefix;
  };
  const Case Cases[] = {
      {u"12345", qmNumeric, "10 14 7B 5A 00"},
      {u"AC-42", qmAlphanumeric, "20 29 CE E7 21 00"},
      {u"", qmByte, "40 00"},
      {u"\u65E5\u672C", qmByte, "40 6E 69 7A 5E 69 CA C0"},
  };
  for (const Case& C : Cases) {
    const Result R = Encode(C.Text, EncodingAuto, ecoL);
    EXPECT_EQ(R.Mode, C.Mode);
    EXPECT_EQ(R.Version, 1);
    EXPECT_EQ(Hex(R.Codewords, 19), VersionOneLowData(C.Prefix));
  }
}

TEST_F(Encoder, VersionOneMSymbolCarriesTheStandardsErrorCorrection) {
  // "01234567" at 1-M: data 10 20 0C 56 61 80 EC 11 ..., EC A5 24 D4 C1 ED 36 C7 87 2C 55.
  const Result R = Encode(u"01234567", EncodingAuto, ecoM);
  EXPECT_EQ(Hex(R.Codewords, 26),
            "10 20 0C 56 61 80 EC 11 EC 11 EC 11 EC 11 EC 11 A5 24 D4 C1 ED 36 C7 87 2C 55");
}

TEST_F(Encoder, ModeAndCharactersKept) {
  struct Case {
    std::u16string Text;
    int Encoding;
    TMode Mode;
    std::u16string Filtered;
  };
  const Case Cases[] = {
      {u"hello", EncodingAuto, qmByte, u"hello"},
      {u"HELLO", EncodingAuto, qmAlphanumeric, u"HELLO"},
      {u"Caf\u00E9", EncodingAuto, qmByte, u"Caf\u00E9"},
      {u"12\r\n34", EncodingAuto, qmByte, u"12\r\n34"},
      {u"A B$%*+-./:", EncodingAuto, qmAlphanumeric, u"A B$%*+-./:"},
      {u"12a3", EncodingNumeric, qmNumeric, u"123"},
      {u"ab-C", EncodingAlphanumeric, qmAlphanumeric, u"-C"},
      {u"A\u65E5", EncodingLatin1, qmByte, u"A"},
      {u"A\u65E5", EncodingUtf8Bom, qmByte, u"A\u65E5"},
      {u"abc", 7, qmByte, u""},
  };
  for (const Case& C : Cases) {
    const Result R = Encode(C.Text, C.Encoding, ecoM);
    EXPECT_EQ(R.Mode, C.Mode) << C.Encoding;
    EXPECT_EQ(R.Filtered, C.Filtered) << C.Encoding;
  }
  // An unknown encoding value gives an empty byte segment: mode 0100, count 0.
  EXPECT_EQ(Hex(Encode(u"abc", 7, ecoL).Codewords, 3), "40 00 EC");
  // The count of a UTF-8 text is its number of bytes: 4 for "A" after a byte-order mark.
  EXPECT_EQ(Hex(Encode(u"A", EncodingUtf8Bom, ecoL).Codewords, 6), "40 4E FB BB F4 10");
}

TEST_F(Encoder, ForcedVersionFitsOrRaises) {
  EXPECT_EQ(Encode(std::u16string(17, u'a'), EncodingAuto, ecoL, 1).Version, 1);
  EXPECT_EQ(Encode(u"a", EncodingAuto, ecoL, 3).Version, 3);

  TEncoder E;
  E.SetForcedVersion(1);
  TQRCode QRCode;
  try {
    E.Encode(std::u16string(18, u'a'), EncodingAuto, Level(ecoL), QRCode);
    FAIL() << "18 letters fit version 1-L";
  } catch (const EQRMatrixTooLarge& Error) {
    EXPECT_STREQ(Error.what(), "Trying to store too many bytes");
  }
  // Nothing was written to the record.
  EXPECT_EQ(QRCode.Matrix(), nullptr);
  EXPECT_EQ(QRCode.Version(), -1);
  EXPECT_EQ(QRCode.ECLevel(), nullptr);

  E.SetForcedVersion(41);
  EXPECT_THROW(E.Encode(u"1", EncodingAuto, Level(ecoL), QRCode), EQRMatrixTooLarge);
}

TEST_F(Encoder, LargestTextsOfVersionForty) {
  struct Case {
    std::u16string Text;
    TErrorCorrectionOrdinal Level;
    bool Fits;
  };
  const Case Cases[] = {
      {std::u16string(7089, u'7'), ecoL, true},   {std::u16string(7090, u'7'), ecoL, false},
      {std::u16string(4296, u'Z'), ecoL, true},   {std::u16string(4297, u'Z'), ecoL, false},
      {std::u16string(2953, u'z'), ecoL, true},   {std::u16string(2954, u'z'), ecoL, false},
      {std::u16string(1273, u'z'), ecoH, true},   {std::u16string(1274, u'z'), ecoH, false},
  };
  for (const Case& C : Cases) {
    TEncoder E;
    TQRCode QRCode;
    if (C.Fits) {
      E.Encode(C.Text, EncodingAuto, Level(C.Level), QRCode);
      EXPECT_EQ(QRCode.Version(), 40) << C.Text.size();
      EXPECT_FALSE(E.EncoderError());
    } else {
      EXPECT_THROW(E.Encode(C.Text, EncodingAuto, Level(C.Level), QRCode), EQRMatrixTooLarge) << C.Text.size();
    }
  }
}

TEST_F(Encoder, VersionGrowsWhenTheCountWidens) {
  // 230 bytes fill version 9-L exactly with an 8-bit count; 231 need version 10, whose count
  // is 16 bits wide.
  EXPECT_EQ(Encode(std::u16string(230, u'a'), EncodingAuto, ecoL).Version, 9);
  EXPECT_EQ(Encode(std::u16string(231, u'a'), EncodingAuto, ecoL).Version, 10);
}

TEST_F(Encoder, ResultRecord) {
  TEncoder E;
  TQRCode QRCode;
  E.Encode(u"HELLO", EncodingAuto, Level(ecoQ), QRCode);
  ASSERT_NE(QRCode.ECLevel(), nullptr);
  EXPECT_EQ(QRCode.ECLevel()->Ordinal(), ecoQ);
  EXPECT_EQ(QRCode.Mode(), qmAlphanumeric);
  EXPECT_EQ(QRCode.Version(), 1);
  EXPECT_TRUE(TQRCode::IsValidMaskPattern(QRCode.MaskPattern()));
  EXPECT_EQ(QRCode.MatrixWidth(), -1);
  EXPECT_EQ(QRCode.NumTotalBytes(), -1);
  EXPECT_EQ(QRCode.NumDataBytes(), -1);
  EXPECT_EQ(QRCode.NumRSBlocks(), -1);
  EXPECT_FALSE(QRCode.IsValid());
  EXPECT_EQ(QRCode.At(0, 0), 1);
  EXPECT_FALSE(QRCode.QRCodeError());

  QRCode.SetAll(1, 26, 13, 1, 13, 21);
  EXPECT_TRUE(QRCode.IsValid());

  TQRCode Empty;
  EXPECT_EQ(Empty.At(0, 0), -1);
  EXPECT_TRUE(Empty.QRCodeError());
}

// A level object that was never written is level L: its symbol is the L symbol, format
// information included, and a reader decodes it.
TEST_F(Encoder, AFreshLevelEncodesLevelL) {
  TEncoder E;
  TQRCode Fresh, Written;
  E.Encode(u"HELLO WORLD", EncodingAuto, TErrorCorrectionLevel(), Fresh);
  E.Encode(u"HELLO WORLD", EncodingAuto, Level(ecoL), Written);
  ASSERT_NE(Fresh.Matrix(), nullptr);
  EXPECT_EQ(Fresh.Matrix()->GetArray(), Written.Matrix()->GetArray());
  testing::ModuleGrid Grid(29, std::vector<bool>(29, false));
  for (int Y = 0; Y < 21; ++Y)
    for (int X = 0; X < 21; ++X) Grid[Y + 4][X + 4] = Fresh.Matrix()->Get(X, Y) == 1;
  EXPECT_TRUE(testing::GridCarries(Grid, "HELLO WORLD"));
}

// The chosen mask has the lowest penalty of the eight, the lower number on a tie, and the
// symbol is the matrix builder's symbol for that mask.
TEST_F(Encoder, ChoosesTheMaskWithTheLowestPenalty) {
  struct Case {
    std::u16string Text;
    TErrorCorrectionOrdinal Level;
  };
  const Case Cases[] = {
      {u"", ecoL},          {u"HELLO WORLD", ecoM}, {u"\u65E5\u672C\u8A9E", ecoH},
      {std::u16string(300, u'x'), ecoQ}, {std::u16string(1500, u'5'), ecoM},
  };
  for (const Case& C : Cases) {
    TEncoder E;
    TQRCode QRCode;
    E.Encode(C.Text, EncodingAuto, Level(C.Level), QRCode);
    const TBitArray Bits = testing::BitsOf(ReadCodewords(*QRCode.Matrix(), QRCode.Version(), QRCode.MaskPattern()));
    const int Side = QRCode.Matrix()->Width();
    int Best = -1, Lowest = 0;
    for (int Mask = 0; Mask < 8; ++Mask) {
      TByteMatrix Trial(Side, Side);
      TMatrixUtil().BuildMatrix(Bits, Level(C.Level), QRCode.Version(), Mask, Trial);
      const int Penalty = reference::MaskPenalty(Trial);
      if (Best < 0 || Penalty < Lowest) Best = Mask, Lowest = Penalty;
      if (Mask == QRCode.MaskPattern()) {
        EXPECT_EQ(Trial.GetArray(), QRCode.Matrix()->GetArray());
      }
    }
    EXPECT_EQ(QRCode.MaskPattern(), Best) << C.Text.size();
  }
}

TEST_F(Encoder, AlphanumericValues) {
  const std::u16string Table = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  for (std::size_t I = 0; I < Table.size(); ++I) EXPECT_EQ(TEncoder::AlphanumericValue(Table[I]), int(I));
  for (char16_t C : {u'a', u'#', u'\r', u'`', u'\u00C9', u'\uFF21'}) EXPECT_EQ(TEncoder::AlphanumericValue(C), -1);
}

}  // namespace
}  // namespace orvane
