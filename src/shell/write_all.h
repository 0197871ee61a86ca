#pragma once

#include <cerrno>
#include <string_view>
#include <unistd.h>

// Writes all of bytes to fd, going on after a signal; a failure is left to
// the next output to report.
inline void writeAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}
