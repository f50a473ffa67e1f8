// The machine-wide single-instance lock: an advisory lock on a file that every user can open.
#pragma once

#include <string>

namespace zr {

// Held from construction to destruction; the system releases it when the process dies, so a crashed
// instance never blocks the next start.
class InstanceLock {
public:
    enum class State {
        Acquired,      // this process is the only instance
        HeldElsewhere, // another process, of any user, holds the lock
        Unavailable,   // the lock file could not be opened or locked (a planted link, a private file...)
    };

    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return m_state; }

private:
    static int Open(const std::string& path);

    int m_fd = -1;
    State m_state = State::Unavailable;
};

} // namespace zr
