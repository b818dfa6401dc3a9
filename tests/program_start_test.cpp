#include "app/program_start.h"

#include <gtest/gtest.h>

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
  }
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

}  // namespace
}  // namespace orvane
