// plexa-keyboardmenu [--screenshot FILE]: the keyboard menu in the menu bar with the built-in layout and one
// compiled from an XML layout file, switched by the menu and by the next-input hot key, and a window that shows the
// key script and the layout that typing uses. The program asks for the in-application keyboard menu, which stands in
// its own menu bar.

#include <Plexa/Plexa.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr SInt32 kMirrorLayoutID = 5100;
constexpr SInt16 kWidth = 420;
constexpr SInt16 kHeight = 96;
constexpr EventTimerInterval kSettlingTime = 0.5;

/// Letters of the top row in the other order; the rest as usual.
constexpr std::string_view kMirrorLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<keyboard group="0" id="5100" name="Plexa Mirror" maxout="1">
  <layouts>
    <layout first="0" last="255" modifiers="mods" mapSet="keys"/>
  </layouts>
  <modifierMap id="mods" defaultIndex="0">
    <keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect>
    <keyMapSelect mapIndex="1"><modifier keys="anyShift caps?"/></keyMapSelect>
  </modifierMap>
  <keyMapSet id="keys">
    <keyMap index="0">
      <key code="12" output="p"/><key code="13" output="o"/><key code="14" output="i"/><key code="15" output="u"/>
      <key code="17" output="y"/><key code="16" output="t"/><key code="32" output="r"/><key code="34" output="e"/>
      <key code="31" output="w"/><key code="35" output="q"/><key code="49" output=" "/>
    </keyMap>
    <keyMap index="1">
      <key code="12" output="P"/><key code="13" output="O"/><key code="14" output="I"/><key code="15" output="U"/>
      <key code="17" output="Y"/><key code="16" output="T"/><key code="32" output="R"/><key code="34" output="E"/>
      <key code="31" output="W"/><key code="35" output="Q"/><key code="49" output=" "/>
    </keyMap>
  </keyMapSet>
</keyboard>
)";

void InstallMirrorLayout()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path home = data != nullptr && *data != '\0'
        ? std::filesystem::path(data)
        : std::filesystem::path(std::getenv("HOME") != nullptr ? std::getenv("HOME") : ".") / ".local/share";
    const std::filesystem::path folder = home / "Plexa/Keyboard Layouts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Mirror.keylayout") << kMirrorLayout;
}

void EnableLayout(SInt32 inLayoutID)
{
    if (TSMInputSourceRef source = TSMCreateInputSourceForKeyboardLayoutID(inLayoutID)) {
        TSMEnableInputSource(source);
        KyRelease(source);
    }
}

std::string CurrentLayoutName()
{
    KeyboardLayoutRef layout = nullptr;
    const void* name = nullptr;
    if (KLGetCurrentKeyboardLayout(&layout) != noErr || layout == nullptr
        || KLGetKeyboardLayoutProperty(layout, kKLLocalizedName, &name) != noErr || name == nullptr)
        return "(none)";
    char text[128] {};
    KyStringGetCString(static_cast<KyStringRef>(name), text, sizeof text, kKyStringEncodingUTF8);
    return text;
}

/// Two lines: the key script and the layout that typing uses.
OSStatus DrawState(EventHandlerCallRef, EventRef inEvent, void*)
{
    DwContextRef context = nullptr;
    GetEventParameter(inEvent, kEventParamDwContextRef, typeDwContextRef, nullptr, sizeof context, nullptr, &context);
    if (context == nullptr)
        return noErr;
    const std::string lines[] = { "Key script: " + std::to_string(GetScriptManagerVariable(smKeyScript)),
        "Keyboard layout: " + CurrentLayoutName() };
    for (size_t i = 0; i < std::size(lines); ++i) {
        const auto text = KyStringCreateWithCString(nullptr, lines[i].c_str(), kKyStringEncodingUTF8);
        const Rect box { static_cast<SInt16>(12 + 28 * i), 16, static_cast<SInt16>(36 + 28 * i), kWidth };
        DrawThemeTextBox(text, kThemeSystemFont, kThemeStateActive, false, &box, teFlushLeft, context);
        KyRelease(text);
    }
    return noErr;
}

/// Any change of the selected input, by the menu, the hot key or the host's keyboard, shows in the pane.
void RedrawPane(ToolboxMessage, void*, void* inPane)
{
    PxViewSetNeedsDisplay(static_cast<ControlRef>(inPane), true);
}

void RunFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

bool WritePicture(const char* inPath)
{
    if (DwSWriteScreenToPNG(inPath) == kDwSErrorSuccess)
        return true;
    std::fprintf(stderr, "plexa-keyboardmenu: cannot write %s\n", inPath);
    return false;
}

struct Snapshot {
    const char* path;
    bool written = false;
};

/// Opens the keyboard menu with a click on its title, pictures it open, then chooses its second item.
void ChooseSecondItemByMenu(Snapshot& ioPicture)
{
    static constexpr DwPoint kTitle { 236, 11 }, kSecondItem { 290, 55 };
    DwSInjectMouseMove(kTitle);
    DwSInjectMouseButton(0, true, 1);
    EventLoopTimerRef timer = nullptr;
    const auto picture = [](EventLoopTimerRef, void* inPicture) {
        auto* picture = static_cast<Snapshot*>(inPicture);
        picture->written = WritePicture(picture->path);
        DwSInjectMouseMove(kSecondItem);
        DwSInjectMouseButton(0, false, 1);
    };
    InstallEventLoopTimer(GetMainEventLoop(), kSettlingTime, 0, picture, &ioPicture, &timer);
    RunFor(2 * kSettlingTime + kSettlingTime);
    RemoveEventLoopTimer(timer);
}

/// The next input, as the command-option-space hot key asks for it.
void PressNextInputHotKey()
{
    void* context = nullptr;
    SelectNextInputSource(0, &context);
    SelectNextInputSource(1, &context);
    SelectNextInputSource(4, &context);
}

}

int main(int argc, char** argv)
{
    const bool takesPicture = argc > 2 && std::string_view(argv[1]) == "--screenshot";
    // Read once, when the keyboard menu is first built.
    setenv("TSMOldKeyboardMenuEnabled", "1", true);
    InstallMirrorLayout();
    EnableLayout(0);
    EnableLayout(kMirrorLayoutID);
    RebuildKeybdMenu();

    const Rect bounds { 80, 80, static_cast<SInt16>(80 + kHeight), static_cast<SInt16>(80 + kWidth) };
    WindowRef window = nullptr;
    if (CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &bounds,
            &window)
        != noErr)
        return EXIT_FAILURE;
    SetWindowTitleWithKyString(window, KYSTR("Keyboard menu"));
    const Rect paneBounds { 0, 0, kHeight, kWidth };
    ControlRef pane = nullptr;
    CreateUserPaneControl(window, &paneBounds, 0, &pane);
    const EventTypeSpec draw { kEventClassControl, kEventControlDraw };
    InstallEventHandler(GetControlEventTarget(pane), DrawState, 1, &draw, nullptr, nullptr);
    RegisterToolboxListener(RedrawPane, kToolboxMessageSelectedInputSourcesChanged, pane);
    ShowWindow(window);

    int result = EXIT_SUCCESS;
    if (takesPicture) {
        RunFor(kSettlingTime);
        PressNextInputHotKey();
        RunFor(kSettlingTime);
        const std::string switched = std::string(argv[2]) + ".hotkey.png";
        const bool hotKeyPictured = WritePicture(switched.c_str());
        Snapshot menu { argv[2] };
        ChooseSecondItemByMenu(menu);
        RunFor(kSettlingTime);
        const std::string chosen = std::string(argv[2]) + ".chosen.png";
        if (!hotKeyPictured || !menu.written || !WritePicture(chosen.c_str()))
            result = EXIT_FAILURE;
    } else {
        RunApplicationEventLoop();
    }
    DisposeWindow(window);
    return result;
}
