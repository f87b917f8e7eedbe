// The X server's keymap, read with xkbcommon and kept in step with the server's notices, and the keyboard layout that
// is made of it: a key is known by its place, and the layout says what it types.
#pragma once

#include "Support/Ref.h"
#include "WindowServer/X11/KeyboardDocument.h"
#include "WindowServer/X11/KeymapWitness.h"

#include <Platform/DwSEventRecord.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace WindowServer::X11 {

/// Has the keymaps made from now on stay unusable, as on a server without the keyboard extension, so that its hosts
/// follow the core protocol's keymap: every server at hand has the extension, so only this reaches that road.
void IgnoreKeyboardExtension();

class HostKeymap {
public:
    /// Asks the server for its keyboard extension and the notices of its changes; unusable when it has none.
    HostKeymap(xcb_connection_t* inConnection, const char* inDisplay);

    bool IsUsable() const { return fKeymap != nullptr; }
    /// The type of the keyboard extension's events.
    uint8_t EventType() const { return fEventType; }

    /// Asks the server at once what a notice of new bindings changed, without waiting for the answers to the notices
    /// before it: a program binds a key for a moment only, and the question must reach the server while the binding
    /// stands, where no press came in it. Follow takes the answers in the order of their notices.
    void Ask(const xcb_generic_event_t& inNotice);
    /// Waits until the server has taken every question asked so far; their answers still wait for Follow. The server
    /// takes the requests of two connections in no set order, so a caller that changes the bindings next and must
    /// know the questions saw them as they stood waits here first.
    void AwaitQuestions() const;
    /// Follows one of the keyboard extension's notices: a new keymap, or another layout in force. True when either
    /// came.
    bool Follow(const xcb_generic_event_t& inNotice);

    /// The key that a press or a release of the X key at the server's time stands for.
    std::optional<UInt16> KeyFor(xcb_keycode_t inCode, bool inIsPress, xcb_timestamp_t inTime);
    /// The layout in force as it stands, for its document, which takes long enough to make that it is made elsewhere.
    std::shared_ptr<const KeyboardSource> Source() const;

private:
    using Context = Owned<xkb_context*, xkb_context_unref>;

    /// A key that types and has no usual place, with the symbols that it types and the spare code that it got.
    struct SpareKey {
        xcb_keycode_t code;
        KeyLevels levels;
        UInt16 key;
        /// Bound when the keymap was first read, rather than by a program later.
        bool isLasting;
    };

    /// The question asked for a notice of new bindings, which the notice itself does not hold.
    struct Question {
        xcb_keycode_t first;
        uint8_t count;
        xcb_timestamp_t time;
        xcb_get_keyboard_mapping_cookie_t cookie;
    };

    /// The symbols of the keys that a notice names.
    struct NoticedSymbols {
        xcb_keycode_t first;
        uint8_t count;
        KeySymbols symbols;

        /// The symbols of one of the codes, so many as a key has; none where the notice or its answer lacks it.
        const xcb_keysym_t* Of(xkb_keycode_t inCode) const;
    };

    /// Reads the keymap as it stands, which may be later than the notice being followed: the keys that have no usual
    /// place keep the symbols that the notice found where the keymap has other ones.
    bool Reload(const std::optional<NoticedSymbols>& inNoticed = std::nullopt);
    /// The bindings of the keys that a notice names, as they stood at the first press after it; where the server took
    /// none down, or they were unbound by then, as they stood when it was asked about, and asked now where it was not.
    std::optional<NoticedSymbols> Answer(xcb_keycode_t inFirst, uint8_t inCount);
    std::optional<KeySymbols> AnswerAsked(xcb_keycode_t inFirst, uint8_t inCount);
    /// What the server took down of a new keymap's bindings at the first press after its notice; none where it did not.
    std::optional<NoticedSymbols> WitnessedKeymap();
    bool FollowLayout(xkb_layout_index_t inLayout);
    /// Notes the keys of the keyboard's own that the notice found bound otherwise than the keymap read since has them;
    /// the keys that it does not name stay as they were noted.
    void NotePressedBindings(const std::optional<NoticedSymbols>& inNoticed);
    /// Takes the keys of the codes that a notice names as the keymap read since has them.
    void ForgetPressedBindings(xcb_keycode_t inFirst, uint8_t inCount);
    void PlaceKeys(const std::optional<NoticedSymbols>& inNoticed = std::nullopt);
    /// The first symbol of the key at the level of the layout in force, or of another; none where it has none.
    xkb_keysym_t SymbolAtLevel(xkb_keycode_t inCode, xkb_level_index_t inLevel) const;
    xkb_keysym_t SymbolAtLevel(xkb_keycode_t inCode, xkb_layout_index_t inLayout, xkb_level_index_t inLevel) const;
    /// Whether the keymap binds the key in each layout that the core protocol's symbols hold as they do.
    bool BindsAsNoticed(xkb_keycode_t inCode, size_t inPerKey, const xcb_keysym_t* inSymbols) const;
    /// The levels of a key that has no usual place as the keymap has them, or as the notice found them where the
    /// keymap, read since, has others.
    KeyLevels LevelsOf(xkb_keycode_t inCode, const std::optional<NoticedSymbols>& inNoticed) const;
    bool FollowBindings(const std::optional<NoticedSymbols>& inNoticed);
    void Bind(xcb_keycode_t inCode, const KeyLevels& inLevels);
    std::optional<UInt16> SpareKeyFor(xcb_keycode_t inCode, const KeyLevels& inLevels);
    std::optional<UInt16> LastSpareKeyOf(xcb_keycode_t inCode) const;

    xcb_connection_t* Queries() const;

    xcb_connection_t* fConnection;
    Owned<xcb_connection_t*, xcb_disconnect> fQueries;
    std::unique_ptr<KeymapWitness> fWitness;
    int32_t fDevice = -1;
    uint8_t fEventType = 0;
    Context fContext;
    SharedKeymap fKeymap;
    std::shared_ptr<const ComposeSequences> fCompose;
    xkb_layout_index_t fLayout = 0;
    std::array<std::optional<UInt16>, 256> fKeys;
    /// A spare key that a key code was bound to, and the server's time of the binding.
    struct Binding {
        UInt16 key;
        xcb_timestamp_t time;
    };
    /// The spare keys that a key code was bound to and that no press has taken yet, oldest first, and the key of the
    /// last press of each code, which its release takes. A code holds a few at most, and most codes none, so a vector
    /// that takes no memory while it is empty serves as the queue.
    std::array<std::vector<Binding>, 256> fBindings;
    std::array<std::optional<UInt16>, 256> fPressed;
    /// The keymap's own, then a program's, the least recently bound first. They stay in the document after their
    /// binding has gone.
    std::vector<SpareKey> fSpareKeys;
    /// A key of the keyboard's own whose bindings at the press the keymap, read later, no longer has: its code, its
    /// key and its symbols then, as the core protocol gives them, for each layout that they hold.
    struct PressedBinding {
        xcb_keycode_t code;
        UInt16 key;
        std::vector<xcb_keysym_t> symbols;
    };
    /// They type what they were bound to then until a notice of new bindings of their codes is followed, which the
    /// binding that the keymap has brings.
    std::vector<PressedBinding> fPressedBindings;
    /// The keymap's own bindings whose codes went to a program's, which get none again while they stand.
    std::vector<std::pair<xcb_keycode_t, KeyLevels>> fRetired;
    /// Asked and not yet answered, oldest first.
    std::deque<Question> fQuestions;
    bool fHasRead = false;
    /// The server's time of the notice being followed.
    xcb_timestamp_t fNoticeTime = 0;
};

}
