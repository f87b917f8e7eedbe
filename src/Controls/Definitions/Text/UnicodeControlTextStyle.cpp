// The style bracket of a control text object: around each engine call that may lay out or draw, the port takes the
// view's font style, and the font, size and face that changed since the engine last heard of them are given to it.
// Also the engine's private visibility and the setting of the font style.

#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/KyString.h>
#include <Platform/Runa.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/TextEdit.h>
#include <Plexa/ThemeText.h>
#include <Plexa/Windows.h>

namespace {

constexpr SInt16 kDefaultFontSize = 13;
constexpr Style kPlainStyle = 0;
constexpr ThemeFontID kSystemThemeFont = 0;
/// What the engine answers for a background it does not take, which the text object puts up with.
constexpr OSStatus kReadOnlyTextErr = -5250;

/// The engine's justification for a style's.
UInt32 EngineJustification(SInt16 inJust)
{
    switch (inJust) {
    case teFlushDefault: return kRUVFlushDefault;
    case teCenter: return kRUVCenter;
    case teFlushRight: return kRUVFlushRight;
    case teFlushLeft: return kRUVFlushLeft;
    }
    return kRUVFlushDefault;
}

}

// The port state.

TControlTextPortStyleState::TControlTextPortStyleState(PxView* inOwner, bool inSetRestorePort)
{
    // With no owner there is no window to ask, so the constructor stops here and fRestore stays
    // unset.
    PX_REQUIRE(inOwner != NULL, nullptr);
    const WindowRef window = inOwner->GetWindowRef();
    // A compositing view, or one without a window, leaves the port alone. Returning before
    // fRestore is set makes the destructor a no-op as well.
    if (inOwner->IsCompositingEnabled() || window == nullptr)
        return;
    if (inSetRestorePort) {
        GetPort(&fSavedPort);
        SetPortWindowPort(window);
    }
    GrafPtr current = nullptr;
    GetPort(&current);
    PX_CHECK_AS(IsValidPort(current), "IsPortValid( curPort )");
    // This comes after the port switch, so the colours and pen that are saved belong to the
    // window's port and not to the caller's.
    GetColorAndPenState(&fSavedPenState, true);
    NormalizeColorAndPen();
    fRestore = true;
}

TControlTextPortStyleState::~TControlTextPortStyleState()
{
    if (!fRestore)
        return;
    // The pen state goes back before the port does, the reverse of the constructor. With the two
    // swapped, the saved state would be applied to the caller's port. fSavedPort is null when no
    // switch was asked for.
    SetColorAndPenState(&fSavedPenState, true);
    if (fSavedPort != nullptr)
        SetPort(fSavedPort);
}

// The bracket.

TControlText::StyleBracket::StyleBracket(TControlText& inText, bool inHide)
    : fText(inText)
    , fState(inText.GetOwningView(), true)
{
    // fState is built first, so the window's port is already current when SaveTextStyle reads and
    // changes the port's font.
    PX_VERIFY_AS(fText.SaveTextStyle(&fState, inHide), "SaveTextStyle( &savedState, false ) == 0 ");
}

// The body runs before fState is destroyed, so the font is put back while the window's port is
// still current. The member's own destructor then restores the pen and the caller's port.
TControlText::StyleBracket::~StyleBracket()
{
    PX_VERIFY(fText.RestoreTextStyle(fState, false));
}

OSStatus TControlText::SaveTextStyle(TControlTextPortStyleState* outSaved, bool inHideOp)
{
    PX_REQUIRE(GetOwningView() != NULL, nullptr, OSStatus { paramErr });
    PX_REQUIRE(outSaved != NULL, nullptr, OSStatus { paramErr });
    // Text that is not finalized is hidden at the start of a bracket even without inHideOp;
    // RestoreTextStyle shows it again for the same reason.
    if (inHideOp || !fIsFinalized)
        PX_VERIFY(SetVisibilityPriv(false));
    GrafPtr port = nullptr;
    GetPort(&port);
    ControlFontStyleRec style {};
    GenerateFontStyle(&style);
    FontState earlier {};
    ThemeFontID themeFont = 0;
    const OSStatus status = PX_VERIFY(
        CalculateControlFont(GetOwningView()->GetControlRef(), port, &style, false, &themeFont, nullptr, &earlier));
    outSaved->SetFontState(earlier);
    // This has to follow CalculateControlFont, since SetFontCore takes the font, size and face
    // from the current port.
    PX_VERIFY(SetFontCore());
    return status;
}

OSStatus TControlText::RestoreTextStyle(const TControlTextPortStyleState& inSaved, bool inSetVisible)
{
    RestoreFontState(&inSaved.GetFontState());
    // A finalized text is shown again only on request, and a text whose fVisible is false stays
    // hidden whatever the caller passes.
    if (fVisible && (inSetVisible || !fIsFinalized))
        return SetVisibilityPriv(true);
    return noErr;
}

OSStatus TControlText::SetVisibilityPriv(bool inVisible)
{
    if (IsCompositing() && !inVisible)
        return noErr;
    // Showing counts as a change unless both flags are already true. Hiding counts only when both
    // are true. So with fVisible true and fVisibilityPriv false, a request to show reaches the
    // engine and a request to hide does not.
    const bool change = (fVisible && inVisible != fVisibilityPriv) || (inVisible && !(fVisible && fVisibilityPriv));
    if (!change)
        return noErr;
    PX_CHECK_AS(!(fVisibilityPriv && !fVisible), "not (fVisibilityPriv && not fVisible)");
    const OSStatus status = PX_VERIFY(SetControl(kRUVVisibilityTag, inVisible ? 1 : 0));
    fVisibilityPriv = inVisible;
    return status;
}

void TControlText::GenerateFontStyle(ControlFontStyleRec* outStyle)
{
    PX_REQUIRE(outStyle != NULL, nullptr);
    *outStyle = fStyle;
    // A style that already names a font or a theme font is passed on as it is; otherwise the
    // view's size chooses one of the system fonts.
    if ((outStyle->flags & (kControlUseFontMask | kControlUseThemeFontIDMask)) != 0)
        return;
    outStyle->flags |= kControlUseFontMask;
    const ControlSize size = GetOwningView()->GetSizeExternal();
    outStyle->font = size == kControlSizeSmall ? kControlFontSmallSystemFont
        : size == kControlSizeMini             ? kControlFontMiniSystemFont
                                               : kControlFontBigSystemFont;
}

// Compares the port with fLastFontState and collects up to three attributes, one for each
// difference. When nothing differs the engine is not called at all.
OSStatus TControlText::SetFontCore()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    RUVTypeAttributes attributes[3] {};
    ItemCount count = 0;
    const auto add = [&](RUVTypeRunAttributes inTag, ByteCount inSize, UInt32 inValue) {
        attributes[count] = { inTag, inSize, {} };
        attributes[count++].data.dataValue = inValue;
    };

    const SInt16 family = GetPortTextFont(port);
    // If the family cannot be converted to a font ID, fLastFontState keeps its old family, so the
    // next call tries again.
    if (RunaFontID fontID = 0;
        family != fLastFontState.GetFond() && PX_VERIFY(RunaFONDtoFontID(family, kPlainStyle, &fontID)) == noErr) {
        fLastFontState.SetFond(family);
        fLastFontState.SetFont(fontID);
        add(kTextAttributeFontIDTag, sizeof(UInt32), fontID);
    }
    SInt16 portSize = GetPortTextSize(port);
    // The port holds whole points and fLastFontState a Fixed, hence the rounding before the two
    // are compared.
    if (portSize != RoundFixed(fLastFontState.GetSize())) {
        // A port size below 1 names no real size. The system theme font's size takes its place, or
        // 13 if that cannot be had.
        if (portSize < 1) {
            SInt16 themeSize = 0;
            portSize = PX_VERIFY(GetThemeFont(kSystemThemeFont, smSystemScript, nullptr, &themeSize, nullptr)) == noErr
                ? themeSize
                : kDefaultFontSize;
        }
        fLastFontState.SetSize(Fixed { portSize } << kFixedShift);
        add(kTextAttributeSizeTag, sizeof(Fixed), static_cast<UInt32>(fLastFontState.GetSize()));
    }
    if (const Style face = GetPortTextFace(port); face != fLastFontState.GetStyle()) {
        fLastFontState.SetStyle(face);
        add(kRUVStyleAttribute, sizeof(Style), face);
    }
    // The range from 0 to kTextEnd applies the attributes to the whole text.
    return count != 0 ? SetTypeAttributes(0, kTextEnd, count, attributes) : noErr;
}

OSStatus TControlText::SetFontStyle(const ControlFontStyleRec& inStyle)
{
    // This test needs the old style, so it stands before the assignment to fStyle. It holds only
    // when a style without a font gives way to one that asks for the small system font.
    if ((fStyle.flags & kControlUseFontMask) == 0 && (inStyle.flags & kControlUseFontMask) != 0
        && inStyle.font == kControlFontSmallSystemFont)
        PX_VERIFY(SetSmallSystemDefaultFontSize());
    fStyle = inStyle;
    // A text whose caret is hidden takes no justification unless user input is allowed for the change.
    if ((fStyle.flags & kControlUseJustMask) != 0)
        PX_VERIFY_AS(
            WithUserInputAllowed([&] { return SetControl(kRUVJustificationTag, EngineJustification(fStyle.just)); }),
            "SetControls( 1, &controlTag, &controlData ) == 0 ");
    if ((fStyle.flags & kControlUseForeColorMask) != 0)
        PX_VERIFY_AS(SetTextColor(fStyle.foreColor), "SetTextColor( color ) == 0 ");
    if ((fStyle.flags & kControlUseBackColorMask) != 0)
        PX_VERIFY_AS(SetBackgroundColor(fStyle.backColor), "SetBackgroundColor( color ) == 0 ");
    return AdjustText();
}

OSStatus TControlText::GetFontStyle(ControlFontStyleRec* outStyle) const
{
    *outStyle = fStyle;
    return noErr;
}

OSStatus TControlText::AdjustText()
{
    // The bracket lives to the end of the method, so both the new bounds and the resizing of the
    // frame are laid out with the view's font.
    const StyleBracket bracket(*this);
    const PxRect bounds = ToPxRect(fBounds);
    TUnicodeText::SetBounds(bounds);
    SizeFrame(bounds.size);
    return noErr;
}

OSStatus TControlText::SetColorsCore()
{
    RGBColor background {};
    GetBackColor(&background);
    const OSStatus status = SetBackgroundColor(background);
    // kReadOnlyTextErr passes the check but is still returned, so callers must expect it.
    PX_CHECK_AS(status == noErr || status == kReadOnlyTextErr, "err == noErr || err == errReadOnlyText");
    return status;
}
