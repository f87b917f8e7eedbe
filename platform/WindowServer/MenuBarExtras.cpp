// The menu-bar extras that the window server keeps for the session.

#include <Platform/MenuBarExtras.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Keeps a process-wide list of bundle locations with their positions, in the order they were
// added. The public calls take the lock before searching the list through Find, which compares
// locations by KyEqual rather than by pointer. Adding retains the location and removing releases
// it, so each entry owns one reference.
struct Extra {
    KyURLRef bundle;
    MenuBarExtraPosition position;
};

std::mutex& ExtrasLock()
{
    // Allocated once and never deleted, so the lock stays usable while other static objects are
    // destroyed at exit.
    static auto* const lock = new std::mutex;
    return *lock;
}

/// The extras in the menu bar, each holding its bundle's location.
std::vector<Extra>& Extras()
{
    static auto* const extras = new std::vector<Extra>;
    return *extras;
}

// The caller must hold ExtrasLock, and keep it while using the iterator, since adding or erasing
// can invalidate it.
std::vector<Extra>::iterator Find(KyURLRef inBundleURL)
{
    return std::ranges::find_if(Extras(), [&](const Extra& inExtra) { return KyEqual(inExtra.bundle, inBundleURL); });
}

}

Boolean MenuBarExtraIsPresent(KyURLRef inBundleURL)
try {
    const std::scoped_lock lock(ExtrasLock());
    return inBundleURL != nullptr && Find(inBundleURL) != Extras().end();
}
PX_CATCH(false)

OSStatus MenuBarExtraAdd(KyURLRef inBundleURL, MenuBarExtraPosition inPosition)
try {
    if (inBundleURL == nullptr)
        return paramErr;
    const std::scoped_lock lock(ExtrasLock());
    // Adding a bundle already listed returns noErr but keeps its first position and takes no
    // second reference.
    if (Find(inBundleURL) == Extras().end())
        Extras().push_back({ static_cast<KyURLRef>(KyRetain(inBundleURL)), inPosition });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus MenuBarExtraRemove(KyURLRef inBundleURL)
try {
    if (inBundleURL == nullptr)
        return paramErr;
    const std::scoped_lock lock(ExtrasLock());
    const auto found = Find(inBundleURL);
    if (found == Extras().end())
        return paramErr;
    // The reference is released before the erase, while the iterator still points at the entry.
    KyRelease(found->bundle);
    Extras().erase(found);
    return noErr;
}
PX_CATCH(memFullErr)

MenuBarExtraPosition MenuBarExtraGetPosition(KyURLRef inBundleURL)
try {
    const std::scoped_lock lock(ExtrasLock());
    const auto found = inBundleURL != nullptr ? Find(inBundleURL) : Extras().end();
    return found != Extras().end() ? found->position : 0;
}
PX_CATCH(MenuBarExtraPosition {})
