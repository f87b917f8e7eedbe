// Making and disposing of lists, and the table of which window holds which lists.

#include "Lists/ListInternal.h"

#include "Support/Report.h"

#include <Plexa/Controls.h>
#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/Windows.h>

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Memory.h>

#include <algorithm>
#include <cstring>

namespace {

// Pairs a list with the window it was created in. Entries stay in creation order, and the list
// handle alone identifies the entry to remove.
struct ListEntry {
    WindowRef theWindow;
    ListHandle theList;
};

// Laid over the start of a handle's block. The array is declared with one entry but holds
// numberOfLists of them, so the block has to be sized by hand whenever the count changes.
struct ListTracker {
    UInt32 numberOfLists;
    ListEntry lists[1];
};

// Bytes ahead of the first entry, padding included. sizeof(ListTracker) would count the declared
// entry too and make each computed size one entry too large.
constexpr Size kTrackerHeaderSize = offsetof(ListTracker, lists);

Handle GetListTracker()
{
    // Made on first use and shared by creation, disposal and lookup. The cleared block starts with
    // a count of zero. After a failed allocation the handle is still null, so the next call tries
    // again.
    static Handle sTracker = nullptr;
    if (sTracker == nullptr) {
        sTracker = NewHandleClear(kTrackerHeaderSize);
        PX_CHECK_AS(sTracker != nullptr, "sTracker != NULL", "NewHandleFailed");
    }
    return sTracker;
}

// The reference points into a block that can move. Fetch it again after resizing the tracker, as
// ListAddedToWindow does.
ListTracker& Tracker(Handle inHandle)
{
    return *reinterpret_cast<ListTracker*>(*inHandle);
}

void ListAddedToWindow(ListHandle inList, WindowRef inWindow)
{
    const Handle tracker = GetListTracker();
    if (tracker == nullptr)
        return;
    const UInt32 count = Tracker(tracker).numberOfLists;
    // Room is made before anything is written, so if the handle cannot grow, the old entries and
    // count stand unchanged and the new list goes unrecorded.
    SetHandleSize(tracker, kTrackerHeaderSize + static_cast<Size>(sizeof(ListEntry)) * (count + 1));
    PX_REQUIRE_AS(MemError() == noErr, "MemError()==noErr", nullptr);
    Tracker(tracker).lists[count] = ListEntry { inWindow, inList };
    Tracker(tracker).numberOfLists = count + 1;
}

void ListRemovedFromWindow(ListHandle inList, WindowRef inWindow)
{
    const Handle tracker = GetListTracker();
    if (tracker == nullptr)
        return;
    ListTracker& table = Tracker(tracker);
    const auto end = table.lists + table.numberOfLists;
    // The search goes by list alone; the window is compared afterwards, as a check that the table
    // and the caller agree.
    ListEntry* entry = std::find_if(table.lists, end, [inList](const ListEntry& e) { return e.theList == inList; });
    PX_REQUIRE_AS(entry != end, "found == true", "ListNotTrackedCorrectly");
    PX_REQUIRE_AS(entry->theWindow == inWindow, "((**tracker).lists[index].theWindow == theWindow)", "ListCheckFailed");
    // Closes the gap and keeps the order that _eGetNthListInWindow counts by. Removing entry 1 of
    // 4 moves two entries down; removing the last one moves zero bytes.
    std::memmove(entry, entry + 1, (end - entry - 1) * sizeof(ListEntry));
    --table.numberOfLists;
    // Shrinking comes after the move, since the last entry would otherwise be cut off before it
    // was copied. The table reference must not be used past this point.
    SetHandleSize(tracker, kTrackerHeaderSize + static_cast<Size>(sizeof(ListEntry)) * table.numberOfLists);
    PX_CHECK_AS(MemError() == noErr, "MemError() == noErr");
}

// The arguments of the three public creators in one shape. The view and dataBounds members refer
// to the caller's own structures, so a Creation is valid only while those live.
struct Creation {
    const Rect& view;
    const ListBounds& dataBounds;
    Point cellSize;
    ListDefUPP procedure;
    Handle definition;
    WindowRef window;
    // The modern flag picks four-byte cell array entries over two-byte ones, and only then is
    // orientation applied.
    bool drawIt, hasGrow, scrollHoriz, scrollVert, modern;
    UInt16 orientation;
};

/// What a failed creation has made so far, undone in reverse order.
struct Made {
    ListHandle list = nullptr;
    DataHandle cells = nullptr;
    bool aux = false;
    ControlRef vertical = nullptr, horizontal = nullptr;

    // The auxiliary record is looked up through the list, so the list's handle has to go last.
    // There is no destructor: unless this is called, the parts stay with the finished list.
    OSStatus Undo(OSStatus inStatus)
    {
        if (horizontal != nullptr)
            DisposeControl(horizontal);
        if (vertical != nullptr)
            DisposeControl(vertical);
        if (aux)
            DisposeAuxiliaryListRecord(GetAuxiliaryListRecord(list));
        if (cells != nullptr)
            DisposeHandle(cells);
        if (list != nullptr)
            DisposeHandle(reinterpret_cast<Handle>(list));
        return inStatus;
    }
};

// Fills in only the dimensions given as zero. The height comes from sample text in the current
// port's font, the width from sharing the view among the columns: a view 200 wide with 3 columns
// gives 66. With no columns the whole view width is used.
Point DefaultCellSize(const Creation& inCreation, SInt32 inColumns)
{
    Point size = inCreation.cellSize;
    if (size.v == 0) {
        SInt16 baseline = 0;
        size.v = MeasureSampleTextHeight(&baseline);
    }
    const SInt16 viewWidth = inCreation.view.right - inCreation.view.left;
    if (size.h == 0)
        size.h = static_cast<SInt16>(inColumns > 0 ? viewWidth / inColumns : viewWidth);
    // A cell of no width or height would make every point-to-cell division fail.
    size.v = std::max<SInt16>(size.v, 1);
    // Integer division can reach zero here: a view 2 wide with 5 columns gives 0, which becomes 1.
    size.h = std::max<SInt16>(size.h, 1);
    return size;
}

// The bounds are worked out from the list record, so its view must already be stored. The list's
// flag and control field are set only once the control exists.
OSStatus MakeScrollBar(ListHandle inList, const Creation& inCreation, bool inVertical, ControlRef* outBar)
{
    Rect bounds;
    if (inVertical)
        GetVerticalScrollRect(inList, &bounds);
    else
        GetHorizontalScrollRect(inList, &bounds);
    CreateScrollBarControl(inCreation.window, &bounds, 0, 0, 0, 0, true, nullptr, outBar);
    if (*outBar == nullptr) {
        PX_REPORT("tempControl != NULL",
            inVertical ? "CreateListOldVertControlFailed" : "CreateListOldHorizControlFailed", paramErr);
        return paramErr;
    }
    if (inCreation.drawIt)
        Draw1Control(*outBar);
    else
        SetControlVisibility(*outBar, false, false);
    // The control carries its list handle, so code that is handed only the control can get back to
    // the list.
    SetControlReference(*outBar, reinterpret_cast<PxRefCon>(inList));
    SetControlAction(*outBar, ScrollBarActionProc);
    (**inList).listFlags |= inVertical ? kListAutoScrollVertical : kListAutoScrollHorizontal;
    (inVertical ? (**inList).vScroll : (**inList).hScroll) = *outBar;
    return noErr;
}

OSStatus AllocateList(const Creation& inCreation, Made& ioMade)
{
    // A reversed or empty range counts as zero cells. The sums are done in 64 bits because 30000
    // rows by 30000 columns at four bytes each would already overflow 32 bits before the limit is
    // tested.
    const SInt64 rows = std::max(inCreation.dataBounds.bottom - inCreation.dataBounds.top, 0);
    const SInt64 columns = std::max(inCreation.dataBounds.right - inCreation.dataBounds.left, 0);
    const SInt64 width = inCreation.modern ? sizeof(UInt32) : sizeof(UInt16);
    // One entry more than there are cells: 10 rows by 2 columns need 21 entries, 42 bytes at the
    // old width and 84 at the modern one.
    const SInt64 arrayBytes = (rows * columns + 1) * width;
    if (arrayBytes > kLargestCellArray) {
        PX_REPORT("err==noErr", "CreateListFailed", memFullErr);
        return memFullErr;
    }
    // Clearing matters: all cell offsets start at zero, in step with the empty cells handle, and
    // the scroll bar fields start null, which LDispose tests.
    ioMade.list = reinterpret_cast<ListHandle>(NewHandleClear(static_cast<Size>(kCellArrayOffset + arrayBytes)));
    PX_REQUIRE_AS(ioMade.list != nullptr, "err==noErr", "CreateListFailed", OSStatus { MemError() });
    ioMade.cells = NewHandle(0);
    PX_REQUIRE_AS(ioMade.cells != nullptr, "err==noErr", "CreateListTempHandleFailed", OSStatus { MemError() });
    const OSStatus status = NewAuxiliaryListRecord(ioMade.list);
    PX_REQUIRE_AS(status == noErr, "err==noErr", "CreateListNewAuxFailed", status);
    // Set only after success, so that Undo does not look for an auxiliary record that was never
    // made.
    ioMade.aux = true;
    SetListIsModernList(ioMade.list, inCreation.modern);
    // A byte offset, not a cell number: it is where the extra entry starts, 40 or 80 in the
    // example of 10 rows by 2 columns.
    SetListMaxIndex(ioMade.list, static_cast<SInt32>(rows * columns * width));
    return noErr;
}

// Builds the list in stages, with Made recording what to undo. The definition is told of the list,
// and the table records it, only after the last step that can fail with a status, so Undo needs
// neither a close message nor a table removal.
OSStatus CreateListCommon(const Creation& inCreation, ListHandle* outList)
{
    const SavedPort savedPort(GetWindowPort(inCreation.window));
    Made made;
    if (const OSStatus status = AllocateList(inCreation, made); status != noErr) {
        *outList = nullptr;
        return made.Undo(status);
    }
    const ListHandle list = made.list;
    ListRec& record = **list;
    record.cells = made.cells;
    record.rView = inCreation.view;
    record.port = GetWindowPort(inCreation.window);
    record.dataBounds = inCreation.dataBounds;
    if (inCreation.modern)
        SetListOrientation(list, inCreation.orientation);
    // Comes after dataBounds is stored, because the column count is read back from the list. From
    // here on fields are reached through the handle again, not through record.
    const Point cellSize = DefaultCellSize(inCreation, ListColumns(list));
    (**list).cellSize = cellSize;
    (**list).visible = ListBounds { inCreation.dataBounds.top, inCreation.dataBounds.left, 0, 0 };
    LCellSize(cellSize, list);
    LSetDrawingMode(inCreation.drawIt, list);
    if (inCreation.hasGrow)
        (**list).listFlags |= kListHasGrowBox;
    // The grow box flag is already in the record when the scroll bar rectangles are asked for.
    if (inCreation.scrollVert) {
        if (const OSStatus status = MakeScrollBar(list, inCreation, true, &made.vertical); status != noErr) {
            *outList = nullptr;
            return made.Undo(status);
        }
    }
    if (inCreation.scrollHoriz) {
        if (const OSStatus status = MakeScrollBar(list, inCreation, false, &made.horizontal); status != noErr) {
            *outList = nullptr;
            return made.Undo(status);
        }
    }
    (**list).lActive = true;
    (**list).lastClick = kNoCell;
    // Decides the route of every later message: with a procedure, Dispatch calls it directly;
    // without one, it goes through the handle in listDefProc.
    SetListHasNewDefProc(list, inCreation.procedure != nullptr);
    SetListCellDrawingProc(list, inCreation.procedure);
    (**list).listDefProc = inCreation.definition;
    // Dispatch reads the flag, procedure and handle set just above, so this message cannot be sent
    // earlier.
    ListDefinitionInitialize(list);
    ListAddedToWindow(list, inCreation.window);
    *outList = list;
    return noErr;
}

} // namespace

ListHandle LNew(const Rect* inView, const ListBounds* inDataBounds, Point inCellSize, SInt16 inDefinitionID,
    WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz, Boolean inScrollVert)
try {
    ListDefUPP procedure = nullptr;
    Handle definition = nullptr;
    LoadListDefinition(inDefinitionID, &procedure, &definition);
    ListHandle list = nullptr;
    // The status is dropped because a failure also sets the list to null, and null is how this
    // function reports it.
    CreateListCommon({ *inView, *inDataBounds, inCellSize, procedure, definition, inWindow, inDrawIt != 0,
                         inHasGrow != 0, inScrollHoriz != 0, inScrollVert != 0, false, 0 },
        &list);
    return list;
}
PX_CATCH(nullptr)

OSStatus CreateCustomList(const Rect* inView, const ListBounds* inDataBounds, Point inCellSize,
    const ListDefSpec* inDefinition, WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz,
    Boolean inScrollVert, ListHandle* outList)
try {
    ListDefUPP procedure = nullptr;
    Handle definition = nullptr;
    // A user procedure leaves the definition handle null. The standard types go through
    // LoadListDefinition, which for text also supplies the resource handle.
    switch (inDefinition->defType) {
    case kListDefUserProcType: procedure = inDefinition->u.userProc; break;
    case kListDefStandardTextType: LoadListDefinition(kTextLDEF, &procedure, &definition); break;
    case kListDefStandardIconType: LoadListDefinition(kIconLDEF, &procedure, &definition); break;
    default: return paramErr;
    }
    return CreateListCommon({ *inView, *inDataBounds, inCellSize, procedure, definition, inWindow, inDrawIt != 0,
                                inHasGrow != 0, inScrollHoriz != 0, inScrollVert != 0, false, 0 },
        outList);
}
PX_CATCH(memFullErr)

OSStatus NewListRef(const Rect* inView, const ListBounds* inDataBounds, const Point* inCellSize,
    ListDefUPP inDefinition, WindowRef inWindow, Boolean inDrawIt, Boolean inHasGrow, Boolean inScrollHoriz,
    Boolean inScrollVert, UInt16 inOrientation, ListHandle* outList)
try {
    // The only creator that asks for a modern list, and so for four-byte entries and an
    // orientation.
    return CreateListCommon({ *inView, *inDataBounds, *inCellSize, inDefinition, nullptr, inWindow, inDrawIt != 0,
                                inHasGrow != 0, inScrollHoriz != 0, inScrollVert != 0, true, inOrientation },
        outList);
}
PX_CATCH(memFullErr)

void LDispose(ListHandle inList)
try {
    PX_REQUIRE_AS(inList != nullptr, "theList != NULL", "exception_LDispose_nilTheList");
    // The close message goes first, while the definition can still use the list's cells, controls
    // and fields.
    ListDefinitionDispose(inList);
    if ((**inList).hScroll != nullptr)
        DisposeControl((**inList).hScroll);
    if ((**inList).vScroll != nullptr)
        DisposeControl((**inList).vScroll);
    if ((**inList).cells != nullptr) {
        DisposeHandle((**inList).cells);
        PX_CHECK_AS(MemError() == noErr, "MemError()==noErr");
    }
    // Both this call and the next need the list to look something up, so they come before its
    // handle is disposed of.
    ListRemovedFromWindow(inList, GetListOwningWindow(inList));
    DisposeAuxiliaryListRecord(GetAuxiliaryListRecord(inList));
    DisposeHandle(reinterpret_cast<Handle>(inList));
    PX_CHECK_AS(MemError() == noErr, "MemError()==noErr");
}
PX_CATCH()

OSErr INIT_Lists(void*)
{
    return noErr;
}

void TERM_Lists() { }

ListHandle _eGetNthListInWindow(WindowRef inWindow, UInt32 inIndex)
try {
    const Handle tracker = GetListTracker();
    // The index counts from 1, so 0 matches nothing.
    if (tracker == nullptr || inIndex == 0)
        return nullptr;
    const ListTracker& table = Tracker(tracker);
    UInt32 seen = 0;
    for (UInt32 i = 0; i < table.numberOfLists; ++i) {
        // The counter advances only on entries of the wanted window. With entries for windows A,
        // B, A, index 2 in A gives the third entry; an index past the last match gives null.
        if (table.lists[i].theWindow == inWindow && ++seen == inIndex)
            return table.lists[i].theList;
    }
    return nullptr;
}
PX_CATCH(nullptr)
