// The deflate decoder fed in pieces of every size: the stream's end is found to the byte, whatever follows it,
// even when the decoder read ahead into an earlier piece.
#include "recover/decode/InflateDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace zr::recover::test {
namespace {

// Compresses with negative window bits, so the result is a bare deflate stream with no zlib header
// or trailer around it; the buffer gets compressBound plus 64 spare bytes and is cut back to
// total_out after Z_FINISH.
std::vector<std::uint8_t> RawDeflate(const std::string& data, int level) {
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(data.size())) + 64);
    z_stream s{};
    deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

struct Piece {
    int level;
    std::size_t piece;
};

class InflatePieces : public testing::TestWithParam<Piece> {};

TEST_P(InflatePieces, EndIsExactAndOutputWhole) {
    // A fixed seed makes every round's sizes and bytes repeat from run to run.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // Sizes run from 0 to 19999 bytes; at 0 the stream still has its final block, so the end
        // must still be found.
        std::string data(random() % 20000, '\0');
        for (char& c : data)
            c = "abcde \n"[random() % 7];
        std::vector<std::uint8_t> input = RawDeflate(data, GetParam().level);
        // The stream's own size, taken before the trailing bytes are added; the decoder's position
        // must stop exactly here.
        const std::size_t length = input.size();
        for (int i = 0; i < 64; ++i) // what follows: a descriptor, the next header, anything
            input.push_back(static_cast<std::uint8_t>(random()));

        InflateDecoder decoder;
        // A 256-byte output buffer forces many steps, even within a single piece.
        std::vector<std::uint8_t> out(256);
        std::string decoded;
        std::size_t at = 0;
        DecodeState state = DecodeState::More;
        while (state == DecodeState::More && at < input.size()) {
            const std::size_t n = std::min(GetParam().piece, input.size() - at);
            const DecodeStep step = decoder.Step({input.data() + at, n}, out, false);
            decoded.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(step.produced));
            // unread counts bytes the decoder read past the stream's end, in this piece or earlier
            // ones, so it can never exceed everything handed in so far; otherwise the subtraction
            // below would wrap.
            ASSERT_LE(step.unread, at + step.consumed);
            // Steps back over the bytes read beyond the end, e.g. at=10, consumed=3, unread=5
            // gives at=8, the first byte after the stream.
            at = at + step.consumed - step.unread;
            state = step.state;
        }
        ASSERT_EQ(state, DecodeState::End);
        EXPECT_EQ(at, length) << "round " << round;
        EXPECT_EQ(decoded, data);
    }
}

// Pairs of deflate level and piece size, from 1 byte up to 1 MiB, which is larger than any input
// here.
INSTANTIATE_TEST_SUITE_P(Sizes, InflatePieces,
                         testing::Values(Piece{1, 1}, Piece{6, 3}, Piece{9, 7}, Piece{0, 13}, Piece{6, 64},
                                         Piece{1, 4096}, Piece{9, 1 << 20}));

} // namespace
} // namespace zr::recover::test
