// A fixture for tests of clicks and keys: views that have parts, take the focus and note their actions.
#pragma once

#include "ViewTest.h"

class InputTest : public WindowedViewTest {
protected:
    using WindowedViewTest::WindowedViewTest;

    // The record of actions and the full-tabbing setting are shared by all tests; each starts from an empty record
    // and leaves the setting as it found it.
    void SetUp() override
    {
        WindowedViewTest::SetUp();
        sActions.clear();
        fFullTabbing = _IsFullTabbingEnabled();
    }

    void TearDown() override
    {
        _SetFullTabbingEnabled(fFullTabbing);
        WindowedViewTest::TearDown();
    }

    Boolean fFullTabbing = false;

    struct Action {
        ControlPartCode part;
        EventTime time;
    };

    /// A point of the content, on the screen.
    static DwPoint At(float inX, float inY) { return { kContent.left + inX, kContent.top + inY }; }

    static OSStatus AnswerPart(EventRef ioEvent, ControlPartCode inPart)
    {
        return SetParam(ioEvent, kEventParamControlPart, inPart);
    }

    /// A view that is one part all over.
    PxViewRef MakeWithPart(PxRect inFrame, ControlPartCode inPart, PxViewFeatures inFeatures = 0)
    {
        const PxViewRef view = Make(fRoot, inFrame, inFeatures);
        On(view, kEventControlHitTest, [view, inPart](EventRef ioEvent) {
            PxRect bounds {};
            PxViewGetBounds(view, &bounds);
            const bool inside = DwRectContainsPoint(bounds, GetParamOrZero<PxPoint>(ioEvent, kEventParamMouseLocation));
            return AnswerPart(ioEvent, inside ? inPart : ControlPartCode { kControlNoPart });
        });
        return view;
    }

    /// Lets a view take the focus, in parts numbered from 1.
    PxViewRef Focusable(PxViewRef inView, ControlPartCode inPartCount = 1)
    {
        On(inView, kEventControlSetFocusPart, [inView, inPartCount](EventRef ioEvent) {
            ControlPartCode part = 0;
            PxViewGetFocusPart(inView, &part);
            const auto desired = GetParamOrZero<ControlPartCode>(ioEvent, kEventParamControlPart);
            if (desired == kControlFocusNextPart)
                return AnswerPart(ioEvent, (part + 1) % (inPartCount + 1));
            if (desired == kControlFocusPrevPart)
                return AnswerPart(ioEvent, (part + inPartCount) % (inPartCount + 1));
            return AnswerPart(ioEvent, desired);
        });
        return inView;
    }

    PxViewRef Focus() const
    {
        PxViewRef view = nullptr;
        GetKeyboardFocus(fWindow, &view);
        return view;
    }

    /// Gives a view an action procedure that records its calls, and then does something more.
    static void RecordActions(
        PxViewRef inView, std::function<void()> inMore = [] {})
    {
        sMore = inMore;
        SetControlAction(inView, [](ControlRef, ControlPartCode inPart) {
            sActions.push_back({ inPart, GetCurrentEventTime() });
            sMore();
        });
    }

    void NoteCommands()
    {
        const EventTypeSpec type { kEventClassCommand, kEventCommandProcess };
        const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioLog) -> OSStatus {
            if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID != kCommand)
                return eventNotHandledErr;
            static_cast<Log*>(ioLog)->push_back("command");
            return noErr;
        };
        InstallEventHandler(GetWindowEventTarget(fWindow), note, 1, &type, &fLog, nullptr);
    }

    /// Draws the window's controls and reads an area of the content, given in port coordinates.
    std::vector<UInt32> Look(const Rect& inBounds)
    {
        DrawControls(fWindow);
        Settle();
        Rect area = inBounds;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    static constexpr UInt32 kCommand = 'test';
    static inline std::vector<Action> sActions;
    static inline std::function<void()> sMore;
};
