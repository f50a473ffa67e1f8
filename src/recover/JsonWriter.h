// A small writer of JSON text: objects, arrays, numbers, booleans and strings, kept in pieces of about 1 MiB so
// that long listings grow without copying.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zr::recover {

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
    void Null();
    // UTF-16 text: each unit written as the character of its code point (entry names hold units up to U+00FF).
    void Value(std::u16string_view text);
    // Bytes taken as UTF-8; bytes that are not valid UTF-8 are written as the character of their value.
    void Value(std::string_view utf8);
    // A literal would otherwise be taken as a bool.
    void Value(const char* utf8) { Value(std::string_view(utf8)); }
    void Value(const std::string& utf8) { Value(std::string_view(utf8)); }
    // A whole value written by another writer, taken over without copying its text.
    void Value(JsonWriter&& other);

    std::string Text() const;
    bool WriteTo(std::FILE* out) const;

private:
    void Open(char bracket);
    void Close(char bracket);
    void Separate();
    void CodePoint(std::uint32_t c);

    std::vector<std::string> m_full; // pieces before the one being written
    std::string m_out;
    bool m_first = true;
    bool m_afterKey = false;
};

} // namespace zr::recover
