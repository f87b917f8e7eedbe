// Group references, the root group, and the tier groups in which the windows of each class start.
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"

#include <Platform/Displays.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>

namespace {

struct TierInfo {
    const char* name;
    DwWindowLevelKey activeKey;
    DwWindowLevelKey inactiveKey;
};

constexpr SInt32 kTearOffMenuLevel = 10;
constexpr const char* kTierNamePrefix = "orvel.Plexa.windowgroups.";

constexpr std::array<TierInfo, kWindowTierCount> kTiers { {
    { "overlay", kDwOverlayWindowLevelKey, kDwOverlayWindowLevelKey },
    { "help", kDwHelpWindowLevelKey, kDwHelpWindowLevelKey },
    { "menu", kDwPopUpMenuWindowLevelKey, kDwPopUpMenuWindowLevelKey },
    { "menubar", kDwMainMenuWindowLevelKey, kDwMainMenuWindowLevelKey },
    { "utility", kDwUtilityWindowLevelKey, kDwUtilityWindowLevelKey },
    { "tearoffmenu", kDwBaseWindowLevelKey, kDwBaseWindowLevelKey },
    { "modal", kDwModalPanelWindowLevelKey, kDwNormalWindowLevelKey },
    { "floating", kDwFloatingWindowLevelKey, kDwNormalWindowLevelKey },
    { "toolbar", kDwFloatingWindowLevelKey, kDwNormalWindowLevelKey },
    { "document", kDwNormalWindowLevelKey, kDwNormalWindowLevelKey },
    { "desktop", kDwDesktopWindowLevelKey, kDwDesktopWindowLevelKey },
} };

WindowGroupData* sRootGroup = nullptr;
std::array<WindowGroupData*, kWindowTierCount> sTierGroups {};

/// No key gives the level of the torn-off menus.
SInt32 LevelOfTier(WindowTier inTier, DwWindowLevelKey inKey)
{
    return inTier == kTearOffMenuTier ? kTearOffMenuLevel : DwWindowLevelForKey(inKey);
}

/// The last of the tiers in front of this one that has a group yet.
WindowGroupRef FindTierGroupInsertionPoint(WindowTier inTier)
{
    for (WindowTier tier = inTier; tier-- > 0;) {
        if (sTierGroups[tier] != nullptr)
            return sTierGroups[tier]->groupRef;
    }
    return kFirstWindowGroup;
}

WindowGroupRef GetWindowGroupOfTier(WindowTier inTier)
{
    if (sTierGroups[inTier] != nullptr)
        return sTierGroups[inTier]->groupRef;

    WindowGroupRef group = nullptr;
    if (CreateWindowGroup(kWindowGroupAttrFixedLevel, &group) != noErr)
        return nullptr;
    // A group that cannot be named for lack of memory goes again, and the next request makes it anew.
    ScopeExit unkept([&] { ReleaseWindowGroup(group); });

    const TierInfo& info = kTiers[inTier];
    WindowGroupData* data = GetGroupData(group);
    data->fName = MakeString(std::string(kTierNamePrefix) + info.name);
    if (data->fName == nullptr)
        return nullptr;
    data->fWindowLevel = data->fPromotedWindowLevel = LevelOfTier(inTier, info.activeKey);
    data->fInactiveWindowLevel = LevelOfTier(inTier, info.inactiveKey);
    PX_VERIFY(SendWindowGroupBehind(group, FindTierGroupInsertionPoint(inTier)));
    sTierGroups[inTier] = data;
    unkept.Dismiss();
    return group;
}

}

WindowGroupData* GetGroupData(WindowGroupRef inGroup)
{
    return RecodeRef<WindowGroupData*>(inGroup);
}

WindowGroupData* AllocateGroup(WindowGroupAttributes inAttributes)
{
    auto* data = new (std::nothrow) WindowGroupData;
    if (data == nullptr)
        return nullptr;
    data->groupRef = RecodeRef<WindowGroupRef>(data);
    data->fAttributes = inAttributes;
    return data;
}

WindowGroupData* PeekRootGroupData()
{
    return sRootGroup;
}

namespace {

/// The root, made on first use; null, with nothing kept, when memory is too short for its record or its name.
WindowGroupData* MakeRootGroupData()
{
    if (sRootGroup == nullptr) {
        std::unique_ptr<WindowGroupData> root(AllocateGroup(0));
        if (root == nullptr)
            return nullptr;
        root->fName = Retained(KYSTR("orvel.plexa.windowgroups.root"));
        if (root->fName == nullptr)
            return nullptr;
        root->fSectionHead = GetCurrentWindowContext()->GetWindowListHead();
        root->fSubWindowCount = CountAllWindows();
        sRootGroup = root.release();
    }
    return sRootGroup;
}

}

WindowGroupData* GetRootGroupData()
{
    WindowGroupData* root = MakeRootGroupData();
    // The calls that need the root answer a shortage of memory with their memory failure.
    if (root == nullptr)
        throw std::bad_alloc();
    return root;
}

bool IsRootGroup(const WindowGroupData* inData)
{
    return inData != nullptr && inData == sRootGroup;
}

bool IsRootGroup(WindowGroupRef inGroup)
{
    return IsRootGroup(GetGroupData(inGroup));
}

bool IsTierGroup(const WindowGroupData* inData)
{
    return std::ranges::find(sTierGroups, inData) != sTierGroups.end();
}

WindowGroupRef GetWindowGroupOfClass(WindowClass inClass)
try {
    if (inClass == kAllWindowClasses) {
        const WindowGroupData* root = MakeRootGroupData();
        PX_REQUIRE(root != NULL, "exception_GetWindowGroupOfClass_CouldntCreateGroup", nullptr);
        return root->groupRef;
    }

    PX_REQUIRE(ValidWindowClass(inClass), "exception_GetWindowGroupOfClass_InvalidClass", nullptr);
    const WindowTier tier = TierFromClass(inClass);
    PX_REQUIRE(tier != kInvalidTier, "exception_GetWindowGroupOfClass_ClassDoesNotHaveGroup", nullptr);
    return GetWindowGroupOfTier(tier);
}
PX_CATCH(nullptr)
