// The work of one Standard scan over an open archive: the chunk search, the tail pass and the walk.
#pragma once

#include "format/LocalFileHeader.h"
#include "scan/ArchiveReader.h"
#include "scan/ScanTarget.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace zr {

class StandardScan {
public:
    // tailBlock: the bytes the tail pass reads at a time (small ones let tests reach the seams between blocks).
    StandardScan(ArchiveReader& file, std::vector<std::int64_t>& offsets, ScanTarget* target,
                 const std::atomic<int>& running, std::size_t tailBlock = kDefaultTailBlock);

    static constexpr std::size_t kDefaultTailBlock = 1048576;

    // The scan's result; a failed read or seek raises SourceReadError.
    bool Run(std::int64_t startOffset, std::int64_t endOffset);
    // The running flag ended the search or the walk before its end.
    bool Stopped() const { return m_stopped || !Running(); }

private:
    bool Running() const { return m_running.load(std::memory_order_relaxed) != 0; }
    void ReportProgress(std::int64_t perMille);
    void SendProgress(std::int64_t position);
    bool SendProgressAndCheck(std::int64_t position);
    bool AdvanceTo(std::int64_t position);
    void Record(std::int64_t offset);

    void SearchChunks(std::int64_t chunkCount);
    std::int64_t SearchChunk(std::int64_t chunkStart);
    void SearchTail(std::int64_t rangeEnd);
    bool Walk();
    // False when the entry ends the walk.
    bool WalkEntry(std::size_t i);
    bool ApplyDescriptor(std::size_t i, const LocalFileHeader& header, std::int64_t& compressed,
                         std::int64_t& uncompressed);
    void ApplyZip64Extra(std::uint16_t extraLength, std::int64_t& compressed, std::int64_t& uncompressed);
    std::u16string ReadName(std::uint16_t nameLength);

    ArchiveReader& m_file;
    std::vector<std::int64_t>& m_offsets;
    ScanTarget* m_target;
    const std::atomic<int>& m_running;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_bufferSize = 0;
    std::int64_t m_length = 0;
    std::int64_t m_pos = 0; // the position that drives the progress of the search
    std::size_t m_tailBlock;
    bool m_stopped = false;
};

} // namespace zr
