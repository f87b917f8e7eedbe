// Letting one window of a move-together group move by itself.
#pragma once

#include "Windows/Source/Groups/WindowGroupsInternal.h"

inline void SetMovesTogether(WindowGroupRef inGroup, bool inTogether)
{
    if (TestWindowGroupAttributes(inGroup, kWindowGroupAttrMoveTogether) == inTogether)
        return;
    const WindowGroupAttributes bit = kWindowGroupAttrMoveTogether;
    ChangeWindowGroupAttributes(inGroup, inTogether ? bit : 0, inTogether ? 0 : bit);
}

/// Until the end of the scope, the windows of the group do not follow each other.
class [[nodiscard]] MovingApart {
public:
    explicit MovingApart(WindowGroupRef inGroup)
        : fGroup(inGroup)
        , fMovedTogether(TestWindowGroupAttributes(inGroup, kWindowGroupAttrMoveTogether))
    {
        RetainWindowGroup(fGroup);
        SetMovesTogether(fGroup, false);
    }
    MovingApart(const MovingApart&) = delete;
    ~MovingApart()
    {
        if (fMovedTogether)
            SetMovesTogether(fGroup, true);
        ReleaseWindowGroup(fGroup);
    }

private:
    const WindowGroupRef fGroup;
    const bool fMovedTogether;
};
