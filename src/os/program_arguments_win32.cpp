#include <windows.h>
// shellapi.h after windows.h: it needs its types.
#include <shellapi.h>

#include "os/program_arguments.h"
#include "os/wide_text.h"

namespace os {

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(Narrow(wide[i]));
  if (wide) ::LocalFree(wide);
  return args;
}

}  // namespace os
