/*
 * Writes output so that a regular file is never left half-written. "-" goes to standard output,
 * and devices or pipes are opened directly. Other paths are written to a uniquely named temporary
 * file beside the target, which is renamed over it only after writing, flushing and closing all
 * succeed. Failures return false with errno set. SIGINT and SIGTERM only set a flag, which callers
 * poll through interrupted().
 */
#include "output_file.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t stop_requested;
// Paired with the pid, gives each temporary name its own suffix.
std::atomic<unsigned> temp_count;

void on_signal(int)
{
    stop_requested = 1;
}

// Always closes f. The first failure's errno is kept, and EIO stands in when none was recorded.
bool finish(FILE *f, bool ok)
{
    int error = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        error = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error ? error : (ok ? 0 : EIO);
    return ok;
}

}  // namespace

bool is_stream_output(const std::string &path)
{
    if (path == "-")
        return true;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool write_output(const std::string &given, const std::function<bool(FILE *)> &writer)
{
    // A symbolic link stays one: what it points to is written.
    std::string path = given;
    struct stat st;
    if (lstat(given.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *target = realpath(given.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    }
    if (path == "-") {
        const bool ok = writer(stdout) && std::fflush(stdout) == 0;
        if (!ok && !errno)
            errno = EIO;
        return ok;
    }
    if (is_stream_output(path)) {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = writer(f);
        return finish(f, ok);
    }
    // For example "out.png.part-4321-0". The "x" mode makes the open fail if that name already
    // exists.
    const std::string part = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(temp_count++);
    FILE *f = std::fopen(part.c_str(), "wbx");
    if (!f)
        return false;
    bool ok = finish(f, writer(f));
    int error = errno;
    // The temporary file sits beside the target so that the rename stays on one filesystem and
    // replaces the target in one step.
    if (ok && std::rename(part.c_str(), path.c_str()) == 0)
        return true;
    if (ok)
        error = errno;
    std::remove(part.c_str());
    errno = error ? error : EIO;
    return false;
}

void catch_interrupts()
{
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A reader that goes away shows as a write error (EPIPE), not a death.
    std::signal(SIGPIPE, SIG_IGN);
}

bool interrupted()
{
    return stop_requested != 0;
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
        // For example "a/b" is tried, then "a", then "" (which checks "."). "/x" goes to "/".
        p.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    }
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}
