// What the tools ask of the operating system, one file per system, chosen by
// the build: system_posix.cpp (Linux) and system_windows.cpp (Windows). Paths
// are as the user gave them; both systems take '/' as a separator.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

int process_id();

// The separator this system writes between folders in a path ('/', or '\'
// on Windows, which takes both), for the paths the tools make and show.
extern const char PATH_SEPARATOR;

// text as one word of this system's command line (POSIX sh's single quotes,
// cmd's double quotes), for a command the user may paste.
std::string shell_word(const std::string &text);

// How to get ffmpeg here, for a message that says it is missing.
const char *ffmpeg_advice();

// Ctrl-C (and SIGTERM where there is one) only sets a flag, interrupted(),
// which every long loop of the tools checks, so that what is being written
// is removed rather than left half-done. A reader that goes away shows as a
// write error, not as the end of the process.
void catch_interrupts();
bool interrupted();

bool stderr_is_terminal();

// Keeps large short-lived allocations (zlib's state for each PNG) in the
// heap rather than mapping and unmapping them for every image.
void keep_allocations_in_heap();

// mkdir: 0, or the errno value.
int make_directory(const std::string &path);

// rmdir: removes a folder only if it is empty.
void remove_empty_folder(const std::string &path);

// The folder a path is in ("." for a bare name).
std::string folder_of(const std::string &path);

// What a path names, following symbolic links: nothing, a regular file, a
// folder, or something written straight to (a device, a FIFO, a console).
enum class PathKind { missing, regular, folder, stream };
PathKind path_kind(const std::string &path);

// What a symbolic link at path points to; path itself otherwise.
std::string link_target(const std::string &path);

// A new file that did not exist before (null, errno set, when it did).
FILE *create_new_file(const std::string &path);

// Renames from over to, replacing a regular file there. False, errno set.
bool replace_file(const std::string &from, const std::string &to);

// Free bytes for the user on the file system that holds path (or the
// nearest folder above it that exists); -1 when unknown.
long long free_bytes_at(const std::string &path);

// Takes an exclusive lock on a folder for as long as the process runs: 0,
// FOLDER_LOCKED when another process holds it, or the errno value of why the
// folder cannot be opened (no permission to read it, say).
constexpr int FOLDER_LOCKED = -1;
int lock_folder(const std::string &path);

// Whether a program of that name would be found on PATH.
bool on_path(const std::string &program);

// Starts args[0] (looked up on PATH) with a pipe to its standard input and
// returns the pipe's end to write to, or null with *why set.
struct Child {
    long long handle = 0;  // the process: a pid, or a Windows process handle
};
FILE *start_with_input_pipe(const std::vector<std::string> &args, Child *child, std::string *why);

// Waits for the child; its exit status, CHILD_KILLED when a signal ended it,
// or CHILD_LOST when it could not be waited for (its status is unknown:
// never a success).
constexpr int CHILD_KILLED = -1, CHILD_LOST = -2;
int wait_for_child(Child *child);
