// The deflate format's fixed tables: base and extra bits of each length and distance code, and the order in which a
// dynamic block lists its code-length code. Deflate64 differs in length code 285 and also uses distance codes 30 and
// 31, which deflate leaves unused.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace zr::recover::deflate {

inline constexpr std::uint32_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::uint32_t kDistanceBase[32] = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
inline constexpr int kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                           7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// Deflate64's length codes are deflate's but for code 285, which takes 16 extra bits over a base of 3.
inline constexpr std::array<std::uint32_t, 29> kLength64Base = [] {
    std::array<std::uint32_t, 29> base{};
    std::copy(std::begin(kLengthBase), std::end(kLengthBase), base.begin());
    base[28] = 3;
    return base;
}();
inline constexpr std::array<int, 29> kLength64Extra = [] {
    std::array<int, 29> extra{};
    std::copy(std::begin(kLengthExtra), std::end(kLengthExtra), extra.begin());
    extra[28] = 16;
    return extra;
}();
inline constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

} // namespace zr::recover::deflate
