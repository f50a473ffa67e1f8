// What a recovery run tells its reports: the archive at the start, each entry as it is done, the totals at the
// end. The text report and the JSON report both take it.
#pragma once

#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"

#include <cstdint>
#include <string>

namespace zr::recover {

// One entry as done: note says what became of it ("saved as ..."), written the name it was saved under (the path
// below the recovered folder, or its name in the repaired archive), empty when nothing was written.
struct EntryReport {
    int number = 0;
    const EntryHeader& header;
    const EntryOutcome& outcome;
    const std::string& note;
    const std::string& written;
};

class RunReport {
public:
    virtual ~RunReport() = default;
    virtual void Begin(const std::string& archivePath, OutputForm mode) = 0;
    virtual void Entry(const EntryReport& entry) = 0;
    virtual void End(const RecoverySummary& summary, std::int64_t otherSignatures) = 0;
};

} // namespace zr::recover
