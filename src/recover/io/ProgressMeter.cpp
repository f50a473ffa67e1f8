// Per-mille progress, sent only when the value changes.
#include "recover/io/ProgressMeter.h"

#include <algorithm>

namespace zr::recover {

ProgressMeter::ProgressMeter(const std::atomic<int>& running, RecoveryProgress* receiver, std::int64_t total)
    : m_running(running), m_receiver(receiver), m_total(total) {}

void ProgressMeter::At(std::int64_t position) {
    if (m_receiver == nullptr)
        return;
    if (position > m_limit.load(std::memory_order_relaxed))
        return;
    const int perMille = m_total <= 0
                             ? 1000
                             : static_cast<int>(std::clamp<double>(
                                   static_cast<double>(position) * 1000.0 / static_cast<double>(m_total), 0.0, 1000.0));
    // The walk looks back into entries already passed, and threads work ahead of it: never move backwards.
    if (perMille <= m_last.load(std::memory_order_relaxed))
        return;
    const std::lock_guard lock(m_receiving);
    if (perMille > m_last.load(std::memory_order_relaxed)) {
        m_last.store(perMille, std::memory_order_relaxed);
        m_receiver->OnProgress(perMille);
    }
}

void ProgressMeter::Entry(std::string_view name) {
    if (m_receiver == nullptr)
        return;
    const std::lock_guard lock(m_receiving);
    m_receiver->OnEntry(name);
}

} // namespace zr::recover
