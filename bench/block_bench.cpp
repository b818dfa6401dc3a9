// The block for symbols of versions 1, 10, 25 and 40 filled with text at level M, in each
// geometry (one SOLID per dark module, the dark modules merged into rectangles, one HATCH of
// their outline): its entities, HATCH loops and vertices, the BricsCAD automation calls that
// build its geometry, the block file's bytes and the time to build the file in memory and to
// build it and write it to disk; and the DXF drawing's bytes and the time to build it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "cad/block_file.h"
#include "cad/block_geometry.h"
#include "cad/dark_outline.h"
#include "cad/dxf_file.h"
#include "qrcode/encoder.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/symbol_encoding.h"

namespace {

using namespace orvane;

bool Fits(const std::u16string& Text, int Version) {
  return EncodeSymbol(Text, ecoM, EncodingAuto, VersionChoice::Exactly(Version)).Symbol != nullptr;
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

constexpr cad::BlockGeometry Geometries[] = {cad::BlockGeometry::Modules, cad::BlockGeometry::Merged,
                                             cad::BlockGeometry::Hatch};
constexpr const char* GeometryNames[] = {"modules", "merged", "hatch"};

// Symbol becomes the version full of text at M.
void FillSymbol(TQRCodeGenerator& Symbol, int Version) {
  const std::u16string Text = FullText(Version);
  Symbol.BeginUpdate();
  Symbol.SetForcedVersion(Version);
  Symbol.SetData(Text);
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  Symbol.EndUpdate(true);
}

// What the block holds, the background SOLID included: its entities, the HATCH's loops and the
// vertices of all entities (four per SOLID). And the automation calls that build the geometry
// in BricsCAD: two per SOLID (AddSolid, TrueColor), four per loop of the HATCH (the polyline,
// Closed, the append, its Delete) and three for the HATCH itself (AddHatch, TrueColor,
// Evaluate), as the insertion tests and the Windows tests count them; the insertion around it
// adds some 25 calls whatever the geometry.
void CountBlock(benchmark::State& State, const TQRCodeGenerator& Symbol, cad::BlockGeometry Geometry) {
  double Entities = 1, Loops = 0, Vertices = 4, Calls = 2;
  if (Geometry == cad::BlockGeometry::Hatch) {
    const std::vector<cad::OutlineLoop> Outline = cad::DarkOutline(Symbol);
    Entities += 1;
    Loops = static_cast<double>(Outline.size());
    Vertices += static_cast<double>(cad::OutlinePoints(Outline));
    Calls += 3 + 4 * Loops;
  } else {
    const double Solids = static_cast<double>(cad::DarkRectangles(Symbol, Geometry).size());
    Entities += Solids;
    Vertices += 4 * Solids;
    Calls += 2 * Solids;
  }
  State.counters["entities"] = Entities;
  State.counters["loops"] = Loops;
  State.counters["vertices"] = Vertices;
  State.counters["bricscad_calls"] = Calls;
}

void WriteBlockFile(benchmark::State& State) {
  const int Version = static_cast<int>(State.range(0));
  const cad::BlockStyle Style{Geometries[State.range(1)], true};
  TQRCodeGenerator Symbol;
  FillSymbol(Symbol, Version);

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
  CountBlock(State, Symbol, Style.Geometry);
  State.counters["bytes"] = static_cast<double>(Bytes);
  State.SetLabel(std::string("version ") + std::to_string(Version) + " " + GeometryNames[State.range(1)] +
                 (ToDisk ? ", built and written" : ", built in memory"));
}

BENCHMARK(WriteBlockFile)
    ->ArgsProduct({{1, 10, 25, 40}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"version", "geometry", "disk"})
    ->Unit(benchmark::kMillisecond);

// The DXF drawing of the block (release 12 for the SOLIDs, release 2000 for the HATCH), without
// the background, as orvane-qr -t dxf writes it, built in memory.
void WriteDxfFile(benchmark::State& State) {
  const int Version = static_cast<int>(State.range(0));
  const cad::BlockStyle Style{Geometries[State.range(1)], false};
  TQRCodeGenerator Symbol;
  FillSymbol(Symbol, Version);
  std::size_t Bytes = 0;
  for (auto _ : State) {
    const std::string File = cad::DxfFileBytes(Symbol, {u"QR_BENCH", 1.0, Style});
    benchmark::DoNotOptimize(File.data());
    Bytes = File.size();
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
  State.SetLabel(std::string("version ") + std::to_string(Version) + " " + GeometryNames[State.range(1)]);
}

BENCHMARK(WriteDxfFile)->ArgsProduct({{1, 10, 25, 40}, {0, 1, 2}})->ArgNames({"version", "geometry"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
