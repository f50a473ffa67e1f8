// Whether an archive holds encrypted entries, found before a run so that a batch can ask for every archive's
// password up front and never wait for a person halfway.
#pragma once

#include <atomic>
#include <string>

namespace zr::recover {

// Reads the archive once, in fixed blocks, for a local header with the encryption flag, and ends at the first.
// A header that cannot be an entry's (no name, an unknown method) does not count. False when the archive cannot
// be read, or when running falls to 0.
bool HoldsEncryptedEntries(const std::string& archivePath, const std::atomic<int>& running);

} // namespace zr::recover
