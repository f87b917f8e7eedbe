// How a view describes itself: in one line, in full, and by its layout.
#include "Controls/Source/Debug/ViewDescriptions.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/KyValues.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Fonts.h>
#include <Plexa/Windows.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

/// A family's name in the characters of the log, which its legacy name holds in the family's own encoding.
std::string FontFamilyName(SInt16 inFamily)
{
    Str255 name {};
    GetFontName(inFamily, name);
    TextEncoding encoding = KyStringGetSystemEncoding();
    FMGetFontFamilyTextEncoding(inFamily, &encoding);
    return ToStdString(Adopted(KyStringCreateWithPascalString(nullptr, name, encoding)));
}

constexpr struct {
    UInt32 bit;
    const char* name;
} kFeatureNames[] = {
    { kControlSupportsGhosting, "Supports Ghosting" },
    { kPxViewAllowsSubviews, "Allows Subviews" },
    { kControlSupportsFocus, "Supports Focus" },
    { kControlWantsIdle, "Wants Idle" },
    { kControlWantsActivate, "Wants Activate" },
    { kControlHandlesTracking, "Handles Tracking" },
    { kControlSupportsDataAccess, "Supports Data Access" },
    { kControlHasSpecialBackground, "Has Special Background" },
    { kControlGetsFocusOnClick, "Gets Focus On Click" },
    { kControlSupportsCalcBestRect, "Supports Calc Best Rect" },
    { kControlSupportsLiveFeedback, "Supports Live Feedback" },
    { kControlHasRadioBehavior, "Has Radio Behavior" },
    { kControlAutoToggles, "Auto Toggles" },
    { kControlSupportsGetRegion, "Supports Get Region" },
    { kControlIdlesWithTimer, "Idles With Timer" },
    { kControlInvertsUpDownMeaning, "Supports Click-Through" },
    { kPxViewIsOpaque, "Opaque" },
    { kPxViewIgnoresClicks, "Ignores clicks" },
    { kPxViewDoesNotDraw, "Does not draw" },
};

template<typename... Arguments>
std::string Formatted(const char* inFormat, Arguments... inArguments)
{
    std::string text(std::snprintf(nullptr, 0, inFormat, inArguments...), '\0');
    std::snprintf(text.data(), text.size() + 1, inFormat, inArguments...);
    return text;
}

/// The names are those of off, on and pending.
const char* NameOfState(ViewState inState, std::array<const char*, 3> inNames, const char* inOtherwise = "")
{
    const auto index = static_cast<size_t>(inState);
    return index < inNames.size() ? inNames[index] : inOtherwise;
}

const char* YesOrNo(bool inYes)
{
    return inYes ? "yes" : "no";
}

const char* FormOfArea(bool inIsRectangular)
{
    return inIsRectangular ? " [rect]" : " [non-rect]";
}

std::string DescribeIdentity(PxView& ioView)
{
    const void* const ref = ioView.GetControlRef();
    if (ioView.GetIsRoot())
        return Formatted("Root %p ", ref);
    const std::string title = ToStdString(ioView.GetTitle());
    if (ControlKind kind {}; ioView.GetKind(&kind) == noErr)
        return Formatted("Control %p <%4.4s/%4.4s> ( \"%s\" )", ref, FourCharText(kind.signature).chars,
            FourCharText(kind.kind).chars, title.c_str());
    return Formatted("Control %p <unknown> ( \"%s\" )", ref, title.c_str());
}

/// Always four characters: what cannot be printed is a blank.
std::string PrintableCode(OSType inCode)
{
    std::string text(FourCharText(inCode).chars, sizeof(inCode));
    for (char& character : text) {
        if (character < ' ' || character > '~')
            character = ' ';
    }
    return text;
}

void WriteNumber(PxDebugLog& ioLog, const char* inName, PxRefCon inNumber)
{
    const bool isNarrow = inNumber == static_cast<SInt32>(inNumber);
    const unsigned long bits = isNarrow ? static_cast<UInt32>(inNumber) : static_cast<unsigned long>(inNumber);
    ioLog.WriteProperty(inName, "%ld (0x%.8lX)", static_cast<long>(inNumber), bits);
}

void WriteColor(PxDebugLog& ioLog, const char* inName, const RGBColor& inColor)
{
    ioLog.WriteProperty(inName, "R: 0x%.4X G: 0x%.4X B: 0x%.4X", inColor.red, inColor.green, inColor.blue);
}

void WriteIdentity(PxView& ioView, PxDebugLog& ioLog)
{
    if (ControlKind kind {}; ioView.GetKind(&kind) == noErr)
        ioLog.WriteProperty(
            "Control Kind", "'%s', '%s'", FourCharText(kind.signature).chars, FourCharText(kind.kind).chars);
    const ControlID id = ioView.GetID();
    ioLog.WriteProperty("Control ID", "'%s', %u", FourCharText(id.signature).chars, static_cast<UInt32>(id.id));

    // The title whole and in the characters of the view's own, which a classic string of one script would cut or
    // give in bytes of another.
    Ref<KyStringRef> windowTitle;
    if (ioView.GetWindowRef() != nullptr)
        CopyWindowTitleAsKyString(ioView.GetWindowRef(), windowTitle.Out());
    ioLog.WriteProperty("Window", "0x%.8lX \"%s\"", PrintableRef(ioView.GetWindowRef()),
        windowTitle != nullptr ? ToStdString(windowTitle.Get()).c_str() : "");
    if (ioView.GetParent() != nullptr)
        ioLog.WriteProperty("Parent", "0x%.8lX", PrintableRef(ioView.GetParent()->GetControlRef()));
    else
        ioLog.WriteProperty("Parent", "<null>");
}

void WriteFeatures(UInt32 inFeatures, PxDebugLog& ioLog)
{
    const PxDebugLog::Section section(ioLog, "Features:");
    for (const auto& feature : kFeatureNames) {
        if ((inFeatures & feature.bit) != 0)
            ioLog.Write("%s\n", feature.name);
    }
}

void PrintBinding(const char* inSide, const PxSideBinding& inBinding, const char* inMinName, const char* inMaxName)
{
    if (inBinding.kind != kPxLayoutBindNone)
        std::fprintf(stderr, "Binding %s: %s of 0x%08lX offset by %0.2f\n", inSide,
            inBinding.kind == kPxLayoutBindMin ? inMinName : inMaxName, PrintableRef(inBinding.toView),
            inBinding.offset);
}

void PrintScale(char inAxis, const PxAxisScale& inScale)
{
    if (inScale.ratio != 0)
        std::fprintf(
            stderr, "Scaling %c-axis: %0.2f of 0x%08lX\n", inAxis, inScale.ratio, PrintableRef(inScale.toView));
}

void PrintPosition(char inAxis, const PxAxisPosition& inPosition, const char* inCenterName, const char* inMinName,
    const char* inMaxName)
{
    if (inPosition.kind == kPxLayoutPositionNone)
        return;
    const char* const edge = inPosition.kind == kPxLayoutPositionMin ? inMinName : inMaxName;
    std::fprintf(stderr, "Position %c-axis: %s of 0x%08lX offset by %0.2f\n", inAxis,
        inPosition.kind == kPxLayoutPositionCenter ? inCenterName : edge, PrintableRef(inPosition.toView),
        inPosition.offset);
}

}

std::string GetRectAsString(const PxRect& inRect)
{
    return Formatted("%g %g %g %g", inRect.origin.y, inRect.origin.x, PxRectGetMaxY(&inRect), PxRectGetMaxX(&inRect));
}

std::string GetRegionAsString(RgnHandle inRegion)
{
    return inRegion != nullptr ? GetShapeAsString(Shape(inRegion)) : "(null)";
}

std::string GetShapeAsString(PxShapeRef inShape)
{
    return inShape != nullptr ? GetRectAsString(BoundsOfShape(inShape)) + FormOfArea(PxShapeIsRectangular(inShape))
                              : "(null)";
}

KyStringRef PxView::CopyDescription()
{
    const Rect frame = GetSkFrame();
    std::string text = DescribeIdentity(*this);
    text += Formatted(", ID '%s'/%u", PrintableCode(fID.signature).c_str(), static_cast<UInt32>(fID.id));
    text += Formatted(", tlbr (%d,%d,%d,%d)", frame.top, frame.left, frame.bottom, frame.right);
    if (GetIsEmbedder())
        text += ", Embedder";
    text += NameOfState(fVisibleState, { ", Hid", ", Vis", ", PendVis" });
    text += NameOfState(fActiveState, { ", Ina", ", Act", ", PendAct" });
    text += NameOfState(fEnableState, { ", Dis", ", Ena", ", PendEna" });
    text += NameOfState(fDrawingMode, { ", Trad", ", Comp", ", PendComp" });
    if (!fIsRoot)
        text += Formatted(" (Hil=0x%X)", GetSyntheticHilite());
    text += IsDrawingEnabled() ? ", DrawingEnabled" : ", DrawingDisabled";
    if (fNeedsDisplay)
        text += ", Inval";
    if (fInvalidSubViews != 0)
        text += Formatted(", %u inval subs", fInvalidSubViews);
    return MakeString(text).Leak();
}

void PxView::DumpToLog(PxDebugLog& ioLog)
{
    ioLog.Write("%s\n", ToStdString(Adopted(CopyDescription())).c_str());
    ioLog.IncrementIndent();
    ForEachSubview([&](PxView& ioSubview) { ioSubview.DumpToLog(ioLog); });
    ioLog.DecrementIndent();
}

void PxView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("Control 0x%.8lX \"%s\"\n", PrintableRef(GetControlRef()), ToStdString(fTitle).c_str());
    ioLog.IncrementIndent();
    WriteIdentity(*this, ioLog);
    WriteNumber(ioLog, "Minimum", GetMinimum());
    WriteNumber(ioLog, "Maximum", GetMaximum());
    WriteNumber(ioLog, "Value", GetValue());
    WriteNumber(ioLog, "RefCon", fRefCon);
    WriteFeatures(fFeatures | GetClassicFeatures(), ioLog);

    ioLog.WriteProperty("Hilite", "%d (0x%.2X)", GetSyntheticHilite(), GetSyntheticHilite());
    ioLog.WriteProperty("Active", "%s", YesOrNo(IsActive()));
    ioLog.WriteProperty("Enabled", "%s", YesOrNo(IsEnabled()));
    ioLog.WriteProperty("Visible", "%s", YesOrNo(IsVisible()));
    ioLog.WriteProperty("Drawing Enabled", "%s", YesOrNo(IsDrawingEnabled()));
    ioLog.WriteProperty("Frame", "%s", GetRectAsString(fFrame).c_str());
    ioLog.WriteProperty("Bounds", "%s", GetRectAsString(GetBounds()).c_str());
    ioLog.WriteProperty("Visible Rgn", "%s", GetShapeAsString(fVisRgn ? fVisRgn->Get() : nullptr).c_str());
    ioLog.WriteProperty("Needs Display", "%s", YesOrNo(fNeedsDisplay));
    ioLog.WriteProperty("Dirty Subviews", "%u", fInvalidSubViews);
    ioLog.WriteProperty(
        "Invalid Rgn", "%s", GetShapeAsString(fInvalidRgn.IsEmpty() ? nullptr : fInvalidRgn.Get().Get()).c_str());
    ioLog.WriteProperty("Vis Above", "%s", GetShapeAsString(GetVisAbove()).c_str());
    ioLog.DecrementIndent();
    PxObject::PrintDebugInfo(ioLog);
}

void PxView::DisplayDebugInfoForControlSize(ControlSize inSize, PxDebugLog& ioLog)
{
    constexpr const char* kNames[] = { "Normal", "Small", "Large", "Tiny" };
    if (inSize < std::size(kNames))
        ioLog.WriteProperty("Size", "%s", kNames[inSize]);
    else if (inSize == kControlSizeAuto)
        ioLog.WriteProperty("Size", "Auto");
    else
        ioLog.WriteProperty("Size", "%u", inSize);
}

void PxView::DisplayDebugInfoForControlFontStyleRec(
    const ControlFontStyleRec& inStyle, bool inUsesWindowFont, PxDebugLog& ioLog)
{
    const PxDebugLog::Section section(ioLog, "Font Style");
    const auto uses = [&](SInt16 inMask) { return (inStyle.flags & inMask) != 0; };
    const auto writeBits = [&](const char* inName, SInt16 inBits) {
        ioLog.WriteProperty(inName, "0x%.4X", static_cast<UInt16>(inBits));
    };

    writeBits("Flags", inStyle.flags);
    if (uses(kControlUseFontMask))
        ioLog.WriteProperty("Font", "%s (%d)", FontFamilyName(inStyle.font).c_str(), inStyle.font);
    else if (uses(kControlUseThemeFontIDMask)) {
        ioLog.WriteProperty("Theme Font ID", "%d", inStyle.font);
    }
    if (uses(kControlUseSizeMask))
        ioLog.WriteProperty("Size", "%d", inStyle.size);
    if (uses(kControlUseFaceMask))
        writeBits("Style", inStyle.style);
    if (uses(kControlUseModeMask))
        writeBits("Mode", inStyle.mode);
    if (uses(kControlUseJustMask))
        writeBits("Just", inStyle.just);
    if (uses(kControlUseForeColorMask))
        WriteColor(ioLog, "Fore Color", inStyle.foreColor);
    if (uses(kControlUseBackColorMask))
        WriteColor(ioLog, "Back Color", inStyle.backColor);
    if (inUsesWindowFont)
        ioLog.WriteProperty("Window Font", "yes");
}

void PxView::PrintLayoutInfo()
{
    std::fprintf(stderr, "Layout info for view 0x%08lX.\n", PrintableRef(GetControlRef()));
    if (!HasLayoutData()) {
        std::fputs("No layout info for this view.\n", stderr);
        return;
    }
    PxLayoutInfo info { kPxLayoutInfoVersionZero };
    GetLayoutInfo(&info);
    std::fprintf(stderr, "Layout active state: %s\nLayout version: %u\n",
        NameOfState(fLayoutActiveState, { "kInactive", "kActive", "kPendingActive" }, "<unknown LayoutActiveState>"),
        info.version);
    PrintBinding("top", info.binding.top, "Top", "Bottom");
    PrintBinding("left", info.binding.left, "Left", "Right");
    PrintBinding("bottom", info.binding.bottom, "Top", "Bottom");
    PrintBinding("right", info.binding.right, "Left", "Right");
    PrintScale('X', info.scale.x);
    PrintScale('Y', info.scale.y);
    PrintPosition('X', info.position.x, "Center", "Left", "Right");
    PrintPosition('Y', info.position.y, "VCenter", "Top", "Bottom");
}
