// Reading a large drawing back: a QR block of ours with its kept code among a great many
// unrelated entities in model space, as a site plan holds them. The time and the heap's peak
// should grow with the file and no faster; the entities the reader does not keep should cost
// no memory.

#include <benchmark/benchmark.h>

#include <string>

#include "cad/code_check.h"
#include "cad/dxf_file.h"
#include "cad/dxf_reader.h"
#include "heap_peak.h"

namespace {

// A release 2000 drawing of ours, the kept code on its block, with Entities LINEs and TEXTs
// spliced into model space, with handles and owners as a CAD writes them.
std::string DrawingWithEntities(long Entities) {
  orvane::TQRCodeGenerator Symbol;
  Symbol.SetData(u"https://example.com/site/plan/42");
  const orvane::cad::BlockStyle Style{orvane::cad::BlockGeometry::Hatch, true};
  std::string Drawing = orvane::cad::DxfFileBytes(Symbol, {u"QR_SITE", 1.0, Style});
  std::string Unrelated;
  Unrelated.reserve(static_cast<std::size_t>(Entities) * 150);
  for (long I = 0; I < Entities; ++I) {
    const std::string Handle = std::to_string(1000 + I);
    const std::string X = std::to_string(I % 1000) + ".25", Y = std::to_string(I / 1000) + ".5";
    if (I % 2 == 0)
      Unrelated += "0\r\nLINE\r\n5\r\n" + Handle +
                   "\r\n330\r\n18\r\n100\r\nAcDbEntity\r\n8\r\nWALLS\r\n100\r\nAcDbLine\r\n10\r\n" + X + "\r\n20\r\n" +
                   Y + "\r\n30\r\n0.0\r\n11\r\n" + Y + "\r\n21\r\n" + X + "\r\n31\r\n0.0\r\n";
    else
      Unrelated += "0\r\nTEXT\r\n5\r\n" + Handle +
                   "\r\n330\r\n18\r\n100\r\nAcDbEntity\r\n8\r\nNOTES\r\n100\r\nAcDbText\r\n10\r\n" + X + "\r\n20\r\n" +
                   Y + "\r\n30\r\n0.0\r\n40\r\n2.5\r\n1\r\nRoom " + Handle + "\r\n";
  }
  constexpr std::string_view Section = "\r\nENTITIES\r\n";
  Drawing.insert(Drawing.find(Section) + Section.size(), Unrelated);
  return Drawing;
}

void ReadDrawing(benchmark::State& State) {
  const std::string Drawing = DrawingWithEntities(State.range(0));
  double PeakMB = 0;
  for (auto _ : State) {
    orvane::testing::HeapPeak Peak;
    const orvane::cad::DxfReading Read = orvane::cad::ReadDxf(Drawing);
    if (!Read.Drawing || Read.Drawing->Inserts.size() != 1) State.SkipWithError(("not read: " + Read.Reason).c_str());
    benchmark::DoNotOptimize(Read.Drawing->Blocks.data());
    PeakMB = static_cast<double>(Peak.Growth()) / (1024.0 * 1024.0);
  }
  State.counters["file_MB"] = static_cast<double>(Drawing.size()) / (1024.0 * 1024.0);
  State.counters["peak_MB"] = PeakMB;
  State.SetBytesProcessed(static_cast<long long>(State.iterations()) * static_cast<long long>(Drawing.size()));
}
BENCHMARK(ReadDrawing)->ArgName("entities")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The check of the QR block read from such a drawing: encoding again and the hatch's raster.
void CheckBlock(benchmark::State& State) {
  const orvane::cad::DxfReading Read = orvane::cad::ReadDxf(DrawingWithEntities(0));
  const orvane::cad::DxfBlock* Block = orvane::cad::FindBlock(*Read.Drawing, u"QR_SITE");
  if (orvane::cad::CheckBlock(*Block).Outcome != orvane::cad::CheckOutcome::Ok)
    State.SkipWithError("the block does not check");
  for (auto _ : State) benchmark::DoNotOptimize(orvane::cad::CheckBlock(*Block).Outcome);
}
BENCHMARK(CheckBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
