// Loading, measuring and drawing the content of buttons and image views.

#include "Controls/Definitions/Buttons/ViewContent.h"

#include "Appearance/AppearanceCore/ThemeContext.h"

#include <Platform/Files.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

#include <cmath>

namespace {

/// The other ids that once named system icons have no icon here, and show the application's own resource.
constexpr struct {
    SInt16 id;
    OSType name;
} gSystemIcons[] = {
    { -20271, kHelpIcon },
    { -4000, kGenericDocumentIcon },
    { -3999, kGenericFolderIcon },
    { -3996, kGenericApplicationIcon },
    { -3972, kGenericFileServerIcon },
    { -3822, kAlertStopIcon },
    { -3821, kAlertCautionIcon },
    { -3820, kAlertNoteIcon },
    { 0, kAlertStopIcon },
    { 1, kAlertNoteIcon },
    { 2, kAlertCautionIcon },
};
constexpr OSType kUnknownIconName = 0x3F3F3F3F;

constexpr RGBColor kDisabledBlend { 0x7777, 0x7777, 0x7777 };
constexpr RGBColor kSelectedBlend { 0x9999, 0x9999, 0x9999 };
constexpr RGBColor kSelectedGround { 0x2222, 0x2222, 0x2222 };
/// The depth by which an offscreen world takes that of the deepest screen under its bounds.
constexpr SInt16 kDeepestScreenDepth = 0;

void BlendPictureIntoPort(PicHandle inPicture, const Rect& inArea, bool inSelected)
{
    const CGrafPtr port = GetSkGlobalsThePort();
    ColorPenState colors {};
    GetColorAndPenState(&colors);
    // At the deepest screen's depth rather than the port's, so that a shallow port rounds the colours only once,
    // after the blend. Such a world starts at (0, 0).
    Rect global = inArea;
    SkLocalToGlobalRect(port, &global);
    Owned<GWorldPtr, DisposeGWorld> world;
    if (NewGWorld(world.Out(), kDeepestScreenDepth, &global, nullptr, nullptr, 0) != noErr)
        return;
    const Rect drawn = BoundsOf(world.Get());
    {
        const SavedPort offscreen(world);
        SetColorAndPenState(&colors);
        EraseRect(&drawn);
        DrawPicture(inPicture, &drawn);
    }
    if (inSelected) {
        RGBForeColor(&kSelectedGround);
        PaintRect(&inArea);
    }
    RGBColor savedBlend {};
    GetPortOpColor(port, &savedBlend);
    OpColor(inSelected ? &kSelectedBlend : &kDisabledBlend);
    NormalizeColorAndPen();
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &drawn, &inArea, kSkModeBlend, nullptr);
    OpColor(&savedBlend);
}

void DrawPictureInPort(PicHandle inPicture, const Rect& inArea, IconTransformType inTransform)
{
    const StSaveColorPenState savedColors;
    const SavedClip savedClip(inArea);
    EraseRect(&inArea);
    if (inTransform == kTransformSelected || inTransform == kTransformDisabled)
        BlendPictureIntoPort(inPicture, inArea, inTransform == kTransformSelected);
    else
        DrawPicture(inPicture, &inArea);
}

}

ContentForm FormOf(const ControlButtonContentInfo& inContent)
{
    switch (inContent.contentType) {
    case kControlContentIconSuiteRes:
    case kControlContentIconSuiteHandle: return ContentForm::kIconSuite;
    case kControlContentCIconRes:
    case kControlContentCIconHandle: return ContentForm::kColorIcon;
    case kControlContentPictRes:
    case kControlContentPictHandle: return ContentForm::kPicture;
    case kControlContentICON:
    case kControlContentICONRes: return ContentForm::kPlainIcon;
    case kControlContentIconRef: return ContentForm::kIconRef;
    case kControlContentDwImageRef: return ContentForm::kImage;
    default: return ContentForm::kNone;
    }
}

LoadedContent::LoadedContent(const ControlButtonContentInfo& inSpec)
    : fInfo(inSpec)
{
    switch (inSpec.contentType) {
    case kControlContentIconSuiteRes:
        GetIconSuite(fSuite.Out(), inSpec.u.resID, kSelectorAllAvailableData);
        fInfo.u.iconSuite = fSuite;
        break;
    case kControlContentCIconRes:
        fColorIcon.Reset(GetCIcon(inSpec.u.resID));
        fInfo.u.cIconHandle = fColorIcon;
        break;
    case kControlContentPictRes: fInfo.u.picture = GetPicture(inSpec.u.resID); break;
    case kControlContentICONRes: fInfo.u.ICONHandle = GetIcon(inSpec.u.resID); break;
    case kControlContentIconRef: fIcon = Ref<IconRef>::Retain(inSpec.u.iconRef); break;
    case kControlContentDwImageRef: fImageSet.SetBaseImage(inSpec.u.imageRef); break;
    }
    if (Form() == ContentForm::kNone || fInfo.u.iconSuite == nullptr)
        fInfo = {};
}

LoadedContent LoadedContent::Substitute(const ControlButtonContentInfo& inSpec)
{
    Ref<IconRef> icon;
    if (IsResourceContent(inSpec.contentType) && inSpec.contentType != kControlContentPictRes)
        SubstituteSystemIcon(inSpec.u.resID, icon.Out());
    return LoadedContent({ kControlContentIconRef, { .iconRef = icon } });
}

PxSize LoadedContent::NaturalSize() const
{
    Rect frame {};
    switch (Form()) {
    case ContentForm::kColorIcon: return SizeOfColorIcon(fInfo.u.cIconHandle);
    case ContentForm::kPicture: return ToPxRect(*SkGetPictureBounds(fInfo.u.picture, &frame)).size;
    default: return { fImageSet.GetWidth(), fImageSet.GetHeight() };
    }
}

DwImageRef LoadedContent::ImageFor(IconTransformType inTransform)
{
    if (!fImageSet.HasImage()) {
        LoadResource(reinterpret_cast<Handle>(fInfo.u.picture));
        const auto image = Adopted(CreateDwImageFromPict(fInfo.u.picture));
        PX_REQUIRE(image != nullptr, "CantCreateImageFromPict", nullptr);
        fImageSet.SetBaseImage(image);
    }
    // A set has no form that is both, and the image should not vanish for that.
    if (inTransform == kTransformSelectedDisabled)
        inTransform = kTransformDisabled;
    const DwImageRef image = fImageSet.GetImage(inTransform);
    PX_CHECK(image != NULL, "CantCreateTransformedImage");
    return image;
}

void LoadedContent::Draw(const PxView& inView, const PxRect& inArea, IconAlignmentType inAlignment,
    IconTransformType inTransform, DwContextRef inContext)
{
    const Flipped flipped = Flipped::Upward(inContext, kPxThemeOrientationNormal, inArea);
    DrawAsItLies(inView, inArea, inAlignment, inTransform, inContext);
}

void LoadedContent::DrawAsItLies(const PxView& inView, const PxRect& inArea, IconAlignmentType inAlignment,
    IconTransformType inTransform, DwContextRef inContext)
{
    switch (Form()) {
    case ContentForm::kNone: break;
    case ContentForm::kIconSuite:
        _PlotIconSuiteInContext(inContext, &inArea, inAlignment, inTransform, fInfo.u.iconSuite);
        break;
    case ContentForm::kColorIcon:
        if (inView.IsCompositingEnabled()) {
            _PlotCIconHandleInContext(inContext, &inArea, inAlignment, inTransform, fInfo.u.cIconHandle);
        } else {
            const StSaveColorPenState saved;
            saved.Normalize();
            const Rect area = ToSkRect(inArea);
            PlotCIconHandle(&area, inAlignment, inTransform, fInfo.u.cIconHandle);
        }
        break;
    case ContentForm::kPlainIcon:
        LoadResource(fInfo.u.ICONHandle);
        _PlotIconHandleInContext(inContext, &inArea, inAlignment, inTransform, fInfo.u.ICONHandle);
        break;
    case ContentForm::kIconRef:
        PX_VERIFY(PlotIconRefInDwContext(
            inContext, &inArea, inAlignment, inTransform, nullptr, kPlotIconRefNormalFlags, fInfo.u.iconRef));
        break;
    case ContentForm::kPicture:
    case ContentForm::kImage:
        if (const DwImageRef image = ImageFor(inTransform))
            DwContextDrawImage(inContext, inArea, image);
        break;
    }
}

void LoadedContent::DrawPicture(const PxView& inView, const PxRect& inArea, IconTransformType inTransform,
    DwInterpolationQuality inQuality, DwContextRef inContext)
{
    if (!inView.IsCompositingEnabled()) {
        LoadResource(reinterpret_cast<Handle>(fInfo.u.picture));
        return DrawPictureInPort(fInfo.u.picture, ToSkRect(inArea), inTransform);
    }
    const SavedGState saved(inContext);
    DwContextSetInterpolationQuality(inContext, inQuality);
    Draw(inView, inArea, kAlignNone, inTransform, inContext);
}

void ContentData::Assign(const ControlButtonContentInfo& inSpec)
{
    // Retain before releasing: the new content may be the one that we hold.
    fLoaded = IsCountedContent(inSpec.contentType) ? LoadedContent(inSpec) : LoadedContent();
    fSpec = inSpec;
}

LoadedContent& ContentData::Load()
{
    if (!fLoaded && FormOf(fSpec) != ContentForm::kPlainIcon) {
        fLoaded = LoadedContent::Substitute(fSpec);
        if (!fLoaded)
            fLoaded = LoadedContent(fSpec);
    } else if (fLoaded.Form() == ContentForm::kPicture) {
        LoadResource(reinterpret_cast<Handle>(fLoaded.Info().u.picture));
    }
    return fLoaded;
}

bool IsSystemIcon(SInt16 inResourceID, OSType* outName)
{
    const auto row = std::ranges::find_if(gSystemIcons, [=](const auto& inRow) { return inRow.id == inResourceID; });
    const bool found = row != std::end(gSystemIcons);
    *outName = found ? row->name : kUnknownIconName;
    return found;
}

bool SubstituteSystemIcon(SInt16 inResourceID, IconRef* outIcon)
{
    OSType name = 0;
    return IsSystemIcon(inResourceID, &name) && GetIconRef(kOnSystemDisk, kSystemIconsCreator, name, outIcon) == noErr;
}

OSStatus CopyArchivedIcon(const ControlIconTypeAndCreator& inNames, IconRef* outIcon)
{
    return GetIconRef(kOnSystemDisk, inNames.creator != 0 ? inNames.creator : OSType { kSystemIconsCreator },
        inNames.type != 0 ? inNames.type : OSType { kQuestionMarkIcon }, outIcon);
}

PxSize SizeOfColorIcon(CIconHandle inIcon)
{
    return ToPxRect((*inIcon)->iconPMap.bounds).size;
}

PxRect CenteredIn(const PxRect& inArea, PxSize inSize)
{
    const PxRect exact = CenteredExactlyIn(inArea, inSize);
    return { { std::trunc(exact.origin.x), std::trunc(exact.origin.y) }, inSize };
}

PxRect CenteredByWholeOffsetsIn(const PxRect& inArea, PxSize inSize)
{
    return { { std::trunc((inArea.size.width - inSize.width) / 2) + inArea.origin.x,
                 std::trunc((inArea.size.height - inSize.height) / 2) + inArea.origin.y },
        inSize };
}

PxRect CenteredExactlyIn(const PxRect& inArea, PxSize inSize)
{
    return { { (inArea.size.width - inSize.width) / 2 + inArea.origin.x,
                 (inArea.size.height - inSize.height) / 2 + inArea.origin.y },
        inSize };
}
