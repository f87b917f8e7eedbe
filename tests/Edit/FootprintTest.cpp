// What the editor costs the machine when nobody is using it: a document at rest wakes the program only for its caret's
// blink, and document windows that open and close leave the heap as they found it.

#include "EditorFixture.h"
#include "Support/FreshProcess.h"

#include <Platform/Clock.h>
#include <Platform/KyRunLoop.h>
#include <Plexa/InputState.h>

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

/// Long enough for a window to finish appearing and for whatever its text starts (the spelling checker, say) to end.
constexpr double kSettlingTime = 2;
constexpr double kIdleTime = 10;
/// The wakes of the desk's own steps during a wait: the one that ends the wait and the one that quits the loop.
constexpr int kDeskWakes = 2;
/// A blink draws the caret and wakes the program three times: for the blink, for the screen's notice that the flush of
/// its drawing was shown, and for the flush that the notice's pass puts off to the end of the flush interval.
constexpr int kWakesPerBlink = 3;

constexpr int kWarmUpWindows = 100;
constexpr int kWindows = 1000;
/// The smallest block that the allocator hands out, its header included: a window that leaves even one behind grows
/// the heap by this.
constexpr size_t kLeastLeak = 32;
/// The C library's allocator setting, and the value that leaves out its per-thread caches of freed blocks.
constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
constexpr const char* kNoThreadCache = "glibc.malloc.tcache_count=0";

/// A few paragraphs that wrap, as a document's text.
std::u16string Paragraphs()
{
    constexpr int kParagraphs = 20;
    std::u16string text;
    for (int paragraph = 0; paragraph < kParagraphs; ++paragraph)
        text += u"A paragraph of a document, long enough to wrap once or twice in a window of this width, so that the "
                u"text object lays out lines as it does for any document.\r";
    return text;
}

/// Whether a sanitizer's allocator stands in for the system's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// The bytes allocated and not freed, in small blocks and in mapped ones.
size_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

/// A document window as the editor makes one: the toolbar, then the text object with its scroll bar, its text and the
/// focus. Its title is always the same: the editor numbers its untitled windows, and the caches of laid-out text
/// would keep a thousand numbers, up to their bounds, as they keep any text that has been shown.
class DocumentWindow {
public:
    explicit DocumentWindow(const std::u16string& inText)
    {
        constexpr Rect kBounds = Box(60, 60, 620, 440);
        constexpr RUVFrameOptions kOptions =
            kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask | kRUVWantVScrollBarMask | kRUVDrawGrowIconMask;
        CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute | kWindowToolbarButtonAttribute,
            &kBounds, &fWindow);
        EXPECT_NE(fWindow, nullptr);
        SetWindowToolbar(fWindow, EditorToolbar());
        ShowHideWindowToolbar(fWindow, true, false);
        EXPECT_EQ(RUVNewObject(
                      nullptr, fWindow, nullptr, kOptions, 0, 0, kRUVTextEncodingUnicode, &fObject, nullptr, nullptr),
            noErr);
        RUVSetData(fObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset);
        SetWindowTitleWithKyString(fWindow, KYSTR("Document"));
        ShowWindow(fWindow);
        RUVFocus(fObject, true);
    }
    DocumentWindow(const DocumentWindow&) = delete;
    ~DocumentWindow()
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }

private:
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

class FootprintTest : public EditorFixture {
protected:
    /// How many times the main run loop wakes while the desk waits.
    int WakesWhileWaiting(double inSeconds)
    {
        int wakes = 0;
        const KyRunLoopObserverContext context { .info = &wakes };
        const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void* ioWakes) {
            ++*static_cast<int*>(ioWakes);
        };
        const KyRunLoopObserverRef observer =
            KyRunLoopObserverCreate(nullptr, kKyRunLoopAfterWaiting, true, 0, count, &context);
        KyRunLoopAddObserver(KyRunLoopGetMain(), observer, kKyRunLoopCommonModes);
        fDesk.Wait(inSeconds).Run();
        KyRunLoopObserverInvalidate(observer);
        KyRelease(observer);
        return wakes;
    }

    /// Opens a window, lets it draw and handle what its showing brings, and closes it.
    void OpenAndClose(const std::u16string& inText)
    {
        {
            const DocumentWindow window(inText);
            fDesk.Run();
        }
        fDesk.Run();
    }
};

}

TEST_F(FootprintTest, ADocumentAtRestWakesTheProgramOnlyForItsCaretsBlink)
{
    Set(Paragraphs());
    RUVSetSelection(Object(), kRUVEndOffset, kRUVEndOffset);
    fDesk.Wait(kSettlingTime).Run();

    const double blink = double(GetCaretTime()) / kTicksPerSecond;
    const double blinks = kIdleTime / blink;
    const int wakes = WakesWhileWaiting(kIdleTime);
    EXPECT_LE(wakes, kWakesPerBlink * std::ceil(blinks) + kDeskWakes)
        << "in " << kIdleTime << " s, with the caret blinking every " << blink << " s";
    // Each blink wakes the program, or the count has missed its wakes.
    EXPECT_GE(wakes, std::floor(blinks));
    RecordProperty("wakes", wakes);
}

TEST_F(FootprintTest, AThousandDocumentWindowsOpenedAndClosedLeaveTheHeapAsItWas)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' allocators keep freed blocks back and count them apart";
    // The allocator's per-thread caches keep some freed blocks back, which the count takes for blocks in use: the
    // windows open in a process that has none.
    setenv(kTunablesVariable, kNoThreadCache, true);
    const bool ranElsewhere = RanInFreshProcess();
    unsetenv(kTunablesVariable);
    if (ranElsewhere)
        return;
    const std::u16string text = Paragraphs();
    // The first windows fill the caches that every window shares: fonts, toolbar images, laid-out words.
    for (int window = 0; window < kWarmUpWindows; ++window)
        ASSERT_NO_FATAL_FAILURE(OpenAndClose(text));
    const size_t before = HeapInUse();
    for (int window = 0; window < kWindows; ++window)
        ASSERT_NO_FATAL_FAILURE(OpenAndClose(text));
    const size_t after = HeapInUse();
    const double grown = double(after) - double(before);
    EXPECT_LT(grown, double(kWindows * kLeastLeak) / 2)
        << "the heap in use went from " << before << " to " << after << " bytes over " << kWindows << " windows";
    RecordProperty("bytes grown", std::to_string(grown));
}
