// Compressing test data with each method, in the form a ZIP entry stores it.
#pragma once

#include <cstdint>
#include <string>

namespace zr::recover::test {

enum class LzmaEnd { WithMarker, WithoutMarker };

std::string Deflate(const std::string& data, int level = 6);
// By 7-Zip (7zz -mm=Deflate64); data it would rather store goes into stored blocks, which Deflate64 shares.
std::string Deflate64(const std::string& data);
// In 100 kB blocks, so that a cut stream still holds whole blocks.
std::string Bzip2(const std::string& data);
// ZIP's LZMA: version, properties size, 5 property bytes, raw LZMA1.
std::string Lzma(const std::string& data, LzmaEnd end);
std::string Zstd(const std::string& data);
std::string Xz(const std::string& data);
std::uint32_t Crc(const std::string& data);

} // namespace zr::recover::test
