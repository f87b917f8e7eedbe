// plexa-textobjects [--screenshot FILE]: a window with a text object holding paragraphs in three scripts, one of them
// right to left, and characters that only a fallback font has.

#include <Plexa/Plexa.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr SInt16 kWidth = 640;
constexpr SInt16 kTextHeight = 170;
constexpr SInt16 kMargin = 16;
constexpr EventTimerInterval kSettlingTime = 0.6;

constexpr std::u16string_view kParagraphs = u"Plexa lays out styled Unicode text, wrapped at the edge of its view.\n"
                                            u"Ελληνικά: η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"
                                            u"עברית: השועל החום המהיר קופץ מעל הכלב העצלן.\n"
                                            u"Only a fallback font has this one: ∮ ☃.";

struct Panes {
    RUVObject text = nullptr;
};

DwContextRef ContextOf(EventRef inEvent)
{
    DwContextRef context = nullptr;
    GetEventParameter(inEvent, kEventParamDwContextRef, typeDwContextRef, nullptr, sizeof(context), nullptr, &context);
    return context;
}

OSStatus DrawText(EventHandlerCallRef, EventRef inEvent, void* inPanes)
{
    const auto* panes = static_cast<const Panes*>(inPanes);
    const Rect all { 0, 0, kTextHeight, kWidth };
    if (DwContextRef context = ContextOf(inEvent); context != nullptr)
        RUVRedraw(panes->text, context, &all);
    return noErr;
}

ControlRef AddPane(WindowRef inWindow, SInt16 inTop, SInt16 inHeight, EventHandlerProcPtr inDraw, Panes* inPanes)
{
    const Rect bounds { inTop, kMargin, static_cast<SInt16>(inTop + inHeight), static_cast<SInt16>(kMargin + kWidth) };
    ControlRef pane = nullptr;
    CreateUserPaneControl(inWindow, &bounds, 0, &pane);
    const EventTypeSpec draw { kEventClassControl, kEventControlDraw };
    InstallEventHandler(GetControlEventTarget(pane), inDraw, 1, &draw, inPanes, nullptr);
    return pane;
}

void RunFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

}

int main(int argc, char** argv)
{
    const bool takesPicture = argc > 2 && std::string_view(argv[1]) == "--screenshot";
    const Rect bounds { 80, 80, static_cast<SInt16>(80 + 2 * kMargin + kTextHeight),
        static_cast<SInt16>(80 + 2 * kMargin + kWidth) };
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &bounds,
            &window)
        != noErr)
        return EXIT_FAILURE;
    SetWindowTitleWithKyString(window, KYSTR("Text objects"));

    Panes panes;
    const PxRect frame { { 0, 0 }, { kWidth, kTextHeight } };
    if (RUVCreateObject(
            &frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask, &panes.text)
        != noErr)
        return EXIT_FAILURE;
    RUVSetData(panes.text, 'utxt', kParagraphs.data(), kParagraphs.size() * sizeof(char16_t), 0, kRUVEndOffset);
    RUVSetSelection(panes.text, 6, 11);
    AddPane(window, kMargin, kTextHeight, DrawText, &panes);
    ShowWindow(window);

    int result = EXIT_SUCCESS;
    if (takesPicture) {
        RunFor(kSettlingTime);
        if (DwSWriteScreenToPNG(argv[2]) != kDwSErrorSuccess) {
            std::fprintf(stderr, "plexa-textobjects: cannot write %s\n", argv[2]);
            result = EXIT_FAILURE;
        }
    } else {
        RunApplicationEventLoop();
    }
    RUVDeleteObject(panes.text);
    DisposeWindow(window);
    return result;
}
