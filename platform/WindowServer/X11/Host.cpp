// The X11 host: the screen in one window. One thread sleeps until X has input, another until the screen changes,
// so that windows are dragged and fade while the application is busy, and nothing runs while all is still.

#include "Services/SessionFolder.h"
#include "Support/DisplayScale.h"
#include "WindowServer/HostKeyboard.h"
#include "WindowServer/Server.h"
#include "WindowServer/X11/Clipboard.h"
#include "WindowServer/X11/HostKeymap.h"
#include "WindowServer/X11/KeyboardDocument.h"
#include "WindowServer/X11/Keys.h"
#include "WindowServer/X11/Presenter.h"
#include "WindowServer/X11/Reply.h"
#include "WindowServer/X11/SignalsBlocked.h"

#include "WindowServer/X11/Xkb.h"
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace WindowServer::X11 {

namespace {

using namespace std::chrono_literals;

/// A client's burst of changes gets this long to finish, and frames are at least the interval apart.
constexpr auto kSettlingTime = 1ms;
constexpr auto kFrameInterval = 8ms;
constexpr int kTrueColorDepth = 24;
constexpr uint8_t kEventTypeMask = 0x7F;
constexpr uint8_t kByteFormat = 8, kWordFormat = 32;
constexpr uint32_t kSmallestWidth = 320, kSmallestHeight = 240;

enum : xcb_button_t {
    kLeftButton = 1,
    kMiddleButton,
    kRightButton,
    kWheelUp,
    kWheelDown,
    kWheelLeft,
    kWheelRight,
    kFirstExtraButton
};

constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE
    | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS
    | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW
    | XCB_EVENT_MASK_LEAVE_WINDOW;

/// The window manager's hints on a window's size, of which only the minimum is given.
struct SizeHints {
    static constexpr uint32_t kHasMinimum = 1 << 4;
    uint32_t flags = kHasMinimum;
    uint32_t unused[4] {};
    uint32_t minimumWidth = kSmallestWidth;
    uint32_t minimumHeight = kSmallestHeight;
    uint32_t unusedToo[11] {};
};

template<typename T>
const T& As(const xcb_generic_event_t& inEvent)
{
    return reinterpret_cast<const T&>(inEvent);
}

/// X repeats a key by releasing and pressing it at the same moment.
bool IsRepeat(const xcb_key_release_event_t& inRelease, const xcb_generic_event_t* inNext)
{
    if (inNext == nullptr || (inNext->response_type & kEventTypeMask) != XCB_KEY_PRESS)
        return false;
    const auto& press = As<xcb_key_press_event_t>(*inNext);
    return press.detail == inRelease.detail && press.time == inRelease.time;
}

/// An event as the reader took it. A key carries the key that the keymap gave it then, as a program may bind a key for
/// a moment; a release that is half of a repeat is marked; a new layout of the keyboard is announced in its turn.
struct TakenEvent {
    Owned<xcb_generic_event_t*, std::free> event;
    std::optional<UInt16> key;
    bool isRepeat = false;
    std::shared_ptr<const KeyboardSource> layout;
    /// The document of a layout that differs from the one announced before.
    std::optional<std::string> document;
};

/// How long a turn on a processor the reader asks for. A program that binds a key for a moment unbinds it some
/// milliseconds later, and the reader must have asked what the key means by then; a thread that wakes on a busy
/// processor may otherwise wait for the whole turn of the one that runs there, a few milliseconds each.
constexpr auto kReaderTurn = std::chrono::microseconds(200);

/// Asks the scheduler to give the calling thread short turns, so that it runs soon after it wakes; it keeps its
/// priority. Where the kernel has no such turns, the thread keeps the usual ones.
void AskForShortTurns(std::chrono::nanoseconds inTurn)
{
    // The kernel's record of how a thread is scheduled, which the C library does not declare.
    struct SchedulingAttributes {
        uint32_t size;
        uint32_t policy;
        uint64_t flags;
        int32_t nice;
        uint32_t priority;
        uint64_t runtime;
        uint64_t deadline;
        uint64_t period;
    };
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return;
    const SchedulingAttributes attributes { sizeof(SchedulingAttributes), SCHED_OTHER, 0, nice, 0,
        static_cast<uint64_t>(inTurn.count()), 0, 0 };
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

/// A setting for tests, in milliseconds, that has the reader wait so long before each event that it reads, as a reader
/// on a busy machine may.
std::chrono::milliseconds ReaderDelay()
{
    const char* setting = std::getenv("PLEXA_X_READER_DELAY");
    return std::chrono::milliseconds(setting != nullptr ? std::max(0, std::atoi(setting)) : 0);
}

/// Starts a thread that takes none of the process's signals and runs until the process ends.
void StartThread(std::function<void()> inBody)
{
    const SignalsBlocked blocked;
    std::thread(std::move(inBody)).detach();
}

class XHost final : public Host {
public:
    XHost(Server& ioServer, xcb_connection_t* inConnection, const xcb_screen_t& inScreen)
        : fServer(ioServer)
        , fConnection(inConnection)
        , fWindow(CreateWindow(inScreen))
        , fPresenter(inConnection, inScreen, fWindow)
        , fHostKeymap(inConnection, std::getenv("DISPLAY"))
    {
        if (fHostKeymap.IsUsable()) {
            // The toolbox takes the first layout when it first reads its events, and its document is made then.
            fAnnounced = fHostKeymap.Source();
            AnnounceLayout([source = fAnnounced] { return MakeKeyboardDocument(*source); });
        } else {
            fKeys.Load(fConnection);
        }
        SetTitle(fServer.process.Name());
        xcb_map_window(fConnection, fWindow);
        xcb_flush(fConnection);
        StartThread([this] { ReadInput(); });
        StartThread([this] { DispatchInput(); });
        StartThread([this] { Present(); });
    }

    void Refresh() override
    {
        if (!std::exchange(fNeedsRefresh, true))
            fWakeUp.notify_one();
    }

    void ShowFrame() override;

private:
    xcb_atom_t Atom(std::string_view inName) const;
    xcb_window_t CreateWindow(const xcb_screen_t& inScreen);
    std::string CurrentTitle() const;
    void SetTitle(const std::string& inTitle);
    void Present();
    /// The first frame needs the desktop's picture: made while the program builds its first window, it does not
    /// hold up that frame, nor the server's lock.
    void PaintBackdropAhead();
    /// Has the presenter draw what changed. Called with the server locked.
    void Stage(const Region& inChanged);
    void ReadInput();
    /// The next event that has come, waiting for one or not; none when none has, or the connection is lost.
    xcb_generic_event_t* Read(bool inWaits);
    /// Keeps an event that was read, with the keymap's question about it asked; false when none was read.
    bool Keep(std::deque<Owned<xcb_generic_event_t*, std::free>>& ioRead, xcb_generic_event_t* inEvent);
    void Take(Owned<xcb_generic_event_t*, std::free> inEvent, const xcb_generic_event_t* inNext);
    void DispatchInput();
    void PrepareLayouts(std::deque<TakenEvent>& ioBatch);
    void Handle(const TakenEvent& inTaken);
    /// Tells the toolbox of a new layout in its turn among the keys, whose document it reads when it comes to the
    /// notice.
    void AnnounceLayout(std::function<std::string()> inMakeDocument);
    void HandleButton(const xcb_button_press_event_t& inEvent, bool inDown);
    void HandleKey(const xcb_key_press_event_t& inEvent, std::optional<UInt16> inKey, bool inDown);
    void HandleFocus(const xcb_focus_in_event_t& inEvent, bool inHasFocus);

    template<typename Event>
    void FollowPointer(const Event& inEvent)
    {
        fServer.input.SetModifiers(ModifiersFor(inEvent.state));
        fServer.input.MoveMouse({ float(inEvent.event_x), float(inEvent.event_y) });
    }

    Server& fServer;
    xcb_connection_t* const fConnection;
    const xcb_atom_t fDeleteWindow = Atom("WM_DELETE_WINDOW");
    const xcb_window_t fWindow;
    /// Taken before the server's lock.
    std::mutex fPresenterMutex;
    Presenter fPresenter;
    std::optional<std::pair<UInt32, bool>> fShownCursor;
    /// The keyboard extension's keymap, and the core protocol's where the server lacks the extension: the reader's
    /// own, after the constructor.
    HostKeymap fHostKeymap;
    Keys fKeys;
    /// What the reader took and the dispatcher has yet to hand to the server.
    std::mutex fTakenMutex;
    std::deque<TakenEvent> fTaken;
    std::condition_variable fTakenReady;
    /// The layout that the application was told of last. Its document is made again to tell a new one from it: the
    /// source is a small part of the document's size.
    std::shared_ptr<const KeyboardSource> fAnnounced;
    std::string fTitle;
    const std::chrono::milliseconds fReaderDelay = ReaderDelay();
    bool fNeedsRefresh = true;
    std::condition_variable_any fWakeUp;
};

xcb_atom_t XHost::Atom(std::string_view inName) const
{
    const auto reply = Reply(
        xcb_intern_atom_reply(fConnection, xcb_intern_atom(fConnection, false, inName.size(), inName.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

xcb_window_t XHost::CreateWindow(const xcb_screen_t& inScreen)
{
    // The screen keeps its size in points whatever the scale factor, as far as the host's own screen has room.
    const float factor = DisplayScaleFactor();
    fServer.screen.Resize(std::min<int>(Screen::kDefaultWidth * factor, inScreen.width_in_pixels),
        std::min<int>(Screen::kDefaultHeight * factor, inScreen.height_in_pixels));
    const PixelBox bounds = fServer.screen.Bounds();
    const xcb_window_t window = xcb_generate_id(fConnection);
    const uint32_t values[] = { XCB_GRAVITY_NORTH_WEST, kEventMask };
    xcb_create_window(fConnection, XCB_COPY_FROM_PARENT, window, inScreen.root, 0, 0, bounds.Width(), bounds.Height(),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, inScreen.root_visual, XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK, values);

    const auto setProperty = [&](xcb_atom_t inName, xcb_atom_t inType, uint8_t inFormat, size_t inCount,
                                 const void* inData) {
        xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, window, inName, inType, inFormat, inCount, inData);
    };
    constexpr char kClass[] = "plexa\0Plexa";
    const SizeHints hints;
    const uint32_t pid = getpid();
    setProperty(Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, kWordFormat, 1, &fDeleteWindow);
    setProperty(Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, kWordFormat, 1, &pid);
    setProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kByteFormat, sizeof kClass, kClass);
    setProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, kWordFormat, sizeof hints / sizeof(uint32_t), &hints);
    return window;
}

std::string XHost::CurrentTitle() const
{
    const Window* front = fServer.windows.Find(fServer.windows.front);
    const std::string title = front ? TextOf(front->Property(kDwSWindowTitleKey)) : std::string();
    return title.empty() ? fServer.process.Name() : title + " \u2014 " + fServer.process.Name();
}

void XHost::SetTitle(const std::string& inTitle)
{
    if (std::exchange(fTitle, inTitle) == inTitle)
        return;
    const xcb_atom_t type = Atom("UTF8_STRING");
    for (const xcb_atom_t name : { xcb_atom_t { XCB_ATOM_WM_NAME }, Atom("_NET_WM_NAME") })
        xcb_change_property(
            fConnection, XCB_PROP_MODE_REPLACE, fWindow, name, type, kByteFormat, inTitle.size(), inTitle.data());
}

void XHost::Present()
{
    {
        // Here, and not in the first frame, which holds the server's lock.
        const std::lock_guard presenting(fPresenterMutex);
        fPresenter.Prepare();
    }
    PaintBackdropAhead();
    for (std::unique_lock lock(fServer.mutex);; lock.lock()) {
        fWakeUp.wait(lock, [&] { return fNeedsRefresh || fServer.screen.HasNews(); });
        lock.unlock();
        std::this_thread::sleep_for(kSettlingTime);
        const auto frameStart = std::chrono::steady_clock::now();
        ShowFrame();
        std::this_thread::sleep_until(frameStart + kFrameInterval);
    }
}

void XHost::PaintBackdropAhead()
{
    std::unique_lock lock(fServer.mutex);
    const PixelBox bounds = fServer.screen.Bounds();
    lock.unlock();
    Backdrop picture(bounds.Width(), bounds.Height());
    lock.lock();
    fServer.screen.KeepBackdrop(std::move(picture));
    lock.unlock();
    // The painting's scratch memory lies in this thread's own pool, which it hardly draws on again: it goes back.
    malloc_trim(0);
}

void XHost::ShowFrame()
{
    const std::lock_guard presenting(fPresenterMutex);
    std::unique_lock lock(fServer.mutex);
    fNeedsRefresh = false;
    Stage(fServer.screen.TakeChanges());
    const Cursor cursor = fServer.cursor;
    const std::string title = CurrentTitle();
    lock.unlock();

    if (const std::pair look(cursor.seed, cursor.IsVisible()); std::exchange(fShownCursor, look) != look)
        fPresenter.ShowCursor(cursor);
    SetTitle(title);
    fPresenter.Send();
    // What the stage did not hold goes in turns, each with the pixels as they are then; newer changes wait for the
    // next frame, so that the turns end.
    while (fPresenter.HasMore()) {
        lock.lock();
        if (fServer.screen.HasPicture())
            fServer.screen.Picture();
        Stage({});
        lock.unlock();
        fPresenter.Send();
    }
}

void XHost::Stage(const Region& inChanged)
{
    Screen& screen = fServer.screen;
    fPresenter.Stage(screen.Bounds(), inChanged,
        [&](const Surface& ioPixels, const PixelBox& inBox) { screen.DrawBox(ioPixels, inBox); });
}

// The reader never waits for the server's lock, so that it reads the keymap while a program's binding stands. Before
// it takes an event it reads all that have come, and asks at once what each keyboard notice among them changed, so that
// a burst of bindings is read in one round trip rather than one after another.
void XHost::ReadInput()
{
    AskForShortTurns(kReaderTurn);
    std::deque<Owned<xcb_generic_event_t*, std::free>> read;
    while (!read.empty() || Keep(read, Read(true))) {
        while (Keep(read, Read(false))) { }
        auto event = std::move(read.front());
        read.pop_front();
        Take(std::move(event), read.empty() ? nullptr : read.front().Get());
    }
    std::fputs("Plexa: the connection to the X display was lost.\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

xcb_generic_event_t* XHost::Read(bool inWaits)
{
    if (fReaderDelay.count() > 0)
        std::this_thread::sleep_for(fReaderDelay);
    return inWaits ? xcb_wait_for_event(fConnection) : xcb_poll_for_event(fConnection);
}

bool XHost::Keep(std::deque<Owned<xcb_generic_event_t*, std::free>>& ioRead, xcb_generic_event_t* inEvent)
{
    if (inEvent == nullptr)
        return false;
    if (fHostKeymap.IsUsable() && (inEvent->response_type & kEventTypeMask) == fHostKeymap.EventType())
        fHostKeymap.Ask(*inEvent);
    ioRead.emplace_back(inEvent);
    return true;
}

void XHost::Take(Owned<xcb_generic_event_t*, std::free> inEvent, const xcb_generic_event_t* inNext)
{
    TakenEvent taken;
    const int type = inEvent->response_type & kEventTypeMask;
    if (fHostKeymap.IsUsable() && type == fHostKeymap.EventType()) {
        if (!fHostKeymap.Follow(*inEvent))
            return;
        taken.layout = fHostKeymap.Source();
    } else if (type == XCB_MAPPING_NOTIFY && !fHostKeymap.IsUsable()) {
        // The keys after the notice are read by the new table, which only the reader uses.
        fKeys.Load(fConnection);
    } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto& key = As<xcb_key_press_event_t>(*inEvent);
        taken.key = fHostKeymap.IsUsable() ? fHostKeymap.KeyFor(key.detail, type == XCB_KEY_PRESS, key.time)
                                           : fKeys.KeyFor(key.detail);
        taken.isRepeat = type == XCB_KEY_RELEASE && IsRepeat(key, inNext);
        gLastInputTime = key.time;
    } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        gLastInputTime = As<xcb_button_press_event_t>(*inEvent).time;
    }
    taken.event = std::move(inEvent);
    {
        const std::lock_guard taking(fTakenMutex);
        fTaken.push_back(std::move(taken));
    }
    fTakenReady.notify_one();
}

void XHost::DispatchInput()
{
    for (std::deque<TakenEvent> batch;; batch.clear()) {
        {
            std::unique_lock taking(fTakenMutex);
            fTakenReady.wait(taking, [&] { return !fTaken.empty(); });
            batch.swap(fTaken);
        }
        PrepareLayouts(batch);
        const LockedServer lock;
        for (const TakenEvent& taken : batch)
            Handle(taken);
    }
}

/// Makes the documents of new layouts, without the server's lock; of layouts that come one after another, only the
/// last counts. They are written when the toolbox reads their announcements, in turn with the keys around them.
void XHost::PrepareLayouts(std::deque<TakenEvent>& ioBatch)
{
    for (size_t index = 0; index < ioBatch.size(); ++index) {
        TakenEvent& taken = ioBatch[index];
        if (!taken.layout || (index + 1 < ioBatch.size() && ioBatch[index + 1].layout))
            continue;
        std::string document = MakeKeyboardDocument(*taken.layout);
        if (!fAnnounced || document != MakeKeyboardDocument(*fAnnounced))
            taken.document = std::move(document);
        fAnnounced = taken.layout;
    }
}

void XHost::AnnounceLayout(std::function<std::string()> inMakeDocument)
{
    QueueHostKeyboardLayout(std::move(inMakeDocument));
    fServer.input.PostCompound(kDwSEventSystemDefined, kDwSSystemHostKeyboardChanged);
}

void XHost::Handle(const TakenEvent& inTaken)
{
    const xcb_generic_event_t& inEvent = *inTaken.event;
    if (inTaken.layout) {
        if (inTaken.document)
            AnnounceLayout([document = *inTaken.document] { return document; });
        return;
    }
    switch (const int type = inEvent.response_type & kEventTypeMask) {
    case XCB_MOTION_NOTIFY: return FollowPointer(As<xcb_motion_notify_event_t>(inEvent));
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: return FollowPointer(As<xcb_enter_notify_event_t>(inEvent));
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: return HandleButton(As<xcb_button_press_event_t>(inEvent), type == XCB_BUTTON_PRESS);
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        if (!inTaken.isRepeat)
            HandleKey(As<xcb_key_press_event_t>(inEvent), inTaken.key, type == XCB_KEY_PRESS);
        return;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: return HandleFocus(As<xcb_focus_in_event_t>(inEvent), type == XCB_FOCUS_IN);
    case XCB_EXPOSE: {
        const auto& expose = As<xcb_expose_event_t>(inEvent);
        return fServer.screen.MarkUnpresented(
            { expose.x, expose.y, expose.x + expose.width, expose.y + expose.height });
    }
    case XCB_CONFIGURE_NOTIFY:
        // The main thread may be drawing on the screen's own pixels, so only it can replace them.
        return fServer.RunOnMainLoop([size = As<xcb_configure_notify_event_t>(inEvent)] {
            LockedServer()->ResizeDisplay(size.width, size.height);
        });
    case XCB_CLIENT_MESSAGE:
        if (As<xcb_client_message_event_t>(inEvent).data.data32[0] == fDeleteWindow)
            fServer.process.AskToQuit();
        return;
    case XCB_DESTROY_NOTIFY: return fServer.process.AskToQuit();
    }
}

void XHost::HandleButton(const xcb_button_press_event_t& inEvent, bool inDown)
{
    FollowPointer(inEvent);
    const xcb_button_t button = inEvent.detail;
    if (button >= kFirstExtraButton)
        fServer.input.SetButton(button - kFirstExtraButton + kRightButton, inDown);
    else if (button < kWheelUp)
        fServer.input.SetButton(button == kLeftButton ? 0 : button == kRightButton ? 1 : 2, inDown);
    else if (inDown)
        fServer.input.Scroll(
            (button == kWheelUp) - (button == kWheelDown), (button == kWheelLeft) - (button == kWheelRight), false);
}

void XHost::HandleKey(const xcb_key_press_event_t& inEvent, std::optional<UInt16> inKey, bool inDown)
{
    // The state is that before this key, and makes up for changes that happened while another window had the keys.
    fServer.input.SetModifiers(ModifiersFor(inEvent.state));
    if (inKey)
        fServer.input.SetKey(*inKey, inDown);
}

void XHost::HandleFocus(const xcb_focus_in_event_t& inEvent, bool inHasFocus)
{
    // A grab, as when the window manager moves our window, is no switch of application; but key releases go missing in
    // it.
    if (inEvent.mode == XCB_NOTIFY_MODE_GRAB)
        fServer.input.ReleaseAllKeys();
    else if (inHasFocus || inEvent.detail != XCB_NOTIFY_DETAIL_POINTER)
        fServer.process.SetHostFocus(inHasFocus);
}

/// The screen, if its pixels are laid out as ours are.
const xcb_screen_t* FindUsableScreen(xcb_connection_t* inConnection, int inNumber)
{
    if (xcb_connection_has_error(inConnection))
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(inConnection);
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    for (; inNumber > 0 && screen.rem > 1; --inNumber)
        xcb_screen_next(&screen);
    const bool hasOurByteOrder =
        (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (std::endian::native == std::endian::little);
    return screen.data->root_depth == kTrueColorDepth && hasOurByteOrder ? screen.data : nullptr;
}

}

}

std::unique_ptr<WindowServer::Host> WindowServer::OpenHost(Server& ioServer)
{
    const auto chosen = ChosenDisplay();
    if (!chosen)
        return nullptr;
    const char* display = chosen->c_str();

    int screenNumber = 0;
    Owned<xcb_connection_t*, xcb_disconnect> connection(xcb_connect(display, &screenNumber));
    if (const xcb_screen_t* screen = X11::FindUsableScreen(connection, screenNumber)) {
        SetHostClipboard(X11::OpenClipboard(display));
        return std::make_unique<X11::XHost>(ioServer, connection.Leak(), *screen);
    }

    const char* problem = xcb_connection_has_error(connection) ? "cannot be opened" : "has no 24-bit colour";
    std::fprintf(stderr, "Plexa: the X display \"%s\" %s, so the screen stays in memory.\n", display, problem);
    return nullptr;
}
