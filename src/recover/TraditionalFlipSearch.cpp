// Decoder states and key states saved every few KiB bound each trial's cost to the bytes from the nearest state
// up to where its decoding fails or ends. Garbage mostly goes on decoding for several KiB (every code of a block's
// tables stands for something), so each deflate trial's first output is judged before it is decoded further: one
// whose output is much newer than the known output before it is put off to a second round, which tries every bit
// put off, so that a misjudged candidate costs time but is never lost.
#include "recover/TraditionalFlipSearch.h"

#include "recover/CheckpointInflater.h"
#include "recover/Crc32.h"
#include "recover/DecodeCheck.h"
#include "recover/DecoderFactory.h"
#include "recover/NoveltyGauge.h"
#include "recover/TrialDecoder.h"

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
constexpr std::size_t kJudgedPiece = 160; // ciphertext a judged trial decrypts first
constexpr std::size_t kJudged = 512;      // output of a trial judged
constexpr std::size_t kMinJudged = 256;   // a trial that ends with less output is never put off
constexpr double kMargin = 0.1;           // newer than the known output by this share of strings: put off
constexpr std::size_t kLookBack = 8;      // saved states before a stretch whose output judges its trials too
constexpr std::uint64_t kMaxReference = 64u << 20; // damaged output kept to judge trials by
constexpr std::size_t kStoredBlock = 4096;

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
            for (const std::size_t stretch : order)
                if (auto found = Stretch(stretch, first))
                    return found;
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

    // The lowest share of new strings the damaged output had before stretch c and a few before it: past the
    // flip the damaged output is garbage itself, and the output before the flip judges better.
    std::optional<double> Floor(std::size_t c) const {
        std::optional<double> floor;
        for (std::size_t before = c - std::min(c, kLookBack); before <= c; ++before)
            if (const auto baseline = m_checkpoints[before].baseline)
                floor = std::min(floor.value_or(*baseline), *baseline);
        return floor;
    }

    // The stretches between saved states to search, in order. The damaged output turns new where garbage starts:
    // the first stretch that ends so, and the one before it, go first; then the rest, nearest the failure first.
    std::vector<std::size_t> Order() const {
        std::vector<std::size_t> order;
        for (std::size_t c = m_checkpoints.size(); c-- > 0;)
            if (m_checkpoints[c].position < m_failEnd)
                order.push_back(c);
        for (std::size_t c = 0; c < m_checkpoints.size() && m_checkpoints[c].position < m_failEnd; ++c) {
            const bool last = c + 1 == m_checkpoints.size() || m_checkpoints[c + 1].position >= m_failEnd;
            const std::optional<double> end = last ? m_endBaseline : m_checkpoints[c + 1].baseline;
            const std::optional<double> floor = Floor(c);
            if (!end || !floor || *end <= *floor + kMargin)
                continue;
            std::vector<std::size_t> suspects{c};
            if (c > 0)
                suspects.push_back(c - 1);
            std::erase_if(
                order, [&](std::size_t s) { return std::find(suspects.begin(), suspects.end(), s) != suspects.end(); });
            order.insert(order.begin(), suspects.begin(), suspects.end());
            break;
        }
        return order;
    }

    // Tries the candidates of stretch c. The first round judges trials and puts off those that look like
    // garbage; the second tries only those, in full.
    std::optional<BitPosition> Stretch(std::size_t c, bool first) {
        const std::size_t from = m_checkpoints[c].position;
        const std::size_t to =
            c + 1 < m_checkpoints.size() ? std::min(m_failEnd, m_checkpoints[c + 1].position) : m_failEnd;
        const auto waiting = m_waiting.begin() + static_cast<std::ptrdiff_t>(from);
        if (!first && std::all_of(waiting, waiting + static_cast<std::ptrdiff_t>(to - from),
                                  [](std::uint8_t bits) { return bits == 0; }))
            return std::nullopt;
        std::unique_ptr<TrialDecoder> running = m_checkpoints[c].decoder->Clone();
        TraditionalKeys keys = m_checkpoints[c].keys;
        const bool judging = first && m_gauge.has_value();
        const std::optional<double> floor = Floor(c);
        if (judging)
            m_gauge->Reset(running->Produced());
        for (std::size_t q = from; q < to && running->State() == TrialState::More; ++q) {
            std::optional<double> limit;
            if (judging) {
                m_gauge->Advance(running->Produced());
                const auto baseline = m_gauge->Baseline();
                if (baseline || floor)
                    limit = std::min(baseline.value_or(*floor), floor.value_or(*baseline)) + kMargin;
            }
            for (int bit = 0; bit < 8; ++bit) {
                if (!first && (m_waiting[q] >> bit & 1) == 0)
                    continue;
                if (!m_budget.Spend())
                    return std::nullopt;
                const auto flipped = static_cast<std::uint8_t>(m_plain[q] ^ (1u << bit));
                const Verdict verdict = Try(*running, keys, q, flipped, limit);
                const BitPosition position{q, bit};
                if (verdict == Verdict::Waits)
                    m_waiting[q] |= static_cast<std::uint8_t>(1u << bit);
                else if (verdict == Verdict::Fits &&
                         Confirms(m_payload, m_keys, kMethodDeflate, position, m_crc, m_size))
                    return position;
            }
            running->Feed(std::span<const std::uint8_t>(m_plain).subspan(q, 1));
            keys.Update(m_plain[q]);
        }
        return std::nullopt;
    }

    // Resumes before (the decoder's state at byte q) with byte q's plaintext as flipped, then the rest of the
    // payload decrypted again with the keys that follow from it, until decoding fails or ends. With a limit, the
    // first output is judged (from a short first piece), and a trial newer than limit is put off.
    Verdict Try(const TrialDecoder& before, TraditionalKeys keys, std::size_t q, std::uint8_t flipped,
                std::optional<double> limit) {
        std::unique_ptr<TrialDecoder> copy = before.Clone();
        auto& trial = static_cast<CheckpointInflater&>(*copy);
        bool judge = limit.has_value();
        m_output.clear();
        if (judge)
            trial.Record(&m_output);
        keys.Update(flipped);
        trial.Feed({&flipped, 1});
        std::size_t at = q + 1;
        while (trial.State() == TrialState::More && at < m_payload.size()) {
            const std::size_t length = std::min(judge ? kJudgedPiece : kPiece, m_payload.size() - at);
            const std::span<std::uint8_t> piece = std::span<std::uint8_t>(m_piece).first(length);
            std::copy_n(m_payload.begin() + static_cast<std::ptrdiff_t>(at), length, piece.begin());
            keys.Decrypt(piece);
            trial.Feed(piece);
            at += length;
            if (judge && (m_output.size() >= kJudged || trial.State() != TrialState::More)) {
                judge = false;
                trial.Record(nullptr);
                const std::span<const std::uint8_t> judged =
                    std::span<const std::uint8_t>(m_output).first(std::min(kJudged, m_output.size()));
                if (trial.State() == TrialState::More && judged.size() >= kMinJudged &&
                    m_gauge->Novelty(judged) > *limit)
                    return Verdict::Waits;
            }
        }
        return trial.State() == TrialState::End && trial.Unused() == 0 && at == m_payload.size() &&
                       trial.Produced() == m_size && trial.Crc() == m_crc
                   ? Verdict::Fits
                   : Verdict::Fails;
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
    std::vector<std::uint8_t> m_waiting; // per byte, the bits put off by the first round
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

// Any plaintext is stored data, so each trial decrypts the whole rest: bits near the end cost least and go first.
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
    for (std::size_t b = blockKeys.size(); b-- > 0;) {
        const std::size_t from = b * kStoredBlock;
        const std::size_t to = std::min(plain.size(), from + kStoredBlock);
        TraditionalKeys stepKeys = blockKeys[b];
        Crc32 stepCrc(blockCrcs[b]);
        for (std::size_t q = from; q < to; ++q) {
            keysAt[q - from] = stepKeys;
            crcsAt[q - from] = stepCrc.Value();
            stepKeys.Update(plain[q]);
            stepCrc.Update({&plain[q], 1});
        }
        for (std::size_t q = to; q-- > from;) {
            for (int bit = 0; bit < 8; ++bit) {
                if (!m_budget.Spend())
                    return std::nullopt;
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
                    return position;
            }
        }
    }
    return std::nullopt;
}

} // namespace zr::recover
