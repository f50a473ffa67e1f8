// The recording receiver of the Standard scan's messages.
#include "ScanRecorder.h"

namespace zr::test {

// Messages of different kinds never match. Two progress messages compare only their per-mille
// value. Two entry messages compare each listed ScanEntryInfo field, so the unused half of a
// message is never looked at.
bool ScanMessage::operator==(const ScanMessage& o) const {
    if (isEntry != o.isEntry)
        return false;
    if (!isEntry)
        return progress == o.progress;
    const ScanEntryInfo& a = entry;
    const ScanEntryInfo& b = o.entry;
    return a.strFileName == b.strFileName && a.nCompressedSize == b.nCompressedSize &&
           a.nUncompressedSize == b.nUncompressedSize && a.nHeaderOffset == b.nHeaderOffset &&
           a.nVersionNeeded == b.nVersionNeeded && a.nFlags == b.nFlags && a.nMethod == b.nMethod &&
           a.nModTime == b.nModTime && a.nModDate == b.nModDate && a.nCrc32 == b.nCrc32 &&
           a.nNameLength == b.nNameLength && a.nExtraLength == b.nExtraLength;
}

// This text is what CompareStandard prints for the first differing message. Names pass through
// Narrow, so any non-ASCII unit shows as '?'.
std::ostream& operator<<(std::ostream& out, const ScanMessage& m) {
    if (!m.isEntry)
        return out << "progress " << m.progress;
    return out << "entry @" << m.entry.nHeaderOffset << " '" << Narrow(m.entry.strFileName) << "' "
               << m.entry.nCompressedSize << "/" << m.entry.nUncompressedSize;
}

void ScanRecorder::OnScanEntry(const ScanEntryInfo& entry) {
    ScanMessage m;
    m.isEntry = true;
    m.entry = entry;
    Record(m);
}

void ScanRecorder::OnScanProgress(std::int64_t perMille) {
    ScanMessage m;
    // isEntry keeps its default of false, which marks this as a progress message.
    m.progress = perMille;
    Record(m);
}

// The message is appended before onMessage runs, so the hook sees the stored copy. The hook may
// clear the scan's running flag from inside the scan's own call.
void ScanRecorder::Record(const ScanMessage& message) {
    messages.push_back(message);
    if (onMessage)
        onMessage(messages.back());
}

std::vector<std::int64_t> ScanRecorder::Progress() const {
    std::vector<std::int64_t> values;
    for (const ScanMessage& m : messages)
        if (!m.isEntry)
            values.push_back(m.progress);
    return values;
}

std::vector<ScanEntryInfo> ScanRecorder::Entries() const {
    std::vector<ScanEntryInfo> entries;
    for (const ScanMessage& m : messages)
        if (m.isEntry)
            entries.push_back(m.entry);
    return entries;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace zr::test
