// Running a test in a new process of the test program, as the same user or as nobody.

#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Names the one test that a process runs alone.
constexpr const char* kAloneVariable = "PLEXA_TEST_ALONE";
constexpr int kCannotStart = 127;
constexpr const char* kNobody = "nobody";

/// Gives up every right of this process for those of the user and the group: false when it cannot.
bool Become(uid_t inUser, gid_t inGroup)
{
    return setgroups(0, nullptr) == 0 && setgid(inGroup) == 0 && setuid(inUser) == 0;
}

std::string RunningTestName()
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test.test_suite_name()) + "." + test.name();
}

}

bool RanInFreshProcess(ProcessUser inUser)
{
    const std::string name = RunningTestName();
    if (const char* alone = std::getenv(kAloneVariable); alone != nullptr && name == alone)
        return false;

    // The user is looked up before the fork: the new process calls only what is safe between a fork and an exec.
    const passwd* nobody = inUser == ProcessUser::kNobody ? getpwnam(kNobody) : nullptr;
    EXPECT_TRUE(inUser == ProcessUser::kSame || nobody != nullptr) << "there is no user " << kNobody;
    const uid_t user = nobody != nullptr ? nobody->pw_uid : getuid();
    const gid_t group = nobody != nullptr ? nobody->pw_gid : getgid();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (inUser == ProcessUser::kNobody && !Become(user, group))
            _exit(kCannotStart);
        setenv(kAloneVariable, name.c_str(), true);
        const std::string filter = "--gtest_filter=" + name;
        execl("/proc/self/exe", "test", filter.c_str(), "--gtest_brief=1", nullptr);
        _exit(kCannotStart);
    }
    int status = -1;
    EXPECT_GT(child, 0);
    if (child > 0)
        waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) << name << " failed in a process of its own";
    return true;
}

bool RunsAsNobody()
{
    const char* alone = std::getenv(kAloneVariable);
    const passwd* nobody = getpwnam(kNobody);
    return alone != nullptr && RunningTestName() == alone && nobody != nullptr && getuid() == nobody->pw_uid;
}
