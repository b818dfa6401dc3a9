#pragma once
// The heap's peak while a piece of code runs, for the tests and benchmarks that bound or report
// memory. A program that links this gets its global operator new and delete replaced, so that
// every allocation they make is counted (the over-aligned forms excepted).

#include <cstddef>

namespace orvane::testing {

// Measures from its construction on: the peak starts again at the bytes in use then. One
// measure at a time, as the peak is the program's.
class HeapPeak {
public:
  HeapPeak();
  // The most the heap has grown above what was in use at the start, in bytes.
  std::size_t Growth() const;

private:
  std::size_t FBase;
};

}  // namespace orvane::testing
