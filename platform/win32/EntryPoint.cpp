#include "platform/EntryPoint.h"

#include "platform/win32/WindowsApi.h"

// The program's entry as Windows calls it: the command line after the program's name, as
// the system wrote it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  return GameMain(reinterpret_cast<plat::InstanceHandle>(instance), nullptr, commandLine,
                  showCommand);
}
