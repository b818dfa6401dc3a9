#pragma once
// Small views of encoder results for tests: module grids, the codewords a matrix carries, and
// bit arrays as text.

#include <cstdint>
#include <string>
#include <vector>

#include "qrcode/bit_array.h"
#include "qrcode/byte_matrix.h"
#include "qrcode/qr_code_generator.h"
#include "symbol_reader.h"

namespace orvane::testing {

// True when the grid (with a quiet zone of 4) is a symbol of the UTF-8 text: read back by zbar
// where the build has it, else compared with the encoder's own symbol of the text at the
// grid's version and each level.
bool GridCarries(const ModuleGrid& Grid, const std::string& Text);

// A level object holding the ordinal.
TErrorCorrectionLevel LevelOf(TErrorCorrectionOrdinal Ordinal);

// The generator's modules, quiet zone included.
ModuleGrid GridOf(const TQRCodeGenerator& Generator);
// The matrix's modules.
ModuleGrid GridOf(const TByteMatrix& Matrix);
// A grid drawn as text, one line per row, '#' dark and '.' light.
ModuleGrid GridFromPicture(const std::vector<std::string>& Rows);
// A grid printed as lines of text, Dark marking a dark module and anything else a light one.
ModuleGrid GridFromText(const std::string& Text, char Dark);

// The codewords in the data region of a finished symbol of the given version and mask, in
// placement order (interleaved), read without the encoder: the data cells are the cells that
// differ between builds of all-zero and all-one data.
std::vector<std::uint8_t> ReadCodewords(const TByteMatrix& Matrix, int Version, int MaskPattern);

// Codewords as a bit array, most significant bit of the first codeword first.
TBitArray BitsOf(const std::vector<std::uint8_t>& Codewords);
// The bits as '0' and '1'.
std::string BitString(const TBitArray& Bits);
// Codewords as upper-case hexadecimal pairs separated by blanks.
std::string Hex(const std::vector<std::uint8_t>& Codewords, std::size_t Count);

}  // namespace orvane::testing
