// Reading a table of texts as a sheet of codes starts from: tables of 100 to 10,000 rows, each
// a number and a text of 30 ASCII letters or of 300 Japanese characters, in UTF-8 and in code
// page 932 (Excel's "CSV" on a Japanese Windows, the one encoding the system's converter
// decodes). Time, bytes read per second and the heap's peak while a table is read.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "heap_peak.h"
#include "platform/table_file.h"

namespace {

// Characters with their bytes in code page 932, cycled through the Japanese texts.
struct Character {
  std::string_view Utf8;
  std::string_view CodePage932;
};
constexpr Character Japanese[] = {
    {"機", "\x8B\x40"}, {"器", "\x8A\xED"}, {"番", "\x94\xD4"}, {"号", "\x8D\x86"}, {"ポ", "\x83\x7C"},
    {"ン", "\x83\x93"}, {"プ", "\x83\x76"}, {"表", "\x95\x5C"}, {"示", "\x8E\xA6"}, {"ソ", "\x83\x5C"},
};

enum class Kind { Ascii30, Japanese300Utf8, Japanese300CodePage932 };

// A CSV file of Rows rows "P-<n>,<text>" with CR LF, as Excel writes it.
std::string TableBytes(Kind Of, long long Rows) {
  std::string Bytes;
  for (long long Row = 0; Row < Rows; ++Row) {
    Bytes += "P-" + std::to_string(Row) + ",";
    if (Of == Kind::Ascii30) {
      for (int I = 0; I < 30; ++I) Bytes.push_back(static_cast<char>('A' + (Row + I) % 26));
    } else {
      for (int I = 0; I < 300; ++I) {
        const Character& C = Japanese[(Row + I) % std::size(Japanese)];
        Bytes += Of == Kind::Japanese300Utf8 ? C.Utf8 : C.CodePage932;
      }
    }
    Bytes += "\r\n";
  }
  return Bytes;
}

void ReadTable(benchmark::State& State, Kind Of) {
  const std::string Bytes = TableBytes(Of, State.range(0));
  double PeakMegabytes = 0;
  for (auto _ : State) {
    const orvane::testing::HeapPeak Peak;
    const orvane::platform::Table Read = orvane::platform::ReadTable(Bytes);
    benchmark::DoNotOptimize(Read.Rows.data());
    PeakMegabytes = static_cast<double>(Peak.Growth()) / (1024.0 * 1024.0);
    if (static_cast<long long>(Read.Rows.size()) != State.range(0)) State.SkipWithError("rows lost");
  }
  State.counters["peak_MB"] = PeakMegabytes;
  State.counters["file_MB"] = static_cast<double>(Bytes.size()) / (1024.0 * 1024.0);
  State.SetBytesProcessed(static_cast<long long>(State.iterations()) * static_cast<long long>(Bytes.size()));
}

void ReadTable_Ascii30(benchmark::State& State) { ReadTable(State, Kind::Ascii30); }
void ReadTable_Japanese300_Utf8(benchmark::State& State) { ReadTable(State, Kind::Japanese300Utf8); }
void ReadTable_Japanese300_CodePage932(benchmark::State& State) { ReadTable(State, Kind::Japanese300CodePage932); }
BENCHMARK(ReadTable_Ascii30)->ArgName("rows")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadTable_Japanese300_Utf8)->ArgName("rows")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadTable_Japanese300_CodePage932)
    ->ArgName("rows")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
