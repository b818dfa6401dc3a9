#pragma once
// The fast path of the Reed-Solomon codewords: a shift register over GF(256) with a product
// table per generator polynomial, built once per degree. Gives the same codewords as
// TReedSolomonEncoder over the QR field.

#include <cstdint>

namespace orvane::detail {

// Writes the ECCount (1..30) error-correction codewords of the DataCount data codewords to
// ErrorCorrection.
void ComputeErrorCorrection(const std::uint8_t* Data, int DataCount, int ECCount, std::uint8_t* ErrorCorrection);

}  // namespace orvane::detail
