// The questions and notifications that every part of the data browser sends its client, with their defaults,
// and the base behaviour of a view's data model.

#include "DataBrowser/Core/ClientProxy.h"

#include "Support/Report.h"

#include <new>

namespace {

/// The check before a container's notification. The questions to the client take memory of their own: when there is
/// none, the check is not made, and the client still hears of the change, which may already have been made.
template<typename Check>
void CheckBeforeNotifying(Check inCheck)
{
    try {
        inCheck();
    } catch (const std::bad_alloc&) {
    }
}

void CheckIsContainer(const IClientProxy& inClient, BrowserItemID inContainer)
{
    CheckBeforeNotifying([&] { PX_CHECK_AS(inClient.ItemIsContainer(inContainer), "ItemIsContainer(inContainer)"); });
}

/// A client that hears that a sort begins hears that it ends.
void CheckIsSortableContainer(const IClientProxy& inClient, BrowserItemID inContainer)
{
    CheckBeforeNotifying([&] {
        PX_CHECK_AS(inClient.ItemIsContainer(inContainer) && inClient.ContainerIsSortable(inContainer),
            "ItemIsContainer(inContainer) && ContainerIsSortable(inContainer)");
    });
}

}

bool IClientProxy::ItemIs(BrowserItemID inItem, BrowserPropertyID inProperty, bool inDefault) const
{
    BrowserBooleanData answer(inDefault);
    const OSStatus status = GetClientData(inItem, inProperty, answer, false);
    if (inDefault)
        return status != noErr || answer._Boolean();
    return status == noErr && answer._Boolean();
}

bool IClientProxy::ItemIsEnabled(BrowserItemID inItem) const
{
    if (!ActiveItems())
        return false;
    if (inItem == kDataBrowserNoItem || inItem == Root())
        return true;
    return ItemIs(inItem, kItemIsEnabledProperty, true);
}

bool IClientProxy::ItemIsSelectable(BrowserItemID inItem) const
{
    return ItemIsEnabled(inItem) && ItemIs(inItem, kItemIsSelectableProperty, true);
}

bool IClientProxy::ItemIsDeselectable(BrowserItemID inItem) const
{
    return ItemIsEnabled(inItem) && ItemIs(inItem, kItemIsDeselectableProperty, true);
}

bool IClientProxy::ItemIsEditable(BrowserItemID inItem, BrowserPropertyID inProperty) const
{
    BrowserItemIsEditableData answer(false, inProperty);
    return GetClientData(inItem, kItemIsEditableProperty, answer, false) == noErr && answer._Boolean();
}

bool IClientProxy::ItemIsContainer(BrowserItemID inItem) const
{
    if (inItem == kDataBrowserNoItem || inItem == Root())
        return true;
    return ItemIs(inItem, kItemIsContainerProperty, false);
}

bool IClientProxy::ContainerIsOpenable(BrowserItemID inContainer) const
{
    PX_CHECK(ItemIsContainer(inContainer));
    return ItemIs(inContainer, kContainerIsOpenableProperty, true);
}

bool IClientProxy::ContainerIsSortable(BrowserItemID inContainer) const
{
    PX_CHECK(ItemIsContainer(inContainer));
    return ItemIs(inContainer, kContainerIsSortableProperty, true);
}

BrowserItemID IClientProxy::ItemAliasedContainer(BrowserItemID inItem) const
{
    PX_CHECK(inItem != kDataBrowserNoItem);
    BrowserItemIDData answer(inItem);
    return GetClientData(inItem, kItemAliasedContainerProperty, answer, false) == noErr ? answer._BrowserItemID()
                                                                                        : inItem;
}

BrowserItemID IClientProxy::ItemParentContainer(BrowserItemID inItem) const
{
    PX_CHECK(inItem != kDataBrowserNoItem);
    BrowserItemIDData answer(kDataBrowserNoItem);
    return GetClientData(inItem, kItemParentContainerProperty, answer, false) == noErr
        ? answer._BrowserItemID()
        : BrowserItemID { kDataBrowserNoItem };
}

SInt32 IClientProxy::GetItemLabel(BrowserItemID inItem) const
{
    PX_CHECK(inItem != kDataBrowserNoItem);
    BrowserSInt32Data answer(0);
    return GetClientData(inItem, kItemLabelProperty, answer, false) == noErr ? answer._SInt32() : 0;
}

void IClientProxy::ContainerIsOpened(BrowserItemID inContainer) const
{
    CheckIsContainer(*this, inContainer);
    NotifyItemEvent(inContainer, kContainerOpenedNotification, nullptr);
}

void IClientProxy::ContainerIsClosing(BrowserItemID inContainer) const
{
    CheckIsContainer(*this, inContainer);
    NotifyItemEvent(inContainer, kContainerClosingNotification, nullptr);
}

void IClientProxy::ContainerIsClosed(BrowserItemID inContainer) const
{
    CheckIsContainer(*this, inContainer);
    NotifyItemEvent(inContainer, kContainerClosedNotification, nullptr);
}

void IClientProxy::ContainerIsSorting(BrowserItemID inContainer) const
{
    CheckIsSortableContainer(*this, inContainer);
    NotifyItemEvent(inContainer, kContainerSortingNotification, nullptr);
}

void IClientProxy::ContainerIsSorted(BrowserItemID inContainer) const
{
    CheckIsSortableContainer(*this, inContainer);
    NotifyItemEvent(inContainer, kContainerSortedNotification, nullptr);
}

void IClientProxy::NotifySelectionChanged(BrowserItemID inContainer) const
{
    NotifyItemEvent(inContainer == kDataBrowserNoItem ? Target() : inContainer, kSelectionChangedNotification, nullptr);
}

void IClientProxy::NotifyTargetChanged(BrowserItemID inTarget) const
{
    BrowserItemID newTarget = inTarget;
    if (newTarget == kDataBrowserNoItem)
        newTarget = Target();
    else
        PX_CHECK(newTarget == Target());
    NotifyItemEvent(newTarget, kTargetChangedNotification, nullptr);
}

void IClientProxy::NotifySortPropertyChanged() const
{
    NotifyItemEvent(Root(), kSortPropertyChangedNotification, nullptr);
}

bool IDataSorter::operator()(BrowserItemID, BrowserItemID) const
{
    return false;
}

OSStatus IDataProxy::Target(BrowserItemID inTarget)
{
    fTarget = inTarget;
    return noErr;
}

OSStatus IDataProxy::SetSortProperty(BrowserPropertyID inProperty)
{
    fSortProperty = inProperty;
    return noErr;
}

OSStatus IDataProxy::SetSortOrder(BrowserSortOrder inOrder)
{
    constexpr BrowserSortOrder kIncreasing = 1;
    constexpr BrowserSortOrder kDecreasing = 2;
    fSortOrdering = inOrder == kIncreasing || inOrder == kDecreasing ? inOrder : 0;
    return noErr;
}

OSStatus IDataProxy::OpenContainer(BrowserItemID inContainer)
{
    if (inContainer == kDataBrowserNoItem)
        return noErr;
    PX_REPORT("Containers not supported by current view style", nullptr, errDataBrowserPropertyNotSupported);
    return errDataBrowserPropertyNotSupported;
}

OSStatus IDataProxy::CloseContainer(BrowserItemID inContainer)
{
    if (inContainer != kDataBrowserNoItem && inContainer != Root())
        return errDataBrowserPropertyNotSupported;
    return RemoveItems(inContainer, 0, nullptr, IDataSorter());
}

NotifyTargetChangeWhenDone* NotifyTargetChangeWhenDone::sInnermost = nullptr;

NotifyTargetChangeWhenDone::NotifyTargetChangeWhenDone(const IClientProxy& inClient, const IDataProxy& inData)
    : data(inData)
    , client(inClient)
    , oldTarget(inData.Target())
    , outer(sInnermost)
{
    sInnermost = this;
}

NotifyTargetChangeWhenDone::~NotifyTargetChangeWhenDone()
{
    // Left before the client is told: a guard that its notification procedure makes is not inside this one.
    sInnermost = outer;
    if (data.Target() != oldTarget && !InsideAnotherOverTheSameData())
        client.NotifyTargetChanged(kDataBrowserNoItem);
}

bool NotifyTargetChangeWhenDone::InsideAnotherOverTheSameData() const
{
    for (const NotifyTargetChangeWhenDone* guard = outer; guard != nullptr; guard = guard->outer) {
        if (&guard->data == &data)
            return true;
    }
    return false;
}

bool CacheSelectionNotifications::FilterItemNotification(BrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    switch (inMessage) {
    case kItemSelectedNotification:
    case kItemDeselectedNotification: setChanged = true; return hideItemsToo;
    case kSelectionChangedNotification: setChanged = true; return true;
    default: return false;
    }
}
