// Wiping the password's bytes.
#include "recover/Password.h"

#include <openssl/crypto.h>

namespace zr::recover {

Password::Password(std::string_view text) : m_bytes(text.begin(), text.end()) {}

// The bytes are copied before the source is wiped; wiping first would copy zeros.
Password Password::TakeFrom(std::span<char> bytes) {
    Password password(std::string_view(bytes.data(), bytes.size()));
    Wipe(bytes);
    return password;
}

void Password::Wipe(std::span<char> bytes) {
    if (!bytes.empty())
        OPENSSL_cleanse(bytes.data(), bytes.size());
}

Password::Password(const Password& other) : m_bytes(other.m_bytes) {}

// The self-check matters because Wipe clears m_bytes, which would leave nothing to copy. The old
// bytes are cleansed before they are overwritten.
Password& Password::operator=(const Password& other) {
    if (this != &other) {
        Wipe();
        m_bytes = other.m_bytes;
    }
    return *this;
}

Password::~Password() {
    Wipe();
}

// Cleansed before clear, so the freed buffer holds no password, and Empty() then reports true.
void Password::Wipe() {
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

} // namespace zr::recover
