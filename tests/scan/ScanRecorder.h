// Records what a Standard scan sends, in order, so that runs can be compared message by message.
#pragma once

#include "ScanEntryInfo.h"
#include "ScanTarget.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace zr::test {

struct ScanMessage {
    bool isEntry = false;
    std::int64_t progress = 0;
    ScanEntryInfo entry;

    bool operator==(const ScanMessage& other) const;
};

std::ostream& operator<<(std::ostream& out, const ScanMessage& message);

class ScanRecorder : public ScanTarget {
public:
    void OnScanEntry(const ScanEntryInfo& entry) override;
    void OnScanProgress(std::int64_t perMille) override;

    std::vector<std::int64_t> Progress() const;
    std::vector<ScanEntryInfo> Entries() const;

    std::vector<ScanMessage> messages;
    // Called after each message is recorded (a test can ask the scan to stop from here).
    std::function<void(const ScanMessage&)> onMessage;

private:
    void Record(const ScanMessage& message);
};

std::string Narrow(const std::u16string& text);

} // namespace zr::test
