// The handlers installed on one target, in the order of its handler list.
#pragma once

#include "Events/HandlerIndex.h"

#include <array>
#include <ranges>
#include <set>
#include <span>
#include <vector>

/// They lie in one block, from the last in list order to the first, so that a new handler of the application, which
/// comes first, is appended. The first few lie inside the record, as every view's do. A target has one handler for
/// each procedure and user data.
class InstalledHandlers {
public:
    InstalledHandlers() = default;
    InstalledHandlers(const InstalledHandlers&) = delete;

    bool Has(EventHandlerUPP inProc, void* inUserData) const;

    void Add(Ref<HandlerRec> inHandler);
    void Remove(const HandlerRec& inHandler);

    /// Before the handler's user data changes to the new value, which it has not been installed with already.
    void ChangeUserData(const HandlerRec& inHandler, void* inUserData);

    size_t size() const { return LastFirst().size(); }

    /// In list order: in list mode the order in which they run, newest first in index mode.
    auto InListOrder() const { return std::views::reverse(LastFirst()); }

    /// From the last in list order to the first.
    std::span<const Ref<HandlerRec>> LastFirst() const
    {
        if (fMore.empty())
            return { fFirst.data(), fFirstCount };
        return fMore;
    }

private:
    using Key = std::pair<uintptr_t, uintptr_t>;

    /// Up to this many handlers are walked to find one; a target with more keeps their keys apart.
    static constexpr size_t kFewHandlers = 16;
    /// A view's target has a handler of its own, its class's and its object's.
    static constexpr size_t kFirstRoom = 4;

    static Key KeyOf(EventHandlerUPP inProc, void* inUserData);

    void Insert(size_t inPlace, Ref<HandlerRec> inHandler);

    std::array<Ref<HandlerRec>, kFirstRoom> fFirst; ///< While they are few.
    size_t fFirstCount = 0;
    std::vector<Ref<HandlerRec>> fMore; ///< All of them, once they were more.
    std::set<Key> fKeys;                ///< Once there were more than a few.
};
