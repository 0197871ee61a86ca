#pragma once

// A session run over real pipes, as the program runs over its standard input
// and output, for tests that type a little, read what came, and type on.

#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Reads from fd until the text read so far ends with `ending` or a few
// seconds pass; returns what was read.
std::string readUntil(int fd, const std::string& ending)
{
    std::string seen;
    while (seen.size() < ending.size() ||
           seen.compare(seen.size() - ending.size(), ending.size(), ending) != 0) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) {
            break;
        }
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        seen.append(chunk, static_cast<std::size_t>(got));
    }
    return seen;
}

struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe()
    {
        int fds[2];
        if (pipe(fds) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (readEnd >= 0)
            close(readEnd);
        readEnd = -1;
    }
    void closeWrite()
    {
        if (writeEnd >= 0)
            close(writeEnd);
        writeEnd = -1;
    }
};

} // namespace
