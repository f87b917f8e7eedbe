// The keyboard mapping as it stood when each key was pressed, which the X server itself takes down: a program that
// binds a key for a moment has often unbound it again by the time a busy reader asks what it meant.
#pragma once

#include "Support/Ref.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace WindowServer::X11 {

/// The symbols of some keys, so many to a key.
struct KeySymbols {
    size_t perKey = 0;
    std::vector<xcb_keysym_t> symbols;
};

/// Holds a question about the keyboard mapping behind a wait for the keyboard's next press, on a connection of its
/// own, so that the server answers it at once when the press comes; a thread of its own asks again after each answer.
/// Each notice of new bindings is then answered by the first mapping taken after it, in the server's own order.
class KeymapWitness {
public:
    /// Watches the presses of the keyboard device; unusable where the server lacks the synchronisation extension or
    /// the keyboard's idle counter. A question that must be answered before the next press is hurried through the
    /// other connection.
    KeymapWitness(const char* inDisplay, int32_t inDevice, xcb_connection_t* inHurrier);
    KeymapWitness(const KeymapWitness&) = delete;
    KeymapWitness& operator=(const KeymapWitness&) = delete;
    ~KeymapWitness();

    bool IsUsable() const { return fThread.joinable(); }

    /// The symbols that the keys of a notice of new bindings had at the first press after it, or just after it where
    /// none came; none where the server's own record of it cannot be had. The notices are asked about in their order.
    /// A new keymap that changed the key codes is a notice of new bindings of all the codes that the server has.
    std::optional<KeySymbols> Answer(xcb_timestamp_t inTime, xcb_keycode_t inFirst, uint8_t inCount);

private:
    /// A notice of new bindings that the witness's connection saw, and the symbols of its keys once a mapping taken
    /// after it came.
    struct Notice {
        xcb_timestamp_t time;
        xcb_keycode_t first;
        uint8_t count;
        std::optional<KeySymbols> symbols;
    };
    /// A wait for a press, the mapping asked for behind it, and the count of hurries that it saw.
    struct HeldQuestion {
        unsigned int mapping;
        unsigned int hurries;
    };

    bool SetUp(int32_t inDevice);
    void Arm();
    void Watch();
    /// Takes what the server sent before the answer to a request: notices of the keyboard's bindings.
    void Note(std::deque<Owned<xcb_generic_event_t*, std::free>>& ioEvents, unsigned int inBefore);
    std::optional<Notice> NoticeOf(const xcb_generic_event_t& inEvent) const;
    void Hurry();

    Owned<xcb_connection_t*, xcb_disconnect> fConnection;
    xcb_connection_t* const fHurrier;
    int32_t fDevice = -1;
    uint8_t fEventType = 0;
    uint32_t fIdleCounter = 0;
    uint32_t fHurryCounter = 0;
    xcb_keycode_t fFirstCode = 0;
    uint8_t fCodeCount = 0;
    /// Armed and not yet answered, oldest first: the watching thread's own.
    std::deque<HeldQuestion> fWatches;

    std::mutex fMutex;
    std::condition_variable fChanged;
    std::deque<Notice> fNotices;
    int64_t fHurriesSent = 0;
    int64_t fHurriesSeen = 0;
    /// The questions that the witness has taken the answers of.
    int64_t fAnswers = 0;
    bool fIsBroken = false;
    std::thread fThread;
};

}
