#pragma once
// Starting the window program tavrel-gui from the folder of this program
// (never one of the working folder or of PATH), with the same arguments.

namespace cli {

// POSIX: replaces this process with it by exec, keeping the process id
// (scripts that watch the program see one process); returns only when the
// exec fails. Windows: starts tavrel-gui.exe, waits for it and returns its
// exit code. `argv` is main's, ending with a null entry.
int RunWindowProgram(char** argv);

}  // namespace cli
