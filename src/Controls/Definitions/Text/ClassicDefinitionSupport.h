// What the classic text definitions share: their creation items, the messages the view core leaves out of its
// table, and the normal pen.
#pragma once

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Collections.h>
#include <Plexa/ControlDefProcs.h>

#include <cstring>
#include <optional>

/// Its parameter is the region when positive; one with the top bit set asks for nothing.
constexpr ControlDefProcMessage kCalcRegionsMessage = 2;
constexpr ControlDefProcMessage kDebugInfoMessage = 46;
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

/// A value given to set data, when the access holds one of its size.
template<typename Value>
std::optional<Value> GivenValue(const ControlDataAccessRec& inAccess)
{
    if (inAccess.dataPtr == nullptr || inAccess.size != Size { sizeof(Value) })
        return std::nullopt;
    Value value {};
    std::memcpy(&value, inAccess.dataPtr, sizeof(Value));
    return value;
}

/// What a get of a fixed-size value does with the access's size.
struct AnswerRules {
    bool checksSize = true;  ///< a buffer of another size is refused
    bool reportsSize = true; ///< the size becomes the value's, also without a buffer
};

/// Answers a get of a fixed-size value; without a buffer only the size is asked for.
template<typename Value>
OSStatus AnswerValue(ControlDataAccessRec& ioAccess, const Value& inValue, AnswerRules inRules = {})
{
    const Size given = ioAccess.size;
    if (inRules.reportsSize)
        ioAccess.size = sizeof(Value);
    if (ioAccess.dataPtr == nullptr)
        return noErr;
    if (inRules.checksSize && given != Size { sizeof(Value) })
        return kDataSizeMismatchErr;
    std::memcpy(ioAccess.dataPtr, &inValue, sizeof(Value));
    return noErr;
}
