// The tree of open containers.

#include "DataBrowser/Core/ContainerTree.h"

#include "Support/Report.h"

TContainerTree::TContainerTree(TContainer* inRoot)
    : fRoot(inRoot)
{
    if (inRoot != nullptr)
        inRoot->SelectionCounter(&fNumSelectedItems);
}

TContainerTree::~TContainerTree()
{
    PX_CHECK_AS(fContainers.empty(), "fContainers == NULL");
}

BrowserItemState TContainerTree::ItemState(BrowserItemID) const
{
    return static_cast<BrowserItemState>(errDataBrowserItemNotFound);
}

OSStatus TContainerTree::OpenContainer(BrowserItemID inContainerID)
{
    return IDataProxy::OpenContainer(inContainerID);
}

OSStatus TContainerTree::CloseContainer(BrowserItemID inContainerID)
{
    return IDataProxy::CloseContainer(inContainerID);
}

OSStatus TContainerTree::ForEachItem(BrowserItemID, BrowserItemState, IDataCallback&, bool)
{
    return errDataBrowserItemNotFound;
}

UInt32 TContainerTree::NumItems(BrowserItemID, BrowserItemState, bool) const
{
    return 0;
}

TContainer* TContainerTree::GetContainer(BrowserItemID, bool, bool) const
{
    return nullptr;
}

TContainer* TContainerTree::CreateContainer(TContainer::ListItemRef&)
{
    return new TContainer;
}

bool ContainerSorter::ApplyToContainer(NonOwningSharedPtr_TContainer&, UInt32)
{
    return true;
}

bool ChildRemover::ApplyToContainer(NonOwningSharedPtr_TContainer&, UInt32)
{
    return false;
}
