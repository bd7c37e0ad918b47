/* usage: launch COMMAND-LINE [MILLISECONDS]
 * Starts a Windows program with a command line as it stands, which no quoting of Wine's comes between, and ends with
 * its exit code. With MILLISECONDS, terminates it after that long as the program ends its Chrome, and ends with 0
 * once it has ended. For the tests of the Chrome for Wine. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, WCHAR** argv) {
    if (argc < 2) return 100;
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, argv[1], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "launch: CreateProcessW failed: %lu\n", (unsigned long)GetLastError());
        return 101;
    }
    if (argc > 2) {
        int milliseconds = 0;
        for (const WCHAR* digit = argv[2]; *digit >= '0' && *digit <= '9'; ++digit)
            milliseconds = milliseconds * 10 + (*digit - '0');
        if (WaitForSingleObject(process.hProcess, milliseconds) != WAIT_TIMEOUT) return 102;
        if (!TerminateProcess(process.hProcess, 1)) return 103;
        return WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0 ? 0 : 104;
    }
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0) return 105;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
