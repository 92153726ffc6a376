// Commands and environment variables of the tests, the Windows way: the
// command runs through cmd.exe (as _popen does), the variables are set in
// the C run-time's copy of the environment, which getenv reads.
#include <cstdio>
#include <cstdlib>

#include "support/test_support.h"

namespace test {

CommandRun RunCommand(const std::string& commandLine) {
  CommandRun run;
  FILE* pipe = ::_popen(commandLine.c_str(), "rb");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  run.code = ::_pclose(pipe);
  return run;
}

void SetVariable(const char* name, const std::string* value) {
  ::_putenv_s(name, value ? value->c_str() : "");
}

}  // namespace test
