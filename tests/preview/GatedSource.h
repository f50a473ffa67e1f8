// A byte source whose reads wait until its gate opens: a scan as slow as the test wants it.
#pragma once

#include "scan/ByteSource.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace zr::test {

class Gate {
public:
    void Open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void WaitUntilOpen() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

class GatedSource : public ByteSource {
public:
    GatedSource(std::unique_ptr<ByteSource> file, std::shared_ptr<Gate> gate)
        : m_file(std::move(file)), m_gate(std::move(gate)) {}

    std::int64_t Size() const override { return m_file->Size(); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        m_gate->WaitUntilOpen();
        return m_file->ReadAt(offset, buffer, count);
    }

private:
    std::unique_ptr<ByteSource> m_file;
    std::shared_ptr<Gate> m_gate;
};

} // namespace zr::test
