// Asking for the password once per run, for every archive of it.
#include "recover/PasswordKeeper.h"

namespace zr::recover {

PasswordKeeper::PasswordKeeper(std::optional<Password> given, Ask ask)
    : m_password(std::move(given)), m_ask(std::move(ask)) {}

PasswordKeeper::PasswordKeeper(PasswordKeeper& run, std::string archive) : m_run(&run), m_archive(std::move(archive)) {}

const Password* PasswordKeeper::Get() {
    return m_run != nullptr ? m_run->Answer(m_archive) : Answer(m_archive);
}

// The answer never changes once given, so the pointer stays good for the keeper's life.
const Password* PasswordKeeper::Answer(const std::string& archive) {
    const std::lock_guard lock(m_mutex);
    if (!m_password && m_ask) {
        m_password = m_ask(archive);
        m_ask = nullptr;
    }
    return m_password && !m_password->Empty() ? &*m_password : nullptr;
}

} // namespace zr::recover
