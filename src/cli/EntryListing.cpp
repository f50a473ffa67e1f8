// Table rows go out at once, so a long listing shows while the scan runs; JSON entries are gathered as text.
#include "cli/EntryListing.h"

#include <cstdio>

namespace zr::cli {

namespace {

// Texts of the listing, in the window program's wording.
const char* const kHeadingName = "FILENAME";
// The headings sit over the columns that the format widths in the constructor and in Add lay out:
// 17 characters for each size and, in Advanced mode, 42 for the date.
const char* const kHeadingCompressed = "COMPRESSED_SIZE";
const char* const kHeadingUncompressed = "UNCOMPRESSED_SIZE";
const char* const kHeadingDate = "DATE TIME";
const char* const kTotalFound = "Total number of files found: ";
// Printed by Finish in place of the total when the scan's result is false.
const char* const kAborted = "Recovery process aborted.";

// Text for a terminal: each unit as its character, control characters as '?'.
std::string Printable(const char16_t* units, std::size_t count) {
    // Each UTF-16 unit is taken as a code point: ASCII as it is, C0 controls, DEL and 0x80 to 0x9F
    // as '?', any other as two bytes in the UTF-8 lead and continuation pattern, so U+00E9 gives
    // 0xC3 0xA9. The copy stops at count or at the first zero unit.
    std::string out;
    for (std::size_t i = 0; i < count && units[i] != 0; ++i) {
        const char16_t c = units[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += '?';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The length up to the first zero unit but never past capacity, so a fixed-size field that is full
// and has no terminator is still read within its bounds.
std::u16string_view Units(const char16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    return {text, n};
}

} // namespace

// JSON opens the entries array here and Finish closes it; a table prints its heading row at once.
EntryListing::EntryListing(bool json, bool advanced) : m_json(json), m_advanced(advanced) {
    if (m_json)
        m_entries.BeginArray();
    else if (m_advanced)
        std::printf("%17s %17s  %-42s %s\n", kHeadingCompressed, kHeadingUncompressed, kHeadingDate, kHeadingName);
    else
        std::printf("%17s %17s  %s\n", kHeadingCompressed, kHeadingUncompressed, kHeadingName);
}

void EntryListing::Add(const ScanEntryInfo& e) {
    // Counted in both forms, as the table's total in Finish comes from this count.
    ++m_count;
    if (!m_json) {
        std::printf("%17lld %17lld  %s\n", static_cast<long long>(e.nCompressedSize),
                    static_cast<long long>(e.nUncompressedSize),
                    Printable(e.strFileName.c_str(), e.strFileName.size()).c_str());
        return;
    }
    // In JSON the entry is held in m_entries until Finish, so nothing is printed per entry.
    m_entries.BeginObject();
    m_entries.Key("header_offset");
    m_entries.Value(e.nHeaderOffset);
    m_entries.Key("name");
    m_entries.Value(std::u16string_view(e.strFileName));
    m_entries.Key("compressed_size");
    m_entries.Value(e.nCompressedSize);
    m_entries.Key("uncompressed_size");
    m_entries.Value(e.nUncompressedSize);
    m_entries.EndObject();
}

void EntryListing::Add(const RecoveredEntry& e) {
    ++m_count;
    // The name and date are fixed-size fields, read only up to their first zero unit.
    const std::u16string_view name = Units(e.szFileName, std::size(e.szFileName));
    const std::u16string_view date = Units(e.szDateTime, std::size(e.szDateTime));
    if (!m_json) {
        std::printf("%17u %17u  %-42s %s\n", e.nCompressedSize, e.nUncompressedSize,
                    Printable(date.data(), date.size()).c_str(), Printable(name.data(), name.size()).c_str());
        return;
    }
    m_entries.BeginObject();
    m_entries.Key("header_offset");
    m_entries.Value(static_cast<std::int64_t>(e.nHeaderOffset));
    m_entries.Key("name");
    m_entries.Value(name);
    m_entries.Key("compressed_size");
    m_entries.Value(e.nCompressedSize);
    m_entries.Key("uncompressed_size");
    m_entries.Value(e.nUncompressedSize);
    m_entries.Key("date_time");
    m_entries.Value(date);
    m_entries.Key("data_offset");
    m_entries.Value(static_cast<std::int64_t>(e.nDataOffset));
    m_entries.EndObject();
}

void EntryListing::Finish(const std::string& archive, bool result, const std::vector<std::int64_t>* progress) {
    if (!m_json) {
        if (result)
            std::printf("%s%zu\n", kTotalFound, m_count);
        else
            std::printf("%s\n", kAborted);
        return;
    }
    // The entries array is closed and moved whole into the outer object under "entries", after
    // archive, mode and result.
    m_entries.EndArray();
    recover::JsonWriter json;
    json.BeginObject();
    json.Key("archive");
    json.Value(std::string_view(archive));
    json.Key("mode");
    json.Value(std::string_view(m_advanced ? "advanced" : "standard"));
    json.Key("result");
    json.Value(result);
    json.Key("entries");
    json.Value(std::move(m_entries));
    // The progress values are written as one array of numbers, in the order given.
    if (progress) {
        json.Key("progress");
        json.BeginArray();
        for (const std::int64_t value : *progress)
            json.Value(value);
        json.EndArray();
    }
    json.EndObject();
    json.WriteTo(stdout);
    std::fputc('\n', stdout);
}

} // namespace zr::cli
