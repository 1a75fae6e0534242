#pragma once

// The last step of main(), once the program's own objects are gone and its settings written.
// On Windows the process then ends at once, without the libraries' detach calls: under Wine the
// C++ runtime's detach does not return, and a program that never ends keeps its single-instance
// name, so the user's next start would only hand over to it. Elsewhere it returns the code.
namespace ProcessExit {
int endNow(int exitCode);
}
