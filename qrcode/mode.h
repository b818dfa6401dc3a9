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

// The group of versions that share the character count widths: 0 for versions 1-9, 1 for
// 10-26, 2 for 27-40.
constexpr int VersionGroup(int VersionNumber) { return VersionNumber <= 9 ? 0 : VersionNumber <= 26 ? 1 : 2; }

// The width of the character count for a version number.
constexpr int CharacterCountBits(TMode Mode, int VersionNumber) {
  constexpr int Widths[10][3] = {{0, 0, 0},    {10, 12, 14}, {9, 11, 13}, {0, 0, 0}, {8, 16, 16},
                                 {0, 0, 0},    {8, 10, 12},  {0, 0, 0},   {0, 0, 0}, {8, 10, 12}};
  if (Mode > qmHanzi) return 0;
  return Widths[Mode][VersionGroup(VersionNumber)];
}

// The data bits of Count characters of the mode: digits three in 10 bits (a last two in 7, a
// last one in 4), alphanumeric characters two in 11 bits (a last one in 6), Kanji 13 bits each,
// bytes (Count bytes in byte mode) 8 bits each.
constexpr long long DataBitCount(TMode Mode, long long Count) {
  switch (Mode) {
    case qmNumeric: return Count / 3 * 10 + (Count % 3 == 1 ? 4 : Count % 3 == 2 ? 7 : 0);
    case qmAlphanumeric: return Count / 2 * 11 + Count % 2 * 6;
    case qmKanji: return Count * 13;
    default: return Count * 8;
  }
}

// The largest count of characters of the mode whose data bits (DataBitCount) fit in Bits.
constexpr long long CharactersInBits(TMode Mode, long long Bits) {
  switch (Mode) {
    case qmNumeric: return Bits / 10 * 3 + (Bits % 10 >= 7 ? 2 : Bits % 10 >= 4 ? 1 : 0);
    case qmAlphanumeric: return Bits / 11 * 2 + (Bits % 11 >= 6 ? 1 : 0);
    case qmKanji: return Bits / 13;
    default: return Bits / 8;
  }
}

inline int CharacterCountBits(TMode Mode, const TVersion& Version) {
  return CharacterCountBits(Mode, Version.VersionNumber());
}

}  // namespace orvane
