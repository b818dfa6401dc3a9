#pragma once
// TMode: the data modes of a QR symbol with their 4-bit indicators and character count widths.

#include <cstdint>

#include "version.h"

namespace orvane {

enum TMode : std::uint8_t {
  qmTerminator = 0,
  qmNumeric = 1,
  qmAlphanumeric = 2,
  qmStructuredAppend = 3,
  qmByte = 4,
  qmECI = 5,
  qmKanji = 6,
  qmFNC1FirstPosition = 7,
  qmFNC1SecondPosition = 8,
  qmHanzi = 9,
};

// The mode indicator of ISO/IEC 18004.
constexpr int ModeIndicator(TMode Mode) {
  constexpr int Indicators[10] = {0x0, 0x1, 0x2, 0x3, 0x4, 0x7, 0x8, 0x5, 0x9, 0xD};
  return Mode <= qmHanzi ? Indicators[Mode] : 0;
}

// The width of the character count for a version number: versions 1-9, 10-26, 27-40.
constexpr int CharacterCountBits(TMode Mode, int VersionNumber) {
  constexpr int Widths[10][3] = {{0, 0, 0},    {10, 12, 14}, {9, 11, 13}, {0, 0, 0}, {8, 16, 16},
                                 {0, 0, 0},    {8, 10, 12},  {0, 0, 0},   {0, 0, 0}, {8, 10, 12}};
  if (Mode > qmHanzi) return 0;
  const int Column = VersionNumber <= 9 ? 0 : VersionNumber <= 26 ? 1 : 2;
  return Widths[Mode][Column];
}

inline int CharacterCountBits(TMode Mode, const TVersion& Version) {
  return CharacterCountBits(Mode, Version.VersionNumber());
}

}  // namespace orvane
