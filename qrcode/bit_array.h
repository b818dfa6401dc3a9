#pragma once
// TBitArray: a growable sequence of bits. Bit I lives in word I div 32 at bit I mod 32, so the
// first bit of a word is its least significant bit.

#include <cstdint>
#include <vector>

#include "byte_matrix.h"

namespace orvane {

class TBitArray {
public:
  // An empty sequence with one word.
  TBitArray();
  // A sequence of Size zero bits in (Size + 31) div 32 words (none for a negative Size); the
  // words take memory only once a bit in them is set.
  explicit TBitArray(int Size);

  int GetSize() const { return FSize; }
  // (size + 7) div 8.
  int GetSizeInBytes() const { return FSize / 8 + (FSize % 8 != 0); }
  // The number of words the sequence holds; bits past the size but inside the words read 0.
  int GetWordCount() const { return FWordCount; }

  // True when bit I is 1; any position outside the words reads false.
  bool Get(int I) const;
  // Sets bit Index to 1 without changing the size; a position outside the words is ignored.
  void SetBit(int Index);
  // The appends raise std::length_error when the sequence would pass 2^31 - 1 bits.
  void AppendBit(bool Bit);
  // Appends the lowest NumBits bits of Value, most significant first; NumBits outside 0..32
  // appends nothing.
  void AppendBits(std::uint32_t Value, int NumBits);
  void AppendBitArray(const TBitArray& NewBitArray);
  // Packs NumBytes bytes from BitOffset into Source[Offset..], first bit read as the most
  // significant bit of a byte. Source must already be long enough.
  void ToBytes(int BitOffset, TByteArray& Source, int Offset, int NumBytes) const;
  // Word-wise exclusive or with Other; nothing happens when the word counts differ.
  void XorOperation(const TBitArray& Other);

private:
  void EnsureCapacity(long long Size);
  void EnsureStored(int Words);
  std::uint32_t Word(int Index) const {
    return Index < static_cast<int>(FBits.size()) ? FBits[Index] : 0;
  }

  // Only the words that hold written bits are stored; FWordCount is the number of words the
  // sequence counts as having (it grows to one word per bit when the sequence outgrows it),
  // and the missing ones read as zero words.
  std::vector<std::uint32_t> FBits;
  int FSize = 0;
  int FWordCount = 1;
};

}  // namespace orvane
