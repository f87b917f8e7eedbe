// Lists of cells: a grid of cells, each holding bytes, shown in a rectangle of a window and selected with the mouse.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// A cell names a row (v) and a column (h); list bounds are a rectangle of rows and columns.
typedef Point Cell;
typedef Rect ListBounds;
typedef Handle DataHandle;
typedef struct ListRec ListRec;
typedef ListRec* ListPtr;
typedef ListPtr* ListHandle;
typedef ListHandle ListRef;

/// The messages a list definition is sent.
enum {
    lInitMsg = 0,
    lDrawMsg = 1,
    lHiliteMsg = 2,
    lCloseMsg = 3,
};

/// The definition ids with a fixed meaning: the text and the icon definition.
enum {
    kTextLDEF = 0,
    kIconLDEF = 19,
};

/// The kinds of a list definition spec.
enum {
    kListDefUserProcType = 0,
    kListDefStandardTextType = 1,
    kListDefStandardIconType = 2,
};

/// Selection flags.
enum {
    OnlyOne = 0x80,     ///< at most one cell selected
    ExtendDrag = 0x40,  ///< a plain drag selects the rectangle from the clicked cell
    NoDisjoint = 0x20,  ///< Command-click does not keep other selections
    NoExtend = 0x10,    ///< Shift-click does not extend from the existing selection
    NoRect = 0x08,      ///< a Shift drag sets each cell passed over
    UseSense = 0x04,    ///< Shift sets cells to the opposite of the clicked cell's state
    NoNilHilite = 0x02, ///< cells without data cannot be selected or deselected
};

/// List flags.
enum {
    kListAutoScrollHorizontal = 0x01,
    kListAutoScrollVertical = 0x02,
    kListPartialColumn = 0x04,
    kListDrawingOff = 0x08,
    kListPartialRow = 0x10,
    kListHasGrowBox = 0x20,
};

/// The selected bit of a modern list's 32-bit offset entry.
#define kBigCellSelectedMask 0x80000000u

typedef void (*ListDefProcPtr)(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell inCell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList);
typedef ListDefProcPtr ListDefUPP;
PLEXA_EXPORT ListDefUPP NewListDefUPP(ListDefProcPtr inProc);
PLEXA_EXPORT void InvokeListDefUPP(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell inCell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList, ListDefUPP inUPP);
PLEXA_EXPORT void DisposeListDefUPP(ListDefUPP inUPP);
/// Called on every step of click tracking; false ends the tracking.
typedef Boolean (*ListClickLoopProcPtr)(void);
typedef ListClickLoopProcPtr ListClickLoopUPP;
PLEXA_EXPORT ListClickLoopUPP NewListClickLoopUPP(ListClickLoopProcPtr inProc);
PLEXA_EXPORT Boolean InvokeListClickLoopUPP(ListClickLoopUPP inUPP);
PLEXA_EXPORT void DisposeListClickLoopUPP(ListClickLoopUPP inUPP);
/// Compares a cell's bytes with a pattern; 0 is a match.
typedef SInt16 (*ListSearchProcPtr)(Ptr inCellData, Ptr inPattern, SInt16 inCellLength, SInt16 inPatternLength);
typedef ListSearchProcPtr ListSearchUPP;
PLEXA_EXPORT ListSearchUPP NewListSearchUPP(ListSearchProcPtr inProc);
PLEXA_EXPORT SInt16 InvokeListSearchUPP(
    Ptr inCellData, Ptr inPattern, SInt16 inCellLength, SInt16 inPatternLength, ListSearchUPP inUPP);
PLEXA_EXPORT void DisposeListSearchUPP(ListSearchUPP inUPP);

/// Everything the list manager keeps about a list that applications may read. The offset array follows the fixed
/// fields, on a four-byte boundary, to the end of the handle.
struct ListRec {
    Rect rView;
    GrafPtr port;
    Point indent;
    Point cellSize;
    ListBounds visible;
    ControlRef vScroll;
    ControlRef hScroll;
    SInt8 selFlags;
    Boolean lActive;
    SInt8 lReserved;
    SInt8 listFlags;
    SInt32 clikTime;
    Point clikLoc;
    Point mouseLoc;
    ListClickLoopUPP lClickLoop;
    Cell lastClick;
    PxRefCon refCon;
    Handle listDefProc;
    Handle userHandle;
    ListBounds dataBounds;
    DataHandle cells;
    SInt16 maxIndex; ///< mirrors the end entry's byte position while it fits 16 bits
    /// The offset array: 16-bit entries for a classic list, 32-bit ones for a modern list, on a four-byte boundary.
    SInt16 cellArray[1] __attribute__((aligned(sizeof(UInt32))));
};

/// What draws the cells of a list.
typedef struct ListDefSpec {
    UInt32 defType;
    union {
        ListDefUPP userProc;
    } u;
} ListDefSpec;

/// The bytes of an icon cell: an icon handle, then optionally a name and its font, face and size.
typedef struct IconCellData {
    Handle iconHandle;
    SInt16 font;
    SInt16 face;
    SInt16 size;
    Str255 name;
} IconCellData;

// Creation and disposal.
PLEXA_EXPORT ListHandle LNew(const Rect* inView, const ListBounds* inDataBounds, Point inCellSize,
    SInt16 inDefinitionID, WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz,
    Boolean inScrollVert);
PLEXA_EXPORT OSStatus CreateCustomList(const Rect* inView, const ListBounds* inDataBounds, Point inCellSize,
    const ListDefSpec* inDefinition, WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz,
    Boolean inScrollVert, ListHandle* outList);
/// Makes a list with 32-bit offsets; an orientation other than 0 puts the vertical scroll bar left of the view.
PLEXA_EXPORT OSStatus NewListRef(const Rect* inView, const ListBounds* inDataBounds, const Point* inCellSize,
    ListDefUPP inDefinition, WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz,
    Boolean inScrollVert, UInt16 inOrientation, ListHandle* outList);
PLEXA_EXPORT void LDispose(ListHandle inList);
/// The list manager keeps no state to set up at load: always 0.
PLEXA_EXPORT OSErr INIT_Lists(void* inInitBlock);
/// The list manager has nothing to release at unload.
PLEXA_EXPORT void TERM_Lists(void);

// Rows, columns and cells.
PLEXA_EXPORT SInt16 LAddRow(SInt16 inCount, SInt16 inRow, ListHandle inList);
PLEXA_EXPORT SInt16 LAddColumn(SInt16 inCount, SInt16 inColumn, ListHandle inList);
PLEXA_EXPORT void LDelRow(SInt16 inCount, SInt16 inRow, ListHandle inList);
PLEXA_EXPORT void LDelColumn(SInt16 inCount, SInt16 inColumn, ListHandle inList);
PLEXA_EXPORT void LSetCell(const void* inData, SInt16 inLength, Cell inCell, ListHandle inList);
PLEXA_EXPORT void LAddToCell(const void* inData, SInt16 inLength, Cell inCell, ListHandle inList);
PLEXA_EXPORT void LClrCell(Cell inCell, ListHandle inList);
PLEXA_EXPORT void LGetCell(void* outData, SInt16* ioLength, Cell inCell, ListHandle inList);
PLEXA_EXPORT void LGetCellDataLocation(SInt16* outOffset, SInt16* outLength, Cell inCell, ListHandle inList);
PLEXA_EXPORT void LCellSize(Point inCellSize, ListHandle inList);
PLEXA_EXPORT void LSize(SInt16 inWidth, SInt16 inHeight, ListHandle inList);
PLEXA_EXPORT void LRect(Rect* outCellRect, Cell inCell, ListHandle inList);
PLEXA_EXPORT Boolean LNextCell(Boolean inHNext, Boolean inVNext, Cell* ioCell, ListHandle inList);
PLEXA_EXPORT Boolean LSearch(
    const void* inPattern, SInt16 inLength, ListSearchUPP inSearch, Cell* ioCell, ListHandle inList);

// Selection and clicks.
PLEXA_EXPORT void LSetSelect(Boolean inSetIt, Cell inCell, ListHandle inList);
PLEXA_EXPORT Boolean LGetSelect(Boolean inNext, Cell* ioCell, ListHandle inList);
/// Tracks a mouse-down at a point of the list's port; true for a double-click.
PLEXA_EXPORT Boolean LClick(Point inPoint, UInt16 inModifiers, ListHandle inList);
PLEXA_EXPORT Cell LLastClick(ListHandle inList);
/// The last click's cell packed into one value, the row in the high half.
PLEXA_EXPORT SInt32 LLastClick_Hack(ListHandle inList);

// Drawing and scrolling.
PLEXA_EXPORT void LDraw(Cell inCell, ListHandle inList);
PLEXA_EXPORT void LUpdate(RgnHandle inRegion, ListHandle inList);
PLEXA_EXPORT void LSetDrawingMode(Boolean inDrawIt, ListHandle inList);
PLEXA_EXPORT void LActivate(Boolean inActive, ListHandle inList);
PLEXA_EXPORT void LScroll(SInt16 inColumns, SInt16 inRows, ListHandle inList);
PLEXA_EXPORT void LAutoScroll(ListHandle inList);

// Definitions.
/// Registers a definition under a resource id; a null spec unregisters it. Ids 0 and 19 are refused.
PLEXA_EXPORT OSStatus RegisterListDefinition(SInt16 inID, const ListDefSpec* inDefinition);
/// The definition that a classic resource id stands for; paramErr when it stands for none.
PLEXA_EXPORT OSStatus GetListDefSpecFromLDEFID(SInt16 inID, ListDefSpec* outDefinition);

// Accessors that check their list.
PLEXA_EXPORT Rect* GetListViewBounds(ListHandle inList, Rect* outView);
PLEXA_EXPORT GrafPtr GetListPort(ListHandle inList);
PLEXA_EXPORT Point* GetListCellIndent(ListHandle inList, Point* outIndent);
PLEXA_EXPORT ListBounds* GetListVisibleCells(ListHandle inList, ListBounds* outVisible);
PLEXA_EXPORT ControlRef GetListVerticalScrollBar(ListHandle inList);
PLEXA_EXPORT ControlRef GetListHorizontalScrollBar(ListHandle inList);
PLEXA_EXPORT OptionBits GetListFlags(ListHandle inList);
PLEXA_EXPORT OptionBits GetListSelectionFlags(ListHandle inList);
PLEXA_EXPORT Boolean GetListActive(ListHandle inList);
PLEXA_EXPORT SInt32 GetListClickTime(ListHandle inList);
PLEXA_EXPORT Point* GetListClickLocation(ListHandle inList, Point* outClick);
PLEXA_EXPORT ListClickLoopUPP GetListClickLoop(ListHandle inList);
PLEXA_EXPORT PxRefCon GetListRefCon(ListHandle inList);
PLEXA_EXPORT Handle GetListDefinition(ListHandle inList);
PLEXA_EXPORT Handle GetListUserHandle(ListHandle inList);
PLEXA_EXPORT DataHandle GetListDataHandle(ListHandle inList);
PLEXA_EXPORT void SetListViewBounds(ListHandle inList, const Rect* inView);
PLEXA_EXPORT void SetListPort(ListHandle inList, GrafPtr inPort);
PLEXA_EXPORT void SetListCellIndent(ListHandle inList, const Point* inIndent);
PLEXA_EXPORT void SetListClickTime(ListHandle inList, SInt32 inTime);
PLEXA_EXPORT void SetListLastClick(ListHandle inList, const Cell* inLastClick);
PLEXA_EXPORT void SetListRefCon(ListHandle inList, PxRefCon inRefCon);
PLEXA_EXPORT void SetListUserHandle(ListHandle inList, Handle inUserHandle);
PLEXA_EXPORT void SetListFlags(ListHandle inList, OptionBits inFlags);
PLEXA_EXPORT void SetListSelectionFlags(ListHandle inList, OptionBits inFlags);

// Accessors that take the list as valid.
PLEXA_EXPORT Point* GetListCellSize(ListHandle inList, Point* outSize);
PLEXA_EXPORT Point* GetListMouseLocation(ListHandle inList, Point* outLocation);
PLEXA_EXPORT ListBounds* GetListDataBounds(ListHandle inList, ListBounds* outBounds);
PLEXA_EXPORT void SetListClickLoop(ListHandle inList, ListClickLoopUPP inClickLoop);

PX_END_C
