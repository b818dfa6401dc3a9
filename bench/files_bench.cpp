// The user's text and files at sizes a paste or a damaged file can reach: decoding bytes that
// are not UTF-8, reading a settings file of nothing but line breaks, and the preview of a text
// that fits no version or fills the largest one. Peak heap use is counted by the heap-peak
// helper the tests use too, which replaces the global allocation functions.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "app/settings_file.h"
#include "platform/text_encoding.h"
#include "bench_folder.h"
#include "heap_peak.h"

namespace {

// The heap's peak above what was in use when the measure started.
class PeakMeasure {
public:
  double Megabytes() const { return static_cast<double>(FPeak.Growth()) / (1024.0 * 1024.0); }

private:
  orvane::testing::HeapPeak FPeak;
};

using Folder = orvane::bench::BenchFolder;

// A memo text file of a UTF-8 mark and 30 MB of FF: no byte decodes.
void DecodeInvalidUtf8_30MB(benchmark::State& State) {
  const std::string Bytes = "\xEF\xBB\xBF" + std::string(30u << 20, '\xFF');
  double Peak = 0;
  for (auto _ : State) {
    PeakMeasure Measure;
    const orvane::platform::DecodedText Decoded = orvane::platform::DecodeText(Bytes);
    benchmark::DoNotOptimize(Decoded.Text.data());
    Peak = Measure.Megabytes();
  }
  State.counters["peak_MB"] = Peak;
  State.SetBytesProcessed(static_cast<long long>(State.iterations()) * static_cast<long long>(Bytes.size()));
}
BENCHMARK(DecodeInvalidUtf8_30MB)->Unit(benchmark::kMillisecond);

// A settings file of 10 MB of line breaks, read as start-up reads it (Write = false) or written
// back as shut-down writes it, which reads it again first.
void SettingsOfLineBreaks_10MB(benchmark::State& State) {
  Folder Here;
  const std::filesystem::path Path = Here.Path() / "orvane.ini";
  const std::string LineBreaks(10u << 20, '\n');
  std::ofstream(Path, std::ios::binary) << LineBreaks;
  const bool Write = State.range(0) != 0;
  double Peak = 0;
  for (auto _ : State) {
    if (Write) {
      State.PauseTiming();
      std::ofstream(Path, std::ios::binary) << LineBreaks;
      State.ResumeTiming();
    }
    PeakMeasure Measure;
    const orvane::Settings Read = orvane::ReadSettings(Path);
    if (Write) orvane::WriteSettings(Path, Read);
    Peak = Measure.Megabytes();
  }
  State.counters["peak_MB"] = Peak;
}
BENCHMARK(SettingsOfLineBreaks_10MB)->ArgName("write")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The preview of a text of Characters letters from the first version, as a paste runs it.
void Preview(benchmark::State& State, std::size_t Characters) {
  Folder Here;
  orvane::MemoryFormView View;
  orvane::MainWindow Form(View, Here.Path() / "orvane");
  Form.StartUp();
  View.PickItem(orvane::Control::Level, 0);
  View.SetMemoText(std::u16string(Characters, u'a'));
  double Peak = 0;
  for (auto _ : State) {
    View.SetSelectedIndex(orvane::Control::Version, 0);
    PeakMeasure Measure;
    Form.ShowSymbolPressed(orvane::Control::ShowSymbol);
    Peak = Measure.Megabytes();
  }
  const bool Explained =
      View.Image() ? View.ListText(orvane::Control::Version) == u"40" : !View.ImageMessage().empty();
  if (!Explained) State.SkipWithError("the preview neither showed version 40 nor said why the text fits no version");
  State.counters["peak_MB"] = Peak;
  State.counters["shown"] = View.Image().has_value();
}

// 50 MB of letters fit no version: the preview measures the text and says so.
void PreviewFitsNoVersion_50MB(benchmark::State& State) { Preview(State, 50u << 20); }
BENCHMARK(PreviewFitsNoVersion_50MB)->Unit(benchmark::kMillisecond);

// What every handler pays for reading the memo: the copy of its 50 MB text, for comparison.
void ReadMemoText_50MB(benchmark::State& State) {
  orvane::MemoryFormView View;
  View.SetMemoText(std::u16string(50u << 20, u'a'));
  for (auto _ : State) benchmark::DoNotOptimize(View.MemoText().data());
}
BENCHMARK(ReadMemoText_50MB)->Unit(benchmark::kMillisecond);

// 2953 letters fill version 40 at L exactly: the largest symbol the preview makes.
void PreviewFillsVersion40(benchmark::State& State) { Preview(State, 2953); }
BENCHMARK(PreviewFillsVersion40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
