// The column style's data: the path of open columns, the containers they show and the item operations on them.
#include "DataBrowser/Column/ColumnData.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Column/ColumnView.h"
#include "DataBrowser/Column/SingleColumnView.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Memory.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UInt32 kColumnArrayCapacity = 8;
constexpr UInt32 kColumnArrayGrowth = 8;
constexpr UInt32 kNoColumn = 0xFFFFFFFF;
constexpr BrowserItemState kSelectedItems = kBrowserItemIsSelected;

/// Keeps the data model's selection flags for the scope.
class [[nodiscard]] SaveSelectionFlags {
public:
    explicit SaveSelectionFlags(IDataProxy& inData)
        : fData(inData)
        , fFlags(inData.SelectionFlags())
    {
    }
    SaveSelectionFlags(const SaveSelectionFlags&) = delete;
    ~SaveSelectionFlags() { fData.SelectionFlags = fFlags; }

private:
    IDataProxy& fData;
    const BrowserSelectionFlags fFlags;
};

/// The guards around a change of the path: one selection notification and one target notification at the end.
class [[nodiscard]] PathChange {
public:
    explicit PathChange(TColumnView& inView)
        : fCache(&inView.Browser(), true)
        , fTarget(inView)
    {
    }

private:
    CacheSelectionNotifications fCache;
    TBrowserView::NotifyTargetChange fTarget;
};

/// Records the one open container that a removal took away, so that the path can be cut there afterwards.
class [[nodiscard]] CatchContainerClosures : public CacheSelectionNotifications {
public:
    CatchContainerClosures(IBrowser& inBrowser, const TColumnData& inData)
        : CacheSelectionNotifications(&inBrowser, true)
        , fData(inData)
    {
    }

    bool FilterItemNotification(BrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData) override
    {
        if (inMessage == kItemRemovedNotification && inItem != kDataBrowserNoItem
            && fData.ColumnIndex(inItem) != kNoColumn) {
            PX_CHECK_AS(fClosed == kDataBrowserNoItem || fClosed == inItem, "closedContainer == 0");
            fClosed = inItem;
        }
        return CacheSelectionNotifications::FilterItemNotification(inItem, inMessage, inData);
    }

    BrowserItemID Closed() const { return fClosed; }

private:
    const TColumnData& fData;
    BrowserItemID fClosed = kDataBrowserNoItem;
};

void WriteIDAt(Handle ioHandle, UInt32 inIndex, BrowserItemID inID)
{
    std::memcpy(*ioHandle + static_cast<size_t>(inIndex) * sizeof(inID), &inID, sizeof(inID));
}

} // namespace

// Containers and the column array

bool TColumnContainer::Acquire()
{
    if (fRefCount == 0xFFFFFFFF)
        return false;
    ++fRefCount;
    return true;
}

bool TColumnContainer::Release(bool inForce)
{
    PX_CHECK(fRefCount > 0);
    if (inForce || fRefCount == 0)
        fRefCount = 0;
    else
        --fRefCount;
    return fRefCount == 0;
}

TSingleColumnViewArray::TSingleColumnViewArray()
    : PxArray(sizeof(TSingleColumnView*), kColumnArrayCapacity, kColumnArrayGrowth, kPxArrayCompactFully)
{
}

TSingleColumnView* TSingleColumnViewArray::operator[](UInt32 inIndex) const
{
    PX_REQUIRE(inIndex < GetCount(), nullptr, static_cast<TSingleColumnView*>(nullptr));
    TSingleColumnView* column = nullptr;
    std::memcpy(&column, GetValuePtr(inIndex), sizeof(column));
    return column;
}

// Lifecycle

TColumnData::TColumnData(TColumnView& inColumnView)
    : ITableData(inColumnView)
    , TContainerTree(&fRootContainer)
    , fDisplayType(kDataBrowserIconAndTextType)
{
    fColumnArray.AppendValue(NewColumn(0, fRootContainer));
}

TColumnData::~TColumnData()
{
    PX_CHECK(fRootContainer.Release(false));
    PX_CHECK(fColumnArray.Count() == 1);
    for (UInt32 index = fColumnArray.Count(); index > 0; --index)
        delete fColumnArray[index - 1];
    fColumnArray.RemoveAllValues();
}

TColumnView& TColumnData::ColumnView()
{
    return static_cast<TColumnView&>(View());
}

const TColumnView& TColumnData::ColumnView() const
{
    return static_cast<const TColumnView&>(View());
}

const IClientProxy& TColumnData::Client() const
{
    return ColumnView().Browser();
}

TSingleColumnView* TColumnData::NewColumn(UInt32 inIndex, TColumnContainer& inContainer)
{
    TColumnView& view = ColumnView();
    auto* column = new TSingleColumnView(inIndex, inContainer, view);
    column->SetVariableHeightRows(view.GetVariableHeightRows());
    column->SetDefaultRowHeight(view.GetPreferredRowHeight());
    bool focused = false;
    const Rect bounds = ColumnBounds(inIndex, focused, false);
    column->SetBounds(bounds, bounds);
    return column;
}

TSingleColumnView* TColumnData::GetSingleColumnView(UInt32 inIndex) const
{
    return inIndex < fColumnArray.Count() ? fColumnArray[inIndex] : nullptr;
}

TColumnContainer& TColumnData::LastContainer() const
{
    return fColumnArray[fColumnArray.Count() - 1]->ColumnContainer();
}

TContainer::ListItemRef TColumnData::SingleSelection() const
{
    TColumnContainer& last = LastContainer();
    if (last.NumItems(kSelectedItems) != 1)
        return {};
    return last.SelectedItem();
}

bool TColumnData::PreviewColumn(UInt32 inIndex) const
{
    return inIndex != 0 && inIndex == PathLength() && LastContainer().NumItems(kSelectedItems) == 1;
}

Rect TColumnData::ColumnBounds(UInt32 inColumn, bool& outIsFocused, bool) const
{
    const TColumnView& view = ColumnView();
    outIsFocused = inColumn == view.FocusedColumn();
    return view.ColumnBounds(inColumn, view.ContentBounds(), view.GetScrollPosition());
}

// The outer table

TableViewColumnID TColumnData::ColumnID(UInt32 inIndex) const
{
    if (inIndex < PathLength())
        return fColumnArray[inIndex]->ColumnContainer().ID();
    if (inIndex == PathLength()) {
        const TContainer::ListItemRef selected = SingleSelection();
        if (selected.Valid())
            return selected.ItemID();
    }
    return kDataBrowserNoItem;
}

TableViewColumnIndex TColumnData::ColumnIndex(UInt32 inContainerID) const
{
    for (UInt32 index = 0; index < PathLength(); ++index) {
        if (fColumnArray[index]->ColumnContainer().ID() == inContainerID)
            return index;
    }
    return kNoColumn;
}

DataBrowserPropertyType TColumnData::ColumnStyle(UInt32 inIndex) const
{
    return PreviewColumn(inIndex) ? DataBrowserPropertyType(kDataBrowserCustomType) : fDisplayType;
}

OSStatus TColumnData::DisplayType(DataBrowserPropertyType inType)
{
    fDisplayType = inType;
    return noErr;
}

TContainer* TColumnData::CreateContainer(TContainer::ListItemRef&)
{
    return nullptr;
}

TContainer::ListItemRef TColumnData::FindItem(BrowserItemID inItemID, bool inReportIfNotFound) const
{
    if (inItemID != kDataBrowserNoItem) {
        for (UInt32 index = 0; index < PathLength(); ++index) {
            const TContainer::ListItemRef found = fColumnArray[index]->ColumnContainer().FindItem(inItemID);
            if (found.Valid())
                return found;
        }
    }
    if (inReportIfNotFound)
        ReportItemNotFound(inItemID);
    return {};
}

// The path

void TColumnData::SynchronizeColumnsShowing(const TContainer& inContainer)
{
    for (UInt32 index = 0; index < PathLength(); ++index) {
        TSingleColumnView& column = *fColumnArray[index];
        if (&column.ColumnContainer() == &inContainer)
            column.SynchronizeRowDetailsWithContainer();
    }
}

void TColumnData::RefreshContainer(BrowserItemID inContainerID)
{
    ColumnView().RefreshItem(inContainerID, TContainer::ListItemRef());
}

OSStatus TColumnData::AddToPath(TContainer::ListItemRef& inItemRef)
{
    PX_REQUIRE(
        PathLength() > 0 && inItemRef.Valid() && inItemRef.Parent() == &LastContainer(), nullptr, OSStatus(paramErr));
    const IClientProxy& client = Client();
    const BrowserItemID containerID = client.ItemAliasedContainer(inItemRef.ItemID());
    auto* container = static_cast<TColumnContainer*>(GetContainer(containerID, false, false));
    TSingleColumnView& previous = *fColumnArray[PathLength() - 1];
    const BrowserItemID oldTarget = fTarget;
    const TContainer::ListItemRef oldHilite = previous.HilitedItem();
    std::unique_ptr<TSingleColumnView> column;
    enum class Opening {
        kNone,
        kShared,
        kRegistered,
        kTold
    } opening = Opening::kNone;
    // Memory that runs out before the column joins the path leaves the path as it was: a container opened for the
    // column closes again, and a client told of the opening is told of the closing.
    ScopeExit undo([&] {
        fTarget = oldTarget;
        previous.HilitedItem() = oldHilite;
        column.reset();
        switch (opening) {
        case Opening::kNone: break;
        case Opening::kShared: container->Release(false); break;
        case Opening::kRegistered: RemoveContainer(containerID); break;
        case Opening::kTold:
            if (!CallGuarded(
                    "AddToPath",
                    [&] {
                        CloseOpenContainer(*container);
                        return true;
                    },
                    false))
                RemoveContainer(containerID);
            break;
        }
    });
    if (container != nullptr) {
        PX_CHECK(container->Acquire());
        opening = Opening::kShared;
        column.reset(NewColumn(PathLength(), *container));
    } else {
        if (!client.ItemIsContainer(containerID) || !client.ContainerIsOpenable(containerID)) {
            inItemRef.ItemSelected(kTurnOn, client, false);
            return errDataBrowserPropertyNotSupported;
        }
        const SaveSelectionFlags flags(*this);
        auto made = std::make_unique<TColumnContainer>(containerID);
        container = made.get();
        column.reset(NewColumn(PathLength(), *made));
        // The tree deletes a container that it cannot register.
        PX_PROPAGATE(AddContainer(containerID, made.release()));
        // Told before the call: a client that lets a failure out of it has heard of the opening.
        opening = Opening::kTold;
        client.ContainerIsOpened(containerID);
        column->SynchronizeRowDetailsWithContainer();
    }
    fTarget = container->ID();
    previous.HilitedItem() = inItemRef;
    previous.ScrollToRow(inItemRef.ItemIndex(), false);
    fColumnArray.AppendValue(column.get());
    static_cast<void>(column.release());
    undo.Dismiss();
    // Only once the column is in the path, which nothing can undo any more: the client hears of no deselection
    // for a column that did not open. What memory does not suffice to deselect stays selected.
    CallGuarded("AddToPath", [&] { previous.ColumnContainer().SelectAll(kTurnOff, client, true); });
    PX_CHECK(LastContainer().ID() == Target());
    return noErr;
}

OSStatus TColumnData::AppendPath(UInt32 inCount, const BrowserItemID* inIDs)
{
    PX_REQUIRE(inIDs != nullptr && inCount > 0, nullptr, OSStatus(paramErr));
    const bool fillsEmptyView = Root() == kDataBrowserNoItem;
    const UInt32 oldLength = PathLength();
    // The items that the path's containers took on the way, each with its container; room for all is made first.
    std::vector<std::pair<BrowserItemID, BrowserItemID>> added;
    added.reserve(inCount);
    // Memory that runs out takes off again what the path gained here, so that the path, the target and the items are
    // as the call found them. The cut needs no memory: with only column 0 left, closing the root lists no other
    // container. An item taken on the way goes from the container that still shows it.
    ScopeExit undo([&] {
        CallGuarded(
            "AppendPath",
            [&] {
                TrimPath(oldLength);
                if (fillsEmptyView)
                    CloseRoot();
                for (const auto& [container, item] : added)
                    RemoveItems(container, 1, &item, IDataSorter());
                ColumnView().AdjustColumns(true);
                return true;
            },
            false);
    });
    UInt32 next = 0;
    if (fillsEmptyView) {
        PX_CHECK(PathLength() == 1);
        fTarget = inIDs[0];
        fRootContainer.SetID(inIDs[0]);
        Client().ContainerIsOpened(inIDs[0]);
        next = 1;
    }
    BrowserItemID missing = kDataBrowserNoItem;
    for (; next < inCount && missing == kDataBrowserNoItem; ++next) {
        const BrowserItemID id = inIDs[next];
        if (!PX_CHECK_AS(id != kDataBrowserNoItem, "AppendPath error"))
            continue;
        TColumnContainer& last = LastContainer();
        TContainer::ListItemRef ref = last.FindItem(id);
        if (!ref.Valid()) {
            if (last.AddItems(last.ID(), 1, &id, IDataSorter(), Client(), nullptr) != 0)
                added.emplace_back(last.ID(), id);
            SynchronizeColumnsShowing(last);
            ref = last.FindItem(id);
        }
        if (!ref.Valid()) {
            missing = id;
            PX_CHECK_AS(false, "This should never happen");
            break;
        }
        // A leaf that cannot be opened ends the path quietly; a shortage fails the call.
        const OSStatus status = AddToPath(ref);
        if (status == memFullErr)
            return status;
        if (!PX_CHECK_AS(status == noErr, "AddToPath(ref) == noErr"))
            break;
    }
    // The outer table grows a column for each new one, which takes memory too.
    ColumnView().AdjustColumns(true);
    undo.Dismiss();
    PX_CHECK(LastContainer().ID() == Target());
    if (missing != kDataBrowserNoItem) {
        ReportItemNotFound(missing);
        return errDataBrowserItemNotFound;
    }
    return noErr;
}

void TColumnData::CloseOpenContainer(TColumnContainer& inContainer)
{
    const IClientProxy& client = Client();
    const BrowserItemID id = inContainer.ID();
    client.ContainerIsClosing(id);
    inContainer.RemoveItems(client, nullptr, nullptr);
    RemoveContainer(id);
    client.ContainerIsClosed(id);
}

void TColumnData::TrimPath(UInt32 inStart)
{
    if (inStart == 0) {
        CloseContainer(Root());
        return;
    }
    for (UInt32 index = PathLength() - 1; index >= inStart && index < PathLength(); --index) {
        TSingleColumnView* column = fColumnArray[index];
        TSingleColumnView& neighbour = *fColumnArray[index - 1];
        TColumnContainer& container = column->ColumnContainer();
        if (container.Release(false)) {
            PX_CHECK(&container != &fRootContainer);
            if (&container != &fRootContainer)
                CloseOpenContainer(container);
        }
        neighbour.HilitedItem().Invalidate();
        fTarget = neighbour.ColumnContainer().ID();
        fColumnArray.RemoveValue(index);
        delete column;
    }
    PX_CHECK(LastContainer().ID() == Target());
    if (inStart <= ColumnView().FocusedColumn())
        ColumnView().FocusedColumnWasDeleted();
}

void TColumnData::CloseRoot()
{
    const IClientProxy& client = Client();
    fTarget = kDataBrowserNoItem;
    // The root closes first, then the containers below it, each told closing and closed in turn.
    const BrowserItemID oldRoot = fRootContainer.ID();
    client.ContainerIsClosing(oldRoot);
    fRootContainer.RemoveItems(client, nullptr, nullptr);
    PX_CHECK(fRootContainer.Release(true));
    client.ContainerIsClosed(oldRoot);
    // Every open container but the root is shown by a column above 0: the columns go from the last down, and each
    // container closes with the last column that holds it. Nothing here needs memory, so that a browser still goes
    // whole when memory has run out.
    for (UInt32 index = PathLength(); index > 1; --index) {
        TSingleColumnView* const column = fColumnArray[index - 1];
        TColumnContainer& container = column->ColumnContainer();
        fColumnArray.RemoveValue(index - 1);
        delete column;
        if (&container != &fRootContainer && container.Release(false))
            CloseOpenContainer(container);
    }
    TSingleColumnView& first = *fColumnArray[0];
    PX_CHECK(&first.ColumnContainer() == &fRootContainer);
    first.HilitedItem().Invalidate();
    first.SetNumRows(0);
    PX_CHECK(fRootContainer.Acquire());
    fRootContainer.SetID(kDataBrowserNoItem);
}

OSStatus TColumnData::CloseContainer(BrowserItemID inContainerID)
{
    const PathChange guard(ColumnView());
    // Container 0 stands for the root here as on every other road of the browser, whatever the root's own ID, so
    // that closing it empties the view as the list view does.
    if (inContainerID != Root() && inContainerID != kDataBrowserNoItem) {
        const UInt32 column = ColumnIndex(inContainerID);
        if (column != kNoColumn)
            TrimPath(column);
    } else {
        CloseRoot();
        if (ColumnView().FocusedColumn() != 0)
            ColumnView().FocusedColumnWasDeleted();
    }
    ColumnView().AdjustColumns(true);
    return noErr;
}

std::vector<BrowserItemID> TColumnData::PathIDs() const
{
    std::vector<BrowserItemID> ids { Root() };
    for (UInt32 index = 0; index + 1 < PathLength(); ++index) {
        const TContainer::ListItemRef& hilited = fColumnArray[index]->HilitedItem();
        if (!hilited.Valid())
            break;
        ids.push_back(hilited.ItemID());
    }
    return ids;
}

template<typename Change>
OSStatus TColumnData::KeepingPathOnShortage(Change inChange)
{
    // The change cuts the path before it appends, and the append takes back only what it added: the columns that
    // the cut closed open again, so that the call fails with the path that it found. What memory still lacks for
    // that leaves the path shorter, as a cut does.
    const std::vector<BrowserItemID> found = PathIDs();
    bool ranShort = true;
    ScopeExit reopen([&] {
        if (ranShort)
            CallGuarded("Path", [&] { ChangePath(static_cast<UInt32>(found.size()), found.data()); });
    });
    const OSStatus status = inChange();
    ranShort = status == memFullErr;
    return status;
}

OSStatus TColumnData::Path(UInt32 inCount, const BrowserItemID* inIDs)
{
    PX_REQUIRE(inIDs != nullptr || inCount == 0, nullptr, OSStatus(paramErr));
    const PathChange guard(ColumnView());
    return KeepingPathOnShortage([&] { return ChangePath(inCount, inIDs); });
}

OSStatus TColumnData::ChangePath(UInt32 inCount, const BrowserItemID* inIDs)
{
    if (inCount < PathLength())
        TrimPath(inCount);
    UInt32 matched = 0;
    // An empty view's root of 0 matches nothing, so that a path that starts with 0 keeps 0 as its root, as it does
    // on a view that shows another root, and reads back as it was set.
    if (inCount > 0 && inIDs[0] == Root() && Root() != kDataBrowserNoItem) {
        matched = 1;
        while (matched < PathLength()) {
            const TContainer::ListItemRef& hilited = fColumnArray[matched - 1]->HilitedItem();
            if (matched >= inCount || !hilited.Valid() || hilited.ItemID() != inIDs[matched])
                break;
            ++matched;
        }
    } else {
        CloseContainer(Root());
    }
    if (matched > 0 && matched < PathLength())
        TrimPath(matched);
    if (inCount > matched)
        return AppendPath(inCount - matched, inIDs + matched);
    // A path that only got shorter is laid out again, as every other cut is, so that the view is not left scrolled
    // past its last column.
    ColumnView().AdjustColumns(true);
    return noErr;
}

OSStatus TColumnData::Path(Handle ioPath) const
{
    PX_REQUIRE(ioPath != nullptr, nullptr, OSStatus(paramErr));
    PX_CHECK(LastContainer().ID() == Target());
    UInt32 count = PathLength();
    SetHandleSize(ioPath, static_cast<Size>(count * sizeof(BrowserItemID)));
    if (MemError() != noErr)
        return MemError();
    WriteIDAt(ioPath, 0, Root());
    for (UInt32 index = 0; index < PathLength(); ++index) {
        const TContainer::ListItemRef& hilited = fColumnArray[index]->HilitedItem();
        if (hilited.Valid()) {
            if (index + 1 < count)
                WriteIDAt(ioPath, index + 1, hilited.ItemID());
            continue;
        }
        if (PreviewColumn(index + 1)) {
            ++count;
            SetHandleSize(ioPath, static_cast<Size>(count * sizeof(BrowserItemID)));
            if (MemError() != noErr)
                return MemError();
            WriteIDAt(ioPath, index + 1, SingleSelection().ItemID());
        }
        break;
    }
    return noErr;
}

OSStatus TColumnData::Target(BrowserItemID inNewTarget)
{
    if (inNewTarget == Target())
        return noErr;
    const PathChange guard(ColumnView());
    return KeepingPathOnShortage([&] { return ChangeTarget(inNewTarget); });
}

OSStatus TColumnData::ChangeTarget(BrowserItemID inNewTarget)
{
    if (inNewTarget == kDataBrowserNoItem) {
        CloseContainer(Root());
        return noErr;
    }
    std::vector<BrowserItemID> list { inNewTarget };
    const IClientProxy& client = Client();
    while (list.front() != kDataBrowserNoItem && GetContainer(list.front(), false, false) == nullptr) {
        const BrowserItemID parent = client.ItemParentContainer(list.front());
        if (std::find(list.begin(), list.end(), parent) != list.end())
            break; // A client whose parents form a loop: stop at the first repeat.
        list.insert(list.begin(), parent);
    }
    const BrowserItemID fork = list.front();
    const UInt32 forkPt = fork == kDataBrowserNoItem && Root() != kDataBrowserNoItem ? kNoColumn : ColumnIndex(fork);
    TrimPath(forkPt == kNoColumn ? 0 : forkPt + 1);
    size_t start = 0;
    if (fork == kDataBrowserNoItem && list.size() > 1)
        start = 1;
    if (forkPt == 0 && list[start] != Root())
        CloseContainer(kDataBrowserNoItem);
    // The fork's own column already ends the path; appending it again would put the container inside itself. The
    // columns are laid out again all the same, as appending would have done.
    if (fork != kDataBrowserNoItem)
        ++start;
    if (start >= list.size()) {
        ColumnView().AdjustColumns(true);
        return noErr;
    }
    return AppendPath(static_cast<UInt32>(list.size() - start), list.data() + start);
}

OSStatus TColumnData::OpenContainer(BrowserItemID inItemID)
{
    TContainer::ListItemRef ref = LastContainer().FindItem(inItemID);
    if (!ref.Valid()) {
        ReportItemNotFound(inItemID);
        return errDataBrowserItemNotFound;
    }
    const OSStatus status = AddToPath(ref);
    // A layout that memory runs out for is made at the next adjustment; the path has grown all the same.
    try {
        ColumnView().AdjustColumns(true);
    } catch (const std::bad_alloc&) {
    }
    return status;
}

// Items and selection

bool TColumnData::SelectAll(BinaryState inSelect)
{
    const bool changed = LastContainer().SelectAll(inSelect, Client(), true);
    fColumnArray[PathLength() - 1]->SendAccessibilitySelectedChildrenChangedNotification();
    return changed;
}

OSStatus TColumnData::SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse)
{
    if (!TContainerTree::SortItems(inContainer, inSorter, Client(), inRecurse))
        return kMessageNotSupportedErr;
    if (TContainer* container = GetContainer(inContainer, false, false); container != nullptr)
        SynchronizeColumnsShowing(*container);
    RefreshContainer(inContainer);
    return noErr;
}

OSStatus TColumnData::SetSelection(UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation)
{
    BinaryState state = kTurnOn;
    if (!SelectionStateOf(inOperation, state))
        return kMessageNotSupportedErr;
    const PathChange guard(ColumnView());
    TContainer* container = GetContainer(Target(), true, true);
    if (container == nullptr)
        return errDataBrowserItemNotFound;
    const IClientProxy& client = Client();
    OSStatus status = noErr;
    if (inItems == nullptr) {
        container->SelectAll(state, client, true);
    } else {
        const std::span<const BrowserItemID> items(inItems, inNumItems);
        const ListedSelection listed =
            SelectListed(items, state, client, [container](BrowserItemID inID) { return container->FindItem(inID); });
        if (DeselectsUnlisted(SelectionFlags, inOperation, listed.selectedAny))
            container->SelectAll(kTurnOff, client, true, SortedIDs(items));
        status = listed.status;
    }
    fColumnArray[PathLength() - 1]->SendAccessibilitySelectedChildrenChangedNotification();
    return status;
}

OSStatus TColumnData::AddItems(
    BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems, const IDataSorter& inSorter)
{
    TContainer* container = GetContainer(inContainerID, false, false);
    if (container == nullptr) {
        if (const OSStatus opened = OpenContainer(inContainerID);
            opened == errDataBrowserItemNotFound || opened == memFullErr)
            return opened;
        container = GetContainer(inContainerID, true, true);
        if (container == nullptr)
            return errDataBrowserPropertyNotSupported;
    }
    const BrowserItemID id = static_cast<TColumnContainer*>(container)->ID();
    const UInt32 added = container->AddItems(id, inNumItems, inItems, inSorter, Client(), nullptr);
    if (added > 0) {
        SynchronizeColumnsShowing(*container);
        RefreshContainer(id);
    }
    return added == inNumItems ? noErr : errDataBrowserItemsNotAllAdded;
}

std::vector<TColumnData::HilitedID> TColumnData::HilitedIn(const TContainer& inContainer) const
{
    std::vector<HilitedID> hilited;
    for (UInt32 index = 0; index < PathLength(); ++index) {
        const TSingleColumnView& column = *fColumnArray[index];
        if (&column.ColumnContainer() == &inContainer && column.HilitedItem().Valid())
            hilited.push_back({ index, column.HilitedItem().ItemID() });
    }
    return hilited;
}

void TColumnData::FollowHilitedItems(TContainer& inContainer, const std::vector<HilitedID>& inHilited)
{
    // A removal moves the items that stay, so a highlighted item is found again by its ID; one that went takes the
    // columns opened from it along.
    for (const HilitedID& entry : inHilited) {
        if (entry.column >= PathLength() || &fColumnArray[entry.column]->ColumnContainer() != &inContainer)
            continue;
        TContainer::ListItemRef& hilited = fColumnArray[entry.column]->HilitedItem();
        const TContainer::ListItemRef found = inContainer.FindItem(entry.item);
        if (found.Valid()) {
            hilited = found;
            continue;
        }
        hilited.Invalidate();
        TrimPath(entry.column + 1);
    }
}

OSStatus TColumnData::RemoveItems(
    BrowserItemID inContainerID, UInt32 inItemsToRemove, const BrowserItemID* inItems, const IDataSorter&)
{
    OSStatus status = noErr;
    BrowserItemID closed = kDataBrowserNoItem;
    {
        const CatchContainerClosures closures(ColumnView().Browser(), *this);
        const TBrowserView::NotifyTargetChange target(ColumnView());
        TContainer* container = GetContainer(inContainerID, false, false);
        const std::vector<HilitedID> hilited = container != nullptr ? HilitedIn(*container) : std::vector<HilitedID>();
        if (container != nullptr) {
            const UInt32 removed =
                container->RemoveItems(false, false, inItemsToRemove, inItems, Client(), nullptr, nullptr);
            if (removed > 0) {
                SynchronizeColumnsShowing(*container);
                RefreshContainer(static_cast<TColumnContainer*>(container)->ID());
            }
            if (inItems != nullptr && removed < inItemsToRemove)
                status = errDataBrowserItemNotFound;
        }
        // The path is cut while the guards still stand, so that the columns that close with it tell the client of
        // their selection once, as every other cut of the path does.
        closed = closures.Closed();
        if (closed != kDataBrowserNoItem) {
            const UInt32 column = ColumnIndex(closed);
            if (column != kNoColumn && column > 0)
                TrimPath(column);
        }
        if (container != nullptr)
            FollowHilitedItems(*container, hilited);
    }
    return status;
}

OSStatus TColumnData::UpdateItems(BrowserItemID inContainer, UInt32 inNumItems, const BrowserItemID* inItems,
    const IDataSorter& inSorter, BrowserPropertyID inProperty, bool inSortIfNecessary)
{
    TContainer* container = GetContainer(inContainer, true, true);
    if (container == nullptr)
        return errDataBrowserItemNotFound;
    if (inProperty != kDataBrowserNoProperty && inProperty != TSingleColumnView::kColumnProperty)
        return errDataBrowserPropertyNotFound;
    const BrowserItemID id = static_cast<TColumnContainer*>(container)->ID();
    const bool resort = inSortIfNecessary && (inProperty == kDataBrowserNoProperty || inProperty == GetSortProperty());
    OSStatus status = noErr;
    const UInt32 steps = inItems == nullptr ? 1 : inNumItems;
    for (UInt32 step = 0; step < steps; ++step) {
        const BrowserItemID item = inItems == nullptr ? BrowserItemID(kDataBrowserNoItem) : inItems[step];
        if (resort)
            container->Sorted(false);
        if (item == kDataBrowserNoItem) {
            container->InvalidateCache();
            RefreshContainer(id);
            break;
        }
        TContainer::ListItemRef ref = container->FindItem(item);
        if (!PX_CHECK_AS(ref.Valid(), "Invalid DataBrowserItemID update requested")) {
            status = errDataBrowserItemNotFound;
            continue;
        }
        ref.ItemProperty(inProperty, nullptr);
        ColumnView().RefreshItem(id, ref);
    }
    if (!container->Sorted())
        SortItems(id, inSorter, false);
    return status;
}

// Requests for columns

OSStatus TColumnData::SendMessage(SInt32, void*)
{
    PX_CHECK_AS(false, "eek!");
    return noErr;
}

OSStatus TColumnData::SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer)
{
    OSStatus status = errDataBrowserPropertyNotFound;
    for (UInt32 index = 0; index < PathLength(); ++index) {
        TSingleColumnView& column = *fColumnArray[index];
        if (column.ColumnContainer().ID() == static_cast<BrowserItemID>(inPart))
            status = column.SetData(kControlNoPart, inTag, inSize, inBuffer);
    }
    return status;
}

OSStatus TColumnData::GetData(ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize)
{
    OSStatus status = errDataBrowserPropertyNotFound;
    for (UInt32 index = 0; index < PathLength(); ++index) {
        TSingleColumnView& column = *fColumnArray[index];
        if (column.ColumnContainer().ID() == static_cast<BrowserItemID>(inPart))
            status = column.GetData(kControlNoPart, inTag, inSize, outBuffer, outActualSize);
    }
    return status;
}
