// A small pool of reusable objects, and the pool of temporary regions that clipping and invalidation draw from
// so that drawing allocates nothing.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

constexpr size_t kTempReferenceCount = 5;

struct TTempReference {
    void* reference;
    Boolean used;
};

class CTempReferences : public DozaziruduBaseObject {
public:
    virtual ~CTempReferences() = default;

    void ITempReferences();
    /// The first unused pooled object, made on first use; a fresh one outside the pool when all are out. Null when
    /// the object cannot be made.
    void* Get();
    /// Returns a pooled object to the pool, or destroys one from outside it; null is ignored.
    void Done(void* inReference);
    void Free();

protected:
    virtual void* CreateNewReference() = 0;
    virtual void FreeReference(void* inReference) = 0;

private:
    std::array<TTempReference, kTempReferenceCount> fReferences {};
};

class CTempRegions : public CTempReferences {
public:
    void ITempRegions() { ITempReferences(); }
    /// Whatever shape its last user left: set it before use.
    RgnHandle GetRegion() { return static_cast<RgnHandle>(Get()); }
    void DoneWithRegion(RgnHandle inRegion) { Done(inRegion); }

protected:
    void* CreateNewReference() override;
    void FreeReference(void* inReference) override;
};

/// The engine's one pool, made at start-up; null before.
extern CTempRegions* gTempRegions;
/// The engine's one pool. Start-up makes it; a road that runs before start-up makes it here.
CTempRegions& TempRegions();

/// A pooled region for one scope.
class TempRegion {
public:
    TempRegion();
    ~TempRegion();
    TempRegion(const TempRegion&) = delete;
    TempRegion& operator=(const TempRegion&) = delete;
    operator RgnHandle() const { return fRegion; }

private:
    RgnHandle fRegion;
};

/// A new empty region.
RgnHandle SafeNewRgn();
bool IsRectRgn(RgnHandle inRegion);
/// Narrows the current port's clip to the rectangle; false, with the port untouched, when nothing is left. The
/// rectangle becomes what is visible of it; the previous clip is copied into the region given.
bool ClipFurther(Rect* ioRect, RgnHandle outPreviousClip);
/// The area of the current port's window that waits to be painted, in a region of the pool that the caller gives
/// back; null without a window or with nothing waiting.
RgnHandle GetCurrUpdateRgn();
/// Invalidates, in the window of the current port, the rectangle within the clip given or the port's own.
void InvalSectRect(Rect* ioRect, RgnHandle inClip);
