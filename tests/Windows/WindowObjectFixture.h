// Windows that are disposed of with the test, and a record of the events that they get.
#pragma once

#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

class WindowObjectFixture : public testing::Test {
protected:
    static constexpr Rect kBounds { 100, 120, 400, 520 };

    // Windows are disposed of while the members still live, since the disposal sends events whose
    // handlers reach fActions and fKinds. What a handler captured by reference from a test's body
    // is already gone by then.
    ~WindowObjectFixture() override
    {
        // Takes also the document windows that a test got by another way than Make, such as copies
        // read from a collection.
        while (const WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, false))
            DisposeWindow(window);
        // Make records windows of any class here. Those disposed of by the test or by the loop
        // above are no longer valid and are passed over.
        for (const WindowRef window : fOthers) {
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        }
    }

    WindowRef Make(WindowClass inClass = kDocumentWindowClass, WindowAttributes inAttributes = kWindowNoAttributes)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(inClass, inAttributes, &kBounds, &window), noErr);
        return fOthers.emplace_back(window);
    }

    WindowRef Shown(KyStringRef inTitle = KYSTR("Untitled"))
    {
        const WindowRef window = Make();
        SetWindowTitleWithKyString(window, inTitle);
        ShowWindow(window);
        // Selected after it is shown, so the window of the latest call ends up in front.
        SelectWindow(window);
        return window;
    }

    // Runs the action whenever the window gets the event. The handler answers eventNotHandledErr,
    // so the event goes on to the handlers that would have had it anyway.
    void On(WindowRef inWindow, UInt32 inKind, std::function<void()> inAction)
    {
        const EventTypeSpec type { kEventClassWindow, inKind };
        const auto call = [](EventHandlerCallRef, EventRef, void* inFunction) -> OSStatus {
            (*static_cast<std::function<void()>*>(inFunction))();
            return eventNotHandledErr;
        };
        InstallEventHandler(GetWindowEventTarget(inWindow), call, 1, &type, &fActions.emplace_back(inAction), nullptr);
    }

    void RecordVisibility(WindowRef inWindow)
    {
        for (const UInt32 kind :
            { kEventWindowShowing, kEventWindowShown, kEventWindowHiding, kEventWindowHidden, kEventWindowClosed })
            On(inWindow, kind, [this, kind] { fKinds.push_back(kind); });
    }

    static bool IsQueued(OSType inClass, UInt32 inKind)
    {
        const EventTypeSpec type { inClass, inKind };
        // The event is acquired and not taken out, so it stays in the queue for the next look; the
        // release gives back the reference that this took.
        const EventRef event = AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &type, 0);
        if (event != nullptr)
            ReleaseEvent(event);
        return event != nullptr;
    }

    /// The windows' values in the user's preferences, which the desktop pattern is kept among.
    static Ref<KyDictionaryRef> StoredWindowValues()
    {
        return AdoptedAs<KyDictionaryRef>(KyPreferencesCopyValue(
            KYSTR("Windows"), PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    }

    /// Takes values out of the user's preferences, as another program or an earlier test may have left them.
    static void DropStoredWindowValues(std::initializer_list<KyStringRef> inKeys)
    {
        const auto stored = StoredWindowValues();
        if (stored == nullptr)
            return;
        const auto kept = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, stored));
        for (const KyStringRef key : inKeys)
            KyDictionaryRemoveValue(kept, key);
        KyPreferencesSetValue(
            KYSTR("Windows"), kept, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    }

    /// Stores a desktop pattern of the user's own, named, whose name the preferences then lose; its stored bytes.
    static std::vector<UInt8> StorePatternThatLosesItsName()
    {
        Owned<Handle, DisposeHandle> pattern;
        Str255 name {};
        EXPECT_EQ(GetDesktopPattern(pattern.Out(), name), noErr);
        if (pattern == nullptr)
            return {};
        // One bit of the last byte is flipped below to make the pattern differ from the one in
        // use, so that the stored bytes can be told from it.
        const Size size = GetHandleSize(pattern);
        (*pattern)[size - 1] ^= 0x10;
        const UInt8 ownName[] = "\004Mine";
        EXPECT_EQ(SetDesktopPattern(pattern, ownName), noErr);
        EXPECT_NE(StoredWindowValues(), nullptr);
        DropStoredWindowValues({ KYSTR("dtpn 0") });
        // The bytes are copied out before the pattern's owner disposes of the handle; the empty
        // result above means that no pattern could be got.
        return { *pattern, *pattern + size };
    }

    static bool HasTitle(WindowRef inWindow, KyStringRef inTitle)
    {
        KyStringRef title = nullptr;
        if (CopyWindowTitleAsKyString(inWindow, &title) != noErr)
            return false;
        const bool isEqual = KyEqual(title, inTitle);
        KyRelease(title);
        return isEqual;
    }

    Desk fDesk;
    std::vector<UInt32> fKinds;

private:
    // The handlers hold pointers to these functions. Appending to a deque leaves its elements
    // where they are, which a vector would not.
    std::deque<std::function<void()>> fActions;
    std::vector<WindowRef> fOthers;
};
