// Where the data of an entry that is not decoded (encrypted, or of a method without a decoder) ends: by its stated
// size, or by the descriptor after it.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/walk/DescriptorSearch.h"

namespace zr::recover {

class UndecodedExtent {
public:
    UndecodedExtent(ByteSource& archive, DescriptorSearch& search) : m_archive(archive), m_search(search) {}

    // The entry as not verified for reason; with locate, its extent found where it can be.
    EntryOutcome Measure(const EntryHeader& header, EntryReason reason, bool locate);

private:
    ByteSource& m_archive;
    DescriptorSearch& m_search;
};

} // namespace zr::recover
