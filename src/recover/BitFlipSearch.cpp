// Saved decoder states every few KiB of input bound the cost of each trial to the bytes from the nearest state
// before the flip up to where the trial's decoding fails or ends.
#include "recover/BitFlipSearch.h"

#include "recover/Crc32.h"
#include "recover/DecoderFactory.h"
#include "recover/TrialDecoder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kMinInterval = 4096;
constexpr std::size_t kMaxCheckpoints = 64;
constexpr std::size_t kProbe = 256; // input fed at a time on the first pass, to see where decoding fails
constexpr std::size_t kPiece = 16 * 1024;

struct Checkpoint {
    std::size_t position;
    std::unique_ptr<TrialDecoder> decoder;
};

// Feeds the rest of the data; true when it ends exactly at its last byte with the stated size and CRC-32.
bool Completes(TrialDecoder& decoder, std::span<const std::uint8_t> rest, std::uint32_t crc, std::uint64_t size) {
    for (std::size_t at = 0; decoder.State() == TrialState::More && at < rest.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, rest.size() - at);
        if (decoder.Feed(rest.subspan(at, piece)) == TrialState::End &&
            (decoder.Unused() != 0 || at + piece < rest.size()))
            return false;
    }
    return decoder.State() == TrialState::End && decoder.Produced() == size && decoder.Crc() == crc;
}

} // namespace

std::optional<BitPosition> BitFlipSearch::Find(std::span<const std::uint8_t> data, std::uint16_t method,
                                               std::uint32_t crc, std::uint64_t size) {
    if (data.empty())
        return std::nullopt;
    if (method == kMethodStored)
        return FindStored(data, crc, size);
    return FindDecoded(data, method, crc, size);
}

std::optional<BitPosition> BitFlipSearch::FindStored(std::span<const std::uint8_t> data, std::uint32_t crc,
                                                     std::uint64_t size) {
    if (data.size() != size)
        return std::nullopt;
    Crc32 computed;
    computed.Update(data);
    return CrcBitLocator::Locate(data.size(), computed.Value(), crc);
}

std::optional<BitPosition> BitFlipSearch::FindDecoded(std::span<const std::uint8_t> data, std::uint16_t method,
                                                      std::uint32_t crc, std::uint64_t size) {
    std::unique_ptr<TrialDecoder> pass = MakeTrialDecoder(method, size);
    if (!pass)
        return std::nullopt;
    const std::size_t interval = std::max(kMinInterval, data.size() / kMaxCheckpoints + 1);
    std::vector<Checkpoint> checkpoints;
    // The flip lies before the end of the probe in which decoding failed or ended.
    std::size_t failEnd = data.size();
    for (std::size_t at = 0; at < data.size(); at += kProbe) {
        if (checkpoints.empty() || at - checkpoints.back().position >= interval)
            checkpoints.push_back({at, pass->Clone()});
        if (pass->Feed(data.subspan(at, std::min(kProbe, data.size() - at))) != TrialState::More) {
            failEnd = std::min(data.size(), at + kProbe);
            break;
        }
    }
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
                std::unique_ptr<TrialDecoder> trial = running->Clone();
                const std::uint8_t flipped = static_cast<std::uint8_t>(data[q] ^ (1u << bit));
                const bool ended = trial->Feed({&flipped, 1}) == TrialState::End;
                const bool fits = ended ? q + 1 == data.size() && trial->Unused() == 0 && trial->Produced() == size &&
                                              trial->Crc() == crc
                                        : Completes(*trial, data.subspan(q + 1), crc, size);
                if (fits)
                    return BitPosition{q, bit};
            }
            running->Feed(data.subspan(q, 1));
        }
    }
    return std::nullopt;
}

} // namespace zr::recover
