// The password of a run: given up front, or asked for once, when the first encrypted entry of any of its archives
// needs it. The answer, or the refusal, then serves the rest of the run, and its bytes are wiped with the keeper.
// The threads that measure entries side by side share it: the first to need the password asks, the others wait
// for the answer. Each archive draws on the run's keeper through a keeper of its own, which remembers whether the
// password has opened one of that archive's entries.
#pragma once

#include "recover/Password.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace zr::recover {

class PasswordKeeper {
public:
    // Asked at most once, with the archive whose entry needs the password; returns none when the user gives none.
    using Ask = std::function<std::optional<Password>(const std::string& archive)>;

    // A run's keeper; without a password or a way to ask, encrypted entries stay closed.
    explicit PasswordKeeper(std::optional<Password> given = std::nullopt, Ask ask = nullptr);
    // One archive's keeper: the run's password, proven by this archive's entries alone.
    PasswordKeeper(PasswordKeeper& run, std::string archive);
    PasswordKeeper(const PasswordKeeper&) = delete;
    PasswordKeeper& operator=(const PasswordKeeper&) = delete;

    // The password, asking for it the first time; null when there is none.
    const Password* Get();

    void MarkProven() { m_proven.store(true); }
    // An entry decrypted with it has passed its check, so later failures are damage, not a wrong password.
    bool Proven() const { return m_proven.load(); }

private:
    const Password* Answer(const std::string& archive);

    PasswordKeeper* m_run = nullptr;
    std::string m_archive;
    std::mutex m_mutex;
    std::optional<Password> m_password;
    Ask m_ask;
    std::atomic<bool> m_proven{false};
};

} // namespace zr::recover
