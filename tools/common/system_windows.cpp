// The tools on Windows. Paths take '/' or '\' as separators and may start
// with a drive letter; "-" (standard output), NUL and CON are written
// straight to.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace {

HANDLE folder_lock = INVALID_HANDLE_VALUE;  // the lock lock_folder took, if any

volatile std::sig_atomic_t stop_requested;

void on_signal(int sig)
{
    stop_requested = 1;
    std::signal(sig, on_signal);  // the C library resets it to the default
}

bool is_device_name(const std::string &path)
{
    std::string name = path.substr(path.find_last_of("/\\:") == std::string::npos ? 0 : path.find_last_of("/\\:") + 1);
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "NUL" || name == "CON";
}

// A command line that hands each argument to the program as it is (the
// quoting rules of the C runtime's own parser).
std::string command_line(const std::vector<std::string> &args)
{
    std::string line;
    for (const std::string &a : args) {
        if (!line.empty())
            line += ' ';
        if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
            line += a;
            continue;
        }
        line += '"';
        size_t backslashes = 0;
        for (char c : a) {
            if (c == '\\') {
                backslashes++;
                continue;
            }
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

}  // namespace

int process_id()
{
    return static_cast<int>(GetCurrentProcessId());
}

const char PATH_SEPARATOR = '\\';

std::string shell_word(const std::string &text)
{
    return "\"" + text + "\"";  // no Windows path holds a double quote
}

const char *ffmpeg_advice()
{
    return "put ffmpeg.exe in a folder on the PATH, or beside quillmoss-capture.exe";
}

void catch_interrupts()
{
    // Standard output carries binary streams (--y4m -, --audio -): byte for
    // byte, never a CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    // The programs run in UTF-8 (their manifest): so does the console they
    // print to, or "é" would show as another letter.
    SetConsoleOutputCP(CP_UTF8);
    std::signal(SIGINT, on_signal);
    std::signal(SIGBREAK, on_signal);
    std::signal(SIGTERM, on_signal);
}

bool interrupted()
{
    return stop_requested != 0;
}

bool stderr_is_terminal()
{
    return _isatty(_fileno(stderr));
}

void keep_allocations_in_heap() {}

int make_directory(const std::string &path)
{
    return CreateDirectoryA(path.c_str(), nullptr) ? 0 : GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EACCES;
}

void remove_empty_folder(const std::string &path)
{
    // The lock file inside a folder this run locked goes when its handle
    // closes: until then the folder is not empty.
    if (folder_lock != INVALID_HANDLE_VALUE) {
        CloseHandle(folder_lock);
        folder_lock = INVALID_HANDLE_VALUE;
    }
    RemoveDirectoryA(path.c_str());
}

std::string folder_of(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    return path.substr(0, slash == 0 || (slash == 2 && path[1] == ':') ? slash + 1 : slash);
}

PathKind path_kind(const std::string &path)
{
    if (is_device_name(path))
        return PathKind::stream;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::folder : PathKind::regular;
}

std::string link_target(const std::string &path)
{
    return path;
}

FILE *create_new_file(const std::string &path)
{
    const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    FILE *f = _fdopen(fd, "wb");
    if (!f)
        _close(fd);
    return f;
}

bool replace_file(const std::string &from, const std::string &to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

long long free_bytes_at(const std::string &path)
{
    std::string p = path;
    ULARGE_INTEGER free_bytes;
    while (!GetDiskFreeSpaceExA(p.empty() ? "." : p.c_str(), &free_bytes, nullptr, nullptr)) {
        const std::string up = folder_of(p);
        if (up == p || p.empty())
            return -1;
        p = up;
    }
    return static_cast<long long>(free_bytes.QuadPart);
}

int lock_folder(const std::string &path)
{
    // A lock file inside, opened with no sharing and deleted when the
    // process ends, however it ends.
    const HANDLE h = CreateFileA((path + "/.quillmoss-capture.lock").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        folder_lock = h;
        return 0;  // left open: the lock lasts
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION ? FOLDER_LOCKED : error == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

bool on_path(const std::string &program)
{
    char found[MAX_PATH];
    return SearchPathA(nullptr, program.c_str(), ".exe", MAX_PATH, found, nullptr) > 0;
}

FILE *start_with_input_pipe(const std::vector<std::string> &args, Child *child, std::string *why)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &inherit, 1 << 20)) {
        *why = "cannot make a pipe";
        return nullptr;
    }
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = read_end;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    std::string line = command_line(args);
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    CloseHandle(read_end);
    if (!started) {
        CloseHandle(write_end);
        *why = "cannot start " + args[0] + " (Windows error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    CloseHandle(process.hThread);
    child->handle = reinterpret_cast<long long>(process.hProcess);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_WRONLY | _O_BINARY);
    FILE *f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!f) {
        *why = "cannot write to a pipe";
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(write_end);
        wait_for_child(child);
    }
    return f;
}

int wait_for_child(Child *child)
{
    const HANDLE h = reinterpret_cast<HANDLE>(child->handle);
    DWORD code = 1;
    const bool known = WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return known ? static_cast<int>(code) : CHILD_LOST;
}
