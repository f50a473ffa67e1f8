// Saved decoder states every few KiB of input bound the cost of each trial to the bytes from the nearest state
// before the flip up to where the trial's decoding fails or ends.
#include "recover/correct/BitFlipSearch.h"

#include "recover/correct/DecodeCheck.h"
#include "recover/correct/InStepFlipSearch.h"
#include "recover/correct/ResyncFlipSearch.h"
#include "recover/decode/CheckpointInflater.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/DecoderFactory.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kMinInterval = 4096;
constexpr std::size_t kMaxCheckpoints = 64;
constexpr std::size_t kProbe = 256; // input fed at a time on the first pass, to see where decoding fails
constexpr std::size_t kPiece = 16 * 1024;
constexpr std::uint64_t kMaxReference = 64u << 20; // output of the damaged data kept to compare trials with
constexpr std::size_t kCrcStep = 4096;
// Stored data searched without a CRC-32: byte values held at most this often are rare, and tried first when at
// most so many bytes hold them.
constexpr std::size_t kRareCount = 2;
constexpr std::size_t kMaxRareBytes = 64;

struct Checkpoint {
    std::size_t position;
    std::unique_ptr<TrialDecoder> decoder;
};

enum class Trial { Fits, Fails, Converged };

// Feeds the rest of the data: whether it ends exactly at its last byte with the stated size and CRC-32, or
// whether its output came to agree with the damaged data's for good.
// Where no CRC-32 is given, Fits means the size alone.
Trial Complete(CheckpointInflater& decoder, std::span<const std::uint8_t> rest, std::optional<std::uint32_t> crc,
               std::uint64_t size) {
    for (std::size_t at = 0; decoder.State() == TrialState::More && at < rest.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, rest.size() - at);
        const TrialState state = decoder.Feed(rest.subspan(at, piece));
        if (decoder.Converged())
            return Trial::Converged;
        if (state == TrialState::End && (decoder.Unused() != 0 || at + piece < rest.size()))
            return Trial::Fails;
    }
    return decoder.State() == TrialState::End && decoder.Produced() == size && (!crc || decoder.Crc() == *crc)
               ? Trial::Fits
               : Trial::Fails;
}

// The CRC-32 of what the damaged data decoded to, at any length, from saved values every few KiB.
class ReferenceCrc {
public:
    explicit ReferenceCrc(std::span<const std::uint8_t> output) : m_output(output) {
        Crc32 crc;
        for (std::size_t at = 0; at < output.size(); at += kCrcStep) {
            m_steps.push_back(crc.Value());
            crc.Update(output.subspan(at, std::min(kCrcStep, output.size() - at)));
        }
        m_total = crc.Value();
        m_steps.push_back(m_total);
    }

    // The CRC-32 of the damaged output with its first length bytes replaced by bytes of CRC-32 prefixCrc.
    std::uint32_t WithPrefix(std::uint32_t prefixCrc, std::uint64_t length) const {
        const std::size_t step = static_cast<std::size_t>(length / kCrcStep);
        Crc32 crc(m_steps[step]);
        crc.Update(m_output.subspan(step * kCrcStep, static_cast<std::size_t>(length % kCrcStep)));
        const auto rest = static_cast<z_off_t>(m_output.size() - length);
        return m_total ^ static_cast<std::uint32_t>(::crc32_combine(prefixCrc ^ crc.Value(), 0, rest));
    }

private:
    std::span<const std::uint8_t> m_output;
    std::vector<std::uint32_t> m_steps;
    std::uint32_t m_total = 0;
};

bool Decodes(std::span<const std::uint8_t> data, BitPosition bit, std::uint32_t crc, std::uint64_t size) {
    std::vector<std::uint8_t> flipped(data.begin(), data.end());
    flipped[static_cast<std::size_t>(bit.byte)] ^= static_cast<std::uint8_t>(1u << bit.bit);
    CheckpointInflater decoder(size);
    return decoder.Feed(flipped) == TrialState::End && decoder.Unused() == 0 && decoder.Produced() == size &&
           decoder.Crc() == crc;
}

} // namespace

std::optional<BitPosition> BitFlipSearch::Find(std::span<const std::uint8_t> data, std::uint16_t method,
                                               std::uint32_t crc, std::uint64_t size) {
    if (data.empty())
        return std::nullopt;
    if (method == kMethodStored)
        return FindStored(data, crc, size);
    if (method == kMethodDeflate || method == kMethodDeflate64) {
        if (auto bit = InStepFlipSearch(m_budget, method).Find(data, crc, size))
            return bit;
        ResyncFlipSearch resync(m_budget, method);
        if (auto bit = resync.Find(data, crc, size))
            return bit;
        if (resync.Covered())
            return std::nullopt;
    }
    if (method == kMethodDeflate)
        return FindDeflated(data, Target{crc, size, nullptr});
    if (data.size() <= kMaxTriedWhole &&
        (method == kMethodDeflate64 || method == kMethodBzip2 || method == kMethodLzma))
        return FindByFullDecodes(data, method, crc, size);
    return std::nullopt;
}

// These decoders keep no state that can be copied, and a flip mostly breaks a bzip2 block's own check or an LZMA
// range coder well before the end: every bit is tried with a whole decode, for small data only.
std::optional<BitPosition> BitFlipSearch::FindByFullDecodes(std::span<const std::uint8_t> data, std::uint16_t method,
                                                            std::uint32_t crc, std::uint64_t size) {
    std::vector<std::uint8_t> flipped(data.begin(), data.end());
    for (std::size_t byte = 0; byte < flipped.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            if (!m_budget.Spend())
                return std::nullopt;
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            if (DecodeCheck::Verifies(flipped, method, crc, size))
                return BitPosition{byte, bit};
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
        }
    }
    return std::nullopt;
}

std::optional<BitPosition> BitFlipSearch::FindConfirmed(std::span<const std::uint8_t> data, std::uint16_t method,
                                                        std::uint64_t size,
                                                        const std::function<bool(BitPosition)>& confirm) {
    if (data.empty())
        return std::nullopt;
    if (method == kMethodDeflate) {
        // Deflate data that still decodes to its size was hit where a code kept its length: decoding cannot tell
        // where, so every bit is put to confirm, as in stored data.
        CheckpointInflater decoder(size);
        if (decoder.Feed(data) != TrialState::End || decoder.Unused() != 0 || decoder.Produced() != size)
            return FindDeflated(data, Target{std::nullopt, size, &confirm});
    } else if (method != kMethodStored || data.size() != size) {
        return std::nullopt;
    }
    // In stored data, a byte whose value the rest of the data hardly holds (a letter of a text turned into a
    // control byte) is the likeliest place of the flip: such bytes go first, when there are few.
    std::vector<std::size_t> first;
    if (method == kMethodStored) {
        std::array<std::size_t, 256> count{};
        for (const std::uint8_t byte : data)
            ++count[byte];
        for (std::size_t at = 0; at < data.size() && first.size() <= kMaxRareBytes; ++at)
            if (count[data[at]] <= kRareCount)
                first.push_back(at);
        if (first.size() > kMaxRareBytes)
            first.clear();
    }
    const auto tryByte = [&](std::size_t byte) -> std::optional<BitPosition> {
        for (int bit = 0; bit < 8; ++bit)
            if (m_budget.Spend() && confirm(BitPosition{byte, bit}))
                return BitPosition{byte, bit};
        return std::nullopt;
    };
    for (const std::size_t byte : first)
        if (auto found = tryByte(byte))
            return found;
    for (std::size_t byte = data.size(); byte-- > 0 && !m_budget.BoundHit() && !m_budget.Stopped();)
        if (!std::binary_search(first.begin(), first.end(), byte))
            if (auto found = tryByte(byte))
                return found;
    return std::nullopt;
}

std::optional<BitPosition> BitFlipSearch::FindStored(std::span<const std::uint8_t> data, std::uint32_t crc,
                                                     std::uint64_t size) {
    if (data.size() != size)
        return std::nullopt;
    Crc32 computed;
    computed.Update(data);
    return CrcBitLocator::Locate(data.size(), computed.Value(), crc);
}

std::optional<BitPosition> BitFlipSearch::FindDeflated(std::span<const std::uint8_t> data, const Target& target) {
    const std::uint64_t size = target.size;
    // The first pass decodes as far as the data allows, saving states on the way; what it decodes to is kept
    // when small enough, so that a trial whose output comes to agree with it for good need not go on.
    CheckpointInflater pass(size);
    std::vector<std::uint8_t> reference;
    if (size <= kMaxReference)
        pass.Record(&reference);
    const std::size_t interval = std::max(kMinInterval, data.size() / kMaxCheckpoints + 1);
    std::vector<Checkpoint> checkpoints;
    // The flip lies before the end of the probe in which decoding failed or ended.
    std::size_t failEnd = data.size();
    for (std::size_t at = 0; at < data.size() && pass.State() == TrialState::More; at += kProbe) {
        if (checkpoints.empty() || at - checkpoints.back().position >= interval)
            checkpoints.push_back({at, pass.Clone()});
        if (pass.Feed(data.subspan(at, std::min(kProbe, data.size() - at))) != TrialState::More)
            failEnd = std::min(data.size(), at + kProbe);
    }
    const bool comparable = pass.State() == TrialState::End && !reference.empty();
    std::optional<ReferenceCrc> referenceCrc;
    if (comparable)
        referenceCrc.emplace(reference);
    for (std::size_t c = checkpoints.size(); c-- > 0;) {
        const std::size_t from = checkpoints[c].position;
        if (from >= failEnd)
            continue;
        const std::size_t to = c + 1 < checkpoints.size() ? std::min(failEnd, checkpoints[c + 1].position) : failEnd;
        std::unique_ptr<TrialDecoder> running = checkpoints[c].decoder->Clone();
        for (std::size_t q = from; q < to && running->State() == TrialState::More; ++q) {
            for (int bit = 0; bit < 8; ++bit) {
                if (!m_budget.Spend())
                    return std::nullopt;
                std::unique_ptr<TrialDecoder> copy = running->Clone();
                auto& trial = static_cast<CheckpointInflater&>(*copy);
                if (comparable)
                    trial.Follow(reference);
                const std::uint8_t flipped = static_cast<std::uint8_t>(data[q] ^ (1u << bit));
                trial.Feed({&flipped, 1});
                Trial result = Trial::Fails;
                if (trial.Converged())
                    result = Trial::Converged;
                else if (trial.State() == TrialState::End)
                    result = q + 1 == data.size() && trial.Unused() == 0 && trial.Produced() == size &&
                                     (!target.crc || trial.Crc() == *target.crc)
                                 ? Trial::Fits
                                 : Trial::Fails;
                else
                    result = Complete(trial, data.subspan(q + 1), target.crc, size);
                const BitPosition position{q, bit};
                // A converged trial ends as the damaged output does: its CRC-32 follows from the part before.
                const bool endsRight =
                    result == Trial::Fits || (result == Trial::Converged && reference.size() == size);
                if (endsRight && !target.crc && (*target.confirm)(position))
                    return position;
                if (result == Trial::Converged && endsRight && target.crc &&
                    referenceCrc->WithPrefix(trial.Crc(), trial.Produced()) == *target.crc &&
                    Decodes(data, position, *target.crc, size))
                    return position;
                if (result == Trial::Fits && target.crc)
                    return position;
            }
            running->Feed(data.subspan(q, 1));
        }
    }
    return std::nullopt;
}

} // namespace zr::recover
