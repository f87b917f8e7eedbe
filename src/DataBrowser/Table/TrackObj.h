// The content object of slider, progress bar and relevance bar cells: a theme track that draws, hit-tests and
// follows a press on its thumb, its page areas or its arrows.
#pragma once

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/ButtonObj.h"

#include <Plexa/ThemeTracks.h>

class TrackObj : public BrowserObj {
public:
    /// How a drag of the thumb reaches the value.
    enum ThumbStyle {
        kNoGhost = 0,    ///< The value follows the thumb as it moves.
        kDragGhost = 1,  ///< A ghost of the thumb moves; the value is taken from it at the release.
        kLeaveGhost = 2, ///< The thumb stays; the value is computed from the mouse's offset.
    };

    /// The caller's hook into tracking: told of every step that would change the value, which it may change.
    class Scroller {
    public:
        explicit Scroller(ThumbStyle inThumb)
            : thumb(inThumb)
        {
        }
        virtual ~Scroller() = default;
        virtual void operator()(SInt16 inPart, SInt32& ioValue) const;

        const ThumbStyle thumb;
    };

    /// The property type chooses the theme kind: 'sldr' a slider, 'prog' a progress bar, 'rank' a relevance bar.
    explicit TrackObj(UInt32 inKind);

    Rect& Bounds() override { return data._ThemeTrackDrawInfo().bounds; }
    const Rect& const_Bounds() const override { return data._ThemeTrackDrawInfo().bounds; }
    bool AcceptDataIfNewerThanCache(const Rect& inRect, Alignment inAlignment,
        const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp) override;
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    const TItemData& Data() const override { return data; }
    bool HitTest(const Rect& inMouseRect) const override;

    void Draw(UInt32 inState, RgnHandle inThumb, const TDeviceRenderer::Context& inContext);
    /// The part under the point, 0 for none.
    ControlPartCode PartHit(Point inMousePt) const;
    /// Follows a press; true when the value differs afterwards from its value before.
    bool Track(Point inWhere, UInt16 inModifiers, const Scroller& inScroller, bool inCompositing, ControlRef inControl,
        const TDeviceRenderer::Context* inContext);
    bool Horizontal() const { return (data._ThemeTrackDrawInfo().attributes & kThemeTrackHorizontal) != 0; }

    ThemeTrackDrawInfo& Info() { return data._ThemeTrackDrawInfo(); }
    const ThemeTrackDrawInfo& Info() const { return data._ThemeTrackDrawInfo(); }
    BrowserTrackData& TrackData() { return data; }

private:
    class Tracker;

    bool IsScrollBar() const;
    bool IsSlider() const;
    /// The press byte inside the track information of scroll bars and sliders, or null.
    ThemeTrackPressState* PressState();

    BrowserTrackData data;
};
