// Method 9: Deflate64, deflate with a 64 KiB window, lengths up to 65538 (length code 285 takes 16 extra bits) and
// two more distance codes. No system library decodes it, so this is our own streaming decoder: it keeps the last
// 64 KiB of output and fixed code tables, accepts input and gives output in pieces of any size, and reports the
// exact end of the compressed stream.
#pragma once

#include "recover/decode/Decoder.h"
#include "recover/decode/deflate/HuffmanTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zr::recover {

class Deflate64Decoder : public Decoder {
public:
    Deflate64Decoder();

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    enum class Stage {
        BlockHeader,
        StoredLengths,
        StoredCopy,
        TableSizes,
        CodeLengthCodes,
        CodeLengths,
        Symbol,
        LengthExtra,
        Distance,
        DistanceExtra,
        Copy,
        Done,
        Corrupt
    };
    // Why decoding paused: the input is spent, the window is full (hand out output first), or neither: the stage
    // moved on (and when the stream is over or corrupt, nothing more will come).
    enum class Stop { Input, Window, None };

    Stop Decode();
    Stop BlockHeader();
    Stop StoredLengths();
    Stop StoredCopy();
    Stop TableSizes();
    Stop CodeLengths();
    void FixedTables();
    Stage DynamicTables();
    // The stages from one symbol to the end of its match, the hot path.
    Stop Codes();
    // Runs whole symbols while enough input is buffered that no bit can run short.
    Stop FastCodes();
    Stage MatchDistance(std::uint32_t distance);
    void CopyMatch();

    void Refill();
    bool Fill(int bits);
    std::uint32_t Take(int bits);
    // The next symbol, or kNeedInput, or kInvalid.
    int Symbol(const HuffmanTable& table);
    std::size_t Flush(std::span<std::uint8_t> out);
    void Slide();

    Stage m_stage = Stage::BlockHeader;
    bool m_final = false;

    // The input of the current step, and the bits taken from it but not yet used.
    const std::uint8_t* m_next = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::uint64_t m_bits = 0;
    int m_count = 0;

    // Decoded bytes: 64 KiB of history before m_flushed, then what is not yet handed out.
    std::vector<std::uint8_t> m_window;
    std::size_t m_pos = 0;
    std::size_t m_flushed = 0;

    HuffmanTable m_literals;
    HuffmanTable m_distances;
    HuffmanTable m_codeLengthCode;
    std::array<std::uint8_t, 288 + 32> m_lengths{};
    int m_literalCount = 0;
    int m_distanceCount = 0;
    int m_codeLengthCount = 0;
    int m_index = 0;

    std::uint32_t m_storedLeft = 0;
    int m_symbol = 0;
    std::uint32_t m_length = 0;
    std::uint32_t m_distance = 0;
};

} // namespace zr::recover
