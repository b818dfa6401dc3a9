#pragma once
// The numbers of ISO/IEC 18004 that the encoder and its callers build on, each in one place.

namespace orvane {

// Symbol versions, and the modules per side of one: 21 for version 1, 177 for version 40.
constexpr int MinVersion = 1;
constexpr int MaxVersion = 40;
constexpr int SymbolSide(int Version) { return 17 + 4 * Version; }
constexpr int MaxSymbolSide = SymbolSide(MaxVersion);
// The light margin the standard asks for round a symbol, in modules on each side.
constexpr int QuietZoneModules = 4;

// No symbol holds more characters than version 40 at level L holds digits: its 2,956 data
// codewords less the mode indicator and the 14-bit count, three digits in ten bits.
constexpr int MaxCharacters = 7089;

// The eight data-mask patterns, numbered 0..7.
constexpr int MaskPatternCount = 8;

// The data stream: a 4-bit mode indicator, and the two pad codewords that alternate after the
// terminator, the first one first.
constexpr int ModeIndicatorBits = 4;
constexpr int TerminatorBits = 4;
constexpr int PadCodewords[2] = {0xEC, 0x11};

// GF(256) of the Reed-Solomon codes: x^8 + x^4 + x^3 + x^2 + 1. No block of any version has
// more than 30 error-correction codewords.
constexpr int QRFieldPrimitive = 0x11D;
constexpr int MaxECCodewordsPerBlock = 30;

// Format information: 2 level bits and 3 mask bits, extended by the BCH (15, 5) code with this
// generator polynomial, then xored with the mask so that it is never all zeros.
constexpr int FormatInformationPoly = 0x537;
constexpr int FormatInformationMask = 0x5412;
constexpr int FormatInformationBitCount = 15;

// Version information (versions 7 and up): 6 version bits extended by the BCH (18, 6) code.
constexpr int VersionInformationPoly = 0x1F25;
constexpr int VersionInformationBitCount = 18;
constexpr int FirstVersionWithVersionInformation = 7;

// The weights of the four mask penalty rules: runs of five or more, 2 x 2 blocks of one colour,
// finder-like patterns, and each 5 % step of imbalance between dark and light.
constexpr int PenaltyN1 = 3;
constexpr int PenaltyN2 = 3;
constexpr int PenaltyN3 = 40;
constexpr int PenaltyN4 = 10;

}  // namespace orvane
