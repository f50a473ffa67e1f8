// The code lengths a deflate block's header gives: the fixed ones, or those a dynamic header lists. Literal and
// length codes take places 0..287, distance codes 288..319.
#pragma once

#include "recover/decode/deflate/DeflateBitReader.h"

#include <array>
#include <cstdint>

namespace zr::recover {

class DeflateCodeLengths {
public:
    static constexpr std::size_t kDistances = 288;
    using Lengths = std::array<std::uint8_t, 320>;

    static void Fixed(Lengths& lengths);
    // literals: how many literal and length codes the header lists. False when they are not a usable code; strict:
    // also when the header lists more codes than deflate has, or a code leaves any code unused (but for a lone
    // distance code, or none).
    static bool ReadDynamic(DeflateBitReader& bits, Lengths& lengths, int& literals, bool strict = false);
};

} // namespace zr::recover
