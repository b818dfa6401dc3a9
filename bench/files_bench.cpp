// The user's text and files at sizes a paste or a damaged file can reach: decoding bytes that
// are not UTF-8, reading a settings file of nothing but line breaks, and the preview of a text
// that fits no version or fills the largest one. Peak heap use is counted by replacing the
// global allocation functions.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>

#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "app/settings_file.h"
#include "platform/text_encoding.h"
#include "bench_folder.h"

namespace {

std::atomic<long long> HeapInUse{0};
std::atomic<long long> HeapPeak{0};

void* Allocate(std::size_t Size) {
  void* Block = std::malloc(Size == 0 ? 1 : Size);
  if (Block == nullptr) throw std::bad_alloc();
  const long long Now = HeapInUse += static_cast<long long>(malloc_usable_size(Block));
  long long Peak = HeapPeak.load();
  while (Now > Peak && !HeapPeak.compare_exchange_weak(Peak, Now)) {
  }
  return Block;
}

void Release(void* Block) {
  if (Block == nullptr) return;
  HeapInUse -= static_cast<long long>(malloc_usable_size(Block));
  std::free(Block);
}

// The heap's peak above what was in use when the measure started.
class PeakMeasure {
public:
  PeakMeasure() : FBase(HeapInUse.load()) { HeapPeak = FBase; }
  double Megabytes() const { return static_cast<double>(HeapPeak.load() - FBase) / (1024.0 * 1024.0); }

private:
  long long FBase;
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
  orvane::TForm77 Form(View, Here.Path() / "orvane");
  Form.FormCreate();
  View.PickItem(orvane::Control::ComboBox2, 0);
  View.SetMemoText(std::u16string(Characters, u'a'));
  double Peak = 0;
  for (auto _ : State) {
    View.SetSelectedIndex(orvane::Control::ComboBox1, 0);
    PeakMeasure Measure;
    Form.Button1Click(orvane::Control::Button1);
    Peak = Measure.Megabytes();
  }
  const bool Explained =
      View.Image() ? View.ListText(orvane::Control::ComboBox1) == u"40" : !View.ImageMessage().empty();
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

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* Block) noexcept { Release(Block); }
void operator delete[](void* Block) noexcept { Release(Block); }
void operator delete(void* Block, std::size_t) noexcept { Release(Block); }
void operator delete[](void* Block, std::size_t) noexcept { Release(Block); }

BENCHMARK_MAIN();
