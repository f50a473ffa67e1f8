// A block alone becomes a whole stream: the stream header, the block's bits, the end-of-stream magic and the
// stream's CRC, which for one block is the block's own. libbz2 checks both, so a stream that ends cleanly is the
// block as it was written.
#include "recover/salvage/Bzip2Salvage.h"

#include "recover/decode/Bzip2Decoder.h"

#include <array>
#include <optional>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;
constexpr std::uint64_t kMagicMask = (std::uint64_t{1} << 48) - 1;
constexpr std::size_t kOutputPiece = 256 * 1024;

// Bits of data, most significant first, as bzip2 writes them.
class BitWriter {
public:
    void Put(std::uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i)
            PutBit(static_cast<int>(value >> i) & 1);
    }
    void Copy(std::span<const std::uint8_t> data, std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t bit = from; bit < to; ++bit)
            PutBit(data[bit / 8] >> (7 - bit % 8) & 1);
    }
    std::vector<std::uint8_t> Bytes() && { return std::move(m_bytes); }

private:
    void PutBit(int bit) {
        if (m_used % 8 == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= static_cast<std::uint8_t>(bit << (7 - m_used % 8));
        ++m_used;
    }

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_used = 0;
};

struct Magics {
    std::vector<std::uint64_t> blocks; // bit positions of the block magics, in order
    std::optional<std::uint64_t> end;  // of the end-of-stream magic after the last of them
};

Magics FindMagics(std::span<const std::uint8_t> data) {
    Magics found;
    std::uint64_t window = 0;
    for (std::size_t at = 0; at < data.size() && !found.end; ++at) {
        window = window << 8 | data[at];
        if (at < 6)
            continue;
        // The 48 bits ending at each of this byte's 8 bits, the earliest first.
        for (int shift = 7; shift >= 0 && !found.end; --shift) {
            const std::uint64_t bits = window >> shift & kMagicMask;
            const std::uint64_t start = (at + 1) * 8 - static_cast<std::uint64_t>(shift) - 48;
            if (bits == kBlockMagic)
                found.blocks.push_back(start);
            else if (bits == kEndMagic && !found.blocks.empty())
                found.end = start;
        }
    }
    return found;
}

std::vector<std::uint8_t> StreamOfBlock(std::span<const std::uint8_t> data, std::uint64_t from, std::uint64_t to) {
    BitWriter stream;
    stream.Put('B', 8);
    stream.Put('Z', 8);
    stream.Put('h', 8);
    stream.Put('9', 8); // the largest block size: any block fits
    stream.Copy(data, from, to);
    stream.Put(kEndMagic, 48);
    stream.Copy(data, from + 48, from + 80); // the block's CRC stands for the stream's
    return std::move(stream).Bytes();
}

// Decodes a one-block stream; sink null: only checks it. The output's length, or none when it does not verify.
std::optional<std::uint64_t> DecodeBlock(std::span<const std::uint8_t> stream, DecodedSink* sink,
                                         std::vector<std::uint8_t>& buffer) {
    Bzip2Decoder decoder;
    std::uint64_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
        const DecodeStep step = decoder.Step(stream.subspan(consumed), buffer, true);
        consumed += step.consumed;
        produced += step.produced;
        if (sink != nullptr && step.produced > 0)
            sink->Write({buffer.data(), step.produced});
        if (step.state == DecodeState::End)
            return produced;
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0))
            return std::nullopt;
    }
}

} // namespace

std::shared_ptr<const SalvagedData> Bzip2Salvage::Salvage(std::int64_t dataStart, std::int64_t end, DecodedSink& sink,
                                                          std::uint64_t written) {
    m_stopped = false;
    end = std::min(end, m_source.Size());
    if (dataStart >= end)
        return nullptr;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min<std::uint64_t>(kMaxData, end - dataStart)));
    try {
        data.resize(m_source.ReadAt(dataStart, data.data(), data.size()));
    } catch (const SourceReadError&) {
        return nullptr;
    }
    const Magics magics = FindMagics(data);
    std::vector<std::uint8_t> buffer(kOutputPiece);
    auto salvaged = std::make_shared<SalvagedData>();
    // Blocks that decode in order from the first are already in the saved file, as far as its length goes.
    std::uint64_t before = 0;
    bool lost = false;   // a block before was lost
    bool joined = false; // the last block went into the current part
    for (std::size_t i = 0; i < magics.blocks.size(); ++i) {
        m_stopped = !m_running();
        if (m_stopped)
            break;
        const std::uint64_t from = magics.blocks[i];
        const std::uint64_t to = i + 1 < magics.blocks.size() ? magics.blocks[i + 1] : magics.end.value_or(from);
        if (to <= from + 80) {
            lost = true;
            joined = false;
            continue;
        }
        const std::vector<std::uint8_t> stream = StreamOfBlock(data, from, to);
        const std::optional<std::uint64_t> size = DecodeBlock(stream, nullptr, buffer);
        if (!size || *size == 0) {
            lost = true;
            joined = false;
            continue;
        }
        if (!lost && before < written) {
            before += *size;
            continue;
        }
        if (!joined) {
            SalvagedPart part;
            part.first = written;
            part.blockAt = dataStart + static_cast<std::int64_t>(from / 8);
            salvaged->parts.push_back(part);
        }
        DecodeBlock(stream, &sink, buffer);
        written += *size;
        salvaged->parts.back().last = written - 1;
        joined = true;
    }
    if (m_stopped || salvaged->parts.empty())
        return nullptr;
    return salvaged;
}

} // namespace zr::recover
