// A pointer to a view that turns null when the view is destroyed.
#pragma once

#include <memory>

class PxView;

/// Any handler, action procedure or timer may dispose of a view. Hold one of these across such a call:
///
///     const ViewWatch self(this);
///     InvokeControlActionUPP(...);
///     if (!self)
///         return;
///
/// Unlike a reference it does not put off the destruction, so a disposed view leaves its window at once.
class ViewWatch {
public:
    ViewWatch() = default;
    explicit ViewWatch(PxView* inView);

    PxView* Get() const { return fCell ? *fCell : nullptr; }
    PxView* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::shared_ptr<PxView*> fCell;
};
