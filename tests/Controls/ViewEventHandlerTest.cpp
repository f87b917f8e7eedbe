// The handler that every view has: text input, clicks, the targets above a view and the moves of port-based views.
#include "Controls/Source/PxViewInternal.h"
#include "Controls/ViewTest.h"
#include "Events/EventParameters.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/TextInputEvents.h>

#include <functional>
#include <string_view>
#include <vector>

namespace {

/// A view that takes the keyboard focus and the characters that it is told to, and notes what it is offered.
class TypingView : public PxView {
public:
    using PxView::PxView;
    static KyStringRef GetClassID() { return RegisteredClassID<TypingView, PxView>(KYSTR("test.typingview")); }

    OSStatus Initialize(EventRef inEvent) override
    {
        // The base reads its bounds from the same event before the focus interface is activated.
        PX_PROPAGATE(PxView::Initialize(inEvent));
        return ActivateInterface(kKeyboardFocus);
    }
    // Whatever part is asked for, other than none, the indicator is the part that gets the focus.
    // A request for the next part therefore ends on a real part, and no request is refused.
    bool SetFocusPartSelf(ControlFocusPart inPart, bool, ControlPartCode* outActual) override
    {
        *outActual =
            inPart == kControlNoPart ? ControlPartCode { kControlNoPart } : ControlPartCode { kViewPartIndicator };
        return true;
    }
    bool AcceptTextInputSelf(UniChar inCharacter, UInt32, EventRef) override
    {
        // The character is noted before it is judged, so the log holds the refused ones as well as
        // the one that was taken.
        sOffered.push_back(inCharacter);
        return inCharacter == sTaken;
    }
    OSStatus ClickSelf(EventRef inEvent) override
    {
        // The count goes up before the base has its say, so a click that reached the view shows
        // whatever the base answers.
        ++sClicks;
        return PxView::ClickSelf(inEvent);
    }

    // The object is created through its class identifier and the tests hold only a reference to
    // it, so the notes are static and shared by all views of this class. MakeTypingView clears the
    // offered characters and the clicks, but not the character to take, which a test has to set
    // itself.
    static inline std::vector<UniChar> sOffered;
    static inline UniChar sTaken = 0;
    static inline int sClicks = 0;
};

PxViewRef MakeTypingView(PxViewRef inParent)
{
    PxObjectRef object = nullptr;
    const PxRect frame { { 10, 10 }, { 50, 20 } };
    // The bounds travel in the initialization event, which TypingView::Initialize hands on to
    // PxView.
    EXPECT_EQ(PxObjectCreate(TypingView::GetClassID(),
                  NewEvent(kEventClassPxObject, kEventPxObjectInitialize).With(kEventParamBounds, frame), &object),
        noErr);
    const auto view = reinterpret_cast<PxViewRef>(object);
    EXPECT_EQ(PxViewAddSubview(inParent, view), noErr);
    PxViewSetVisible(view, true);
    // Static notes outlive the test that made them, so each new view starts with empty ones.
    TypingView::sOffered.clear();
    TypingView::sClicks = 0;
    return view;
}

OSStatus SendText(PxViewRef inView, std::u16string_view inText)
{
    NewEvent text(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    // The size is counted in bytes, not characters: "ab" is sent as 4 bytes.
    SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText,
        static_cast<UInt32>(inText.size() * sizeof(UniChar)), inText.data());
    // Without propagation the status is the answer of this view's own handlers, not that of a view
    // or window above it.
    return text.Send(PxViewGetEventTarget(inView), kEventTargetDontPropagate);
}

using ViewEventHandlerTest = WindowedViewTest;

TEST_F(ViewEventHandlerTest, TextIsOfferedToTheFocusCharacterByCharacterUntilOneIsTaken)
{
    const PxViewRef view = MakeTypingView(fRoot);
    TypingView::sTaken = u'b';
    EXPECT_EQ(SendText(view, u"ab"), eventNotHandledErr) << "not the focus";
    EXPECT_TRUE(TypingView::sOffered.empty());

    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlFocusNextPart), noErr);
    // The second character is taken, so the third is never offered, and the whole text counts as
    // handled.
    EXPECT_EQ(SendText(view, u"abc"), noErr);
    EXPECT_EQ(TypingView::sOffered, (std::vector<UniChar> { u'a', u'b' }));

    TypingView::sOffered.clear();
    TypingView::sTaken = u'a';
    EXPECT_EQ(SendText(view, u"a"), noErr);
    // With no character there is nothing to take, so the text is left unhandled and the log still
    // holds only the "a" from the line before.
    EXPECT_EQ(SendText(view, u""), eventNotHandledErr);
    EXPECT_EQ(TypingView::sOffered, (std::vector<UniChar> { u'a' }));

    // Each state is entered, tried and left again, so that the next one is not tested on top of
    // it. The character sent is the one the view would take, so a refusal can only come from the
    // state.
    for (const auto& [name, change] : std::initializer_list<std::pair<const char*, std::function<void(bool)>>> {
             { "inactive", [&](bool inOn) { inOn ? ActivateControl(view) : DeactivateControl(view); } },
             { "disabled", [&](bool inOn) { PxViewSetEnabled(view, inOn); } },
             { "hidden", [&](bool inOn) { PxViewSetVisible(view, inOn); } } }) {
        change(false);
        TypingView::sOffered.clear();
        EXPECT_EQ(SendText(view, u"a"), eventNotHandledErr) << name;
        EXPECT_TRUE(TypingView::sOffered.empty()) << name;
        change(true);
    }
}

TEST_F(ViewEventHandlerTest, WhatAViewLeavesGoesUpToTheContentViewAndFromThereToTheWindow)
{
    PxViewRef content = nullptr;
    ASSERT_EQ(PxViewFindByID(PxViewGetRoot(fWindow), kPxViewWindowContentID, &content), noErr);
    const PxViewRef view = Make(Make(content));
    constexpr EventTypeSpec kProbe { 'test', 1 };
    std::vector<std::string> reached;
    // The handler captures nothing, so that it converts to a plain function pointer; the log and
    // the word reach it through the user data.
    const auto note = [](EventHandlerCallRef, EventRef, void* inWords) -> OSStatus {
        const auto& [log, word] = *static_cast<std::pair<std::vector<std::string>*, std::string>*>(inWords);
        log->push_back(word);
        // The event has to stay unhandled at each stop, or it would not go on to the next target.
        return eventNotHandledErr;
    };
    // The handlers keep pointers to these pairs, so the array has to live until the event has been
    // sent.
    std::pair<std::vector<std::string>*, std::string> words[] = { { &reached, "content" }, { &reached, "root" },
        { &reached, "window" } };
    const EventTargetRef targets[] = { PxViewGetEventTarget(content), PxViewGetEventTarget(PxViewGetRoot(fWindow)),
        GetWindowEventTarget(fWindow) };
    for (size_t index = 0; index < std::size(targets); ++index)
        InstallEventHandler(targets[index], note, 1, &kProbe, &words[index], nullptr);

    NewEvent(kProbe.eventClass, kProbe.eventKind).Send(PxViewGetEventTarget(view));
    // The root has a handler too, but its word is missing: the way up goes from the content view
    // straight to the window.
    EXPECT_EQ(reached, (std::vector<std::string> { "content", "window" }));
}

class PortViewEventHandlerTest : public WindowedViewTest {
protected:
    // The base is given 0 in place of its default, which makes a window whose views draw in its
    // port.
    PortViewEventHandlerTest()
        : WindowedViewTest(0)
    {
    }
};

TEST_F(PortViewEventHandlerTest, AClickOnAPortBasedViewIsLeftToTheClassicTracking)
{
    const PxViewRef view = MakeTypingView(fRoot);
    // The click goes straight to the view's handlers. The counter shows that ClickSelf was not
    // even called, so the status is not an answer from there.
    EXPECT_EQ(NewEvent(kEventClassControl, kEventControlClick)
                  .With(kEventParamDirectObject, ControlRef { view })
                  .Send(PxViewGetEventTarget(view), kEventTargetDontPropagate),
        eventNotHandledErr);
    EXPECT_EQ(TypingView::sClicks, 0);
}

// The frame of a port-based view is in its window's coordinates, so it moves with its parent; a composited view's
// frame is its parent's and stays as it is.
TEST_F(PortViewEventHandlerTest, APortBasedSubviewMovesWithItsParent)
{
    const PxViewRef parent = Make(fRoot, Box(20, 20, 200, 100));
    const PxViewRef child = Make(parent, Box(30, 30, 40, 20));
    PxViewMoveBy(parent, 10, 5);
    // The child's origin takes on the parent's move, 30 + 10 and 30 + 5, and its size stays.
    EXPECT_EQ(FrameOf(child), Box(40, 35, 40, 20));
}

TEST_F(ViewEventHandlerTest, ACompositedSubviewKeepsItsFrameWhenItsParentMoves)
{
    const PxViewRef parent = Make(fRoot, Box(20, 20, 200, 100));
    const PxViewRef child = Make(parent, Box(30, 30, 40, 20));
    PxViewMoveBy(parent, 10, 5);
    EXPECT_EQ(FrameOf(child), Box(30, 30, 40, 20));
}

/// Sends a classic message to a view's own handlers, and gives the status and the result that they wrote.
std::pair<OSStatus, SInt32> SendMessage(PxViewRef inView, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    NewEvent message(kEventClassControl, kEventControlArbitraryMessage);
    message.With(kEventParamDirectObject, ControlRef { inView }).With(kEventParamControlMessage, inMessage);
    // The size given is that of the whole PxRefCon, so that an address passes uncut even where it
    // is wider than the 32 bits of the named type.
    SetEventParameter(message, kEventParamControlParam, typeSInt32, sizeof(inParam), &inParam);
    const OSStatus status = message.Send(PxViewGetEventTarget(inView), kEventTargetDontPropagate);
    // A result of -1 means that the handler wrote none, which keeps it apart from a written 0.
    return { status, GetParam<SInt32>(message, kEventParamControlResult).value_or(-1) };
}

// The message carries only the address, so the record has to outlive the call, and the answer is
// written into the caller's own record.
PxRefCon Address(void* inRecord)
{
    return reinterpret_cast<PxRefCon>(inRecord);
}

TEST_F(ViewTest, ClassicDataAndRegionMessagesReachTheViewsOwnAnswers)
{
    const PxViewRef view = Make(nullptr, Box(0, 0, 30, 20));
    ControlKind kind {};
    // The record points at the variable for the answer and gives its size, which the view compares
    // with the size of its data.
    ControlDataAccessRec get { kControlKindTag, kControlNoPart, sizeof(kind), reinterpret_cast<Ptr>(&kind) };
    EXPECT_EQ(SendMessage(view, kControlMsgGetData, Address(&get)).first, noErr);
    EXPECT_EQ(kind.signature, OSType { kControlKindSignatureOrvel });
    EXPECT_EQ(get.size, Size { sizeof(kind) });
    // A ControlKind is two four-byte codes, so 4 is too small for it.
    get.size = 4;
    EXPECT_EQ(SendMessage(view, kControlMsgGetData, Address(&get)).first, kDataSizeMismatchErr);
    EXPECT_EQ(get.size, 4) << "the record keeps its size";

    // The value is two bytes wide, which is not the size that this tag takes.
    UInt16 wide = 1;
    ControlDataAccessRec set { kControlDontInvalidateOnVisChangeTag, kControlNoPart, sizeof(wide),
        reinterpret_cast<Ptr>(&wide) };
    EXPECT_EQ(SendMessage(view, kControlMsgSetData, Address(&set)).first, kDataSizeMismatchErr);

    // The sizing call reads the size alone; a buffer of the wrong size is refused and still told the size.
    Size actual = 0;
    EXPECT_EQ(GetControlData(view, kControlNoPart, kControlKindTag, 0, nullptr, &actual), noErr);
    EXPECT_EQ(actual, Size { sizeof(ControlKind) });
    // It is set back to 0 so that the size found after the refused call must come from that call.
    actual = 0;
    EXPECT_EQ(GetControlData(view, kControlNoPart, kControlKindTag, 4, &kind, &actual), kDataSizeMismatchErr);
    EXPECT_EQ(actual, Size { sizeof(ControlKind) });

    const OwnedRegion region;
    ControlGetRegionRec structure { region, kControlStructureMetaPart };
    // The pair checks both answers at once: the message was handled, and the result 0 was really
    // written, as a missing one would read -1.
    EXPECT_EQ(
        SendMessage(view, kControlMsgGetRegion, Address(&structure)), std::pair(OSStatus { noErr }, SInt32 { 0 }));
    EXPECT_FALSE(EmptyRgn(region));

    EXPECT_EQ(SendMessage(view, kControlMsgSetUpBackground, 0).first, noErr);
    for (const ControlDefProcMessage edit : { 42, 45 })
        EXPECT_EQ(SendMessage(view, edit, 0).first, noErr) << edit;
}

}
