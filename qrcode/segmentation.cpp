#include "segmentation.h"

#include <array>
#include <climits>

#include "encoder.h"
#include "kanji_table.h"
#include "qr_standard.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace orvane {

namespace {

// The four modes a segment may have, in the order of the tables below.
constexpr TMode SegmentModes[4] = {qmNumeric, qmAlphanumeric, qmByte, qmKanji};
constexpr int ModeCount = 4;

// A version number of each group, for the count widths.
constexpr int GroupVersion[3] = {1, 10, 27};

// Costs are counted in sixths of a bit: a digit takes 10/3 bits and an alphanumeric character
// 11/2, and a segment of n of them takes exactly the whole bits above n times that (4, 7, 10,
// 14, ... bits for 1, 2, 3, 4, ... digits; 6, 11, 17, ... for alphanumeric characters). So a
// segment's cost is its characters' sixths rounded up to whole bits once, where it ends.
constexpr long long Sixths = 6;

long long RoundUpToBits(long long Cost) { return (Cost + Sixths - 1) / Sixths * Sixths; }

// The cost in sixths of the code point in the mode, or -1 when the mode cannot carry it.
long long CharacterCost(TMode Mode, const std::u16string& Text, std::size_t Index, std::size_t Length,
                        TSegmentModes Modes) {
  const char16_t C = Text[Index];
  if (Mode == qmKanji && Modes == TSegmentModes::NoKanji) return -1;
  if (Mode == qmByte && Modes == TSegmentModes::AsciiBytes && (Length != 1 || C > 0x7F)) return -1;
  switch (Mode) {
    case qmNumeric: return Length == 1 && C >= u'0' && C <= u'9' ? 20 : -1;
    case qmAlphanumeric: return Length == 1 && TEncoder::AlphanumericValue(C) >= 0 ? 33 : -1;
    case qmKanji: return Length == 1 && detail::KanjiModeValue(C) >= 0 ? 13 * Sixths : -1;
    case qmByte: return 8 * Sixths * unicode::Utf8Length(std::u16string_view(Text).substr(Index, Length));
    default: return -1;
  }
}

// The longest run of whole characters from Begin whose count fits the field, for splitting.
std::size_t FittingEnd(const std::u16string& Text, const TSegment& S, std::size_t Begin, long long Maximum) {
  long long Count = 0;
  std::size_t End = Begin;
  while (End < S.End) {
    const std::size_t Length = unicode::CharacterLength(Text, End);
    const long long Step = S.Mode == qmByte ? unicode::Utf8Length(std::u16string_view(Text).substr(End, Length))
                                            : static_cast<long long>(Length);
    if (Count + Step > Maximum) break;
    Count += Step;
    End += Length;
  }
  return End;
}

// The segment cut into pieces whose counts fit the field of the version.
std::vector<TSegment> Pieces(const std::u16string& Text, const TSegment& S, int VersionNumber) {
  const long long Maximum = (1LL << CharacterCountBits(S.Mode, VersionNumber)) - 1;
  if (SegmentCount(Text, S) <= Maximum) return {S};
  std::vector<TSegment> Result;
  for (std::size_t Begin = S.Begin; Begin < S.End;) {
    const std::size_t End = FittingEnd(Text, S, Begin, Maximum);
    Result.push_back({S.Mode, Begin, End});
    Begin = End;
  }
  return Result;
}

}  // namespace

long long SegmentCount(const std::u16string& Text, const TSegment& S) {
  const std::u16string_view Part = std::u16string_view(Text).substr(S.Begin, S.End - S.Begin);
  return S.Mode == qmByte ? unicode::Utf8Length(Part) : static_cast<long long>(Part.size());
}

std::optional<std::vector<TSegment>> OptimalSegments(const std::u16string& Text, int Group, TSegmentModes Modes) {
  const int Version = GroupVersion[Group];
  // Cost[i][m]: the fewest sixths for the code points before position i with the last segment
  // in mode m, that segment's cost not yet rounded up; From[i][m] the mode of the segment before
  // the code point that ends at i (-1: it starts the text), so the path can be walked back.
  constexpr long long Unreachable = LLONG_MAX / 4;
  std::vector<std::size_t> Starts;  // the code point starts, then Text.size()
  for (std::size_t I = 0; I < Text.size(); I += unicode::CharacterLength(Text, I)) Starts.push_back(I);
  Starts.push_back(Text.size());
  const std::size_t Points = Starts.size() - 1;
  std::vector<std::array<long long, ModeCount>> Cost(Points + 1);
  std::vector<std::array<int, ModeCount>> From(Points + 1);
  Cost[0].fill(Unreachable);

  for (std::size_t P = 0; P < Points; ++P) {
    Cost[P + 1].fill(Unreachable);
    for (int M = 0; M < ModeCount; ++M) {
      const long long Character = CharacterCost(SegmentModes[M], Text, Starts[P], Starts[P + 1] - Starts[P], Modes);
      if (Character < 0) continue;
      const long long Header = (ModeIndicatorBits + CharacterCountBits(SegmentModes[M], Version)) * Sixths;
      // A new segment after the text's start or after a segment of any mode ...
      long long Best = P == 0 ? Header : Unreachable;
      int BestFrom = -1;
      for (int Previous = 0; P > 0 && Previous < ModeCount; ++Previous) {
        if (Cost[P][Previous] >= Unreachable) continue;
        const long long Switched = RoundUpToBits(Cost[P][Previous]) + Header;
        if (Switched < Best) Best = Switched, BestFrom = Previous;
      }
      // ... or the segment of this mode going on.
      if (P > 0 && Cost[P][M] < Best) Best = Cost[P][M], BestFrom = M;
      if (Best >= Unreachable) continue;
      Cost[P + 1][M] = Best + Character;
      From[P + 1][M] = BestFrom;
    }
  }
  if (Points == 0) return std::vector<TSegment>{};

  int Mode = 0;
  for (int M = 1; M < ModeCount; ++M)
    if (RoundUpToBits(Cost[Points][M]) < RoundUpToBits(Cost[Points][Mode])) Mode = M;
  if (Cost[Points][Mode] >= Unreachable) return std::nullopt;
  std::vector<TSegment> Reversed;
  std::size_t End = Points;
  for (std::size_t P = Points; P > 0; --P) {
    const int Previous = From[P][Mode];
    if (Previous != Mode) {
      Reversed.push_back({SegmentModes[Mode], Starts[P - 1], Starts[End]});
      End = P - 1;
      if (Previous >= 0) Mode = Previous;
    }
  }
  return std::vector<TSegment>(Reversed.rbegin(), Reversed.rend());
}

std::vector<TSegment> BestSegments(const std::u16string& Text, int Group) {
  std::vector<TSegment> Best;
  long long BestBits = -1;
  for (const TSegmentModes Modes : {TSegmentModes::AsciiBytes, TSegmentModes::NoKanji}) {
    const std::optional<std::vector<TSegment>> Segments = OptimalSegments(Text, Group, Modes);
    if (!Segments) continue;
    const long long Bits = SegmentBitCount(Text, *Segments, Group);
    if (BestBits < 0 || Bits < BestBits) Best = *Segments, BestBits = Bits;
  }
  return Best;
}

long long SegmentBitCount(const std::u16string& Text, const std::vector<TSegment>& Segments, int Group) {
  const int Version = GroupVersion[Group];
  long long Bits = 0;
  for (const TSegment& Piece : SegmentPieces(Text, Segments, Version))
    Bits += ModeIndicatorBits + CharacterCountBits(Piece.Mode, Version) + DataBitCount(Piece.Mode, SegmentCount(Text, Piece));
  return Bits;
}

std::vector<TSegment> SegmentPieces(const std::u16string& Text, const std::vector<TSegment>& Segments,
                                    int VersionNumber) {
  std::vector<TSegment> All;
  for (const TSegment& Segment : Segments) {
    const std::vector<TSegment> Cut = Pieces(Text, Segment, VersionNumber);
    All.insert(All.end(), Cut.begin(), Cut.end());
  }
  return All;
}

}  // namespace orvane
