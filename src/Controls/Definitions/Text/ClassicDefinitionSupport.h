// What the classic text definitions share: their creation items, the messages the view core leaves out of its
// table, and the normal pen.
#pragma once

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Platform/Collections.h>
#include <Platform/Memory.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>

#include <cstring>
#include <optional>
#include <string>

/// Its parameter is the region when positive; one with the top bit set asks for nothing.
constexpr ControlDefProcMessage kCalcRegionsMessage = 2;
constexpr ControlDefProcMessage kDebugInfoMessage = 46;
/// The id of every item of a creation collection.
constexpr SInt32 kCreationItemID = 1;

/// Reports an item whose size is not its type's, in the words "itemSize == sizeof( Type )".
inline void ReportCreationItemSize(const char* inTypeName)
{
    const std::string text = std::string(PX_REPORT_PREFIX "itemSize == sizeof( ") + inTypeName + " )";
    ReportFailure(text.c_str(), "CreationItemOfWrongSize", nullptr, __FILE__, __LINE__, noErr);
}

/// An item of a fixed size; one of another size is reported, counts as absent and is never read past.
template<typename Value>
std::optional<Value> ReadCreationItem(Collection inCollection, OSType inTag, const char* inTypeName)
{
    SInt32 size = 0;
    if (inCollection == nullptr
        || GetCollectionItemInfo(inCollection, inTag, kCreationItemID, nullptr, &size, nullptr) != noErr)
        return std::nullopt;
    if (size != SInt32 { sizeof(Value) }) {
        ReportCreationItemSize(inTypeName);
        return std::nullopt;
    }
    Value value {};
    if (GetCollectionItem(inCollection, inTag, kCreationItemID, &size, &value) != noErr)
        return std::nullopt;
    return value;
}

/// ReadCreationItem of a type that the report names.
#define READ_CREATION_ITEM(Type, collection, tag) ReadCreationItem<Type>(collection, tag, #Type)

/// A cleared private record, stored as the control's data handle; null when there is no memory for it.
template<typename Record>
Record** NewPrivateRecord(ControlRef inControl)
{
    const Handle block = NewHandleClear(sizeof(Record));
    if (block != nullptr)
        SetControlDataHandle(inControl, block);
    return reinterpret_cast<Record**>(block);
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
    bool reportsSize = true; ///< the size becomes the value's, also without a buffer
};

/// Answers a get of a fixed-size value; without a buffer only the size is asked for, and a buffer of another size
/// is refused.
template<typename Value>
OSStatus AnswerValue(ControlDataAccessRec& ioAccess, const Value& inValue, AnswerRules inRules = {})
{
    const Size given = ioAccess.size;
    if (inRules.reportsSize)
        ioAccess.size = sizeof(Value);
    if (ioAccess.dataPtr == nullptr)
        return noErr;
    if (given != Size { sizeof(Value) })
        return kDataSizeMismatchErr;
    std::memcpy(ioAccess.dataPtr, &inValue, sizeof(Value));
    return noErr;
}

/// In a composited window the port's origin moves for the scope so that the view's own coordinates, in which its
/// records lie, land on it, and nothing is drawn meanwhile: the view is redrawn in the window's next pass, the only
/// drawing that knows where the view shows. The window's port starts at its content, not at its frame, so the shift is
/// the view's place in the content view; mouse locations that the port converts then lie in the view's coordinates
/// too. A port-based window needs nothing.
class [[nodiscard]] FieldOrigin {
public:
    explicit FieldOrigin(ControlRef inControl)
        : fControl(inControl)
        , fShifted(_IsControlCompositingEnabled(inControl))
    {
        if (!fShifted)
            return;
        SaveSkDrawingState(kDrawingStateAll);
        EmptySkVisRgn();
        PxViewRef content = nullptr;
        PX_VERIFY(PxViewFindByID(PxViewGetRoot(PxViewGetWindow(inControl)), kPxViewWindowContentID, &content));
        PxPoint origin {};
        PxViewConvertPoint(&origin, content, inControl);
        SetOrigin(static_cast<SInt16>(origin.x), static_cast<SInt16>(origin.y));
    }
    FieldOrigin(const FieldOrigin&) = delete;
    ~FieldOrigin()
    {
        if (!fShifted)
            return;
        RestoreSkDrawingState();
        PxViewSetNeedsDisplay(fControl, true);
    }

private:
    ControlRef fControl;
    bool fShifted;
};
