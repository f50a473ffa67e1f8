// A one-line progress display on a terminal's stderr: archive, per cent, current entry; redrawn at most 10 times a
// second.
#pragma once

#include "recover/RecoveryProgress.h"

#include <chrono>
#include <string>

namespace zr::cli {

class ProgressLine : public recover::RecoveryProgress {
public:
    explicit ProgressLine(std::string archive);
    ~ProgressLine() override;

    void OnEntry(std::string_view name) override;
    void OnProgress(int perMille) override;

private:
    void Draw(bool force);

    std::string m_archive;
    std::string m_entry;
    int m_perMille = 0;
    std::chrono::steady_clock::time_point m_lastDraw{};
    bool m_drawn = false;
};

} // namespace zr::cli
