// The handlers installed on one target, in the order of its handler list.
#pragma once

#include "Events/HandlerIndex.h"

#include <ranges>
#include <set>
#include <vector>

/// They lie in one block, from the last in list order to the first, so that a new handler of the application, which
/// comes first, is appended. A target has one handler for each procedure and user data.
class InstalledHandlers {
public:
    bool Has(EventHandlerUPP inProc, void* inUserData) const;

    void Add(Ref<HandlerRec> inHandler);
    void Remove(const HandlerRec& inHandler);

    /// Before the handler's user data changes to the new value.
    void ChangeUserData(const HandlerRec& inHandler, void* inUserData);

    size_t size() const { return fLastFirst.size(); }

    /// In list order: in list mode the order in which they run, newest first in index mode.
    auto InListOrder() const { return std::views::reverse(fLastFirst); }

    /// From the last in list order to the first.
    const std::vector<Ref<HandlerRec>>& LastFirst() const { return fLastFirst; }

private:
    using Key = std::pair<uintptr_t, uintptr_t>;

    /// Up to this many handlers are walked to find one; a target with more keeps their keys apart.
    static constexpr size_t kFewHandlers = 16;
    /// A view's target has a handler of its own, its class's and its object's.
    static constexpr size_t kFirstRoom = 4;

    static Key KeyOf(EventHandlerUPP inProc, void* inUserData);

    std::vector<Ref<HandlerRec>> fLastFirst;
    std::set<Key> fKeys; ///< Once there were more than a few.
};
