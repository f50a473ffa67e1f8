// HMAC-SHA1 states copied at block-aligned places: a flip costs the hashing of the bytes after the nearest one.
#include "recover/crypt/AesCodeCheck.h"

#include "recover/crypt/AesDecryptor.h"

#include <algorithm>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace zr::recover {

namespace {

// Each kept state must sit on a 64-byte boundary, so every interval computed below is rounded up
// to a multiple of 64.
constexpr std::size_t kMinInterval = 4096; // a multiple of SHA-1's 64-byte block
// The interval grows with the payload so that no more than about this many states are kept. For a
// 1 MiB payload, wanted is 1048576 / 256 + 1 = 4097, rounded up to 4160, which keeps 253 states.
constexpr std::size_t kMaxKept = 256;

// The stated code is the leading part of the HMAC-SHA1 output, so the full output is finalized and
// only its first computed.size() bytes are kept. The result is false when finalizing fails or
// yields fewer bytes than that.
bool Finish(EVP_MAC_CTX* state, std::span<std::uint8_t> computed) {
    unsigned char full[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    const bool done = EVP_MAC_final(state, full, &length, sizeof(full)) == 1 && length >= computed.size();
    std::copy_n(full, computed.size(), computed.begin());
    return done;
}

} // namespace

AesCodeCheck::AesCodeCheck(EVP_MAC_CTX* start, std::span<const std::uint8_t> encrypted,
                           std::span<const std::uint8_t> code)
    : m_encrypted(encrypted), m_code(code.begin(), code.end()) {
    // On a null start or a code of the wrong size, the taken-over state is freed and m_kept stays
    // empty, so Matches returns false and FlippedCodeBit returns nothing.
    if (start == nullptr || code.size() != AesDecryptor::kCodeSize) {
        EVP_MAC_CTX_free(start);
        return;
    }
    const std::size_t wanted = encrypted.size() / kMaxKept + 1;
    const std::size_t interval = std::max(kMinInterval, (wanted + 63) / 64 * 64);
    // The state at position 0 is start itself and is now owned by m_kept, which frees it in the
    // destructor.
    m_kept.push_back({0, start});
    for (std::size_t at = interval; at < encrypted.size(); at += interval) {
        // Each new state is the previous one copied and advanced by one interval, so the state
        // kept at position at has hashed bytes [0, at). If a copy fails, later checks start from
        // the last state kept and hash more bytes.
        EVP_MAC_CTX* next = EVP_MAC_CTX_dup(m_kept.back().state);
        if (next == nullptr)
            break;
        EVP_MAC_update(next, encrypted.data() + at - interval, interval);
        m_kept.push_back({at, next});
    }
}

AesCodeCheck::~AesCodeCheck() {
    for (const Kept& kept : m_kept)
        EVP_MAC_CTX_free(kept.state);
}

bool AesCodeCheck::Matches(BitPosition flip) const {
    const auto byte = static_cast<std::size_t>(flip.byte);
    if (m_kept.empty() || byte >= m_encrypted.size())
        return false;
    // The position at 0 guarantees there is an entry before upper_bound. With an interval of 4096
    // and byte 5000, upper_bound finds 8192 and prev gives the state at 4096.
    const auto from = std::prev(std::upper_bound(m_kept.begin(), m_kept.end(), byte,
                                                 [](std::size_t at, const Kept& kept) { return at < kept.position; }));
    EVP_MAC_CTX* state = EVP_MAC_CTX_dup(from->state);
    if (state == nullptr)
        return false;
    const std::uint8_t flipped = static_cast<std::uint8_t>(m_encrypted[byte] ^ (1u << flip.bit));
    EVP_MAC_update(state, m_encrypted.data() + from->position, byte - from->position);
    EVP_MAC_update(state, &flipped, 1);
    EVP_MAC_update(state, m_encrypted.data() + byte + 1, m_encrypted.size() - byte - 1);
    std::array<std::uint8_t, AesDecryptor::kCodeSize> computed{};
    // CRYPTO_memcmp takes the same time whichever byte differs.
    const bool matches = Finish(state, computed) && CRYPTO_memcmp(computed.data(), m_code.data(), computed.size()) == 0;
    EVP_MAC_CTX_free(state);
    return matches;
}

std::optional<BitPosition> AesCodeCheck::FlippedCodeBit() const {
    if (m_kept.empty())
        return std::nullopt;
    EVP_MAC_CTX* state = EVP_MAC_CTX_dup(m_kept.back().state);
    if (state == nullptr)
        return std::nullopt;
    const std::size_t from = m_kept.back().position;
    EVP_MAC_update(state, m_encrypted.data() + from, m_encrypted.size() - from);
    std::array<std::uint8_t, AesDecryptor::kCodeSize> computed{};
    const bool done = Finish(state, computed);
    EVP_MAC_CTX_free(state);
    std::optional<BitPosition> differing;
    // This counts differing bits, with bit 0 as the least significant. A second difference gives
    // nothing, and so does a full match, since differing is then never set.
    for (std::size_t byte = 0; done && byte < computed.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (((computed[byte] ^ m_code[byte]) >> bit & 1) != 0) {
                if (differing)
                    return std::nullopt;
                differing = BitPosition{byte, bit};
            }
    return done ? differing : std::nullopt;
}

} // namespace zr::recover
