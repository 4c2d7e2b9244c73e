/*
 * Routes a writer's output to stdout, straight to a device or FIFO, or through a temporary file
 * beside the target that is renamed over it only after a complete write; finish flushes and
 * closes, keeping the first failure's errno.
 */
#include "output_file.h"

#include <atomic>
#include <cerrno>

namespace {

// Numbers each temporary name so that calls within one run, even from several threads, never share
// one; the process id keeps runs apart.
std::atomic<unsigned> temp_count;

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
    // Failure with errno still zero reports EIO, so callers always get a reason.
    errno = error ? error : (ok ? 0 : EIO);
    return ok;
}

}  // namespace

bool is_stream_output(const std::string &path)
{
    return path == "-" || path_kind(path) == PathKind::stream;
}

bool write_output(const std::string &given, const std::function<bool(FILE *)> &writer)
{
    // A symbolic link stays one: what it points to is written.
    const std::string path = link_target(given);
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
    const std::string part = path + ".part-" + std::to_string(process_id()) + "-" + std::to_string(temp_count++);
    FILE *f = create_new_file(part);
    if (!f)
        return false;
    bool ok = finish(f, writer(f));
    // Saved before replace_file or remove can overwrite errno.
    int error = errno;
    if (ok && replace_file(part, path))
        return true;
    if (ok)
        error = errno;
    std::remove(part.c_str());
    errno = error ? error : EIO;
    return false;
}
