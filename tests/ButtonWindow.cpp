// A process that shows a window of push buttons on the display and draws it, and then says whether it has loaded the
// vector drawing library or the pixel library under it, which are to stay out of a start whose drawing the toolbox
// does itself: it prints each that it has loaded and exits with kLoaded, or exits with 1 when the window could not be
// shown.

#include <Plexa/Plexa.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kButtons = 20;
constexpr int kColumns = 10, kMargin = 5, kColumnWidth = 100, kRowHeight = 30, kButtonWidth = 90, kButtonHeight = 20;
constexpr const char* kWatchedLibraries[] = { "libcairo", "libpixman" };
constexpr int kLoaded = 3;

bool ShowButtons()
{
    constexpr Rect kBounds { 60, 20, 460, 1020 };
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
            &window)
        != noErr)
        return false;
    for (int i = 0; i < kButtons; ++i) {
        const auto left = SInt16(kMargin + i % kColumns * kColumnWidth);
        const auto top = SInt16(kMargin + i / kColumns * kRowHeight);
        const Rect bounds { top, left, SInt16(top + kButtonHeight), SInt16(left + kButtonWidth) };
        const std::string title = "Button " + std::to_string(i);
        const KyStringRef text = KyStringCreateWithCString(nullptr, title.c_str(), kKyStringEncodingUTF8);
        ControlRef button = nullptr;
        const OSStatus status = CreatePushButtonControl(window, &bounds, text, &button);
        KyRelease(text);
        if (status != noErr)
            return false;
    }
    ShowWindow(window);
    PxViewRender(PxViewGetRoot(window));
    PxWindowFlush(window);
    DwSSynchronizeDisplay();
    return IsWindowVisible(window);
}

}

int main()
{
    if (!ShowButtons())
        return EXIT_FAILURE;
    std::ifstream maps("/proc/self/maps");
    std::string lastPrinted;
    int status = EXIT_SUCCESS;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        const std::string file = slash == std::string::npos ? std::string() : line.substr(slash + 1);
        for (const char* library : kWatchedLibraries) {
            if (file.starts_with(library) && file != lastPrinted) {
                std::printf("loaded %s\n", file.c_str());
                lastPrinted = file;
                status = kLoaded;
            }
        }
    }
    return status;
}
