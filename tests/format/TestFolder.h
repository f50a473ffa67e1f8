// A fresh folder of the tests' own under the system's temporary folder, filled from short specs, removed whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

namespace fs = std::filesystem;

class Folder {
public:
    Folder()
        : m_path(fs::temp_directory_path() /
                 ("zr-volumes-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count))) {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // "name" a file of that many bytes, "name/" a folder, "name|" a pipe, "name@target" a link, "name=other" a
    // second name of other.
    void Make(const std::string& spec, std::size_t bytes = 10) const {
        const std::size_t at = spec.find_first_of("@=");
        if (spec.back() == '/')
            fs::create_directory(*this / spec.substr(0, spec.size() - 1));
        else if (spec.back() == '|')
            ASSERT_EQ(::mkfifo((*this / spec.substr(0, spec.size() - 1)).c_str(), 0600), 0);
        else if (at != std::string::npos && spec[at] == '@')
            fs::create_symlink(spec.substr(at + 1), *this / spec.substr(0, at));
        else if (at != std::string::npos)
            fs::create_hard_link(*this / spec.substr(at + 1), *this / spec.substr(0, at));
        else
            std::ofstream(*this / spec, std::ios::binary) << std::string(bytes, 'x');
    }

private:
    static inline int s_count = 0;
    fs::path m_path;
};

} // namespace zr
