// The block file for symbols of versions 1, 10, 25 and 40 filled with text at level M: its
// SOLIDs and bytes with one SOLID per dark module and with the dark modules merged into
// rectangles, and the time to build the file in memory and to build it and write it to disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "cad/block_file.h"
#include "cad/block_geometry.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"

namespace {

using namespace orvane;

bool Fits(const std::u16string& Text, int Version) {
  QRForcedVersion = Version;
  TQRCodeGenerator Symbol;
  try {
    Symbol.SetData(Text);
    Symbol.SetErrorCorrectionOrdinal(ecoM);
  } catch (const EQRMatrixTooLarge&) {
    return false;
  }
  return true;
}

// The longest lower-case text that fits the version at M, so the data region is all data.
std::u16string FullText(int Version) {
  std::mt19937 Random(Version);
  std::u16string Letters;
  for (int I = 0; I < 3000; ++I) Letters.push_back(char16_t(u'a' + Random() % 26));
  std::size_t Fitting = 0, TooLong = Letters.size();
  while (TooLong - Fitting > 1) {
    const std::size_t Middle = (Fitting + TooLong) / 2;
    (Fits(Letters.substr(0, Middle), Version) ? Fitting : TooLong) = Middle;
  }
  return Letters.substr(0, Fitting);
}

void WriteBlockFile(benchmark::State& State) {
  const int Version = static_cast<int>(State.range(0));
  const cad::BlockStyle Style{State.range(1) ? cad::BlockGeometry::Merged : cad::BlockGeometry::Modules, true};
  const std::u16string Text = FullText(Version);
  QRForcedVersion = Version;
  TQRCodeGenerator Symbol;
  Symbol.SetData(Text);
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  QRForcedVersion = 0;

  const std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("orvane-block-bench-" + std::to_string(::getpid()) + ".lsp");
  std::size_t Bytes = 0;
  const bool ToDisk = State.range(2) != 0;
  for (auto _ : State) {
    const std::string File = cad::BlockFileBytes(Symbol, u"QR_BENCH", Style);
    if (ToDisk) std::ofstream(Path, std::ios::binary | std::ios::trunc) << File;
    benchmark::DoNotOptimize(File.data());
    Bytes = File.size();
  }
  std::filesystem::remove(Path);
  State.counters["solids"] = static_cast<double>(cad::DarkRectangles(Symbol, Style.Geometry).size() + 1);
  State.counters["bytes"] = static_cast<double>(Bytes);
  State.SetLabel(std::string("version ") + std::to_string(Version) + (State.range(1) ? " merged" : " modules") +
                 (ToDisk ? ", built and written" : ", built in memory"));
}

BENCHMARK(WriteBlockFile)
    ->ArgsProduct({{1, 10, 25, 40}, {0, 1}, {0, 1}})
    ->ArgNames({"version", "merged", "disk"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
