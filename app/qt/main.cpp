// orvane: the window on Linux and other desktops.

#include "platform/files.h"
#include "platform/user_files_folder.h"
#include "qt_application.h"

int main(int argc, char** argv) {
  orvane::QtApplication Application(argc, argv);
  // Installed into a system folder, the program keeps its files in ~/.config/orvane.
  orvane::RunProgram(Application, orvane::platform::UserFilesPath(orvane::platform::ExecutablePath(), "orvane",
                                                                  orvane::platform::CurrentUserFilesEnvironment()));
  return 0;
}
