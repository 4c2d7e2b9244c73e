// Where the tools' files go, and how they get there.
//
// write_output(PATH, writer) makes PATH appear whole or not at all, without
// ever harming what PATH already is:
//   - a missing path or a regular file: the writer fills a temporary file of
//     a name no other run uses (PATH.part-PID-N) beside it, which is renamed
//     over PATH only once complete, and removed on failure;
//   - "-": standard output, written straight;
//   - anything else (a device such as /dev/null, a FIFO, a terminal): written
//     straight to it, since renaming over it would replace it;
//   - a symbolic link: what it points to, by the rules above.
// The writer gets a FILE * and returns false on failure; so does
// write_output, with errno telling why.
//
// Long runs stop early when Ctrl-C (or SIGTERM) arrives: see system.h.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "system.h"

bool write_output(const std::string &path, const std::function<bool(FILE *)> &writer);

// True for "-" and for an existing path that is neither a regular file nor a
// folder (a device, a FIFO): such outputs are written straight to.
bool is_stream_output(const std::string &path);
