// Asking for the password once.
#include "recover/PasswordKeeper.h"

namespace zr::recover {

const Password* PasswordKeeper::Get() {
    const std::lock_guard lock(m_mutex);
    if (!m_password && m_ask) {
        m_password = m_ask();
        m_ask = nullptr;
    }
    return m_password && !m_password->Empty() ? &*m_password : nullptr;
}

} // namespace zr::recover
