// Block by block over a buffer held whole, one decoder unit at a time; the output is dropped as it goes, but for
// the window that matches reach back.
#include "recover/salvage/SalvageBlocks.h"

#include <algorithm>

namespace zr::recover {

namespace {

// Deflate distances reach back at most this far, so a drain never keeps less, and the unknown
// history given at each start is this long.
constexpr std::size_t kWindow = 32768;
// Draining waits until this much has piled up, so it happens in batches rather than after every
// symbol.
constexpr std::size_t kHeld = 256 * 1024; // output held before the decoder drops what lies behind the window

} // namespace

// Both decoders read the same buffer. m_unknown, kWindow bytes of kUnknownByte, is the history
// each one starts from.
SalvageBlocks::SalvageBlocks(std::span<const std::uint8_t> data)
    : m_data(data), m_unknown(kWindow, kUnknownByte), m_checker(data, false, UINT64_MAX),
      m_writer(data, false, UINT64_MAX) {
    m_checker.StrictHeaders();
    m_checker.CountOnly();
    // The checker runs when no output is set; the writer runs with output and tells which bytes
    // were copied from the history.
    m_writer.StrictHeaders();
    m_writer.HistoryUnknown();
}

void SalvageBlocks::Restart(std::uint64_t bit, Output* output) {
    // A start past the end is clamped to it: for a 10-byte buffer, bit 100 becomes 80, and Block()
    // then reports InputEnd.
    m_bit = std::min<std::uint64_t>(bit, m_data.size() * std::uint64_t{8});
    m_symbols = 0;
    m_refused = false;
    m_output = output;
    // m_handed indexes into the chosen decoder's Written(), which starts over here.
    m_handed = 0;
    // m_output is set first because Decoder() picks the writer or the checker by it.
    Decoder().Start(m_bit, m_unknown, nullptr);
}

SalvageBlocks::Result SalvageBlocks::Block() {
    if (m_refused)
        return Result::Refused;
    // The final flag and the two type bits need three bits.
    if (m_bit + 3 > m_data.size() * std::uint64_t{8})
        return Result::InputEnd;
    // The type is read here, past the final bit, only to record the kind; the decoder parses the
    // header itself, and type 3 is recorded as Dynamic.
    const std::uint32_t type = DeflateBitReader(m_data, m_bit + 1).Take(2);
    m_kind = type == 0 ? Kind::Stored : type == 1 ? Kind::Fixed : Kind::Dynamic;
    StepInflater& decoder = Decoder();
    while (true) {
        // Position and output are taken before each unit, so a failure is reported where that unit
        // began and a stored block is counted by how much the output grew.
        const std::uint64_t at = decoder.Bit();
        const std::uint64_t out = decoder.Out();
        const StepInflater::Unit unit = decoder.Next();
        switch (unit) {
        case StepInflater::Unit::Failed:
            m_bit = at;
            return decoder.Why() == StepInflater::Failure::Input ? Result::InputEnd : Result::Corrupt;
        case StepInflater::Unit::BlockEnd:
            return Ended(false);
        case StepInflater::Unit::StreamEnd:
            m_symbols += decoder.Out() - out; // a stored block's bytes
            return Ended(true);
        case StepInflater::Unit::Header:
            // A compressed block's header gives no bytes, so decoding goes on to its symbols; a
            // stored block arrives whole with its header and ends here.
            if (!decoder.Stored())
                continue;
            m_symbols += decoder.Out() - out;
            return Ended(false);
        case StepInflater::Unit::Literal:
        case StepInflater::Unit::Match:
            ++m_symbols;
            // In mid-block only whole pieces go out.
            if (!Hand(false))
                return Result::Refused;
            continue;
        }
    }
}

SalvageBlocks::Result SalvageBlocks::Ended(bool final) {
    m_bit = Decoder().Bit();
    // At a block's end, the partial piece after the last whole one goes out too.
    if (!Hand(true))
        return Result::Refused;
    return final ? Result::StreamEnd : Result::BlockEnd;
}

bool SalvageBlocks::Hand(bool rest) {
    StepInflater& decoder = Decoder();
    const std::vector<std::uint8_t>& bytes = decoder.Written();
    if (m_output != nullptr) {
        const std::vector<std::uint8_t>& known = decoder.Known();
        // Example: with 40 KiB written, nothing handed and rest false, two 16 KiB pieces go out
        // and 8 KiB waits. A refusal ends the loop at once.
        while (!m_refused && (bytes.size() - m_handed >= kPiece || (rest && bytes.size() > m_handed))) {
            const std::size_t n = std::min(kPiece, bytes.size() - m_handed);
            m_refused = !m_output->Take({bytes.data() + m_handed, n}, {known.data() + m_handed, n});
            m_handed += n;
        }
    }
    if (bytes.size() > kHeld) {
        const std::size_t waiting = m_output != nullptr ? bytes.size() - m_handed : 0;
        // Bytes not yet handed out are kept along with the window. Without output nothing waits,
        // so only the window is kept.
        const std::size_t keep = std::max(kWindow, waiting);
        // Example: 300 KiB written, 290 handed, keep 32: m_handed drops by 268 to 22, so the 10
        // KiB still waiting stay at the end.
        m_handed -= std::min(m_handed, bytes.size() - keep);
        decoder.Drain(keep);
    }
    return !m_refused;
}

} // namespace zr::recover
