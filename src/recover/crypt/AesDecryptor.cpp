// AES entries on libcrypto: key derivation, counter-mode key stream and the authentication code.
#include "recover/crypt/AesDecryptor.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <vector>

namespace zr::recover {

namespace {

constexpr int kRounds = 1000;
// Refill fills m_stream with whole blocks: 4096 / 16 gives 256 counter blocks per refill.
constexpr std::size_t kBlock = 16;

} // namespace

// Any of these libcrypto objects may be null if allocation or fetching fails, so Begin checks
// them. ready gates Decrypt, CodeCheck and Authentic.
struct AesDecryptor::Crypto {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* macContext = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
    bool ready = false;

    ~Crypto() {
        EVP_MAC_CTX_free(macContext);
        EVP_MAC_free(mac);
        EVP_CIPHER_CTX_free(cipher);
    }
};

// The key size is 16, 24 or 32 bytes for strength 1, 2 or 3, and the salt is half of it (8, 12 or
// 16). An invalid strength gives 0, which makes Begin fail.
AesDecryptor::AesDecryptor(const Password& password, int strength)
    : m_password(password), m_keySize(ValidStrength(strength) ? 8u + 8u * static_cast<unsigned>(strength) : 0),
      m_saltSize(m_keySize / 2), m_crypto(std::make_unique<Crypto>()) {
    // Marking the stream as used up makes the first Decrypt refill, so the first block uses
    // counter 1.
    m_streamUsed = m_stream.size();
}

AesDecryptor::~AesDecryptor() {
    OPENSSL_cleanse(m_stream.data(), m_stream.size());
}

bool AesDecryptor::Begin(std::span<const std::uint8_t> header) {
    Crypto& c = *m_crypto;
    if (m_keySize == 0 || header.size() < HeaderSize() || c.cipher == nullptr || c.macContext == nullptr)
        return false;
    // The derived bytes are laid out as the encryption key, the MAC key, then the 2-byte verifier.
    // Strength 3 gives 32 + 32 + 2 = 66 bytes.
    std::vector<unsigned char> keys(2 * m_keySize + kVerifierSize);
    const bool derived =
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(m_password.Bytes().data()),
                          static_cast<int>(m_password.Bytes().size()), header.data(), static_cast<int>(m_saltSize),
                          kRounds, EVP_sha1(), static_cast<int>(keys.size()), keys.data()) == 1;
    const unsigned char* verifier = keys.data() + 2 * m_keySize;
    // m_keySize is only 16, 24 or 32 here, because 0 returned earlier.
    const EVP_CIPHER* kind = m_keySize == 16   ? EVP_aes_128_ecb()
                             : m_keySize == 24 ? EVP_aes_192_ecb()
                                               : EVP_aes_256_ecb();
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    c.ready = derived && verifier[0] == header[m_saltSize] && verifier[1] == header[m_saltSize + 1] &&
              // Counter mode runs the forward cipher over the counter blocks, also to decrypt.
              EVP_EncryptInit_ex(c.cipher, kind, nullptr, keys.data(), nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(c.cipher, 0) == 1 &&
              EVP_MAC_init(c.macContext, keys.data() + m_keySize, m_keySize, params) == 1;
    // The derived keys are wiped whether or not setup succeeded.
    OPENSSL_cleanse(keys.data(), keys.size());
    return c.ready;
}

void AesDecryptor::Refill() {
    std::array<std::uint8_t, sizeof(m_stream)> counters{};
    for (std::size_t block = 0; block < counters.size() / kBlock; ++block) {
        // The counter is incremented before use and written little-endian into the block's first 8
        // bytes; the other 8 stay zero. The first block is 01 followed by fifteen zero bytes.
        ++m_counter;
        for (std::size_t i = 0; i < 8; ++i)
            counters[block * kBlock + i] = static_cast<std::uint8_t>(m_counter >> (8 * i));
    }
    int length = 0;
    if (EVP_EncryptUpdate(m_crypto->cipher, m_stream.data(), &length, counters.data(),
                          static_cast<int>(counters.size())) != 1)
        m_stream.fill(0); // cannot happen with a set-up context; the code check then fails
    m_streamUsed = 0;
}

void AesDecryptor::Decrypt(std::span<std::uint8_t> bytes) {
    if (!m_crypto->ready)
        return;
    // The code covers the encrypted bytes, so it must be updated before the in-place XOR replaces
    // them.
    EVP_MAC_update(m_crypto->macContext, bytes.data(), bytes.size());
    // Unused stream bytes carry over between calls, so split calls decrypt exactly as one call
    // would. Decrypting 5000 bytes fresh refills, XORs 4096 bytes, refills again, then XORs 904.
    for (std::size_t done = 0; done < bytes.size();) {
        if (m_streamUsed == m_stream.size())
            Refill();
        const std::size_t n = std::min(bytes.size() - done, m_stream.size() - m_streamUsed);
        for (std::size_t i = 0; i < n; ++i)
            bytes[done + i] ^= m_stream[m_streamUsed + i];
        done += n;
        m_streamUsed += n;
    }
}

std::unique_ptr<AesCodeCheck> AesDecryptor::CodeCheck(std::span<const std::uint8_t> encrypted,
                                                      std::span<const std::uint8_t> code) const {
    if (!m_crypto->ready)
        return nullptr;
    // The copy has seen no payload yet, as long as no Decrypt has run. A failed copy is null,
    // which AesCodeCheck treats as unusable.
    return std::make_unique<AesCodeCheck>(EVP_MAC_CTX_dup(m_crypto->macContext), encrypted, code);
}

bool AesDecryptor::Authentic(std::span<const std::uint8_t> trailer) {
    unsigned char code[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    // EVP_MAC_final ends the running code, so a second call cannot reuse it.
    if (!m_crypto->ready || trailer.size() != kCodeSize ||
        EVP_MAC_final(m_crypto->macContext, code, &length, sizeof(code)) != 1 || length < kCodeSize)
        return false;
    return CRYPTO_memcmp(code, trailer.data(), kCodeSize) == 0;
}

} // namespace zr::recover
