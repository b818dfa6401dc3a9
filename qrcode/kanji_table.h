#pragma once
// The characters QR Kanji mode carries: Shift JIS double-byte codes 8140-9FFC and E040-EBBF,
// each as a 13-bit value, limited to the codes that JIS X 0208 and code page 932 read as the
// same character. One table of our own, so every build encodes alike whatever its system's
// converters say; scripts/generate_kanji_table.py writes it.

namespace orvane::detail {

constexpr int KanjiModeValueCount = 8192;
extern const char16_t KanjiModeCharacters[KanjiModeValueCount];

// The 13-bit Kanji mode value of the character, or -1 when Kanji mode does not carry it.
int KanjiModeValue(char16_t Character);

// The 13-bit value of a Shift JIS code in one of Kanji mode's two ranges, or -1.
constexpr int KanjiModeValueOfShiftJis(int Code) {
  int Offset = -1;
  if (Code >= 0x8140 && Code <= 0x9FFC) Offset = Code - 0x8140;
  else if (Code >= 0xE040 && Code <= 0xEBBF) Offset = Code - 0xC140;
  if (Offset < 0) return -1;
  return (Offset >> 8) * 0xC0 + (Offset & 0xFF);
}

}  // namespace orvane::detail
