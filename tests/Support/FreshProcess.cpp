// Running a test in a new process of the test program.

#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Names the one test that a process runs alone.
constexpr const char* kAloneVariable = "PLEXA_TEST_ALONE";
constexpr int kCannotStart = 127;

std::string RunningTestName()
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test.test_suite_name()) + "." + test.name();
}

}

bool RanInFreshProcess()
{
    const std::string name = RunningTestName();
    if (const char* alone = std::getenv(kAloneVariable); alone != nullptr && name == alone)
        return false;

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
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
