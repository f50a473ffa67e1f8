// Where decoded bytes go while an entry is measured (a file being extracted); raises RecoverFailure on failure.
#pragma once

#include <cstdint>
#include <span>

namespace zr::recover {

class DecodedSink {
public:
    virtual ~DecodedSink() = default;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // Drops everything written, for the data to be written again as corrected.
    virtual void Restart() = 0;
};

} // namespace zr::recover
