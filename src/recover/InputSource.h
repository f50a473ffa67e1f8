// Where an archive's bytes come from: a file, or memory for tests and fuzzing. Reads may fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace zr::recover {

// A read of the archive failed (an I/O error, not the end of the file).
class InputReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // The length fixed when the source was opened.
    virtual std::int64_t Size() const = 0;
    // Copies up to count bytes from offset and returns how many: fewer only at the end. Raises InputReadError.
    virtual std::size_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) = 0;
};

// A read buffer of at most limit bytes, no larger than the source needs.
inline std::size_t BufferFor(const InputSource& source, std::size_t limit) {
    const std::int64_t size = source.Size() < 64 ? 64 : source.Size();
    return size < static_cast<std::int64_t>(limit) ? static_cast<std::size_t>(size) : limit;
}

} // namespace zr::recover
