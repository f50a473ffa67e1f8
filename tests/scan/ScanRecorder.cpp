// The recording receiver of the Standard scan's messages.
#include "ScanRecorder.h"

namespace zr::test {

bool ScanMessage::operator==(const ScanMessage& o) const {
    if (isEntry != o.isEntry)
        return false;
    if (!isEntry)
        return progress == o.progress;
    const ScanEntryInfo& a = entry;
    const ScanEntryInfo& b = o.entry;
    return a.strFileName == b.strFileName && a.nCompressedSize == b.nCompressedSize &&
           a.nUncompressedSize == b.nUncompressedSize && a.nHeaderOffset == b.nHeaderOffset;
}

std::ostream& operator<<(std::ostream& out, const ScanMessage& m) {
    if (!m.isEntry)
        return out << "progress " << m.progress;
    return out << "entry @" << m.entry.nHeaderOffset << " '" << Narrow(m.entry.strFileName) << "' "
               << m.entry.nCompressedSize << "/" << m.entry.nUncompressedSize;
}

std::intptr_t ScanRecorder::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
    ScanMessage m;
    m.isEntry = message == WM_SCAN_ENTRY;
    if (m.isEntry)
        m.entry = *reinterpret_cast<const ScanEntryInfo*>(wParam);
    else
        m.progress = static_cast<std::int64_t>(wParam);
    messages.push_back(m);
    if (onMessage)
        onMessage(messages.back());
    return 1;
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
