/* usage: linux_program PROGRAM [ARGUMENTS]
 * Starts a Linux program for the Windows tests under Wine, and ends with its exit code: see README.md beside this
 * file. A Winelib program: a Windows process to Wine, which the tests wait on and end as any other, and a Linux
 * process to the kernel, whose child the program is. The arguments are the words of its Windows command line, in
 * UTF-8, as they stand; its standard streams are the program's. */
#define _GNU_SOURCE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "linux_child.h"

enum { FAILED = 127 };

int wmain(int argc, WCHAR** argv) {
    if (argc < 2) {
        fputs("usage: linux_program PROGRAM [ARGUMENTS]\n", stderr);
        ExitProcess(FAILED);
    }
    char** arguments = calloc(argc, sizeof(char*));
    for (int i = 1; i < argc; ++i) arguments[i - 1] = utf8(argv[i], -1);
    int streams[3];
    windows_streams(streams);
    const pid_t child = start_linux_child(arguments[0], arguments, streams, FAILED);
    if (child < 0) {
        const char* why = strerror(errno);
        char message[512];
        const int length = snprintf(message, sizeof message, "linux_program: cannot start %s: %s\n", arguments[0], why);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, length, &written, NULL);
        ExitProcess(FAILED);
    }
    close_windows_streams(streams);
    const int code = wait_linux_child(child);
    drain_windows_streams();
    /* Not exit(), whose code Wine does not give to the Windows process that waits. */
    ExitProcess(code);
}
