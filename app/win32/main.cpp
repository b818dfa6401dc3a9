// orvane.exe: the window on Windows.

#include <windows.h>

#include "platform/files.h"
#include "win32_application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  orvane::Win32Application Application;
  orvane::RunProgram(Application, orvane::platform::ExecutablePath());
  return 0;
}
