// DOS date and time fields to a time as the local clock reads them.
#include "recover/output/DosTimestamp.h"

#include "format/DosDateTime.h"

namespace zr::recover {

namespace {

std::optional<timespec> Convert(std::uint16_t dosDate, std::uint16_t dosTime) {
    std::optional<std::tm> fields = DecodeDosDateTime(dosDate, dosTime);
    if (!fields)
        return std::nullopt;
    const std::time_t time = std::mktime(&*fields);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return timespec{time, 0};
}

} // namespace

std::optional<timespec> DosTimestamp(std::uint16_t dosDate, std::uint16_t dosTime) {
    // The local-time conversion reads the zone file on every call, and neighbouring entries mostly share their
    // time: the last one is remembered.
    struct Last {
        std::uint32_t key = 0xFFFFFFFF; // no DOS date and time gives this
        std::optional<timespec> value;
    };
    thread_local Last last;
    const std::uint32_t key = static_cast<std::uint32_t>(dosDate) << 16 | dosTime;
    if (key != last.key) {
        last.value = Convert(dosDate, dosTime);
        last.key = key;
    }
    return last.value;
}

} // namespace zr::recover
