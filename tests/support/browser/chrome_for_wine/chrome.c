/* Chrome for the Windows program under Wine, in tests only: see README.md beside this file.
 *
 * A Winelib program: to Wine it is a Windows process named chrome.exe that shows the command line it was given, to
 * the kernel a Linux process that can start Debian's Chromium as its child. It reads its command line by the rules of
 * Chrome for Windows, refuses what Chrome for Windows would refuse, translates the Windows paths to the Linux paths
 * behind them and runs the program "chrome" of its own folder (the test wrapper) with them. A DevTools relay on the
 * port that the command line names carries the file names of uploads over in the same way, and a proxy on the loopback
 * address is reached through this process, as from the program's Chrome. It ends when the browser ends, with its exit
 * code (128 and the signal when a signal ended it), and the browser ends, with all of its processes, when it is ended.
 */
#define _GNU_SOURCE
/* Without Winsock, whose names would hide the C library's sockets. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "linux_child.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Exported by Wine's kernel32: the Linux path of a Windows path whose folder exists, from the process heap. */
extern char* CDECL wine_get_unix_file_name(LPCWSTR dos);

enum { REFUSED = 2, FAILED = 3 };
/* CreateDirectoryW refuses a longer folder without the long-path prefix, so Chrome cannot make its profile there. */
enum { LONGEST_FOLDER = 247 };

/* The program gives Chrome no output to write to: each line also goes to chrome-for-wine.log beside it. */
static char* log_file;

static void say_list(const char* format, va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    fputs("chrome for wine: ", stderr);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
    fflush(stderr);
    FILE* file = log_file != NULL ? fopen(log_file, "a") : NULL;
    if (file != NULL) {
        fprintf(file, "%d: ", (int)getpid());
        vfprintf(file, format, again);
        fputc('\n', file);
        fclose(file);
    }
    va_end(again);
}

static void say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    say_list(format, arguments);
    va_end(arguments);
}

static void fail(int code, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    say_list(format, arguments);
    va_end(arguments);
    /* Not exit(), whose code Wine does not give to the Windows process that waits. */
    ExitProcess(code);
}

static WCHAR* wide(const char* text) {
    WCHAR* out = malloc((strlen(text) + 1) * sizeof(WCHAR));
    WCHAR* at = out;
    const unsigned char* in = (const unsigned char*)text;
    while (*in != 0) {
        unsigned long code = *in++;
        int more = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        code &= more == 3 ? 0x07 : more == 2 ? 0x0f : more == 1 ? 0x1f : 0x7f;
        for (; more > 0 && (*in & 0xc0) == 0x80; --more) code = code << 6 | (*in++ & 0x3f);
        if (code >= 0x10000) {
            *at++ = (WCHAR)(0xd800 + ((code - 0x10000) >> 10));
            *at++ = (WCHAR)(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            *at++ = (WCHAR)code;
        }
    }
    *at = 0;
    return out;
}

/* Wine's WCHAR is 16 bits wide, the C library's wchar_t 32: the few text functions needed, on WCHAR. */
static size_t wide_length(const WCHAR* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

static const WCHAR* wide_find(const WCHAR* text, WCHAR letter) {
    for (; *text != 0; ++text) {
        if (*text == letter) return text;
    }
    return letter == 0 ? text : NULL;
}

static int wide_starts(const WCHAR* text, const char* start) {
    for (; *start != 0; ++start, ++text) {
        if (*text != (WCHAR)*start) return 0;
    }
    return 1;
}

static WCHAR wide_lower(WCHAR letter) {
    return letter >= 'A' && letter <= 'Z' ? letter + 32 : letter;
}

/* ---- The command line, as Chrome for Windows splits it (CommandLineToArgvW), but strict. ---- */

typedef struct {
    WCHAR** items;
    int count;
} Words;

static void add_word(Words* words, const WCHAR* text, int length) {
    words->items = realloc(words->items, (words->count + 1) * sizeof(WCHAR*));
    WCHAR* word = malloc((length + 1) * sizeof(WCHAR));
    memcpy(word, text, length * sizeof(WCHAR));
    word[length] = 0;
    words->items[words->count++] = word;
}

/* The program's name ends at the first blank, or at the closing quote, with no escapes. Then 2n backslashes and a
 * quote are n backslashes and a toggle of the quoting, 2n+1 backslashes and a quote are n backslashes and a quote,
 * other backslashes are themselves. A line that ends inside quotes, and two quotes in a row inside quotes (which
 * the C runtimes and CommandLineToArgvW read differently), are refused: a sound quoter writes neither. */
static const char* split_command_line(const WCHAR* line, Words* words) {
    const WCHAR* at = line;
    if (*at == L'"') {
        const WCHAR* end = wide_find(at + 1, L'"');
        if (end == NULL) return "the program's name has no closing quote";
        add_word(words, at + 1, end - at - 1);
        at = end + 1;
        if (*at != 0 && *at != L' ' && *at != L'\t') return "text follows the program's quoted name";
    } else {
        const WCHAR* end = at;
        while (*end != 0 && *end != L' ' && *end != L'\t') ++end;
        add_word(words, at, end - at);
        at = end;
    }
    const size_t size = wide_length(line) + 1;
    WCHAR* word = malloc(size * sizeof(WCHAR));
    for (;;) {
        while (*at == L' ' || *at == L'\t') ++at;
        if (*at == 0) break;
        int length = 0;
        int quoted = 0;
        while (*at != 0 && (quoted || (*at != L' ' && *at != L'\t'))) {
            if (*at == L'\\') {
                int backslashes = 0;
                while (*at == L'\\') ++backslashes, ++at;
                if (*at == L'"') {
                    for (int i = 0; i < backslashes / 2; ++i) word[length++] = L'\\';
                    if (backslashes % 2 == 1) {
                        word[length++] = L'"';
                        ++at;
                    }
                } else {
                    for (int i = 0; i < backslashes; ++i) word[length++] = L'\\';
                }
            } else if (*at == L'"') {
                if (quoted && at[1] == L'"') {
                    free(word);
                    return "two quotes in a row inside quotes";
                }
                quoted = !quoted;
                ++at;
            } else {
                word[length++] = *at++;
            }
        }
        if (quoted) {
            free(word);
            return "the line ends inside quotes";
        }
        add_word(words, word, length);
    }
    free(word);
    return NULL;
}

/* ---- Windows paths ---- */

static int is_separator(WCHAR letter) {
    return letter == L'\\' || letter == L'/';
}

static int same_text(const WCHAR* a, const char* b, int length) {
    for (int i = 0; i < length; ++i) {
        if (wide_lower(a[i]) != wide_lower((WCHAR)b[i])) return 0;
    }
    return b[length] == 0;
}

/* CON, PRN, AUX, NUL, COM1..9 and LPT1..9 name devices in every folder, with any extension. */
static int names_device(const WCHAR* name, int length) {
    const WCHAR* dot = name;
    while (dot < name + length && *dot != L'.') ++dot;
    const int stem = dot - name;
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (int i = 0; i < 4; ++i) {
        if (same_text(name, devices[i], stem)) return 1;
    }
    return stem == 4 && (same_text(name, "COM", 3) || same_text(name, "LPT", 3)) && name[3] >= L'1' && name[3] <= L'9';
}

/* Why Chrome for Windows, or Windows below it, would not take `path` as a path of this machine's disks; NULL when
 * it would. Only a path from a drive's root counts: the program always passes whole paths, and a relative one would
 * depend on Chrome's working folder. */
static const char* path_refusal(const WCHAR* path, int is_folder) {
    if (path[0] == 0) return "an empty path";
    if (is_separator(path[0]) && is_separator(path[1])) {
        if ((path[2] == L'?' || path[2] == L'.') && is_separator(path[3]))
            return "a path with the long-path or device prefix";
        return "a network path";
    }
    if (!((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) || path[1] != L':')
        return "a path that does not begin with a drive";
    if (!is_separator(path[2])) return "a path relative to a drive's working folder";
    if (is_folder && wide_length(path) > LONGEST_FOLDER) return "a folder path longer than Windows creates";
    const WCHAR* name = path + 3;
    while (*name != 0) {
        const WCHAR* end = name;
        while (*end != 0 && !is_separator(*end)) ++end;
        const int length = end - name;
        for (const WCHAR* letter = name; letter < end; ++letter) {
            /* strchr would take a letter by its low byte only: 一 (U+4E00) for the end of the list, 为 for ':'. */
            if (*letter < 32 || (*letter < 128 && strchr("<>:\"|?*", *letter) != NULL))
                return "a path with a character Windows forbids";
        }
        const int dots = (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
        if (!dots && length > 0 && (name[length - 1] == L'.' || name[length - 1] == L' '))
            return "a name that ends in a dot or a blank, which Windows drops";
        if (names_device(name, length)) return "a name that Windows takes for a device";
        name = *end == 0 ? end : end + 1;
    }
    return NULL;
}

/* The Linux folder of each drive's root, by Wine's mapping, learnt before any thread of the relay starts. */
static char* drive_roots[26];

static void learn_drives(void) {
    for (int letter = 0; letter < 26; ++letter) {
        const WCHAR root[] = {'A' + letter, ':', '\\', 0};
        char* unix_root = wine_get_unix_file_name(root);
        char* resolved = unix_root != NULL ? realpath(unix_root, NULL) : NULL;
        if (resolved != NULL) drive_roots[letter] = resolved;
        if (unix_root != NULL) HeapFree(GetProcessHeap(), 0, unix_root);
    }
}

/* The Linux path behind an accepted Windows path: the drive's root and the names below it as they stand. Windows
 * would find a name in any case, Linux only in its own: a path that differs in case from the folder fails here. */
static char* linux_path(const WCHAR* path) {
    const int letter = (path[0] | 0x20) - 'a';
    const char* root = letter >= 0 && letter < 26 ? drive_roots[letter] : NULL;
    if (root == NULL) return NULL;
    char* rest = utf8(path + 3, -1);
    for (char* at = rest; *at != 0; ++at) {
        if (*at == '\\') *at = '/';
    }
    char* joined = malloc(strlen(root) + strlen(rest) + 2);
    sprintf(joined, "%s%s%s", root, strcmp(root, "/") == 0 ? "" : "/", rest);
    free(rest);
    return joined;
}

/* ---- The proxy ---- */

/* Why Chrome for Windows would not use `value` of --proxy-server as the one proxy that the program names, or NULL,
 * with its parts. The program writes "scheme://host:port" and nothing else. Chrome ignores a proxy that it cannot
 * read and then connects directly, so everything else is refused here: other schemes, a missing or bad port, a
 * login, a path, a list of proxies or of rules. */
static const char* proxy_refusal(const WCHAR* value, char* scheme, size_t scheme_size, char* host, size_t host_size,
                                 int* port) {
    static const char* const SCHEMES[] = {"http", "https", "socks4", "socks5", NULL};
    const WCHAR* at = value;
    size_t length = 0;
    while ((*at >= 'a' && *at <= 'z') || (length > 0 && *at >= '0' && *at <= '9')) ++at, ++length;
    if (length == 0 || !wide_starts(at, "://")) return "a proxy without its scheme";
    int known = 0;
    for (const char* const* each = SCHEMES; *each != NULL; ++each) {
        known = known || (strlen(*each) == length && wide_starts(value, *each));
    }
    if (!known || length >= scheme_size) return "a proxy scheme that Chrome does not take";
    for (size_t i = 0; i < length; ++i) scheme[i] = (char)value[i];
    scheme[length] = 0;
    at += 3;
    const WCHAR* start = at;
    if (*at == L'[') {
        /* An IPv6 address in brackets, as the program's addresses come out of QUrl. */
        ++at;
        while ((*at >= '0' && *at <= '9') || (wide_lower(*at) >= 'a' && wide_lower(*at) <= 'f') || *at == L':' ||
               *at == L'.')
            ++at;
        if (*at != L']' || at == start + 1) return "a proxy's address that is not one";
        ++at;
    } else {
        while ((*at >= '0' && *at <= '9') || (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') || *at == L'-' ||
               *at == L'.' || *at == L'_')
            ++at;
        if (at == start) return "a proxy without its host";
    }
    if ((size_t)(at - start) >= host_size) return "a proxy's host that is too long";
    for (const WCHAR* letter = start; letter < at; ++letter) host[letter - start] = (char)*letter;
    host[at - start] = 0;
    if (*at != L':') return *at == 0 ? "a proxy without its port" : "a proxy with more than its host and port";
    const WCHAR* digits = ++at;
    long number = 0;
    for (; *at >= '0' && *at <= '9' && number <= 65535; ++at) number = number * 10 + (*at - '0');
    if (at == digits || number < 1 || number > 65535) return "a proxy's port that is not one";
    if (*at != 0) return "a proxy with more than its host and port";
    *port = (int)number;
    return NULL;
}

/* ---- The arguments ---- */

/* Switches whose value Chrome reads as a folder, or as a file. */
static const char* const FOLDER_SWITCHES[] = {"--user-data-dir", "--disk-cache-dir", NULL};
static const char* const FILE_SWITCHES[] = {"--log-file", NULL};
static const char* const PROXY_SWITCH[] = {"--proxy-server", NULL};

static int switch_named(const WCHAR* word, const char* const* names, size_t* name_length) {
    for (; *names != NULL; ++names) {
        const size_t length = strlen(*names);
        int same = 1;
        for (size_t i = 0; same && i < length; ++i) same = wide_lower(word[i]) == (WCHAR)(*names)[i];
        if (same && (word[length] == 0 || word[length] == L'=')) {
            *name_length = length;
            return 1;
        }
    }
    return 0;
}

typedef struct {
    char** arguments;
    int count;
    char* profile;  /* the Linux path of --user-data-dir */
    int outer_port; /* --remote-debugging-port, which the relay answers; 0 when none */
    int proxy_listener; /* the relay's socket for the proxy on the loopback address; -1 when none */
    int proxy_port;     /* that proxy's port */
} Translation;

static int listen_on_loopback(int port);

static void add_argument(Translation* out, char* argument) {
    out->arguments = realloc(out->arguments, (out->count + 2) * sizeof(char*));
    out->arguments[out->count++] = argument;
    out->arguments[out->count] = NULL;
}

static void translate(const Words* words, Translation* out) {
    for (int i = 1; i < words->count; ++i) {
        const WCHAR* word = words->items[i];
        size_t name_length = 0;
        const int folder = switch_named(word, FOLDER_SWITCHES, &name_length);
        if (folder || switch_named(word, FILE_SWITCHES, &name_length)) {
            char* name = utf8(word, name_length);
            /* Chrome reads a switch's value only after "=": the next word would be a page to open. */
            if (word[name_length] != L'=') fail(REFUSED, "%s without \"=\" and a value", name);
            const WCHAR* value = word + name_length + 1;
            const char* refusal = path_refusal(value, folder);
            if (refusal != NULL) fail(REFUSED, "%s: %s: %s", name, refusal, utf8(value, -1));
            char* path = linux_path(value);
            if (path == NULL) fail(REFUSED, "%s: no drive of this machine holds %s", name, utf8(value, -1));
            char* argument = malloc(strlen(name) + strlen(path) + 2);
            sprintf(argument, "%s=%s", name, path);
            if (strcmp(name, "--user-data-dir") == 0) out->profile = path;
            add_argument(out, argument);
            free(name);
            continue;
        }
        if (wide_starts(word, "--remote-debugging-port=")) {
            long port = 0;
            const WCHAR* digit = word + 24;
            for (; *digit >= '0' && *digit <= '9' && port <= 65535; ++digit) port = port * 10 + (*digit - '0');
            if (digit == word + 24 || *digit != 0 || port > 65535)
                fail(REFUSED, "a debugging port that is not a number: %s", utf8(word, -1));
            out->outer_port = (int)port;
            /* Chromium takes a port of its own, and the relay answers on the one asked for. */
            add_argument(out, strdup("--remote-debugging-port=0"));
            continue;
        }
        if (switch_named(word, PROXY_SWITCH, &name_length)) {
            if (word[name_length] != L'=') fail(REFUSED, "--proxy-server without \"=\" and a value");
            if (out->proxy_port != 0) fail(REFUSED, "--proxy-server twice");
            char scheme[8];
            char host[256];
            int port = 0;
            const char* refusal = proxy_refusal(word + name_length + 1, scheme, sizeof scheme, host, sizeof host, &port);
            if (refusal != NULL) fail(REFUSED, "%s: %s", refusal, utf8(word, -1));
            out->proxy_port = port;
            /* A proxy on this machine may admit only processes of its own user; Chromium is no Windows process. */
            if (strcmp(host, "127.0.0.1") == 0) {
                out->proxy_listener = listen_on_loopback(0);
                if (out->proxy_listener < 0) fail(FAILED, "no port for the proxy: %s", strerror(errno));
                struct sockaddr_in own;
                socklen_t size = sizeof own;
                getsockname(out->proxy_listener, (struct sockaddr*)&own, &size);
                port = ntohs(own.sin_port);
            }
            char* argument = malloc(64 + strlen(host));
            sprintf(argument, "--proxy-server=%s://%s:%d", scheme, host, port);
            add_argument(out, argument);
            continue;
        }
        /* A page to open is a web address here; a Windows path in its place would reach Chromium untranslated. */
        if (word[0] != L'-' && path_refusal(word, 0) == NULL) fail(REFUSED, "a file to open: %s", utf8(word, -1));
        add_argument(out, utf8(word, -1));
    }
}

/* ---- The DevTools relay ---- */

static int inner_port;
static pthread_mutex_t inner_port_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t inner_port_known = PTHREAD_COND_INITIALIZER;

static int send_all(int socket, const void* data, size_t size) {
    const char* at = data;
    while (size > 0) {
        const ssize_t sent = send(socket, at, size, MSG_NOSIGNAL);
        if (sent <= 0) return 0;
        at += sent;
        size -= sent;
    }
    return 1;
}

static int receive_all(int socket, void* data, size_t size) {
    char* at = data;
    while (size > 0) {
        const ssize_t got = recv(socket, at, size, 0);
        if (got <= 0) return 0;
        at += got;
        size -= got;
    }
    return 1;
}

typedef struct {
    char* data;
    size_t size;
    size_t capacity;
} Buffer;

static void append(Buffer* buffer, const char* data, size_t size) {
    if (buffer->size + size + 1 > buffer->capacity) {
        buffer->capacity = (buffer->size + size + 1) * 2;
        buffer->data = realloc(buffer->data, buffer->capacity);
    }
    memcpy(buffer->data + buffer->size, data, size);
    buffer->size += size;
    buffer->data[buffer->size] = 0;
}

/* A JSON string from `at` (just after its opening quote) to its closing quote, unescaped; NULL when malformed. */
static char* json_string(const char* at, const char** end) {
    Buffer text = {0};
    append(&text, "", 0);
    while (*at != '"') {
        if (*at == 0) return free(text.data), NULL;
        if (*at != '\\') {
            append(&text, at++, 1);
            continue;
        }
        const char escaped = at[1];
        const char* plain = strchr("\"\\/bfnrt", escaped);
        if (escaped != 0 && plain != NULL) {
            static const char meaning[] = "\"\\/\b\f\n\r\t";
            append(&text, &meaning[plain - "\"\\/bfnrt"], 1);
            at += 2;
        } else if (escaped == 'u') {
            /* The program writes non-ASCII letters as they are; an escaped one stays escaped, as a path Linux lacks. */
            append(&text, at, 6);
            at += 6;
        } else {
            return free(text.data), NULL;
        }
    }
    *end = at + 1;
    return text.data;
}

static void append_json_string(Buffer* out, const char* text) {
    append(out, "\"", 1);
    for (; *text != 0; ++text) {
        if (*text == '"' || *text == '\\') append(out, "\\", 1);
        append(out, text, 1);
    }
    append(out, "\"", 1);
}

/* The message with every name of the "files" list of DOM.setFileInputFiles translated. A name that Chrome for
 * Windows would not take stays as it was: Chromium then fails the upload as Chrome would. */
static char* translate_upload(const char* message) {
    if (strstr(message, "\"DOM.setFileInputFiles\"") == NULL) return NULL;
    const char* files = strstr(message, "\"files\"");
    if (files == NULL) return NULL;
    const char* at = files + 7;
    while (*at == ' ') ++at;
    if (*at++ != ':') return NULL;
    while (*at == ' ') ++at;
    if (*at++ != '[') return NULL;
    Buffer out = {0};
    append(&out, message, at - message);
    for (;;) {
        while (*at == ' ' || *at == ',') append(&out, at++, 1);
        if (*at == ']') break;
        if (*at != '"') return free(out.data), NULL;
        const char* end = NULL;
        char* name = json_string(at + 1, &end);
        if (name == NULL) return free(out.data), NULL;
        WCHAR* windows_name = wide(name);
        char* path = path_refusal(windows_name, 0) == NULL ? linux_path(windows_name) : NULL;
        if (path == NULL) say("an upload left as it is: %s", name);
        append_json_string(&out, path != NULL ? path : name);
        free(path);
        free(windows_name);
        free(name);
        at = end;
    }
    append(&out, at, strlen(at));
    return out.data;
}

/* A WebSocket frame from the program to the browser: passed on, with the names of an upload translated. */
static int relay_frame(int from, int to) {
    unsigned char head[14];
    if (!receive_all(from, head, 2)) return 0;
    size_t head_size = 2;
    uint64_t length = head[1] & 0x7f;
    if (length == 126) {
        if (!receive_all(from, head + 2, 2)) return 0;
        length = (uint64_t)head[2] << 8 | head[3];
        head_size = 4;
    } else if (length == 127) {
        if (!receive_all(from, head + 2, 8)) return 0;
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | head[2 + i];
        head_size = 10;
    }
    const int masked = head[1] & 0x80;
    unsigned char mask[4] = {0};
    if (masked && !receive_all(from, mask, 4)) return 0;
    char* payload = malloc(length + 1);
    if (!receive_all(from, payload, length)) return free(payload), 0;
    payload[length] = 0;
    for (uint64_t i = 0; masked && i < length; ++i) payload[i] ^= mask[i % 4];

    /* A whole text frame. */
    char* changed = (head[0] & 0x8f) == 0x81 ? translate_upload(payload) : NULL;
    if (changed != NULL) {
        free(payload);
        payload = changed;
        length = strlen(changed);
        head_size = 2;
        if (length < 126) {
            head[1] = (unsigned char)length;
        } else if (length < 65536) {
            head[1] = 126;
            head[2] = (unsigned char)(length >> 8);
            head[3] = (unsigned char)length;
            head_size = 4;
        } else {
            head[1] = 127;
            for (int i = 0; i < 8; ++i) head[2 + i] = (unsigned char)(length >> (56 - 8 * i));
            head_size = 10;
        }
        if (masked) head[1] |= 0x80;
    }
    for (uint64_t i = 0; masked && i < length; ++i) payload[i] ^= mask[i % 4];
    /* In one write: in three, the kernel holds each small one back until the browser has acknowledged the one before,
       which it does only after its delayed-acknowledgement time, some 40 ms a piece. */
    const size_t mask_size = masked ? 4 : 0;
    char* frame = malloc(head_size + mask_size + length);
    memcpy(frame, head, head_size);
    memcpy(frame + head_size, mask, mask_size);
    memcpy(frame + head_size + mask_size, payload, length);
    free(payload);
    const int sent = send_all(to, frame, head_size + mask_size + length);
    free(frame);
    return sent;
}

/* Passed on at once: a relay that waits to fill its segments would hold back every small message. */
static void send_without_delay(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

typedef struct {
    int program;
    int browser;
} Connection;

static void* browser_to_program(void* argument) {
    const Connection* connection = argument;
    char data[65536];
    for (;;) {
        const ssize_t got = recv(connection->browser, data, sizeof data, 0);
        if (got <= 0 || !send_all(connection->program, data, got)) break;
    }
    shutdown(connection->program, SHUT_RDWR);
    shutdown(connection->browser, SHUT_RDWR);
    return NULL;
}

/* One connection of the program: its HTTP request as it stands, then, after an upgrade, its WebSocket frames. */
static void* serve(void* argument) {
    const int program = (int)(intptr_t)argument;
    pthread_mutex_lock(&inner_port_lock);
    while (inner_port == 0) pthread_cond_wait(&inner_port_known, &inner_port_lock);
    const int port = inner_port;
    pthread_mutex_unlock(&inner_port_lock);

    const int browser = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(browser, (struct sockaddr*)&address, sizeof address) != 0) {
        close(program);
        close(browser);
        return NULL;
    }
    send_without_delay(program);
    send_without_delay(browser);
    Connection connection = {program, browser};
    pthread_t back;
    pthread_create(&back, NULL, browser_to_program, &connection);
    /* The request's head, passed on whole; the Host header keeps the outer port, so Chromium's answers name it. */
    Buffer request = {0};
    char data[65536];
    int upgraded = 0;
    while (request.data == NULL || strstr(request.data, "\r\n\r\n") == NULL) {
        const ssize_t got = recv(program, data, sizeof data, 0);
        if (got <= 0) break;
        append(&request, data, got);
    }
    if (request.data != NULL) {
        upgraded = strcasestr(request.data, "upgrade: websocket") != NULL;
        char* after_head = strstr(request.data, "\r\n\r\n");
        if (!send_all(browser, request.data,
                      upgraded && after_head ? (size_t)(after_head + 4 - request.data) : request.size)) {
            upgraded = 0;
        } else if (upgraded && after_head + 4 < request.data + request.size) {
            /* A frame sent before the answer to the upgrade: rare, and passed on as it is. */
            send_all(browser, after_head + 4, request.data + request.size - after_head - 4);
        }
        free(request.data);
    }
    if (upgraded) {
        while (relay_frame(program, browser)) {
        }
    } else {
        for (;;) {
            const ssize_t got = recv(program, data, sizeof data, 0);
            if (got <= 0 || !send_all(browser, data, got)) break;
        }
    }
    shutdown(browser, SHUT_WR);
    pthread_join(back, NULL);
    close(program);
    close(browser);
    return NULL;
}

static void* accept_connections(void* argument) {
    const int listener = (int)(intptr_t)argument;
    for (;;) {
        const int program = accept(listener, NULL, NULL);
        if (program < 0) {
            if (errno == EINTR) continue;
            return NULL;
        }
        pthread_t thread;
        pthread_create(&thread, NULL, serve, (void*)(intptr_t)program);
        pthread_detach(thread);
    }
}

/* A listener on the loopback address, which the browser does not inherit; -1 with errno when the port is taken. */
static int listen_on_loopback(int port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    /* Connections of an earlier browser on the port may linger in TIME_WAIT; Chromium's own listener allows that. */
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 128) != 0) {
        const int error = errno;
        close(listener);
        errno = error;
        return -1;
    }
    return listener;
}

/* Chrome for Windows listens on the loopback address; one that finds the port taken runs on without DevTools. */
static int listen_on(int port) {
    const int listener = listen_on_loopback(port);
    if (listener < 0) say("the debugging port %d is taken: %s", port, strerror(errno));
    return listener;
}

/* Chromium writes its own port as the first line of DevToolsActivePort in the profile. */
static void* learn_inner_port(void* argument) {
    const char* file = argument;
    for (;;) {
        FILE* active = fopen(file, "r");
        int port = 0;
        if (active != NULL) {
            if (fscanf(active, "%d", &port) != 1) port = 0;
            fclose(active);
        }
        if (port > 0) {
            pthread_mutex_lock(&inner_port_lock);
            inner_port = port;
            pthread_cond_broadcast(&inner_port_known);
            pthread_mutex_unlock(&inner_port_lock);
            return NULL;
        }
        usleep(50 * 1000);
    }
}

/* ---- The proxy relay ----
 * Chromium reaches a proxy on the loopback address through this process, which Wine shows as the program's Chrome:
 * a proxy that asks whose process connects sees a Windows process of its own user, as it would on Windows. */

static int proxy_port;

typedef struct {
    int from;
    int to;
} Direction;

/* Bytes one way until the end; an end without error is passed on as such, so that either side may still answer. */
static void* carry(void* argument) {
    const Direction* direction = argument;
    char data[65536];
    for (;;) {
        const ssize_t got = recv(direction->from, data, sizeof data, 0);
        if (got == 0) {
            shutdown(direction->to, SHUT_WR);
            break;
        }
        if (got < 0 || !send_all(direction->to, data, got)) {
            shutdown(direction->from, SHUT_RDWR);
            shutdown(direction->to, SHUT_RDWR);
            break;
        }
    }
    return NULL;
}

static void* serve_proxy_connection(void* argument) {
    const int browser = (int)(intptr_t)argument;
    const int proxy = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(proxy_port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(proxy, (struct sockaddr*)&address, sizeof address) != 0) {
        /* Chromium cannot tell a refused connection from here: a reset is the nearest to it. */
        const struct linger abort = {.l_onoff = 1, .l_linger = 0};
        setsockopt(browser, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(browser);
        close(proxy);
        return NULL;
    }
    Direction up = {browser, proxy};
    Direction down = {proxy, browser};
    pthread_t back;
    pthread_create(&back, NULL, carry, &down);
    carry(&up);
    pthread_join(back, NULL);
    close(browser);
    close(proxy);
    return NULL;
}

static void* accept_proxy_connections(void* argument) {
    const int listener = (int)(intptr_t)argument;
    for (;;) {
        const int browser = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
        if (browser < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
                if (errno != EINTR && errno != ECONNABORTED) usleep(100 * 1000);
                continue;
            }
            return NULL;
        }
        pthread_t thread;
        pthread_create(&thread, NULL, serve_proxy_connection, (void*)(intptr_t)browser);
        pthread_detach(thread);
    }
}

/* ---- The browser ---- */

static char* own_folder(void) {
    WCHAR path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH * 4);
    if (length == 0) fail(FAILED, "no name of its own");
    WCHAR* slash = NULL;
    for (WCHAR* letter = path; *letter != 0; ++letter) {
        if (*letter == L'\\') slash = letter;
    }
    if (slash != NULL) *slash = 0;
    char* folder = wine_get_unix_file_name(path);
    if (folder == NULL) fail(FAILED, "its folder has no Linux path");
    return folder;
}

/* ---- The browser's processes ----
 * Chromium's children outlive its main process for a while, and on Windows the program would see them by their
 * command lines and wait for them; under Wine it sees none of them. So they run below a guard, a Linux process that
 * takes in every one of them whose parent ends (a subreaper), and that ends them all as soon as the shim has ended.
 * It is forked from a process of many threads, so it keeps to the calls that are safe there: no heap, no stdio. */

/* The parent of the process `id`, or 0. */
static pid_t parent_of(const char* id) {
    char path[64] = "/proc/";
    if (strlen(id) > 32) return 0;
    strcat(path, id);
    strcat(path, "/stat");
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    char stat[512];
    const ssize_t length = read(file, stat, sizeof stat - 1);
    close(file);
    if (length <= 0) return 0;
    stat[length] = 0;
    /* "ID (NAME) STATE PARENT ...", whose name may hold blanks and parentheses. */
    const char* after_name = strrchr(stat, ')');
    if (after_name == NULL || after_name[1] != ' ' || after_name[2] == 0 || after_name[3] != ' ') return 0;
    pid_t parent = 0;
    for (const char* digit = after_name + 4; *digit >= '0' && *digit <= '9'; ++digit)
        parent = parent * 10 + (*digit - '0');
    return parent;
}

/* Kills every child, and every process that becomes one as its parent dies, until none is left. */
static void end_every_child(void) {
    for (;;) {
        const int folder = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            long entries[1024];
            long length;
            while ((length = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
                for (long at = 0; at < length;) {
                    const struct dirent64* entry = (const struct dirent64*)((const char*)entries + at);
                    at += entry->d_reclen;
                    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
                    if (parent_of(entry->d_name) == getpid()) kill((pid_t)strtol(entry->d_name, NULL, 10), SIGKILL);
                }
            }
            close(folder);
        }
        if (waitpid(-1, NULL, 0) < 0 && errno == ECHILD) return;
    }
}

/* Runs the browser below it and ends with its exit code, or ends it and all of its processes when the shim ends. */
static int guard(pid_t shim, const char* program, char** arguments, char** through_shell) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t browser = fork();
    if (browser < 0) return FAILED;
    if (browser == 0) {
        if (through_shell != NULL) execv(through_shell[0], through_shell);
        execv(program, arguments);
        _exit(FAILED);
    }
    int status = 0;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (;;) {
        if (waitpid(browser, &status, WNOHANG) == browser) break;
        /* The shim's end makes this process a child of another. */
        if (getppid() != shim) {
            status = W_EXITCODE(FAILED, 0);
            break;
        }
        nanosleep(&pause, NULL);
    }
    end_every_child();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int wmain(int argc, WCHAR** argv) {
    (void)argc;
    (void)argv;
    learn_drives();
    const char* folder = own_folder();
    log_file = malloc(strlen(folder) + 24);
    sprintf(log_file, "%s/chrome-for-wine.log", folder);
    Words words = {0};
    const char* bad_quoting = split_command_line(GetCommandLineW(), &words);
    if (bad_quoting != NULL) fail(REFUSED, "%s: %s", bad_quoting, utf8(GetCommandLineW(), -1));
    Translation translation = {.proxy_listener = -1};
    char* program = malloc(strlen(folder) + 8);
    sprintf(program, "%s/chrome", folder);
    add_argument(&translation, program);
    translate(&words, &translation);

    int listener = -1;
    if (translation.outer_port > 0) {
        if (translation.profile == NULL) fail(REFUSED, "a debugging port without --user-data-dir");
        listener = listen_on(translation.outer_port);
        char* active = malloc(strlen(translation.profile) + 32);
        sprintf(active, "%s/DevToolsActivePort", translation.profile);
        unlink(active);
        pthread_t thread;
        pthread_create(&thread, NULL, learn_inner_port, active);
        pthread_detach(thread);
    }

    /* A wrapper that a Windows process wrote has no execute right: Wine gives that only to names of programs. */
    char** through_shell = NULL;
    if (access(program, X_OK) != 0) {
        through_shell = malloc((translation.count + 2) * sizeof(char*));
        through_shell[0] = "/bin/sh";
        memcpy(through_shell + 1, translation.arguments, (translation.count + 1) * sizeof(char*));
    }
    /* Chromium writes where Chrome would: to the streams that the program gave it, which are often none. */
    int streams[3];
    windows_streams(streams);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) fail(FAILED, "cannot start %s: %s", program, strerror(errno));
    if (child == 0) {
        if (getppid() != parent) _exit(FAILED);
        for (int i = 0; i < 3; ++i) {
            if (streams[i] >= 0 && streams[i] != i) dup2(streams[i], i);
        }
        if (listener >= 0) close(listener);
        if (translation.proxy_listener >= 0) close(translation.proxy_listener);
        /* Nothing of Wine's reaches the browser: its server's socket, or a test's output, which a daemon of
         * Chromium's would keep open. */
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, NULL);
        _exit(guard(parent, program, translation.arguments, through_shell));
    }
    close_windows_streams(streams);
    if (listener >= 0) {
        pthread_t thread;
        pthread_create(&thread, NULL, accept_connections, (void*)(intptr_t)listener);
        pthread_detach(thread);
    }
    if (translation.proxy_listener >= 0) {
        proxy_port = translation.proxy_port;
        pthread_t thread;
        pthread_create(&thread, NULL, accept_proxy_connections, (void*)(intptr_t)translation.proxy_listener);
        pthread_detach(thread);
    }
    say("started %s as %d, DevTools on %d", program, (int)child, listener >= 0 ? translation.outer_port : 0);
    const int code = wait_linux_child(child);
    drain_windows_streams();
    return code;
}
