// The view-creation protocol that every view of a design file follows, and the settings that all views share.

#include "FwTalvinRuntime/FwTalvinControl.h"

#include "Controls/Source/ViewClassSupport.h"
#include "FwTalvinRuntime/FwHelpTag.h"
#include "FwTalvinRuntime/FwTalvinAuxiliaryValues.h"
#include "FwTalvinRuntime/FwTalvinPxLayoutInfo.h"
#include "Support/Numeric.h"

#include <Plexa/Controls.h>
#include <Plexa/ViewLayout.h>
#include <Plexa/Views.h>

#include <cmath>

namespace {

/// A frame whose width is this was not in the file.
constexpr float kNoFrameWidth = -1;

SInt16 FloorCoordinate(float inValue)
{
    return ToCoordinate(std::floor(inValue));
}

}

FwTalvinControl::FwTalvinControl() = default;
FwTalvinControl::~FwTalvinControl() = default;

void FwTalvinControl::initWithDecoder(FwXDecoderRef inDecoder)
{
    FwObject::initWithDecoder(inDecoder);
    fControlID.signature = FwXDecoderDecodeOSType(inDecoder, KYSTR("controlSignature"), fControlID.signature);
    fControlID.id = FwXDecoderDecodeLong(inDecoder, KYSTR("controlID"), fControlID.id);
    fEnabled = FwXDecoderDecodeBoolean(inDecoder, KYSTR("enabled"), fEnabled);
    fHidden = FwXDecoderDecodeBoolean(inDecoder, KYSTR("hidden"), fHidden);
    fTitle = DecodeString(inDecoder, KYSTR("title"), fTitle != nullptr ? fTitle.Get() : KYSTR(""));
    fCommand = FwXDecoderDecodeOSType(inDecoder, KYSTR("command"), fCommand);
    fControlSize = static_cast<ControlSize>(FwXDecoderDecodeInt(inDecoder, KYSTR("controlSize"), fControlSize));
    fFontStyle = static_cast<SInt16>(FwXDecoderDecodeInt(inDecoder, KYSTR("fontStyle"), fFontStyle));
    fForeColor = FwXDecoderDecodeRGBColor(inDecoder, KYSTR("foreColor"), fForeColor);
    fJustification = static_cast<SInt16>(FwXDecoderDecodeInt(inDecoder, KYSTR("justification"), fJustification));
    if (fControlSize == defaultControlSize() && FwXDecoderDecodeBoolean(inDecoder, KYSTR("small"), false))
        fControlSize = kControlSizeSmall;

    const PxRect frame = FwXDecoderDecodePxRect(inDecoder, KYSTR("viewFrame"), DwRectMake(0, 0, kNoFrameWidth, 0));
    if (frame.size.width != kNoFrameWidth) {
        fViewFrame = frame;
        fBoundsRect = { FloorCoordinate(frame.origin.y), FloorCoordinate(frame.origin.x),
            FloorCoordinate(frame.origin.y + frame.size.height), FloorCoordinate(frame.origin.x + frame.size.width) };
    } else {
        fBoundsRect = FwXDecoderDecodeRectangle(inDecoder, KYSTR("bounds"), fBoundsRect);
        fViewFrame = DwRectMake(fBoundsRect.left, fBoundsRect.top, fBoundsRect.right - fBoundsRect.left,
            fBoundsRect.bottom - fBoundsRect.top);
    }

    fHelpTagText = DecodeString(inDecoder, KYSTR("helpTagText"), fHelpTagText);
    fHelpTagDisplaySide =
        static_cast<HMTagDisplaySide>(FwXDecoderDecodeInt(inDecoder, KYSTR("helpTagDisplaySide"), fHelpTagDisplaySide));
    fHelpTagExtendedText = DecodeString(inDecoder, KYSTR("helpTagExtendedText"), fHelpTagExtendedText);
    fAuxiliaryDictionary = DecodeObject<FwDictionary>(inDecoder, KYSTR("auxiliaryDictionary"));
    fLayoutInfo = DecodeObject<FwTalvinPxLayoutInfo>(inDecoder, KYSTR("layoutInfo"));
    fLayoutSuspended = FwXDecoderDecodeBoolean(inDecoder, KYSTR("layoutSuspended"), fLayoutSuspended);
    fIsFieldEditor = FwXDecoderDecodeBoolean(inDecoder, KYSTR("isFieldEditor"), false);
    fCmdToUserFocus = FwXDecoderDecodeBoolean(inDecoder, KYSTR("cmdToUserFocus"), false);
}

void FwTalvinControl::DropReferences()
{
    fAuxiliaryDictionary = nullptr;
    fLayoutInfo = nullptr;
}

ControlRef FwTalvinControl::Build(FwObject* inObject, WindowRef inWindow, ControlRef inParent)
{
    auto* control = dynamic_cast<FwTalvinControl*>(inObject);
    if (control == nullptr || control->fInBuild)
        return nullptr;
    control->fInBuild = true;
    return control->createControlHierarchy(inWindow, inParent);
}

void FwTalvinControl::Forget(FwObject* inObject)
{
    auto* control = dynamic_cast<FwTalvinControl*>(inObject);
    if (control == nullptr || !control->fInBuild)
        return;
    control->fInBuild = false;
    control->blowAwayControlRef();
}

ControlRef FwTalvinControl::getControlRef(WindowRef inWindow)
{
    if (fControlRef == nullptr)
        fControlRef = newControlRef(inWindow);
    return fControlRef;
}

ControlRef FwTalvinControl::createControlHierarchy(WindowRef inWindow, ControlRef inParent)
{
    const ControlRef view = getControlRef(inWindow);
    if (view == nullptr)
        return nullptr;
    if (inParent != nullptr)
        PxViewAddSubview(inParent, view);
    postCreateControl(inWindow, view);
    return view;
}

void FwTalvinControl::blowAwayControlRef()
{
    if (fLayoutInfo != nullptr)
        fLayoutInfo->forgetViews();
    forgetView();
}

void FwTalvinControl::forgetView()
{
    // A view that a layout rule asked for, and that no container took, would belong to nobody.
    if (fControlRef != nullptr && PxViewGetSuperview(fControlRef) == nullptr
        && PxViewGetRoot(PxViewGetWindow(fControlRef)) != fControlRef)
        DisposeControl(fControlRef);
    fControlRef = nullptr;
}

void FwTalvinControl::postCreateControl(WindowRef inWindow, ControlRef inControl)
{
    if (fControlID.signature != 0 || fControlID.id != 0)
        SetControlID(inControl, &fControlID);
    if (!fEnabled)
        DisableControl(inControl);
    if (fCommand != 0)
        SetControlCommandID(inControl, fCommand);
    if (const ControlSize size = realControlSize(); size != kControlSizeNormal)
        SetViewData(inControl, kControlSizeTag, size);
    ApplyFontStyle(inControl);
    if (fHelpTagText != nullptr || fHelpTagExtendedText != nullptr)
        ApplyHelpTag(inControl);
    if (fAuxiliaryDictionary != nullptr)
        FwTalvinControlApplyAuxiliaryValuesToControl(*fAuxiliaryDictionary, inControl);
    if (fLayoutInfo != nullptr) {
        PxViewSetLayoutInfo(inControl, fLayoutInfo->getLayoutInfo(inWindow));
        if (fLayoutSuspended)
            PxViewSuspendLayout(inControl);
    }
    OptionBits attributes = 0;
    SetBits(attributes, kPxViewAttributeIsFieldEditor, isFieldEditor());
    SetBits(attributes, kPxViewAttributeSendCommandToUserFocus, sendsCmdToUserFocus());
    if (attributes != 0)
        PxViewChangeAttributes(inControl, attributes, 0);
    hideOrShowControl(inControl);
}

void FwTalvinControl::hideOrShowControl(ControlRef inControl)
{
    SetControlVisibility(inControl, !fHidden, false);
}

ControlFontStyleRec FwTalvinControl::FontStyleOf(ControlRef inControl)
{
    ControlFontStyleRec style {};
    if (GetViewData(inControl, kControlFontStyleTag, &style) != noErr)
        style = {};
    return style;
}

void FwTalvinControl::UseFont(ControlFontStyleRec& ioStyle, SInt16 inFont)
{
    ioStyle.font = inFont;
    ioStyle.flags |= inFont >= 0 ? kControlUseThemeFontIDMask : kControlUseFontMask;
}

void FwTalvinControl::ApplyFontStyle(ControlRef inControl) const
{
    ControlFontStyleRec style = FontStyleOf(inControl);
    if (fFontStyle != kNoFontStyle)
        UseFont(style, fFontStyle);
    if (fForeColor.red != 0 || fForeColor.green != 0 || fForeColor.blue != 0) {
        style.flags |= kControlUseForeColorMask;
        style.foreColor = fForeColor;
    }
    if (fJustification != 0) {
        style.flags |= kControlUseJustMask;
        style.just = fJustification;
    }
    if (style.flags != 0)
        SetControlFontStyle(inControl, &style);
}

void FwTalvinControl::ApplyHelpTag(ControlRef inControl) const
{
    const HMHelpContentRec help = MakeHelpContent(fHelpTagText, fHelpTagExtendedText, fHelpTagDisplaySide);
    HMSetControlHelpContent(inControl, &help);
}

SInt16 FwTalvinControl::systemFont() const
{
    if (fFontStyle != kNoFontStyle)
        return fFontStyle;
    switch (fControlSize) {
    case kControlSizeNormal: return kControlFontBigSystemFont;
    case kControlSizeSmall: return kControlFontSmallSystemFont;
    default: return kControlFontMiniSystemFont;
    }
}

void FwTalvinControl::setFontStyleForControlSize(ControlRef inControl) const
{
    if (fFontStyle != kNoFontStyle || fControlSize == kControlSizeNormal || inControl == nullptr)
        return;
    ControlFontStyleRec style = FontStyleOf(inControl);
    style.font = fControlSize == kControlSizeSmall ? kControlFontSmallSystemFont : kControlFontMiniSystemFont;
    style.flags = kControlUseFontMask;
    SetControlFontStyle(inControl, &style);
}
