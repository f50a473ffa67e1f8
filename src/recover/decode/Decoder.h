// One compression method's decoder, fed in pieces: reports what it consumed, what it produced and when it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr::recover {

enum class DecodeState {
    More,         // give more input or output space
    End,          // the compressed stream ended; consumed says where
    Corrupt,      // the data cannot be decoded further
    TooMuchMemory // the stream asks for more memory than is allowed
};

struct DecodeStep {
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // At the stream's end: bytes taken in earlier steps that turned out to lie past the end.
    std::size_t unread = 0;
    DecodeState state = DecodeState::More;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // inputEnds: no byte follows in; a decoder that needs more then reports no progress.
    virtual DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) = 0;
};

} // namespace zr::recover
