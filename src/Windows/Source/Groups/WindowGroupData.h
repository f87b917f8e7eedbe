// The record of a window group, and the bookkeeping that the files of this folder share.
#pragma once

#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowData.h"

#include <vector>

/// A node of the group tree. Its section is the run of the window list that lies in it or below it.
struct WindowGroupData {
    bool IsSelectable() const { return (fAttributes & kWindowGroupAttrSelectable) != 0; }
    bool IsMoveTogether() const { return (fAttributes & kWindowGroupAttrMoveTogether) != 0; }
    bool IsLayerTogether() const { return (fAttributes & kWindowGroupAttrLayerTogether) != 0; }
    bool IsSharedActivation() const { return (fAttributes & kWindowGroupAttrSharedActivation) != 0; }
    bool IsHideOnCollapse() const { return (fAttributes & kWindowGroupAttrHideOnCollapse) != 0; }
    bool IsFixedLevel() const { return (fAttributes & kWindowGroupAttrFixedLevel) != 0; }
    bool IsCollapsed() const { return (fAttributes & kWindowGroupAttrCollapsed) != 0; }

    WindowData*& SectionHead(bool inMainHead) { return inMainHead ? fSectionHead : fAltSectionHead; }

    WindowGroupRef groupRef = nullptr;
    WindowGroupAttributes fAttributes = 0;
    Ref<KyStringRef> fName;
    UInt32 fRefcount = 1;
    bool fIsDying = false;

    SInt32 fWindowLevel = 0;
    SInt32 fInactiveWindowLevel = 0;
    SInt32 fPromotedWindowLevel = 0; ///< At least the level of the nearest fixed-level group behind.

    WindowGroupData* fPreviousData = nullptr;
    WindowGroupData* fNextData = nullptr;
    WindowGroupData* fParentData = nullptr;
    WindowGroupData* fChildData = nullptr;

    WindowRef fOwner = nullptr;
    WindowData* fSectionHead = nullptr;
    WindowData* fAltSectionHead = nullptr; ///< Made again from the list, to check the other.
    UInt32 fWindowCount = 0;
    UInt32 fSubWindowCount = 0;

    WindowRef fDwOrderingParent = nullptr;
    std::vector<WindowRef> fOrderingGroupContents;
    WindowRef fDwMovementParent = nullptr;
    std::vector<WindowRef> fMovementGroupContents;
};

/// Group references are in no table: any that is not null counts as valid.
WindowGroupData* GetGroupData(WindowGroupRef inGroup);

inline WindowGroupRef GetGroupRef(const WindowGroupData* inData)
{
    return inData != nullptr ? inData->groupRef : nullptr;
}

/// Null while a window is being made, destroyed or moved to another group.
inline WindowGroupData* GroupOfWindow(const WindowData* inWindow)
{
    return GetGroupData(inWindow->GetGroup());
}

/// Declares `name` as the record of a group, or reports and returns the last argument.
#define PX_REQUIRE_GROUP(name, reference, label, result)                                                               \
    WindowGroupData* const name = GetGroupData(reference);                                                             \
    PX_REQUIRE_AS(name != nullptr, "ValidGroup( " #reference " )", label, result)

/// As PX_REQUIRE_WINDOW, with the text that the group calls report.
#define PX_REQUIRE_MEMBER(name, reference, label, result)                                                              \
    WindowData* const name = GetWindowData(reference);                                                                 \
    PX_REQUIRE_AS(name != nullptr, "ValidWindow( " #reference ", &" #name " )", label, result)

/// Makes an unlinked group that has one reference; null when memory is short.
WindowGroupData* AllocateGroup(WindowGroupAttributes inAttributes);

/// The root group, made on first use; the second call makes none.
WindowGroupData* GetRootGroupData();
WindowGroupData* PeekRootGroupData();

bool IsRootGroup(const WindowGroupData* inData);
bool IsTierGroup(const WindowGroupData* inData);

/// The place in a depth-first walk in which the root is 1; 0 for a group outside the tree.
UInt32 GetWindowGroupIndex(const WindowGroupData* inData);

/// Front to back: the children, with `inRecurse` each followed by all that lies below it.
std::vector<WindowGroupData*> GetSubGroups(const WindowGroupData* inData, bool inRecurse);

/// Front to back: the group's own windows or, with `inRecurse`, its whole section.
std::vector<WindowRef> WindowsOfGroup(const WindowGroupData* inData, bool inRecurse);

/// The groups that a window owns, in the order of the tree.
std::vector<WindowGroupData*> OwnedGroupsInOrder(const WindowData* inWindow);

bool GroupContainsWindow(const WindowGroupData* inData, const WindowData* inWindow);
WindowData* LastWindowOfGroup(const WindowGroupData* inData);

/// The outermost of the layer-together groups that begin at this one; null when it is not layer-together.
WindowGroupData* FindLayerBlock(WindowGroupData* inData);

/// The nearest group at or above this one that is not layer-together.
WindowGroupData* FindNonContentFixedParent(WindowGroupData* inData);

/// The outermost group that this selectable group and every group between them make selectable.
WindowGroupRef FindHighestSelectableParent(WindowGroupRef inGroup);

/// Whether the window is foremost in the nearest group that is not layer-together, but for windows that it owns.
bool WindowIsFront(WindowData* inWindow, WindowGroupData* inGroup);

/// Where the section of a group lies, or would lie. Indexes count the whole list from 1; a null window is its front.
struct WindowGroupRange {
    UInt32 firstWindowIndex = 0;
    UInt32 beforeWindowIndex = 0;
    WindowData* firstBehindWindow = nullptr;
    WindowData* lastBehindWindow = nullptr;
};
WindowGroupRange GetWindowGroupRange(const WindowGroupData* inData);

/// The window behind which an owned group belongs, leaving out a window that is about to move; null for the front.
WindowData* FindOwnedGroupPlace(const WindowGroupData* inData, WindowData* inMovingWindow);

/// Recomputes the promoted level of one child of the root, or for null of them all.
void PromoteWindowGroups(WindowGroupData* inData);

/// Adds to the windows of a group and to those below it and its ancestors; the root group's are the list's.
void UpdateWindowCount(WindowGroupData* ioData, SInt32 inWindowChange, SInt32 inSubWindowChange);

/// Count a window or a whole group that has been put into a group, or taken out of it. A group that is not linked
/// to the parent yet is paramErr.
void AddToGroup(WindowGroupData* inParent, WindowData* inWindow);
OSStatus AddToGroup(WindowGroupData* inParent, WindowGroupData* inChild);
void RemoveFromGroup(WindowGroupData* inParent, WindowData* inWindow);
/// Takes a window out of its group's counts and section heads, which asks for no memory, leaving the server's groups
/// alone; the first step of `RemoveFromGroup`.
void ForgetWindowOfGroup(WindowGroupData* inParent, WindowData* inWindow);
void RemoveFromGroup(WindowGroupData* inParent, WindowGroupData* inChild);

/// Patches the heads of a group and its ancestors after a run that began with `inOldHead` left, in which case the
/// search for its successor starts at `inNewHead`, or after a run that begins with `inNewHead` came.
void UpdateSectionHeads(WindowGroupData* inData, WindowData* inOldHead, WindowData* inNewHead, bool inUpdateDwGroups);
/// The same for the list's moves, which also rebuild the server groups of each group whose head left.
void UpdateGroupSectionHeads(WindowGroupRef inGroup, WindowData* inOldHead, WindowData* inNewHead);
void RebuildSectionHeads(bool inMainHeads);

/// Prints the root group when its head disagrees with the list, unless the checks are paused. Every change of the
/// heads ends with it.
void ValidateSectionHeads();

/// Pauses the section-head checks for as long as it lives: the counter `sDisableSectionHeadValidation`.
class SectionHeadChecksPaused {
public:
    SectionHeadChecksPaused();
    SectionHeadChecksPaused(const SectionHeadChecksPaused&) = delete;
    ~SectionHeadChecksPaused();
};

/// Mirror layer-together and move-together groups on the server.
void RebuildDwOrderingGroup(WindowGroupData* inData);
void RemoveFromDwOrderingGroup(WindowGroupData* inData, WindowData* inWindow);
void RebuildDwMovementGroup(WindowGroupData* inData, WindowRef inParentWindow);
void ClearDwMovementGroup(WindowGroupData* inData, bool inEnableAsyncDrag);
void RemoveFromDwMovementGroup(WindowGroupData* inData, WindowData* inWindow);

/// The first window at or behind the start of a group's section; null for the end of the list.
WindowData* FindWindowGroupDivision(const WindowGroupData* inData);

/// Moves a window, and all that moves with it, behind another or for null to the front of the list.
/// A window that has left `inOldGroup` takes only the windows that it owns.
void ShiftWindowInList(WindowData* inWindow, WindowGroupData* inOldGroup, WindowData* inBehindWindow);
void ShiftGroupInList(WindowGroupData* inData, WindowData* inBehindWindow);
