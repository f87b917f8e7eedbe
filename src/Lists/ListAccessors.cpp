// Reading and writing the fields of the list record.

#include "Lists/ListInternal.h"

#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/Windows.h>

namespace {

/// Unless the list is there, reports with the call's label and returns the result given.
#define PX_REQUIRE_LIST(list, label, ...) PX_REQUIRE_AS((list) != nullptr, "ListIsValid(list)", label, __VA_ARGS__)

template<typename Field>
Field* CopyOut(ListHandle inList, Field* outValue, Field ListRec::*inField)
{
    *outValue = (**inList).*inField;
    return outValue;
}

void SetBit(SInt8& ioByte, UInt8 inBit, bool inOn)
{
    ioByte = static_cast<SInt8>(inOn ? (ioByte | inBit) : (ioByte & ~inBit));
}

} // namespace

Rect* GetListViewBounds(ListHandle inList, Rect* outView)
{
    PX_REQUIRE_LIST(inList, "GetListViewBounds_BadList", outView);
    PX_REQUIRE_AS(outView != nullptr, "view", nullptr, outView);
    return CopyOut(inList, outView, &ListRec::rView);
}

GrafPtr GetListPort(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListPort_BadList", GrafPtr {});
    return (**inList).port;
}

Point* GetListCellIndent(ListHandle inList, Point* outIndent)
{
    PX_REQUIRE_LIST(inList, "GetListCellIndent_BadList", outIndent);
    PX_REQUIRE_AS(outIndent != nullptr, "indent", nullptr, outIndent);
    return CopyOut(inList, outIndent, &ListRec::indent);
}

ListBounds* GetListVisibleCells(ListHandle inList, ListBounds* outVisible)
{
    PX_REQUIRE_LIST(inList, "GetListVisibleCells_BadList", outVisible);
    PX_REQUIRE_AS(outVisible != nullptr, "visible", nullptr, outVisible);
    return CopyOut(inList, outVisible, &ListRec::visible);
}

ControlRef GetListVerticalScrollBar(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListVScrollBar_BadList", ControlRef {});
    return (**inList).vScroll;
}

ControlRef GetListHorizontalScrollBar(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListHScrollBar_BadList", ControlRef {});
    return (**inList).hScroll;
}

OptionBits GetListFlags(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListFlags_BadList", OptionBits {});
    return static_cast<OptionBits>(static_cast<SInt32>((**inList).listFlags));
}

OptionBits GetListSelectionFlags(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListSelectionFlags_BadList", OptionBits {});
    return static_cast<OptionBits>(static_cast<SInt32>((**inList).selFlags));
}

Boolean GetListActive(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListActive_BadList", Boolean {});
    return (**inList).lActive;
}

SInt32 GetListClickTime(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListClickTime_BadList", SInt32 {});
    return (**inList).clikTime;
}

Point* GetListClickLocation(ListHandle inList, Point* outClick)
{
    PX_REQUIRE_LIST(inList, "GetListClickLocation_BadList", outClick);
    PX_REQUIRE_AS(outClick != nullptr, "click", nullptr, outClick);
    return CopyOut(inList, outClick, &ListRec::clikLoc);
}

ListClickLoopUPP GetListClickLoop(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListClickLoop_BadList", ListClickLoopUPP {});
    return (**inList).lClickLoop;
}

PxRefCon GetListRefCon(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListRefCon_BadList", PxRefCon {});
    return (**inList).refCon;
}

Handle GetListDefinition(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListDefinition_BadList", Handle {});
    return (**inList).listDefProc;
}

Handle GetListUserHandle(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListUserHandle_BadList", Handle {});
    return (**inList).userHandle;
}

DataHandle GetListDataHandle(ListHandle inList)
{
    PX_REQUIRE_LIST(inList, "GetListDataHandle_BadList", DataHandle {});
    return (**inList).cells;
}

void SetListViewBounds(ListHandle inList, const Rect* inView)
{
    PX_REQUIRE_LIST(inList, "SetListViewBounds_BadList");
    PX_REQUIRE_AS(inView != nullptr, "view", nullptr);
    (**inList).rView = *inView;
}

void SetListPort(ListHandle inList, GrafPtr inPort)
{
    PX_REQUIRE_LIST(inList, "SetListPort_BadList");
    PX_CHECK_AS(inPort != nullptr, "port");
    (**inList).port = inPort;
}

void SetListCellIndent(ListHandle inList, const Point* inIndent)
{
    PX_REQUIRE_LIST(inList, "SetListCellIndent_BadList");
    PX_REQUIRE_AS(inIndent != nullptr, "indent", nullptr);
    (**inList).indent = *inIndent;
}

void SetListClickTime(ListHandle inList, SInt32 inTime)
{
    PX_REQUIRE_LIST(inList, "SetListClickTime_BadList");
    (**inList).clikTime = inTime;
}

void SetListLastClick(ListHandle inList, const Cell* inLastClick)
{
    PX_REQUIRE_LIST(inList, "SetListLastClick_BadList");
    PX_REQUIRE_AS(inLastClick != nullptr, "lastClick", nullptr);
    (**inList).lastClick = *inLastClick;
}

void SetListRefCon(ListHandle inList, PxRefCon inRefCon)
{
    PX_REQUIRE_LIST(inList, "SetListRefCon_BadList");
    (**inList).refCon = inRefCon;
}

void SetListUserHandle(ListHandle inList, Handle inUserHandle)
{
    PX_REQUIRE_LIST(inList, "SetListUserHandle_BadList");
    (**inList).userHandle = inUserHandle;
}

void SetListFlags(ListHandle inList, OptionBits inFlags)
{
    PX_REQUIRE_LIST(inList, "SetListFlags_BadList");
    (**inList).listFlags = static_cast<SInt8>(static_cast<UInt8>(inFlags));
}

void SetListSelectionFlags(ListHandle inList, OptionBits inFlags)
{
    PX_REQUIRE_LIST(inList, "SetListSelectionFlags_BadList");
    (**inList).selFlags = static_cast<SInt8>(static_cast<UInt8>(inFlags));
}

void SetListVerticalScrollBar(ListHandle inList, ControlRef inBar)
{
    PX_REQUIRE_LIST(inList, "SetListVScrollBar_BadList");
    (**inList).vScroll = inBar;
}

void SetListHorizontalScrollBar(ListHandle inList, ControlRef inBar)
{
    PX_REQUIRE_LIST(inList, "SetListHScrollBar_BadList");
    (**inList).hScroll = inBar;
}

void SetListVisibleCells(ListHandle inList, const ListBounds* inVisible)
{
    PX_REQUIRE_LIST(inList, "SetListVisibleCells_BadList");
    PX_REQUIRE_AS(inVisible != nullptr, "visible", nullptr);
    (**inList).visible = *inVisible;
}

void SetListDefinition(ListHandle inList, Handle inDefinition)
{
    PX_REQUIRE_LIST(inList, "SetListDefinition_BadList");
    (**inList).listDefProc = inDefinition;
}

void SetListCellSize(ListHandle inList, const Point* inSize)
{
    PX_REQUIRE_LIST(inList, "SetListCellSize_BadList");
    PX_REQUIRE_AS(inSize != nullptr, "size", nullptr);
    (**inList).cellSize = *inSize;
}

Point* GetListCellSize(ListHandle inList, Point* outSize)
{
    *outSize = (**inList).cellSize;
    return outSize;
}

Point* GetListMouseLocation(ListHandle inList, Point* outLocation)
{
    *outLocation = (**inList).mouseLoc;
    return outLocation;
}

ListBounds* GetListDataBounds(ListHandle inList, ListBounds* outBounds)
{
    *outBounds = (**inList).dataBounds;
    return outBounds;
}

void SetListClickLoop(ListHandle inList, ListClickLoopUPP inClickLoop)
{
    (**inList).lClickLoop = inClickLoop;
}

WindowRef GetListOwningWindow(ListHandle inList)
{
    return GetWindowFromPort((**inList).port);
}

GrafPtr GetListOwningPort(ListHandle inList)
{
    return (**inList).port;
}

Rect GetListDisplayRect(ListHandle inList)
{
    return (**inList).rView;
}

void SetListDisplayRect(ListHandle inList, const Rect& inRect)
{
    (**inList).rView = inRect;
}

Point GetListIndent(ListHandle inList)
{
    return (**inList).indent;
}

void SetListIndent(ListHandle inList, Point inIndent)
{
    (**inList).indent = inIndent;
}

ListBounds GetListVisibleBounds(ListHandle inList)
{
    return (**inList).visible;
}

bool GetListActiveState(ListHandle inList)
{
    return (**inList).lActive;
}

SInt32 GetListLastClickTime(ListHandle inList)
{
    return (**inList).clikTime;
}

Point GetListClickCoordinates(ListHandle inList)
{
    return (**inList).clikLoc;
}

Cell GetListLastCellClicked(ListHandle inList)
{
    return (**inList).lastClick;
}

PxRefCon GetListReference(ListHandle inList)
{
    return (**inList).refCon;
}

void SetListReference(ListHandle inList, PxRefCon inRefCon)
{
    (**inList).refCon = inRefCon;
}

void GetListScrollBars(ListHandle inList, ControlRef* outVertical, ControlRef* outHorizontal)
{
    StoreIfWanted(outVertical, (**inList).vScroll);
    StoreIfWanted(outHorizontal, (**inList).hScroll);
}

bool ListDrawingIsOn(ListHandle inList)
{
    return ((**inList).listFlags & kListDrawingOff) == 0;
}

ListBounds GetPartialFitDataBounds(ListHandle inList)
{
    ListBounds limits = (**inList).dataBounds;
    if ((**inList).listFlags & kListPartialColumn)
        ++limits.right;
    if ((**inList).listFlags & kListPartialRow)
        ++limits.bottom;
    return limits;
}

// One getter and one setter for each flag bit, named in full so that a search for either finds it here.
#define PX_LIST_FLAG_ACCESSORS(getter, setter, field, bit)                                                             \
    bool getter(ListHandle inList)                                                                                     \
    {                                                                                                                  \
        return ((**inList).field & (bit)) != 0;                                                                        \
    }                                                                                                                  \
    void setter(ListHandle inList, bool inOn)                                                                          \
    {                                                                                                                  \
        SetBit((**inList).field, (bit), inOn);                                                                         \
    }

PX_LIST_FLAG_ACCESSORS(GetListOnlyOne, SetListOnlyOne, selFlags, OnlyOne)
PX_LIST_FLAG_ACCESSORS(GetListExtendDrag, SetListExtendDrag, selFlags, ExtendDrag)
PX_LIST_FLAG_ACCESSORS(GetListNoDisjoint, SetListNoDisjoint, selFlags, NoDisjoint)
PX_LIST_FLAG_ACCESSORS(GetListNoExtend, SetListNoExtend, selFlags, NoExtend)
PX_LIST_FLAG_ACCESSORS(GetListNoRect, SetListNoRect, selFlags, NoRect)
PX_LIST_FLAG_ACCESSORS(GetListUseSense, SetListUseSense, selFlags, UseSense)
PX_LIST_FLAG_ACCESSORS(GetListNoNilHilite, SetListNoNilHilite, selFlags, NoNilHilite)
PX_LIST_FLAG_ACCESSORS(GetListAutoScrollVertical, SetListAutoScrollVertical, listFlags, kListAutoScrollVertical)
PX_LIST_FLAG_ACCESSORS(GetListAutoScrollHorizontal, SetListAutoScrollHorizontal, listFlags, kListAutoScrollHorizontal)
