// Decodes deflate blocks from any bit position of a buffer, with the 32 KiB of output before that position
// unknown: a copy that reaches into them gives unknown bytes. Block headers are checked strictly (a dynamic
// block's code-length code and literal/length code must be complete, its distance code complete or a lone code),
// so that a block found by trying bit positions is unlikely to be a false start.
#pragma once

#include "recover/decode/deflate/HuffmanTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace zr::recover {

class SalvageInflater {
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

    explicit SalvageInflater(std::span<const std::uint8_t> data);

    // Starts over at bit (counted from the buffer's first byte, least significant bit first), all history unknown.
    // output: where decoded bytes go; null decodes only to check the blocks.
    void Restart(std::uint64_t bit, Output* output);
    // Decodes the next block whole. On Corrupt, Bit() is where the bits that fail begin.
    Result Block();

    std::uint64_t Bit() const { return m_bit; }
    // Literals, matches and stored bytes decoded since Restart: how much evidence the blocks gave.
    std::uint64_t Symbols() const { return m_symbols; }
    // The kind of the block Block() last began.
    Kind LastKind() const { return m_kind; }

private:
    bool Available(int bits) const { return m_bit + static_cast<std::uint64_t>(bits) <= m_totalBits; }
    std::uint64_t Peek() const; // the next 64 bits, zeros past the end
    std::uint32_t Take(int bits);
    // The next symbol of table, or -1 when no code matches, or -2 when the buffer ends first.
    int Symbol(const HuffmanTable& table);

    Result Stored(std::uint64_t start);
    Result DynamicTables();
    void BuildFixedTables();
    Result Codes();
    void Put(std::uint8_t byte, std::uint8_t known);
    bool Flush();

    std::span<const std::uint8_t> m_data;
    std::uint64_t m_totalBits;
    std::uint64_t m_bit = 0;
    std::uint64_t m_symbols = 0;
    bool m_final = false;
    bool m_refused = false;
    Kind m_kind = Kind::Stored;
    HuffmanTable m_fixedLiterals;
    HuffmanTable m_fixedDistances;
    HuffmanTable m_dynamicLiterals;
    HuffmanTable m_dynamicDistances;
    const HuffmanTable* m_literals = &m_fixedLiterals;
    const HuffmanTable* m_distances = &m_fixedDistances;

    // The last 32 KiB of output and whether each byte is known, kept only while output goes somewhere.
    Output* m_output = nullptr;
    struct History {
        std::array<std::uint8_t, 32768> bytes;
        std::array<std::uint8_t, 32768> known;
        std::array<std::uint8_t, kPiece> pieceBytes;
        std::array<std::uint8_t, kPiece> pieceKnown;
    };
    std::unique_ptr<History> m_history;
    std::uint64_t m_produced = 0;
    std::size_t m_pending = 0;
};

} // namespace zr::recover
