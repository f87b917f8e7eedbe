// The classic inline-input run and its underline.

#include "Dozazirudu/Attributes/TSMRun.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Platform/SketchaGeometry.h>

#include <algorithm>
#include <new>

// Draws a classic text run and then strokes its own line beneath it, when the face holds inline
// highlight bits or the text is two-byte and underlined. Make allocates and initialises through
// the base class, and CreateNew goes through it without an owner. The same highlight mask decides
// both whether a run may be shared and whether its line is shortened.
CTSMRun* CTSMRun::Make(CDozazirudu* inOwner)
{
    auto* run = new (std::nothrow) CTSMRun;
    if (run != nullptr)
        run->ISkTextRun(inOwner);
    return run;
}

CAttrObject* CTSMRun::CreateNew() const
{
    return Make();
}

UInt32 CTSMRun::GetObjFlags() const
{
    const UInt32 flags = CSkTextRun::GetObjFlags();
    return (fFace & kFaceInlineMask) != 0 ? flags | kObjFlagNotShared : flags;
}

void CTSMRun::Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent)
{
    CSkTextRun::Draw(inInfo, inLeftEdge, inLineRect, inAscent);
    const bool highlighted = (fFace & kFaceInlineMask) != 0;
    if (!highlighted && !(Is2Bytes() && (fFace & kFaceUnderline) != 0))
        return;
    const CDozazirudu* owner = GetDozazirudu();
    DwContextRef context = owner != nullptr ? owner->GetDwContextRef() : nullptr;
    if (context == nullptr)
        return;
    // The run's own heights, as its vertical scale makes them, put the line under its descent.
    SInt16 ascent = 0, descent = 0, leading = 0;
    // Only the descent and leading are used below; the baseline comes from the line's ascent, so
    // runs of different heights keep one baseline.
    GetHeightInfo(TCharOffsetRange(0, inInfo.runLen), &ascent, &descent, &leading, nullptr);
    const SInt16 thickness = (fFace & kFaceInlineThickMask) != 0 ? 2 : 1;
    const SInt16 shortening = highlighted ? kInlineUnderlineShortening : 0;
    // A highlight 40 pixels wide gets a line of 37; one of 2 pixels gives -1, which the draw call
    // raises to 0.
    const auto length = static_cast<SInt16>(FixRound(inInfo.runWidth + inInfo.runExtraWidth) - shortening);
    const Point start { static_cast<SInt16>(inLineRect.top + inAscent + descent + leading - thickness),
        FixRound(inLeftEdge) };
    // The line width set next lasts only until the matching restore, so later drawing in the
    // shared context keeps its own.
    DwSaveGStateWrapper(context);
    DwSetLineWidthWrapper(context, thickness);
    DwDrawLine(context, start, std::max<SInt16>(length, 0), 0, RunDrawingBounds(*owner),
        (fFace & kFaceInlineGreyMask) != 0 ? kDwLineGray : kDwLineBlack);
    DwRestoreGStateWrapper(context);
}
