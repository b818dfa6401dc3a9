// How a fuzz target reports a broken promise: a line naming it, then an abort that libFuzzer
// keeps the input of.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Fault(const char* What) {
  std::fprintf(stderr, "fault: %s\n", What);
  std::abort();
}
