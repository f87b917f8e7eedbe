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
    return std::ranges::any_of(LastFirst(), [&](const Ref<HandlerRec>& inHandler) {
        return inHandler->proc == inProc && inHandler->userData == inUserData;
    });
}

void InstalledHandlers::Add(Ref<HandlerRec> inHandler)
{
    const auto handlers = LastFirst();
    const auto place = std::ranges::upper_bound(handlers, inHandler->rank, IsLater, RankOf);
    const HandlerRec& added = *inHandler;
    Insert(static_cast<size_t>(place - handlers.begin()), std::move(inHandler));
    // Keys that cannot be had leave the handlers as they were.
    const bool keyed = !fKeys.empty();
    try {
        if (keyed) {
            fKeys.insert(KeyOf(added.proc, added.userData));
        } else if (size() > kFewHandlers) {
            for (const Ref<HandlerRec>& handler : LastFirst())
                fKeys.insert(KeyOf(handler->proc, handler->userData));
        }
    } catch (const std::bad_alloc&) {
        if (!keyed)
            fKeys.clear();
        Remove(added);
        throw;
    }
}

void InstalledHandlers::Insert(size_t inPlace, Ref<HandlerRec> inHandler)
{
    if (fMore.empty() && fFirstCount < kFirstRoom) {
        std::move_backward(fFirst.begin() + inPlace, fFirst.begin() + fFirstCount, fFirst.begin() + fFirstCount + 1);
        fFirst[inPlace] = std::move(inHandler);
        ++fFirstCount;
        return;
    }
    if (fMore.empty()) {
        // Room for all first, so that running out of memory leaves them where they were.
        fMore.reserve(2 * kFirstRoom);
        fMore.assign(std::make_move_iterator(fFirst.begin()), std::make_move_iterator(fFirst.begin() + fFirstCount));
        fFirstCount = 0;
    }
    fMore.insert(fMore.begin() + static_cast<std::ptrdiff_t>(inPlace), std::move(inHandler));
}

void InstalledHandlers::Remove(const HandlerRec& inHandler)
{
    const auto handlers = LastFirst();
    const auto place = std::ranges::lower_bound(handlers, inHandler.rank, IsLater, RankOf);
    if (place == handlers.end() || place->Get() != &inHandler)
        return;
    if (!fKeys.empty())
        fKeys.erase(KeyOf(inHandler.proc, inHandler.userData));
    const auto at = place - handlers.begin();
    if (!fMore.empty()) {
        fMore.erase(fMore.begin() + at);
        return;
    }
    std::move(fFirst.begin() + at + 1, fFirst.begin() + fFirstCount, fFirst.begin() + at);
    fFirst[--fFirstCount] = nullptr;
}

void InstalledHandlers::ChangeUserData(const HandlerRec& inHandler, void* inUserData)
{
    if (fKeys.empty())
        return;
    // The new key first: memory that runs out leaves the handler keyed by the data that it keeps.
    fKeys.insert(KeyOf(inHandler.proc, inUserData));
    fKeys.erase(KeyOf(inHandler.proc, inHandler.userData));
}
