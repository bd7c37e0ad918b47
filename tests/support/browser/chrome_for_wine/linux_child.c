#define _GNU_SOURCE
#include "linux_child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

/* How long the output of an ended child may take to reach its reader; a daemon that it left may hold it open. */
enum { DRAIN_MILLISECONDS = 5000 };

char* utf8(const WCHAR* text, int length) {
    if (length < 0) {
        length = 0;
        while (text[length] != 0) ++length;
    }
    char* out = malloc(length * 3 + 1);
    char* at = out;
    for (int i = 0; i < length; ++i) {
        unsigned long code = text[i];
        if (code >= 0xd800 && code < 0xdc00 && i + 1 < length && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000)
            code = 0x10000 + ((code - 0xd800) << 10) + (text[++i] - 0xdc00);
        if (code < 0x80) {
            *at++ = (char)code;
        } else if (code < 0x800) {
            *at++ = (char)(0xc0 | code >> 6);
            *at++ = (char)(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            *at++ = (char)(0xe0 | code >> 12);
            *at++ = (char)(0x80 | (code >> 6 & 0x3f));
            *at++ = (char)(0x80 | (code & 0x3f));
        } else {
            *at++ = (char)(0xf0 | code >> 18);
            *at++ = (char)(0x80 | (code >> 12 & 0x3f));
            *at++ = (char)(0x80 | (code >> 6 & 0x3f));
            *at++ = (char)(0x80 | (code & 0x3f));
        }
    }
    *at = 0;
    return out;
}

/* Exported by Wine's ntdll: the Linux descriptor behind a Windows handle, a new one for the caller. */
extern LONG CDECL wine_server_handle_to_fd(HANDLE handle, unsigned int access, int* unix_fd, unsigned int* options);

typedef struct {
    HANDLE handle;
    int descriptor;
    int to_child;
} Relay;

/* A Windows thread, since it calls into Wine: copies between a Windows handle and the child's end of a pipe. */
static DWORD WINAPI relay(void* argument) {
    const Relay* relay = argument;
    char data[65536];
    if (relay->to_child) {
        DWORD got = 0;
        while (ReadFile(relay->handle, data, sizeof data, &got, NULL) && got > 0) {
            for (DWORD sent = 0; sent < got;) {
                const ssize_t wrote = write(relay->descriptor, data + sent, got - sent);
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) goto done;
                sent += wrote;
            }
        }
    } else {
        for (;;) {
            const ssize_t got = read(relay->descriptor, data, sizeof data);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            for (DWORD sent = 0, wrote = 0; sent < (DWORD)got; sent += wrote) {
                if (!WriteFile(relay->handle, data + sent, got - sent, &wrote, NULL) || wrote == 0) goto done;
            }
        }
    }
done:
    close(relay->descriptor);
    return 0;
}

static HANDLE output_relays[2];

void windows_streams(int streams[3]) {
    static const DWORD handles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const HANDLE handle = GetStdHandle(handles[i]);
        streams[i] = -1;
        if (handle == NULL || handle == INVALID_HANDLE_VALUE) continue;
        if (GetFileType(handle) != FILE_TYPE_PIPE) {
            if (wine_server_handle_to_fd(handle, 0, &streams[i], NULL) != 0) streams[i] = -1;
            continue;
        }
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) continue;
        Relay* each = malloc(sizeof *each);
        each->handle = handle;
        each->to_child = i == 0;
        each->descriptor = i == 0 ? ends[1] : ends[0];
        streams[i] = i == 0 ? ends[0] : ends[1];
        const HANDLE thread = CreateThread(NULL, 0, relay, each, 0, NULL);
        if (i > 0) output_relays[i - 1] = thread;
    }
}

void close_windows_streams(const int streams[3]) {
    for (int i = 0; i < 3; ++i) {
        if (streams[i] >= 0) close(streams[i]);
    }
}

void drain_windows_streams(void) {
    for (int i = 0; i < 2; ++i) {
        if (output_relays[i] != NULL) WaitForSingleObject(output_relays[i], DRAIN_MILLISECONDS);
    }
}

pid_t start_linux_child(const char* program, char* const* arguments, const int* streams, int failed) {
    /* The child tells why its exec failed through a pipe that a successful exec closes. */
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        errno = error;
        return -1;
    }
    if (child == 0) {
        /* Wine ends a terminated process with SIGKILL, so the child has to hear of it from the kernel. */
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(failed);
        for (int i = 0; streams != NULL && i < 3; ++i) {
            if (streams[i] >= 0 && streams[i] != i) dup2(streams[i], i);
        }
        /* Nothing of Wine's: its server's socket, or a test's output, which a daemon of the program would keep. */
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, NULL);
        execvp(program, arguments);
        const int error = errno;
        if (write(report[1], &error, sizeof error) != sizeof error) _exit(failed);
        _exit(failed);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == sizeof error) {
        wait_linux_child(child);
        errno = error;
        return -1;
    }
    return child;
}

int wait_linux_child(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 128;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
