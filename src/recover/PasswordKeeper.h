// The password of one run: given up front, or asked for once when the first encrypted entry needs it. Remembers
// whether it has opened an entry whose check proved it right. Used by the threads that measure entries side by
// side: the first to need the password asks, the others wait for the answer.
#pragma once

#include "recover/Password.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace zr::recover {

class PasswordKeeper {
public:
    // Asked at most once; returns none when the user gives no password.
    using Ask = std::function<std::optional<Password>()>;

    PasswordKeeper() = default;
    PasswordKeeper(std::optional<Password> given, Ask ask) : m_password(std::move(given)), m_ask(std::move(ask)) {}

    // The password, asking for it the first time; null when there is none.
    const Password* Get();

    void MarkProven() { m_proven.store(true); }
    // An entry decrypted with it has passed its check, so later failures are damage, not a wrong password.
    bool Proven() const { return m_proven.load(); }

private:
    std::mutex m_mutex;
    std::optional<Password> m_password;
    Ask m_ask;
    std::atomic<bool> m_proven{false};
};

} // namespace zr::recover
