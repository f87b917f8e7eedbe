// What the classic text definitions share: their creation items, the messages the view core leaves out of its
// table, and the normal pen.
#pragma once

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Collections.h>
#include <Plexa/ControlDefProcs.h>

#include <optional>

constexpr ControlDefProcMessage kCalcRegionsMessage = 2;
constexpr ControlDefProcMessage kDebugInfoMessage = 46;
/// A calculate-regions parameter names its region in these bits.
constexpr UInt32 kRegionCodeMask = 0x00FFFFFF;
/// The id of every item of a creation collection.
constexpr SInt32 kCreationItemID = 1;

/// An item of a fixed size; one of another size counts as absent and is never read past.
template<typename Value>
std::optional<Value> ReadCreationItem(Collection inCollection, OSType inTag)
{
    SInt32 size = 0;
    if (inCollection == nullptr
        || GetCollectionItemInfo(inCollection, inTag, kCreationItemID, nullptr, &size, nullptr) != noErr)
        return std::nullopt;
    if (!PX_CHECK_AS(size == SInt32 { sizeof(Value) }, "size == sizeof( item )", "CreationItemOfWrongSize"))
        return std::nullopt;
    Value value {};
    if (GetCollectionItem(inCollection, inTag, kCreationItemID, &size, &value) != noErr)
        return std::nullopt;
    return value;
}

/// The current port's colour and pen, normal for the scope.
class [[nodiscard]] NormalPen {
public:
    NormalPen() { NormalizeColorAndPen(); }

private:
    StSaveColorPenState fSaved;
};
