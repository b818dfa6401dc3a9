#pragma once
// The status line's text: a message shortened so that it reads whole on the line's two lines at
// the window's default size, while the line's tooltip keeps the whole message to read or copy.

#include <cstddef>
#include <string>

#include "insertion_outcome.h"

namespace orvane {

// Text cut in its middle to at most Longest code units, "…" standing for what went; a surrogate
// pair is never split. A text that is short enough comes back as it is.
std::u16string ShortenedInMiddle(const std::u16string& Text, std::size_t Longest);

// What the status line shows of an outcome's message: a long block name (the outcome's, and
// that of the block it says is left changed) shortened in its middle (the start the user
// recognises and the end that tells similar names apart), and the block file's path left to
// the tooltip.
std::u16string StatusLineText(const InsertionOutcome& Outcome);

// The longest block name or typed value the status line shows whole.
constexpr std::size_t LongestShownName = 12;

}  // namespace orvane
