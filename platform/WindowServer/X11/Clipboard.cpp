// The host's clipboard on X. A window of our own, on a connection of its own, owns the CLIPBOARD selection while this
// process's copy is the newest; its thread takes the requests of other programs, which the main loop answers from
// the pasteboard as it is then, and the answers to ours. Data goes out whole where it fits in a piece of
// kLargestPieceSent bytes, and in increments of such pieces where not, which the thread sends as the requestor takes
// each; it comes in whole or in increments, up to kLargestTransfer bytes. A transfer given up leaves its property to
// the owner that may still be writing into it: the next transfer has a property of its own.

#include "WindowServer/X11/Clipboard.h"

#include "WindowServer/Server.h"
#include "WindowServer/X11/Reply.h"
#include "WindowServer/X11/SelectionData.h"
#include "WindowServer/X11/SignalsBlocked.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <xcb/xfixes.h>

namespace WindowServer::X11 {

std::atomic<xcb_timestamp_t> gLastInputTime { XCB_CURRENT_TIME };

namespace {

using namespace std::chrono_literals;

/// How long a paste waits for each answer of the owner, and for the whole of the paste, the pieces of the answers that
/// come in increments included.
constexpr auto kLongestWaitForOwner = 1s;
constexpr auto kLongestTransfer = 3s;
/// A copy that another program makes several times a second is taken again at most this often, counted from the end
/// of the last taking, so that an owner slow to answer does not hold every read that follows.
constexpr auto kFetchInterval = 200ms;
constexpr size_t kLargestPieceSent = size_t { 1 } << 20;
/// A requestor that takes no piece of an answer in increments for this long has given it up.
constexpr auto kLongestWaitForRequestor = 5s;
constexpr uint8_t kEventTypeMask = 0x7F;
constexpr uint8_t kByteFormat = 8, kWordFormat = 32;
constexpr int kClearingWords = 2, kBitsInWord = 32;
/// The room that a request to change a property takes besides its data.
constexpr size_t kPropertyRequestHeader = 64;
/// The properties of our window that answers come into, in turn: a transfer given up moves to the next, so that an
/// owner still sending to the one before writes into none that a later transfer reads.
constexpr std::string_view kTransferName = "PLEXA_SELECTION";
constexpr size_t kTransferProperties = 8;

/// The value of a property as it was read.
ByteVector PropertyBytes(const xcb_get_property_reply_t* inReply)
{
    const auto* bytes = static_cast<const UInt8*>(xcb_get_property_value(inReply));
    return ByteVector(bytes, bytes + xcb_get_property_value_length(inReply));
}

/// How a request for the selection in a form ended.
struct Converted {
    bool timedOut = false;
    ReceivedAnswer answer;
};

/// An answer of ours that goes out in increments: a piece each time that the requestor deletes the property.
struct Sending {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    ByteVector bytes;
    size_t piece;
    size_t sent = 0;
    std::chrono::steady_clock::time_point deadline;
};

// The first transfer property keeps the plain name; the others are numbered after it.
std::string TransferName(size_t inIndex)
{
    std::string name(kTransferName);
    if (inIndex != 0) {
        name += '_';
        name += std::to_string(inIndex);
    }
    return name;
}

class XClipboard final : public HostClipboard, public std::enable_shared_from_this<XClipboard> {
public:
    explicit XClipboard(xcb_connection_t* inConnection)
        : fConnection(inConnection)
        , fWindow(CreateWindow())
    {
        for (size_t index = 0; index < kTransferProperties; ++index)
            fTransfers[index] = Atom(TransferName(index));
        fTransfer = fTransfers[0];
        for (const auto target : { SelectionTarget::Targets, SelectionTarget::Timestamp, SelectionTarget::UTF8,
                 SelectionTarget::PlainUTF8, SelectionTarget::Text, SelectionTarget::String, SelectionTarget::RichText,
                 SelectionTarget::Image, SelectionTarget::Increments })
            fTargets.emplace_back(target, Atom(NameOf(target)));
    }

    /// Closing the socket's ends wakes the reader to find the connection's end: it may wait on the socket still when
    /// the connection has failed, which leaves the socket open.
    ~XClipboard() override
    {
        shutdown(fSocket, SHUT_RDWR);
        if (fReader.joinable())
            fReader.join();
        xcb_disconnect(fConnection);
    }

    /// The clipboard on the connection, which it takes over, with its reader of events started.
    static std::shared_ptr<XClipboard> Open(xcb_connection_t* inConnection)
    {
        auto clipboard = std::make_shared<XClipboard>(inConnection);
        const SignalsBlocked blocked;
        clipboard->fReader = std::thread([raw = clipboard.get()] { raw->ReadEvents(); });
        return clipboard;
    }

    void Claim(UInt64 inClearing) override;
    std::optional<HostClipboardContents> Fetch(UInt64 inClearing) override;

    /// Whether the connection has failed, which it does for good, as when the X library runs short of memory.
    bool Failed() const { return xcb_connection_has_error(fConnection) != 0; }
    /// Whether this process's copy was the clipboard's when last heard.
    bool Owns() const { return fOwns; }
    xcb_window_t Window() const { return fWindow; }
    /// Claims the clipboard for the clearing given where the window named, of a connection that has failed, still
    /// holds it or nobody does: a copy that another program made since is left to it.
    void ClaimAgain(UInt64 inClearing, xcb_window_t inFormerWindow);

private:
    xcb_atom_t Atom(std::string_view inName) const;
    xcb_window_t CreateWindow() const;
    uint8_t WatchClaims() const;
    std::optional<SelectionTarget> TargetOf(xcb_atom_t inAtom) const;
    xcb_atom_t AtomOf(SelectionTarget inTarget) const;
    void ReadEvents();
    void Answer(const xcb_selection_request_event_t& inRequest);
    void Send(const xcb_selection_request_event_t& inRequest, xcb_atom_t inProperty);
    void StartSending(const xcb_selection_request_event_t& inRequest, xcb_atom_t inProperty, SelectionAnswer inAnswer);
    void SendNextPiece(const xcb_property_notify_event_t& inChange);
    void StopSendingTo(xcb_window_t inRequestor);
    void EndSending(std::list<Sending>::iterator inSending);
    void DropAbandonedSendings();
    void NoteTransferValue(const xcb_property_notify_event_t& inChange);
    std::optional<UInt64> ClearingOf(xcb_window_t inOwner) const;
    Converted Convert(SelectionTarget inTarget, std::chrono::steady_clock::time_point inDeadline);
    Converted GiveUpTransfer(bool inTimedOut);
    Owned<xcb_get_property_reply_t*, std::free> TakeTransfer(xcb_atom_t inProperty);
    std::optional<SelectionTarget> TypeOf(xcb_atom_t inType) const;
    size_t LargestPiece() const;
    bool WaitForTransferValue(UInt64& ioValuesSeen, std::chrono::steady_clock::time_point inDeadline);
    std::optional<HostClipboardContents> Take(std::chrono::steady_clock::time_point inDeadline, bool& outTimedOut);

    xcb_connection_t* const fConnection;
    /// The connection's socket, which the X library no longer names once the connection has failed.
    const int fSocket = xcb_get_file_descriptor(fConnection);
    std::thread fReader;
    const xcb_window_t fWindow;
    const xcb_atom_t fClipboard = Atom("CLIPBOARD");
    const xcb_atom_t fClearing = Atom("PLEXA_PASTEBOARD_CLEARING");
    /// The first event of the fixes extension, whose notices tell of each claim of the clipboard; 0 without it.
    const uint8_t fClaimEvents = WatchClaims();
    std::array<xcb_atom_t, kTransferProperties> fTransfers {};
    /// The property that the transfer of the moment comes into, which the main thread chooses.
    std::atomic<xcb_atom_t> fTransfer = XCB_ATOM_NONE;
    size_t fTransferIndex = 0;
    /// How many claims of the clipboard the thread has heard of.
    std::atomic<UInt64> fClaims = 0;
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
    /// Our answers that go out in increments, which the main thread starts and the thread sends.
    std::mutex fSendingMutex;
    std::list<Sending> fSendings;
    /// The main thread's own.
    xcb_window_t fLastOwner = XCB_NONE;
    std::chrono::steady_clock::time_point fLastFetch;
    std::optional<HostClipboardContents> fLastContents;
    xcb_window_t fSilentOwner = XCB_NONE;
    UInt64 fClaimsWhenSilenced = 0;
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

// Without the extension an owner is known to have claimed the clipboard anew only where its window is another.
uint8_t XClipboard::WatchClaims() const
{
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(fConnection, &xcb_xfixes_id);
    if (fixes == nullptr || !fixes->present)
        return 0;
    const auto version = Reply(xcb_xfixes_query_version_reply(fConnection,
        xcb_xfixes_query_version(fConnection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return 0;
    xcb_xfixes_select_selection_input(
        fConnection, fWindow, fClipboard, XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(fConnection);
    return fixes->first_event;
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

void XClipboard::ClaimAgain(UInt64 inClearing, xcb_window_t inFormerWindow)
{
    const auto reply =
        Reply(xcb_get_selection_owner_reply(fConnection, xcb_get_selection_owner(fConnection, fClipboard), nullptr));
    if (reply && (reply->owner == XCB_NONE || reply->owner == inFormerWindow))
        Claim(inClearing);
}

void XClipboard::ReadEvents()
{
    for (auto event = Reply(xcb_wait_for_event(fConnection)); event; event = Reply(xcb_wait_for_event(fConnection))) {
        const uint8_t type = event->response_type & kEventTypeMask;
        if (fClaimEvents != 0 && type == fClaimEvents + XCB_XFIXES_SELECTION_NOTIFY)
            ++fClaims;
        switch (type) {
        case XCB_SELECTION_REQUEST: {
            xcb_selection_request_event_t request;
            std::memcpy(&request, event.Get(), sizeof request);
            // The main loop may come to the request after this clipboard has been put away.
            LockedServer()->RunOnMainLoop([weak = weak_from_this(), request] {
                if (const auto clipboard = weak.lock())
                    clipboard->Answer(request);
            });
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
            if (change.window == fWindow)
                NoteTransferValue(change);
            else
                SendNextPiece(change);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            xcb_destroy_notify_event_t destroyed;
            std::memcpy(&destroyed, event.Get(), sizeof destroyed);
            StopSendingTo(destroyed.window);
            break;
        }
        }
        DropAbandonedSendings();
    }
}

void XClipboard::NoteTransferValue(const xcb_property_notify_event_t& inChange)
{
    if (inChange.atom != fTransfer.load() || inChange.state != XCB_PROPERTY_NEW_VALUE)
        return;
    const std::lock_guard noticing(fNoticeMutex);
    ++fTransferValues;
    fNoticed.notify_all();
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
    auto answer = AnswerFor(*target, contents);
    if (!answer)
        return Send(inRequest, XCB_NONE);
    if (answer->bytes.size() > LargestPiece())
        return StartSending(inRequest, property, std::move(*answer));
    put(AtomOf(answer->type), kByteFormat, answer->bytes.size(), answer->bytes.data());
}

size_t XClipboard::LargestPiece() const
{
    return std::min(kLargestPieceSent,
        size_t { xcb_get_maximum_request_length(fConnection) } * sizeof(uint32_t) - kPropertyRequestHeader);
}

// The requestor's property first says how many bytes will come; each time that the requestor deletes it, it gets the
// next piece, and after the last an empty one.
void XClipboard::StartSending(
    const xcb_selection_request_event_t& inRequest, xcb_atom_t inProperty, SelectionAnswer inAnswer)
{
    const uint32_t size = uint32_t(std::min<size_t>(inAnswer.bytes.size(), UINT32_MAX));
    {
        const std::lock_guard sending(fSendingMutex);
        std::erase_if(fSendings, [&](const Sending& inSending) {
            return inSending.requestor == inRequest.requestor && inSending.property == inProperty;
        });
        fSendings.push_back({ .requestor = inRequest.requestor,
            .property = inProperty,
            .type = AtomOf(inAnswer.type),
            .bytes = std::move(inAnswer.bytes),
            .piece = LargestPiece(),
            .deadline = std::chrono::steady_clock::now() + kLongestWaitForRequestor });
    }
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(fConnection, inRequest.requestor, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, inRequest.requestor, inProperty,
        AtomOf(SelectionTarget::Increments), kWordFormat, 1, &size);
    Send(inRequest, inProperty);
}

void XClipboard::SendNextPiece(const xcb_property_notify_event_t& inChange)
{
    if (inChange.state != XCB_PROPERTY_DELETE)
        return;
    const std::lock_guard sending(fSendingMutex);
    const auto found = std::ranges::find_if(fSendings, [&](const Sending& inSending) {
        return inSending.requestor == inChange.window && inSending.property == inChange.atom;
    });
    if (found == fSendings.end())
        return;
    const size_t count = std::min(found->piece, found->bytes.size() - found->sent);
    xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, found->requestor, found->property, found->type, kByteFormat,
        uint32_t(count), found->bytes.data() + found->sent);
    xcb_flush(fConnection);
    if (count == 0)
        return EndSending(found);
    found->sent += count;
    found->deadline = std::chrono::steady_clock::now() + kLongestWaitForRequestor;
}

void XClipboard::StopSendingTo(xcb_window_t inRequestor)
{
    const std::lock_guard sending(fSendingMutex);
    std::erase_if(fSendings, [&](const Sending& inSending) { return inSending.requestor == inRequestor; });
}

/// Forgets the answer, and stops hearing of its requestor's window unless another answer goes to it. Called with the
/// sending mutex held.
void XClipboard::EndSending(std::list<Sending>::iterator inSending)
{
    const xcb_window_t requestor = inSending->requestor;
    fSendings.erase(inSending);
    if (std::ranges::count(fSendings, requestor, &Sending::requestor) != 0)
        return;
    const uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(fConnection, requestor, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(fConnection);
}

// Looked at after each event that the thread takes, an abandoned answer is let go of by the next.
void XClipboard::DropAbandonedSendings()
{
    const std::lock_guard sending(fSendingMutex);
    const auto now = std::chrono::steady_clock::now();
    for (auto sending = fSendings.begin(); sending != fSendings.end();) {
        const auto next = std::next(sending);
        if (sending->deadline < now)
            EndSending(sending);
        sending = next;
    }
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

// Deleting the property that announced increments asks the owner for the first piece, and deleting each piece for
// the next; all of them must have come by the paste's deadline, or the answer is dropped. The answer itself is waited
// for from the request on, so that a form asked for after a slow one has the same wait. An answer that is dropped
// part way gives its property up.
Converted XClipboard::Convert(SelectionTarget inTarget, std::chrono::steady_clock::time_point inDeadline)
{
    const auto answerDeadline = std::min(std::chrono::steady_clock::now() + kLongestWaitForOwner, inDeadline);
    const xcb_atom_t target = AtomOf(inTarget);
    const xcb_atom_t transfer = fTransfer;
    std::unique_lock noticing(fNoticeMutex);
    fNotice.reset();
    xcb_delete_property(fConnection, fWindow, transfer);
    xcb_convert_selection(fConnection, fWindow, fClipboard, target, transfer, gLastInputTime);
    xcb_flush(fConnection);
    // A late answer to a request given up names the property that it had.
    const auto isAnswer = [&] {
        return fNotice && fNotice->target == target && (fNotice->property == transfer || fNotice->property == XCB_NONE);
    };
    if (!fNoticed.wait_until(noticing, answerDeadline, isAnswer)) {
        noticing.unlock();
        return GiveUpTransfer(true);
    }
    const xcb_atom_t property = fNotice->property;
    // The owner gives the property its value before it answers, so the value is counted by now.
    UInt64 valuesSeen = fTransferValues;
    noticing.unlock();
    if (property == XCB_NONE)
        return {};
    AnswerReceiver receiver;
    auto state = AnswerReceiver::State::kWaiting;
    for (bool isFirst = true; state == AnswerReceiver::State::kWaiting; isFirst = false) {
        if (!isFirst && !WaitForTransferValue(valuesSeen, inDeadline))
            return GiveUpTransfer(true);
        const auto value = TakeTransfer(transfer);
        if (!value)
            return GiveUpTransfer(false);
        state = receiver.Take(TypeOf(value->type), PropertyBytes(value.Get()), value->bytes_after == 0);
    }
    if (state == AnswerReceiver::State::kRefused)
        return GiveUpTransfer(false);
    return { .answer = receiver.TakeAnswer() };
}

/// Moves the transfers that follow to the next property of the turn.
Converted XClipboard::GiveUpTransfer(bool inTimedOut)
{
    fTransferIndex = (fTransferIndex + 1) % kTransferProperties;
    fTransfer = fTransfers[fTransferIndex];
    return { .timedOut = inTimedOut };
}

/// Waits for the transfer property to be given a value after those seen.
bool XClipboard::WaitForTransferValue(UInt64& ioValuesSeen, std::chrono::steady_clock::time_point inDeadline)
{
    std::unique_lock noticing(fNoticeMutex);
    if (!fNoticed.wait_until(noticing, inDeadline, [&] { return fTransferValues > ioValuesSeen; }))
        return false;
    ioValuesSeen = fTransferValues;
    return true;
}

Owned<xcb_get_property_reply_t*, std::free> XClipboard::TakeTransfer(xcb_atom_t inProperty)
{
    return Reply(xcb_get_property_reply(fConnection,
        xcb_get_property(
            fConnection, true, fWindow, inProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, kLargestTransfer / sizeof(uint32_t)),
        nullptr));
}

std::optional<SelectionTarget> XClipboard::TypeOf(xcb_atom_t inType) const
{
    return inType == XCB_ATOM_ATOM ? std::optional(SelectionTarget::Targets) : TargetOf(inType);
}

// Rich text or an image that does not come in time leaves what came before it to be pasted: the text of a copy
// whose picture is slow to be made.
std::optional<HostClipboardContents> XClipboard::Take(
    std::chrono::steady_clock::time_point inDeadline, bool& outTimedOut)
{
    outTimedOut = true;
    const Converted targets = Convert(SelectionTarget::Targets, inDeadline);
    if (targets.timedOut)
        return std::nullopt;
    const std::vector<UInt32> offered = ListedAtoms(targets.answer);
    // An owner that lists no targets is asked for text all the same.
    const auto isOffered = [&](SelectionTarget inTarget) {
        return offered.empty() || std::ranges::count(offered, AtomOf(inTarget)) != 0;
    };
    HostClipboardContents contents;
    for (const SelectionTarget form : { SelectionTarget::UTF8, SelectionTarget::String }) {
        if (!isOffered(form))
            continue;
        Converted text = Convert(form, inDeadline);
        if (text.timedOut)
            return std::nullopt;
        if (TakeIntoContents(form, std::move(text.answer), contents))
            break;
    }
    // Rich text and images are asked for only where the owner offers them.
    for (const SelectionTarget form : { SelectionTarget::RichText, SelectionTarget::Image }) {
        if (offered.empty() || !isOffered(form))
            continue;
        Converted answer = Convert(form, inDeadline);
        if (answer.timedOut)
            return contents != HostClipboardContents {} ? std::optional(std::move(contents)) : std::nullopt;
        TakeIntoContents(form, std::move(answer.answer), contents);
    }
    outTimedOut = false;
    return contents;
}

// An owner that does not answer in time is not asked again until the selection changes hands or the owner claims it
// anew, so that the event loop waits for it once for each copy; what it did give in time is pasted.
std::optional<HostClipboardContents> XClipboard::Fetch(UInt64 inClearing)
{
    const auto reply =
        Reply(xcb_get_selection_owner_reply(fConnection, xcb_get_selection_owner(fConnection, fClipboard), nullptr));
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t { XCB_NONE };
    if (fClaims != fClaimsWhenSilenced)
        fSilentOwner = XCB_NONE;
    if (owner == XCB_NONE || owner == fWindow || owner == fSilentOwner || ClearingOf(owner) == inClearing)
        return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    if (owner == fLastOwner && now - fLastFetch < kFetchInterval)
        return fLastContents;
    // The owner is known only with its copy: a taking that memory cuts short leaves the owner before, and its copy,
    // as they were, so that the next fetch takes this owner's copy instead of answering with the one before.
    bool timedOut = false;
    fLastContents = Take(now + kLongestTransfer, timedOut);
    fLastOwner = owner;
    fLastFetch = std::chrono::steady_clock::now();
    if (timedOut) {
        fSilentOwner = owner;
        fClaimsWhenSilenced = fClaims;
    }
    return fLastContents;
}

/// The clipboard, opened when it is first used: a program that neither copies nor pastes needs no connection, window
/// or thread for it. A connection that has failed is put away at the next use and another opened, on which a copy of
/// this process's that the clipboard still held is claimed anew.
class ClipboardOnFirstUse final : public HostClipboard {
public:
    explicit ClipboardOnFirstUse(const char* inDisplay)
        : fDisplay(inDisplay != nullptr ? inDisplay : "")
    {
    }

    void Claim(UInt64 inClearing) override
    {
        if (const auto clipboard = Opened(inClearing))
            clipboard->Claim(inClearing);
    }

    std::optional<HostClipboardContents> Fetch(UInt64 inClearing) override
    {
        const auto clipboard = Opened();
        return clipboard != nullptr ? clipboard->Fetch(inClearing) : std::nullopt;
    }

private:
    /// The clipboard on a connection that works, or null; a claim names its clearing first.
    std::shared_ptr<XClipboard> Opened(std::optional<UInt64> inClaimed = std::nullopt)
    {
        const std::lock_guard opening(fOpening);
        if (inClaimed)
            fLastClearing = *inClaimed;
        if (fClipboard != nullptr && !fClipboard->Failed())
            return fClipboard;
        if (fClipboard != nullptr) {
            if (fClipboard->Owns())
                fFormerOwner = fClipboard->Window();
            fClipboard.reset();
        }
        // The host's own connection reached the display, so a connection that cannot be opened now may be opened at
        // a later use: one that memory ran short for fails in more ways than that of memory.
        Owned<xcb_connection_t*, xcb_disconnect> connection(xcb_connect(fDisplay.c_str(), nullptr));
        if (xcb_connection_has_error(connection))
            return nullptr;
        fClipboard = XClipboard::Open(connection.Leak());
        if (fFormerOwner)
            fClipboard->ClaimAgain(fLastClearing, *std::exchange(fFormerOwner, std::nullopt));
        return fClipboard;
    }

    const std::string fDisplay;
    std::mutex fOpening;
    std::shared_ptr<XClipboard> fClipboard;
    /// The window of a failed connection that held this process's copy, until the copy is claimed anew.
    std::optional<xcb_window_t> fFormerOwner;
    UInt64 fLastClearing = 0;
};

}

std::unique_ptr<HostClipboard> OpenClipboard(const char* inDisplay)
{
    return std::make_unique<ClipboardOnFirstUse>(inDisplay);
}

}
