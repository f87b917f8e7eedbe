// A text object's event handlers: the default groups on its window, commands and their menu status as the command
// options allow, refused events, a client's dictionary that follows the object to another window, the groups
// that share one handler, font-panel selections, panes, and an object whose events come through another object's
// target.

#include "Dozazirudu/Document/CommandObject.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Document/TalvinEventHandler.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Plexa/Application.h>
#include <Plexa/FontPanel.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <string>

namespace {

// Drives a text object's event handlers by sending real events to window and application targets
// and reading back the text, selection, menu items or settings. WindowObject supplies a window
// with a focused object, Groups builds the dictionary that tells the object which target each
// group of handlers goes on, and ReadInfo reads that dictionary back. Two sweeps repeat an
// operation under failing allocations to check that it ends whole or not at all. Most expectations
// rest on state set earlier in the same test, such as focus, command options and selection, so the
// order of the statements matters.
constexpr RUVCommandEventSupportOptions kEditCommands =
    kRUVSupportEditCommandProcessing | kRUVSupportEditCommandUpdating;

// Owns a window and the object in it. A null frame lets the object fill the window, while a frame
// makes it a pane. Construction ends with the focus, because an object without it answers no
// commands.
struct WindowObject {
    explicit WindowObject(const Rect& inBounds, const Rect* inFrame = nullptr)
    {
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &inBounds, &window), noErr);
        EXPECT_EQ(RUVNewObject(nullptr, window, inFrame, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
        RUVFocus(object, true);
    }
    // The object is deleted while its window still exists. A test that deletes the object early
    // has to set the member to null, or it would be deleted a second time here.
    ~WindowObject()
    {
        RUVDeleteObject(object);
        DisposeWindow(window);
    }
    // A copy would delete the same object and dispose of the same window twice.
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    void Set(std::u16string_view inText)
    {
        // A failed ASSERT in a helper returns from the helper and not from the test, so a test
        // continues after it with the failure recorded.
        ASSERT_EQ(RUVSetData(object, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    }
    std::pair<RUVOffset, RUVOffset> Selection() const
    {
        RUVOffset start = 0;
        RUVOffset end = 0;
        RUVGetSelection(object, &start, &end);
        return { start, end };
    }
    EventTargetRef Target() const { return GetWindowEventTarget(window); }

    WindowRef window = nullptr;
    RUVObject object = nullptr;
};

// Builds a command event and sends it to one target. With a menu given, the command names the item
// it came from, which lets the handler enable or retitle that item. Without one, the zeroed record
// says nothing of a menu.
OSStatus SendCommand(EventTargetRef inTarget, UInt32 inKind, UInt32 inCommand, MenuRef inMenu = nullptr,
    MenuItemIndex inItem = 0, bool inRefused = false)
{
    PxCommand command {};
    command.commandID = inCommand;
    if (inMenu != nullptr) {
        command.attributes = kPxCommandFromMenu;
        command.menu = { inMenu, inItem };
    }
    NewEvent event(kEventClassCommand, inKind);
    event.With(kEventParamDirectObject, command);
    if (inRefused)
        RUVTellHandlerToRefuseEvent(nullptr, event);
    return event.Send(inTarget);
}

OSStatus SendWindowEvent(EventTargetRef inTarget, UInt32 inKind, WindowRef inWindow)
{
    return NewEvent(kEventClassWindow, inKind).With(kEventParamDirectObject, inWindow).Send(inTarget);
}

/// A client's dictionary of groups, by key.
struct Groups {
    // The values are event targets and function pointers, not counted objects. Null value
    // callbacks keep the dictionary from retaining or releasing them.
    Groups() { dictionary = KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr); }
    ~Groups() { KyRelease(dictionary); }
    Groups(const Groups&) = delete;
    Groups& operator=(const Groups&) = delete;

    Groups& Add(const char* inKey, const void* inValue)
    {
        KyStringRef key = KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
        KyDictionarySetValue(dictionary, key, inValue);
        KyRelease(key);
        return *this;
    }
    // Takes the dictionary as an argument so that it can also look into one read back from an
    // object. The value is borrowed, and null means that the key is absent.
    const void* Value(KyDictionaryRef inDictionary, const char* inKey) const
    {
        KyStringRef key = KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
        const void* value = KyDictionaryGetValue(inDictionary, key);
        KyRelease(key);
        return value;
    }
    // Hands the object a record on this stack frame by pointer. The object takes what it needs
    // during the call: its flags and dictionary can still be read after the record is gone.
    OSStatus Install(RUVObject inObject, UInt16 inFlags = 0)
    {
        RUVTalvinEventInfo info { true, 0, inFlags, dictionary };
        const RUVControlTag tag = kRUVTalvinEventHandlersTag;
        RUVControlData data {};
        data.pointerValue = &info;
        return RUVSetRUVObjectControls(inObject, false, 1, &tag, &data);
    }

    KyMutableDictionaryRef dictionary = nullptr;
};

/// An object's event information as a client reads it, whose dictionary comes with a reference for the caller.
OSStatus ReadEventInfo(RUVObject inObject, RUVTalvinEventInfo* outInfo)
{
    const RUVControlTag tag = kRUVTalvinEventHandlersTag;
    RUVControlData data {};
    data.pointerValue = outInfo;
    return RUVGetRUVObjectControls(inObject, 1, &tag, &data);
}

/// The information read, with the caller's reference on its dictionary given back at the end of the scope.
struct ReadInfo {
    explicit ReadInfo(RUVObject inObject) { status = ReadEventInfo(inObject, &info); }
    // A read that fails, or an object without a dictionary, leaves the pointer null, and there is
    // then nothing to release.
    ~ReadInfo()
    {
        if (info.fDictionary != nullptr)
            KyRelease(info.fDictionary);
    }
    ReadInfo(const ReadInfo&) = delete;
    ReadInfo& operator=(const ReadInfo&) = delete;

    RUVTalvinEventInfo info {};
    OSStatus status = noErr;
};

// Besides giving the windows their place, the address of this constant serves as user data that a
// mapper can recognise.
const Rect kBounds { 100, 100, 400, 500 };

}

TEST(TextObjectHandlersTest, TheDefaultGroupsOnTheWindowAnswerEditCommandsOnlyAsTheOptionsAllow)
{
    WindowObject text(kBounds);
    text.Set(u"hello world");
    RUVSetSelection(text.object, 0, 0);
    // No family of commands is answered until the client asks for one.
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'sall'), eventNotHandledErr);
    // The unanswered command must not have touched the selection either, so the caret is still at
    // 0.
    EXPECT_EQ(text.Selection(), std::make_pair(RUVOffset { 0 }, RUVOffset { 0 }));

    ASSERT_EQ(RUVSetCommandEventSupport(text.object, kEditCommands), noErr);
    RUVCommandEventSupportOptions options = 0;
    EXPECT_EQ(RUVGetCommandEventSupport(text.object, &options), noErr);
    EXPECT_EQ(options, kEditCommands);
    // The same command that succeeds two lines further down is first sent marked as refused. The
    // object passes it on and selects nothing.
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'sall', nullptr, 0, true), eventNotHandledErr);
    EXPECT_EQ(text.Selection().second, 0U);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'sall'), noErr);
    // "hello world" has 11 characters, and the data size after undo is twice that, 22 bytes,
    // because the text is UTF-16.
    EXPECT_EQ(text.Selection(), std::make_pair(RUVOffset { 0 }, RUVOffset { 11 }));
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'clea'), noErr);
    EXPECT_EQ(RUVDataSize(text.object), 0U);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'undo'), noErr);
    EXPECT_EQ(RUVDataSize(text.object), 22U);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'redo'), noErr);
    EXPECT_EQ(RUVDataSize(text.object), 0U);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'what'), eventNotHandledErr);

    // With the selection hidden, copy and select all go on to the next target.
    text.Set(u"again");
    // The zeroed value turns the selection state off. The text is set again first, so an empty
    // object cannot be the reason why the two commands go unanswered.
    const RUVControlTag tag = kRUVSelectionStateTag;
    RUVControlData off {};
    ASSERT_EQ(RUVSetRUVObjectControls(text.object, false, 1, &tag, &off), noErr);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'sall'), eventNotHandledErr);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'copy'), eventNotHandledErr);

    // An inactive object answers no command.
    RUVFocus(text.object, false);
    // Clearing worked earlier with the same options. The lost focus is what makes the object pass
    // the command on.
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandProcess, 'clea'), eventNotHandledErr);
}

TEST(TextObjectHandlersTest, MenuItemsAreEnabledForWhatTheObjectCanDoAndUndoTakesTheMappersTitle)
{
    WindowObject text(kBounds);
    ASSERT_EQ(RUVSetCommandEventSupport(text.object, kEditCommands), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    for (int item = 0; item < 2; ++item)
        AppendMenuItemTextWithKyString(menu, KYSTR("item"), 0, 0, nullptr);
    // The status is noErr although the item ends up disabled: the object has dealt with the
    // update, and an empty text leaves nothing to select.
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'sall', menu, 1), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    text.Set(u"abc");
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'sall', menu, 1), noErr);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    // A caret has nothing to cut, so the item is disabled although the object holds text.
    RUVSetSelection(text.object, 1, 1);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'cut ', menu, 1), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));

    // The mapper given to the object names the undo item by the action, and hears its user data.
    static constexpr auto kObjectMapper = [](KyStringRef inKey, UInt32, void* inData) -> KyStringRef {
        // The title is given when both the user data and the action's key are as expected. A wrong
        // one of either yields null, and the comparison of titles below would fail.
        return inData == &kBounds && KyStringCompare(inKey, KYSTR("kRUVTypingAction"), 0) == kKyCompareEqualTo
            ? KYSTR("Undo the Typing")
            : nullptr;
    };
    ASSERT_EQ(RUVSetActionNameMapper(text.object, kObjectMapper, const_cast<Rect*>(&kBounds)), noErr);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'undo', menu, 2), noErr);
    KyStringRef title = nullptr;
    // The copied title belongs to the caller and is released after the comparison.
    CopyMenuItemTextAsKyString(menu, 2, &title);
    EXPECT_EQ(KyStringCompare(title, KYSTR("Undo the Typing"), 0), kKyCompareEqualTo);
    KyRelease(title);

    // The mapper of the client's dictionary comes before it; a null answer keeps the item's text.
    static constexpr auto kMapper = [](KyStringRef, UInt32 inCommand, void*) -> KyStringRef {
        return inCommand == 'undo' ? KYSTR("Undo Typing") : nullptr;
    };
    // The lambda has to become a plain function pointer first, as it cannot be cast straight to
    // the untyped pointer that the dictionary stores.
    RUVActionKeyMapperProcPtr mapper = kMapper;
    Groups groups;
    groups.Add("CommandUpdate", text.Target()).Add("ActionKeyMapper", reinterpret_cast<const void*>(mapper));
    ASSERT_EQ(groups.Install(text.object), noErr);
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'undo', menu, 2), noErr);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    CopyMenuItemTextAsKyString(menu, 2, &title);
    // Both mappers are installed at this point and both have a title for undo, so the text shows
    // which one was asked first.
    EXPECT_EQ(KyStringCompare(title, KYSTR("Undo Typing"), 0), kKyCompareEqualTo);
    KyRelease(title);
    // Nothing has been undone, so there is nothing to redo. The handler answers the update and
    // disables the item.
    EXPECT_EQ(SendCommand(text.Target(), kEventCommandUpdateStatus, 'redo', menu, 1), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    DisposeMenu(menu);
}

TEST(TextObjectHandlersTest, AClientsDictionaryFollowsTheObjectToAnotherWindow)
{
    WindowObject text(kBounds);
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &other), noErr);
    ASSERT_EQ(RUVSetCommandEventSupport(text.object, kEditCommands), noErr);
    Groups groups;
    // One group sits on the object's own window and one on the application, so that the move below
    // can show how each kind of target is treated.
    groups.Add("CommandTarget", text.Target()).Add("WheelMouseEvent", GetApplicationEventTarget());
    ASSERT_EQ(groups.Install(text.object), noErr);
    text.Set(u"moved");
    RUVSelectAll(text.object);

    // The last argument says that the pointer is really a window. The test of an object bound to
    // its port passes false with a true port.
    ASSERT_EQ(RUVAttachObjectToWindow(text.object, reinterpret_cast<GrafPtr>(other), true), noErr);
    {
        const ReadInfo read(text.object);
        ASSERT_EQ(read.status, noErr);
        // The target of the old window has been replaced by that of the new one, while the
        // application target stays, since it belongs to no window.
        EXPECT_EQ(groups.Value(read.info.fDictionary, "CommandTarget"), GetWindowEventTarget(other));
        EXPECT_EQ(groups.Value(read.info.fDictionary, "WheelMouseEvent"), GetApplicationEventTarget());
    }
    // The command handler is on the new window too, so the commands come from there.
    EXPECT_EQ(SendCommand(GetWindowEventTarget(other), kEventCommandProcess, 'clea'), noErr);
    EXPECT_EQ(RUVDataSize(text.object), 0U);
    // The object now lives in the other window, so it is deleted before that window is disposed
    // of, and the null keeps the destructor away from it.
    RUVDeleteObject(text.object);
    text.object = nullptr;
    DisposeWindow(other);
}

// A dictionary of groups that memory cut short would leave the object without some of its handlers for good.
TEST(TextObjectHandlersTest, AnObjectsGroupsAreWholeOrNone)
{
    // Sets the upper limit of the sweep: how many allocations a run may be allowed before the one
    // that fails.
    constexpr std::size_t kMostAllocations = 1 << 14;
    // These are the keys that a new object's dictionary must hold together. One of them missing
    // from a dictionary that exists is the partial result the test is there to catch.
    constexpr const char* kDefaultGroups[] = { "TextInput", "WindowEvent", "WindowResize", "WheelMouseEvent",
        "TSMDocumentAccess", "CommandTarget", "FontPanel" };
    constexpr const char* kClientGroups[] = { "CommandTarget", "WheelMouseEvent" };
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr, other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &window), noErr);
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &other), noErr);
    // No dictionary at all is an accepted outcome, as the object then has none of its groups. Once
    // there is a dictionary, every key in the list must have a value.
    const auto expectWholeOrNone = [](RUVObject inObject, const auto& inKeys, const FailingRun& inRun) {
        const ReadInfo read(inObject);
        ASSERT_EQ(read.status, noErr);
        if (read.info.fDictionary == nullptr)
            return;
        // This object is here for its lookup, and its own dictionary stays empty.
        Groups reader;
        for (const char* key : inKeys)
            EXPECT_NE(reader.Value(read.info.fDictionary, key), nullptr) << key << " after " << inRun.Allowed();
    };
    for (const bool moved : { false, true }) {
        SweepFailingAllocations(
            moved ? "a client's groups moved" : "the default groups of a new object", kMostAllocations,
            [&](FailingRun& ioRun) {
                const auto create = [&](RUVObject* outObject) {
                    return RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, outObject, nullptr, nullptr);
                };
                RUVObject object = nullptr;
                if (!moved) {
                    // The creation itself runs under the failing allocations. Its groups are
                    // checked when it reports success, and after a failure there is no object to
                    // ask.
                    if (ioRun.During([&] { return create(&object); }) == noErr)
                        expectWholeOrNone(object, kDefaultGroups, ioRun);
                } else {
                    // For the move, creating the object and installing the groups happen outside
                    // the failing section, so a failure can fall in the attachment alone.
                    ASSERT_EQ(create(&object), noErr);
                    Groups groups;
                    groups.Add("CommandTarget", GetWindowEventTarget(window))
                        .Add("WheelMouseEvent", GetApplicationEventTarget());
                    ASSERT_EQ(groups.Install(object), noErr);
                    ioRun.During(
                        [&] { return RUVAttachObjectToWindow(object, reinterpret_cast<GrafPtr>(other), true); });
                    // The status of the move is not consulted: the groups have to be whole or
                    // absent whether it succeeded or failed.
                    expectWholeOrNone(object, kClientGroups, ioRun);
                }
                if (object != nullptr)
                    RUVDeleteObject(object);
            },
            FailingAllocations::Failures::kOne);
    }
    DisposeWindow(other);
    DisposeWindow(window);
}

TEST(TextObjectHandlersTest, AClientsSettingsAreKeptWhetherItsDictionaryIsNewOrTheSame)
{
    WindowObject text(kBounds);
    Groups groups;
    groups.Add("CommandTarget", text.Target());
    // First the client's dictionary replaces the default one; then the same dictionary comes with new flags.
    for (const UInt16 flags : { 3, 5 }) {
        // On the second pass the object already holds this very dictionary. The flags must change
        // from 3 to 5 all the same, so an unchanged dictionary may not be taken to mean that
        // nothing changed.
        ASSERT_EQ(groups.Install(text.object, flags), noErr);
        const ReadInfo read(text.object);
        ASSERT_EQ(read.status, noErr);
        EXPECT_TRUE(read.info.useTalvinEvents);
        EXPECT_EQ(read.info.flags, flags);
        // The comparison is by pointer: the object keeps the client's dictionary itself and not a
        // copy.
        EXPECT_EQ(read.info.fDictionary, groups.dictionary);
    }
}

TEST(TextObjectHandlersTest, ReadingTheEventInformationHandsTheCallerAReferenceOnItsDictionary)
{
    WindowObject text(kBounds);
    Groups groups;
    groups.Add("CommandTarget", text.Target());
    ASSERT_EQ(groups.Install(text.object), noErr);
    // The count is taken after the installation, so it already includes the object's own
    // reference. The read then adds exactly one for the caller.
    const KyIndex held = KyGetRetainCount(groups.dictionary);
    RUVTalvinEventInfo info {};
    ASSERT_EQ(ReadEventInfo(text.object, &info), noErr);
    ASSERT_EQ(info.fDictionary, groups.dictionary);
    EXPECT_EQ(KyGetRetainCount(groups.dictionary), held + 1);
    // The caller gives its reference back, and the object still holds its own.
    KyRelease(info.fDictionary);
    EXPECT_EQ(KyGetRetainCount(groups.dictionary), held);
}

TEST(TextObjectHandlersTest, GroupsAfterTheFontPanelJoinItsHandlerOnTheApplication)
{
    WindowObject text(kBounds);
    // The zeroed record has its flag for using events off, so installing it removes the default
    // groups. The first event sent below confirms this before any new group is added.
    RUVTalvinEventInfo off {};
    const RUVControlTag tag = kRUVTalvinEventHandlersTag;
    RUVControlData data {};
    data.pointerValue = &off;
    ASSERT_EQ(RUVSetRUVObjectControls(text.object, false, 1, &tag, &data), noErr);
    EXPECT_EQ(SendWindowEvent(text.Target(), kEventWindowDrawContent, text.window), eventNotHandledErr);
    Groups groups;
    // Both groups name the window's target, yet the draw event below is answered when sent to the
    // application. The font panel's handler sits there, and the window group listed with it shares
    // that handler.
    groups.Add("FontPanel", text.Target()).Add("WindowEvent", text.Target());
    ASSERT_EQ(groups.Install(text.object), noErr);
    EXPECT_EQ(SendWindowEvent(GetApplicationEventTarget(), kEventWindowDrawContent, text.window), noErr);

    // Turning the events off removes every group.
    ASSERT_EQ(RUVSetRUVObjectControls(text.object, false, 1, &tag, &data), noErr);
    EXPECT_EQ(SendWindowEvent(GetApplicationEventTarget(), kEventWindowDrawContent, text.window), eventNotHandledErr);
    // A record of events to use with no dictionary is refused, and so is no record at all.
    RUVTalvinEventInfo noDictionary { true, 0, 0, nullptr };
    // The pointer is refused for what it points to: events are to be used but no groups are given.
    // The record of zeros above passes because it asks for no events.
    data.pointerValue = &noDictionary;
    EXPECT_EQ(RUVSetRUVObjectControls(text.object, false, 1, &tag, &data), paramErr);
    // All bits set stands for no record, and it is not a usable address. It has to be recognised
    // before anything is read through the pointer.
    data.wideValue = ~uintptr_t { 0 };
    EXPECT_EQ(RUVSetRUVObjectControls(text.object, false, 1, &tag, &data), paramErr);
}

TEST(TextObjectHandlersTest, OfTheWindowsChangesOfSizeTheObjectTakesTheEndOfAResizeAlone)
{
    WindowObject text(kBounds);
    // The end of a resize is answered, while zooming and a change of bounds, sent to the same
    // target, pass on to other handlers.
    EXPECT_EQ(SendWindowEvent(text.Target(), kEventWindowResizeCompleted, text.window), noErr);
    for (const UInt32 kind : { kEventWindowZoomed, kEventWindowBoundsChanged })
        EXPECT_EQ(SendWindowEvent(text.Target(), kind, text.window), eventNotHandledErr) << kind;
}

TEST(TextObjectHandlersTest, AnObjectBoundToItsWindowsPortStaysBoundToThePortWhenTheWindowIsActivated)
{
    WindowObject text(kBounds);
    const auto port = reinterpret_cast<GrafPtr>(GetWindowPort(text.window));
    // Passing false binds the object to the port as a port. It then no longer counts as drawing
    // into a window, but it can still name the window that the port belongs to.
    ASSERT_EQ(RUVAttachObjectToWindow(text.object, port, false), noErr);
    ASSERT_FALSE(text.object->DrawingIntoWindow());
    ASSERT_EQ(text.object->GetDocumentWindowRef(), text.window);

    // The window is the object's own: activating it focuses the object and leaves the binding as it was.
    EXPECT_EQ(SendWindowEvent(text.Target(), kEventWindowActivated, text.window), noErr);
    EXPECT_FALSE(text.object->DrawingIntoWindow());
    // The handler could well attach the object to the window on activation. That would replace the
    // port here, so the stored port is compared as well as the mode.
    EXPECT_EQ(text.object->fGWorldWindow, port);
    EXPECT_TRUE(text.object->IsRUVObjectActive());
}

TEST(TextObjectHandlersTest, AContentClickInsideTheFrameOfTheActiveWindowPlacesTheCaretAndOneOutsideItPassesOn)
{
    WindowObject text(kBounds);
    // A click in the content of an inactive window is not answered, so the window has to be shown
    // and brought to the front before the first click.
    ShowWindow(text.window);
    SelectWindow(text.window);
    ASSERT_TRUE(IsWindowActive(text.window));
    text.Set(u"abc def");
    // The caret is placed at the end, away from offset 0, so that a click which takes effect can
    // be told from one that is ignored.
    RUVSetSelection(text.object, 7, 7);
    Rect content {};
    GetWindowBounds(text.window, kWindowContentRgn, &content);
    const auto click = [&](Point inWhere, WindowRef inWindow) {
        return NewEvent(kEventClassWindow, kEventWindowClickContentRgn)
            .With(kEventParamDirectObject, inWindow)
            .With(kEventParamMouseLocation, inWhere)
            .Send(text.Target());
    };
    // The point is vertical first and in global coordinates. Four pixels down and one across lies
    // in the first line ahead of its first letter, so the caret goes to 0.
    const Point beforeText { static_cast<SInt16>(content.top + 4), static_cast<SInt16>(content.left + 1) };
    EXPECT_EQ(click(beforeText, text.window), noErr);
    EXPECT_EQ(text.Selection(), std::make_pair(RUVOffset { 0 }, RUVOffset { 0 }));

    // Resets the caret for the clicks that follow. The three of them are to be passed on, and the
    // last line of the test finds it still at 7.
    RUVSetSelection(text.object, 7, 7);
    const Point outside { static_cast<SInt16>(content.bottom + 10), static_cast<SInt16>(content.left + 1) };
    EXPECT_EQ(click(outside, text.window), eventNotHandledErr);
    // A click that names another window, or reaches an object that is not focused, is not the object's.
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &other), noErr);
    EXPECT_EQ(click(beforeText, other), eventNotHandledErr);
    DisposeWindow(other);
    // The same point in the same window was answered at the start, so the missing focus is the
    // reason for this refusal.
    RUVFocus(text.object, false);
    EXPECT_EQ(click(beforeText, text.window), eventNotHandledErr);
    EXPECT_EQ(text.Selection(), std::make_pair(RUVOffset { 7 }, RUVOffset { 7 }));
}

TEST(TextObjectHandlersTest, AFontPanelSelectionSetsWhatTheSelectionDoesNotShareAlready)
{
    WindowObject text(kBounds);
    ASSERT_EQ(RUVSetCommandEventSupport(text.object, kRUVSupportFontCommandProcessing), noErr);
    // The text mixes Latin, Hebrew and Chinese letters, with the Hebrew at offsets 5 and 6 and the
    // Chinese at 8. Setting a size has to reach them all and still count as one change.
    text.Set(u"caf\u00e9 \u05d0\u05d1 \u4e2d");
    const auto choose = [&](UInt32 inKind, SInt16 inSize) {
        return NewEvent(kEventClassFont, inKind)
            .With(kEventParamFontPanelSize, typeSInt16, inSize)
            .Send(GetApplicationEventTarget());
    };
    const auto styleChanges = [&] {
        ItemCount count = 0;
        EXPECT_EQ(RUVGetActionChangeCount(text.object, kRUVStyleChangesCountMask, &count), noErr);
        return count;
    };
    // Asks for the run at one offset and turns the 16.16 value into whole points: 18 << 16 becomes
    // 18 again.
    const auto sizeOf = [&](RUVOffset inOffset) {
        RUVTypeAttributes entry { kRUVSizeAttribute, sizeof(Fixed), {} };
        EXPECT_EQ(
            RUVGetIndexedRunInfoFromRange(text.object, 0, inOffset, inOffset + 1, nullptr, nullptr, nullptr, 1, &entry),
            noErr);
        return entry.data.dataValue >> 16;
    };
    RUVSetSelection(text.object, 0, kRUVEndOffset);
    // Without typographic features the answer is that their parameter is missing, whatever was set.
    EXPECT_EQ(choose(kEventFontSelection, 18), eventParameterNotFoundErr);
    // The status above reports the missing features parameter, yet the size was set. The text and
    // the count of changes, not the status, tell whether a choice took effect.
    EXPECT_EQ(sizeOf(0), 18U);
    EXPECT_EQ(sizeOf(8), 18U);
    EXPECT_EQ(styleChanges(), 1U);
    // The size the whole selection has already sets nothing.
    EXPECT_EQ(choose(kEventFontSelection, 18), eventParameterNotFoundErr);
    EXPECT_EQ(styleChanges(), 1U);
    // Over sizes that differ, the size chosen is one the selection does not share.
    RUVSetSelection(text.object, 5, 7);
    // Gives the two Hebrew letters the size 9 and leaves the rest at 18, which is the second
    // change. The next choice of 9 over the whole text is the third, because the selection does
    // not share one size.
    EXPECT_EQ(choose(kEventFontSelection, 9), eventParameterNotFoundErr);
    RUVSetSelection(text.object, 0, kRUVEndOffset);
    EXPECT_EQ(choose(kEventFontSelection, 9), eventParameterNotFoundErr);
    EXPECT_EQ(sizeOf(0), 9U);
    EXPECT_EQ(styleChanges(), 3U);

    // The panel closing, or a selection while the object is inactive, is not the object's.
    EXPECT_EQ(choose(kEventFontPanelClosed, 24), eventNotHandledErr);
    RUVFocus(text.object, false);
    EXPECT_EQ(choose(kEventFontSelection, 24), eventNotHandledErr);
    // Both events asked for 24, and neither was answered. The text keeps its 9 points.
    EXPECT_EQ(sizeOf(0), 9U);
}

TEST(TextObjectHandlersTest, APaneLeavesItsWindowsEventsToTheWindow)
{
    const Rect frame { 10, 10, 60, 200 };
    // Giving a frame smaller than the window is what makes the object a pane.
    WindowObject pane(kBounds, &frame);
    ASSERT_TRUE(pane.object->IsPane());
    for (const UInt32 kind :
        { kEventWindowDrawContent, kEventWindowActivated, kEventWindowDeactivated, kEventWindowResizeCompleted })
        EXPECT_EQ(SendWindowEvent(pane.Target(), kind, pane.window), eventNotHandledErr) << kind;

    // A content click in a window that is not active is not the object's.
    const Point inside { 120, 150 };
    const OSStatus click = NewEvent(kEventClassWindow, kEventWindowClickContentRgn)
                               .With(kEventParamDirectObject, pane.window)
                               .With(kEventParamMouseLocation, inside)
                               .Send(pane.Target());
    EXPECT_EQ(click, eventNotHandledErr);
}

TEST(TextObjectHandlersTest, AnEventTargetTakesTheCommandHandlerAndTheWindowGroupsGo)
{
    WindowObject text(kBounds);
    ASSERT_EQ(RUVSetCommandEventSupport(text.object, kEditCommands), noErr);
    WindowRef holder = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &holder), noErr);
    // A window can be passed as a target object, so a second window stands in for the view that is
    // to receive the events.
    const auto view = reinterpret_cast<PxObjectRef>(holder);
    ASSERT_EQ(RUVSetEventTarget(text.object, view), noErr);
    PxObjectRef target = nullptr;
    EXPECT_EQ(RUVGetEventTarget(text.object, &target), noErr);
    EXPECT_EQ(target, view);
    // The object's own window has lost its handlers with the change of target, although the object
    // was created in that window.
    EXPECT_EQ(SendWindowEvent(text.Target(), kEventWindowDrawContent, text.window), eventNotHandledErr);
    text.Set(u"abc");
    RUVSelectAll(text.object);
    // The command options were set before the target changed and still hold: the command is
    // answered at the new target.
    EXPECT_EQ(SendCommand(GetWindowEventTarget(holder), kEventCommandProcess, 'clea'), noErr);
    EXPECT_EQ(RUVDataSize(text.object), 0U);
    EXPECT_EQ(RUVSetEventTarget(nullptr, view), paramErr);
    EXPECT_EQ(RUVGetEventTarget(text.object, nullptr), paramErr);
    // The object's handler sits on the holder, so the object is deleted before the holder is
    // disposed of.
    RUVDeleteObject(text.object);
    text.object = nullptr;
    DisposeWindow(holder);
}

TEST(TextObjectHandlersTest, AnEventTargetAnswersNoErrOnlyWithItsCommandHandler)
{
    WindowRef holder = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &holder), noErr);
    const auto view = reinterpret_cast<PxObjectRef>(holder);
    const PxRect frame { { 0, 0 }, { 200, 100 } };
    // Each run makes a fresh object, so a failure in one run leaves nothing behind for the next.
    SweepFailingAllocations("an event target", 3000, [&](FailingRun& inRun) {
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
        // Setting the target is the one step that runs under failing allocations. The creation
        // before it and the options after it work with memory as usual.
        const OSStatus status = inRun.During([&] { return RUVSetEventTarget(object, view); });
        // Commands are handled after a noErr: the options asked for then are the ones kept.
        RUVCommandEventSupportOptions options = 0;
        if (status == noErr) {
            EXPECT_EQ(RUVSetCommandEventSupport(object, kEditCommands), noErr);
            EXPECT_EQ(RUVGetCommandEventSupport(object, &options), noErr);
        }
        // After a noErr the options have to read back as they were set, which needs the command
        // handler in place. After a failure they were never asked for and stay 0.
        EXPECT_EQ(options, status == noErr ? kEditCommands : 0U) << "after " << inRun.Allowed();
        EXPECT_TRUE(status == noErr || status == memFullErr) << status;
        RUVDeleteObject(object);
    });
    DisposeWindow(holder);
}

TEST(TextObjectHandlersTest, AnObjectBoundToNoWindowInstallsNothing)
{
    RUVObject object = nullptr;
    const PxRect frame { { 0, 0 }, { 100, 100 } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    // With no window and no target given, there is nothing to install on, and the call answers -1.
    EXPECT_EQ(object->InstallTalvinEventHandler(nullptr, nullptr), -1);
    PxObjectRef target = nullptr;
    EXPECT_EQ(RUVGetEventTarget(object, &target), noErr);
    EXPECT_EQ(target, nullptr);
    // The variable starts with bits set, so the 0 expected below must have been written by the
    // call.
    RUVCommandEventSupportOptions options = kEditCommands;
    EXPECT_EQ(RUVGetCommandEventSupport(object, &options), noErr);
    EXPECT_EQ(options, 0U);
    RUVDeleteObject(object);
}

TEST(TextObjectContextualMenuTest, WithoutEditCommandsTheMenuLosesCutCopyPasteAndTheirSeparator)
{
    FwBrevRef brev = nullptr;
    ASSERT_EQ(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("ContextualSpellCheckingMenu"), &brev), noErr);
    for (const Boolean keepEditItems : { true, false }) {
        // Preparing a menu removes items from it in place, so each pass creates its own from the
        // resource and starts with all 8.
        MenuRef menu = nullptr;
        ASSERT_EQ(CreateMenuFromBrev(brev, KYSTR("SpellCheck"), &menu), noErr);
        ASSERT_EQ(CountMenuItems(menu), 8);
        EXPECT_EQ(PrepareContextualMenu(menu, keepEditItems), noErr);
        // Without the edit items 8 - 4 = 4 remain: cut, copy, paste and the separator after them
        // are gone.
        EXPECT_EQ(CountMenuItems(menu), keepEditItems ? 8 : 4);
        MenuCommand first = 0;
        GetMenuItemCommandID(menu, 1, &first);
        // The first item shows that the right four were removed: it is cut while they are kept,
        // and the entry that followed the separator once they are gone.
        EXPECT_EQ(first, keepEditItems ? kCutCommand : MenuCommand { 'spme' });
        ReleaseMenu(menu);
    }
    DisposeBrevReference(brev);
}
