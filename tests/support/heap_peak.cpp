#include "heap_peak.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> LiveBytes{0};
std::atomic<std::size_t> PeakBytes{0};
// Each block starts with its size, so a release knows what it gives back on any system.
constexpr std::size_t Header = alignof(std::max_align_t);

void* Allocate(std::size_t Size) {
  void* Block = std::malloc(Size + Header);
  if (Block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(Block) = Size;
  const std::size_t Now = LiveBytes += Size;
  std::size_t Peak = PeakBytes.load();
  while (Now > Peak && !PeakBytes.compare_exchange_weak(Peak, Now)) {
  }
  return static_cast<char*>(Block) + Header;
}

void Release(void* Pointer) {
  if (Pointer == nullptr) return;
  void* Block = static_cast<char*>(Pointer) - Header;
  LiveBytes -= *static_cast<std::size_t*>(Block);
  std::free(Block);
}

}  // namespace

namespace orvane::testing {

HeapPeak::HeapPeak() : FBase(LiveBytes.load()) { PeakBytes = FBase; }

std::size_t HeapPeak::Growth() const { return PeakBytes.load() - FBase; }

}  // namespace orvane::testing

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* Pointer) noexcept { Release(Pointer); }
void operator delete[](void* Pointer) noexcept { Release(Pointer); }
void operator delete(void* Pointer, std::size_t) noexcept { Release(Pointer); }
void operator delete[](void* Pointer, std::size_t) noexcept { Release(Pointer); }
