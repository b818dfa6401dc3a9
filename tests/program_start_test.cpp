#include "app/program_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/memory_form_view.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

// The application held in memory: records the start-up steps and the error boxes; the event
// loop types into the memo, as a user would, and returns as if the window were closed.
class MemoryApplication : public ApplicationView {
public:
  std::vector<std::string> Steps;
  std::vector<std::u16string> Errors;
  bool StyleAvailable = true;
  bool SessionEnds = false;
  bool Stopped = false;
  std::function<void()> SessionEnd;
  std::string MemoAtSessionEnd;
  std::filesystem::path Folder;
  MemoryFormView Window;

  void Initialize() override { Steps.push_back("initialize"); }
  void SetMainFormOnTaskBar() override { Steps.push_back("taskbar"); }
  bool ApplyStyle(const std::u16string& Name, std::u16string& Error) override {
    Steps.push_back("style");
    EXPECT_EQ(Name, u"Windows10 Dark");
    if (!StyleAvailable) Error = u"Style 'Windows10 Dark' not found";
    return StyleAvailable;
  }
  FormView& CreateMainForm() override {
    Steps.push_back("create");
    return Window;
  }
  void Run() override {
    Steps.push_back("run");
    Window.TypeIntoMemo(u"typed while running");
    if (SessionEnds && SessionEnd) {
      // The session ends; the system may end the program before the loop returns.
      SessionEnd();
      std::ifstream Saved(Folder / "QRCodeTextTemp.txt", std::ios::binary);
      std::getline(Saved, MemoAtSessionEnd, '\0');
      Window.TypeIntoMemo(u"typed after the session ended");
    }
  }
  void SetSessionEndHandler(std::function<void()> Save) override { SessionEnd = std::move(Save); }
  bool StoppedBySystem() const override { return Stopped; }
  void ShowError(const std::u16string& Message) override { Errors.push_back(Message); }
};

TEST(ProgramStart, RunsTheStepsAndSavesAtTheEnd) {
  testing::TempFolder Folder;
  MemoryApplication Application;
  RunProgram(Application, Folder / "orvane");
  EXPECT_EQ(Application.Steps, (std::vector<std::string>{"initialize", "taskbar", "style", "create", "run"}));
  EXPECT_TRUE(Application.Errors.empty());
  EXPECT_TRUE(Application.Window.Image());
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "typed while running");
  EXPECT_TRUE(Folder.Exists("orvane.ini"));
}

TEST(ProgramStart, TheEndOfTheSessionSavesOnce) {
  testing::TempFolder Folder;
  MemoryApplication Application;
  Application.SessionEnds = true;
  Application.Folder = Folder.Path();
  RunProgram(Application, Folder / "orvane");
  EXPECT_EQ(Application.MemoAtSessionEnd, "typed while running");
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "typed while running");
  EXPECT_FALSE(Application.SessionEnd);  // no save once the window is gone
  EXPECT_TRUE(Application.Errors.empty());
}

TEST(ProgramStart, MissingStyleAndFailedSaveShowTheErrorBoxAndGoOn) {
  testing::TempFolder Folder;
  std::filesystem::create_directory(Folder / "orvane.ini");
  MemoryApplication Application;
  Application.StyleAvailable = false;
  RunProgram(Application, Folder / "orvane");
  ASSERT_EQ(Application.Errors.size(), 2u);
  EXPECT_EQ(Application.Errors[0], u"Style 'Windows10 Dark' not found");
  EXPECT_NE(Application.Errors[1].find(u"orvane.ini"), std::u16string::npos);
  EXPECT_EQ(Application.Steps.back(), "run");
}

// Stopped by the system (a signal, the end of the session), nobody is left to answer an error
// box: the save's error goes to standard error and the program ends; the memo is still saved.
TEST(ProgramStart, AFailedSaveWhenTheSystemStopsTheProgramGoesToStandardError) {
  for (const bool AtSessionEnd : {false, true}) {
    testing::TempFolder Folder;
    std::filesystem::create_directory(Folder / "orvane.ini");
    MemoryApplication Application;
    Application.Stopped = !AtSessionEnd;
    Application.SessionEnds = AtSessionEnd;
    Application.Folder = Folder.Path();
    ::testing::internal::CaptureStderr();
    RunProgram(Application, Folder / "orvane");
    const std::string Reported = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Application.Errors.empty());
    EXPECT_NE(Reported.find("orvane.ini"), std::string::npos) << Reported;
    EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "typed while running");
  }
}

}  // namespace
}  // namespace orvane
