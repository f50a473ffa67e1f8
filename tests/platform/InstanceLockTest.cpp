// The single-instance lock: one holder per lock file, across processes, released when the holder dies.
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using State = zr::InstanceLock::State;

// Each test gets its own directory from mkdtemp, so lock files never collide between tests or
// runs.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array,
        // and m_dir is read from it afterwards.
        char pattern[] = "/tmp/zr-lock-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/instance.lock";
    }
    // Removes the directory together with whatever a test left in it, such as locks, links and
    // fifos; the single quotes keep the path a single shell word.
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // A child process that takes the lock, reports through a pipe and waits to be killed.
    pid_t StartHolder() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // A forked child is a separate process, so the lock is held across processes rather than
        // within this one.
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const zr::InstanceLock lock(m_path);
            // Any state other than Acquired is sent as 'x', so the parent's check fails instead of
            // waiting forever.
            const char state = lock.GetState() == State::Acquired ? 'A' : 'x';
            (void)!write(fds[1], &state, 1);
            // pause keeps the child, and with it the lock, alive until SIGKILL arrives; _exit
            // skips the atexit handlers and static destructors inherited from the test.
            pause();
            _exit(0);
        }
        close(fds[1]);
        char state = 0;
        // This read blocks until the child has taken the lock, so the caller never races the
        // child's start.
        EXPECT_EQ(read(fds[0], &state, 1), 1);
        close(fds[0]);
        EXPECT_EQ(state, 'A');
        return child;
    }

    std::string m_dir;
    std::string m_path;
};

TEST_F(InstanceLockTest, FirstHolderAcquiresAndLaterOnesAreRefusedUntilItEnds) {
    {
        const zr::InstanceLock first(m_path);
        EXPECT_EQ(first.GetState(), State::Acquired);
        // A second lock on the same file in the same process is refused as well; ending the scope
        // releases both objects, so again can acquire.
        const zr::InstanceLock second(m_path);
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
    }
    const zr::InstanceLock again(m_path);
    EXPECT_EQ(again.GetState(), State::Acquired);
}

TEST_F(InstanceLockTest, AnotherProcessHoldingTheLockRefusesThisOneUntilItDies) {
    const pid_t holder = StartHolder();
    {
        const zr::InstanceLock lock(m_path);
        EXPECT_EQ(lock.GetState(), State::HeldElsewhere);
    }
    // SIGKILL gives the holder no chance to clean up, so the release must come from the process
    // dying; waitpid makes sure it is gone before the retry.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    const zr::InstanceLock lock(m_path);
    EXPECT_EQ(lock.GetState(), State::Acquired);
}

TEST_F(InstanceLockTest, CreatedFileCanBeOpenedByOtherUsersWhateverTheUmask) {
    // Under umask 077 a newly created file would lose every group and other bit, so the expected
    // 0644 cannot come from the umask.
    const mode_t previous = umask(077);
    {
        const zr::InstanceLock lock(m_path);
        EXPECT_EQ(lock.GetState(), State::Acquired);
    }
    // The umask is restored before the assertions, so a failing ASSERT does not leave it changed
    // for later tests.
    umask(previous);
    struct stat st {};
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Not "another instance runs": the program starts as it would without a lock.
TEST_F(InstanceLockTest, PlantedLinkOrFifoIsUnavailableNotFollowed) {
    const std::string target = m_dir + "/target";
    // The lock path is a dangling link into the test directory; following it would create target.
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    {
        const zr::InstanceLock lock(m_path);
        EXPECT_EQ(lock.GetState(), State::Unavailable);
    }
    struct stat st {};
    EXPECT_NE(stat(target.c_str(), &st), 0) << "the link's target must not be created";

    const std::string fifo = m_dir + "/fifo.lock";
    // A fifo at the lock path is refused in the same way as the link.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const zr::InstanceLock lock(fifo);
    EXPECT_EQ(lock.GetState(), State::Unavailable);
}

} // namespace
