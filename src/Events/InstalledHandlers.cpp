// The handlers installed on one target.

#include "Events/InstalledHandlers.h"

#include <algorithm>
#include <new>

namespace {

/// Whether the first comes after the second in list order.
bool IsLater(HandlerRank inFirst, HandlerRank inSecond)
{
    return HandlerListOrder()(inSecond, inFirst);
}

HandlerRank RankOf(const Ref<HandlerRec>& inHandler)
{
    return inHandler->rank;
}

}

InstalledHandlers::Key InstalledHandlers::KeyOf(EventHandlerUPP inProc, void* inUserData)
{
    return { reinterpret_cast<uintptr_t>(inProc), reinterpret_cast<uintptr_t>(inUserData) };
}

bool InstalledHandlers::Has(EventHandlerUPP inProc, void* inUserData) const
{
    if (!fKeys.empty())
        return fKeys.contains(KeyOf(inProc, inUserData));
    return std::ranges::any_of(fLastFirst, [&](const Ref<HandlerRec>& inHandler) {
        return inHandler->proc == inProc && inHandler->userData == inUserData;
    });
}

void InstalledHandlers::Add(Ref<HandlerRec> inHandler)
{
    if (fLastFirst.empty())
        fLastFirst.reserve(kFirstRoom);
    const auto place = std::ranges::upper_bound(fLastFirst, inHandler->rank, IsLater, RankOf);
    const auto added = fLastFirst.insert(place, std::move(inHandler));
    // Keys that cannot be had leave the handlers as they were.
    const bool keyed = !fKeys.empty();
    try {
        if (keyed) {
            fKeys.insert(KeyOf((*added)->proc, (*added)->userData));
        } else if (fLastFirst.size() > kFewHandlers) {
            for (const Ref<HandlerRec>& handler : fLastFirst)
                fKeys.insert(KeyOf(handler->proc, handler->userData));
        }
    } catch (const std::bad_alloc&) {
        if (!keyed)
            fKeys.clear();
        fLastFirst.erase(added);
        throw;
    }
}

void InstalledHandlers::Remove(const HandlerRec& inHandler)
{
    const auto place = std::ranges::lower_bound(fLastFirst, inHandler.rank, IsLater, RankOf);
    if (place == fLastFirst.end() || place->Get() != &inHandler)
        return;
    if (!fKeys.empty())
        fKeys.erase(KeyOf(inHandler.proc, inHandler.userData));
    fLastFirst.erase(place);
}

void InstalledHandlers::ChangeUserData(const HandlerRec& inHandler, void* inUserData)
{
    if (fKeys.empty())
        return;
    fKeys.erase(KeyOf(inHandler.proc, inHandler.userData));
    fKeys.insert(KeyOf(inHandler.proc, inUserData));
}
