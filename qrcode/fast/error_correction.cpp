#include "error_correction.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "qrcode/qr_standard.h"

namespace orvane::fast {

namespace {

constexpr int MaxDegree = MaxECCodewordsPerBlock;
constexpr int RegisterSize = 32;

struct FieldTables {
  std::array<std::uint8_t, 256> Exp{};
  std::array<int, 256> Log{};
};

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1, the field of QR Code.
constexpr FieldTables MakeFieldTables() {
  FieldTables Tables;
  int X = 1;
  for (int I = 0; I < 255; ++I) {
    Tables.Exp[I] = static_cast<std::uint8_t>(X);
    Tables.Log[X] = I;
    X <<= 1;
    if (X >= 256) X ^= QRFieldPrimitive;
  }
  Tables.Exp[255] = 1;
  return Tables;
}

constexpr FieldTables Field = MakeFieldTables();

int Multiply(int A, int B) {
  if (A == 0 || B == 0) return 0;
  return Field.Exp[(Field.Log[A] + Field.Log[B]) % 255];
}

// Row F holds F times each coefficient of the generator below x^Degree, highest first, so that
// one step of the register is a single xor of a row.
struct GeneratorProducts {
  alignas(32) std::uint8_t Row[256][RegisterSize];
};

std::unique_ptr<GeneratorProducts> MakeProducts(int Degree) {
  // (x - a^0)(x - a^1)...(x - a^(Degree-1)), highest power first.
  std::array<int, MaxDegree + 1> Generator{};
  Generator[0] = 1;
  for (int K = 0; K < Degree; ++K) {
    for (int I = K + 1; I >= 1; --I) Generator[I] ^= Multiply(Generator[I - 1], Field.Exp[K]);
  }
  auto Products = std::make_unique<GeneratorProducts>();
  std::memset(Products->Row, 0, sizeof(Products->Row));
  for (int Factor = 0; Factor < 256; ++Factor)
    for (int J = 0; J < Degree; ++J)
      Products->Row[Factor][J] = static_cast<std::uint8_t>(Multiply(Generator[J + 1], Factor));
  return Products;
}

const GeneratorProducts& ProductsFor(int Degree) {
  static std::unique_ptr<GeneratorProducts> Cache[MaxDegree + 1];
  static std::once_flag Built[MaxDegree + 1];
  std::call_once(Built[Degree], [Degree] { Cache[Degree] = MakeProducts(Degree); });
  return *Cache[Degree];
}

}  // namespace

void ComputeErrorCorrection(const std::uint8_t* Data, int DataCount, int ECCount, std::uint8_t* ErrorCorrection) {
  const GeneratorProducts& Products = ProductsFor(ECCount);
  alignas(32) std::uint8_t Register[RegisterSize + 1] = {};
  for (int I = 0; I < DataCount; ++I) {
    const std::uint8_t Factor = Data[I] ^ Register[0];
    std::memmove(Register, Register + 1, RegisterSize);
    Register[RegisterSize] = 0;
    const std::uint8_t* Row = Products.Row[Factor];
    for (int J = 0; J < RegisterSize; ++J) Register[J] ^= Row[J];
  }
  std::memcpy(ErrorCorrection, Register, ECCount);
}

}  // namespace orvane::fast
