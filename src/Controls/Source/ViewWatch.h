// A pointer to a view that turns null when the view is destroyed.
#pragma once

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
    explicit ViewWatch(PxView* inView) { Watch(inView); }
    ViewWatch(const ViewWatch& inOther) { Watch(inOther.fView); }
    ViewWatch& operator=(const ViewWatch& inOther)
    {
        if (&inOther != this) {
            Forget();
            Watch(inOther.fView);
        }
        return *this;
    }
    ~ViewWatch() { Forget(); }

    PxView* Get() const { return fView; }
    PxView* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// Turns every watch of the view null, and any made from now on.
    static void ViewDestroyed(PxView& ioView);

private:
    // The watches of a view are linked from it, so that watching allocates nothing.
    void Watch(PxView* inView);
    void Forget();

    PxView* fView = nullptr;
    ViewWatch* fPrevious = nullptr;
    ViewWatch* fNext = nullptr;
};
