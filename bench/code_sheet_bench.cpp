// A sheet of codes from a table: 100 to 10,000 rows of 30 ASCII letters or of 300 Japanese
// characters. Time and the heap's peak of encoding every row (on every core) and of writing
// the DXF drawing (each geometry) and the block file. Both should grow linearly with the rows:
// compare the per-row figures of the sizes.

#include <benchmark/benchmark.h>

#include <string>

#include "cad/code_sheet.h"
#include "cad/code_table.h"
#include "heap_peak.h"

namespace {

using namespace orvane;

enum class Kind { Ascii30, Japanese300 };

platform::TextTable Rows(Kind Of, long long Count) {
  static constexpr char16_t Japanese[] = u"機器番号ポンプ表示ソ";
  platform::TextTable Table;
  for (long long Row = 0; Row < Count; ++Row) {
    // Every text its own, so that every row is a block of its own.
    const std::string Number = "P-" + std::to_string(Row) + "-";
    std::u16string Text(Number.begin(), Number.end());
    const std::size_t Length = Of == Kind::Ascii30 ? 30 : 300;
    for (std::size_t I = Text.size(); I < Length; ++I)
      Text.push_back(Of == Kind::Ascii30 ? static_cast<char16_t>(u'A' + (Row + I) % 26) : Japanese[(Row + I) % 10]);
    Table.Rows.push_back({static_cast<std::size_t>(Row + 1), Text, Text.substr(0, Number.size() - 1), {}});
  }
  return Table;
}

void Report(benchmark::State& State, std::size_t PeakBytes, std::size_t OutputBytes = 0) {
  State.counters["peak_MB"] = static_cast<double>(PeakBytes) / (1024.0 * 1024.0);
  State.counters["rows"] = static_cast<double>(State.range(0));
  if (OutputBytes) State.counters["file_MB"] = static_cast<double>(OutputBytes) / (1024.0 * 1024.0);
  State.counters["per_row"] = benchmark::Counter(static_cast<double>(State.range(0)),
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EncodeTable(benchmark::State& State, Kind Of) {
  const platform::TextTable Table = Rows(Of, State.range(0));
  std::size_t Peak = 0;
  for (auto _ : State) {
    const testing::HeapPeak Measure;
    const cad::CodeTable Codes = cad::MakeCodeTable(Table, {});
    benchmark::DoNotOptimize(Codes.Blocks.data());
    Peak = Measure.Growth();
    if (!Codes.Refusals.empty()) State.SkipWithError("refused");
  }
  Report(State, Peak);
}

// Writes the sheet of an encoded table: Geometry 0, 1, 2 for modules, merged, hatch; 3 for
// the block file (modules).
void WriteSheet(benchmark::State& State, Kind Of, int Geometry) {
  const cad::CodeTable Codes = cad::MakeCodeTable(Rows(Of, State.range(0)), {});
  cad::SheetOptions Options;
  Options.Style.Geometry = Geometry == 1 ? cad::BlockGeometry::Merged
                           : Geometry == 2 ? cad::BlockGeometry::Hatch
                                           : cad::BlockGeometry::Modules;
  std::size_t Peak = 0, Size = 0;
  for (auto _ : State) {
    const testing::HeapPeak Measure;
    const std::string Bytes = Geometry == 3 ? cad::SheetBlockFileBytes(Codes, Options) : cad::SheetDxfBytes(Codes, Options);
    benchmark::DoNotOptimize(Bytes.data());
    Peak = Measure.Growth();
    Size = Bytes.size();
  }
  Report(State, Peak, Size);
}

void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
// The Japanese sheets of 10,000 module SOLIDs run to gigabytes: the writers stop at 1,000 there.
void SmallerSizes(benchmark::internal::Benchmark* B) {
  B->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK_CAPTURE(EncodeTable, ascii30, Kind::Ascii30)->Apply(Sizes);
BENCHMARK_CAPTURE(EncodeTable, japanese300, Kind::Japanese300)->Apply(Sizes);
BENCHMARK_CAPTURE(WriteSheet, ascii30_dxf_modules, Kind::Ascii30, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(WriteSheet, ascii30_dxf_merged, Kind::Ascii30, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(WriteSheet, ascii30_dxf_hatch, Kind::Ascii30, 2)->Apply(Sizes);
BENCHMARK_CAPTURE(WriteSheet, ascii30_lsp, Kind::Ascii30, 3)->Apply(Sizes);
BENCHMARK_CAPTURE(WriteSheet, japanese300_dxf_modules, Kind::Japanese300, 0)->Apply(SmallerSizes);
BENCHMARK_CAPTURE(WriteSheet, japanese300_dxf_merged, Kind::Japanese300, 1)->Apply(SmallerSizes);
BENCHMARK_CAPTURE(WriteSheet, japanese300_dxf_hatch, Kind::Japanese300, 2)->Apply(SmallerSizes);
BENCHMARK_CAPTURE(WriteSheet, japanese300_lsp, Kind::Japanese300, 3)->Apply(SmallerSizes);

}  // namespace

BENCHMARK_MAIN();
