// The data model of the column style: the open path as one single-column table per level, the containers that the
// columns show, the target (the last column's container), and every item operation that the browser asks of it.
#pragma once

#include "DataBrowser/Core/ContainerTree.h"
#include "DataBrowser/Table/TableData.h"
#include "ToolboxUtils/Data/PxArray.h"

#include <vector>

class TColumnView;
class TSingleColumnView;

/// A container that one or more columns show; the last column to let go of it closes it.
class TColumnContainer : public TContainer {
public:
    explicit TColumnContainer(BrowserItemID inContainerID)
        : fContainerID(inContainerID)
    {
    }

    BrowserItemID ID() const { return fContainerID; }
    void SetID(BrowserItemID inContainerID) { fContainerID = inContainerID; }
    /// False, changing nothing, when the count is already at its maximum.
    bool Acquire();
    /// Whether no column holds the container any more.
    bool Release(bool inForce);
    UInt32 RefCount() const { return fRefCount; }

private:
    UInt32 fRefCount = 1;
    BrowserItemID fContainerID;
};

/// The columns of the path, column 0 first. The column data owns them.
class TSingleColumnViewArray : private PxArray {
public:
    TSingleColumnViewArray();

    UInt32 Count() const { return GetCount(); }
    void AppendValue(TSingleColumnView* inColumn) { AppendValueByPtr(&inColumn); }
    TSingleColumnView* operator[](UInt32 inIndex) const;
    void RemoveValue(UInt32 inIndex) { PxArray::RemoveValue(inIndex); }
    void RemoveAllValues() { PxArray::RemoveAllValues(); }
};

class TColumnData : public ITableData, public TContainerTree, public IObjectDispatcher {
public:
    explicit TColumnData(TColumnView& inColumnView);
    ~TColumnData() override;

    // The outer table's data: one table column per path column, then the preview.
    TableViewColumnID ColumnID(UInt32 inIndex) const override;
    TableViewColumnIndex ColumnIndex(UInt32 inContainerID) const override;
    DataBrowserPropertyType ColumnStyle(UInt32 inIndex) const override;

    // The data model's operations.
    TContainer* CreateContainer(TContainer::ListItemRef& inItemRef) override;
    OSStatus Target(BrowserItemID inNewTarget) override;
    OSStatus OpenContainer(BrowserItemID inItemID) override;
    OSStatus CloseContainer(BrowserItemID inContainerID) override;
    BrowserItemID Root() const override { return fRootContainer.ID(); }
    bool SelectAll(BinaryState inSelect) override;
    OSStatus SortItems(BrowserItemID inContainer, const IDataSorter& inSorter, bool inRecurse) override;
    OSStatus SetSelection(UInt32 inNumItems, const BrowserItemID* inItems, BrowserSetOption inOperation) override;
    OSStatus UpdateItems(BrowserItemID inContainer, UInt32 inNumItems, const BrowserItemID* inItems,
        const IDataSorter& inSorter, BrowserPropertyID inProperty, bool inSortIfNecessary) override;
    OSStatus AddItems(BrowserItemID inContainerID, UInt32 inNumItems, const BrowserItemID* inItems,
        const IDataSorter& inSorter) override;
    OSStatus RemoveItems(BrowserItemID inContainerID, UInt32 inItemsToRemove, const BrowserItemID* inItems,
        const IDataSorter& inSorter) override;
    using TContainerTree::GetContainer;

    // Requests for a column, by its container's ID in the part.
    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;

    TColumnView& ColumnView();
    const TColumnView& ColumnView() const;
    UInt32 PathLength() const { return fColumnArray.Count(); }
    BrowserItemID Target() const { return TContainerTree::Target(); }
    DataBrowserPropertyType DisplayType() const { return fDisplayType; }
    OSStatus DisplayType(DataBrowserPropertyType inType);
    TSingleColumnView* GetSingleColumnView(UInt32 inIndex) const;
    /// Whether the column after the path shows the preview of the last column's one selected item.
    bool PreviewColumn(UInt32 inIndex) const;
    Rect ColumnBounds(UInt32 inColumn, bool& outIsFocused, bool inStretchLastVisibleColumn) const;
    /// Searches the containers of every column.
    TContainer::ListItemRef FindItem(BrowserItemID inItemID, bool inReportIfNotFound) const;

    OSStatus Path(UInt32 inCount, const BrowserItemID* inIDs);
    /// Writes the path into the handle: memFullErr when the handle cannot grow to hold it.
    OSStatus Path(Handle ioPath) const;
    void TrimPath(UInt32 inStart);
    OSStatus AppendPath(UInt32 inCount, const BrowserItemID* inIDs);
    OSStatus AddToPath(TContainer::ListItemRef& inItemRef);

private:
    /// A column's highlighted item by its ID, which a removal does not move.
    struct HilitedID {
        UInt32 column;
        BrowserItemID item;
    };

    const IClientProxy& Client() const;
    std::vector<HilitedID> HilitedIn(const TContainer& inContainer) const;
    void FollowHilitedItems(TContainer& inContainer, const std::vector<HilitedID>& inHilited);
    TColumnContainer& LastContainer() const;
    /// The single selected item of the last column's container, or an invalid reference.
    TContainer::ListItemRef SingleSelection() const;
    TSingleColumnView* NewColumn(UInt32 inIndex, TColumnContainer& inContainer);
    /// Lays out again the rows of every column that shows the container.
    void SynchronizeColumnsShowing(const TContainer& inContainer);
    void RefreshContainer(BrowserItemID inContainerID);
    /// Tells the client that a container closes, empties it and takes it out of the tree.
    void CloseOpenContainer(TColumnContainer& inContainer);
    void CloseRoot();
    /// The path as the setter takes it: the root, then the item that each column before the last opened.
    std::vector<BrowserItemID> PathIDs() const;
    OSStatus ChangePath(UInt32 inCount, const BrowserItemID* inIDs);
    OSStatus ChangeTarget(BrowserItemID inNewTarget);
    /// Makes a change of the path that, when memory runs out, opens again what the change closed on its way.
    template<typename Change>
    OSStatus KeepingPathOnShortage(Change inChange);

    TColumnContainer fRootContainer { kDataBrowserNoItem };
    DataBrowserPropertyType fDisplayType;
    TSingleColumnViewArray fColumnArray;
};
