// Decodes an entry's bytes and checks what they decode to against what the archive states: the CRC-32 and size in
// the local header, the descriptor after the data or the central directory, or an AES entry's authentication code.
#pragma once

#include "format/ByteSource.h"
#include "recover/correct/SearchAllowance.h"
#include "recover/entry/DataDescriptor.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/BlockCache.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/DecodedSink.h"
#include "recover/io/HeldBytes.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/DecodeRun.h"

#include <cstdint>
#include <optional>

namespace zr::recover {

class Decoder;

class DataVerifier {
public:
    static constexpr std::uint64_t kSmallRead = 4096;

    // archive: the archive measured; cache: its shared blocks, may be null. searches: the run's allowance, credited
    // with the time decoding takes; may be null.
    DataVerifier(ByteSource& archive, ProgressMeter& meter, BlockCache* cache, SearchAllowance* searches = nullptr);

    // The one place where an entry's bytes go through its decoder and the CRC-32 of the output is taken: from
    // dataStart in source (the archive, or corrected data in memory) up to end. firstRead: about how many
    // compressed bytes the entry takes, when known. sink and held may be null.
    DecodeRun Decode(Decoder& decoder, ByteSource& source, std::int64_t dataStart, std::uint64_t firstRead,
                     std::uint64_t outputLimit, DecodedSink* sink, std::int64_t end, HeldBytes* held = nullptr);
    // The stream ended cleanly: compared with what the header, the descriptor after the data or the central
    // directory states.
    void Judge(const EntryHeader& header, const DecodeRun& run, EntryOutcome& outcome);
    // An AES entry's check: its authentication code, its size and, when stated (AE-1), its CRC-32.
    static void JudgeAes(const EntryHeader& header, const DecodeRun& run, bool authentic, EntryOutcome& outcome);

    // Decoded bytes handed to the sink by the latest decoding, for an entry whose reading fails after it; a
    // measurement that takes back part of its output cuts the count.
    std::uint64_t Delivered() const { return m_delivered; }
    void CutDelivered(std::uint64_t bytes) { m_delivered = bytes; }

private:
    // Notes a stated CRC-32 (header, descriptor or central directory) one bit away from the data's.
    static void NoteCrcCopies(const EntryHeader& header, const DecodeRun& run,
                              const std::optional<DataDescriptorRecord>& descriptor, EntryOutcome& outcome);

    ByteSource& m_archive;
    ProgressMeter& m_meter;
    BlockCache* m_cache;
    SearchAllowance* m_searches;
    ByteBuffer m_input;
    ByteBuffer m_output;
    std::uint64_t m_delivered = 0;
};

} // namespace zr::recover
