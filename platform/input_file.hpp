// Every input file of the programs (a document, a definition file, a list, the
// text the viewer shows) is opened here, one way: without blocking, so that a
// FIFO without a writer cannot hang the program, never as a controlling
// terminal, and closed on exec. A FIFO, a pipe or a socket is then read as a
// stream, waiting for its writer; a directory or a device is refused.
#pragma once
#include <cstddef>
#include <span>

struct InputFile {
    int descriptor = -1;
    bool regular = false;  // a regular file; else a stream (a FIFO, a pipe, a socket)
    std::size_t size = 0;  // a regular file's size when it was opened
};

enum class InputOpening {
    opened,
    failed,     // the system's reason in errno
    directory,
    device,
};

// Opens name for reading. A directory and a device are refused (and closed again).
InputOpening open_input_file(InputFile& file, const char* name);
// Takes standard input as the file when it is a pipe, a FIFO, a socket or a
// regular file; anything else (a terminal, /dev/null, a closed descriptor) is
// refused as a device. The file is a copy of the descriptor, closed on exec.
InputOpening open_standard_input(InputFile& file);
// Whether a read would not wait: always for a regular file; for a stream, when
// bytes (or its end) have come.
bool input_waiting(const InputFile& file);
// Reads up to buffer.size() bytes: the number read, 0 at the end, -1 on a read error.
std::ptrdiff_t read_input_file(InputFile& file, std::span<char> buffer);
void close_input_file(InputFile& file);
