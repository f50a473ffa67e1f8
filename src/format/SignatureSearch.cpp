// memchr finds each 'P'; the next three bytes decide.
#include "format/SignatureSearch.h"

#include <cstring>

namespace zr {

namespace {

template <typename Test>
const std::uint8_t* FindSignature(const std::uint8_t* begin, const std::uint8_t* end, Test test) {
    if (end - begin < 4)
        return nullptr;
    const std::uint8_t* last = end - 4;
    const std::uint8_t* p = begin;
    while (p <= last) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, 0x50, static_cast<std::size_t>(last - p) + 1));
        if (!p)
            return nullptr;
        if (p[1] == 0x4B && test(p[2], p[3]))
            return p;
        ++p;
    }
    return nullptr;
}

} // namespace

const std::uint8_t* FindLocalHeaderSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end, [](std::uint8_t a, std::uint8_t b) { return a == 0x03 && b == 0x04; });
}

const std::uint8_t* FindHeaderOrDescriptorSignature(const std::uint8_t* begin, const std::uint8_t* end) {
    return FindSignature(begin, end, [](std::uint8_t a, std::uint8_t b) {
        return (a == 0x03 && b == 0x04) || (a == 0x07 && b == 0x08);
    });
}

} // namespace zr
