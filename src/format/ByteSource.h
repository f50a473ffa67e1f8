// Where an archive's bytes come from: a file, or memory in tests and fuzzers; a source may fail on any read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace zr {

struct VolumeLayout;

// A read of the archive failed: an I/O error, not the end of the file.
class SourceReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The length fixed when the source was opened.
    virtual std::int64_t Size() const = 0;
    // Copies up to count bytes from offset into buffer and returns how many: fewer only at the end.
    // Raises SourceReadError when the bytes cannot be read.
    virtual std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) = 0;
    // The parts when the source is a split archive's parts read as one; null for one file.
    virtual const VolumeLayout* Volumes() const { return nullptr; }
};

} // namespace zr
