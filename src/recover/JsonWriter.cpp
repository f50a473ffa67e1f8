// JSON text: strings escaped as the format requires, control characters as \u00XX.
#include "recover/JsonWriter.h"

#include <cstdio>

namespace zr::recover {

namespace {

// Pieces are moved aside only in Separate, so one long value can still make a piece pass this
// size.
constexpr std::size_t kPieceSize = 1 << 20;

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i, std::uint32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    // Leads C2–DF start two bytes, E0–EF three and F0–F4 four; ASCII, continuation bytes, C0 and
    // C1 give 0, and the caller writes those by value.
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    // The lead keeps 5, 4 or 3 payload bits, and each continuation byte adds 6: for E2 82 AC, c
    // goes 0x2, 0x82, 0x20AC.
    c = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are refused; two-byte overlongs never
    // get here because C0 and C1 were refused.
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

void JsonWriter::Separate() {
    if (m_out.size() >= kPieceSize) {
        m_full.push_back(std::move(m_out));
        m_out = std::string();
        m_out.reserve(kPieceSize + kPieceSize / 8);
    }
    // A value after Key follows its ": " with no comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first)
        m_out += ", ";
    m_first = false;
}

void JsonWriter::Open(char bracket) {
    Separate();
    m_out += bracket;
    m_first = true;
}

void JsonWriter::Close(char bracket) {
    m_out += bracket;
    // Close skips Separate, so no comma goes before the bracket, and the container then counts as
    // a written sibling.
    m_first = false;
}

void JsonWriter::Key(std::string_view key) {
    // The key is separated like any string value; m_afterKey then keeps its value from being
    // separated again.
    Value(key);
    m_out += ": ";
    m_afterKey = true;
}

void JsonWriter::Value(std::int64_t v) {
    Separate();
    m_out += std::to_string(v);
}

void JsonWriter::Value(std::uint64_t v) {
    Separate();
    m_out += std::to_string(v);
}

void JsonWriter::Value(JsonWriter&& other) {
    Separate();
    // Order is kept: this writer's current piece, then other's finished pieces, then its current
    // one.
    m_full.push_back(std::move(m_out));
    for (std::string& piece : other.m_full)
        m_full.push_back(std::move(piece));
    m_full.push_back(std::move(other.m_out));
    m_out = std::string();
    other = JsonWriter();
}

std::string JsonWriter::Text() const {
    std::string text;
    for (const std::string& piece : m_full)
        text += piece;
    return text + m_out;
}

bool JsonWriter::WriteTo(std::FILE* out) const {
    for (const std::string& piece : m_full)
        if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size())
            return false;
    return std::fwrite(m_out.data(), 1, m_out.size(), out) == m_out.size();
}

void JsonWriter::Value(bool v) {
    Separate();
    m_out += v ? "true" : "false";
}

void JsonWriter::Null() {
    Separate();
    m_out += "null";
}

void JsonWriter::Value(std::u16string_view text) {
    Separate();
    m_out += '"';
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\')
            m_out += static_cast<char>(unit);
        else
            CodePoint(unit);
    }
    m_out += '"';
}

void JsonWriter::Value(std::string_view utf8) {
    Separate();
    m_out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t c = 0;
        const std::size_t n = Utf8Length(utf8, i, c);
        CodePoint(n ? c : static_cast<unsigned char>(utf8[i]));
        i += n ? n : 1;
    }
    m_out += '"';
}

// One character, escaped when JSON asks for it; C0 and C1 controls and DEL as \u00XX (a lone surrogate too).
void JsonWriter::CodePoint(std::uint32_t c) {
    if (c == '"' || c == '\\') {
        m_out += '\\';
        m_out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF)) {
        char escape[8];
        // Escaped values here are all below 0xE000, so four hex digits fit, and with the NUL the
        // escape fits in eight bytes.
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        m_out += escape;
    } else if (c < 0x80) {
        m_out += static_cast<char>(c);
    } else if (c < 0x800) {
        // UTF-8 puts 6 bits in each continuation byte: U+00E9 gives C3 A9.
        m_out += static_cast<char>(0xC0 | (c >> 6));
        m_out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        m_out += static_cast<char>(0xE0 | (c >> 12));
        m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        m_out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        m_out += static_cast<char>(0xF0 | (c >> 18));
        m_out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        m_out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace zr::recover
