// A depth-first search over the CR choices: the likely choice is followed, the other kept as a branch to come
// back to. Decoding fails soon after a wrong choice, so the latest branches are the ones worth keeping.
#include "recover/correct/TextTransferUndo.h"

#include "recover/decode/DecoderFactory.h"
#include "recover/decode/TrialDecoder.h"

#include <algorithm>
#include <memory>

namespace zr::recover {

namespace {

// Decoding deflated data fails soon after a wrong choice, so only the latest choices are worth coming back to;
// stored data shows a wrong choice only at its end, by its CRC-32, so any may be.
constexpr std::size_t kMaxDecodedBranches = 48;
constexpr std::size_t kMaxStoredBranches = 4096;
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';

} // namespace

struct TextTransferUndo::Branch {
    std::size_t position = 0;       // next span byte to feed
    std::size_t decided = 0;        // the choices before this span position are made
    std::uint64_t length = 0;       // bytes of restored data fed so far
    std::vector<std::size_t> edits; // span positions of the CRs dropped, or of the LFs given a CR back
    std::unique_ptr<TrialDecoder> decoder;

    Branch Copy() const { return {position, decided, length, edits, decoder->Clone()}; }
};

std::optional<TextTransferResult> TextTransferUndo::Undo(std::span<const std::uint8_t> span, TextTransfer transfer,
                                                         std::uint16_t method, std::uint64_t compressedSize,
                                                         std::uint32_t crc, std::uint64_t size,
                                                         std::optional<std::size_t> dataEnd) {
    m_span = span;
    m_transfer = transfer;
    m_end = dataEnd;
    m_maxBranches = method == kMethodStored ? kMaxStoredBranches : kMaxDecodedBranches;
    m_choices.clear();
    if (m_end) {
        const std::size_t end = std::min(*m_end, span.size());
        for (std::size_t at = NextChoice(0); at < end; at = NextChoice(at + 1))
            m_choices.push_back(at);
        const std::uint64_t changes = transfer == TextTransfer::LfToCrLf ? end - compressedSize : compressedSize - end;
        if (changes > m_choices.size())
            return std::nullopt;
        m_changes = static_cast<std::size_t>(changes);
    }
    m_target = compressedSize;
    m_crc = crc;
    m_size = size;
    Branch branch;
    branch.decoder = MakeTrialDecoder(method, size);
    if (!branch.decoder || compressedSize == 0)
        return std::nullopt;
    std::vector<Branch> alternatives;
    while (true) {
        if (Advance(branch, alternatives) == Walk::Found)
            return Build(branch);
        if (alternatives.empty() || !m_budget.Spend())
            return std::nullopt;
        branch = std::move(alternatives.back());
        alternatives.pop_back();
    }
}

std::size_t TextTransferUndo::NextChoice(std::size_t from) const {
    for (std::size_t at = from; at < m_span.size(); ++at) {
        if (m_transfer == TextTransfer::CrLfToLf && m_span[at] == kLf)
            return at;
        if (m_transfer == TextTransfer::LfToCrLf && m_span[at] == kCr && at + 1 < m_span.size() &&
            m_span[at + 1] == kLf)
            return at;
    }
    return m_span.size();
}

TextTransferUndo::Walk TextTransferUndo::Advance(Branch& branch, std::vector<Branch>& alternatives) {
    TrialDecoder& decoder = *branch.decoder;
    while (true) {
        if (decoder.State() == TrialState::Failed)
            return Walk::DeadEnd;
        if (branch.length == m_target || decoder.State() == TrialState::End) {
            const bool whole = branch.length == m_target && decoder.State() == TrialState::End &&
                               decoder.Unused() == 0 && decoder.Produced() == m_size && decoder.Crc() == m_crc;
            return whole ? Walk::Found : Walk::DeadEnd;
        }
        if (branch.position >= m_span.size())
            return Walk::DeadEnd;
        const std::size_t choice = NextChoice(std::max(branch.position, branch.decided));
        const std::size_t end =
            static_cast<std::size_t>(std::min<std::uint64_t>(choice, branch.position + (m_target - branch.length)));
        if (end > branch.position) {
            decoder.Feed(m_span.subspan(branch.position, end - branch.position));
            branch.length += end - branch.position;
            branch.position = end;
            continue;
        }
        const std::optional<bool> forced = Forced(branch, choice);
        if (forced) {
            branch.decided = choice + 1;
            if (*forced)
                Change(branch, choice);
            continue;
        }
        // At a choice: the likely way is followed, the other kept.
        Branch other = branch.Copy();
        other.decided = branch.decided = choice + 1;
        Change(m_transfer == TextTransfer::LfToCrLf ? branch : other, choice);
        if (alternatives.size() == m_maxBranches)
            alternatives.erase(alternatives.begin());
        alternatives.push_back(std::move(other));
    }
}

void TextTransferUndo::Change(Branch& branch, std::size_t choice) const {
    branch.edits.push_back(choice);
    if (m_transfer == TextTransfer::LfToCrLf) {
        branch.position = choice + 1; // the CR was added by the transfer
    } else {
        const std::uint8_t cr = kCr; // the CR was taken by the transfer
        branch.decoder->Feed({&cr, 1});
        ++branch.length;
    }
}

std::optional<bool> TextTransferUndo::Forced(const Branch& branch, std::size_t choice) const {
    if (!m_end)
        return std::nullopt;
    const auto from = std::lower_bound(m_choices.begin(), m_choices.end(), choice);
    const auto left = static_cast<std::size_t>(m_choices.end() - from);
    const std::size_t wanted = m_changes - std::min(m_changes, branch.edits.size());
    if (wanted == 0 || left == 0)
        return false;
    if (wanted >= left)
        return true;
    return std::nullopt;
}

TextTransferResult TextTransferUndo::Build(const Branch& branch) const {
    TextTransferResult result;
    result.spanUsed = branch.position;
    result.changed = branch.edits.size();
    result.data.reserve(static_cast<std::size_t>(m_target));
    std::size_t next = 0;
    for (std::size_t at = 0; at < branch.position; ++at) {
        const bool edited = next < branch.edits.size() && branch.edits[next] == at;
        if (edited)
            ++next;
        if (m_transfer == TextTransfer::CrLfToLf && edited)
            result.data.push_back(kCr);
        if (!(m_transfer == TextTransfer::LfToCrLf && edited))
            result.data.push_back(m_span[at]);
    }
    return result;
}

} // namespace zr::recover
