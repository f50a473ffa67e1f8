// Wiping the password's bytes.
#include "recover/Password.h"

#include <openssl/crypto.h>

namespace zr::recover {

Password::Password(std::string_view text) : m_bytes(text.begin(), text.end()) {}

Password::Password(const Password& other) : m_bytes(other.m_bytes) {}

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

void Password::Wipe() {
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

} // namespace zr::recover
