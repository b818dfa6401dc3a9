// Stopping a nanoCAD load that the insertion gave up on: the stop file its block file is
// guarded by is written, nanoCAD is waited for until the load has ended, and the stop file goes
// again; the answer tells what became of the load.

#include "app/load_stop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/block_file.h"
#include "cad/sim/sim_host.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

// Records the waits the bar shows.
class WaitsShown : public InsertionProgress {
public:
  void Start(int) override {}
  void ShowColumn(int, int) override {}
  void ShowWait(int Elapsed, int Limit) override { Waits.push_back({Elapsed, Limit}); }
  void Finish() override {}
  std::vector<std::pair<int, int>> Waits;
};

TEST(LoadStop, TheStopFileIsNamedAfterTheLoadsTokenBesideTheBlockFile) {
  const testing::TempFolder Folder;
  EXPECT_EQ(LoadStopFile(Folder / "makeQRCode.lsp", u"0123456789ABCDEF"),
            Folder / "makeQRCode.0123456789ABCDEF.stop");
}

// Once nanoCAD is idle, the stop files that earlier loads given up on left are stale: they go,
// and nothing else of the folder.
TEST(LoadStop, StaleStopFilesGoAndNothingElse) {
  const testing::TempFolder Folder;
  const struct {
    const char* Name;
    bool Goes;
  } Files[] = {
      {"makeQRCode.0123456789ABCDEF.stop", true},  {"makeQRCode.FEDCBA9876543210.stop", true},
      {"makeQRCode.lsp", false},                   {"other.0123456789ABCDEF.stop", false},
      {"makeQRCode.0123456789ABCDEG.stop", false}, {"makeQRCode.0123456789ABCDEF0.stop", false},
      {"makeQRCode.stop", false},
  };
  for (const auto& F : Files) Folder.Write(F.Name, "");
  RemoveStaleStopFiles(Folder / "makeQRCode.lsp");
  for (const auto& F : Files) EXPECT_EQ(Folder.Exists(F.Name), !F.Goes) << F.Name;
}

TEST(LoadStop, TheLoadIsToldToStopAndWaitedForUntilItHasEnded) {
  struct Case {
    const char* What;
    int GuardAt;       // ms until the load comes to its guarded block; 0: the load has ended
    bool FolderThere;  // else the stop file cannot be written
    LoadStop Answer;
    bool BlockDefined;  // when everything is over
    bool StopFileLeft;
  };
  const Case Cases[] = {
      {"a load that has ended", 0, true, LoadStop::None, true, false},
      {"a load that ends within the wait", 5000, true, LoadStop::Stopped, false, false},
      {"a stop file that cannot be written", 5000, false, LoadStop::Awaited, true, false},
      {"a load that outlasts the wait", 100000, true, LoadStop::StillRunning, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const testing::TempFolder Folder;
    cad::sim::SimCad Cad;
    const auto NanoCAD = Cad.StartNanoCAD();
    const std::filesystem::path StopFile =
        (C.FolderThere ? Folder.Path() : Folder / "gone") / "makeQRCode.0123456789ABCDEF.stop";
    Folder.Write("makeQRCode.lsp", cad::StopGuardStart(StopFile) +
                                       "(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 10 (list 0.0 0.0 0.0))))\r\n"
                                       "(entmake (list (cons 0 \"ENDBLK\")))\r\n" +
                                       std::string(cad::StopGuardEnd));
    NanoCAD->DelayLoads(C.GuardAt);
    NanoCAD->CommandInput(u"LSP\rL\r" + (Folder / "makeQRCode.lsp").u16string() + u"\r");
    const auto Document = NanoCAD->ActiveDocument();
    WaitsShown Progress;

    EXPECT_EQ(StopLoad(Cad.Environment, *Document, StopFile, Progress), C.Answer);
    const std::size_t Looks = C.GuardAt == 0 ? 0 : C.GuardAt < 60000 ? C.GuardAt / 250 : 240;
    EXPECT_EQ(Cad.Screen.Sleeps(), std::vector<int>(Looks, 250));
    ASSERT_EQ(Progress.Waits.size(), Looks);
    if (Looks > 0) {
      EXPECT_EQ(Progress.Waits.back(), (std::pair<int, int>(static_cast<int>(Looks) * 250, 60000)));
    }
    EXPECT_EQ(std::filesystem::exists(StopFile), C.StopFileLeft);
    Cad.Screen.Sleep(600000);
    EXPECT_EQ(Document->GetVariable(u"CMDACTIVE"), 0);
    EXPECT_EQ(Document->BlockEntityCount(u"B").has_value(), C.BlockDefined);
    EXPECT_TRUE(NanoCAD->LoadErrors.empty());
  }
}

// The status line tells what became of a load given up on after the result itself.
TEST(LoadStop, WhatBecameOfTheLoadIsToldAfterTheResult) {
  const std::u16string Cancelled = u"取り消したため、ブロック「QR_A」を nanoCAD に挿入しませんでした。";
  const struct {
    LoadStop Load;
    std::u16string Told;
  } Cases[] = {
      {LoadStop::None, u""},
      {LoadStop::Stopped, u"読み込みは途中で止めました。それまでに読み込まれたブロックも含め、nanoCAD で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。"},
      {LoadStop::Awaited,
       u"読み込みを止められなかったため、終わるまで待ちました。読み込まれたブロックも含め、nanoCAD で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。"},
      {LoadStop::StillRunning,
       u"nanoCAD の読み込みは終わるのを待ちきれませんでした。このあと定義されるブロックは、挿入とは別に元に戻す操作になります。"},
  };
  for (const auto& C : Cases) {
    const InsertionOutcome Outcome = MakeInsertionOutcome(InsertionResult::Cancelled, u"nanoCAD", u"QR_A", {}, false, {}, C.Load);
    EXPECT_EQ(Outcome.Load, C.Load);
    EXPECT_EQ(platform::TextToUtf8(Outcome.Message), platform::TextToUtf8(Cancelled + C.Told));
  }
}

}  // namespace
}  // namespace orvane
