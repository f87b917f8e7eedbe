// The guard that holds back a browser's selection notifications while an operation runs and sends one
// selection-changed notification at its end. The active cache is found through a property of the control, so that
// nested caches defer to the outermost one.
#include "DataBrowser/Browser/Browser.h"

#include "Support/Report.h"

#include <Plexa/Controls.h>

namespace {

/// The cache in the control's property, or null.
CacheSelectionNotifications* ActiveCache(ControlRef inControl)
{
    CacheSelectionNotifications* cache = nullptr;
    UInt32 size = 0;
    if (GetControlProperty(inControl, kDBType, kNotificationCache, sizeof(cache), &size, &cache) != noErr
        || size != sizeof(cache))
        return nullptr;
    return cache;
}

OSStatus StoreCache(ControlRef inControl, CacheSelectionNotifications* inCache)
{
    return SetControlProperty(inControl, kDBType, kNotificationCache, sizeof(inCache), &inCache);
}

}

CacheSelectionNotifications::CacheSelectionNotifications(IBrowser* inBrowser, bool inHideItems)
    : hideItemsToo(inHideItems)
    , fBrowser(inBrowser)
    , clientCallback(inBrowser->StdCallbacks().u.v1.itemNotificationCallback)
{
    if (clientCallback == nullptr || clientCallback == &ItemNotificationBottleneck)
        return;
    if (ActiveCache(fBrowser->GetControlRef()) != nullptr)
        return;
    // The bottleneck finds the cache through the property: without it the notifications go to the client directly.
    if (StoreCache(fBrowser->GetControlRef(), this) != noErr)
        return;
    overridden = true;
    fBrowser->ItemNotificationCallback(&ItemNotificationBottleneck);
}

CacheSelectionNotifications::~CacheSelectionNotifications()
{
    if (!overridden)
        return;
    PX_CHECK(clientCallback != NULL);
    fBrowser->ItemNotificationCallback(clientCallback);
    if (setChanged && clientCallback != nullptr)
        clientCallback(fBrowser->GetControlRef(), fBrowser->Target(), kSelectionChangedNotification, nullptr);
    // Removed rather than cleared, which needs no memory: a property left naming this cache would keep every later
    // one from holding the notifications back.
    PX_VERIFY(RemoveControlProperty(fBrowser->GetControlRef(), kDBType, kNotificationCache));
}

void CacheSelectionNotifications::ItemNotificationBottleneck(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData)
{
    CacheSelectionNotifications* cache = ActiveCache(inBrowser);
    if (!PX_CHECK(cache != NULL && cache->overridden))
        return;
    if (cache->FilterItemNotification(inItem, inMessage, inData))
        return;
    PX_CHECK(cache->clientCallback != NULL && cache->clientCallback != &ItemNotificationBottleneck);
    PX_CHECK(cache->fBrowser->GetControlRef() == inBrowser);
    if (cache->clientCallback != nullptr && cache->clientCallback != &ItemNotificationBottleneck)
        cache->clientCallback(inBrowser, inItem, inMessage, inData);
}
