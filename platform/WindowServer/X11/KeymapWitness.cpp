// The server holds each question back until the keyboard's idle time drops, which it does when a key comes, and
// answers it then. Every event that the server sends a connection carries the number of the last request that it had
// taken from it: so a notice and a mapping are told apart in time exactly, though their clock ticks in milliseconds.

#include "WindowServer/X11/KeymapWitness.h"

#include "WindowServer/X11/Reply.h"
#include "WindowServer/X11/SignalsBlocked.h"

#include "WindowServer/X11/Xkb.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <xcb/sync.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace WindowServer::X11 {

namespace {

using namespace std::chrono_literals;

/// Questions held at the server at once: a press answers one, and so does a hurry, so the watching thread may wake that
/// many late. A letter typed through a spare key takes about four (its press and release, and a hurry for each of the
/// binding and the unbinding): these last for some fifty such letters, and never fewer than half that. All of them go
/// to the server in one write of the connection's output buffer.
constexpr size_t kWatches = 200;
/// The questions are asked again in one write once this few are left: the server reads none while it holds one, and a
/// write of each alone would fill the socket's buffer long before its bytes do, and stop the witness.
constexpr size_t kRearmedBelow = kWatches / 2;
/// Notices kept for the reader, which takes them in turn: past these it has gone another way.
constexpr size_t kKeptNotices = 256;
/// How long the reader waits for the witness before it hurries it again, and how often it hurries it for one notice.
constexpr auto kHurryWait = 50ms;
constexpr int kMostHurries = 4;
/// How long the reader waits at most for a witness that a busy machine keeps from running, whose answers wait for it on
/// its connection.
constexpr auto kMostWait = 2s;
/// A list of system counters gives each one's counter, resolution and name length in these bytes before its name, and
/// pads each entry to whole words.
constexpr size_t kCounterEntryHead = 14;
constexpr size_t kCounterNameLengthOffset = 12;
constexpr size_t kWordSize = 4;
/// New bindings of some keys, and a new keymap, as the server gives the keyboard when another device first types on it.
constexpr uint16_t kNotices = XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;

/// A setting for tests, in milliseconds, that holds the witness up so long before it takes its first answer, as a busy
/// machine may.
std::chrono::milliseconds FirstDelay()
{
    const char* setting = std::getenv("PLEXA_X_WITNESS_DELAY");
    return std::chrono::milliseconds(setting != nullptr ? std::max(0, std::atoi(setting)) : 0);
}

bool IsBefore(unsigned int inEarlier, unsigned int inLater)
{
    return static_cast<int32_t>(inLater - inEarlier) > 0;
}

int64_t ValueOf(const xcb_sync_int64_t& inValue)
{
    return (int64_t(inValue.hi) << 32) | inValue.lo;
}

/// The system counter of that name; 0 where the server has none. The entries are read by hand: the binding's own
/// iterator lays them out with padding that the protocol does not have.
uint32_t SystemCounter(const xcb_sync_list_system_counters_reply_t& inList, std::string_view inName)
{
    const auto* entry = reinterpret_cast<const uint8_t*>(&inList + 1);
    const uint8_t* end = entry + size_t(inList.length) * kWordSize;
    for (uint32_t index = 0; index < inList.counters_len && size_t(end - entry) >= kCounterEntryHead; ++index) {
        uint32_t counter = 0;
        uint16_t length = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&length, entry + kCounterNameLengthOffset, sizeof length);
        if (size_t(end - entry) < kCounterEntryHead + length)
            return 0;
        if (std::string_view(reinterpret_cast<const char*>(entry + kCounterEntryHead), length) == inName)
            return counter;
        entry += (kCounterEntryHead + length + kWordSize - 1) / kWordSize * kWordSize;
    }
    return 0;
}

}

KeymapWitness::KeymapWitness(const char* inDisplay, int32_t inDevice, xcb_connection_t* inHurrier)
    : fConnection(xcb_connect(inDisplay, nullptr))
    , fHurrier(inHurrier)
{
    if (!SetUp(inDevice)) {
        fConnection.Reset(nullptr);
        return;
    }
    for (size_t count = 0; count < kWatches; ++count)
        Arm();
    xcb_flush(fConnection);
    const SignalsBlocked blocked;
    fThread = std::thread([this] { Watch(); });
}

KeymapWitness::~KeymapWitness()
{
    if (!fThread.joinable())
        return;
    // The thread waits on the connection: closing its socket for both ways wakes it with an error.
    shutdown(xcb_get_file_descriptor(fConnection), SHUT_RDWR);
    fThread.join();
}

// The keyboard's own idle counter drops at its presses only; a server that has none per device has one for all input.
bool KeymapWitness::SetUp(int32_t inDevice)
{
    xcb_connection_t* connection = fConnection;
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_sync_id);
    if (extension == nullptr || !extension->present
        || !Reply(xcb_sync_initialize_reply(
            connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr)))
        return false;
    const auto counters =
        Reply(xcb_sync_list_system_counters_reply(connection, xcb_sync_list_system_counters(connection), nullptr));
    if (!counters)
        return false;
    fIdleCounter = SystemCounter(*counters, "DEVICEIDLETIME " + std::to_string(inDevice));
    if (fIdleCounter == 0)
        fIdleCounter = SystemCounter(*counters, "IDLETIME");
    if (fIdleCounter == 0
        || !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &fEventType, nullptr))
        return false;
    fDevice = inDevice;
    fHurryCounter = xcb_generate_id(connection);
    const auto created = xcb_sync_create_counter_checked(connection, fHurryCounter, xcb_sync_int64_t { 0, 0 });
    // Checked, so that the notices come from here on, before the reader's own connection asks for them.
    const auto selected = xcb_xkb_select_events_checked(
        connection, inDevice, kNotices, 0, kNotices, XCB_XKB_MAP_PART_KEY_SYMS, XCB_XKB_MAP_PART_KEY_SYMS, nullptr);
    const bool isCreated = !Reply(xcb_request_check(connection, created));
    const bool isSelected = !Reply(xcb_request_check(connection, selected));
    const xcb_setup_t* setup = xcb_get_setup(connection);
    fFirstCode = setup->min_keycode;
    fCodeCount = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    return isCreated && isSelected;
}

// A question waits for the keyboard's idle time to drop to nothing, or for a hurry after it was armed; the count of
// hurries asked behind the mapping tells the reader what the witness has seen.
void KeymapWitness::Arm()
{
    xcb_sync_waitcondition_t conditions[2] {};
    conditions[0].trigger = { fIdleCounter, XCB_SYNC_VALUETYPE_ABSOLUTE, { 0, 0 },
        XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION };
    conditions[1].trigger = { fHurryCounter, XCB_SYNC_VALUETYPE_RELATIVE, { 0, 1 },
        XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON };
    xcb_sync_await(fConnection, std::size(conditions), conditions);
    fWatches.push_back({ xcb_get_keyboard_mapping(fConnection, fFirstCode, fCodeCount).sequence,
        xcb_sync_query_counter(fConnection, fHurryCounter).sequence });
}

void KeymapWitness::Watch()
{
    std::deque<Owned<xcb_generic_event_t*, std::free>> events;
    std::this_thread::sleep_for(FirstDelay());
    for (;;) {
        const HeldQuestion watch = fWatches.front();
        fWatches.pop_front();
        const auto mapping = Reply(
            xcb_get_keyboard_mapping_reply(fConnection, xcb_get_keyboard_mapping_cookie_t { watch.mapping }, nullptr));
        const auto hurries = Reply(
            xcb_sync_query_counter_reply(fConnection, xcb_sync_query_counter_cookie_t { watch.hurries }, nullptr));
        if (!mapping || !hurries)
            break;
        // A question that the server refused to hold would be answered at once, again and again.
        bool isRefused = false;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(fConnection)) {
            isRefused = isRefused || event->response_type == 0;
            events.emplace_back(event);
        }
        if (isRefused)
            break;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        const size_t perKey = mapping->keysyms_per_keycode;
        const size_t length = size_t(xcb_get_keyboard_mapping_keysyms_length(mapping));
        {
            const std::lock_guard lock(fMutex);
            Note(events, watch.mapping);
            for (Notice& notice : fNotices) {
                const size_t start = size_t(notice.first - fFirstCode) * perKey;
                const size_t end = start + size_t(notice.count) * perKey;
                if (!notice.symbols && notice.first >= fFirstCode && end <= length)
                    notice.symbols = KeySymbols { perKey, std::vector(symbols + start, symbols + end) };
            }
            // Notices that came between the mapping and the count wait for the next mapping.
            Note(events, watch.hurries);
            fHurriesSeen = std::max(fHurriesSeen, ValueOf(hurries->counter_value));
            ++fAnswers;
        }
        fChanged.notify_all();
        if (fWatches.size() <= kRearmedBelow) {
            while (fWatches.size() < kWatches)
                Arm();
            xcb_flush(fConnection);
        }
    }
    const std::lock_guard lock(fMutex);
    fIsBroken = true;
    fChanged.notify_all();
}

void KeymapWitness::Note(std::deque<Owned<xcb_generic_event_t*, std::free>>& ioEvents, unsigned int inBefore)
{
    while (!ioEvents.empty() && IsBefore(ioEvents.front()->full_sequence, inBefore)) {
        if (std::optional<Notice> notice = NoticeOf(*ioEvents.front()))
            fNotices.push_back(std::move(*notice));
        ioEvents.pop_front();
    }
    while (fNotices.size() > kKeptNotices)
        fNotices.pop_front();
}

// A new keymap that the server says changed the key codes binds every key anew.
std::optional<KeymapWitness::Notice> KeymapWitness::NoticeOf(const xcb_generic_event_t& inEvent) const
{
    const auto& map = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(inEvent);
    if (map.response_type != fEventType || map.deviceID != fDevice)
        return std::nullopt;
    if (map.xkbType == XCB_XKB_MAP_NOTIFY && map.nKeySyms != 0)
        return Notice { map.time, map.firstKeySym, map.nKeySyms, std::nullopt };
    const auto& keyboard = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(inEvent);
    if (keyboard.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY && (keyboard.changed & XCB_XKB_NKN_DETAIL_KEYCODES) != 0)
        return Notice { keyboard.time, fFirstCode, fCodeCount, std::nullopt };
    return std::nullopt;
}

void KeymapWitness::Hurry()
{
    xcb_sync_change_counter(fHurrier, fHurryCounter, xcb_sync_int64_t { 0, 1 });
    xcb_flush(fHurrier);
    ++fHurriesSent;
}

// A notice that the witness has not seen once it has seen the reader's last hurry never comes to it, as one from before
// it watched; one that it has seen and no mapping followed yet is answered by the mapping that a hurry brings. A
// witness that answers nothing for a while is kept from running, and what it has not read waits for it: it is not
// hurried again, since each hurry takes a question that a later press would have had.
std::optional<KeySymbols> KeymapWitness::Answer(xcb_timestamp_t inTime, xcb_keycode_t inFirst, uint8_t inCount)
{
    std::unique_lock lock(fMutex);
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    int64_t answersAtHurry = fAnswers;
    const auto hurry = [&] {
        Hurry();
        answersAtHurry = fAnswers;
    };
    for (int hurries = 0;;) {
        const auto notice = std::ranges::find_if(fNotices, [&](const Notice& inNotice) {
            return inNotice.time == inTime && inNotice.first == inFirst && inNotice.count == inCount;
        });
        if (notice != fNotices.end() && notice->symbols) {
            std::optional<KeySymbols> symbols = std::move(notice->symbols);
            fNotices.erase(fNotices.begin(), notice + 1);
            return symbols;
        }
        if (fIsBroken || (notice == fNotices.end() && hurries > 0 && fHurriesSeen >= fHurriesSent))
            return std::nullopt;
        if (hurries == 0 || fHurriesSeen >= fHurriesSent) {
            if (hurries == kMostHurries)
                return std::nullopt;
            hurry();
            ++hurries;
        }
        const int64_t answers = fAnswers;
        if (fChanged.wait_for(
                lock, kHurryWait, [&] { return fIsBroken || fHurriesSeen >= fHurriesSent || fAnswers != answers; }))
            continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // A witness that answered since the hurry but not the hurry itself held no question when it came: it is sent
        // again.
        if (fAnswers != answersAtHurry) {
            if (hurries == kMostHurries)
                return std::nullopt;
            hurry();
            ++hurries;
        }
    }
}

}
