// A program's start on an X display: a window of push buttons, shown and drawn, is put on the screen without cairo or
// the pixel library under it. Without Xvfb and xdotool the test is skipped.

#include "Support/XServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

TEST(StartLibrariesTest, AWindowOfButtonsShownAndDrawnOnTheDisplayLoadsNeitherCairoNorThePixelLibrary)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer cairo comes with the platform library";
#endif
    if (!XServer::IsAvailable())
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    XServer server;
    ASSERT_TRUE(server.Start()) << "the X server did not start";
    const pid_t program = server.Launch("buttons", { BUTTON_WINDOW_PATH });
    int status = 0;
    ASSERT_TRUE(server.Ended(program, &status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no window was shown; 3: a library named above was loaded";
}
