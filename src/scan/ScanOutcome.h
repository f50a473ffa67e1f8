// What a scan of one archive came to: entries found, none, stopped by the user, or the archive unreadable.
#pragma once

#include <string>
#include <utility>

namespace zr {

enum class ScanResult { Found, NothingFound, Stopped, Unreadable };

struct ScanOutcome {
    ScanResult result = ScanResult::NothingFound;
    std::string problem; // Unreadable: why, in the words of the file system or the source; may be empty

    bool Found() const { return result == ScanResult::Found; }
    bool Unreadable() const { return result == ScanResult::Unreadable; }

    static ScanOutcome Unread(std::string why) { return {ScanResult::Unreadable, std::move(why)}; }
};

} // namespace zr
