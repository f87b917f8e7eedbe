// The creation, the text and the drawing set-up that the standard controls share.

#include "Controls/Definitions/StandardControl.h"

#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"

#include <Platform/Scripts.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeColors.h>

namespace {

// Creates standard controls from a construct event, prepares a port and a text request for their
// titles, paints what lies behind them, and archives their font style and subviews. ControlBuilder
// and ControlText do work that can fail in their constructors and keep the status: the builder's
// later steps heed it, while the text request stays usable. The archive helpers run only while
// their reader or writer has met no failure. In reading, a key that the archive lacks counts as
// success, so an archive without it still loads.
OSStatus UnlessAbsent(OSStatus inStatus)
{
    return inStatus == pxArchiveKeyNotAvailableErr ? OSStatus { noErr } : inStatus;
}

}

// The event is declared before the status in the class, so it already exists when the status's
// initialiser fills it through Out(). Swapping the two members would break this.
ControlBuilder::ControlBuilder(
    WindowRef inWindow, const Rect* inBounds, const char* inEventLabel, const char* inParameterLabel)
    : fStatus(
        PX_VERIFY(CreateControlConstructEvent(CreateRootIfNotComposited(inWindow), inBounds, nullptr, fEvent.Out()),
            inEventLabel))
    , fParameterLabel(inParameterLabel)
{
}

OSStatus ControlBuilder::Create(
    KyStringRef inClassID, ControlRef* outControl, const std::function<void(ControlRef)>& inBeforeShowing)
{
    // A failure from the constructor or from a With step ends the build here, before any object is
    // made and before outControl is touched.
    PX_PROPAGATE(fStatus);
    PX_REQUIRE(outControl != NULL, nullptr, paramErr);
    PxObjectRef object = nullptr;
    PX_PROPAGATE(CreateObjectOfOwnClass(inClassID, fEvent, &object));
    *outControl = reinterpret_cast<ControlRef>(object);
    if (inBeforeShowing)
        inBeforeShowing(*outControl);
    SetControlVisibility(*outControl, true, false);
    return noErr;
}

// The saved port comes first because it switches ports, and fPort then picks up the port switched
// to. In the other order the font would be set, and later restored, in the caller's port while
// measuring.
ControlText::ControlText(const PxView& inView, const ControlFontStyleRec& inStyle, ControlPartCode inPressablePart,
    Purpose inPurpose, bool inMayUseWindowFont)
    : fSavedPort(inPurpose == kMeasuring ? PxView::GetSkankyPortForFontWork() : GetSkGlobalsThePort())
    , fPort(GetSkGlobalsThePort())
{
    fStatus = PX_VERIFY(CalculateControlTextInfo(inView.GetControlRef(), fPort, &inStyle,
                            inMayUseWindowFont && UsesWindowFont(inView), inPressablePart, &info, &fSavedFont),
        "CantCalculateControlFont");
}

void ControlText::SetDefaultFont(ThemeFontID inFont)
{
    // The system font is taken to mean that no font was named; any other font is kept.
    if (info.fontID == kThemeSystemFont)
        info.fontID = inFont;
}

void ControlText::AlignAsLabel()
{
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    info.horizontalFlushness = IsRightToLeft() ? kPxThemeTextHorizontalFlushRight : kPxThemeTextHorizontalFlushLeft;
}

std::optional<PxSize> ControlText::Measure(KyStringRef inText, const char* inLabel, float* outBaseline)
{
    PxSize size {};
    // A failure gives no value rather than a zero size, so that a caller can tell it from an empty
    // text.
    if (PX_VERIFY(PxThemeGetTextDimensions(inText, 0, &info, &size.width, &size.height, outBaseline), inLabel) != noErr)
        return std::nullopt;
    return size;
}

void ControlText::Draw(KyStringRef inText, const PxRect& inArea, DwContextRef inContext)
{
    PX_VERIFY(PxThemeDrawTextBox(inText, &inArea, &info, inContext, kPxThemeOrientationNormal));
}

bool IsRightToLeft()
{
    return GetSysDirection() != 0;
}

bool UsesWindowFont(const PxView& inView)
{
    return (inView.GetVariant() & kControlUsesOwningWindowsFontVariant) != 0;
}

void EraseBehindPortBasedView(PxView& inView, const PxRect& inArea)
{
    if (inView.IsCompositingEnabled())
        return;
    // Setting up the background changes the port's colours, which this object puts back at the end
    // of the scope.
    const StSaveColorPenState saved;
    SetUpControlBackground(inView.GetControlRef(), kViewDrawingDepth, true);
    const Rect area = ToSkRect(inArea);
    EraseRect(&area);
}

void RedrawView(PxView& ioView)
{
    if (ioView.IsCompositingEnabled())
        ioView.Invalidate();
    else
        Draw1Control(ioView.GetControlRef());
}

bool ApplyThemeBackground(PxView& inView, const PxRect& inArea, ThemeBackgroundKind inCompositedKind,
    ThemeBackgroundKind inPortKind, DwContextRef inContext)
try {
    PxThemeBackgroundDrawInfo info { 0, inView.GetThemeDrawState(kControlNoPart), inPortKind };
    std::optional<ViewDrawContext> context;
    if (inView.IsCompositingEnabled()) {
        info.kind = inCompositedKind;
        // The context lives in the optional so that it outlasts this block and is still valid in
        // the call below. For a port-based view the optional stays empty, null is passed and
        // inContext goes unused.
        context.emplace(inView, inContext);
        PX_REQUIRE_AS(context->Get() != NULL, "context != NULL", "CantCreateDrawContext", false);
    }
    return PX_VERIFY_AS(
               PxThemeApplyBackground(&inArea, &info, context ? context->Get() : nullptr, kPxThemeOrientationNormal),
               "err == 0 ", "CantApplyBackground")
        == noErr;
}
PX_CATCH(false)

bool ApplySecondaryGroupBackground(PxView& inView, const PxRect& inArea, DwContextRef inContext)
{
    return ApplyThemeBackground(
        inView, inArea, kThemeBackgroundSecondaryGroupBox, kThemeBackgroundPrimaryGroupBox, inContext);
}

OSStatus TakeFontStyle(ControlFontStyleRec& outStyle, Size inSize, const void* inData, SInt16 inAllowedFlags)
{
    PX_PROPAGATE(TakeData(outStyle, inSize, inData));
    // The flags are cut down after the whole record has been taken. Fields whose flags are cleared
    // keep their values, but are no longer marked as set.
    outStyle.flags &= inAllowedFlags;
    return noErr;
}

void PutFontStyle(ArchiveWriter& ioWriter, const ControlFontStyleRec& inStyle, const char* inLabel)
{
    if (ioWriter.Status() == noErr)
        ioWriter.Note(PxView::EncodeFontStyle(ioWriter.Archive(), inStyle), inLabel);
}

void GetFontStyle(ArchiveReader& ioReader, ControlFontStyleRec& ioStyle, const char* inLabel)
{
    if (ioReader.Status() == noErr)
        ioReader.Note(UnlessAbsent(PxView::DecodeFontStyle(ioReader.Archive(), &ioStyle)), inLabel);
}

void PutSubviews(ArchiveWriter& ioWriter, PxView& inView, const char* inLabel)
{
    if (ioWriter.Status() == noErr)
        ioWriter.Note(inView.EncodeEmbeddedSubviews(ioWriter.Archive()), inLabel);
}

void GetSubviews(ArchiveReader& ioReader, PxView& ioView, const char* inLabel)
{
    if (ioReader.Status() == noErr)
        ioReader.Note(UnlessAbsent(ioView.DecodeEmbeddedSubviews(ioReader.Archive())), inLabel);
}
