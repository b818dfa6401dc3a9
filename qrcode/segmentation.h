#pragma once
// Encoding value 6: the text as the shortest sequence of segments in numeric, alphanumeric,
// byte (UTF-8) and Kanji mode. The bit cost of a segmentation depends only on the group of
// versions (1-9, 10-26, 27-40), whose character count widths differ, so the best one is found
// once per group by dynamic programming over the text, with exact costs.

#include <optional>
#include <string>
#include <vector>

#include "bit_array.h"
#include "mode.h"

namespace orvane {

// One segment: a mode and the text's UTF-16 code units [Begin, End).
struct TSegment {
  TMode Mode;
  std::size_t Begin, End;
  friend bool operator==(const TSegment&, const TSegment&) = default;
};

// Which modes a segmentation may use: all four; all but Kanji; or all with byte mode for
// ASCII alone.
enum class TSegmentModes { All, NoKanji, AsciiBytes };

// The segments with the fewest bits for versions of the group, using the given modes; nothing
// when they cannot carry the text. Each segment's mode carries all its characters; a segment
// longer than its count field holds is split by the bit count and the bits, not here. An empty
// text gives no segment.
std::optional<std::vector<TSegment>> OptimalSegments(const std::u16string& Text, int Group, TSegmentModes Modes);

// The exact number of bits the segments take at a version of the group: mode indicator,
// character count and data of each segment, one too long for its count field split in as many
// as it needs.
long long SegmentBitCount(const std::u16string& Text, const std::vector<TSegment>& Segments, int Group);

// The segments with the fewest bits that every reader reads back as the text. Readers take the
// byte segments of a symbol that has Kanji segments as Shift JIS, so the two do not mix beyond
// ASCII: the better of Kanji segments with byte segments of ASCII alone, and no Kanji segment
// at all (the only choice for a text with other characters beyond ASCII).
std::vector<TSegment> BestSegments(const std::u16string& Text, int Group);

// The segments as they go into a symbol of the version: one too long for its count field cut
// into as many as it needs, between whole characters.
std::vector<TSegment> SegmentPieces(const std::u16string& Text, const std::vector<TSegment>& Segments,
                                    int VersionNumber);

// The count a segment's field holds: its characters, or its bytes in byte mode (UTF-8).
long long SegmentCount(const std::u16string& Text, const TSegment& Segment);

}  // namespace orvane
