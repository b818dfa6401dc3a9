// A sheet of codes inserted into the simulated BricsCAD block by block through its object
// model: 100, 1,000 and 3,000 rows of 30 ASCII letters, each labelled, in each geometry. The
// counter calls_per_code is every member call the simulated BricsCAD logged divided by the codes:
// the figure that decides how long a real BricsCAD takes, each call crossing processes there. It
// should not grow with the rows, and neither should the time per row: a simulation whose calls
// cost more as the drawing grows would hide a sheet insertion that does.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/insertion_outcome.h"
#include "app/sheet_insertion.h"
#include "cad/code_sheet.h"
#include "cad/code_table.h"
#include "cad/sim/sim_host.h"

namespace {

using namespace orvane;

// Every text its own, so that every row is a block of its own; the label is the row's number.
platform::TextTable Rows(long long Count) {
  platform::TextTable Table;
  for (long long Row = 0; Row < Count; ++Row) {
    const std::string Number = "P-" + std::to_string(Row) + "-";
    std::u16string Text(Number.begin(), Number.end());
    for (std::size_t I = Text.size(); I < 30; ++I) Text.push_back(static_cast<char16_t>(u'A' + (Row + I) % 26));
    Table.Rows.push_back({static_cast<std::size_t>(Row + 1), Text, Text.substr(0, Number.size() - 1), {}});
  }
  return Table;
}

class NoBar : public InsertionProgress {
public:
  void Start(int) override {}
  void ShowColumn(int, int) override {}
  void ShowWait(int, int) override {}
  void Finish() override {}
};

void InsertSheet(benchmark::State& State, cad::BlockGeometry Geometry) {
  const cad::CodeTable Codes = cad::MakeCodeTable(Rows(State.range(0)), {});
  cad::SheetOptions Options;
  Options.Style.Geometry = Geometry;
  std::size_t Calls = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Cad = std::make_unique<cad::sim::SimCad>();
    const auto BricsCAD = Cad->StartBricsCAD();
    NoBar Bar;
    State.ResumeTiming();
    const InsertionOutcome Outcome =
        InsertSheetIntoBricsCAD(Cad->Environment, Codes, Options, Bar, [](const std::u16string&) { return true; });
    State.PauseTiming();
    if (Outcome.Result != InsertionResult::Inserted) State.SkipWithError("not inserted");
    Calls = BricsCAD->Calls.size();
    Cad.reset();
    State.ResumeTiming();
  }
  State.counters["rows"] = static_cast<double>(State.range(0));
  State.counters["calls_per_code"] = static_cast<double>(Calls) / static_cast<double>(Codes.Blocks.size());
}

void Sizes(benchmark::internal::Benchmark* B) {
  B->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK_CAPTURE(InsertSheet, ascii30_modules, cad::BlockGeometry::Modules)->Apply(Sizes);
BENCHMARK_CAPTURE(InsertSheet, ascii30_merged, cad::BlockGeometry::Merged)->Apply(Sizes);
BENCHMARK_CAPTURE(InsertSheet, ascii30_hatch, cad::BlockGeometry::Hatch)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
