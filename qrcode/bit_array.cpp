/*
 * Builds bit sequences in 32-bit words and turns them into bytes. Appends first go through
 * EnsureCapacity, which raises the counted words and has EnsureStored make the real ones. They
 * only OR bits in, so they need the bits past FSize to be zero. A word's lowest bit comes first in
 * the sequence, while numbers and bytes put their highest first, so AppendBits and ToBytes both
 * reverse the bit order.
 */
#include "bit_array.h"

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

namespace orvane {

namespace {

constexpr std::array<std::uint8_t, 256> MakeByteReversal() {
  std::array<std::uint8_t, 256> Table{};
  for (int Value = 0; Value < 256; ++Value) {
    int Reversed = 0;
    for (int Bit = 0; Bit < 8; ++Bit)
      if (Value & (1 << Bit)) Reversed |= 0x80 >> Bit;
    Table[Value] = static_cast<std::uint8_t>(Reversed);
  }
  return Table;
}

constexpr std::array<std::uint8_t, 256> ReversedByte = MakeByteReversal();

std::uint32_t Reverse32(std::uint32_t Value) {
  return (std::uint32_t{ReversedByte[Value & 0xFF]} << 24) |
         (std::uint32_t{ReversedByte[(Value >> 8) & 0xFF]} << 16) |
         (std::uint32_t{ReversedByte[(Value >> 16) & 0xFF]} << 8) |
         std::uint32_t{ReversedByte[Value >> 24]};
}

}  // namespace

TBitArray::TBitArray() : FBits(1, 0u) {}

// 31LL keeps the sum from overflowing for sizes near INT_MAX; 33 bits give 2 words.
TBitArray::TBitArray(int Size)
    : FSize(std::max(Size, 0)), FWordCount(static_cast<int>((std::max(Size, 0) + 31LL) / 32)) {}

bool TBitArray::Get(int I) const {
  if (I < 0 || I / 32 >= FWordCount) return false;
  return (Word(I / 32) >> (I % 32)) & 1u;
}

void TBitArray::SetBit(int Index) {
  if (Index < 0 || Index / 32 >= FWordCount) return;
  EnsureStored(Index / 32 + 1);
  FBits[Index / 32] |= 1u << (Index % 32);
}

void TBitArray::EnsureStored(int Words) {
  if (static_cast<int>(FBits.size()) < Words) {
    // Storage grows geometrically; the counted words beyond it read as zero.
    const std::size_t Wanted = std::max<std::size_t>(Words, FBits.size() * 2);
    FBits.resize(std::min<std::size_t>(Wanted, FWordCount), 0u);
  }
}

void TBitArray::EnsureCapacity(long long Size) {
  if (Size > INT_MAX) throw std::length_error("bit array longer than 2^31 - 1 bits");
  // The sequence counts as many words as its new size has bits once it outgrows its words.
  if (Size > 32LL * FWordCount) FWordCount = static_cast<int>(Size);
  EnsureStored(static_cast<int>((Size + 31) / 32));
}

void TBitArray::AppendBit(bool Bit) {
  EnsureCapacity(FSize + 1LL);
  if (Bit) FBits[FSize / 32] |= 1u << (FSize % 32);
  ++FSize;
}

void TBitArray::AppendBits(std::uint32_t Value, int NumBits) {
  if (NumBits < 0 || NumBits > 32) return;
  // With 0 bits the shift below would be by 32, which is undefined for a 32-bit value.
  if (NumBits == 0) return;
  EnsureCapacity(static_cast<long long>(FSize) + NumBits);
  // In sequence order the most significant of the bits comes first, i.e. lands lowest.
  const std::uint32_t InOrder = Reverse32(Value) >> (32 - NumBits);
  // For Value 4 in 4 bits InOrder is 2, which reads 0, 1, 0, 0 from its lowest bit; bits of Value
  // above NumBits have been shifted out.
  const int WordIndex = FSize / 32;
  const int Offset = FSize % 32;
  FBits[WordIndex] |= InOrder << Offset;
  // At Offset 30, 4 bits put two into this word and two into the next. Offset is above 0 here, so
  // the shift stays below 32.
  if (Offset + NumBits > 32) FBits[WordIndex + 1] |= InOrder >> (32 - Offset);
  FSize += NumBits;
}

void TBitArray::AppendBitArray(const TBitArray& NewBitArray) {
  // Taken before FSize grows, so an array can be appended to itself.
  const int Count = NewBitArray.FSize;
  EnsureCapacity(static_cast<long long>(FSize) + Count);
  int Done = 0;
  while (Done < Count) {
    const int Chunk = std::min(32, Count - Done);
    std::uint32_t InOrder = NewBitArray.Word(Done / 32);
    if (Chunk < 32) InOrder &= (1u << Chunk) - 1u;
    const int WordIndex = FSize / 32;
    const int Offset = FSize % 32;
    FBits[WordIndex] |= InOrder << Offset;
    if (Offset + Chunk > 32) FBits[WordIndex + 1] |= InOrder >> (32 - Offset);
    FSize += Chunk;
    Done += Chunk;
  }
}

void TBitArray::ToBytes(int BitOffset, TByteArray& Source, int Offset, int NumBytes) const {
  for (int I = 0; I < NumBytes; ++I) {
    int Byte = 0;
    // At a byte-aligned offset the byte lies within one word and the table reverses it at once;
    // otherwise Get goes bit by bit and reads 0 outside the words.
    if (BitOffset % 8 == 0 && BitOffset >= 0) {
      Byte = ReversedByte[(Word(BitOffset / 32) >> (BitOffset % 32)) & 0xFF];
      BitOffset += 8;
    } else {
      for (int J = 0; J < 8; ++J) {
        if (Get(BitOffset)) Byte |= 0x80 >> J;
        ++BitOffset;
      }
    }
    Source[Offset + I] = static_cast<std::uint8_t>(Byte);
  }
}

void TBitArray::XorOperation(const TBitArray& Other) {
  if (FWordCount != Other.FWordCount) return;
  // Equal word counts keep this within FWordCount; words that Other does not store are zero and
  // would change nothing.
  EnsureStored(static_cast<int>(Other.FBits.size()));
  for (std::size_t I = 0; I < Other.FBits.size(); ++I) FBits[I] ^= Other.FBits[I];
}

}  // namespace orvane
