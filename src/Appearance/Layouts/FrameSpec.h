// The description of a bevelled frame: rings of one pixel, each with a pattern near its corners, around a face.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/SketchaTypes.h>
#include <Plexa/Types.h>

/// One bit for each of the 17 positions of a side: 8 from either end, and one for all that lies between.
struct RingBits {
    UInt32 leftAndTop;
    UInt32 rightAndBottom;
};

struct FrameRing {
    UInt8 flags; ///< Where its pattern is aligned.
    SInt8 inset;
    ThemeBrush color; ///< 0 is the port's background.
    RingBits bits;
};

class FrameSpec {
public:
    /// A description that is cut short counts as one of an unknown version.
    explicit FrameSpec(ByteSpan inBytes);

    /// These draw in the current port and leave its pen as it was.
    OSStatus Draw(const Rect& inRect, bool inDrawFace) const { return Paint(inRect, inDrawFace, Ink::kBrushes); }
    OSStatus Erase(const Rect& inRect, bool inEraseFace) const { return Paint(inRect, inEraseFace, Ink::kBackground); }
    OSStatus ApplyBackground(const Rect& inRect) const;

    /// The mask and its pixels are one block, for DisposePtr.
    OSStatus GetMask(const Rect& inRect, bool inWithFace, BitMap** outMask) const;
    OSStatus GetBounds(const Rect& inRect, Rect* outBounds) const;
    bool GetFaceRect(const Rect& inRect, Rect* outFace) const;
    bool HitTest(const Rect& inRect, Point inPoint) const;

private:
    enum class Ink {
        kBrushes,
        kBackground,
        kBlack,
    };

    OSStatus Paint(const Rect& inRect, bool inWithFace, Ink inInk) const;

    bool fIsVersionKnown;
    UInt8 fFrameFlags;
    SInt8 fMinInset;
    SInt8 fMaxInset;
    ThemeBrush fFaceColor;
    std::vector<FrameRing> fRings;
};
