// The attributes and the server levels of window groups.
#include "Events/EventRouting.h"
#include "Support/CallGuard.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"

#include <Platform/Displays.h>

#include <algorithm>

namespace {

// Keeps the active, inactive and promoted level of each top-level group and carries changes
// through to its windows. Setting an active level stores it, works out promoted levels and then
// syncs the windows; promotion goes back through the same setter with the promoted type, which
// starts no further promotion, so the recursion ends. Attribute changes are stored first, and the
// server groups that depend on the changed bits are rebuilt after that. When the application is
// activated or deactivated, the groups whose promoted and inactive levels differ are synced again.
SInt32* LevelOfType(WindowGroupData* inData, UInt32 inLevelType)
{
    switch (inLevelType) {
    case kWindowGroupLevelActive: return &inData->fWindowLevel;
    case kWindowGroupLevelInactive: return &inData->fInactiveWindowLevel;
    case kWindowGroupLevelPromoted: return &inData->fPromotedWindowLevel;
    default: return nullptr;
    }
}

// A negative active level takes a group out of promotion: the walks below neither raise it nor use
// it as a floor.
bool HasManualLevel(const WindowGroupData* inData)
{
    return inData->fWindowLevel < 0;
}

// With a floor of 5, a group at level 3 is promoted to 5 and one at 8 stays at 8. Going through
// the setter also syncs the windows, and costs little when the value is unchanged.
void Promote(WindowGroupData* ioData, SInt32 inFloor)
{
    SetWindowGroupLevelOfType(ioData->groupRef, kWindowGroupLevelPromoted, std::max(ioData->fWindowLevel, inFloor));
}

// Walks from the given group towards the front, so a fixed group lifts those in front of it. From
// front to back, take A at 0, F fixed at 5 and B at 0: B stays at 0, F makes the floor 5, and A is
// promoted to 5. A promoted group does not change the floor itself.
void PromoteFrontwardFrom(WindowGroupData* inLast)
{
    SInt32 floor = DwWindowLevelForKey(kDwMinimumWindowLevelKey);
    for (WindowGroupData* data = inLast; data != nullptr; data = data->fPreviousData) {
        if (HasManualLevel(data))
            continue;
        if (data->IsFixedLevel())
            floor = data->fWindowLevel;
        else
            Promote(data, floor);
    }
}

void MoveTogetherChanged(WindowGroupData* ioData)
{
    // A chain of move-together groups has one server group, which its outermost member holds.
    for (WindowGroupData* child = ioData->fChildData; child != nullptr; child = child->fNextData) {
        // The group now belongs to the chain of these children, so they give up server groups of
        // their own before the chain's is rebuilt.
        if (child->IsMoveTogether() && ioData->IsMoveTogether())
            ClearDwMovementGroup(child, false);
    }
    if (ioData->IsMoveTogether())
        return RebuildDwMovementGroup(ioData, nullptr);

    // Losing the bit cuts a chain in two. If P holds G and G holds C, all moving together, and G
    // drops out, P's server group is rebuilt and C becomes the outermost member of its own chain.
    ClearDwMovementGroup(ioData, true);
    WindowGroupData* parent = ioData->fParentData;
    if (parent != nullptr && parent->IsMoveTogether())
        RebuildDwMovementGroup(parent, nullptr);
    for (WindowGroupData* child = ioData->fChildData; child != nullptr; child = child->fNextData) {
        if (child->IsMoveTogether())
            RebuildDwMovementGroup(child, nullptr);
    }
}

}

// Null recomputes the promoted levels of the whole top level; a group limits the work to what its
// own change can affect.
void PromoteWindowGroups(WindowGroupData* inData)
{
    if (inData == nullptr) {
        WindowGroupData* last = GetRootGroupData()->fChildData;
        while (last != nullptr && last->fNextData != nullptr)
            last = last->fNextData;
        return PromoteFrontwardFrom(last);
    }

    PX_CHECK(IsRootGroup(inData->fParentData));
    if (HasManualLevel(inData))
        return;
    // A changed fixed level matters to the groups in front of it, while those behind keep their
    // levels.
    if (inData->IsFixedLevel())
        return PromoteFrontwardFrom(inData);

    // The nearest fixed group behind sets the floor. Without one the group's own level serves, so
    // the maximum leaves it as it is.
    const WindowGroupData* fixed = inData->fNextData;
    while (fixed != nullptr && !fixed->IsFixedLevel())
        fixed = fixed->fNextData;
    Promote(inData, (fixed != nullptr ? fixed : inData)->fWindowLevel);
}

Boolean TestWindowGroupAttributes(WindowGroupRef inGroup, WindowGroupAttributes inAttributes)
try {
    const WindowGroupData* data = GetGroupData(inGroup);
    // All the requested bits must be set, so an empty mask is true for a valid group.
    return data != nullptr && (data->fAttributes & inAttributes) == inAttributes;
}
PX_CATCH(false)

OSStatus GetWindowGroupAttributes(WindowGroupRef inGroup, WindowGroupAttributes* outAttributes)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupAttributes_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE(outAttributes != nullptr, "exception_GetWindowGroupAttributes_NullAttributes", paramErr);
    *outAttributes = data->fAttributes & ~kWindowGroupAttrCollapsed;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ChangeWindowGroupAttributes(WindowGroupRef inGroup, WindowGroupAttributes inSet, WindowGroupAttributes inClear)
try {
    // The collapsed bit is dropped from both masks, so it can be neither set nor cleared through
    // this call; the system variant takes the masks as given.
    return ChangeWindowGroupSystemAttributes(
        inGroup, inSet & ~kWindowGroupAttrCollapsed, inClear & ~kWindowGroupAttrCollapsed);
}
PX_CATCH(memFullErr)

OSStatus ChangeWindowGroupSystemAttributes(
    WindowGroupRef inGroup, WindowGroupAttributes inSet, WindowGroupAttributes inClear)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_ChangeWindowGroupAttributes_InvalidGroup", windowGroupInvalidErr);
    // Clearing wins over setting: 001 with set 110 and clear 010 gives 101, and the changed bits
    // are then 100.
    const WindowGroupAttributes attributes = (data->fAttributes | inSet) & ~inClear;
    const WindowGroupAttributes changed = std::exchange(data->fAttributes, attributes) ^ attributes;
    if ((changed & kWindowGroupAttrLayerTogether) != 0)
        RebuildDwOrderingGroup(data);
    if ((changed & kWindowGroupAttrMoveTogether) != 0)
        MoveTogetherChanged(data);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowGroupLevel(WindowGroupRef inGroup, SInt32 inLevel)
try {
    PX_PROPAGATE(SetWindowGroupLevelOfType(inGroup, kWindowGroupLevelActive, inLevel));
    PX_PROPAGATE(SetWindowGroupLevelOfType(inGroup, kWindowGroupLevelInactive, inLevel));
    // Promotion skips groups with a negative level, so their promoted level has to be written
    // here.
    return inLevel < 0 ? SetWindowGroupLevelOfType(inGroup, kWindowGroupLevelPromoted, inLevel) : noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowGroupLevelOfType(WindowGroupRef inGroup, UInt32 inLevelType, SInt32 inLevel)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_SetWindowGroupLevelOfType_InvalidGroup", windowGroupInvalidErr);
    SInt32* level = LevelOfType(data, inLevelType);
    PX_REQUIRE(level != nullptr, "exception_SetWindowGroupLevelOfType_InvalidType", paramErr);
    PX_REQUIRE(
        IsRootGroup(data->fParentData), "exception_SetWindowGroupLevelOfType_NestedGroupsCannotHaveLevels", paramErr);
    // Stores the level and stops when it was the same already, which spares the windows a sync.
    if (std::exchange(*level, inLevel) == inLevel)
        return noErr;

    if (inLevelType == kWindowGroupLevelActive) {
        // The promotion walk reads a fixed group's level but does not write its promoted one, so
        // that is kept equal here.
        if (data->IsFixedLevel())
            data->fPromotedWindowLevel = inLevel;
        PromoteWindowGroups(data);
    }
    SyncWindowLevelsInGroup(inGroup, false);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowGroupLevel(WindowGroupRef inGroup, SInt32* outLevel)
try {
    // In the foreground this answers the promoted level, which can be higher than the one set: a
    // group at 0 in front of a fixed group at 3 reports 3.
    return GetWindowGroupLevelOfType(
        inGroup, IsAppNonForeground() ? kWindowGroupLevelInactive : kWindowGroupLevelPromoted, outLevel);
}
PX_CATCH(memFullErr)

OSStatus GetWindowGroupLevelOfType(WindowGroupRef inGroup, UInt32 inLevelType, SInt32* outLevel)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupLevelOfType_InvalidGroup", windowGroupInvalidErr);
    const SInt32* level = LevelOfType(data, inLevelType);
    PX_REQUIRE(level != nullptr, "exception_GetWindowGroupLevelOfType_InvalidType", paramErr);
    PX_REQUIRE(outLevel != nullptr, "exception_GetWindowGroupLevelOfType_NullLevel", paramErr);
    *outLevel = *level;
    return noErr;
}
PX_CATCH(memFullErr)

void _ActivateWindowGroups()
try {
    SyncWindowGroupLevelsOnActivationChange();
}
PX_CATCH()

void _DeactivateWindowGroups()
try {
    SyncWindowGroupLevelsOnActivationChange();
}
PX_CATCH()

void SyncWindowGroupLevelsOnActivationChange()
{
    const WindowGroupData* root = PeekRootGroupData();
    if (root == nullptr)
        return;

    const UpdateHold hold(UpdateHold::kNow);
    for (const WindowGroupData* data = root->fChildData; data != nullptr; data = data->fNextData) {
        // Activation switches between these two levels, so a group where they are equal has
        // nothing to change.
        if (data->fPromotedWindowLevel != data->fInactiveWindowLevel)
            SyncWindowLevelsInGroup(data->groupRef, true);
    }
}

void SyncWindowLevelsInGroup(WindowGroupRef inGroup, bool inCurrentLevelOnly)
{
    const auto windows = WindowsOfGroup(GetGroupData(inGroup), true);
    bool anyChanged = false;
    for (const WindowRef window : windows) {
        WindowData* data = GetWindowData(window);
        // The sync stands before the visibility test so that it runs for hidden windows too; these
        // just don't call for a reorder.
        anyChanged |= SyncPlatformWindowLevel(data, inGroup, inCurrentLevelOnly) && data->IsVisible();
    }
    // A change implies at least one window, so front and back exist. The reorder is needed because
    // the server moves a window whose level changes to the front of that level.
    if (anyChanged)
        _ReorderWindowsTogether(windows.front(), windows.back());
}
