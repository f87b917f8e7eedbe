// The host's clipboard on X. A window of our own, on a connection of its own, owns the CLIPBOARD selection while this
// process's copy is the newest; its thread takes the requests of other programs, which the main loop answers from
// the pasteboard as it is then, and the answers to ours. Data goes out in one piece of at most kLargestTransfer
// bytes, and more is refused; it comes in whole or in increments, up to kLargestTransfer bytes.

#include "WindowServer/X11/Clipboard.h"

#include "WindowServer/Server.h"
#include "WindowServer/X11/Reply.h"
#include "WindowServer/X11/SelectionData.h"
#include "WindowServer/X11/SignalsBlocked.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace WindowServer::X11 {

std::atomic<xcb_timestamp_t> gLastInputTime { XCB_CURRENT_TIME };

namespace {

using namespace std::chrono_literals;

constexpr auto kLongestWaitForOwner = 1s;
/// A copy that another program makes several times a second is taken again at most this often.
constexpr auto kFetchInterval = 200ms;
constexpr size_t kLargestTransfer = size_t { 16 } << 20;
constexpr uint8_t kEventTypeMask = 0x7F;
constexpr uint8_t kByteFormat = 8, kWordFormat = 32;
constexpr int kClearingWords = 2, kBitsInWord = 32;
/// The room that a request to change a property takes besides its data.
constexpr size_t kPropertyRequestHeader = 64;

/// The value of a property as it was read.
ByteVector PropertyBytes(const xcb_get_property_reply_t* inReply)
{
    const auto* bytes = static_cast<const UInt8*>(xcb_get_property_value(inReply));
    return ByteVector(bytes, bytes + xcb_get_property_value_length(inReply));
}

/// How a request for the selection in a form ended.
struct Converted {
    bool timedOut = false;
    std::optional<SelectionTarget> type;
    ByteVector bytes;
};

class XClipboard final : public HostClipboard {
public:
    explicit XClipboard(xcb_connection_t* inConnection)
        : fConnection(inConnection)
        , fWindow(CreateWindow())
    {
        for (const auto target :
            { SelectionTarget::Targets, SelectionTarget::Timestamp, SelectionTarget::UTF8, SelectionTarget::PlainUTF8,
                SelectionTarget::Text, SelectionTarget::String, SelectionTarget::RichText, SelectionTarget::Image })
            fTargets.emplace_back(target, Atom(NameOf(target)));
        const SignalsBlocked blocked;
        std::thread([this] { ReadEvents(); }).detach();
    }

    void Claim(UInt64 inClearing) override;
    std::optional<HostClipboardContents> Fetch(UInt64 inClearing) override;

private:
    xcb_atom_t Atom(std::string_view inName) const;
    xcb_window_t CreateWindow() const;
    std::optional<SelectionTarget> TargetOf(xcb_atom_t inAtom) const;
    xcb_atom_t AtomOf(SelectionTarget inTarget) const;
    void ReadEvents();
    void Answer(const xcb_selection_request_event_t& inRequest);
    void Send(const xcb_selection_request_event_t& inRequest, xcb_atom_t inProperty);
    std::optional<UInt64> ClearingOf(xcb_window_t inOwner) const;
    Converted Convert(SelectionTarget inTarget, std::chrono::steady_clock::time_point inDeadline);
    Owned<xcb_get_property_reply_t*, std::free> TakeTransfer();
    std::optional<SelectionTarget> TypeOf(xcb_atom_t inType) const;
    Converted Increments(UInt64 inValuesSeen);
    std::optional<HostClipboardContents> Take(std::chrono::steady_clock::time_point inDeadline);

    xcb_connection_t* const fConnection;
    const xcb_window_t fWindow;
    const xcb_atom_t fClipboard = Atom("CLIPBOARD");
    const xcb_atom_t fIncrement = Atom("INCR");
    const xcb_atom_t fTransfer = Atom("PLEXA_SELECTION");
    const xcb_atom_t fClearing = Atom("PLEXA_PASTEBOARD_CLEARING");
    std::vector<std::pair<SelectionTarget, xcb_atom_t>> fTargets;
    std::atomic<bool> fOwns = false;
    std::atomic<xcb_timestamp_t> fClaimTime { XCB_CURRENT_TIME };
    /// The answer to our request, which the thread hands to the main thread.
    std::mutex fNoticeMutex;
    std::condition_variable fNoticed;
    std::optional<xcb_selection_notify_event_t> fNotice;
    /// How many times the transfer property of our window has been given a value, which an owner that sends in
    /// increments does once for each piece.
    UInt64 fTransferValues = 0;
    /// The main thread's own.
    xcb_window_t fLastOwner = XCB_NONE;
    std::chrono::steady_clock::time_point fLastFetch;
    std::optional<HostClipboardContents> fLastContents;
    xcb_window_t fSilentOwner = XCB_NONE;
};

xcb_atom_t XClipboard::Atom(std::string_view inName) const
{
    const auto reply = Reply(
        xcb_intern_atom_reply(fConnection, xcb_intern_atom(fConnection, false, inName.size(), inName.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

xcb_window_t XClipboard::CreateWindow() const
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
    const xcb_window_t window = xcb_generate_id(fConnection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(fConnection, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(fConnection);
    return window;
}

std::optional<SelectionTarget> XClipboard::TargetOf(xcb_atom_t inAtom) const
{
    const auto found = std::ranges::find(fTargets, inAtom, &std::pair<SelectionTarget, xcb_atom_t>::second);
    return found != fTargets.end() ? std::optional(found->first) : std::nullopt;
}

xcb_atom_t XClipboard::AtomOf(SelectionTarget inTarget) const
{
    return std::ranges::find(fTargets, inTarget, &std::pair<SelectionTarget, xcb_atom_t>::first)->second;
}

// Other processes of the session read the pasteboard itself: the clearing on the window tells them that its owner's
// copy is the one that they have.
void XClipboard::Claim(UInt64 inClearing)
{
    const uint32_t words[kClearingWords] = { uint32_t(inClearing >> kBitsInWord), uint32_t(inClearing) };
    xcb_change_property(
        fConnection, XCB_PROP_MODE_REPLACE, fWindow, fClearing, XCB_ATOM_CARDINAL, kWordFormat, kClearingWords, words);
    const xcb_timestamp_t time = gLastInputTime;
    fClaimTime = time;
    fOwns = true;
    xcb_set_selection_owner(fConnection, fWindow, fClipboard, time);
    xcb_flush(fConnection);
    fLastOwner = XCB_NONE;
}

void XClipboard::ReadEvents()
{
    for (auto event = Reply(xcb_wait_for_event(fConnection)); event; event = Reply(xcb_wait_for_event(fConnection))) {
        switch (event->response_type & kEventTypeMask) {
        case XCB_SELECTION_REQUEST: {
            xcb_selection_request_event_t request;
            std::memcpy(&request, event.Get(), sizeof request);
            LockedServer()->RunOnMainLoop([this, request] { Answer(request); });
            break;
        }
        case XCB_SELECTION_CLEAR: fOwns = false; break;
        case XCB_SELECTION_NOTIFY: {
            const std::lock_guard noticing(fNoticeMutex);
            fNotice.emplace();
            std::memcpy(&*fNotice, event.Get(), sizeof *fNotice);
            fNoticed.notify_all();
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            xcb_property_notify_event_t change;
            std::memcpy(&change, event.Get(), sizeof change);
            if (change.window != fWindow || change.atom != fTransfer || change.state != XCB_PROPERTY_NEW_VALUE)
                break;
            const std::lock_guard noticing(fNoticeMutex);
            ++fTransferValues;
            fNoticed.notify_all();
            break;
        }
        }
    }
}

void XClipboard::Answer(const xcb_selection_request_event_t& inRequest)
{
    const xcb_atom_t property = inRequest.property != XCB_NONE ? inRequest.property : inRequest.target;
    const xcb_timestamp_t claimed = fClaimTime;
    const bool isBeforeClaim =
        inRequest.time != XCB_CURRENT_TIME && claimed != XCB_CURRENT_TIME && inRequest.time < claimed;
    const auto target = TargetOf(inRequest.target);
    if (!fOwns || inRequest.selection != fClipboard || isBeforeClaim || !target)
        return Send(inRequest, XCB_NONE);

    const HostClipboardContents contents = ReadClipboardForHost();
    const auto put = [&](xcb_atom_t inType, uint8_t inFormat, size_t inCount, const void* inData) {
        xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, inRequest.requestor, property, inType, inFormat,
            uint32_t(inCount), inData);
        Send(inRequest, property);
    };
    if (*target == SelectionTarget::Targets) {
        std::vector<xcb_atom_t> atoms;
        for (const SelectionTarget offered : OfferedTargets(contents))
            atoms.push_back(AtomOf(offered));
        return put(XCB_ATOM_ATOM, kWordFormat, atoms.size(), atoms.data());
    }
    if (*target == SelectionTarget::Timestamp)
        return put(XCB_ATOM_INTEGER, kWordFormat, 1, &claimed);
    const auto answer = AnswerFor(*target, contents);
    const size_t largest = std::min(kLargestTransfer,
        size_t { xcb_get_maximum_request_length(fConnection) } * sizeof(uint32_t) - kPropertyRequestHeader);
    if (!answer || answer->bytes.size() > largest)
        return Send(inRequest, XCB_NONE);
    put(AtomOf(answer->type), kByteFormat, answer->bytes.size(), answer->bytes.data());
}

void XClipboard::Send(const xcb_selection_request_event_t& inRequest, xcb_atom_t inProperty)
{
    xcb_selection_notify_event_t notice {};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = inRequest.time;
    notice.requestor = inRequest.requestor;
    notice.selection = inRequest.selection;
    notice.target = inRequest.target;
    notice.property = inProperty;
    xcb_send_event(fConnection, false, inRequest.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&notice));
    xcb_flush(fConnection);
}

std::optional<UInt64> XClipboard::ClearingOf(xcb_window_t inOwner) const
{
    const auto reply = Reply(xcb_get_property_reply(fConnection,
        xcb_get_property(fConnection, false, inOwner, fClearing, XCB_ATOM_CARDINAL, 0, kClearingWords), nullptr));
    if (!reply || reply->format != kWordFormat || xcb_get_property_value_length(reply.Get()) != 8)
        return std::nullopt;
    uint32_t words[kClearingWords];
    std::memcpy(words, xcb_get_property_value(reply.Get()), sizeof words);
    return UInt64 { words[0] } << kBitsInWord | words[1];
}

Converted XClipboard::Convert(SelectionTarget inTarget, std::chrono::steady_clock::time_point inDeadline)
{
    const xcb_atom_t target = AtomOf(inTarget);
    std::unique_lock noticing(fNoticeMutex);
    fNotice.reset();
    xcb_delete_property(fConnection, fWindow, fTransfer);
    xcb_convert_selection(fConnection, fWindow, fClipboard, target, fTransfer, gLastInputTime);
    xcb_flush(fConnection);
    if (!fNoticed.wait_until(noticing, inDeadline, [&] { return fNotice && fNotice->target == target; }))
        return { .timedOut = true };
    const xcb_atom_t property = fNotice->property;
    // The owner gives the property its value before it answers, so the value is counted by now.
    const UInt64 valuesSeen = fTransferValues;
    noticing.unlock();
    if (property == XCB_NONE)
        return {};
    const auto reply = TakeTransfer();
    if (!reply || reply->bytes_after > 0)
        return {};
    if (reply->type == fIncrement)
        return Increments(valuesSeen);
    return { .type = TypeOf(reply->type), .bytes = PropertyBytes(reply.Get()) };
}

Owned<xcb_get_property_reply_t*, std::free> XClipboard::TakeTransfer()
{
    return Reply(xcb_get_property_reply(fConnection,
        xcb_get_property(
            fConnection, true, fWindow, fTransfer, XCB_GET_PROPERTY_TYPE_ANY, 0, kLargestTransfer / sizeof(uint32_t)),
        nullptr));
}

std::optional<SelectionTarget> XClipboard::TypeOf(xcb_atom_t inType) const
{
    return inType == XCB_ATOM_ATOM ? std::optional(SelectionTarget::Targets) : TargetOf(inType);
}

// Deleting the property that announced the increments asks the owner for the first piece, and deleting each piece
// for the next; a piece of no bytes ends them. Each piece is waited for as long as the first answer was.
Converted XClipboard::Increments(UInt64 inValuesSeen)
{
    Converted whole;
    for (UInt64 seen = inValuesSeen;;) {
        std::unique_lock noticing(fNoticeMutex);
        if (!fNoticed.wait_for(noticing, kLongestWaitForOwner, [&] { return fTransferValues > seen; }))
            return { .timedOut = true };
        seen = fTransferValues;
        noticing.unlock();
        const auto piece = TakeTransfer();
        if (!piece || piece->bytes_after > 0)
            return {};
        const ByteVector bytes = PropertyBytes(piece.Get());
        if (bytes.empty())
            return whole;
        if (whole.bytes.size() + bytes.size() > kLargestTransfer)
            return {};
        whole.type = TypeOf(piece->type);
        whole.bytes.insert(whole.bytes.end(), bytes.begin(), bytes.end());
    }
}

std::optional<HostClipboardContents> XClipboard::Take(std::chrono::steady_clock::time_point inDeadline)
{
    std::vector<xcb_atom_t> offered;
    const Converted targets = Convert(SelectionTarget::Targets, inDeadline);
    if (targets.timedOut)
        return std::nullopt;
    if (targets.type == SelectionTarget::Targets) {
        offered.resize(targets.bytes.size() / sizeof(xcb_atom_t));
        std::memcpy(offered.data(), targets.bytes.data(), offered.size() * sizeof(xcb_atom_t));
    }
    // An owner that lists no targets is asked for text all the same.
    const auto isOffered = [&](SelectionTarget inTarget) {
        return offered.empty() || std::ranges::count(offered, AtomOf(inTarget)) != 0;
    };
    HostClipboardContents contents;
    for (const SelectionTarget form : { SelectionTarget::UTF8, SelectionTarget::String }) {
        if (!isOffered(form))
            continue;
        const Converted text = Convert(form, inDeadline);
        if (text.timedOut)
            return std::nullopt;
        if (text.type == SelectionTarget::UTF8 || text.type == SelectionTarget::String) {
            contents.text = TextOfAnswer(*text.type, text.bytes);
            break;
        }
    }
    // Rich text and images are asked for only where the owner offers them.
    for (const auto& [form, field] : { std::pair { SelectionTarget::RichText, &HostClipboardContents::richText },
             std::pair { SelectionTarget::Image, &HostClipboardContents::image } }) {
        if (offered.empty() || !isOffered(form))
            continue;
        Converted answer = Convert(form, inDeadline);
        if (answer.timedOut)
            return std::nullopt;
        if (answer.type == form)
            contents.*field = std::move(answer.bytes);
    }
    return contents;
}

// An owner that does not answer in time is not asked again until the selection changes hands, so that the event
// loop waits for it once.
std::optional<HostClipboardContents> XClipboard::Fetch(UInt64 inClearing)
{
    const auto reply =
        Reply(xcb_get_selection_owner_reply(fConnection, xcb_get_selection_owner(fConnection, fClipboard), nullptr));
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t { XCB_NONE };
    if (owner == XCB_NONE || owner == fWindow || owner == fSilentOwner || ClearingOf(owner) == inClearing)
        return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    if (owner == fLastOwner && now - fLastFetch < kFetchInterval)
        return fLastContents;
    fLastOwner = owner;
    fLastFetch = now;
    fLastContents = Take(now + kLongestWaitForOwner);
    if (!fLastContents)
        fSilentOwner = owner;
    return fLastContents;
}

/// The clipboard, opened when it is first used: a program that neither copies nor pastes needs no connection, window
/// or thread for it.
class ClipboardOnFirstUse final : public HostClipboard {
public:
    explicit ClipboardOnFirstUse(const char* inDisplay)
        : fDisplay(inDisplay != nullptr ? inDisplay : "")
    {
    }

    void Claim(UInt64 inClearing) override
    {
        if (HostClipboard* clipboard = Opened())
            clipboard->Claim(inClearing);
    }

    std::optional<HostClipboardContents> Fetch(UInt64 inClearing) override
    {
        HostClipboard* clipboard = Opened();
        return clipboard != nullptr ? clipboard->Fetch(inClearing) : std::nullopt;
    }

private:
    HostClipboard* Opened()
    {
        std::call_once(fOpening, [this] {
            Owned<xcb_connection_t*, xcb_disconnect> connection(xcb_connect(fDisplay.c_str(), nullptr));
            if (!xcb_connection_has_error(connection))
                fClipboard = std::make_unique<XClipboard>(connection.Leak());
        });
        return fClipboard.get();
    }

    const std::string fDisplay;
    std::once_flag fOpening;
    std::unique_ptr<HostClipboard> fClipboard;
};

}

std::unique_ptr<HostClipboard> OpenClipboard(const char* inDisplay)
{
    return std::make_unique<ClipboardOnFirstUse>(inDisplay);
}

}
