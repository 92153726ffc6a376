// Windows has no exec: tavrel.exe starts tavrel-gui.exe from its own folder
// with its own command line (the arguments exactly as they were given),
// waits for it and passes its exit code on.
#include <windows.h>

#include <string>

#include "cli/window_program.h"
#include "os/command_messages.h"
#include "os/file_io.h"
#include "os/wide_text.h"

namespace cli {

int RunWindowProgram(char** /*argv*/) {
  std::string why;
  const std::string folder = os::ProgramFolder(&why);
  if (folder.empty()) {
    return os::CommandError("tavrel", "cannot start the window program: " + why);
  }
  const std::string gui = folder + "tavrel-gui.exe";
  if (!os::FileExists(gui)) {
    return os::CommandError("tavrel", "the window program " + gui +
                                          " is not there (this build has only the commands: "
                                          "tavrel --help lists them)");
  }
  // The command line after the program's own name, as Windows passed it.
  std::wstring line = ::GetCommandLineW();
  std::size_t rest = 0;
  if (!line.empty() && line[0] == L'"') {
    rest = line.find(L'"', 1);
    rest = rest == std::wstring::npos ? line.size() : rest + 1;
  } else {
    rest = line.find_first_of(L" \t");
    if (rest == std::wstring::npos) rest = line.size();
  }
  std::wstring command = L"\"" + os::Widen(gui) + L"\"" + line.substr(rest);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(os::Widen(gui).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return os::CommandError("tavrel", "cannot start the window program " + gui + ": " +
                                          os::WindowsErrorText(::GetLastError()));
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace cli
