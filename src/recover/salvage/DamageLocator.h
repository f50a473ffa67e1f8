// Where an entry's damage lies, as far as its bytes tell: a run of zero bytes inside deflate data (a deflate stream
// never holds one), the deflate block in which decoding failed, or the end of a cut archive. What was decoded from
// the bytes before that place is right; where nothing locates the damage, no byte is vouched for.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace zr::recover {

class DamageLocator {
public:
    static constexpr std::size_t kZeroRun = 32; // zero bytes in a row that compressed data does not hold

    // running: false asks it to stop (it then vouches for nothing).
    DamageLocator(ByteSource& source, std::function<bool()> running)
        : m_source(source), m_running(std::move(running)) {}

    // How many of the first decoded bytes of a damaged entry are known right.
    std::uint64_t GoodPrefix(const EntryHeader& header, const EntryOutcome& outcome);

private:
    struct Pass {
        std::uint64_t output = 0;       // decoded from the bytes before the end
        std::uint64_t atBlockStart = 0; // decoded before the block that was under way when it ended
    };
    // Inflates the raw deflate data in [from, to), until it fails or ends.
    Pass Inflate(std::int64_t from, std::int64_t to);
    std::optional<std::int64_t> FirstZeroRun(std::int64_t from, std::int64_t to);

    ByteSource& m_source;
    std::function<bool()> m_running;
};

} // namespace zr::recover
