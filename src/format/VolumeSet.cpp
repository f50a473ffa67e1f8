// Reading a set's parts as one stream, with the stretches they lack failing.
#include "format/VolumeSet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

// Owns one part's descriptor and closes it when the last shared_ptr to it goes, so a part dropped
// from m_open while a ReadPart still holds it stays open until that read ends.
struct VolumeSet::PartFile {
    int fd = -1;
    ~PartFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Found becomes Read, which Lay may still turn into CutShort; the final return covers a value
// outside the enumerators.
PartState StateOf(VolumeNameState state) {
    switch (state) {
    case VolumeNameState::Found:
        return PartState::Read;
    case VolumeNameState::Missing:
        return PartState::Missing;
    case VolumeNameState::NotAFile:
        return PartState::NotAFile;
    case VolumeNameState::Link:
        return PartState::Link;
    case VolumeNameState::SameFile:
        return PartState::SameFile;
    }
    return PartState::Missing;
}

// The size the parts before the last were cut at: the largest of those found; 0 when none tells it.
std::int64_t PartSize(const std::vector<VolumeName>& names) {
    // The last part is left out because it may be shorter than the cut size: found sizes 100, 100,
    // 40 give 100, and a set where only the last part is found gives 0.
    std::int64_t size = 0;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (names[i].state == VolumeNameState::Found)
            size = std::max(size, names[i].size);
    return size;
}

// zip -s never splits a record's fixed part and name across parts, so its parts may end that much short of the
// part size; numbered volumes are cut at the exact size.
constexpr std::int64_t kRecordSlack = 4096;

// Each part starts where the one before it ends, so the parts lie in ascending order with no gaps
// and ReadAt can search them by offset.
VolumeLayout Lay(const VolumeNames& names) {
    VolumeLayout layout;
    layout.lastKnown = names.LastKnown();
    const std::vector<VolumeName>& parts = names.Parts();
    const std::int64_t size = PartSize(parts);
    const std::int64_t slack = names.Numbered() ? 0 : kRecordSlack;
    std::int64_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        VolumePart part;
        part.name = parts[i].name;
        part.state = StateOf(parts[i].state);
        part.start = at;
        if (part.state == PartState::Read) {
            part.present = part.length = parts[i].size;
            // With a cut size of 1,000,000 and a slack of 4096, a lettered part of 997,000 bytes
            // stays Read at that length. A part of 990,000 bytes becomes CutShort with a length of
            // 1,000,000, so bytes 990,000 to 999,999 of it fail. In numbered volumes any shorter
            // inner part is cut short.
            if (!last && part.present < size - slack) {
                part.state = PartState::CutShort;
                part.length = size;
            }
        } else if (!last && size > 0) {
            part.length = size;
        } else {
            // A missing last part adds nothing that could be read; one inside the set must still fail reads.
            part.lengthKnown = false;
            // A length of 1 keeps an inner part of unknown size a non-empty stretch that
            // partition_point can land on, so a read across it fails instead of passing over it.
            part.length = last ? 0 : 1;
        }
        at += part.length;
        layout.parts.push_back(std::move(part));
    }
    return layout;
}

} // namespace

std::unique_ptr<VolumeSet> VolumeSet::Open(const VolumeNames& names) {
    const std::string& folder = names.Folder();
    // The folder is opened once, and O_DIRECTORY makes this fail on anything else. Parts are later
    // opened with openat relative to this descriptor, not by rebuilding the path.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<VolumeSet>(new VolumeSet(fd, names));
}

VolumeSet::VolumeSet(int folder, const VolumeNames& names)
    : m_folder(folder), m_layout(Lay(names)), m_names(names.Parts()) {}

VolumeSet::~VolumeSet() {
    // The cached part descriptors are released before the folder descriptor is closed.
    m_open.clear();
    ::close(m_folder);
}

std::int64_t VolumeSet::Size() const {
    // A missing last part has length 0, so the stream ends at the last byte that could be read.
    return m_layout.parts.empty() ? 0 : m_layout.parts.back().End();
}

std::size_t VolumeSet::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    // A negative offset is raised as an error, not clamped to 0.
    if (offset < 0)
        throw SourceReadError("read before the start of the set");
    const std::int64_t size = Size();
    if (offset >= size || count == 0)
        return 0;
    // The count is clamped at the stream's end, so a read that runs past Size returns short
    // instead of failing.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset));
    const std::vector<VolumePart>& parts = m_layout.parts;
    // This finds the first part that ends after offset; parts of length 0 at that offset are
    // passed over.
    auto i = static_cast<std::size_t>(
        std::partition_point(parts.begin(), parts.end(), [offset](const VolumePart& p) { return p.End() <= offset; }) -
        parts.begin());
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    for (; done < n && i < parts.size(); ++i) {
        const VolumePart& part = parts[i];
        const std::int64_t within = offset + static_cast<std::int64_t>(done) - part.start;
        const auto take =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n - done), part.length - within));
        // A part of length 0, such as a missing last part, gives nothing to copy.
        if (take == 0)
            continue;
        // The whole read fails even when earlier bytes were already copied. For example, with
        // present 990,000, within 989,990 and take 20, the read passes the present bytes and
        // throws.
        if (within + static_cast<std::int64_t>(take) > part.present)
            throw SourceReadError(part.name + " " + PartProblem(part.state));
        ReadPart(i, within, out + done, take);
        done += take;
    }
    return done;
}

std::shared_ptr<VolumeSet::PartFile> VolumeSet::File(std::size_t part) {
    // The lock guards only the m_open cache; ReadPart issues its preads outside it, through the
    // shared_ptr.
    const std::lock_guard lock(m_lock);
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
        if (it->first == part) {
            // Moving the hit to the front keeps the list in most-recently-used order; splice
            // leaves it valid.
            m_open.splice(m_open.begin(), m_open, it);
            return it->second;
        }
    const VolumeName& name = m_names[part];
    auto file = std::make_shared<PartFile>();
    // O_NOFOLLOW refuses a link put in the part's place. O_NONBLOCK keeps the open from waiting if
    // a pipe now has the part's name. O_NOCTTY stops a terminal from being taken as the
    // controlling one.
    file->fd = ::openat(m_folder, name.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (file->fd < 0)
        throw SourceReadError(name.name + ": cannot open: " + std::strerror(errno));
    struct stat st {};
    // The device and inode were recorded when the names were found, so a file renamed or replaced
    // since then is refused.
    if (::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != name.device || st.st_ino != name.inode)
        throw SourceReadError(name.name + " is no longer the file found beside the others");
    m_open.emplace_front(part, file);
    // Past 16 open parts the least recently used one is dropped; a reader still holding it keeps
    // it open.
    if (m_open.size() > kOpenParts)
        m_open.pop_back();
    return file;
}

void VolumeSet::ReadPart(std::size_t part, std::int64_t at, unsigned char* out, std::size_t count) {
    const std::shared_ptr<PartFile> file = File(part);
    std::size_t done = 0;
    while (done < count) {
        // pread reads at an absolute offset without moving a shared file position, so concurrent
        // reads of one part do not disturb each other.
        const ssize_t got =
            ::pread(file->fd, out + done, count - done, static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw SourceReadError(m_names[part].name + ": read failed: " + std::strerror(errno));
        // A read of 0 bytes means the file now holds fewer bytes than the layout counted as
        // present.
        if (got == 0)
            throw SourceReadError(m_names[part].name + " ended early");
        done += static_cast<std::size_t>(got);
    }
}

} // namespace zr
