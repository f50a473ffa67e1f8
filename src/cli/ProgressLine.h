// A one-line progress display on a terminal's stderr: archive, per cent, current entry; redrawn at most 10 times a
// second. Archives run side by side share one line through Archive(), which draws whichever reported last.
#pragma once

#include "recover/RecoveryProgress.h"

#include <chrono>
#include <mutex>
#include <string>

namespace zr::cli {

class ProgressLine : public recover::RecoveryProgress {
public:
    explicit ProgressLine(std::string archive);
    ~ProgressLine() override;

    void OnEntry(std::string_view name) override;
    void OnProgress(int perMille) override;
    // Takes the line off the terminal, so that other output can be printed; the next report draws it again.
    void Clear();

    // A receiver for one of several archives that share the line; all calls are made under one lock.
    class Archive : public recover::RecoveryProgress {
    public:
        Archive(ProgressLine& line, std::mutex& lock, std::string archive)
            : m_line(line), m_lock(lock), m_archive(std::move(archive)) {}
        void OnEntry(std::string_view name) override;
        void OnProgress(int perMille) override;

    private:
        ProgressLine& m_line;
        std::mutex& m_lock;
        std::string m_archive;
        std::string m_entry;
        int m_perMille = 0;
    };

private:
    void Draw(bool force);

    std::string m_archive;
    std::string m_entry;
    int m_perMille = 0;
    std::chrono::steady_clock::time_point m_lastDraw{};
    bool m_drawn = false;
};

} // namespace zr::cli
