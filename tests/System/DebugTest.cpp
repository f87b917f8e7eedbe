// The debug assertion's own printing, and the traces, when the developer asks for them.

#include "Support/DebugPrinting.h"

#include <Platform/Debug.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DebugTest, AMessageForTheDeveloperIsPrintedAsItStandsAndAFailedConditionWithItsLabel)
{
    // The first message ends its own line and the second does not, yet each comes out with just
    // one line end. Only the failed condition shows its label and its error code, -50.
    const DebugAssertInfo reports[] = {
        { nullptr, nullptr, "Looking in here (0)\n", "Folder/File.cpp", 7, 0 },
        { nullptr, nullptr, "Node: 'here'", "Folder/File.cpp", 8, 0 },
        { "Plexa: x != NULL", "Label", nullptr, "Folder/File.cpp", 9, -50 },
    };
    const std::string printed = PrintedWhileDebugging([&] {
        for (const DebugAssertInfo& report : reports)
            DebugAssert(&report);
    });
    EXPECT_EQ(printed,
        "Folder/File.cpp:7: Looking in here (0)\n"
        "Folder/File.cpp:8: Node: 'here'\n"
        "Folder/File.cpp:9: Plexa: x != NULL [Label]  (-50)\n");
}

TEST(DebugTest, ATraceIsPrintedAsItStandsOnlyWhenAskedForAndNoHandlerSeesIt)
{
    // The handler gets this count's address and adds one for each report it sees.
    int handled = 0;
    InstallDebugAssertOutputHandler(
        [](const DebugAssertInfo*, void* inCount) { ++*static_cast<int*>(inCount); }, &handled);
    const std::string printed = PrintedWhileDebugging([] {
        DebugTrace("Node: '.'");
        DebugTrace("Node: '..' (skipping)\n");
    });
    // Taken out before the test ends, since the handler would otherwise keep the address of a
    // local variable.
    InstallDebugAssertOutputHandler(nullptr, nullptr);
    EXPECT_EQ(printed, "Node: '.'Node: '..' (skipping)\n");
    EXPECT_EQ(handled, 0);
    // With this setting traces are printed outside PrintedWhileDebugging as well, so the silence
    // checked below could not be expected.
    if (const char* setting = std::getenv("PLEXA_DEBUG"); setting != nullptr && std::string(setting) == "1")
        return;
    testing::internal::CaptureStderr();
    DebugTrace("Unseen\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "without PLEXA_DEBUG";
}

}
