/* What the Winelib programs of this folder share: a Linux program started as a child that ends with them, given the
 * standard streams of this Windows process; and UTF-8 from Wine's UTF-16. See README.md beside this file. */
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <sys/types.h>

/* UTF-16 and UTF-8 by hand: the DevTools relay runs on threads of the C library, which must not call into Wine.
 * `length` counts WCHARs; a negative one reads up to the terminating zero. The text comes from malloc. */
char* utf8(const WCHAR* text, int length);

/* Descriptors for a child's standard input, output and error that stand for the standard handles that the starting
 * Windows process gave this one, which need not be the descriptors 0, 1 and 2 that Wine left it: the Linux file
 * behind a file or the null device, and a pipe to a Windows pipe, whose bytes threads of this process carry over
 * (what a Linux program wrote into Wine's own descriptor of a pipe never showed to a Windows reader's
 * PeekNamedPipe). -1 for a missing handle. */
void windows_streams(int streams[3]);
/* This process's copies, once the child has them. */
void close_windows_streams(const int streams[3]);
/* Waits a moment for the output that the child left to reach the Windows pipes, before this process ends. */
void drain_windows_streams(void);

/* Runs `program` (searched on PATH when it has no slash) with `arguments` (NULL-terminated, the program's name
 * first) as a child that the kernel kills when this process ends, as Wine ends a terminated process. `streams`, when
 * not NULL, holds the descriptors that become its standard input, output and error (-1 keeps this process's own);
 * it gets no other descriptor of this process. Returns the child's id, or -1 with errno when there is no child or
 * it could not start the program (it then ended with `failed`). */
pid_t start_linux_child(const char* program, char* const* arguments, const int* streams, int failed);

/* The child's exit code, or 128 and the signal's number when a signal ended it. */
int wait_linux_child(pid_t child);
