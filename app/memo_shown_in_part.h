#pragma once
// A memo too large for its control to lay out quickly is held whole by the view and shown in
// part: its beginning, read-only, under a notice that says so. Each view decides what its
// control shows whole; the notice and the cut are the same in every view.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// What a memo control lays out at once: its longest line and its whole length, in characters.
struct MemoShownWhole {
  std::size_t LongestLine;
  std::size_t MostCharacters;
};


// True when Text stays within Limits (lines end at CR or LF).
bool ShowsWhole(std::u16string_view Text, const MemoShownWhole& Limits);

// The notice (it gives the text's length) and then the first Part characters of Text, never half
// a surrogate pair.
std::u16string PartShown(std::u16string_view Text, std::size_t Part);

}  // namespace orvane
