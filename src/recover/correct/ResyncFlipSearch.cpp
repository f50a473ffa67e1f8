// A trial is back in step when it is about to decode at an input bit where the damaged decoding started a unit
// too, in the same state (at a block's header, or inside the same block with its codes). From there the damaged
// units repeat: a stream that failed fails again, and one that ended ends at the same byte, with its output size
// changed by the shift. The damaged decoding goes on past matches that reach before the output's start, since a
// shift can bring them inside it. For a same-size
// candidate the CRC-32 changes by the effects of the changed bytes, counting only copies made after the range;
// for a shifted one, the part before the range end is new, and the bytes copied across the range end change.
#include "recover/correct/ResyncFlipSearch.h"

#include "recover/correct/DecodeCheck.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/CrcEffect.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/decode/deflate/StepTrace.h"

#include <vector>
#include <zlib.h>

namespace zr::recover {

namespace {

constexpr std::uint64_t kUnitsPerSpend = 4096;
constexpr int kConfirmations = 256; // full decodes at most: a CRC-32 that matches by chance is rare

} // namespace

class ResyncFlipSearch::Trials {
public:
    Trials(const StepTrace& trace, std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
           std::uint64_t size)
        : m_trace(trace), m_units(trace.Units()), m_output(trace.Output()), m_flipped(data.begin(), data.end()),
          m_method(method), m_crc(crc), m_size(size), m_decoder(m_flipped, method == kMethodDeflate64, size),
          m_window(method == kMethodDeflate64 ? 65536 : 32768) {}

    // Tries every bit before where the damaged decoding ended or failed, the last first. False when the budget
    // ran out first.
    bool Run(SearchBudget& budget);
    // For a complete stream whose size is not the stated one: the one shift that can explain it.
    void PrepareShift(std::int64_t shift);
    std::optional<BitPosition> Found() const { return m_found; }

private:
    bool Try(std::uint64_t bit, std::size_t unit, SearchBudget& budget);
    void InStepAgain(std::uint64_t bit, std::size_t first, std::size_t again);
    void Ended(std::uint64_t bit, std::uint64_t from);
    std::uint32_t SameSizeCrc(std::size_t first, std::size_t again);
    std::optional<std::uint32_t> ShiftedCrc(std::size_t first, std::size_t again);
    std::uint32_t CrossingEffect(std::uint64_t p, std::int64_t from) const;
    void Confirm(std::uint64_t bit);

    const StepTrace& m_trace;
    const std::vector<StepUnit>& m_units;
    std::span<const std::uint8_t> m_output;
    std::vector<std::uint8_t> m_flipped;
    std::uint16_t m_method;
    std::uint32_t m_crc;
    std::uint64_t m_size;
    StepInflater m_decoder;
    std::uint64_t m_window;
    std::vector<std::uint32_t> m_sums; // a range's effect sums, without copies made inside it
    std::int64_t m_shift = 0;
    std::vector<std::uint32_t> m_crossing; // per range end: the effect of the shift on the bytes copied across it
    int m_confirmations = 0;
    std::optional<BitPosition> m_found;
};

bool ResyncFlipSearch::Trials::Run(SearchBudget& budget) {
    std::size_t unit = m_units.size() - 1;
    for (std::uint64_t bit = m_trace.SearchEnd(); bit-- > 0 && !m_found;) {
        // One trial counted per byte: its eight bits cost about what one decode of a few units does.
        if ((bit % 8 == 7 || bit + 1 == m_trace.SearchEnd()) && !budget.Spend())
            return false;
        if (m_confirmations >= kConfirmations)
            return true;
        while (m_units[unit].bit > bit)
            --unit; // the first unit starts at bit 0
        const StepUnit& at = m_units[unit];
        // A stored block's data bytes change only themselves: the in-step search covers them.
        if (at.IsHeader() && m_trace.Blocks()[at.Block()].stored && bit >= m_trace.Blocks()[at.Block()].storedAt * 8)
            continue;
        if (!Try(bit, unit, budget))
            return false;
    }
    return true;
}

bool ResyncFlipSearch::Trials::Try(std::uint64_t bit, std::size_t unit, SearchBudget& budget) {
    const StepUnit& start = m_units[unit];
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit % 8));
    m_flipped[bit / 8] ^= mask;
    m_decoder.Start(start.bit, m_output.first(start.out),
                    start.IsHeader() ? nullptr : m_trace.Blocks()[start.Block()].codes.get());
    std::size_t next = unit + 1;
    bool spent = true;
    for (std::uint64_t steps = 1;; ++steps) {
        const StepInflater::Unit kind = m_decoder.Next();
        if (kind == StepInflater::Unit::Failed)
            break;
        if (kind == StepInflater::Unit::StreamEnd) {
            Ended(bit, start.out);
            break;
        }
        const std::uint64_t at = m_decoder.Bit();
        while (next < m_units.size() && m_units[next].bit < at)
            ++next;
        if (next < m_units.size() && m_units[next].bit == at) {
            const StepUnit& damaged = m_units[next];
            const bool same = damaged.IsHeader() ? m_decoder.Codes() == nullptr
                                                 : m_decoder.GivenCodes() && damaged.Block() == start.Block();
            if (same) {
                InStepAgain(bit, unit, next);
                break;
            }
        }
        if (steps % kUnitsPerSpend == 0 && !budget.Spend()) {
            spent = false;
            break;
        }
    }
    m_flipped[bit / 8] ^= mask;
    return spent;
}

void ResyncFlipSearch::Trials::InStepAgain(std::uint64_t bit, std::size_t first, std::size_t again) {
    const std::int64_t shift =
        static_cast<std::int64_t>(m_decoder.Out()) - static_cast<std::int64_t>(m_units[again].out);
    // A stream that failed fails again at the same place; matches after the range that reached before the
    // output's start must reach inside it now.
    if (!m_trace.Complete() ||
        static_cast<std::int64_t>(m_output.size()) + shift != static_cast<std::int64_t>(m_size) ||
        (m_trace.FarReach(again) > 0 && shift < static_cast<std::int64_t>(m_trace.FarReach(again))))
        return;
    if (shift == 0) {
        if (SameSizeCrc(first, again) == m_crc)
            Confirm(bit);
    } else if (ShiftedCrc(first, again) == m_crc) {
        Confirm(bit);
    }
}

void ResyncFlipSearch::Trials::Ended(std::uint64_t bit, std::uint64_t from) {
    if ((m_decoder.Bit() + 7) / 8 != m_flipped.size() || m_decoder.Out() != m_size)
        return;
    Crc32 crc(m_trace.PrefixCrc(from));
    crc.Update(m_decoder.Written());
    if (crc.Value() == m_crc)
        Confirm(bit);
}

// The range's own bytes are replaced; copies made inside the range came from the damaged units, which are gone.
std::uint32_t ResyncFlipSearch::Trials::SameSizeCrc(std::size_t first, std::size_t again) {
    const std::uint64_t begin = m_units[first].out;
    const std::uint64_t end = m_units[again].out;
    m_sums.resize(end - begin);
    for (std::uint64_t q = begin; q < end; ++q)
        m_sums[q - begin] = m_trace.EffectSum(q);
    for (std::size_t unit = first; unit < again; ++unit) {
        const std::uint32_t distance = m_units[unit].distance;
        if (distance == 0)
            continue;
        for (std::uint64_t p = m_units[unit].out; p < m_units[unit + 1].out; ++p)
            if (p >= begin + distance)
                m_sums[p - distance - begin] ^= m_trace.EffectSum(p);
    }
    const std::vector<std::uint8_t>& written = m_decoder.Written();
    std::uint32_t effect = 0;
    for (std::uint64_t q = begin; q < end; ++q)
        if (const unsigned delta = m_output[q] ^ written[q - begin]; delta != 0)
            effect ^= crc_effect::OfByte(m_sums[q - begin], delta);
    return m_trace.Crc() ^ effect;
}

// A match byte p copying from src before a range end takes, after a shift, the byte at src + shift instead. Its
// effect counts for every range end in (src, p]: summed as a prefix XOR over all match bytes once, the effects of
// all such bytes at any range end are one look-up. Only the stated size's shift can be right, so one sum does.
void ResyncFlipSearch::Trials::PrepareShift(std::int64_t shift) {
    m_shift = shift;
    m_crossing.assign(m_output.size() + 1, 0);
    for (std::size_t unit = 0; unit < m_units.size(); ++unit) {
        const std::uint32_t distance = m_units[unit].distance;
        for (std::uint64_t p = m_units[unit].out; distance != 0 && p < m_trace.OutEnd(unit); ++p) {
            const std::int64_t from = static_cast<std::int64_t>(p) - distance;
            const std::uint32_t effect = CrossingEffect(p, from);
            m_crossing[static_cast<std::size_t>(std::max<std::int64_t>(0, from + 1))] ^= effect;
            m_crossing[p + 1] ^= effect;
        }
    }
    for (std::size_t at = 1; at < m_crossing.size(); ++at)
        m_crossing[at] ^= m_crossing[at - 1];
}

// The effect of match byte p taking the damaged output's byte at from + shift instead of its own (the byte at
// from, or a stand-in zero when from lies before the output's start).
std::uint32_t ResyncFlipSearch::Trials::CrossingEffect(std::uint64_t p, std::int64_t from) const {
    const std::int64_t now = from + m_shift;
    if (now < 0 || now >= static_cast<std::int64_t>(m_output.size()))
        return 0;
    const unsigned delta = m_output[static_cast<std::size_t>(now)] ^ m_output[p];
    return delta == 0 ? 0 : crc_effect::OfByte(m_trace.EffectSum(p), delta);
}

// The output up to the range end is new (and shifted); the damaged rest stands, except for bytes that matches
// after the range end copy from before it: they now come from the new output, at the same distance. Those whose
// source moves into the new range are put right one by one.
std::optional<std::uint32_t> ResyncFlipSearch::Trials::ShiftedCrc(std::size_t first, std::size_t again) {
    const std::uint64_t begin = m_units[first].out;
    const std::uint64_t end = m_units[again].out;
    const std::vector<std::uint8_t>& written = m_decoder.Written();
    Crc32 head(m_trace.PrefixCrc(begin));
    head.Update(written);
    const auto rest = static_cast<z_off_t>(m_output.size() - end);
    std::uint32_t crc = m_trace.Crc() ^ m_crossing[end] ^
                        static_cast<std::uint32_t>(::crc32_combine(head.Value() ^ m_trace.PrefixCrc(end), 0, rest));
    const std::int64_t low = static_cast<std::int64_t>(begin) - m_shift; // sources from here on move into the range
    for (std::size_t unit = again; unit < m_units.size() && m_units[unit].out < end + m_window; ++unit) {
        const std::uint32_t distance = m_units[unit].distance;
        const std::uint64_t p0 = m_units[unit].out;
        if (distance == 0 || p0 >= end + distance)
            continue;
        if (static_cast<std::int64_t>(p0) - distance + m_shift < 0)
            return std::nullopt; // the match would reach before the output's start
        const std::uint64_t stop = std::min(m_trace.OutEnd(unit), end + distance);
        for (std::uint64_t p = std::max<std::int64_t>(static_cast<std::int64_t>(p0), low + distance); p < stop; ++p) {
            const std::int64_t from = static_cast<std::int64_t>(p) - distance;
            const auto at = static_cast<std::uint64_t>(from + m_shift) - begin;
            crc ^= CrossingEffect(p, from);
            if (const unsigned delta = written[at] ^ m_output[p]; delta != 0)
                crc ^= crc_effect::OfByte(m_trace.EffectSum(p), delta);
        }
    }
    return crc;
}

void ResyncFlipSearch::Trials::Confirm(std::uint64_t bit) {
    ++m_confirmations;
    if (DecodeCheck::Verifies(m_flipped, m_method, m_crc, m_size)) // the trial's flip is still in place
        m_found = BitPosition{bit / 8, static_cast<int>(bit % 8)};
}

std::optional<BitPosition> ResyncFlipSearch::Find(std::span<const std::uint8_t> data, std::uint32_t crc,
                                                  std::uint64_t size) {
    m_covered = false;
    if ((m_method != kMethodDeflate && m_method != kMethodDeflate64) || size > StepTrace::kMaxOutput || data.empty() ||
        !m_budget.Spend())
        return std::nullopt;
    std::optional<StepTrace> trace = StepTrace::Build(data, m_method == kMethodDeflate64);
    if (!trace)
        return std::nullopt;
    trace->PrepareCrcs();
    if (trace->Complete())
        trace->PrepareEffects();
    Trials trials(*trace, data, m_method, crc, size);
    if (trace->Complete() && trace->Output().size() != size)
        trials.PrepareShift(static_cast<std::int64_t>(size) - static_cast<std::int64_t>(trace->Output().size()));
    m_covered = trials.Run(m_budget);
    return trials.Found();
}

} // namespace zr::recover
