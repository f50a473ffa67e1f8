// A new file written in a directory under no name (or a hidden temporary one) and named only when complete,
// never in place of an existing file. Dropped when destroyed unnamed: a failure or a stop leaves nothing behind.
// A held file keeps its bytes in memory while they fit its buffer and is made only when it is named: created
// under that name, which must not exist, and removed again if writing it fails.
#pragma once

#include "recover/UniqueName.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/DecodedSink.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

namespace zr::recover {

class OutputFile : public DecodedSink {
public:
    static constexpr std::size_t kLargeBuffer = 1 << 20;
    static constexpr std::size_t kSmallBuffer = 64 * 1024;

    enum class Creation { Now, WhenNamed };

    // label: how messages name the file (a literal: it is kept, not copied); bufferSize: bytes gathered before
    // each write. WhenNamed: nothing is created until the bytes outgrow the buffer or the file is named.
    // Raises RecoverFailure.
    OutputFile(int directoryFd, const char* label, std::size_t bufferSize = kSmallBuffer,
               Creation creation = Creation::Now);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffered; raises RecoverFailure (DiskFull for a full disk or the file-size limit).
    void Write(std::span<const std::uint8_t> bytes) override;
    void Flush();
    // Flushes and frees the buffer, for a file that is complete but stays open a while; later writes go
    // straight to the file. A file still held in memory keeps its bytes, in a buffer cut to their size.
    void Settle();
    std::uint64_t Size() const { return m_size; }
    // Writes the bytes [first, end) of another file that is not held in memory, flushing it first; what names
    // them in a message. Raises RecoverFailure.
    void Append(OutputFile& other, std::uint64_t first, std::uint64_t end, const char* what);
    // Drops everything written after size bytes.
    void Rewind(std::uint64_t size);
    void Restart() override { Rewind(0); }
    // For reading back what was written; Flush first. Not for a held file.
    int Fd() const { return m_fd; }
    void SetModificationTime(const timespec& time);
    // Flushes and gives the file the name in directoryFd; false, and still unnamed, when the name is taken.
    bool Publish(int directoryFd, const std::string& name);
    // Publishes under the first free candidate of name from the n-th on; returns it, or an empty string (with n
    // past the last candidate tried) when none was free.
    std::string PublishUnique(int directoryFd, const UniqueName& name, int& n);

private:
    void CreateUnnamed();
    // A held file made under name, its bytes and time written; false when the name is taken.
    bool CreateNamed(int directoryFd, const std::string& name);
    void RemoveName(int directoryFd, const std::string& name) const;
    void WriteAll(const std::uint8_t* data, std::size_t count);
    [[noreturn]] void Fail(int errorNumber) const;

    int m_fd = -1;
    int m_directoryFd;
    const char* m_label;
    std::string m_temporaryName; // empty when the file has no name
    bool m_published = false;
    ByteBuffer m_buffer;
    std::size_t m_buffered = 0;
    std::uint64_t m_size = 0;
    std::optional<timespec> m_time; // set on a held file when it is made
};

} // namespace zr::recover
