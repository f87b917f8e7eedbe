// Groups of windows: a tree that divides the window list into sections. A NULL group gives windowGroupInvalidErr.
#pragma once

#include <Plexa/WindowTypes.h>

PX_BEGIN_C

typedef UInt32 WindowGroupAttributes;
enum PX_TYPED(WindowGroupAttributes) {
    kWindowGroupAttrSelectable = 1u << 0,
    kWindowGroupAttrMoveTogether = 1u << 1,
    kWindowGroupAttrLayerTogether = 1u << 2,
    kWindowGroupAttrSharedActivation = 1u << 3,
    kWindowGroupAttrHideOnCollapse = 1u << 4,
    kWindowGroupAttrFixedLevel = 1u << 5,
};

typedef UInt32 WindowGroupContentOptions;
enum PX_TYPED(WindowGroupContentOptions) {
    kWindowGroupContentsReturnWindows = 1u << 0,
    kWindowGroupContentsRecurse = 1u << 1,
    kWindowGroupContentsVisible = 1u << 2,
};

enum PX_TYPED(UInt32) {
    kWindowGroupLevelActive = 1,
    kWindowGroupLevelInactive = 2,
    kWindowGroupLevelPromoted = 3,
};

/// Makes a child of the root group; the caller releases it.
PLEXA_EXPORT OSStatus CreateWindowGroup(WindowGroupAttributes inAttributes, WindowGroupRef* outGroup);
PLEXA_EXPORT OSStatus RetainWindowGroup(WindowGroupRef inGroup);
PLEXA_EXPORT OSStatus ReleaseWindowGroup(WindowGroupRef inGroup);
PLEXA_EXPORT ItemCount GetWindowGroupRetainCount(WindowGroupRef inGroup);

/// The group in which windows of a class start, borrowed; the root group for kAllWindowClasses.
PLEXA_EXPORT WindowGroupRef GetWindowGroupOfClass(WindowClass inClass);

PLEXA_EXPORT OSStatus SetWindowGroupName(WindowGroupRef inGroup, KyStringRef inName);

/// The caller releases the name, which is NULL when the group has none.
PLEXA_EXPORT OSStatus CopyWindowGroupName(WindowGroupRef inGroup, KyStringRef* outName);

PLEXA_EXPORT OSStatus GetWindowGroupAttributes(WindowGroupRef inGroup, WindowGroupAttributes* outAttributes);
PLEXA_EXPORT OSStatus ChangeWindowGroupAttributes(
    WindowGroupRef inGroup, WindowGroupAttributes inSet, WindowGroupAttributes inClear);

/// Whether the group has all of the attributes; false for NULL.
PLEXA_EXPORT Boolean TestWindowGroupAttributes(WindowGroupRef inGroup, WindowGroupAttributes inAttributes);

/// Server levels. Only children of the root group have their own.
PLEXA_EXPORT OSStatus SetWindowGroupLevel(WindowGroupRef inGroup, SInt32 inLevel);
PLEXA_EXPORT OSStatus GetWindowGroupLevel(WindowGroupRef inGroup, SInt32* outLevel);
PLEXA_EXPORT OSStatus SetWindowGroupLevelOfType(WindowGroupRef inGroup, UInt32 inLevelType, SInt32 inLevel);
PLEXA_EXPORT OSStatus GetWindowGroupLevelOfType(WindowGroupRef inGroup, UInt32 inLevelType, SInt32* outLevel);

PLEXA_EXPORT WindowGroupRef GetWindowGroupParent(WindowGroupRef inGroup);
PLEXA_EXPORT OSStatus SetWindowGroupParent(WindowGroupRef inGroup, WindowGroupRef inNewParent);
PLEXA_EXPORT WindowGroupRef GetWindowGroupSibling(WindowGroupRef inGroup, Boolean inNextGroup);

/// The place of a group in the tree, depth first, the root group being 1; 0 for a group that is not in it. Without
/// inRecurse only the root group's children are counted.
PLEXA_EXPORT UInt32 GetWindowGroupIndex(WindowGroupRef inGroup);
PLEXA_EXPORT UInt32 GetWindowGroupIndexWithOptions(WindowGroupRef inGroup, Boolean inRecurse);

/// The child of the root group in which a group lies, or the group itself.
PLEXA_EXPORT WindowGroupRef GetBaseWindowGroup(WindowGroupRef inGroup);

/// Stands for the front where a group is sent behind another: it has all bits set.
#define kFirstWindowGroup ((WindowGroupRef)(intptr_t)-1)

/// Moves a group behind a sibling, or in front of all its siblings for kFirstWindowGroup.
PLEXA_EXPORT OSStatus SendWindowGroupBehind(WindowGroupRef inGroup, WindowGroupRef inBehindGroup);

/// An owned group stays directly in front of its owner.
PLEXA_EXPORT WindowRef GetWindowGroupOwner(WindowGroupRef inGroup);
PLEXA_EXPORT OSStatus SetWindowGroupOwner(WindowGroupRef inGroup, WindowRef inWindow);

PLEXA_EXPORT WindowGroupRef GetWindowGroup(WindowRef inWindow);

/// paramErr for the root group.
PLEXA_EXPORT OSStatus SetWindowGroup(WindowRef inWindow, WindowGroupRef inNewGroup);

/// Whether the window lies in the group or in one below it.
PLEXA_EXPORT Boolean IsWindowContainedInGroup(WindowRef inWindow, WindowGroupRef inGroup);

/// A group's windows or child groups, front to back. Indexes start at 1.
PLEXA_EXPORT ItemCount CountWindowGroupContents(WindowGroupRef inGroup, WindowGroupContentOptions inOptions);
PLEXA_EXPORT OSStatus GetWindowGroupContents(WindowGroupRef inGroup, WindowGroupContentOptions inOptions,
    ItemCount inAllowedItems, ItemCount* outNumItems, void** outItems);
PLEXA_EXPORT OSStatus GetIndexedWindow(
    WindowGroupRef inGroup, UInt32 inIndex, WindowGroupContentOptions inOptions, WindowRef* outWindow);
PLEXA_EXPORT OSStatus GetWindowIndex(
    WindowRef inWindow, WindowGroupRef inStartGroup, WindowGroupContentOptions inOptions, UInt32* outIndex);

/// Print to the standard error stream.
PLEXA_EXPORT void DebugPrintWindowGroup(WindowGroupRef inGroup);
PLEXA_EXPORT void DebugPrintAllWindowGroups(void);

PX_END_C
