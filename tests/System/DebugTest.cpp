// The debug assertion's own printing, when the developer asks for it.

#include <Platform/Debug.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DebugTest, AMessageForTheDeveloperIsPrintedAsItStandsAndAFailedConditionWithItsLabel)
{
    const char* before = std::getenv("PLEXA_DEBUG");
    const std::string kept = before != nullptr ? before : "";
    setenv("PLEXA_DEBUG", "1", true);
    const DebugAssertInfo reports[] = {
        { nullptr, nullptr, "Looking in here (0)\n", "Folder/File.cpp", 7, 0 },
        { nullptr, nullptr, "Node: 'here'", "Folder/File.cpp", 8, 0 },
        { "Plexa: x != NULL", "Label", nullptr, "Folder/File.cpp", 9, -50 },
    };
    testing::internal::CaptureStderr();
    for (const DebugAssertInfo& report : reports)
        DebugAssert(&report);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (before != nullptr)
        setenv("PLEXA_DEBUG", kept.c_str(), true);
    else
        unsetenv("PLEXA_DEBUG");
    EXPECT_EQ(printed,
        "Folder/File.cpp:7: Looking in here (0)\n"
        "Folder/File.cpp:8: Node: 'here'\n"
        "Folder/File.cpp:9: Plexa: x != NULL [Label]  (-50)\n");
}

}
