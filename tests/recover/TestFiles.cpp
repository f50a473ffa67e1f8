// Test helpers over POSIX files and processes.
#include "TestFiles.h"

#include "recover/run/RecoveryEngine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace zr::recover::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zr-recover-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp");
    m_path = pattern;
}

// Every filesystem call takes an error_code, so the destructor never throws and a failed step is
// passed over while remove_all still runs. A folder gets owner permissions when the iterator
// reaches it, before the next increment steps into it, so a folder made unreadable can still be
// listed. Symlinks to folders are skipped so that nothing outside the tree has its permissions
// changed.
TempDir::~TempDir() {
    std::error_code ignored;
    // Folders a test made unwritable must be opened up again before removal.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::none, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

// Reads the whole file as raw bytes; a file that cannot be opened throws, and an empty file gives
// an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream state is checked only after the write, so a failed open and a failed write both
// throw.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// symlink_status does not follow links, so a dangling symlink counts as existing; a lookup error
// leaves the status unknown, which reads as false.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Appending 2>&1 merges stderr into output. If popen fails, status stays -1 and output stays
// empty. A child that does not exit normally, for example one killed by a signal, also gives -1.
CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// is_symlink is tested first because is_directory follows links. The iterator does not descend
// into linked folders, so a link records only its target text. Errors throw, since no error_code
// is passed.
std::map<std::string, std::string> ReadTree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string relative = item.path().lexically_relative(folder).string();
        if (item.is_symlink())
            tree[relative + "@"] = fs::read_symlink(item.path()).string();
        else if (item.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = ReadFile(item.path().string());
    }
    return tree;
}

namespace {

constexpr std::uint64_t kTestTrials = 25000;
constexpr std::uint64_t kTestSalvageTrials = 2000000;

} // namespace

RecoveryRequest Request(const std::string& path, OutputForm mode, const std::string& destination) {
    RecoveryRequest request;
    request.archivePath = path;
    request.output = mode;
    request.destinationFolder = destination;
    // Trials alone bound the searches, so that what they find does not depend on the machine's speed; fewer than a
    // run's own, so that a search that finds nothing ends soon even under the sanitizers.
    request.searches = SearchLimits::TrialsOnly(kTestTrials, kTestSalvageTrials);
    return request;
}

// The flag starts at 1 and nothing here lowers it, so the run goes on until the engine finishes on
// its own.
RecoverySummary Recover(const std::string& path, OutputForm mode, const std::string& destination,
                        std::optional<std::vector<std::int64_t>> offsets) {
    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr);
    RecoveryRequest request = Request(path, mode, destination);
    request.headerOffsets = std::move(offsets);
    return engine.Run(request);
}

} // namespace zr::recover::test
