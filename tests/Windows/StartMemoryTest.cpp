// The memory that a program's first window takes: made, shown and drawn in a process that has done nothing before.

#include "Support/Footprint.h"
#include "Support/FreshProcess.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr int kButtons = 20;
constexpr int kColumns = 10, kMargin = 5, kColumnWidth = 100, kRowHeight = 30, kButtonWidth = 90, kButtonHeight = 20;
constexpr Rect kBounds { 60, 20, 660, 1020 };
constexpr size_t kBytesPerKilobyte = 1024;
/// A window of 1000 by 600 pixels with twenty buttons holds its 2.4 MB of pixels and the heap that its views, the
/// theme and the font take; the screen, kept in memory here, adds its 4 MB of pixels. That is about 7.4 MB; past this
/// the start has grown.
constexpr size_t kMostStartBytes = 8 << 20;

/// The process's memory of its own that is resident now: its heap, its pixels and what it shares with the server.
size_t ResidentPrivateBytes()
{
    std::ifstream status("/proc/self/status");
    size_t kilobytes = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:") || line.starts_with("RssShmem:"))
            kilobytes += std::stoul(line.substr(line.find(':') + 1));
    }
    return kilobytes * kBytesPerKilobyte;
}

void ShowWindowOfButtons()
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass,
                  kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute
                      | kWindowLiveResizeAttribute,
                  &kBounds, &window),
        noErr);
    for (int i = 0; i < kButtons; ++i) {
        const auto left = SInt16(kMargin + i % kColumns * kColumnWidth);
        const auto top = SInt16(kMargin + i / kColumns * kRowHeight);
        const Rect bounds { top, left, SInt16(top + kButtonHeight), SInt16(left + kButtonWidth) };
        const std::string title = "Button " + std::to_string(i);
        KyStringRef text = KyStringCreateWithCString(nullptr, title.c_str(), kKyStringEncodingUTF8);
        ControlRef button = nullptr;
        ASSERT_EQ(CreatePushButtonControl(window, &bounds, text, &button), noErr);
        KyRelease(text);
    }
    ShowWindow(window);
    PxViewRender(PxViewGetRoot(window));
    PxWindowFlush(window);
    DwSSynchronizeDisplay();
}

TEST(StartMemoryTest, AFirstWindowOfButtonsStaysWithinItsMemory)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps memory of its own";
    if (RanInFreshProcess())
        return;
    const size_t before = ResidentPrivateBytes();
    ShowWindowOfButtons();
    const size_t taken = ResidentPrivateBytes() - before;
    RecordProperty("bytes", std::to_string(taken));
    EXPECT_LE(taken, kMostStartBytes) << "the first window took " << taken / kBytesPerKilobyte << " KB";
}

}
