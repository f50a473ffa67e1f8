// Decoder states and key states saved every few KiB bound each trial's cost to the bytes from the nearest state
// up to where its decoding fails or ends. Garbage mostly goes on decoding for several KiB (every code of a block's
// tables stands for something), so every deflate trial of a stretch is first decoded only to its first output,
// which is judged by how new it is; the few least new are then decoded in full, and the rest only in a second
// round, so that a misjudged candidate costs time but is never lost.
#include "recover/correct/TraditionalFlipSearch.h"

#include "recover/correct/DecodeCheck.h"
#include "recover/correct/NoveltyGauge.h"
#include "recover/correct/ScrambleOnset.h"
#include "recover/decode/CheckpointInflater.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/decode/TrialDecoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kMinInterval = 4096;
constexpr std::size_t kMaxCheckpoints = 64;
constexpr std::size_t kProbe = 256;       // plaintext fed at a time on the first pass, to see where decoding fails
constexpr std::size_t kPiece = 512;       // ciphertext decrypted and fed at a time in a trial
constexpr std::size_t kJudgedPiece = 160; // ciphertext decrypted at a time in a trial being judged
constexpr std::size_t kJudged = 512;      // output a trial is judged by
constexpr std::size_t kMinTried = 256;    // judged candidates of a stretch tried in full at once, at least,
constexpr std::size_t kTriedShare = 64;   // or this share of them
constexpr double kMargin = 0.1;           // garbage is newer than the output before it by this share at least
constexpr std::size_t kLookBack = 8;      // saved states before a stretch whose output tells what is new there too
constexpr std::uint64_t kMaxReference = 64u << 20; // damaged output kept to judge trials by
constexpr std::size_t kStoredBlock = 4096;
// Stored data: bytes tried first, before and after the place where the decrypted data turns random.
constexpr std::size_t kBeforeOnset = 64;
constexpr std::size_t kAfterOnset = 8;
constexpr std::size_t kVagueOnset = 512;

// Whether the payload with bit flipped decrypts and decodes, whole, to size bytes of CRC-32 crc.
bool Confirms(std::span<const std::uint8_t> payload, const TraditionalKeys& keys, std::uint16_t method, BitPosition bit,
              std::uint32_t crc, std::uint64_t size) {
    std::vector<std::uint8_t> plain(payload.begin(), payload.end());
    plain[static_cast<std::size_t>(bit.byte)] ^= static_cast<std::uint8_t>(1u << bit.bit);
    TraditionalKeys running = keys;
    running.Decrypt(plain);
    return DecodeCheck::Verifies(plain, method, crc, size);
}

} // namespace

class TraditionalFlipSearch::DeflateTrials {
public:
    DeflateTrials(SearchBudget& budget, std::span<const std::uint8_t> payload, const TraditionalKeys& keys,
                  std::uint32_t crc, std::uint64_t size)
        : m_budget(budget), m_payload(payload), m_keys(keys), m_crc(crc), m_size(size) {}

    std::optional<BitPosition> Run() {
        FirstPass();
        if (m_size <= kMaxReference && !m_reference.empty()) {
            m_gauge.emplace(m_reference);
            for (Checkpoint& checkpoint : m_checkpoints) {
                m_gauge->Reset(checkpoint.decoder->Produced());
                checkpoint.baseline = m_gauge->Baseline();
            }
            m_gauge->Reset(m_reference.size());
            m_endBaseline = m_gauge->Baseline();
        }
        m_waiting.assign(m_failEnd, 0);
        const std::vector<std::size_t> order = Order();
        for (const bool first : {true, false})
            for (const std::size_t stretch : order) {
                if (auto found = Stretch(stretch, first))
                    return found;
                if (m_budget.BoundHit() || m_budget.Stopped())
                    return std::nullopt;
            }
        return std::nullopt;
    }

private:
    struct Checkpoint {
        std::size_t position;
        std::unique_ptr<TrialDecoder> decoder;
        TraditionalKeys keys;
        std::optional<double> baseline; // the damaged output's share of new strings before this place
    };

    enum class Verdict { Fits, Fails, Waits };

    // Decrypts and decodes as far as the data allows, saving decoder and key states on the way.
    void FirstPass() {
        m_plain.assign(m_payload.begin(), m_payload.end());
        CheckpointInflater pass(m_size);
        if (m_size <= kMaxReference)
            pass.Record(&m_reference);
        const std::size_t interval = std::max(kMinInterval, m_payload.size() / kMaxCheckpoints + 1);
        TraditionalKeys keys = m_keys;
        // The flip lies before the end of the probe in which decoding failed or ended.
        m_failEnd = m_payload.size();
        for (std::size_t at = 0; at < m_plain.size() && pass.State() == TrialState::More; at += kProbe) {
            if (m_checkpoints.empty() || at - m_checkpoints.back().position >= interval)
                m_checkpoints.push_back({at, pass.Clone(), keys, std::nullopt});
            const std::span<std::uint8_t> probe =
                std::span<std::uint8_t>(m_plain).subspan(at, std::min(kProbe, m_plain.size() - at));
            keys.Decrypt(probe);
            if (pass.Feed(probe) != TrialState::More)
                m_failEnd = std::min(m_plain.size(), at + kProbe);
        }
    }

    // The lowest share of new strings the damaged output had before stretch c and a few before it: what garbage
    // past the flip stands out from.
    std::optional<double> Lowest(std::size_t c) const {
        std::optional<double> lowest;
        for (std::size_t before = c - std::min(c, kLookBack); before <= c; ++before)
            if (const auto baseline = m_checkpoints[before].baseline)
                lowest = std::min(lowest.value_or(*baseline), *baseline);
        return lowest;
    }

    // The stretches between saved states to search, in order. Past the flip the damaged output is garbage to its
    // end, newer than before: the flip lies in the first stretch from which every stretch ends newer than the
    // output before it by a margin, or in the one before it, or (new content that looks like garbage) later. Those
    // go first, then the rest, nearest first; without such a stretch, nearest the failure first.
    std::vector<std::size_t> Order() const {
        const std::size_t count = m_checkpoints.size();
        std::vector<std::optional<double>> ends(count);
        for (std::size_t c = 0; c < count; ++c)
            ends[c] = c + 1 < count ? m_checkpoints[c + 1].baseline : m_endBaseline;
        std::size_t suspect = count;
        for (std::size_t c = 0; c < count && suspect == count; ++c) {
            const std::optional<double> lowest = Lowest(c);
            if (lowest && std::all_of(ends.begin() + static_cast<std::ptrdiff_t>(c), ends.end(),
                                      [&](const std::optional<double>& end) { return end > *lowest + kMargin; }))
                suspect = c;
        }
        std::vector<std::size_t> order;
        std::size_t below = count; // the stretches before this one go last, nearest first
        if (suspect < count) {
            order.push_back(suspect);
            if (suspect > 0)
                order.push_back(suspect - 1);
            for (std::size_t c = suspect + 1; c < count; ++c)
                order.push_back(c);
            below = suspect > 0 ? suspect - 1 : 0;
        }
        for (std::size_t c = below; c-- > 0;)
            order.push_back(c);
        return order;
    }

    // Tries the candidates of stretch c. With output to judge by, the first round judges every candidate by its
    // first output and tries the least new in full; the second tries the others in full.
    std::optional<BitPosition> Stretch(std::size_t c, bool first) {
        const std::size_t from = m_checkpoints[c].position;
        const std::size_t to =
            c + 1 < m_checkpoints.size() ? std::min(m_failEnd, m_checkpoints[c + 1].position) : m_failEnd;
        std::vector<std::uint8_t> due(to - from, 0xFF);
        if (first && m_gauge) {
            if (auto found = Judge(c, from, to, due))
                return found;
        } else if (!first) {
            std::copy_n(m_waiting.begin() + static_cast<std::ptrdiff_t>(from), to - from, due.begin());
        }
        if (std::all_of(due.begin(), due.end(), [](std::uint8_t bits) { return bits == 0; }))
            return std::nullopt;
        std::unique_ptr<TrialDecoder> running = m_checkpoints[c].decoder->Clone();
        TraditionalKeys keys = m_checkpoints[c].keys;
        for (std::size_t q = from; q < to && running->State() == TrialState::More; ++q) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((due[q - from] >> bit & 1) == 0)
                    continue;
                if (!m_budget.Spend())
                    return std::nullopt;
                const auto flipped = static_cast<std::uint8_t>(m_plain[q] ^ (1u << bit));
                const BitPosition position{q, bit};
                if (Try(*running, keys, q, flipped, false).verdict == Verdict::Fits &&
                    Confirms(m_payload, m_keys, kMethodDeflate, position, m_crc, m_size))
                    return position;
            }
            running->Feed(std::span<const std::uint8_t>(m_plain).subspan(q, 1));
            keys.Update(m_plain[q]);
        }
        return std::nullopt;
    }

    // Judges every candidate of the stretch from..to by its first output (one whose decoding ends that soon is
    // decided at once). The least new few are left in due, per byte from `from`, to be tried in full now; the
    // others wait for the second round.
    std::optional<BitPosition> Judge(std::size_t c, std::size_t from, std::size_t to, std::vector<std::uint8_t>& due) {
        std::fill(due.begin(), due.end(), 0);
        std::unique_ptr<TrialDecoder> running = m_checkpoints[c].decoder->Clone();
        TraditionalKeys keys = m_checkpoints[c].keys;
        m_gauge->Reset(running->Produced());
        std::vector<std::pair<float, std::uint32_t>> scores; // novelty, and candidate: byte from `from` * 8 + bit
        for (std::size_t q = from; q < to && running->State() == TrialState::More; ++q) {
            m_gauge->Advance(running->Produced());
            for (int bit = 0; bit < 8; ++bit) {
                if (!m_budget.Spend())
                    return std::nullopt;
                const auto flipped = static_cast<std::uint8_t>(m_plain[q] ^ (1u << bit));
                const Outcome outcome = Try(*running, keys, q, flipped, true);
                const BitPosition position{q, bit};
                if (outcome.verdict == Verdict::Fits &&
                    Confirms(m_payload, m_keys, kMethodDeflate, position, m_crc, m_size))
                    return position;
                if (outcome.verdict == Verdict::Waits)
                    scores.emplace_back(outcome.novelty, static_cast<std::uint32_t>((q - from) * 8 + bit));
            }
            running->Feed(std::span<const std::uint8_t>(m_plain).subspan(q, 1));
            keys.Update(m_plain[q]);
        }
        const std::size_t best = std::min(scores.size(), std::max(kMinTried, scores.size() / kTriedShare));
        std::nth_element(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(best), scores.end());
        for (std::size_t i = 0; i < scores.size(); ++i) {
            const std::uint32_t candidate = scores[i].second;
            auto& bits = i < best ? due[candidate / 8] : m_waiting[from + candidate / 8];
            bits |= static_cast<std::uint8_t>(1u << (candidate % 8));
        }
        return std::nullopt;
    }

    struct Outcome {
        Verdict verdict;
        float novelty = 0; // of the first output, for a trial that waits
    };

    // Resumes before (the decoder's state at byte q) with byte q's plaintext as flipped, then the rest of the
    // payload decrypted again with the keys that follow from it, until decoding fails or ends. A trial to be
    // judged stops once it has output enough to judge, and waits with its output's novelty.
    Outcome Try(const TrialDecoder& before, TraditionalKeys keys, std::size_t q, std::uint8_t flipped, bool judge) {
        std::unique_ptr<TrialDecoder> copy = before.Clone();
        auto& trial = static_cast<CheckpointInflater&>(*copy);
        m_output.clear();
        if (judge)
            trial.Record(&m_output);
        keys.Update(flipped);
        trial.Feed({&flipped, 1});
        std::size_t at = q + 1;
        while (trial.State() == TrialState::More && at < m_payload.size()) {
            if (judge && m_output.size() >= kJudged)
                return {Verdict::Waits,
                        static_cast<float>(m_gauge->Novelty(std::span<const std::uint8_t>(m_output).first(kJudged)))};
            const std::size_t length = std::min(judge ? kJudgedPiece : kPiece, m_payload.size() - at);
            const std::span<std::uint8_t> piece = std::span<std::uint8_t>(m_piece).first(length);
            std::copy_n(m_payload.begin() + static_cast<std::ptrdiff_t>(at), length, piece.begin());
            keys.Decrypt(piece);
            trial.Feed(piece);
            at += length;
        }
        const bool fits = trial.State() == TrialState::End && trial.Unused() == 0 && at == m_payload.size() &&
                          trial.Produced() == m_size && trial.Crc() == m_crc;
        return {fits ? Verdict::Fits : Verdict::Fails};
    }

    SearchBudget& m_budget;
    std::span<const std::uint8_t> m_payload;
    TraditionalKeys m_keys;
    std::uint32_t m_crc;
    std::uint64_t m_size;
    std::vector<std::uint8_t> m_plain; // the damaged plaintext, up to where decoding failed
    std::vector<Checkpoint> m_checkpoints;
    std::size_t m_failEnd = 0;
    std::vector<std::uint8_t> m_reference; // what the damaged plaintext decoded to
    std::optional<NoveltyGauge> m_gauge;
    std::optional<double> m_endBaseline; // the damaged output's share of new strings at its end
    std::vector<std::uint8_t> m_waiting; // per byte, the bits the first round left to the second
    std::vector<std::uint8_t> m_output;
    std::array<std::uint8_t, kPiece> m_piece{};
};

std::optional<BitPosition> TraditionalFlipSearch::Find(std::span<const std::uint8_t> payload,
                                                       const TraditionalKeys& keys, std::uint16_t method,
                                                       std::uint32_t crc, std::uint64_t size) {
    if (payload.empty())
        return std::nullopt;
    if (method == kMethodStored)
        return payload.size() == size ? FindStored(payload, keys, crc) : std::nullopt;
    if (method == kMethodDeflate)
        return DeflateTrials(m_budget, payload, keys, crc, size).Run();
    return std::nullopt;
}

// Any plaintext is stored data, so each trial decrypts the whole rest: bits near the end cost least and go first,
// after the few bytes just before the place where the decrypted data turns random, where the flip most likely is.
std::optional<BitPosition> TraditionalFlipSearch::FindStored(std::span<const std::uint8_t> payload,
                                                             const TraditionalKeys& keys, std::uint32_t crc) {
    std::vector<std::uint8_t> plain(payload.begin(), payload.end());
    std::vector<TraditionalKeys> blockKeys;
    std::vector<std::uint32_t> blockCrcs;
    TraditionalKeys running = keys;
    Crc32 prefix;
    for (std::size_t at = 0; at < plain.size(); at += kStoredBlock) {
        blockKeys.push_back(running);
        blockCrcs.push_back(prefix.Value());
        const std::span<std::uint8_t> block =
            std::span<std::uint8_t>(plain).subspan(at, std::min(kStoredBlock, plain.size() - at));
        running.Decrypt(block);
        prefix.Update(block);
    }
    std::array<TraditionalKeys, kStoredBlock> keysAt;
    std::array<std::uint32_t, kStoredBlock> crcsAt{};
    std::array<std::uint8_t, kStoredBlock> rest{};
    // The keys and CRC-32 before each byte of [from, to), which lies in one block.
    const auto prepare = [&](std::size_t from, std::size_t to) {
        const std::size_t block = from / kStoredBlock;
        TraditionalKeys stepKeys = blockKeys[block];
        Crc32 stepCrc(blockCrcs[block]);
        for (std::size_t q = block * kStoredBlock; q < to; ++q) {
            if (q >= from) {
                keysAt[q - from] = stepKeys;
                crcsAt[q - from] = stepCrc.Value();
            }
            stepKeys.Update(plain[q]);
            stepCrc.Update({&plain[q], 1});
        }
    };
    std::optional<BitPosition> found;
    // Each bit of byte q, prepared at keysAt[q - from]; false once the budget is spent.
    const auto tryByte = [&](std::size_t q, std::size_t from) {
        for (int bit = 0; bit < 8 && !found; ++bit) {
            if (!m_budget.Spend())
                return false;
            const auto flipped = static_cast<std::uint8_t>(plain[q] ^ (1u << bit));
            TraditionalKeys trialKeys = keysAt[q - from];
            trialKeys.Update(flipped);
            Crc32 trialCrc(crcsAt[q - from]);
            trialCrc.Update({&flipped, 1});
            for (std::size_t at = q + 1; at < payload.size(); at += rest.size()) {
                const std::size_t length = std::min(rest.size(), payload.size() - at);
                const std::span<std::uint8_t> piece = std::span<std::uint8_t>(rest).first(length);
                std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(at), length, piece.begin());
                trialKeys.Decrypt(piece);
                trialCrc.Update(piece);
            }
            const BitPosition position{q, bit};
            if (trialCrc.Value() == crc && Confirms(payload, keys, kMethodStored, position, crc, payload.size()))
                found = position;
        }
        return true;
    };
    const std::size_t onset = ScrambleOnset::Find(plain);
    const std::size_t likelyEnd = std::min(plain.size(), onset + kAfterOnset);
    // Near the start the split is vague: data random from its start on was most likely scrambled there, and the
    // whole start is tried from its first byte on.
    const bool vague = onset <= kVagueOnset;
    const std::size_t likelyFrom = vague ? 0 : onset - kBeforeOnset;
    for (std::size_t from = likelyFrom; from < likelyEnd && !found;) {
        const std::size_t to = std::min(likelyEnd, (from / kStoredBlock + 1) * kStoredBlock);
        prepare(from, to);
        for (std::size_t i = 0; i < to - from && !found; ++i)
            if (!tryByte(vague ? from + i : to - 1 - i, from))
                return std::nullopt;
        from = to;
    }
    for (std::size_t b = blockKeys.size(); b-- > 0 && !found;) {
        const std::size_t from = b * kStoredBlock;
        const std::size_t to = std::min(plain.size(), from + kStoredBlock);
        prepare(from, to);
        for (std::size_t q = to; q-- > from && !found;)
            if ((q < likelyFrom || q >= likelyEnd) && !tryByte(q, from))
                return std::nullopt;
    }
    return found;
}

} // namespace zr::recover
