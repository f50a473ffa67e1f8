// A small writer of JSON text into a string: objects, arrays, numbers, booleans and strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr::cli {

class JsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // Starts a member of the current object.
    void Key(std::string_view key);

    void Value(std::int64_t v);
    void Value(std::uint64_t v);
    void Value(std::uint32_t v) { Value(static_cast<std::uint64_t>(v)); }
    void Value(bool v);
    // UTF-16 text: each unit written as the character of its code point (entry names hold units up to U+00FF).
    void Value(std::u16string_view text);
    // Bytes taken as UTF-8; bytes that are not valid UTF-8 are written as the character of their value.
    void Value(std::string_view utf8);

    const std::string& Text() const { return m_out; }

private:
    void Open(char bracket);
    void Close(char bracket);
    void Separate();
    void CodePoint(std::uint32_t c);

    std::string m_out;
    bool m_first = true;
    bool m_afterKey = false;
};

} // namespace zr::cli
