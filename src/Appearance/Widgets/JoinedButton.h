// One of a line of joined buttons, as segments and tabs are.
#pragma once

#include "Appearance/Widgets/WidgetSupport.h"

#include <array>

/// Has four images with consecutive ids: start cap, end cap, middle and separator. Tabs number their sizes, positions
/// and adornments as segments do.
class JoinedButton {
public:
    /// What a failure to make each image reports, in the order of their ids.
    using ImageReports = std::array<const char*, 4>;

    /// An image that cannot be made is reported, and is left out of the drawing.
    JoinedButton(ThemeImageID inStartImageID, PxThemeSegmentSize inSize, ThemeDrawState inImageState,
        PxThemeSegmentPosition inPosition, bool inIsInRow, const ImageReports& inReports);

    bool HasStartCap() const;
    bool HasEndCap() const;
    DwSize EndCapSize() const { return SizeOfImage(fEndCap); }
    float SeparatorLength() const { return LengthOf(fSeparator); }

    /// Without an end cap, the middle stops `inGap` short of the end to leave room for a separator.
    void Draw(const Box& inBounds, PxThemeSegmentAdornment inAdornment, float inGap, DwContextRef inContext) const;

private:
    float LengthOf(DwImageRef inImage) const;
    void DrawPiece(
        DwImageRef inImage, const Box& inBounds, float inOffset, float inLength, DwContextRef inContext) const;

    PxThemeSegmentPosition fPosition;
    bool fIsInRow;
    Ref<DwImageRef> fStartCap;
    Ref<DwImageRef> fEndCap;
    Ref<DwImageRef> fMiddle;
    Ref<DwImageRef> fSeparator;
};
