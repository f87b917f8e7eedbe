// The X11 host, on a virtual X server of the test's own and with input from xdotool. Without those tools it is skipped.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/ScaleFactor.h"
#include "Support/TestFolder.h"
#include "WindowServer/Screen.h"
#include "WindowServer/ServerTest.h"
#include "WindowServer/X11/HostKeymap.h"

#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>
#include <Platform/VirtualKeys.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr char kScreen[] = "640x480x24";
constexpr Rect kWholeScreen { 0, 0, kHeight, kWidth };
constexpr double kTimeLimit = 20;

/// Starts a virtual X server that ends with this process, and names it in DISPLAY.
pid_t StartXServer(bool inSharesMemory = true, const std::string& inScreen = kScreen)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        const char* const withoutExtension[] = { "-extension", "MIT-SHM" };
        const std::string channelName = std::to_string(channel[1]);
        std::vector<const char*> arguments { "Xvfb", "-displayfd", channelName.c_str(), "-screen", "0",
            inScreen.c_str(), "-nocursor", "-fbdir", TestFolder().c_str() };
        if (!inSharesMemory)
            arguments.insert(arguments.end(), std::begin(withoutExtension), std::end(withoutExtension));
        arguments.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(EXIT_FAILURE);
    }
    close(channel[1]);
    std::string display = ":";
    for (char digit; read(channel[0], &digit, 1) == 1 && digit != '\n';)
        display += digit;
    close(channel[0]);
    setenv("DISPLAY", display.c_str(), true);
    unsetenv("PLEXA_DISPLAY");
    return server;
}

/// What the X server shows: the end of its frame buffer's file.
std::vector<UInt32> ReadXScreen()
{
    std::vector<UInt32> pixels(kWidth * kHeight);
    const std::streamoff size = pixels.size() * sizeof(UInt32);
    std::ifstream(TestFolder() + "/Xvfb_screen0", std::ios::binary)
        .seekg(-size, std::ios::end)
        .read(reinterpret_cast<char*>(pixels.data()), size);
    for (UInt32& pixel : pixels)
        pixel |= 0xFF000000;
    return pixels;
}

/// Runs the main loop until something has come about in another process.
bool Eventually(const std::function<bool()>& inCondition)
{
    for (const double start = SecondsSinceStartup(); SecondsSinceStartup() - start < kTimeLimit;
         KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.01, true)) {
        if (inCondition())
            return true;
    }
    return false;
}

/// Runs a command in another thread while the main loop turns, so that the loop can answer it, and gives its output.
std::string OutputWhileLooping(const std::string& inCommand)
{
    std::string output;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        FILE* pipe = popen(inCommand.c_str(), "r");
        char buffer[256];
        for (size_t count; pipe != nullptr && (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, count);
        if (pipe != nullptr)
            pclose(pipe);
        done = true;
    });
    Eventually([&] { return done.load(); });
    reader.join();
    return output;
}

/// More than the host's programs send in one piece, and less than the clipboard takes.
constexpr size_t kIncrementedImageSize = size_t { 6 } << 20;

/// Bytes that repeat in no short period, as an image's would not.
std::string PatternedBytes(size_t inCount)
{
    std::string bytes(inCount, '\0');
    for (size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<char>(index * 7 + index / 251);
    return bytes;
}

/// The bytes of a flavour of the clipboard pasteboard, as the toolbox reads them; empty where it has none.
std::string ClipboardFlavor(PasteboardRef inClipboard, KyStringRef inFlavor)
{
    PasteboardSynchronize(inClipboard);
    PasteboardItemID item = nullptr;
    KyDataRef data = nullptr;
    if (PasteboardGetItemIdentifier(inClipboard, 1, &item) != noErr
        || PasteboardCopyItemFlavorData(inClipboard, item, inFlavor, &data) != noErr)
        return {};
    std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data)));
    KyRelease(data);
    return bytes;
}

/// The clipboard pasteboard's text; empty where it has none.
std::u16string ClipboardText(PasteboardRef inClipboard)
{
    const std::string bytes = ClipboardFlavor(inClipboard, kUTTypeUTF16PlainText);
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

/// Copies the text, as this process's own.
OSStatus Copy(PasteboardRef inClipboard, const std::u16string& inText)
{
    if (const OSStatus cleared = PasteboardClear(inClipboard); cleared != noErr)
        return cleared;
    KyDataRef data =
        KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inText.data()), KyIndex(inText.size() * sizeof(char16_t)));
    const OSStatus put = PasteboardPutItemFlavor(inClipboard, PasteboardItemID(1), kUTTypeUTF16PlainText, data, 0);
    KyRelease(data);
    return put;
}

/// Copies the bytes as a PNG image, as this process's own.
OSStatus CopyImage(PasteboardRef inClipboard, const std::string& inImage)
{
    if (const OSStatus cleared = PasteboardClear(inClipboard); cleared != noErr)
        return cleared;
    KyDataRef data = KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inImage.data()), KyIndex(inImage.size()));
    const OSStatus put = PasteboardPutItemFlavor(inClipboard, PasteboardItemID(1), kUTTypePNG, data, 0);
    KyRelease(data);
    return put;
}

/// Starts xclip holding the text on the clipboard until it is ended.
pid_t StartClipboardOwner(const std::string& inText)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t owner = fork();
    if (owner == 0) {
        dup2(channel[0], STDIN_FILENO);
        close(channel[1]);
        execlp("xclip", "xclip", "-i", "-quiet", "-selection", "clipboard", nullptr);
        _exit(EXIT_FAILURE);
    }
    close(channel[0]);
    if (write(channel[1], inText.data(), inText.size()) != ssize_t(inText.size()))
        return -1;
    close(channel[1]);
    return owner;
}

/// An atom of the X server.
xcb_atom_t AtomNamed(xcb_connection_t* inConnection, std::string_view inName)
{
    const Owned<xcb_intern_atom_reply_t*, std::free> reply(xcb_intern_atom_reply(
        inConnection, xcb_intern_atom(inConnection, false, uint16_t(inName.size()), inName.data()), nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

/// How a test's owner of the clipboard answers: one form in `pieces` increments of the piece, each `gap` after the
/// requestor took the one before, and, where it is named, another form whole. Once it has claimed the clipboard anew
/// it answers the trickled form whole, as `reclaimed`.
struct Trickle {
    const char* form;
    int pieces;
    std::chrono::milliseconds gap;
    std::string piece;
    const char* wholeForm = nullptr;
    std::string whole = {};
    std::string reclaimed = {};
};

/// A program of the host, on a thread of the test, that takes the clipboard and answers as the trickle says.
class TricklingOwner {
public:
    explicit TricklingOwner(Trickle inTrickle)
        : fTrickle(std::move(inTrickle))
        , fConnection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
        fWindow = xcb_generate_id(fConnection);
        xcb_create_window(fConnection, 0, fWindow, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(fConnection, fWindow, AtomNamed(fConnection, "CLIPBOARD"), XCB_CURRENT_TIME);
        // A request answered after the claim: the clipboard is ours before any paste that follows asks for it.
        std::free(xcb_get_input_focus_reply(fConnection, xcb_get_input_focus(fConnection), nullptr));
        fThread = std::thread([this] { Serve(); });
    }
    TricklingOwner(const TricklingOwner&) = delete;

    ~TricklingOwner()
    {
        fStops = true;
        fThread.join();
    }

    int PiecesSent() const { return fPiecesSent; }

    /// Claims the clipboard again with the same window, as a program does that keeps one window for all its copies.
    void Reclaim()
    {
        fReclaimed = true;
        xcb_set_selection_owner(fConnection, fWindow, AtomNamed(fConnection, "CLIPBOARD"), XCB_CURRENT_TIME);
        xcb_flush(fConnection);
    }

private:
    void Serve()
    {
        const xcb_atom_t targets = AtomNamed(fConnection, "TARGETS"), trickled = AtomNamed(fConnection, fTrickle.form),
                         increments = AtomNamed(fConnection, "INCR");
        const xcb_atom_t whole =
            fTrickle.wholeForm != nullptr ? AtomNamed(fConnection, fTrickle.wholeForm) : xcb_atom_t { XCB_NONE };
        xcb_selection_request_event_t request {};
        std::optional<std::chrono::steady_clock::time_point> nextPiece;
        while (!fStops) {
            if (nextPiece && std::chrono::steady_clock::now() >= *nextPiece) {
                const std::string& piece = fPiecesSent < fTrickle.pieces ? fTrickle.piece : std::string();
                xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, trickled,
                    8, uint32_t(piece.size()), piece.data());
                xcb_flush(fConnection);
                ++fPiecesSent;
                nextPiece.reset();
            }
            const Owned<xcb_generic_event_t*, std::free> event(xcb_poll_for_event(fConnection));
            if (event == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto& change = *reinterpret_cast<const xcb_property_notify_event_t*>(event.Get());
                if (change.window == request.requestor && change.atom == request.property
                    && change.state == XCB_PROPERTY_DELETE && fPiecesSent <= fTrickle.pieces)
                    nextPiece = std::chrono::steady_clock::now() + fTrickle.gap;
                continue;
            }
            if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST)
                continue;
            request = *reinterpret_cast<const xcb_selection_request_event_t*>(event.Get());
            xcb_selection_notify_event_t notice {};
            notice.response_type = XCB_SELECTION_NOTIFY;
            notice.time = request.time;
            notice.requestor = request.requestor;
            notice.selection = request.selection;
            notice.target = request.target;
            notice.property = request.property;
            if (request.target == targets) {
                const xcb_atom_t offered[] = { targets, trickled, whole };
                xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                    XCB_ATOM_ATOM, 32, whole != XCB_NONE ? 3 : 2, offered);
            } else if (request.target == trickled && fReclaimed) {
                xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, trickled,
                    8, uint32_t(fTrickle.reclaimed.size()), fTrickle.reclaimed.data());
            } else if (request.target == trickled) {
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(fConnection, request.requestor, XCB_CW_EVENT_MASK, &mask);
                const uint32_t size = uint32_t(fTrickle.pieces * fTrickle.piece.size());
                xcb_change_property(
                    fConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, increments, 32, 1, &size);
            } else if (request.target == whole && whole != XCB_NONE) {
                xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, whole, 8,
                    uint32_t(fTrickle.whole.size()), fTrickle.whole.data());
            } else {
                notice.property = XCB_NONE;
            }
            xcb_send_event(
                fConnection, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notice));
            xcb_flush(fConnection);
        }
    }

    const Trickle fTrickle;
    const Owned<xcb_connection_t*, xcb_disconnect> fConnection;
    xcb_window_t fWindow = XCB_NONE;
    std::atomic<bool> fStops = false;
    std::atomic<bool> fReclaimed = false;
    std::atomic<int> fPiecesSent = 0;
    std::thread fThread;
};

/// An owner of the clipboard that answers its text whole, in one piece, and offers one more form that nobody asks for.
std::unique_ptr<TricklingOwner> WholeCopyOwner(const std::string& inText)
{
    return std::make_unique<TricklingOwner>(Trickle { .form = "text/x-never-asked",
        .pieces = 0,
        .gap = std::chrono::milliseconds(0),
        .piece = "",
        .wholeForm = "UTF8_STRING",
        .whole = inText });
}

/// A key code that the X server's keymap binds to nothing, as the programs that type through one take it; 0 where every
/// code is bound.
xcb_keycode_t UnboundCode(xcb_connection_t* inConnection)
{
    const xcb_setup_t* setup = xcb_get_setup(inConnection);
    const Owned<xcb_get_keyboard_mapping_reply_t*, std::free> mapping(xcb_get_keyboard_mapping_reply(inConnection,
        xcb_get_keyboard_mapping(inConnection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    if (mapping == nullptr)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        const xcb_keysym_t* own = symbols + (code - setup->min_keycode) * mapping->keysyms_per_keycode;
        if (std::all_of(own, own + mapping->keysyms_per_keycode, [](xcb_keysym_t inSymbol) { return inSymbol == 0; }))
            return xcb_keycode_t(code);
    }
    return 0;
}

/// The server picks its host when it starts, once per process, so each test runs in a process of its own.
class X11HostTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb and xdotool are needed";
    }

    /// Starts a virtual X server with the scene shown, and opens the clipboard pasteboard, for the caller to release.
    PasteboardRef ClipboardOnNewServer()
    {
        StartXServer();
        ShowScene();
        PasteboardRef clipboard = nullptr;
        EXPECT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
        return clipboard;
    }

    void ShowScene()
    {
        Show(Box(250, 200, 200, 150), kBlue);
        const DwSWindowID window = Show(Box(100, 100, 200, 150), 0xC0FF0000);
        DwSSetWindowShadowAndRimParameters(fConnection, window, 9, 0.8f, 0, 8, kDwSShadowRim);
        DwSAddDragRegion(fConnection, window, MakeRegion(Box(0, 0, 200, 20)));
    }

    /// Plays the scene in another process, which has no display, with a drag of the red window or without.
    std::vector<UInt32> PixelsInMemory(bool inDrags = true)
    {
        const std::string path = TestFolder() + "/memory";
        std::vector<UInt32> pixels(kWidth * kHeight);
        if (fork() == 0) {
            ShowScene();
            // The desk gives the screen its first size back when it ends, so the pixels are read before.
            Desk desk(Desk::Loop::kPlatform);
            desk.ResizeScreen(kWidth, kHeight);
            if (inDrags)
                desk.Drag(At(110, 110), At(180, 150));
            desk.Run();
            pixels = Desk::Pixels(kWholeScreen);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(UInt32));
            _exit(EXIT_SUCCESS);
        }
        wait(nullptr);
        std::ifstream(path, std::ios::binary)
            .read(reinterpret_cast<char*>(pixels.data()), pixels.size() * sizeof(UInt32));
        return pixels;
    }
};

/// Tests of the clipboard that another program of the host, xclip, takes part in.
class X11ClipboardTest : public X11HostTest {
protected:
    void SetUp() override
    {
        X11HostTest::SetUp();
        if (!IsSkipped() && std::system("command -v xclip >/dev/null") != 0)
            GTEST_SKIP() << "xclip is needed";
    }
};

TEST_F(X11HostTest, TheSameInputGivesTheSamePixelsAsInMemory)
{
    if (RanInFreshProcess())
        return;
    const std::vector<UInt32> expected = PixelsInMemory();
    StartXServer();
    ShowScene();
    ASSERT_TRUE(Eventually([] { return ReadXScreen() == Desk::Pixels(kWholeScreen); }));

    ASSERT_EQ(std::system(
                  "xdotool mousemove 110 110 mousedown 1 mousemove 180 150 mouseup 1 click 4 key ctrl+q key KP_Enter"),
        0);
    EXPECT_TRUE(Eventually([&] { return ReadXScreen() == expected; }));

    std::vector<DwSEventRecord> records;
    ASSERT_TRUE(Eventually([&] {
        std::ranges::copy(Take(DwSEventMaskBit(kDwSEventKeyDown) | DwSEventMaskBit(kDwSEventScrollWheel)),
            std::back_inserter(records));
        return records.size() == 3;
    }));
    EXPECT_EQ(records[0].data.scrollWheel.deltaAxis1, 1);
    EXPECT_EQ(records[1].data.key.keyCode, kVirtualKeyQ);
    EXPECT_EQ(records[1].flags, kDwSFlagCommand);
    EXPECT_EQ(records[2].data.key.keyCode, kVirtualKeyKeypadEnter);

    ASSERT_EQ(std::system("xdotool search --class Plexa windowsize 500 400"), 0);
    EXPECT_TRUE(Eventually([] { return DwDisplayBounds(DwMainDisplayID()) == Box(0, 0, 500, 400); }));
}

// A screen of twice the default size in pixels holds the default size in points.
TEST_F(X11HostTest, AtAScaleFactorTheScreenKeepsItsSizeInPointsWhereTheHostHasRoom)
{
    if (RanInFreshProcess())
        return;
    constexpr float kFactor = 2;
    const ScaleFactorSetting factor(kFactor);
    StartXServer(true,
        std::to_string(int(WindowServer::Screen::kDefaultWidth * kFactor)) + "x"
            + std::to_string(int(WindowServer::Screen::kDefaultHeight * kFactor)) + "x24");
    Show(Box(0, 0, 10, 10), kRed);
    EXPECT_EQ(DwDisplayBounds(DwMainDisplayID()),
        Box(0, 0, int(WindowServer::Screen::kDefaultWidth * kFactor),
            int(WindowServer::Screen::kDefaultHeight * kFactor)));
}

// Nothing here asks for the screen's picture, so each box is drawn straight into what goes to the X server.
TEST_F(X11HostTest, TheScreenDrawnForTheHostAloneHasThePixelsOfTheScreenInMemory)
{
    if (RanInFreshProcess())
        return;
    const std::vector<UInt32> expected = PixelsInMemory(false);
    StartXServer();
    ShowScene();
    DwSSynchronizeDisplay();
    EXPECT_TRUE(ReadXScreen() == expected);
}

// The screen holds more pixels than are sent at one turn, so the whole of it also shows that the turns add up.
TEST_F(X11HostTest, WithoutSharedMemoryThePixelsGoThroughTheSocket)
{
    if (RanInFreshProcess())
        return;
    StartXServer(false);
    ShowScene();
    DwSSynchronizeDisplay();
    EXPECT_TRUE(ReadXScreen() == Desk::Pixels(kWholeScreen));
}

TEST_F(X11HostTest, ALostConnectionEndsTheProcessWithALine)
{
    if (RanInFreshProcess())
        return;
    const auto loseDisplay = [&] {
        const pid_t server = StartXServer();
        ShowScene();
        kill(server, SIGTERM);
        Eventually([] { return false; });
    };
    EXPECT_EXIT(loseDisplay(), testing::ExitedWithCode(EXIT_FAILURE), "connection to the X display was lost");
}

TEST_F(X11HostTest, ADisplayThatCannotBeOpenedLeavesTheScreenInMemory)
{
    if (RanInFreshProcess())
        return;
    setenv("DISPLAY", "no display", true);
    unsetenv("PLEXA_DISPLAY");
    testing::internal::CaptureStderr();
    Show(Box(0, 0, 10, 10), kRed);
    EXPECT_EQ(Desk::Pixel(At(5, 5)), kRed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Plexa: the X display \"no display\" cannot be opened, so the screen stays in memory.\n");
}

TEST_F(X11ClipboardTest, TheClipboardIsSharedWithTheHostsOtherProgramsBothWaysAsTextAndAsAnImage)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);

    const std::u16string copied = u"h\u00e9llo \u20ac";
    ASSERT_EQ(Copy(clipboard, copied), noErr);
    EXPECT_EQ(OutputWhileLooping("timeout 5 xclip -o -selection clipboard"), "h\u00e9llo \u20ac");
    // The euro sign has no place in Latin-1, so the text is not offered as STRING.
    EXPECT_EQ(OutputWhileLooping("timeout 5 xclip -o -selection clipboard -t TARGETS"),
        "TARGETS\nTIMESTAMP\nUTF8_STRING\ntext/plain;charset=utf-8\nTEXT\n");
    EXPECT_EQ(ClipboardText(clipboard), copied) << "what this process copied stays its own";
    // The host's programs end their lines with a line feed, whichever line end the text was copied with.
    const std::u16string lines = u"one\rtwo\r\nthree\nfour\r";
    ASSERT_EQ(Copy(clipboard, lines), noErr);
    for (const char* target : { "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT" })
        EXPECT_EQ(OutputWhileLooping(std::string("timeout 5 xclip -o -selection clipboard -t '") + target + "'"),
            "one\ntwo\nthree\nfour\n")
            << target;
    EXPECT_EQ(ClipboardText(clipboard), lines);

    ASSERT_EQ(std::system("printf 'w\\303\\266rld' | xclip -i -selection clipboard"), 0);
    EXPECT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"w\u00f6rld"; }));
    ASSERT_EQ(std::system("printf 'caf\\351' | xclip -i -selection clipboard -t STRING"), 0);
    EXPECT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"caf\u00e9"; }));
    ASSERT_EQ(std::system("printf 'left\\nright\\n' | xclip -i -selection clipboard"), 0);
    EXPECT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"left\nright\n"; }));
    EXPECT_EQ(PasteboardSynchronize(clipboard) & kPasteboardClientIsOwner, 0u);

    // The bytes of a PNG image, a NUL among them, as this process's copy.
    const std::string image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    ASSERT_EQ(CopyImage(clipboard, image), noErr);
    EXPECT_EQ(
        OutputWhileLooping("timeout 5 xclip -o -selection clipboard -t TARGETS"), "TARGETS\nTIMESTAMP\nimage/png\n");
    EXPECT_EQ(OutputWhileLooping("timeout 5 xclip -o -selection clipboard -t image/png"), image);

    const std::string path = TestFolder() + "/copied.png";
    const std::string theirs("\x89PNG\r\n\x1A\n\0\0\0\rIHDR theirs", 23);
    std::ofstream(path, std::ios::binary) << theirs;
    ASSERT_EQ(std::system(("xclip -i -selection clipboard -t image/png '" + path + "'").c_str()), 0);
    EXPECT_TRUE(Eventually([&] { return ClipboardFlavor(clipboard, kUTTypePNG) == theirs; }));
    EXPECT_EQ(ClipboardText(clipboard), u"") << "an image alone is no text";
    // An image larger than the server takes in one request comes in increments.
    const std::string large = PatternedBytes(kIncrementedImageSize);
    std::ofstream(path, std::ios::binary) << large;
    ASSERT_EQ(std::system(("xclip -i -selection clipboard -t image/png '" + path + "'").c_str()), 0);
    EXPECT_TRUE(Eventually([&] { return ClipboardFlavor(clipboard, kUTTypePNG) == large; }));
    KyRelease(clipboard);
}

// A connection, a window and a thread for the clipboard are made by the first copy or paste, not by the start.
TEST_F(X11HostTest, TheClipboardIsOpenedByItsFirstUse)
{
    if (RanInFreshProcess())
        return;
    StartXServer();
    ShowScene();
    const Owned<xcb_connection_t*, xcb_disconnect> connection(xcb_connect(nullptr, nullptr));
    const auto windows = [&] {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const Owned<xcb_query_tree_reply_t*, std::free> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        return tree != nullptr ? xcb_query_tree_children_length(tree) : -1;
    };
    const int atStart = windows();
    PasteboardRef clipboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
    EXPECT_EQ(windows(), atStart) << "the clipboard pasteboard's making opened the host's clipboard";
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    EXPECT_EQ(windows(), atStart + 1) << "the first copy did not open the host's clipboard";
    KyRelease(clipboard);
}

// A program that takes the clipboard and then never answers costs the paste one bounded wait, and is not asked again.
TEST_F(X11ClipboardTest, AClipboardOwnerThatNeverAnswersLeavesThePasteboardAsItWas)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    const pid_t answering = StartClipboardOwner("theirs");
    ASSERT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"theirs"; }));

    const pid_t silent = StartClipboardOwner("never read");
    ASSERT_TRUE(
        Eventually([] { return OutputWhileLooping("timeout 5 xclip -o -selection clipboard") == "never read"; }));
    kill(silent, SIGSTOP);
    EXPECT_EQ(ClipboardText(clipboard), u"theirs");
    EXPECT_EQ(ClipboardText(clipboard), u"theirs");
    for (const pid_t owner : { answering, silent }) {
        kill(owner, SIGKILL);
        waitpid(owner, nullptr, 0);
    }
    KyRelease(clipboard);
}

// An owner that sends an image in pieces slowly holds a paste no longer than a bounded wait, and what it sent of the
// image is dropped, while the text that it gave whole is pasted.
TEST_F(X11HostTest, AnOwnerThatTricklesAnImageInIncrementsHoldsThePasteForABoundedTime)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    constexpr double kLongestPaste = 4.5;
    {
        // One byte at a time, and many more pieces than a paste can wait for.
        const TricklingOwner owner({ .form = "image/png",
            .pieces = 20,
            .gap = std::chrono::milliseconds(400),
            .piece = "x",
            .wholeForm = "UTF8_STRING",
            .whole = "theirs" });
        const double start = SecondsSinceStartup();
        EXPECT_EQ(ClipboardFlavor(clipboard, kUTTypePNG), "");
        EXPECT_LT(SecondsSinceStartup() - start, kLongestPaste);
        EXPECT_GE(owner.PiecesSent(), 2) << "the image did not come in increments";
        EXPECT_EQ(ClipboardText(clipboard), u"theirs");
        EXPECT_EQ(ClipboardFlavor(clipboard, kUTTypePNG), "") << "the owner is asked again";
        EXPECT_LT(SecondsSinceStartup() - start, kLongestPaste);
    }
    KyRelease(clipboard);
}

// Text that comes in increments for longer than one answer is waited for leaves each form asked for after it the whole
// wait for its answer: the image that the owner also offers is pasted with the text.
TEST_F(X11HostTest, AFormAskedForAfterSlowIncrementsOfTextIsStillWaitedFor)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    const std::string image("\x89PNG\r\n\x1A\n", 8);
    {
        // Five gaps of a quarter of a second for the text: within the bound of a paste, but longer than the wait for
        // one answer.
        const TricklingOwner owner({ .form = "UTF8_STRING",
            .pieces = 4,
            .gap = std::chrono::milliseconds(250),
            .piece = "ab",
            .wholeForm = "image/png",
            .whole = image });
        EXPECT_EQ(ClipboardText(clipboard), u"abababab");
        // What a slow owner gave is not asked for again by the read that follows at once.
        constexpr double kLongestRead = 0.5;
        const double start = SecondsSinceStartup();
        EXPECT_EQ(ClipboardFlavor(clipboard, kUTTypePNG), image);
        EXPECT_LT(SecondsSinceStartup() - start, kLongestRead);
    }
    KyRelease(clipboard);
}

// An owner that was too slow once is asked again as soon as it copies anew, though with the same window.
TEST_F(X11HostTest, AnOwnerThatWasTooSlowIsAskedAgainOnceItClaimsTheClipboardAnew)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    {
        TricklingOwner owner({ .form = "UTF8_STRING",
            .pieces = 20,
            .gap = std::chrono::milliseconds(400),
            .piece = "x",
            .reclaimed = "copied anew" });
        EXPECT_EQ(ClipboardText(clipboard), u"");
        owner.Reclaim();
        EXPECT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"copied anew"; }));
    }
    KyRelease(clipboard);
}

// A paste that memory cuts short while it takes a new owner's copy leaves that owner unknown: the paste right after it
// takes the new copy, and not the copy of the owner before, which was taken a moment earlier.
TEST_F(X11HostTest, APasteThatMemoryCutsShortTakesTheNewOwnersCopyAtTheNextPaste)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    int copies = 0;
    auto previous = WholeCopyOwner("copy 0");
    ASSERT_EQ(ClipboardText(clipboard), u"copy 0");
    constexpr size_t kMostAllocations = 1000;
    SweepFailingAllocations(
        "a paste", kMostAllocations,
        [&](FailingRun& ioRun) {
            // The owner before lives on until the next has claimed the clipboard, so that their windows differ.
            const std::string text = "copy " + std::to_string(++copies);
            auto owner = WholeCopyOwner(text);
            ioRun.During([&] { return PasteboardSynchronize(clipboard); });
            EXPECT_EQ(ClipboardText(clipboard), std::u16string(text.begin(), text.end())) << ioRun.Allowed();
            previous = std::move(owner);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    previous.reset();
    KyRelease(clipboard);
}

// A paste that memory cuts short leaves the clipboard with the copy that it held or with the new one, whole either way,
// or tells the reader that it must synchronise again: the paste cannot tell of a failure, so a copy taken in part
// would pass for all that the other program copied.
TEST_F(X11HostTest, APasteThatMemoryCutsShortLeavesTheClipboardWithAWholeCopy)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    using Held = std::tuple<OSStatus, std::u16string, std::string>;
    // The clipboard's text in both its forms as it holds them, without another look at the host.
    const auto held = [&] {
        KyIndex count = 0;
        PasteboardItemID item = nullptr;
        if (const OSStatus status = PasteboardGetItemCount(clipboard, &count); status != noErr)
            return Held { status, {}, {} };
        if (count != 1 || PasteboardGetItemIdentifier(clipboard, 1, &item) != noErr)
            return Held { OSStatus { badPasteboardIndexErr }, {}, {} };
        const auto bytesOf = [&](KyStringRef inFlavor) {
            Ref<KyDataRef> data;
            if (PasteboardCopyItemFlavorData(clipboard, item, inFlavor, data.Out()) != noErr)
                return std::string();
            return std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data)));
        };
        const std::string units = bytesOf(kUTTypeUTF16PlainText);
        std::u16string text(units.size() / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), units.data(), text.size() * sizeof(char16_t));
        return Held { noErr, text, bytesOf(kUTTypeUTF8PlainText) };
    };
    const auto whole = [](const std::string& inText) {
        return Held { noErr, std::u16string(inText.begin(), inText.end()), inText };
    };
    const Held behind { badPasteboardSyncErr, {}, {} };
    int copies = 0;
    std::string before = "copy 0";
    auto previous = WholeCopyOwner(before);
    ASSERT_EQ(ClipboardText(clipboard), u"copy 0");
    constexpr size_t kMostAllocations = 1000;
    SweepFailingAllocations(
        "a paste", kMostAllocations,
        [&](FailingRun& ioRun) {
            const std::string text = "copy " + std::to_string(++copies);
            auto owner = WholeCopyOwner(text);
            ioRun.During([&] { return PasteboardSynchronize(clipboard); });
            const Held now = held();
            if (ioRun.Refused()) {
                EXPECT_TRUE(now == whole(before) || now == whole(text) || now == behind)
                    << ioRun.Allowed() << " allowed: " << std::get<OSStatus>(now) << " \"" << std::get<2>(now)
                    << "\" in place of \"" << text << "\"";
            } else {
                EXPECT_EQ(now, whole(text));
            }
            if (now == whole(text))
                before = text;
            previous = std::move(owner);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    previous.reset();
    KyRelease(clipboard);
}

// A connection that has failed once it was open is put away at the next use: this process's copy, which its window
// held, is claimed anew on the connection opened in its place.
TEST_F(X11ClipboardTest, AConnectionThatFailsIsOpenedAnewAndTheCopyItHeldClaimedOnIt)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_EQ(Copy(clipboard, u"ours"), noErr);
    const Owned<xcb_connection_t*, xcb_disconnect> connection(xcb_connect(nullptr, nullptr));
    const xcb_atom_t selection = AtomNamed(connection, "CLIPBOARD");
    const auto owner = [&] {
        const Owned<xcb_get_selection_owner_reply_t*, std::free> reply(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
        return reply != nullptr ? reply->owner : xcb_window_t { XCB_NONE };
    };
    const xcb_window_t first = owner();
    ASSERT_NE(first, xcb_window_t { XCB_NONE });
    // The server ends the clipboard's connection, as the X library ends it for good when memory runs short.
    xcb_kill_client(connection, first);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // The server has ended the connection: only this process claims the clipboard after that. The new window may have
    // the old one's number, as the server hands a new client the numbers of the client that it ended.
    EXPECT_TRUE(Eventually([&] {
        ClipboardText(clipboard);
        return owner() != XCB_NONE;
    }));
    EXPECT_EQ(OutputWhileLooping("timeout 5 xclip -o -selection clipboard"), "ours");
    const auto theirs = WholeCopyOwner("theirs");
    EXPECT_EQ(ClipboardText(clipboard), u"theirs");
    KyRelease(clipboard);
}

// An owner that goes on sending the pieces of an answer that was given up writes them where no later paste reads:
// the pastes from the next owner neither take them nor ask it for more.
TEST_F(X11ClipboardTest, PiecesOfAnAnswerGivenUpReachNoLaterPaste)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    {
        // Longer than a paste waits for.
        const TricklingOwner late(
            { .form = "UTF8_STRING", .pieces = 50, .gap = std::chrono::milliseconds(100), .piece = "late" });
        EXPECT_EQ(ClipboardText(clipboard), u"");
        // The piece asked for by the last one taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int sent = late.PiecesSent();
        const pid_t next = StartClipboardOwner("fresh");
        ASSERT_TRUE(Eventually([&] { return ClipboardText(clipboard) == u"fresh"; }));
        constexpr double kPastes = 1.5;
        for (const double start = SecondsSinceStartup(); SecondsSinceStartup() - start < kPastes;
             KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true))
            ASSERT_EQ(ClipboardText(clipboard), u"fresh");
        EXPECT_EQ(late.PiecesSent(), sent);
        kill(next, SIGKILL);
        waitpid(next, nullptr, 0);
    }
    KyRelease(clipboard);
}

// An image larger than the server takes in one request goes to another program in increments.
TEST_F(X11ClipboardTest, AnImageCopiedHereThatIsLargerThanARequestIsPastedElsewhereInIncrements)
{
    if (RanInFreshProcess())
        return;
    PasteboardRef clipboard = ClipboardOnNewServer();
    ASSERT_NE(clipboard, nullptr);
    constexpr size_t kLargerThanARequest = size_t { 20 } << 20;
    const std::string large = PatternedBytes(kLargerThanARequest);
    ASSERT_EQ(CopyImage(clipboard, large), noErr);
    const std::string pasted = OutputWhileLooping("timeout 10 xclip -o -selection clipboard -t image/png");
    EXPECT_EQ(pasted.size(), large.size());
    EXPECT_TRUE(pasted == large);
    EXPECT_EQ(OutputWhileLooping("timeout 10 xclip -o -selection clipboard -t image/png"), pasted) << "a second paste";
    KyRelease(clipboard);
}

}

namespace {

// Without the keyboard extension a key is read by the core protocol's keymap. A program that binds a key and presses
// it at once has its key read by the new keymap: the reader thread reads it before the keys that follow the change.
TEST_F(X11HostTest, WithoutTheKeyboardExtensionANewKeymapIsReadBeforeTheKeysThatFollowIt)
{
    if (RanInFreshProcess())
        return;
    StartXServer();
    WindowServer::X11::IgnoreKeyboardExtension();
    ShowScene();
    DwSSynchronizeDisplay();
    const Owned<xcb_connection_t*, xcb_disconnect> program(xcb_connect(nullptr, nullptr));
    const xcb_keycode_t code = UnboundCode(program);
    ASSERT_NE(code, 0) << "the server's keymap has no unbound key code";
    const std::string found = OutputWhileLooping("xdotool search --class Plexa");
    const xcb_window_t window = xcb_window_t(std::strtoul(found.c_str(), nullptr, 10));
    ASSERT_NE(window, 0u) << "the host's window was not found";

    const xcb_keysym_t letters[] = { 'a', 'A' };
    xcb_change_keyboard_mapping(program, 1, code, std::size(letters), letters);
    xcb_key_press_event_t press {};
    press.response_type = XCB_KEY_PRESS;
    press.detail = code;
    press.root = xcb_setup_roots_iterator(xcb_get_setup(program)).data->root;
    press.event = window;
    press.same_screen = 1;
    xcb_send_event(program, false, window, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&press));
    xcb_flush(program);

    std::vector<DwSEventRecord> records;
    ASSERT_TRUE(Eventually([&] {
        std::ranges::copy(Take(DwSEventMaskBit(kDwSEventKeyDown)), std::back_inserter(records));
        return !records.empty();
    })) << "the key was not read";
    EXPECT_EQ(records[0].data.key.keyCode, kVirtualKeyA);
}

}

namespace {

/// The turns on a processor that the threads of this process have, as the kernel tells them.
std::vector<long> TurnsOfThreads()
{
    std::vector<long> turns;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream sched(thread.path() / "sched");
        for (std::string line; std::getline(sched, line);) {
            if (line.starts_with("se.slice"))
                turns.push_back(std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10));
        }
    }
    return turns;
}

// A program that types through a spare key binds it for a few milliseconds only, and the reader must ask what it
// means in that time: on a busy machine a thread waits for the turn of the one that runs before it, so the reader
// asks for turns shorter than every other thread's.
TEST_F(X11HostTest, TheKeyReaderHasShorterTurnsThanTheOtherThreadsSoThatItWakesBeforeABindingIsGone)
{
    if (RanInFreshProcess())
        return;
    if (TurnsOfThreads().empty())
        GTEST_SKIP() << "the kernel does not tell the threads' turns";
    const std::vector<long> before = TurnsOfThreads();
    StartXServer();
    ShowScene();
    DwSSynchronizeDisplay();
    const std::vector<long> turns = TurnsOfThreads();
    const long longest = *std::ranges::max_element(before);
    EXPECT_EQ(std::ranges::count_if(turns, [&](long inTurn) { return inTurn < longest; }), 1)
        << "no thread, or more than the reader, has short turns";
}

}
