/*
 * Turns a text into a finished QR symbol. Encode settles the mode, filters the text to what that
 * mode can hold, writes its data bits, chooses the version and joins mode, character count and
 * data; EncodeSegmented does the same for a text split into segments of different modes. Both hand
 * their bits to FinishSymbol, which pads them, adds error correction, interleaves the blocks,
 * places the codewords and picks the mask. A text that fits no allowed version raises
 * EQRMatrixTooLarge, while broken internal conditions go to SetEncoderError.
 */
#include "encoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <typeinfo>

#include "errors.h"
#include "fast/error_correction.h"
#include "fast/symbol_layout.h"
#include "kanji_table.h"
#include "qr_standard.h"
#include "segmentation.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace orvane {

namespace {

bool IsDigit(char16_t Character) { return Character >= u'0' && Character <= u'9'; }

// The best of the eight masks: the lowest penalty, the lower mask number on a tie.
int SelectMaskPattern(const fast::SymbolLayout& Layout, const fast::BitSymbol& Unmasked,
                      const TErrorCorrectionLevel& ECLevel, fast::BitSymbol& Trial) {
  int BestMask = -1;
  int LowestPenalty = INT_MAX;
  for (int Mask = 0; Mask < MaskPatternCount; ++Mask) {
    Layout.ApplyMask(Unmasked, Mask, ECLevel, Trial);
    const int Penalty = fast::MaskPenalty(Trial);
    if (Penalty < LowestPenalty) {
      LowestPenalty = Penalty;
      BestMask = Mask;
    }
  }
  return BestMask;
}

}  // namespace

std::u16string TEncoder::Encode(const std::u16string& Content, int EncodeOptions,
                                const TErrorCorrectionLevel& ECLevel, TQRCode& QRCode) {
  if (EncodeOptions == EncodingSegmented) return EncodeSegmented(Content, ECLevel, QRCode);
  // When EncodingAuto ends in byte mode, SelectMode puts the byte encoding it chose into this
  // copy; the filter, the count and the data must all use that same value.
  int Options = EncodeOptions;
  const TMode Mode = SelectMode(Content, Options);

  // A text too long for the version in force is turned away here, before the filtered copy and
  // the data bits would take memory in proportion to it.
  const long long ContentBits = ContentBitCount(Content, Mode, Options);
  // Called only for its exception; the version itself is chosen below from the real bits. A count
  // of -1 skips the check.
  if (ContentBits >= 0) ChooseVersionFor(ModeIndicatorBits + ContentBits, Mode, ECLevel);

  const std::u16string Filtered = FilterForMode(Content, Mode, Options);
  TBitArray DataBits;
  AppendContentBits(Filtered, Mode, DataBits, Options);
  TBitArray HeaderBits;
  AppendModeIndicator(Mode, HeaderBits);
  const int VersionNumber =
      ChooseVersionFor(static_cast<long long>(HeaderBits.GetSize()) + DataBits.GetSize(), Mode, ECLevel);
  const std::unique_ptr<TVersion> Version = TVersion::GetVersionForNumber(VersionNumber);

  TBitArray HeaderAndDataBits;
  HeaderAndDataBits.AppendBitArray(HeaderBits);
  // Byte mode counts bytes, the other modes characters: "é" in UTF-8 counts as 2, and a byte order
  // mark adds 3.
  const int NumLetters = Mode == qmByte ? DataBits.GetSizeInBytes() : static_cast<int>(Filtered.size());
  AppendCharacterCount(NumLetters, Version->VersionNumber(), Mode, HeaderAndDataBits);
  HeaderAndDataBits.AppendBitArray(DataBits);

  FinishSymbol(HeaderAndDataBits, Mode, Version->VersionNumber(), ECLevel, QRCode);
  return Filtered;
}

// Expects header and data without a terminator, and a version already chosen to hold them. QRCode
// gets its level, mode, version, mask and matrix here.
void TEncoder::FinishSymbol(TBitArray& HeaderAndDataBits, TMode Mode, int VersionNumber,
                            const TErrorCorrectionLevel& ECLevel, TQRCode& QRCode) {
  const std::unique_ptr<TVersion> Version = TVersion::GetVersionForNumber(VersionNumber);
  const TECBlocks& Blocks = Version->GetECBlocksForLevel(ECLevel);
  const int NumDataBytes = Version->GetTotalCodewords() - Blocks.GetTotalECCodewords();
  AppendTerminatorAndPadding(NumDataBytes, HeaderAndDataBits);
  const TByteArray FinalCodewords =
      InterleaveBlocks(HeaderAndDataBits, Version->GetTotalCodewords(), NumDataBytes, Blocks.GetNumBlocks());

  QRCode.SetECLevel(ECLevel);
  QRCode.SetMode(Mode);
  QRCode.SetVersion(Version->VersionNumber());

  const fast::SymbolLayout& Layout = fast::SymbolLayout::ForVersion(Version->VersionNumber());
  fast::BitSymbol Unmasked, Masked;
  Layout.PlaceCodewords(FinalCodewords, Unmasked);
  QRCode.SetMaskPattern(SelectMaskPattern(Layout, Unmasked, *QRCode.ECLevel(), Masked));

  const int Dimension = Version->GetDimensionForVersion();
  auto Matrix = std::make_unique<TByteMatrix>(Dimension, Dimension);
  // Masked still holds the last mask tried, so the chosen one is applied again before the copy.
  Layout.ApplyMask(Unmasked, QRCode.MaskPattern(), *QRCode.ECLevel(), Masked);
  fast::SymbolLayout::CopyToMatrix(Masked, *Matrix);
  QRCode.SetMatrix(std::move(Matrix));
}

int TEncoder::ChooseVersionFor(long long HeaderAndDataBits, TMode Mode, const TErrorCorrectionLevel& ECLevel) {
  // The count's width depends on the version, so the version is chosen with the width of
  // version 1 (or the forced one) first, then again with the width of that first choice.
  const int Provisional = FForcedVersion > AnyVersion ? FForcedVersion : MinVersion;
  if (Provisional > MaxVersion) throw EQRMatrixTooLarge();
  // A byte count takes 8 bits up to version 9 and 16 from version 10, so a text that just fits
  // version 10 with 8 bits may need version 11 on the second pass. A result of 0 means that no
  // allowed version has room.
  const int FirstChoice = version_table::ChooseVersionNumber(
      CharacterCountBits(Mode, Provisional) + HeaderAndDataBits, ECLevel.Ordinal(), FForcedVersion);
  if (FirstChoice == 0) throw EQRMatrixTooLarge();
  const int FinalChoice = version_table::ChooseVersionNumber(
      CharacterCountBits(Mode, FirstChoice) + HeaderAndDataBits, ECLevel.Ordinal(), FForcedVersion);
  if (FinalChoice == 0) throw EQRMatrixTooLarge();
  return FinalChoice;
}

// A given option fixes the mode. EncodingAuto tries the most compact mode first: "2024" is
// numeric, "AB-12" alphanumeric, "ab" bytes in Latin-1, and a text with a character above 255
// becomes bytes in UTF-8.
TMode TEncoder::SelectMode(const std::u16string& Content, int& EncodeOptions) {
  if (EncodeOptions != EncodingAuto) {
    if (EncodeOptions == EncodingNumeric) return qmNumeric;
    if (EncodeOptions == EncodingAlphanumeric) return qmAlphanumeric;
    return qmByte;
  }
  // all_of holds for an empty text, which would otherwise come out as numeric; it goes to UTF-8
  // instead.
  if (!Content.empty()) {
    if (std::all_of(Content.begin(), Content.end(), IsDigit)) return qmNumeric;
    if (std::all_of(Content.begin(), Content.end(), [](char16_t C) { return AlphanumericValue(C) >= 0; }))
      return qmAlphanumeric;
    if (std::all_of(Content.begin(), Content.end(), [](char16_t C) { return C <= 255; })) {
      EncodeOptions = EncodingLatin1;
      return qmByte;
    }
  }
  EncodeOptions = EncodingUtf8;
  return qmByte;
}

std::u16string TEncoder::EncodeSegmented(const std::u16string& Content, const TErrorCorrectionLevel& ECLevel,
                                         TQRCode& QRCode) {
  // A text of more characters than any symbol holds is turned away before the search takes
  // memory in proportion to it.
  std::size_t CodePoints = 0;
  for (char16_t C : Content) CodePoints += !unicode::IsLowSurrogate(C);
  if (CodePoints > static_cast<std::size_t>(MaxCharacters)) throw EQRMatrixTooLarge();
  // The count widths change between the three version groups, and with them the best
  // segmentation: the first group whose best segments fit one of its own versions gives the
  // smallest version. With a forced version only its own group can.
  for (int Group = 0; Group < 3; ++Group) {
    const std::vector<TSegment> Segments = BestSegments(Content, Group);
    const int VersionNumber =
        version_table::ChooseVersionNumber(SegmentBitCount(Content, Segments, Group), ECLevel.Ordinal(), FForcedVersion);
    // The bit count holds only for versions with this group's count widths, so a version of
    // another group is no answer here and the next group is tried with segments of its own.
    if (VersionNumber == 0 || VersionGroup(VersionNumber) != Group) continue;
    TBitArray Bits;
    AppendSegments(Content, Segments, VersionNumber, Bits);
    // The symbol records a single mode, that of the first segment, or byte mode for an empty text.
    FinishSymbol(Bits, Segments.empty() ? qmByte : Segments.front().Mode, VersionNumber, ECLevel, QRCode);
    return Content;
  }
  throw EQRMatrixTooLarge();
}

// Writes each piece with a header of its own: mode, count, then data. A piece's End is exclusive.
// The count widths come from VersionNumber, so the symbol must be finished with that same version.
void TEncoder::AppendSegments(const std::u16string& Content, const std::vector<TSegment>& Segments,
                              int VersionNumber, TBitArray& Bits) {
  for (const TSegment& Piece : SegmentPieces(Content, Segments, VersionNumber)) {
    const std::u16string Part = Content.substr(Piece.Begin, Piece.End - Piece.Begin);
    AppendModeIndicator(Piece.Mode, Bits);
    AppendCharacterCount(static_cast<int>(SegmentCount(Content, Piece)), VersionNumber, Piece.Mode, Bits);
    switch (Piece.Mode) {
      case qmNumeric: AppendNumericData(Part, Bits); break;
      case qmAlphanumeric: AppendAlphanumericData(Part, Bits); break;
      case qmKanji:
        for (char16_t C : Part) Bits.AppendBits(detail::KanjiModeValue(C), 13);
        break;
      default: AppendByteData(Part, Bits, EncodingUtf8); break;
    }
  }
}

// Characters the mode cannot hold are dropped: "12-34" becomes "1234" in numeric mode. UTF-8 keeps
// the whole text. Encode returns the result, so its caller can see what was really encoded.
std::u16string TEncoder::FilterForMode(const std::u16string& Content, TMode Mode, int EncodeOptions) {
  std::u16string Result;
  switch (Mode) {
    case qmNumeric:
      std::copy_if(Content.begin(), Content.end(), std::back_inserter(Result), IsDigit);
      break;
    case qmAlphanumeric:
      std::copy_if(Content.begin(), Content.end(), std::back_inserter(Result),
                   [](char16_t C) { return AlphanumericValue(C) >= 0; });
      break;
    case qmByte:
      if (EncodeOptions == EncodingLatin1)
        std::copy_if(Content.begin(), Content.end(), std::back_inserter(Result), [](char16_t C) { return C <= 255; });
      else if (EncodeOptions == EncodingUtf8 || EncodeOptions == EncodingUtf8Bom)
        Result = Content;
      break;
    default:
      break;
  }
  return Result;
}

// Counts the bits of the filtered text without building it, so it must follow the same rules as
// FilterForMode and the append methods; a count too high would turn away a text that fits. "é" is
// 8 bits in Latin-1, 16 in UTF-8 and 40 with the byte order mark.
long long TEncoder::ContentBitCount(const std::u16string& Content, TMode Mode, int EncodeOptions) {
  // A derived encoder may filter or append its own way; only its own count would be right.
  if (typeid(*this) != typeid(TEncoder)) return -1;
  switch (Mode) {
    case qmNumeric: return DataBitCount(Mode, std::count_if(Content.begin(), Content.end(), IsDigit));
    case qmAlphanumeric:
      return DataBitCount(
          Mode, std::count_if(Content.begin(), Content.end(), [](char16_t C) { return AlphanumericValue(C) >= 0; }));
    case qmByte:
      if (EncodeOptions == EncodingLatin1)
        return 8 * static_cast<long long>(
                       std::count_if(Content.begin(), Content.end(), [](char16_t C) { return C <= 255; }));
      if (EncodeOptions == EncodingUtf8) return 8 * unicode::Utf8Length(Content);
      if (EncodeOptions == EncodingUtf8Bom) return 8 * (3 + unicode::Utf8Length(Content));
      return 0;
    default:
      return 0;
  }
}

void TEncoder::AppendContentBits(const std::u16string& Content, TMode Mode, TBitArray& Bits, int EncodeOptions) {
  switch (Mode) {
    case qmNumeric: AppendNumericData(Content, Bits); break;
    case qmAlphanumeric: AppendAlphanumericData(Content, Bits); break;
    case qmByte: AppendByteData(Content, Bits, EncodeOptions); break;
    case qmKanji: break;
    default: SetEncoderError(); break;
  }
}

int TEncoder::AlphanumericValue(char16_t Character) {
  // The alphanumeric mode table: 0-9, A-Z, then space $ % * + - . / :
  static constexpr signed char Values[96] = {
      36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43,  // space .. /
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, -1, -1, -1, -1, -1,  // 0 .. ?
      -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  // @ .. O
      25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1,  // P .. _
  };
  // Characters outside the table, lower-case letters among them, give -1. 'A' is 65, so entry 33
  // holds its value, 10.
  if (Character < 32 || Character >= 96) return -1;
  return Values[Character - 32];
}

void TEncoder::AppendModeIndicator(TMode Mode, TBitArray& Bits) { Bits.AppendBits(ModeIndicator(Mode), ModeIndicatorBits); }

void TEncoder::AppendCharacterCount(int NumLetters, int VersionNumber, TMode Mode, TBitArray& Bits) {
  const std::unique_ptr<TVersion> Version = TVersion::GetVersionForNumber(VersionNumber);
  if (!Version) {
    SetEncoderError();
    return;
  }
  const int Width = CharacterCountBits(Mode, *Version);
  // A width of 8 bits holds counts up to 255. A larger one is reported and not appended, since
  // with its high bits cut off a reader would take the wrong number of characters.
  if (NumLetters < 0 || NumLetters > (1 << Width) - 1) {
    SetEncoderError();
    return;
  }
  Bits.AppendBits(NumLetters, Width);
}

// Three digits take 10 bits (999 is below 1024), two left over take 7 and a single one 4: "12345"
// becomes 123 and 45 in 17 bits. Content must hold digits only, as nothing here checks it.
void TEncoder::AppendNumericData(const std::u16string& Content, TBitArray& Bits) {
  const std::size_t Length = Content.size();
  std::size_t I = 0;
  for (; I + 3 <= Length; I += 3)
    Bits.AppendBits((Content[I] - u'0') * 100 + (Content[I + 1] - u'0') * 10 + (Content[I + 2] - u'0'), 10);
  if (Length - I == 2)
    Bits.AppendBits((Content[I] - u'0') * 10 + (Content[I + 1] - u'0'), 7);
  else if (Length - I == 1)
    Bits.AppendBits(Content[I] - u'0', 4);
}

// Two characters share 11 bits, at most 44 * 45 + 44 = 2024, below 2048; an odd last one takes 6.
// "AC" gives 10 * 45 + 12 = 462. A character outside the table ends the method with the earlier
// pairs already in Bits.
void TEncoder::AppendAlphanumericData(const std::u16string& Content, TBitArray& Bits) {
  const std::size_t Length = Content.size();
  for (std::size_t I = 0; I < Length; I += 2) {
    const int First = AlphanumericValue(Content[I]);
    if (First < 0) {
      SetEncoderError();
      return;
    }
    if (I + 1 < Length) {
      const int Second = AlphanumericValue(Content[I + 1]);
      if (Second < 0) {
        SetEncoderError();
        return;
      }
      Bits.AppendBits(First * 45 + Second, 11);
    } else {
      Bits.AppendBits(First, 6);
    }
  }
}

// Latin-1 keeps only the low byte, which loses nothing once FilterForMode has dropped the
// characters above 255. The byte order mark is written for an empty text too.
void TEncoder::AppendByteData(const std::u16string& Content, TBitArray& Bits, int EncodeOptions) {
  if (EncodeOptions == EncodingLatin1) {
    for (char16_t C : Content) Bits.AppendBits(C & 0xFF, 8);
  } else if (EncodeOptions == EncodingUtf8 || EncodeOptions == EncodingUtf8Bom) {
    if (EncodeOptions == EncodingUtf8Bom) {
      Bits.AppendBits(0xEF, 8);
      Bits.AppendBits(0xBB, 8);
      Bits.AppendBits(0xBF, 8);
    }
    for (unsigned char Byte : unicode::TextToUtf8(Content)) Bits.AppendBits(Byte, 8);
  }
}

// Fills Bits to exactly NumDataBytes bytes: a terminator of zeros, zeros up to a whole byte, then
// the two pad codewords in turn. With a 4-bit terminator, 41 bits for 19 bytes become 45, then 48,
// and 13 pad codewords follow. Near the limit the terminator is cut short: 150 bits of 152 get two
// zeros.
void TEncoder::AppendTerminatorAndPadding(int NumDataBytes, TBitArray& Bits) {
  const int Capacity = NumDataBytes * 8;
  if (Bits.GetSize() > Capacity) {
    SetEncoderError();
    return;
  }
  for (int I = 0; I < TerminatorBits && Bits.GetSize() < Capacity; ++I) Bits.AppendBit(false);
  const int Partial = Bits.GetSize() % 8;
  if (Partial > 0) Bits.AppendBits(0, 8 - Partial);
  const int PadCount = NumDataBytes - Bits.GetSizeInBytes();
  for (int I = 0; I < PadCount; ++I) Bits.AppendBits(PadCodewords[I % 2], 8);
  if (Bits.GetSize() != Capacity) SetEncoderError();
}

// Shares the codewords out among the blocks, shorter blocks first: 134 in all, 62 of them data,
// over 4 blocks give two blocks with 15 data codewords and two with 16, each with 18 for error
// correction. On an error the outputs stay as they were.
void TEncoder::GetBlockSizes(int NumTotalBytes, int NumDataBytes, int NumRSBlocks, int BlockID,
                             int& NumDataBytesInBlock, int& NumECBytesInBlock) {
  if (BlockID >= NumRSBlocks) {
    SetEncoderError();
    return;
  }
  const int Group2Blocks = NumTotalBytes % NumRSBlocks;
  const int Group1Blocks = NumRSBlocks - Group2Blocks;
  const int Group1Total = NumTotalBytes / NumRSBlocks;
  const int Group2Total = Group1Total + 1;
  const int Group1Data = NumDataBytes / NumRSBlocks;
  // The extra codeword of a longer block is a data codeword, so error correction has the same
  // length in all blocks.
  const int Group2Data = Group1Data + 1;
  const int Group1EC = Group1Total - Group1Data;
  const int Group2EC = Group2Total - Group2Data;
  if (Group1EC != Group2EC || Group1Blocks + Group2Blocks != NumRSBlocks ||
      NumTotalBytes != (Group1Data + Group1EC) * Group1Blocks + (Group2Data + Group2EC) * Group2Blocks) {
    SetEncoderError();
    return;
  }
  if (BlockID < Group1Blocks) {
    NumDataBytesInBlock = Group1Data;
    NumECBytesInBlock = Group1EC;
  } else {
    NumDataBytesInBlock = Group2Data;
    NumECBytesInBlock = Group2EC;
  }
}

TByteArray TEncoder::InterleaveBlocks(const TBitArray& Bits, int NumTotalBytes, int NumDataBytes, int NumRSBlocks) {
  TByteArray Result;
  // The bits must fill the data codewords exactly, which is what AppendTerminatorAndPadding works
  // towards.
  if (Bits.GetSizeInBytes() != NumDataBytes || Bits.GetSize() % 8 != 0) {
    SetEncoderError();
    return Result;
  }
  TByteArray DataCodewords(NumDataBytes);
  Bits.ToBytes(0, DataCodewords, 0, NumDataBytes);

  struct Block {
    int DataOffset;
    int DataCount;
    int ECCount;
    std::uint8_t EC[MaxECCodewordsPerBlock];
  };
  std::vector<Block> BlockList(NumRSBlocks);
  int DataOffset = 0;
  int MaxDataCount = 0;
  int MaxECCount = 0;
  for (int I = 0; I < NumRSBlocks; ++I) {
    int DataCount = 0;
    int ECCount = 0;
    GetBlockSizes(NumTotalBytes, NumDataBytes, NumRSBlocks, I, DataCount, ECCount);
    Block& B = BlockList[I];
    B.DataOffset = DataOffset;
    // The clamps keep the block's slice within DataCodewords and its error correction within the
    // fixed EC array.
    B.DataCount = std::clamp(DataCount, 0, NumDataBytes - DataOffset);
    B.ECCount = std::clamp(ECCount, 0, MaxECCodewordsPerBlock);
    if (B.ECCount > 0) fast::ComputeErrorCorrection(&DataCodewords[DataOffset], B.DataCount, B.ECCount, B.EC);
    DataOffset += B.DataCount;
    MaxDataCount = std::max(MaxDataCount, B.DataCount);
    MaxECCount = std::max(MaxECCount, B.ECCount);
  }
  // A data codeword left without a block would be missing from the symbol.
  if (DataOffset != NumDataBytes) {
    SetEncoderError();
    return Result;
  }

  Result.reserve(NumTotalBytes);
  // Codewords go out by position across the blocks, so damage to one spot is spread over several
  // of them. Blocks a b and c d e give a c b d e, the shorter one dropping out first; error
  // correction follows in the same way.
  for (int J = 0; J < MaxDataCount; ++J)
    for (const Block& B : BlockList)
      if (J < B.DataCount) Result.push_back(DataCodewords[B.DataOffset + J]);
  for (int J = 0; J < MaxECCount; ++J)
    for (const Block& B : BlockList)
      if (J < B.ECCount) Result.push_back(B.EC[J]);
  if (static_cast<int>(Result.size()) != NumTotalBytes) SetEncoderError();
  return Result;
}

}  // namespace orvane
