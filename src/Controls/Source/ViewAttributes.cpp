// A view's values, title, features, attributes and size variant.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Plexa/Private/WindowsPrivate.h>

namespace {

constexpr UInt32 kSharedFeatures = kControlSupportsGhosting | kControlSupportsEmbedding | kControlGetsFocusOnClick
    | kControlSupportsLiveFeedback | kControlHasRadioBehavior | kControlAutoToggles | kControlIdlesWithTimer
    | kControlInvertsUpDownMeaning;

constexpr UInt32 kClassicOnlyFeatures = kControlSupportsFocus | kControlWantsIdle | kControlWantsActivate
    | kControlHandlesTracking | kControlSupportsDataAccess | kControlHasSpecialBackground | kControlSupportsCalcBestRect
    | kControlSupportsDragAndDrop | kControlSupportsGetRegion | kControlSupportsFlattening | kControlSupportsSetCursor
    | kControlSupportsContextualMenus | kControlSupportsClickActivation;

/// While there has never been one, no tree has to be searched for one.
bool sAnyOpenGLView = false;

}

void PxView::SetValue(SInt32 inValue)
{
    SetValueField(fValues.value, inValue, true);
}

void PxView::SetMinimum(SInt32 inMinimum)
{
    SetValueField(fValues.minimum, inMinimum, true);
}

void PxView::SetMaximum(SInt32 inMaximum)
{
    SetValueField(fValues.maximum, inMaximum, true);
}

void PxView::SetViewSize(SInt32 inViewSize)
{
    SetValueField(fValues.viewSize, inViewSize, false);
}

void PxView::SetValueField(SInt32& ioField, SInt32 inValue, bool inClamp)
{
    if (std::exchange(ioField, inValue) != inValue)
        DoControlValueUpdate(inClamp);
}

void PxView::DoControlValueUpdate(bool inClamp)
{
    // Not std::clamp: the minimum may lie above the maximum.
    if (inClamp)
        fValues.value = fValues.value < fValues.minimum ? fValues.minimum : std::min(fValues.value, fValues.maximum);
    if (!fFinalized)
        return;

    const ViewWatch self(this);
    PX_VERIFY(ValueFieldChanged());
    if (self && fParentPane != nullptr && HasFeature(kControlHasRadioBehavior))
        SendControlSubValueChanged(fParentPane, this);
}

OSStatus PxView::ValueFieldChanged()
{
    ReactToChange(kOnValue);
    return SendControlDefValueFieldChanged(this);
}

void PxView::ReactToChange(Change inChange)
{
    if ((fAutoCacheFlushFlags & inChange) != 0)
        FlushImageCache();
    if ((fAutoInvalidateFlags & inChange) != 0)
        Invalidate();
}

Ref<KyStringRef> PxView::CopyTitle() const
{
    return Adopted(KyStringCreateCopy(nullptr, fTitle));
}

void PxView::GetTitleAsPascalString(Str255 outTitle) const
{
    KyStringGetBestEncodingAndString(fTitle, outTitle);
}

OSStatus PxView::SetTitle(KyStringRef inTitle)
{
    const auto copy = Adopted(KyStringCreateCopy(nullptr, inTitle));
    PX_REQUIRE(copy != nullptr, "CopyCreationFailed", kybaseUnknownErr);

    const ViewWatch self(this);
    const bool erase = fFinalized && IsVisible() && !IsCompositingEnabled();
    if (erase)
        Hide(true);
    if (!self)
        return noErr;
    fTitle = copy;
    ReactToChange(kOnTitle);
    SendControlTitleChanged(this);
    if (self && erase)
        Show(true);
    return noErr;
}

void PxView::SetFeatures(UInt32 inFeatures)
{
    fFeatures = inFeatures;
    sAnyOpenGLView |= HasFeature(kPxViewIsOpenGLView);
}

OSStatus PxView::ChangeFeatures(UInt32 inSet, UInt32 inClear)
{
    const UInt32 features = (fFeatures | inSet) & ~inClear;
    const UInt32 changed = features ^ fFeatures;
    SetFeatures(features);
    fFeaturesCached = true;

    if ((changed & (kPxViewTakesCommandClicks | kPxViewDoesNotDraw | kPxViewIgnoresClicks)) != 0)
        RegionChanged(kControlClickableMetaPart);
    if ((changed & (kPxViewIsOpaque | kPxViewDoesNotDraw)) != 0)
        RegionChanged(kControlOpaqueMetaPart);
    if (const WindowRef window = GetWindowRef(); window != nullptr && (changed & kPxViewIsOpenGLView) != 0)
        _PxWindowInvalidateHasOpenGLViewCache(window);
    return noErr;
}

UInt32 PxView::GetClassicFeatures() const
{
    return (fFeatures & kSharedFeatures) | fNonPxViewFeatures;
}

void PxView::SetClassicFeatures(UInt32 inFeatures)
{
    fFeatures |= inFeatures & kSharedFeatures;
    if ((inFeatures & kClassicOnlyFeatures) != 0)
        fNonPxViewFeatures = inFeatures & kClassicOnlyFeatures;
}

bool PxView::IsOrIsParentOfOpenGLView() const
{
    if (HasFeature(kPxViewIsOpenGLView))
        return true;
    if (!sAnyOpenGLView)
        return false;
    for (const PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        if (subview->IsOrIsParentOfOpenGLView())
            return true;
    }
    return false;
}

OSStatus PxView::ChangeAttributes(OptionBits inSet, OptionBits inClear)
{
    const OptionBits attributes = (fAttributes | inSet) & ~inClear;
    if (((attributes ^ fAttributes) & kPxViewAttributeTracksDrags) != 0) {
        fTracksDrags = (attributes & kPxViewAttributeTracksDrags) != 0;
        InstallControlOwningWindowDragHandlersAsNecessary(this, GetWindowRef());
    }
    fAttributes = attributes;
    return noErr;
}

OSStatus PxView::GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    return SendControlDefGetData(this, inTag, inPart, outBuffer, inSize, outActualSize);
}

OSStatus PxView::SetData(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    return SendControlDefSetData(this, inTag, inPart, inData, inSize);
}

OSStatus PxView::GetKind(ControlKind* outKind)
{
    return GetData(kControlKindTag, kControlNoPart, sizeof(*outKind), nullptr, outKind);
}

bool PxView::IsOfKind(OSType inKind)
{
    const ControlKind kind = GetKindSelf();
    return kind.signature == kControlKindSignatureOrvel && kind.kind == inKind;
}

void PxView::SetSizeInternal(ControlSize inSize)
{
    if (std::exchange(fSize, inSize) != inSize)
        SizeChangedSelf(inSize);
}

OSStatus PxView::GetSizeExternal(ControlSize* outSize)
{
    return GetData(kControlSizeTag, kControlNoPart, sizeof(*outSize), nullptr, outSize);
}

ControlSize PxView::GetSizeExternal()
{
    ControlSize size = kControlSizeNormal;
    GetSizeExternal(&size);
    return size;
}

OSStatus PxView::SetSizeExternal(ControlSize inSize)
{
    return SetData(kControlSizeTag, kControlNoPart, sizeof(inSize), &inSize);
}
