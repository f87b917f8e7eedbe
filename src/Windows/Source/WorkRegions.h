// A small pool of regions for work that needs one for a moment.
#pragma once

#include "Support/Ref.h"
#include <Platform/Base.h>

#include <cstddef>

/// How many work regions are kept ready; beyond them, each is made when it is asked for and can fail.
constexpr std::size_t kWorkRegionPoolSize = 6;

/// What is reported when a work region cannot be made.
inline constexpr const char* kNoWorkRegionMessage =
    "Window Manager: Can’t allocate a region in the system heap. Bummin’, dude.";

/// An empty region, or a copy of another. Either goes back through ReleaseWorkRgn.
RgnHandle GetWorkRgn();
RgnHandle DuplicateWorkRgn(RgnHandle inSource);
void ReleaseWorkRgn(RgnHandle inRegion);

/// The spare region that holds a port's visible region during an update.
RgnHandle GetRgnForSavedVisRgn();
void ReleaseSavedVisRgn(RgnHandle inRegion);

/// A region of the pool, for the length of a scope.
class WorkRegion : public Owned<RgnHandle, ReleaseWorkRgn> {
public:
    WorkRegion()
        : Owned(GetWorkRgn())
    {
    }
    explicit WorkRegion(RgnHandle inSource)
        : Owned(DuplicateWorkRgn(inSource))
    {
    }
};
