// Where decrypted data turns into random bytes: a flipped bit in data under the traditional cipher scrambles every
// byte after it. The place taken is the split that best explains the bytes before it by their own frequencies and
// the bytes after it as uniformly random, so text and other data with skewed byte frequencies give the place of
// the flip within a few bytes; data that looks random from its start gives its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr::recover {

class ScrambleOnset {
public:
    // The first byte of the random-looking part: data.size() when there is none, 0 when all of it looks random.
    static std::size_t Find(std::span<const std::uint8_t> data);
};

} // namespace zr::recover
