// The archive's bytes in a fixed number of columns, each knowing how many of its bytes are of which kind of
// stretch: what the report's map is drawn from, the same size for ten entries or millions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zr::recover {

// What a stretch of the archive is, most serious first: a column shows the first kind present in it.
enum class StretchKind {
    Unreadable,
    Damaged,
    Missing,
    LeftOut,
    Unverified,
    Corrected,
    Junk,
    CentralDirectory,
    Verified,
};
constexpr std::size_t kStretchKinds = 9;

class ArchiveMap {
public:
    static constexpr int kColumns = 800;

    explicit ArchiveMap(std::int64_t archiveSize);

    // Marks the bytes [first, end) as of kind; a stretch outside the archive is cut to it.
    void Add(std::int64_t first, std::int64_t end, StretchKind kind);

    std::int64_t ArchiveSize() const { return m_size; }
    // The most serious kind of stretch in the column; none when nothing was marked there.
    std::optional<StretchKind> Column(int column) const;
    std::int64_t ColumnStart(int column) const;
    // The bytes marked as kind, over the whole archive.
    std::int64_t Bytes(StretchKind kind) const { return m_totals[static_cast<std::size_t>(kind)]; }

private:
    using Counts = std::array<std::int64_t, kStretchKinds>;

    std::int64_t m_size;
    std::vector<Counts> m_columns;
    Counts m_totals{};
};

} // namespace zr::recover
