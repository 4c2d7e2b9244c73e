#pragma once

// Which of libmikmod's outputs to try first, by its alias, and with which of
// its parameters (libmikmod applies parameters only to an output it is told
// to use); when that one cannot start, libmikmod picks as it does by itself.
struct SoundOutput {
    const char *alias = nullptr;  // none: libmikmod picks
    const char *parameters = "";
};
