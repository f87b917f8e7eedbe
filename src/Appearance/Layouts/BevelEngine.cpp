// The bevelled frames of the current theme, by their ids.
#include "Appearance/Layouts/BevelEngine.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/Layouts/FrameSpec.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>

#include <optional>

namespace {

constexpr SInt16 kPlacardFrameID = 544;

// The frame is looked up in the current theme on each call and nothing is kept between calls, so a
// change of theme shows at the next one. An empty result becomes resNotFound or false in the
// callers.
std::optional<FrameSpec> FindFrame(SInt16 inID)
{
    const ThemeData data = TTheme::GetCurrent()->GetData(kTypeFrame, inID);
    return data ? std::optional(FrameSpec(data.bytes)) : std::nullopt;
}

}

OSStatus BevelEngine::DrawFrame(const Rect& inRect, SInt16 inID, bool inDrawFace)
{
    const auto frame = FindFrame(inID);
    return frame ? frame->Draw(inRect, inDrawFace) : resNotFound;
}

OSStatus BevelEngine::EraseFrame(const Rect& inRect, SInt16 inID, bool inEraseFace)
{
    const auto frame = FindFrame(inID);
    return frame ? frame->Erase(inRect, inEraseFace) : resNotFound;
}

OSStatus BevelEngine::DrawFrameFocus(const Rect& inRect, SInt16 inID, SInt16 inFocusID, bool inFocused)
{
    const auto frame = FindFrame(inID);
    const auto focus = FindFrame(inFocusID);
    // Both frames must exist before anything is drawn, so a missing one leaves the port untouched.
    if (!frame || !focus)
        return resNotFound;

    Rect outer;
    // The focus ring is placed around the bounds that the frame works out for inRect, not around
    // inRect itself. Empty or failed bounds skip the drawing, yet the result is still noErr.
    const bool fVisible = frame->GetBounds(inRect, &outer) == noErr && !EmptyRect(&outer);
    // Passing false leaves out the focus frame's face, which would otherwise cover the frame
    // inside it.
    if (PX_CHECK(fVisible))
        inFocused ? focus->Draw(outer, false) : focus->Erase(outer, false);
    return noErr;
}

OSStatus BevelEngine::GetFrameMask(const Rect& inRect, SInt16 inID, bool inWithFace, BitMap** outMask)
{
    const auto frame = FindFrame(inID);
    return frame ? frame->GetMask(inRect, inWithFace, outMask) : resNotFound;
}

OSStatus BevelEngine::DisposeFrameMask(BitMap** ioMask)
{
    // The caller's pointer is cleared as the block is freed, so disposing of the same variable
    // twice does no harm.
    if (*ioMask != nullptr)
        DisposePtr(reinterpret_cast<Ptr>(std::exchange(*ioMask, nullptr)));
    return noErr;
}

OSStatus BevelEngine::GetFrameRegion(const Rect& inRect, SInt16 inID, bool inWithFace, RgnHandle ioRegion)
{
    BitMap* mask = nullptr;
    PX_TRY(GetFrameMask(inRect, inID, inWithFace, &mask), "GetFrameRgn_MaskFailed");
    const OSStatus status = BitMapToRegion(ioRegion, mask);
    // The mask is only a step towards the region and is freed whether or not the conversion
    // worked, so the status is kept first.
    DisposeFrameMask(&mask);
    return status;
}

OSStatus BevelEngine::GetFrameBounds(const Rect& inRect, SInt16 inID, Rect* outBounds)
{
    const auto frame = FindFrame(inID);
    return frame ? frame->GetBounds(inRect, outBounds) : resNotFound;
}

bool BevelEngine::GetFrameFaceRect(const Rect& inRect, SInt16 inID, Rect* outFace)
{
    const auto frame = FindFrame(inID);
    // When the theme lacks the frame, outFace is not written, so callers must test the result
    // before using it.
    return frame && frame->GetFaceRect(inRect, outFace);
}

bool BevelEngine::HitTestFrame(const Rect& inRect, SInt16 inID, Point inPoint)
{
    const auto frame = FindFrame(inID);
    return frame && frame->HitTest(inRect, inPoint);
}

OSStatus BevelEngine::ApplyFrameBackground(const Rect& inRect, SInt16 inID)
{
    const auto frame = FindFrame(inID);
    return frame ? frame->ApplyBackground(inRect) : resNotFound;
}

bool __GetThemePlacardContentBounds(const Rect* inPlacard, Rect* outContent)
{
    return BevelEngine::GetFrameFaceRect(*inPlacard, kPlacardFrameID, outContent);
}
