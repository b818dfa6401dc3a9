/*
 * Allocates and fills the module grid of one symbol and condenses it into a short text for
 * comparison.
 */
#include "byte_matrix.h"

#include <algorithm>

#include "errors.h"

namespace orvane {

TByteMatrix::TByteMatrix(int Width, int Height)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)) {
  // Checked before the rows are allocated, so an oversized request takes no memory for them.
  if (Width > MaxSide || Height > MaxSide) throw EQRMatrixTooLarge();
  FBytes.assign(FHeight, TByteArray(FWidth, 0));
}

void TByteMatrix::Clear(std::uint8_t Value) {
  for (TByteArray& Row : FBytes) std::fill(Row.begin(), Row.end(), Value);
}

std::string TByteMatrix::Hash() const {
  std::string Result;
  Result.reserve(FHeight);
  for (const TByteArray& Row : FBytes) {
    int Sum = 0;
    for (std::uint8_t Cell : Row) Sum += Cell;
    // A row with the sum 30 gives 'E', as 30 mod 26 is 4.
    Result.push_back(static_cast<char>('A' + Sum % 26));
  }
  return Result;
}

}  // namespace orvane
