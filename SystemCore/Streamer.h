// An abstract source of bytes that is read from start to end once: open(), then read() until it answers 0,
// then close(). Nothing in the system implements one; JSON::File reads from it for library users.
#pragma once

#include <cstddef>

namespace Nimbrel::SystemCore::PullStreamers {

class Streamer {
public:
    virtual ~Streamer() = default;
    // Called once before the first read.
    virtual void open() = 0;
    // Called once after the last read.
    virtual void close() = 0;
    // Reads up to `size` bytes into `buffer`; the number read, 0 at the end.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

} // namespace Nimbrel::SystemCore::PullStreamers
