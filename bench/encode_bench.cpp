// Encoding through TQRCodeGenerator (write the text and the level, read the grid) against
// libqrencode and qrcodegen on the same inputs at the same levels, the peers choosing their
// own mask and keeping the level. After the runs a table gives each case's time relative to
// libqrencode.

#include <benchmark/benchmark.h>
#include <qrcodegen/qrcodegen.hpp>
#include <qrencode.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"
#include "qrcode/qr_standard.h"
#include "unicode/utf8.h"

namespace {

using namespace orvane;

struct Case {
  const char* Name;
  std::u16string Text;  // for Orvane
  std::string Bytes;    // the same text as the peers take it: ISO-8859-1 or UTF-8
  TErrorCorrectionOrdinal Level;
  bool ForcedVersionSweep;  // the preview's search: versions 1, 2, ... until the text fits
};

std::string Utf8Of(const std::u16string& Text) { return unicode::TextToUtf8(Text); }

std::vector<Case> MakeCases() {
  std::mt19937 Random(2026);
  std::vector<Case> Cases;

  Cases.push_back({"HelloWorld_M", u"HELLO WORLD", "HELLO WORLD", ecoM, false});

  std::u16string Letters;
  for (int I = 0; I < 100; ++I) Letters += static_cast<char16_t>(u'a' + Random() % 26);
  Cases.push_back({"Letters100_Q", Letters, Utf8Of(Letters), ecoQ, false});

  // 300 characters from the kana and common kanji blocks: 900 bytes of UTF-8.
  std::u16string Japanese;
  for (int I = 0; I < 300; ++I)
    Japanese += static_cast<char16_t>(I % 3 == 0 ? 0x3041 + Random() % 86 : 0x4E00 + Random() % 2000);
  Cases.push_back({"Japanese900Bytes_M", Japanese, Utf8Of(Japanese), ecoM, false});

  // ISO-8859-1 letters, the accented ones included; the peers take the same single bytes.
  const std::u16string Latin1Letters = u"abcdefghijklmnopqrstuvwxyz\u00E0\u00E9\u00E8\u00FC\u00F6\u00E4\u00DF\u00E7\u00F1";
  std::u16string Latin1;
  std::string Latin1Bytes;
  for (int I = 0; I < 2953; ++I) {
    const char16_t C = Latin1Letters[Random() % Latin1Letters.size()];
    Latin1 += C;
    Latin1Bytes += static_cast<char>(C);
  }
  Cases.push_back({"Latin1Letters2953_L_v40", Latin1, Latin1Bytes, ecoL, false});

  std::u16string Digits;
  for (int I = 0; I < 7089; ++I) Digits += static_cast<char16_t>(u'0' + Random() % 10);
  Cases.push_back({"Digits7089_L_v40", Digits, Utf8Of(Digits), ecoL, false});

  std::u16string Long;
  for (int I = 0; I < 3000; ++I) Long += static_cast<char16_t>(u'a' + Random() % 26);
  Cases.push_back({"PreviewSweep3000Letters_H", Long, Utf8Of(Long), ecoH, true});
  return Cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> All = MakeCases();
  return All;
}

// One encoding; returns the number of dark modules (0 when the text does not fit).
int EncodeOrvane(const Case& C, int ForcedVersion) {
  TQRCodeGenerator Generator;
  try {
    Generator.BeginUpdate();
    Generator.SetForcedVersion(ForcedVersion);
    Generator.SetData(C.Text);
    Generator.SetErrorCorrectionOrdinal(C.Level);
    Generator.EndUpdate(true);
  } catch (const EQRMatrixTooLarge&) {
    return 0;
  }
  int Dark = 0;
  for (int Row = 0; Row < Generator.Rows(); ++Row)
    for (int Column = 0; Column < Generator.Columns(); ++Column) Dark += Generator.IsBlack(Row, Column);
  return Dark;
}

int EncodeQrencode(const Case& C, int ForcedVersion) {
  static constexpr QRecLevel Levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  QRcode* Code = QRcode_encodeString(C.Bytes.c_str(), ForcedVersion, Levels[C.Level], QR_MODE_8, 1);
  if (Code == nullptr) return 0;
  int Dark = 0;
  // libqrencode takes the version as the smallest allowed; a larger one does not count.
  if (ForcedVersion == 0 || Code->version == ForcedVersion)
    for (int I = 0; I < Code->width * Code->width; ++I) Dark += Code->data[I] & 1;
  QRcode_free(Code);
  return Dark;
}

int EncodeQrcodegen(const Case& C, int ForcedVersion) {
  using qrcodegen::QrCode;
  static constexpr QrCode::Ecc Levels[4] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                            QrCode::Ecc::HIGH};
  try {
    const std::vector<qrcodegen::QrSegment> Segments = qrcodegen::QrSegment::makeSegments(C.Bytes.c_str());
    const int Lowest = ForcedVersion == 0 ? 1 : ForcedVersion;
    const int Highest = ForcedVersion == 0 ? MaxVersion : ForcedVersion;
    const QrCode Code = QrCode::encodeSegments(Segments, Levels[C.Level], Lowest, Highest, -1, false);
    int Dark = 0;
    for (int Y = 0; Y < Code.getSize(); ++Y)
      for (int X = 0; X < Code.getSize(); ++X) Dark += Code.getModule(X, Y);
    return Dark;
  } catch (const qrcodegen::data_too_long&) {
    return 0;
  }
}

template <int (*Encode)(const Case&, int)>
void Run(benchmark::State& State, const Case* C) {
  for (auto _ : State) {
    int Dark = 0;
    if (C->ForcedVersionSweep) {
      for (int Version = MinVersion; Version <= MaxVersion && Dark == 0; ++Version) Dark = Encode(*C, Version);
    } else {
      Dark = Encode(*C, 0);
    }
    benchmark::DoNotOptimize(Dark);
  }
}

// Prints the console lines as usual and keeps each run's time for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Times;

  void ReportRuns(const std::vector<Run>& Reports) override {
    for (const Run& R : Reports)
      if (R.run_type == Run::RT_Iteration && !R.error_occurred) Times[R.benchmark_name()] = R.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Reports);
  }

  explicit RatioReporter(OutputOptions Options) : ConsoleReporter(Options) {}

  void PrintRatios() const {
    std::printf("\n| case | Orvane | libqrencode | qrcodegen | Orvane / libqrencode | qrcodegen / libqrencode |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Case& C : Cases()) {
      const std::string Name = C.Name;
      const auto Ours = Times.find("Orvane/" + Name);
      const auto Peer = Times.find("libqrencode/" + Name);
      const auto Other = Times.find("qrcodegen/" + Name);
      if (Ours == Times.end() || Peer == Times.end() || Other == Times.end()) continue;
      std::printf("| %s | %.1f µs | %.1f µs | %.1f µs | %.2f | %.2f |\n", C.Name, Ours->second / 1000,
                  Peer->second / 1000, Other->second / 1000, Ours->second / Peer->second, Other->second / Peer->second);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const Case& C : Cases()) {
    benchmark::RegisterBenchmark((std::string("Orvane/") + C.Name).c_str(), Run<EncodeOrvane>, &C);
    benchmark::RegisterBenchmark((std::string("libqrencode/") + C.Name).c_str(), Run<EncodeQrencode>, &C);
    benchmark::RegisterBenchmark((std::string("qrcodegen/") + C.Name).c_str(), Run<EncodeQrcodegen>, &C);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter Reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                 : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
