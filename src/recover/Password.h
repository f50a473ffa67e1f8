// A password held for a run: its bytes are wiped when it goes, so that no copy of it lingers in freed memory.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr::recover {

class Password {
public:
    Password() = default;
    explicit Password(std::string_view text);
    // Takes the bytes and wipes them where they were: for buffers that held what the user typed.
    static Password TakeFrom(std::span<char> bytes);
    // Wipes bytes that held a password but are not one (the rest of a read buffer).
    static void Wipe(std::span<char> bytes);
    Password(const Password& other);
    Password& operator=(const Password& other);
    ~Password();

    std::span<const unsigned char> Bytes() const { return m_bytes; }
    bool Empty() const { return m_bytes.empty(); }

private:
    void Wipe();

    std::vector<unsigned char> m_bytes;
};

} // namespace zr::recover
