// plexa-gallery [--screenshot FILE [COMMAND...]]: runs the gallery, or writes a picture of it after some commands.

#include "Gallery.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

/// Long enough for any window to finish appearing.
constexpr EventTimerInterval kSettlingTime = 0.6;

// Runs the event loop until a one-shot timer quits it, which makes RunApplicationEventLoop return;
// the interval of 0 keeps the timer from firing again. The timer is removed only after the loop
// has ended.
void RunFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

// Packs the characters into a four-character code, the first in the highest byte: "quit" gives
// 0x71756974. An empty string gives 0, and of a longer one only the last four characters remain,
// as earlier ones are shifted out.
UInt32 CommandNamed(std::string_view inCode)
{
    UInt32 command = 0;
    for (const char letter : inCode)
        command = command << 8 | static_cast<UInt8>(letter);
    return command;
}

}

int main(int argc, char** argv)
{
    // The flag without a file name counts as wrong use and ends in the usage message.
    const bool takesPicture = argc > 2 && std::string_view(argv[1]) == "--screenshot";
    if (argc > 1 && !takesPicture) {
        std::fputs("usage: plexa-gallery [--screenshot FILE [COMMAND...]]\n", stderr);
        return EXIT_FAILURE;
    }

    Gallery gallery;
    if (!takesPicture)
        return RunApplicationEventLoop() == noErr ? EXIT_SUCCESS : EXIT_FAILURE;

    for (int i = 3; i < argc; ++i)
        gallery.Perform(CommandNamed(argv[i]));
    RunFor(kSettlingTime);
    if (DwSWriteScreenToPNG(argv[2]) == kDwSErrorSuccess)
        return EXIT_SUCCESS;
    std::fprintf(stderr, "plexa-gallery: cannot write %s\n", argv[2]);
    return EXIT_FAILURE;
}
