// Writes deflate streams by hand: fields least significant bit first, Huffman codes most significant bit first, and
// the fixed code's symbols, for streams no compressor writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::recover::test {

class DeflateBitWriter {
public:
    DeflateBitWriter& Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            Put((value >> i) & 1);
        return *this;
    }
    DeflateBitWriter& Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i)
            Put((code >> i) & 1);
        return *this;
    }
    DeflateBitWriter& FixedSymbol(int symbol) {
        if (symbol < 144)
            return Code(0x30 + static_cast<std::uint32_t>(symbol), 8);
        if (symbol < 256)
            return Code(0x190 + static_cast<std::uint32_t>(symbol - 144), 9);
        if (symbol < 280)
            return Code(static_cast<std::uint32_t>(symbol - 256), 7);
        return Code(0xC0 + static_cast<std::uint32_t>(symbol - 280), 8);
    }
    DeflateBitWriter& AlignToByte() {
        while (m_bits % 8 != 0)
            Put(0);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_out; }

private:
    void Put(std::uint32_t bit) {
        if (m_bits % 8 == 0)
            m_out.push_back(0);
        m_out.back() |= static_cast<std::uint8_t>(bit << (m_bits % 8));
        ++m_bits;
    }

    std::vector<std::uint8_t> m_out;
    std::size_t m_bits = 0;
};

} // namespace zr::recover::test
