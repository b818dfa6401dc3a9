#include "cad/cad_connection.h"

#include <gtest/gtest.h>

#include "cad/sim/sim_host.h"
#include "support/temp_folder.h"

namespace orvane::cad {
namespace {

class Connection : public ::testing::Test {
protected:
  sim::SimCad Cad;
  testing::TempFolder Folder;
};

TEST_F(Connection, ConnectNanoCADNeedsItsEnabledWindowAndItsClass) {
  std::shared_ptr<NanoCADApplication> App;
  EXPECT_FALSE(ConnectNanoCAD(Cad.Environment, App, true));  // no window
  EXPECT_EQ(App, nullptr);

  Cad.Screen.OpenWindow(u"nanoCAD 5");  // a window, but the class does not answer
  EXPECT_FALSE(ConnectNanoCAD(Cad.Environment, App, true));

  sim::SimCad Other;
  const auto NanoCAD = Other.StartNanoCAD();
  Other.Screen.SetEnabled(NanoCAD->MainWindow(), false);
  EXPECT_FALSE(ConnectNanoCAD(Other.Environment, App, true));
  EXPECT_EQ(App, nullptr);

  sim::SimCad Titled;
  Titled.StartNanoCAD();
  Titled.Screen.OpenWindow(u"nanoCAD 5.1");
  EXPECT_TRUE(ConnectNanoCAD(Titled.Environment, App, true));
  EXPECT_NE(App, nullptr);
}

TEST_F(Connection, WindowStateTwoBecomesThree) {
  for (int State : {2, 1, 3}) {
    sim::SimCad Fresh;
    const auto NanoCAD = Fresh.StartNanoCAD();
    NanoCAD->SetInitialWindowState(State);
    Fresh.Screen.OpenWindow(u"Orvane 1.22");  // in front
    std::shared_ptr<NanoCADApplication> App;
    ASSERT_TRUE(ConnectNanoCAD(Fresh.Environment, App, true));
    EXPECT_EQ(NanoCAD->WindowStatesWritten, State == 2 ? std::vector<int>{3} : std::vector<int>{});
    EXPECT_EQ(Fresh.Screen.ForegroundWindow(), NanoCAD->MainWindow());
  }
}

TEST_F(Connection, LoadCadFileByExtension) {
  const auto NanoCAD = Cad.StartNanoCAD();
  Folder.Write("a.lsp", "(setq a 1)");
  Folder.Write("b.VbS", "x");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "a.lsp");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "b.VbS");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "missing.LSP");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "c.dwg");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "noextension");
  const std::u16string A = u"LSP\rL\r" + (Folder / "a.lsp").u16string() + u"\r";
  const std::u16string B = u"-VBS\r" + (Folder / "b.VbS").u16string() + u"\r";
  EXPECT_EQ(NanoCAD->Commands, (std::vector<std::u16string>{A, B}));
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{200, 200}));

  // A missing script still costs its pause.
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "missing.scr");
  EXPECT_EQ(Cad.Screen.Sleeps(), (std::vector<int>{200, 200, 500}));
}

TEST_F(Connection, ScriptLines) {
  const auto NanoCAD = Cad.StartNanoCAD();
  Cad.Screen.Minimize(NanoCAD->MainWindow());
  Folder.Write("s.scr", "^C^C_LINE\r\n; comment\r\n ; sent\r\n\r\n^c_ZOOM E\r\n");
  LoadCadFile(Cad.Environment, *NanoCAD, Folder / "s.scr");
  EXPECT_EQ(NanoCAD->Commands,
            (std::vector<std::u16string>{u"\x1B\x1B_LINE\r", u" ; sent\r", u"\r", u"\x1B_ZOOM E\r"}));
  EXPECT_FALSE(Cad.Screen.IsMinimized(NanoCAD->MainWindow()));
  EXPECT_EQ(Cad.Screen.Sleeps(), std::vector<int>{500});
}

TEST_F(Connection, IsBricsCADActive) {
  EXPECT_THROW(IsBricsCADActive(Cad.Host), EAutomationError);  // not installed
  Cad.Host.BricsCADInstalled = true;
  EXPECT_FALSE(IsBricsCADActive(Cad.Host));
  Cad.StartBricsCAD();
  EXPECT_TRUE(IsBricsCADActive(Cad.Host));
}

}  // namespace
}  // namespace orvane::cad
