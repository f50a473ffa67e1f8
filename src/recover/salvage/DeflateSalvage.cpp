// The search holds the compressed bytes around and after the damage in memory (bounded), so that any bit position
// can be tried.
#include "recover/salvage/DeflateSalvage.h"

#include "format/Signatures.h"
#include "recover/correct/SearchBudget.h"
#include "recover/salvage/SalvageBlocks.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zr::recover {

namespace {

// Decoding may run on over damaged bytes for a while before it fails: block boundaries are looked for from this
// far before the failure.
constexpr std::uint64_t kLookBack = 16 * 1024;
// Evidence that a block found by trying bit positions is a true one: with the blocks after it, this many whole
// blocks and symbols, or the stream's own last block ending where the entry's data ends.
constexpr int kChainBlocks = 3;
constexpr std::uint64_t kChainSymbols = 1024;
constexpr std::uint64_t kLastBlockSymbols = 256;
// What may lie between a stream's end and the next signature: nothing, or a data descriptor (with or without its
// signature, with 32- or 64-bit sizes).
constexpr std::array<std::uint64_t, 5> kDescriptorGaps = {0, 12, 16, 20, 24};

// Where the entry's data must end at the latest: the first record signature at or after from, if any.
std::optional<std::size_t> NextSignature(const std::vector<std::uint8_t>& data, std::size_t from) {
    for (std::size_t i = from; i + 4 <= data.size(); ++i) {
        if (data[i] != kSignatureFirstByte)
            continue;
        switch (ReadLe32(&data[i])) {
        case kCentralHeaderSignature:
        case kLocalHeaderSignature:
        case kEndRecordSignature:
        case kZip64EndRecordSignature:
        case kZip64EndLocatorSignature:
        case kDataDescriptorSignature:
            return i;
        default:
            break;
        }
    }
    return std::nullopt;
}

// Hands salvaged bytes to the sink and notes which are unknown, as ranges of the saved file.
class PartWriter : public SalvageBlocks::Output {
public:
    PartWriter(DecodedSink& sink, SalvagedPart& part, std::size_t& ranges)
        : m_sink(sink), m_part(part), m_ranges(ranges) {}

    bool Take(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> known) override {
        const std::uint64_t base = m_part.first + m_written;
        std::size_t added = 0;
        bool extending = !m_part.unknown.empty() && m_part.unknown.back().second + 1 == base;
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i] == 0 && !extending)
                ++added;
            extending = known[i] == 0;
        }
        if (m_ranges + added > DeflateSalvage::kMaxUnknownRanges)
            return false;
        m_sink.Write(bytes);
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i] != 0)
                continue;
            const std::uint64_t at = base + i;
            if (!m_part.unknown.empty() && m_part.unknown.back().second + 1 == at)
                m_part.unknown.back().second = at;
            else
                m_part.unknown.emplace_back(at, at);
        }
        m_ranges += added;
        m_written += bytes.size();
        return true;
    }
    std::uint64_t Written() const { return m_written; }

private:
    DecodedSink& m_sink;
    SalvagedPart& m_part;
    std::size_t& m_ranges;
    std::uint64_t m_written = 0;
};

// The block starts that decoding from the stream's start passes, and whether it ends where the data ends.
struct Path {
    std::vector<std::uint64_t> starts; // ascending
    bool endsWithData = false;
};

class Search {
public:
    Search(std::span<const std::uint8_t> data, std::optional<std::uint64_t> dataEnd, SearchBudget& budget)
        : m_inflater(data), m_data(data), m_dataEnd(dataEnd), m_budget(budget) {}

    // Decoding from the start: its blocks are no place to resume at, as they add nothing to what it gave.
    Path FromStart(const std::function<bool()>& running) {
        Path path;
        m_inflater.Restart(0, nullptr);
        path.starts.push_back(0);
        SalvageBlocks::Result result = SalvageBlocks::Result::BlockEnd;
        while (running() && (result = m_inflater.Block()) == SalvageBlocks::Result::BlockEnd)
            path.starts.push_back(m_inflater.Bit());
        path.endsWithData = result == SalvageBlocks::Result::StreamEnd && EndsWhereDataEnds();
        return path;
    }
    void Avoid(Path path) {
        m_passed = std::move(path.starts);
        m_passedEnds = path.endsWithData;
    }

    // The first bit position in [from, ...) where decoding can resume past failBit.
    std::optional<std::uint64_t> Find(std::uint64_t from, std::uint64_t failBit) {
        const std::uint64_t total = m_data.size() * std::uint64_t{8};
        for (std::uint64_t bit = from; bit + 3 <= total; ++bit) {
            if (!m_budget.Spend())
                return std::nullopt;
            if (!std::binary_search(m_passed.begin(), m_passed.end(), bit) && Resumes(bit, failBit))
                return bit;
        }
        return std::nullopt;
    }

    SalvageBlocks& Inflater() { return m_inflater; }

private:
    bool Resumes(std::uint64_t bit, std::uint64_t failBit) {
        m_inflater.Restart(bit, nullptr);
        for (int blocks = 1;; ++blocks) {
            const SalvageBlocks::Result result = m_inflater.Block();
            const bool past = m_inflater.Bit() > failBit;
            if (result == SalvageBlocks::Result::StreamEnd)
                return past && m_inflater.Symbols() >= kLastBlockSymbols && EndsWhereDataEnds();
            if (result != SalvageBlocks::Result::BlockEnd)
                return false;
            // Led into a block that decoding from the start passed: that decoding ends as the data does.
            if (std::binary_search(m_passed.begin(), m_passed.end(), m_inflater.Bit()))
                return m_passedEnds && past && m_inflater.Symbols() >= kLastBlockSymbols;
            if (past && blocks >= kChainBlocks && m_inflater.Symbols() >= kChainSymbols)
                return true;
        }
    }

    bool EndsWhereDataEnds() const {
        if (!m_dataEnd)
            return false;
        const std::uint64_t end = (m_inflater.Bit() + 7) / 8;
        return end <= *m_dataEnd &&
               std::find(kDescriptorGaps.begin(), kDescriptorGaps.end(), *m_dataEnd - end) != kDescriptorGaps.end();
    }

    SalvageBlocks m_inflater;
    std::span<const std::uint8_t> m_data;
    std::optional<std::uint64_t> m_dataEnd;
    SearchBudget& m_budget;
    std::vector<std::uint64_t> m_passed;
    bool m_passedEnds = false;
};

} // namespace

std::shared_ptr<const SalvagedData> DeflateSalvage::Salvage(std::int64_t dataStart, std::int64_t failedAt,
                                                            DecodedSink& sink, std::uint64_t written) {
    m_stopped = false;
    const std::int64_t size = m_source.Size();
    if (failedAt >= size || dataStart >= size)
        return nullptr;
    // Without a failure, decoding went astray somewhere unknown: the search starts at the data's start.
    const bool failed = failedAt >= dataStart;
    if (!failed)
        failedAt = dataStart;
    const std::int64_t from = std::max(dataStart, failedAt - static_cast<std::int64_t>(kLookBack));
    const std::int64_t to = failedAt + static_cast<std::int64_t>(std::min<std::uint64_t>(kMaxData, size - failedAt));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(to - from));
    try {
        data.resize(m_source.ReadAt(from, data.data(), data.size()));
    } catch (const SourceReadError&) {
        return nullptr;
    }
    const auto failByte = static_cast<std::size_t>(failedAt - from);
    std::optional<std::uint64_t> dataEnd;
    if (const auto signature = NextSignature(data, failByte)) {
        data.resize(*signature);
        dataEnd = *signature;
    } else if (to == size) {
        dataEnd = data.size();
    }

    SearchBudget budget(m_time, m_trials, m_running, m_searches);
    m_cut = budget.NotBegun() ? SearchCut::NotSearched : SearchCut::None;
    if (budget.NotBegun())
        return nullptr;
    Search search(data, dataEnd, budget);
    if (!failed)
        search.Avoid(search.FromStart(m_running));
    SalvageBlocks& inflater = search.Inflater();
    auto salvaged = std::make_shared<SalvagedData>();
    std::size_t ranges = 0;
    std::uint64_t failBit = failByte * std::uint64_t{8};
    std::uint64_t searchFrom = 0;
    while (const std::optional<std::uint64_t> found = search.Find(searchFrom, failBit)) {
        // Decoding from a fixed-code block found by trying positions can fall into step with the true codes a few
        // symbols late: its output is not trusted, and the blocks after it are saved.
        std::uint64_t start = *found;
        inflater.Restart(start, nullptr);
        if (inflater.Block() != SalvageBlocks::Result::BlockEnd && inflater.LastKind() == SalvageBlocks::Kind::Fixed)
            break;
        if (inflater.LastKind() == SalvageBlocks::Kind::Fixed)
            start = inflater.Bit();

        SalvagedPart part;
        part.first = written;
        part.blockAt = from + static_cast<std::int64_t>(start / 8);
        PartWriter writer(sink, part, ranges);
        inflater.Restart(start, &writer);
        SalvageBlocks::Result result = SalvageBlocks::Result::BlockEnd;
        while (result == SalvageBlocks::Result::BlockEnd && !(m_stopped = !m_running())) {
            result = inflater.Block();
            if (result == SalvageBlocks::Result::BlockEnd || result == SalvageBlocks::Result::StreamEnd)
                part.wholeBlocks = writer.Written();
        }
        if (writer.Written() > 0) {
            written += writer.Written();
            part.last = written - 1;
            salvaged->parts.push_back(std::move(part));
        }
        if (m_stopped || result != SalvageBlocks::Result::Corrupt)
            break;
        failBit = inflater.Bit();
        searchFrom = std::max(*found + 1, failBit > kLookBack * 8 ? failBit - kLookBack * 8 : 0);
    }
    m_stopped = m_stopped || budget.Stopped();
    if (budget.CutShort())
        m_cut = SearchCut::CutShort;
    if (budget.BoundHit())
        salvaged->searchNote = "the search for a place to resume decoding after the damage reached its bound of " +
                               budget.Describe() + " for one entry";
    if (m_stopped || (salvaged->parts.empty() && salvaged->searchNote.empty()))
        return nullptr;
    return salvaged;
}

} // namespace zr::recover
