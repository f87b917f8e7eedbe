// Short ways to make a window or a view, put it in its place and listen to it.
#pragma once

#include "Gallery.h"

#include <initializer_list>

/// Each page of the main window is this wide and this high at first.
constexpr int kPageWidth = 680;
constexpr int kPageHeight = 390;
/// Where a group's contents begin.
constexpr int kInset = 16;
constexpr int kFirstRow = 36;

/// A string made from UTF-8, for as long as the object lasts.
class Text {
public:
    Text(const char* inText)
        : fString(KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8))
    {
    }
    Text(const Text&) = delete;
    ~Text() { KyRelease(fString); }

    KyStringRef Get() const { return fString; }

private:
    KyStringRef fString;
};

constexpr Rect Box(int inLeft, int inTop, int inWidth, int inHeight)
{
    return { SInt16(inTop), SInt16(inLeft), SInt16(inTop + inHeight), SInt16(inLeft + inWidth) };
}

/// Makes a control with its Create call and puts it in a parent: `Add(page, box, CreatePushButtonControl, title)`.
/// Null when the control cannot be made.
template<typename Create, typename... Arguments>
PxViewRef Add(PxViewRef inParent, Rect inBounds, Create inCreate, Arguments... inArguments)
{
    PxViewRef view = nullptr;
    if (inCreate(GetControlOwner(inParent), &inBounds, inArguments..., &view) != noErr || view == nullptr)
        return nullptr;
    PxViewAddSubview(inParent, view);
    return view;
}

/// Calls a function for one kind of event, which it has handled if it answers true.
template<typename Context, bool (*Function)(EventRef, Context)>
EventHandlerRef Listen(EventTargetRef inTarget, EventTypeSpec inType, Context inContext)
{
    const auto handler = [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
        return Function(inEvent, static_cast<Context>(inData)) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
    };
    EventHandlerRef installed = nullptr;
    InstallEventHandler(inTarget, handler, 1, &inType, inContext, &installed);
    return installed;
}

/// A compositing window, unless told otherwise, that hides when it is closed.
WindowRef MakeWindow(
    WindowClass inClass, WindowAttributes inAttributes, Rect inBounds, KyStringRef inTitle, bool inComposites = true);
PxViewRef ContentOf(WindowRef inWindow);

PxViewRef AddLabel(PxViewRef inParent, Rect inBounds, KyStringRef inText, ThemeFontID inFont = kThemeSystemFont);
PxViewRef AddButton(PxViewRef inParent, Rect inBounds, KyStringRef inTitle, UInt32 inCommand = 0);
PxViewRef AddGroup(PxViewRef inParent, Rect inBounds, KyStringRef inTitle);

PxViewRef Sized(PxViewRef inView, ControlSize inSize);
PxViewRef Named(PxViewRef inView, GalleryView inName);

enum Edge {
    kTop = 1 << 0,
    kLeft = 1 << 1,
    kBottom = 1 << 2,
    kRight = 1 << 3,
    kAllEdges = kTop | kLeft | kBottom | kRight,
};

/// Keeps these edges at their distance from the parent's.
PxViewRef Bound(PxViewRef inView, int inEdges);

/// Keeps both sides at their distance from the parent's, so that the view widens with it.
inline PxViewRef Stretching(PxViewRef inView)
{
    return Bound(inView, kLeft | kRight);
}

/// Gives the second view every value that the first one gets.
void Follow(PxViewRef inLeader, PxViewRef inFollower);

/// An item without a title is a separator.
struct Item {
    KyStringRef title = nullptr;
    UInt32 command = 0;
    char key = 0;
    MenuRef submenu = nullptr; ///< Handed over.
};

/// The caller releases the menu.
MenuRef MakeMenu(KyStringRef inTitle, std::initializer_list<Item> inItems);
