#pragma once
// TByteMatrix: the module grid of one symbol, cell (X, Y) at column X, row Y.
// Cells hold 0 (light), 1 (dark) or 255 (empty, read back as -1).

#include <cstdint>
#include <string>
#include <vector>

#include "qr_standard.h"

namespace orvane {

using TByteArray = std::vector<std::uint8_t>;
using T2DByteArray = std::vector<TByteArray>;
// Coefficients, codewords and alignment centres.
using TIntegerArray = std::vector<std::int32_t>;

class TByteMatrix {
public:
  // The largest side, that of a version 40 symbol.
  static constexpr int MaxSide = MaxSymbolSide;

  // Height rows of Width cells, all 0. Raises EQRMatrixTooLarge when a side exceeds 177.
  TByteMatrix(int Width, int Height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // The cell as an integer, 0..254, or -1 for a stored 255. Positions are not checked.
  int Get(int X, int Y) const {
    const std::uint8_t Cell = FBytes[Y][X];
    return Cell == 255 ? -1 : Cell;
  }
  void SetBoolean(int X, int Y, bool Value) { FBytes[Y][X] = Value ? 1 : 0; }
  // Stores the low 8 bits of Value.
  void SetInteger(int X, int Y, int Value) { FBytes[Y][X] = static_cast<std::uint8_t>(Value); }
  // The matrix's own rows, indexed [Y][X]; later writes show through.
  T2DByteArray& GetArray() { return FBytes; }
  const T2DByteArray& GetArray() const { return FBytes; }
  void Clear(std::uint8_t Value);
  // One letter per row: 'A' + (sum of the row's cells, 255 counted as 255) mod 26.
  std::string Hash() const;

private:
  T2DByteArray FBytes;
  int FWidth;
  int FHeight;
};

}  // namespace orvane
