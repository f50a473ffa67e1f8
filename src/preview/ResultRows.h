// The entries a result list shows, by row: kept compactly by their owner, each text made when a view asks for it.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace zr {

class ResultRows {
public:
    virtual ~ResultRows() = default;

    virtual std::size_t Count() const = 0;
    // column: 0 the name, 1 the compressed size, 2 the uncompressed size, 3 the date and time; row < Count().
    virtual QString Text(std::size_t row, int column) const = 0;
    // The offset of the entry's local header: what a recovery run starts from.
    virtual std::int64_t HeaderOffset(std::size_t row) const = 0;
};

} // namespace zr
