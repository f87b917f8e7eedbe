// Help content and its providers, as the tag engine and the tag window use them.
#pragma once

#include <Plexa/HelpTags.h>
#include <Plexa/Private/HelpTagsPrivate.h>

/// The text of one slot, which the caller releases, or null when it has none.
KyStringRef CreateHelpText(const HMHelpContentRec* inContent, UInt32 inSlot);

/// Where content came from; kHelpProviderFromProperty is added when it was read from the object's property.
enum HelpProviderKind : UInt32 {
    kHelpProviderFromProperty = 1,
    kHelpProviderMenuTitle = 2,
    kHelpProviderMenuItem = 4,
    kHelpProviderWindow = 8,
    kHelpProviderControl = 16,
    kHelpProviderDisplayTag = 32,
};

struct MenuProvider {
    MenuRef menu;
    MenuItemIndex item;
};

/// Allocated with malloc; the last release frees it.
struct OpaqueHMContentProviderRef {
    UInt32 kind;
    UInt32 refcount;
    union {
        MenuProvider menuProvider;
        WindowRef window;
        ControlRef control;
    } data;
    union {
        HMMenuTitleContentUPP menuTitle;
        HMMenuItemContentUPP menuItem;
        HMWindowContentUPP window;
        HMControlContentUPP control;
    } callback;
};

/// A provider of displayed content, with one reference; null without memory.
HMContentProviderRef CreateDisplayTagProvider();

/// A copy whose strings are copies too; release them with ReleaseContentStrings. False, with nothing held, when memory
/// is too short for a string.
bool CopyHelpContent(const HMHelpContentRec& inSource, HMHelpContentRec& outCopy);
void RetainContentStrings(const HMHelpContentRec& inContent);
void ReleaseContentStrings(const HMHelpContentRec& inContent);

/// The kind without the property flag.
UInt32 ProviderBaseKind(HMContentProviderRef inProvider);
/// The window that a provider's object belongs to, or null for menus and displayed tags.
WindowRef ProviderOwningWindow(HMContentProviderRef inProvider);

/// Hides the view's tag if it is on screen, then removes the view's content and releases its strings.
void DisposeAnyHelpTagForControl(ControlRef inControl);

/// The internal forms of the calls that take help from balloon resources: they keep nothing and answer noErr.
OSStatus DoMenuBalloons(MenuRef inMenu, SInt16 inResID);
OSStatus DoDialogBalloons(DialogRef inDialog, SInt16 inResID, SInt16 inFirstItem);

/// A zero hot rectangle becomes the view's own, in global coordinates.
void NormalizeHotRect(ControlRef inControl, Rect& ioHotRect);
