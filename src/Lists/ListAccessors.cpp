// Reading and writing the fields of the list record.

#include "Lists/ListInternal.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/Windows.h>

namespace {

/// Unless the list is there, reports with the call's label and returns the result given.
#define PX_REQUIRE_LIST(list, label, ...) PX_REQUIRE_AS((list) != nullptr, "ListIsValid(list)", label, __VA_ARGS__)

// Reads and writes single fields of the list record through the list's handle. Many of the
// functions check the list first, report a failed check with a label and run inside a try block;
// the plain ones further down go straight to the record and need a valid list from the caller. A
// setter here only stores its value: it does not redraw, recount the visible cells or move a
// scroll bar, so code that changes the geometry this way has to bring the dependent fields into
// line itself. The flag functions at the end come in pairs from one macro and work on single bits.
template<typename Field>
Field* CopyOut(ListHandle inList, Field* outValue, Field ListRec::*inField)
{
    *outValue = (**inList).*inField;
    return outValue;
}

// Sets or clears one bit of a flag byte and leaves the others alone: 0x05 with bit 0x04 turned off
// becomes 0x01.
void SetBit(SInt8& ioByte, UInt8 inBit, bool inOn)
{
    // The arithmetic is done in int, where ~inBit has all its high bits set, so clearing a bit
    // keeps the sign bit of the byte; the cast then narrows the result again.
    ioByte = static_cast<SInt8>(inOn ? (ioByte | inBit) : (ioByte & ~inBit));
}

} // namespace

// Copies the view into the caller's rectangle and returns that same pointer, so that the call can
// stand as an argument. After a failed check the rectangle keeps its old contents.
Rect* GetListViewBounds(ListHandle inList, Rect* outView)
try {
    PX_REQUIRE_LIST(inList, "GetListViewBounds_BadList", outView);
    // Has to come before CopyOut, which writes through the pointer without a test of its own.
    PX_REQUIRE_AS(outView != nullptr, "view", nullptr, outView);
    return CopyOut(inList, outView, &ListRec::rView);
}
// Supplies the handler of the function's try block; its argument has to suit the return type, and
// the void functions pass none.
PX_CATCH(nullptr)

GrafPtr GetListPort(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListPort_BadList", GrafPtr {});
    return (**inList).port;
}
PX_CATCH(nullptr)

Point* GetListCellIndent(ListHandle inList, Point* outIndent)
try {
    PX_REQUIRE_LIST(inList, "GetListCellIndent_BadList", outIndent);
    PX_REQUIRE_AS(outIndent != nullptr, "indent", nullptr, outIndent);
    return CopyOut(inList, outIndent, &ListRec::indent);
}
PX_CATCH(nullptr)

ListBounds* GetListVisibleCells(ListHandle inList, ListBounds* outVisible)
try {
    PX_REQUIRE_LIST(inList, "GetListVisibleCells_BadList", outVisible);
    PX_REQUIRE_AS(outVisible != nullptr, "visible", nullptr, outVisible);
    // Right and bottom lie one past the last visible cell, and a cell that is only partly in view
    // counts as visible, because LCellSize rounds up.
    return CopyOut(inList, outVisible, &ListRec::visible);
}
PX_CATCH(nullptr)

ControlRef GetListVerticalScrollBar(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListVScrollBar_BadList", ControlRef {});
    // Null stands both for a missing list and for a list without this bar; the result alone does
    // not tell them apart.
    return (**inList).vScroll;
}
PX_CATCH(nullptr)

ControlRef GetListHorizontalScrollBar(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListHScrollBar_BadList", ControlRef {});
    return (**inList).hScroll;
}
PX_CATCH(nullptr)

OptionBits GetListFlags(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListFlags_BadList", OptionBits {});
    // The flag byte is signed, so going through SInt32 extends its sign: 0x80 comes out with the
    // bits 0xFFFFFF80. Test single bits with a mask instead of comparing the whole value.
    return static_cast<OptionBits>(static_cast<SInt32>((**inList).listFlags));
}
PX_CATCH(OptionBits {})

OptionBits GetListSelectionFlags(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListSelectionFlags_BadList", OptionBits {});
    // Sign-extended in the same way as the list flags.
    return static_cast<OptionBits>(static_cast<SInt32>((**inList).selFlags));
}
PX_CATCH(OptionBits {})

Boolean GetListActive(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListActive_BadList", Boolean {});
    return (**inList).lActive;
}
PX_CATCH(false)

SInt32 GetListClickTime(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListClickTime_BadList", SInt32 {});
    return (**inList).clikTime;
}
PX_CATCH(SInt32 {})

Point* GetListClickLocation(ListHandle inList, Point* outClick)
try {
    PX_REQUIRE_LIST(inList, "GetListClickLocation_BadList", outClick);
    PX_REQUIRE_AS(outClick != nullptr, "click", nullptr, outClick);
    return CopyOut(inList, outClick, &ListRec::clikLoc);
}
PX_CATCH(nullptr)

ListClickLoopUPP GetListClickLoop(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListClickLoop_BadList", ListClickLoopUPP {});
    return (**inList).lClickLoop;
}
PX_CATCH(nullptr)

PxRefCon GetListRefCon(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListRefCon_BadList", PxRefCon {});
    return (**inList).refCon;
}
PX_CATCH(PxRefCon {})

Handle GetListDefinition(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListDefinition_BadList", Handle {});
    // This is the list's own handle, not a copy; disposing of it would leave the record pointing
    // at nothing.
    return (**inList).listDefProc;
}
PX_CATCH(nullptr)

Handle GetListUserHandle(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListUserHandle_BadList", Handle {});
    return (**inList).userHandle;
}
PX_CATCH(nullptr)

DataHandle GetListDataHandle(ListHandle inList)
try {
    PX_REQUIRE_LIST(inList, "GetListDataHandle_BadList", DataHandle {});
    // The list's own data handle. The cell array holds offsets into these bytes, so changing their
    // size or order without adjusting the entries gives cells the wrong data.
    return (**inList).cells;
}
PX_CATCH(nullptr)

void SetListViewBounds(ListHandle inList, const Rect* inView)
try {
    PX_REQUIRE_LIST(inList, "SetListViewBounds_BadList");
    // Only the rectangle is replaced. LSize is the call that also recounts the visible cells and
    // places the scroll bars.
    PX_REQUIRE_AS(inView != nullptr, "view", nullptr);
    (**inList).rView = *inView;
}
PX_CATCH()

void SetListPort(ListHandle inList, GrafPtr inPort)
try {
    PX_REQUIRE_LIST(inList, "SetListPort_BadList");
    // A null port is reported but still stored, since this check does not leave the function.
    PX_CHECK_AS(inPort != nullptr, "port");
    (**inList).port = inPort;
}
PX_CATCH()

void SetListCellIndent(ListHandle inList, const Point* inIndent)
try {
    PX_REQUIRE_LIST(inList, "SetListCellIndent_BadList");
    PX_REQUIRE_AS(inIndent != nullptr, "indent", nullptr);
    (**inList).indent = *inIndent;
}
PX_CATCH()

void SetListClickTime(ListHandle inList, SInt32 inTime)
try {
    PX_REQUIRE_LIST(inList, "SetListClickTime_BadList");
    (**inList).clikTime = inTime;
}
PX_CATCH()

void SetListLastClick(ListHandle inList, const Cell* inLastClick)
try {
    PX_REQUIRE_LIST(inList, "SetListLastClick_BadList");
    PX_REQUIRE_AS(inLastClick != nullptr, "lastClick", nullptr);
    (**inList).lastClick = *inLastClick;
}
PX_CATCH()

void SetListRefCon(ListHandle inList, PxRefCon inRefCon)
try {
    PX_REQUIRE_LIST(inList, "SetListRefCon_BadList");
    (**inList).refCon = inRefCon;
}
PX_CATCH()

void SetListUserHandle(ListHandle inList, Handle inUserHandle)
try {
    PX_REQUIRE_LIST(inList, "SetListUserHandle_BadList");
    (**inList).userHandle = inUserHandle;
}
PX_CATCH()

void SetListFlags(ListHandle inList, OptionBits inFlags)
try {
    // Keeps the low eight bits only: 0x0180 is stored as 0x80. The step through UInt8 does the
    // cutting before the byte is read as signed.
    PX_REQUIRE_LIST(inList, "SetListFlags_BadList");
    (**inList).listFlags = static_cast<SInt8>(static_cast<UInt8>(inFlags));
}
PX_CATCH()

void SetListSelectionFlags(ListHandle inList, OptionBits inFlags)
try {
    PX_REQUIRE_LIST(inList, "SetListSelectionFlags_BadList");
    (**inList).selFlags = static_cast<SInt8>(static_cast<UInt8>(inFlags));
}
PX_CATCH()

void SetListVerticalScrollBar(ListHandle inList, ControlRef inBar)
try {
    // The bar stored before is neither hidden nor disposed of; it stays with the caller.
    PX_REQUIRE_LIST(inList, "SetListVScrollBar_BadList");
    (**inList).vScroll = inBar;
}
PX_CATCH()

void SetListHorizontalScrollBar(ListHandle inList, ControlRef inBar)
try {
    PX_REQUIRE_LIST(inList, "SetListHScrollBar_BadList");
    (**inList).hScroll = inBar;
}
PX_CATCH()

void SetListVisibleCells(ListHandle inList, const ListBounds* inVisible)
try {
    PX_REQUIRE_LIST(inList, "SetListVisibleCells_BadList");
    // The bounds are stored as given, without being fitted to the data bounds or the view.
    PX_REQUIRE_AS(inVisible != nullptr, "visible", nullptr);
    (**inList).visible = *inVisible;
}
PX_CATCH()

void SetListDefinition(ListHandle inList, Handle inDefinition)
try {
    PX_REQUIRE_LIST(inList, "SetListDefinition_BadList");
    (**inList).listDefProc = inDefinition;
}
PX_CATCH()

void SetListCellSize(ListHandle inList, const Point* inSize)
try {
    PX_REQUIRE_LIST(inList, "SetListCellSize_BadList");
    // Unlike LCellSize, this takes sizes below 1 and leaves the visible cells and the partial row
    // and column flags as they were.
    PX_REQUIRE_AS(inSize != nullptr, "size", nullptr);
    (**inList).cellSize = *inSize;
}
PX_CATCH()

Point* GetListCellSize(ListHandle inList, Point* outSize)
try {
    *outSize = (**inList).cellSize;
    return outSize;
}
PX_CATCH(nullptr)

Point* GetListMouseLocation(ListHandle inList, Point* outLocation)
try {
    *outLocation = (**inList).mouseLoc;
    return outLocation;
}
PX_CATCH(nullptr)

ListBounds* GetListDataBounds(ListHandle inList, ListBounds* outBounds)
try {
    *outBounds = (**inList).dataBounds;
    // Right and bottom are exclusive: a cell is inside while its h is below right and its v below
    // bottom.
    return outBounds;
}
PX_CATCH(nullptr)

void SetListClickLoop(ListHandle inList, ListClickLoopUPP inClickLoop)
try {
    (**inList).lClickLoop = inClickLoop;
}
PX_CATCH()

WindowRef GetListOwningWindow(ListHandle inList)
{
    // The window is derived from the port at each call, so a change by SetListPort also changes
    // the window found here.
    return GetWindowFromPort((**inList).port);
}

// From here on the functions have neither a null check nor a try block; they need a valid list.
GrafPtr GetListOwningPort(ListHandle inList)
{
    return (**inList).port;
}

// Returned by value, since a reference into the record would go stale as soon as the list handle
// moves.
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

// This is a cell, by column and row, whereas the click coordinates are a point.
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

// The flag is stored the other way round: a cleared flag byte means that drawing is on.
bool ListDrawingIsOn(ListHandle inList)
{
    return ((**inList).listFlags & kListDrawingOff) == 0;
}

// The data bounds, one column or row larger where the view ends within a cell. With data columns 0
// to 9 and a view of two and a half columns, three count as visible; the limit 11 instead of 10
// lets them be 8 to 10, so that column 9 can be seen whole.
ListBounds GetPartialFitDataBounds(ListHandle inList)
{
    // A copy, so the added column and row do not reach the record.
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

// Each line defines two functions. The field has to be the byte that the bit belongs to: a bit
// paired with the wrong byte would still compile, but would read and change another flag. The
// first seven are selection flags, the last two list flags.
PX_LIST_FLAG_ACCESSORS(GetListOnlyOne, SetListOnlyOne, selFlags, OnlyOne)
PX_LIST_FLAG_ACCESSORS(GetListExtendDrag, SetListExtendDrag, selFlags, ExtendDrag)
PX_LIST_FLAG_ACCESSORS(GetListNoDisjoint, SetListNoDisjoint, selFlags, NoDisjoint)
PX_LIST_FLAG_ACCESSORS(GetListNoExtend, SetListNoExtend, selFlags, NoExtend)
PX_LIST_FLAG_ACCESSORS(GetListNoRect, SetListNoRect, selFlags, NoRect)
PX_LIST_FLAG_ACCESSORS(GetListUseSense, SetListUseSense, selFlags, UseSense)
PX_LIST_FLAG_ACCESSORS(GetListNoNilHilite, SetListNoNilHilite, selFlags, NoNilHilite)
PX_LIST_FLAG_ACCESSORS(GetListAutoScrollVertical, SetListAutoScrollVertical, listFlags, kListAutoScrollVertical)
PX_LIST_FLAG_ACCESSORS(GetListAutoScrollHorizontal, SetListAutoScrollHorizontal, listFlags, kListAutoScrollHorizontal)
