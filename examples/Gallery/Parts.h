// Short ways to make a window or a view, put it in its place and listen to it.
#pragma once

#include "Gallery.h"

#include <initializer_list>
#include <span>
#include <string>

/// Each page of the main window is this wide and this high at first.
constexpr int kPageWidth = 680;
constexpr int kPageHeight = 390;
/// Where a group's contents begin.
constexpr int kInset = 16;
constexpr int kFirstRow = 36;
/// The window definition of a movable modal dialog.
constexpr SInt16 kMovableModalProcID = 5;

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

/// A compositing window, unless told otherwise, that hides when it is closed and whose controls take the click that
/// brings it forward.
WindowRef MakeWindow(
    WindowClass inClass, WindowAttributes inAttributes, Rect inBounds, KyStringRef inTitle, bool inComposites = true);
PxViewRef ContentOf(WindowRef inWindow);
/// Hides the window, rather than disposing of it, when it is closed.
void HideWhenClosed(WindowRef inWindow);

PxViewRef AddLabel(PxViewRef inParent, Rect inBounds, KyStringRef inText, ThemeFontID inFont = kThemeSystemFont);
PxViewRef AddButton(PxViewRef inParent, Rect inBounds, KyStringRef inTitle, UInt32 inCommand = 0);
/// A group with a check box in its title: switched off, so is what it holds.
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

/// The value of the view that sent a control event.
SInt32 ValueOfSender(EventRef inEvent);

/// Gives the second view every value that the first one gets.
void Follow(PxViewRef inLeader, PxViewRef inFollower);

/// A string in UTF-8, however long.
std::string Utf8Of(KyStringRef inString);

/// An item without a title is a separator.
struct Item {
    KyStringRef title = nullptr;
    UInt32 command = 0;
    char key = 0;
    MenuRef submenu = nullptr;          ///< Handed over.
    UInt8 modifiers = kMenuNoModifiers; ///< Besides the command key.
};

/// The caller releases the menu.
MenuRef MakeMenu(KyStringRef inTitle, std::initializer_list<Item> inItems);
void AppendItem(MenuRef inMenu, const Item& inItem);

/// Big-endian bytes, as resources keep them.
class Bytes {
public:
    Bytes& Word(SInt32 inValue)
    {
        fBytes.push_back(static_cast<char>(inValue >> 8));
        fBytes.push_back(static_cast<char>(inValue));
        return *this;
    }
    Bytes& Long(SInt32 inValue) { return Word(inValue >> 16).Word(inValue); }
    Bytes& Byte(UInt8 inValue)
    {
        fBytes.push_back(static_cast<char>(inValue));
        return *this;
    }
    Bytes& Rectangle(const Rect& inRect)
    {
        return Word(inRect.top).Word(inRect.left).Word(inRect.bottom).Word(inRect.right);
    }
    Bytes& Counted(const std::string& inText)
    {
        Byte(static_cast<UInt8>(inText.size()));
        fBytes.append(inText);
        return *this;
    }
    Bytes& Raw(const char* inText)
    {
        fBytes.append(inText);
        return *this;
    }
    Bytes& Even()
    {
        if (fBytes.size() % 2 != 0)
            Byte(0);
        return *this;
    }

    /// A new handle of the bytes, which the caller disposes of; null without memory.
    Handle ToHandle() const;
    /// Adds the bytes to the resources that every program sees.
    void AddAs(ResType inType, SInt16 inID) const;

private:
    std::string fBytes;
};

/// One item of a dialog's item list.
struct TemplateItem {
    DialogItemType kind;
    Rect bounds;
    std::string text;
};

/// The items in the form of an item-list resource.
Bytes ItemList(std::span<const TemplateItem> inItems);
