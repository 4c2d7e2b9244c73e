// The tools on Linux (and other POSIX systems).
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "system.h"

extern char **environ;

namespace {

volatile std::sig_atomic_t stop_requested;

void on_signal(int)
{
    stop_requested = 1;
}

}  // namespace

const char PATH_SEPARATOR = '/';

std::string shell_word(const std::string &text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

const char *ffmpeg_advice()
{
    return "install it (Debian: sudo apt-get install ffmpeg)";
}

int process_id()
{
    return static_cast<int>(getpid());
}

void catch_interrupts()
{
    // Without SA_RESTART: a call that blocks for good (opening a FIFO that
    // nobody reads) returns with EINTR, so that Ctrl-C ends the run there too.
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A parent that ignores SIGCHLD passes that on through exec, and then no
    // child of ours could be waited for: its exit status would be lost.
    std::signal(SIGCHLD, SIG_DFL);
}

bool interrupted()
{
    return stop_requested != 0;
}

bool stderr_is_terminal()
{
    return isatty(STDERR_FILENO);
}

void keep_allocations_in_heap()
{
    // zlib's state for each PNG (some 256 kB) would otherwise be mapped and
    // unmapped for every frame; the page faults, and with several encoders
    // the cross-core unmaps, cost more than the encoding.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

int make_directory(const std::string &path)
{
    return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

void remove_empty_folder(const std::string &path)
{
    rmdir(path.c_str());
}

std::string folder_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

PathKind path_kind(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::missing;
    return S_ISREG(st.st_mode) ? PathKind::regular : S_ISDIR(st.st_mode) ? PathKind::folder : PathKind::stream;
}

std::string link_target(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *target = realpath(path.c_str(), nullptr)) {
            std::string t = target;
            std::free(target);
            return t;
        }
    }
    return path;
}

FILE *create_new_file(const std::string &path)
{
    return std::fopen(path.c_str(), "wbx");
}

bool replace_file(const std::string &from, const std::string &to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

long long free_bytes_at(const std::string &path)
{
    // The path may not exist yet: walk up to the nearest that does.
    std::string p = path;
    struct statvfs vfs;
    while (statvfs(p.empty() ? "." : p.c_str(), &vfs) != 0) {
        const size_t slash = p.find_last_of('/');
        if (p.empty() || p == "/")
            return -1;
        p.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    }
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

int lock_folder(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : FOLDER_LOCKED;  // fd stays open: the lock lasts
}

bool on_path(const std::string &program)
{
    const char *path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        const std::string dir = dirs.substr(start, colon - start);
        if (access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = colon + 1;
    }
    return false;
}

FILE *start_with_input_pipe(const std::vector<std::string> &args, Child *child, std::string *why)
{
    std::vector<std::string> copies = args;
    std::vector<char *> argv;
    for (auto &a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        *why = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        *why = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return nullptr;
    }
    child->handle = pid;
    FILE *f = fdopen(fds[1], "wb");
    if (!f) {
        close(fds[1]);
        *why = std::string("cannot write to a pipe: ") + std::strerror(errno);
        wait_for_child(child);
    }
    return f;
}

int wait_for_child(Child *child)
{
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(static_cast<pid_t>(child->handle), &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0)
        return CHILD_LOST;
    return WIFEXITED(status) ? WEXITSTATUS(status) : CHILD_KILLED;
}
