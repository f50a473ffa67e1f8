// The output of zip-repair-cli scan: rows of a table written as the entries arrive, or one JSON object.
#pragma once

#include "recover/JsonWriter.h"

#include "scan/RecoveredEntry.h"
#include "scan/ScanEntryInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr::cli {

class EntryListing {
public:
    EntryListing(bool json, bool advanced);

    void Add(const ScanEntryInfo& entry);
    void Add(const RecoveredEntry& entry);
    // Writes the end: the total or the failure for a table; the whole object for JSON. progress is written
    // to JSON only when given.
    void Finish(const std::string& archive, bool result, const std::vector<std::int64_t>* progress);

private:
    bool m_json;
    bool m_advanced;
    std::size_t m_count = 0;
    recover::JsonWriter m_entries;
};

} // namespace zr::cli
