// orvane: the window on Linux and other desktops.

#include "platform/files.h"
#include "qt_application.h"

int main(int argc, char** argv) {
  orvane::QtApplication Application(argc, argv);
  orvane::RunProgram(Application, orvane::platform::ExecutablePath());
  return 0;
}
