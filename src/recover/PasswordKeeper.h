// The password of one run: given up front, or asked for once when the first encrypted entry needs it. Remembers
// whether it has opened an entry whose check proved it right.
#pragma once

#include "recover/Password.h"

#include <functional>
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

    void MarkProven() { m_proven = true; }
    // An entry decrypted with it has passed its check, so later failures are damage, not a wrong password.
    bool Proven() const { return m_proven; }

private:
    std::optional<Password> m_password;
    Ask m_ask;
    bool m_proven = false;
};

} // namespace zr::recover
