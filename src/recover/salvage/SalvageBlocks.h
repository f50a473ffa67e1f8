// Decodes deflate blocks from any bit position of a buffer with the step decoder, with the 32 KiB of output before
// that position unknown: a copy that reaches into them gives unknown bytes. Block headers are checked strictly, so
// that a block found by trying bit positions is unlikely to be a false start.
#pragma once

#include "recover/decode/deflate/StepInflater.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zr::recover {

class SalvageBlocks {
public:
    static constexpr std::uint8_t kUnknownByte = '?'; // what an unknown byte is written as
    static constexpr std::size_t kPiece = 16 * 1024;  // bytes handed out at a time, at most

    // Receives the output in pieces: each byte, and whether it is known (1) or not (0). False stops decoding.
    class Output {
    public:
        virtual ~Output() = default;
        virtual bool Take(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> known) = 0;
    };

    enum class Result {
        BlockEnd,  // one block decoded to its end-of-block; more follow
        StreamEnd, // the last block decoded to its end-of-block
        Corrupt,   // the bits at Bit() cannot be part of a deflate stream
        InputEnd,  // the buffer ended inside the block
        Refused    // the output asked to stop
    };
    enum class Kind { Stored, Fixed, Dynamic };

    explicit SalvageBlocks(std::span<const std::uint8_t> data);

    // Starts over at bit (counted from the buffer's first byte, least significant bit first), all history unknown.
    // output: where decoded bytes go; null decodes only to check the blocks.
    void Restart(std::uint64_t bit, Output* output);
    // Decodes the next block whole. On Corrupt, Bit() is where the bits that fail begin. The bytes of a block that
    // fails after its last whole piece are not handed out.
    Result Block();

    std::uint64_t Bit() const { return m_bit; }
    // Literals, matches and stored bytes decoded since Restart: how much evidence the blocks gave.
    std::uint64_t Symbols() const { return m_symbols; }
    // The kind of the block Block() last began.
    Kind LastKind() const { return m_kind; }

private:
    StepInflater& Decoder() { return m_output != nullptr ? m_writer : m_checker; }
    // Hands out the whole pieces decoded, and with rest the bytes after them too; false when the output refused.
    bool Hand(bool rest);
    Result Ended(bool final);

    std::span<const std::uint8_t> m_data;
    std::vector<std::uint8_t> m_unknown; // stand-ins for the history
    StepInflater m_checker;              // without output
    StepInflater m_writer;               // tells the bytes copied from the history
    Output* m_output = nullptr;
    std::uint64_t m_bit = 0;
    std::uint64_t m_symbols = 0;
    std::size_t m_handed = 0; // bytes of the writer's output handed out
    bool m_refused = false;
    Kind m_kind = Kind::Stored;
};

} // namespace zr::recover
