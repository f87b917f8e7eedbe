// The host's keymap on a virtual X server of the test's own: what a key that a program binds types in the layout
// document, by modifiers, as the host's own programs read it. Without Xvfb it is skipped.

#include "WindowServer/X11/HostKeymap.h"
#include "Support/TestFolder.h"
#include "Support/XServer.h"
#include "WindowServer/X11/KeyboardDocument.h"
#include "WindowServer/X11/Reply.h"
#include "WindowServer/X11/Xkb.h"

#include <Platform/VirtualKeys.h>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace WindowServer::X11;

namespace {

using Connection = Owned<xcb_connection_t*, xcb_disconnect>;

constexpr auto kTimeLimit = std::chrono::seconds(10);
/// The tables of the layout document for no modifier, shift, caps lock, and both.
constexpr size_t kPlain = 0, kShift = 1, kCaps = 2, kShiftCaps = 3;

/// The text of an attribute of the element that begins at the place; empty where it has none.
std::string AttributeAt(const std::string& inDocument, size_t inElement, const std::string& inName)
{
    const size_t end = inDocument.find('>', inElement);
    const size_t name = inDocument.find(" " + inName + "=\"", inElement);
    if (name == std::string::npos || name > end)
        return {};
    const size_t start = name + inName.size() + 3;
    return inDocument.substr(start, inDocument.find('"', start) - start);
}

/// What the key types in one table of the document with no sequence under way; empty where it types nothing there.
std::string OutputIn(const std::string& inDocument, size_t inTable, UInt16 inKey)
{
    const size_t table = inDocument.find("<keyMap index=\"" + std::to_string(inTable) + "\">");
    const size_t key = inDocument.find("<key code=\"" + std::to_string(inKey) + "\" ", table);
    if (table == std::string::npos || key == std::string::npos || key > inDocument.find("</keyMap>", table))
        return {};
    // A key whose character goes on into sequences types it through its action.
    const std::string action = AttributeAt(inDocument, key, "action");
    if (action.empty())
        return AttributeAt(inDocument, key, "output");
    const size_t steps = inDocument.find("<action id=\"" + action + "\">");
    const size_t none = inDocument.find("<when state=\"none\"", steps);
    if (steps == std::string::npos || none == std::string::npos || none > inDocument.find("</action>", steps))
        return {};
    return AttributeAt(inDocument, none, "output");
}

class HostKeymapTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::IsAvailable())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(fX.Start()) << "the X server did not start";
        fReader = Connection(xcb_connect(fX.Display().c_str(), nullptr));
        fProgram = Connection(xcb_connect(fX.Display().c_str(), nullptr));
        ASSERT_FALSE(xcb_connection_has_error(fReader) || xcb_connection_has_error(fProgram));
        fSpareCode = FirstUnboundCode();
        ASSERT_NE(fSpareCode, 0) << "the server's keymap has no unbound key code";
    }

    /// A key code that the server's keymap binds to nothing, as the programs that type through one take it.
    xcb_keycode_t FirstUnboundCode() const
    {
        const xcb_setup_t* setup = xcb_get_setup(fProgram);
        const auto mapping = Reply(xcb_get_keyboard_mapping_reply(fProgram,
            xcb_get_keyboard_mapping(fProgram, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr));
        if (!mapping)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
            const xcb_keysym_t* own = symbols + (code - setup->min_keycode) * mapping->keysyms_per_keycode;
            if (std::all_of(
                    own, own + mapping->keysyms_per_keycode, [](xcb_keysym_t inSymbol) { return inSymbol == 0; }))
                return xcb_keycode_t(code);
        }
        return 0;
    }

    /// Binds the spare code as a program that types through it does, and waits until the server has done so.
    void Bind(const std::vector<xcb_keysym_t>& inSymbols) const
    {
        xcb_change_keyboard_mapping(fProgram, 1, fSpareCode, uint8_t(inSymbols.size()), inSymbols.data());
        Reply(xcb_get_input_focus_reply(fProgram, xcb_get_input_focus(fProgram), nullptr));
    }

    /// Follows the server's notices until the keymap takes one, and gives that notice's time; none when none comes.
    std::optional<xcb_timestamp_t> FollowNotice(HostKeymap& ioKeymap) const
    {
        for (const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
             std::chrono::steady_clock::now() < deadline;) {
            const auto event = Reply(xcb_poll_for_event(fReader));
            if (event && (event->response_type & 0x7F) == ioKeymap.EventType() && ioKeymap.Follow(*event))
                return reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event.Get())->time;
        }
        return std::nullopt;
    }

    /// The keyboard extension's notices that have reached the reader, each asked about as it is read, and the
    /// questions taken by the server before the test goes on to bind again.
    void AskAboutNotices(HostKeymap& ioKeymap, std::vector<Owned<xcb_generic_event_t*, std::free>>& ioNotices) const
    {
        // The server sends the notices of what it did before it answers what the reader asks next.
        Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
        while (auto event = Reply(xcb_poll_for_queued_event(fReader))) {
            if ((event->response_type & 0x7F) != ioKeymap.EventType())
                continue;
            ioKeymap.Ask(*event);
            ioNotices.push_back(std::move(event));
        }
        ioKeymap.AwaitQuestions();
    }

    XServer fX;
    Connection fReader;
    Connection fProgram;
    xcb_keycode_t fSpareCode = 0;
};

TEST_F(HostKeymapTest, AKeyThatAProgramBindsTypesItsLevelsByShiftAndCapsLockAsTheHostReadsThem)
{
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    // The keymap asks for the notices through the reader, which the host flushes as it goes.
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    const struct {
        const char* binding;
        std::vector<xcb_keysym_t> symbols;
        std::string plain, shift, caps, shiftCaps;
    } cases[] = {
        { "a capital in both columns", { XKB_KEY_Adiaeresis, XKB_KEY_Adiaeresis }, "Ä", "Ä", "Ä", "Ä" },
        { "a letter's two cases", { XKB_KEY_odiaeresis, XKB_KEY_Odiaeresis }, "ö", "Ö", "Ö", "ö" },
        // The server makes a capital bound alone a letter's two cases.
        { "a capital alone", { XKB_KEY_Ntilde }, "ñ", "Ñ", "Ñ", "ñ" },
        { "a sign alone", { XKB_KEY_EuroSign }, "€", "€", "€", "€" },
    };
    for (const auto& c : cases) {
        Bind(c.symbols);
        const auto time = FollowNotice(keymap);
        ASSERT_TRUE(time) << c.binding << ": the keymap followed no notice of the binding";
        const auto key = keymap.KeyFor(fSpareCode, true, *time);
        ASSERT_TRUE(key) << c.binding;
        keymap.KeyFor(fSpareCode, false, *time);
        const std::string document = MakeKeyboardDocument(*keymap.Source());
        EXPECT_EQ(OutputIn(document, kPlain, *key), c.plain) << c.binding;
        EXPECT_EQ(OutputIn(document, kShift, *key), c.shift) << c.binding;
        EXPECT_EQ(OutputIn(document, kCaps, *key), c.caps) << c.binding;
        EXPECT_EQ(OutputIn(document, kShiftCaps, *key), c.shiftCaps) << c.binding;
    }
}

TEST_F(HostKeymapTest, AKeyBoundBeforeTheKeymapIsReadTypesItsShiftedLevelWithShift)
{
    Bind({ XKB_KEY_udiaeresis, XKB_KEY_Udiaeresis });
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    const auto key = keymap.KeyFor(fSpareCode, true, XCB_CURRENT_TIME);
    ASSERT_TRUE(key);
    const std::string document = MakeKeyboardDocument(*keymap.Source());
    EXPECT_EQ(OutputIn(document, kPlain, *key), "ü");
    EXPECT_EQ(OutputIn(document, kShift, *key), "Ü");
    EXPECT_EQ(OutputIn(document, kCaps, *key), "Ü");
}

}

namespace {

// A program binds a key for a moment and binds it anew before the reader has followed the first notice: each binding
// is read as it stood when its notice was read, not when the notice is followed.
TEST_F(HostKeymapTest, ABindingIsAskedAboutWhenItsNoticeIsReadAndReadAsItStoodThen)
{
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    for (const xcb_keysym_t symbol : { XKB_KEY_Greek_alpha, XKB_KEY_Greek_beta }) {
        Bind({ symbol });
        AskAboutNotices(keymap, notices);
    }
    ASSERT_FALSE(notices.empty()) << "no notice of the bindings came";
    Bind({ XKB_KEY_NoSymbol });
    for (const auto& notice : notices)
        keymap.Follow(*notice);

    const std::string document = MakeKeyboardDocument(*keymap.Source());
    for (const char* letter : { "α", "β" }) {
        bool typed = false;
        for (UInt16 key = 0; key < 128 && !typed; ++key)
            typed = OutputIn(document, kPlain, key) == letter;
        EXPECT_TRUE(typed) << "no key types " << letter;
    }
}

// A program binds a key, presses it and unbinds it before the reader has read the first notice: the binding is read as
// it stood at the press, which the server took down then.
TEST_F(HostKeymapTest, ABindingThatIsGoneBeforeItsNoticeIsReadIsReadAsItStoodAtItsPress)
{
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    Bind({ XKB_KEY_Greek_alpha });
    ASSERT_TRUE(fX.Do("key Greek_alpha"));
    Bind({ XKB_KEY_NoSymbol });
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    AskAboutNotices(keymap, notices);
    ASSERT_FALSE(notices.empty()) << "no notice of the bindings came";
    for (const auto& notice : notices)
        keymap.Follow(*notice);

    const std::string document = MakeKeyboardDocument(*keymap.Source());
    bool typed = false;
    for (UInt16 key = 0; key < 128 && !typed; ++key)
        typed = OutputIn(document, kPlain, key) == "α";
    EXPECT_TRUE(typed) << "no key types α";
}

}

namespace {

// The server gives the keyboard a new keymap when a press first comes from another device. A reader that follows that
// notice only after the key was bound anew still reads the key as it stood at the press.
TEST_F(HostKeymapTest, AKeyPressedAsTheKeyboardGetsANewKeymapTypesWhatItWasBoundToThen)
{
    // Long enough for the server's clock, which ticks in milliseconds, to tell the binding from the press.
    constexpr auto kPause = std::chrono::milliseconds(20);
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    Bind({ XKB_KEY_Greek_alpha });
    std::this_thread::sleep_for(kPause);
    ASSERT_TRUE(fX.Do("key Greek_alpha"));
    Bind({ XKB_KEY_Greek_beta });
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    AskAboutNotices(keymap, notices);
    const auto isNewKeymap = [](const auto& inNotice) {
        return reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(inNotice.Get())->xkbType
            == XCB_XKB_NEW_KEYBOARD_NOTIFY;
    };
    const auto newKeymap = std::ranges::find_if(notices, isNewKeymap);
    ASSERT_NE(newKeymap, notices.end()) << "the press gave the keyboard no new keymap";

    // The press comes to the reader right after the new keymap's notice, and has its time.
    for (auto notice = notices.begin(); notice != std::next(newKeymap); ++notice)
        keymap.Follow(**notice);
    const xcb_timestamp_t pressTime =
        reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(newKeymap->Get())->time;
    const auto key = keymap.KeyFor(fSpareCode, true, pressTime);
    keymap.KeyFor(fSpareCode, false, pressTime);
    for (auto notice = std::next(newKeymap); notice != notices.end(); ++notice)
        keymap.Follow(**notice);
    ASSERT_TRUE(key);
    EXPECT_EQ(OutputIn(MakeKeyboardDocument(*keymap.Source()), kPlain, *key), "α");
}

}

namespace {

/// The first key code that the server's core keymap binds to the symbol first; 0 where none does.
xcb_keycode_t CodeOf(xcb_connection_t* inConnection, xcb_keysym_t inSymbol)
{
    const xcb_setup_t* setup = xcb_get_setup(inConnection);
    const auto mapping = Reply(xcb_get_keyboard_mapping_reply(inConnection,
        xcb_get_keyboard_mapping(inConnection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        if (symbols[(code - setup->min_keycode) * mapping->keysyms_per_keycode] == inSymbol)
            return xcb_keycode_t(code);
    }
    return 0;
}

// A key of the keyboard's own is bound anew, pressed and bound back before the reader follows the first notice, as
// when a layout stands only for a moment: the press types what the key meant while it was pressed, also once a
// notice of other keys between has been followed, and the keys after the last notice what they mean again.
TEST_F(HostKeymapTest, AKeyOfTheKeyboardPressedUnderABindingThatIsGoneTypesWhatItWasBoundToThen)
{
    const xcb_keycode_t code = CodeOf(fProgram, XKB_KEY_y);
    const xcb_keycode_t other = CodeOf(fProgram, XKB_KEY_x);
    ASSERT_TRUE(code != 0 && other != 0) << "no keys type y and x";
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    const auto bind = [&](xcb_keycode_t inCode, std::array<xcb_keysym_t, 2> inSymbols) {
        xcb_change_keyboard_mapping(fProgram, 1, inCode, uint8_t(inSymbols.size()), inSymbols.data());
        Reply(xcb_get_input_focus_reply(fProgram, xcb_get_input_focus(fProgram), nullptr));
    };
    bind(code, { XKB_KEY_z, XKB_KEY_Z });
    ASSERT_EQ(CodeOf(fProgram, XKB_KEY_z), code) << "the press would not come from the key bound anew";
    ASSERT_TRUE(fX.Do("key z"));
    bind(other, { XKB_KEY_x, XKB_KEY_X });
    bind(code, { XKB_KEY_y, XKB_KEY_Y });
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    AskAboutNotices(keymap, notices);
    // The keyboard's last notice of new bindings is the binding back, which the reader follows after the press.
    const int32_t keyboard = xkb_x11_get_core_keyboard_device_id(fReader);
    const auto isBinding = [keyboard](const auto& inNotice) {
        const auto* map = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(inNotice.Get());
        return map->xkbType == XCB_XKB_MAP_NOTIFY && map->nKeySyms != 0 && map->deviceID == keyboard;
    };
    const auto back = std::ranges::find_if(notices.rbegin(), notices.rend(), isBinding);
    ASSERT_TRUE(back != notices.rend() && std::ranges::count_if(notices, isBinding) >= 2)
        << "no notices of the bindings came";
    for (auto notice = notices.begin(); notice != std::prev(back.base()); ++notice)
        keymap.Follow(**notice);
    const auto key = keymap.KeyFor(code, true, XCB_CURRENT_TIME);
    keymap.KeyFor(code, false, XCB_CURRENT_TIME);
    ASSERT_TRUE(key);
    const std::string pressed = MakeKeyboardDocument(*keymap.Source());
    EXPECT_EQ(OutputIn(pressed, kPlain, *key), "z");
    EXPECT_EQ(OutputIn(pressed, kShift, *key), "Z");
    for (auto notice = std::prev(back.base()); notice != notices.end(); ++notice)
        keymap.Follow(**notice);
    const std::string after = MakeKeyboardDocument(*keymap.Source());
    EXPECT_EQ(OutputIn(after, kPlain, *key), "y");
    EXPECT_EQ(OutputIn(after, kShift, *key), "Y");
}

}

namespace {

// The core protocol gives the symbols of a keymap's first two layouts only: a keymap loaded anew while a later one is
// in force leaves the keys as that layout has them.
TEST_F(HostKeymapTest, AKeymapLoadedAnewWhileAThirdLayoutIsInForceKeepsThatLayoutsKeys)
{
    ASSERT_TRUE(fX.SetKeyboardLayout("us,de,ru"));
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(fProgram, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr));
    const int32_t keyboard = xkb_x11_get_core_keyboard_device_id(fProgram);
    constexpr uint8_t kThirdLayout = 2;
    xcb_xkb_latch_lock_state(fProgram, xcb_xkb_device_spec_t(keyboard), 0, 0, true, kThirdLayout, 0, false, 0);
    Reply(xcb_get_input_focus_reply(fProgram, xcb_get_input_focus(fProgram), nullptr));
    // The keymap as it stands, written out and loaded again.
    const std::string file = TestFolder() + "/keymap.xkb";
    const std::string display = fX.Display();
    const std::string reload =
        "xkbcomp -w 0 -xkb " + display + " " + file + " && xkbcomp -w 0 " + file + " " + display + " 2>/dev/null";
    ASSERT_EQ(std::system(reload.c_str()), 0);
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    AskAboutNotices(keymap, notices);
    ASSERT_FALSE(notices.empty()) << "no notice of the keymap came";
    for (const auto& notice : notices)
        keymap.Follow(*notice);
    const std::shared_ptr<const KeyboardSource> source = keymap.Source();
    ASSERT_EQ(source->layout, kThirdLayout);
    const std::string document = MakeKeyboardDocument(*source);
    EXPECT_EQ(OutputIn(document, kPlain, kVirtualKeyX), "ч");
    EXPECT_EQ(OutputIn(document, kShift, kVirtualKeyX), "Ч");
}

}

namespace {

// A key's bindings at its press hold in each layout that the core protocol gives: a switch to the second layout before
// the keymap's next notice has the key type the second layout's binding of that moment.
TEST_F(HostKeymapTest, AKeyPressedUnderABindingThatIsGoneTypesItInTheLayoutSwitchedTo)
{
    ASSERT_TRUE(fX.SetKeyboardLayout("us,de"));
    const xcb_keycode_t code = CodeOf(fProgram, XKB_KEY_y);
    ASSERT_NE(code, 0) << "no key types y";
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(fProgram, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr));
    const int32_t keyboard = xkb_x11_get_core_keyboard_device_id(fProgram);
    const auto bind = [&](std::array<xcb_keysym_t, 4> inSymbols) {
        xcb_change_keyboard_mapping(fProgram, 1, code, uint8_t(inSymbols.size()), inSymbols.data());
        Reply(xcb_get_input_focus_reply(fProgram, xcb_get_input_focus(fProgram), nullptr));
    };
    bind({ XKB_KEY_z, XKB_KEY_Z, XKB_KEY_q, XKB_KEY_Q });
    ASSERT_TRUE(fX.Do("key z"));
    // The second layout and the first again, and then the key bound back, all before the reader reads the keymap.
    constexpr uint8_t kFirstLayout = 0, kSecondLayout = 1;
    for (const uint8_t layout : { kSecondLayout, kFirstLayout })
        xcb_xkb_latch_lock_state(fProgram, xcb_xkb_device_spec_t(keyboard), 0, 0, true, layout, 0, false, 0);
    bind({ XKB_KEY_y, XKB_KEY_Y, XKB_KEY_z, XKB_KEY_Z });
    std::vector<Owned<xcb_generic_event_t*, std::free>> notices;
    AskAboutNotices(keymap, notices);
    const auto isSwitch = [keyboard](const auto& inNotice) {
        const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(inNotice.Get());
        return state->xkbType == XCB_XKB_STATE_NOTIFY && state->deviceID == keyboard && state->group == kSecondLayout;
    };
    const auto toSecond = std::ranges::find_if(notices, isSwitch);
    ASSERT_NE(toSecond, notices.end()) << "no notice of the second layout came";
    for (auto notice = notices.begin(); notice != std::next(toSecond); ++notice)
        keymap.Follow(**notice);
    const std::shared_ptr<const KeyboardSource> source = keymap.Source();
    ASSERT_EQ(source->layout, kSecondLayout);
    const auto key = keymap.KeyFor(code, true, XCB_CURRENT_TIME);
    ASSERT_TRUE(key);
    const std::string document = MakeKeyboardDocument(*source);
    EXPECT_EQ(OutputIn(document, kPlain, *key), "q");
    EXPECT_EQ(OutputIn(document, kShift, *key), "Q");
}

}

namespace {

// The toolbox takes the layout announced at the start when it first reads its events, and its document is made then,
// after the keymap may have changed: it is still the layout that was announced, with its dead keys' sequences.
TEST_F(HostKeymapTest, ALayoutsDocumentMadeAfterTheKeymapChangedIsThatOfTheLayoutAsItStoodWhenTaken)
{
    ASSERT_TRUE(fX.SetKeyboardLayout("de"));
    HostKeymap keymap(fReader, fX.Display().c_str());
    ASSERT_TRUE(keymap.IsUsable());
    Reply(xcb_get_input_focus_reply(fReader, xcb_get_input_focus(fReader), nullptr));
    const std::shared_ptr<const KeyboardSource> announced = keymap.Source();
    ASSERT_TRUE(fX.SetKeyboardLayout("us"));
    ASSERT_TRUE(FollowNotice(keymap)) << "no notice of the new keymap came";
    const std::string document = MakeKeyboardDocument(*announced);
    EXPECT_EQ(OutputIn(document, kPlain, kVirtualKeyY), "z");
    EXPECT_NE(document.find("output=\"ô\""), std::string::npos) << "the circumflex makes no ô";
    EXPECT_EQ(OutputIn(MakeKeyboardDocument(*keymap.Source()), kPlain, kVirtualKeyY), "y");
}

}
