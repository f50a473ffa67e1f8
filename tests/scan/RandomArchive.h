// Random archive-like bytes that stress the scanners' edges: headers near chunk boundaries, descriptors,
// ZIP64 records, sizes that jump, cut-off ends.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace zr::test {

std::vector<std::uint8_t> RandomArchive(std::mt19937_64& random);

} // namespace zr::test
