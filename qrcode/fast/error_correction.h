#pragma once
// Fast path: the Reed-Solomon codewords as the encoder computes them, a shift register over
// GF(256) with a product table per generator polynomial, built once per degree. Gives the same
// codewords as the reference TReedSolomonEncoder (reference/reed_solomon.h) over the QR field.

#include <cstdint>

namespace orvane::fast {

// Writes the ECCount (1..30) error-correction codewords of the DataCount data codewords to
// ErrorCorrection.
void ComputeErrorCorrection(const std::uint8_t* Data, int DataCount, int ECCount, std::uint8_t* ErrorCorrection);

}  // namespace orvane::fast
