// Loading, measuring and drawing the content of buttons and image views.

#include "Controls/Definitions/Buttons/ViewContent.h"

#include "Appearance/AppearanceCore/ThemeContext.h"

#include <Platform/Files.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <cmath>

namespace {

/// System icon types that the icon service may have no picture for; a row that names one gives no substitute.
enum : OSType {
    kClipboardIcon = 'ccli',
    kFontFileIcon = 'fffo',
    kDesktopIcon = 'ddes',
    kSharedLibraryIcon = 'slsh',
    kLockedFolderIcon = 'lflo',
    kRemovableDiskIcon = 'rdre',
    kTrashIcon = 'ttra',
    kFullTrashIcon = 'ftfu',
    kVolumeIcon = 'vvol',
    kMemoryDiskIcon = 'mdme',
    kOpticalDiskIcon = 'odop',
    kSharedVolumeIcon = 'svsh',
    kDropBoxIcon = 'dbdr',
    kSharedFolderIcon = 'sfsh',
    kOwnedFolderIcon = 'ofow',
    kMountedFolderIcon = 'mfmo',
    kSystemFolderIcon = 'sfsy',
    kApplicationsFolderIcon = 'afap',
    kDocumentsFolderIcon = 'dfdo',
    kDesktopFolderIcon = 'dfde',
    kPreferencesFolderIcon = 'pfpr',
    kFontsFolderIcon = 'fffp',
    kExtensionsFolderIcon = 'efex',
    kControlPanelsFolderIcon = 'cpfc',
    kStartupFolderIcon = 'sfst',
    kShutdownFolderIcon = 'sfsi',
    kSharedLibrariesFolderIcon = 'slfs',
    kHelpFolderIcon = 'hfhe',
    kUtilitiesFolderIcon = 'ufut',
    kInternetFolderIcon = 'ifin',
    kPublicFolderIcon = 'pfpu',
    kUsersFolderIcon = 'ufus',
    kServersFolderIcon = 'sfse',
    kControlPanelIcon = 'cpco',
    kExtensionIcon = 'eext',
    kPreferencesFileIcon = 'pfps',
    kDiskImageIcon = 'didi',
    kScriptIcon = 'sscr',
    kStationeryIcon = 'ssta',
    kAliasIcon = 'aali',
    kClippingIcon = 'cclj',
    kPictureFileIcon = 'pfpi',
    kSoundFileIcon = 'sfso',
    kMovieFileIcon = 'mfmp',
    kTextFileIcon = 'tfte',
    kArchiveFileIcon = 'afar',
    kPluginIcon = 'pplu',
    kPrinterIcon = 'ppri',
    kNetworkIcon = 'nnet',
    kComputerIcon = 'ccom',
    kUserIcon = 'uuse',
    kGroupIcon = 'ggro',
    kGuestIcon = 'ggue',
    kWarningIcon = 'wwar',
    kConnectToIcon = 'ctco',
    kEjectIcon = 'eeje',
    kBurnIcon = 'bbur',
    kFavoritesIcon = 'ffav',
    kRecentItemsIcon = 'rire',
    kKeyboardIcon = 'kkey',
    kMouseIcon = 'mmou',
};

/// The legacy resource ids that name system icons, in ascending order.
constexpr struct {
    // Several ids may share a name, as -4000, -3998 and -3997 do, so a name cannot be turned back
    // into one id.
    SInt16 id;
    OSType name;
} gSystemIcons[] = {
    { -20271, kHelpIcon },
    { -16509, kClipboardIcon },
    { -16494, kFontFileIcon },
    { -16482, kDesktopIcon },
    { -16415, kSharedLibraryIcon },
    { -4000, kGenericDocumentIcon },
    { -3999, kGenericFolderIcon },
    { -3998, kGenericDocumentIcon },
    { -3997, kGenericDocumentIcon },
    { -3996, kGenericApplicationIcon },
    { -3995, kGenericApplicationIcon },
    { -3994, kGenericFolderIcon },
    { -3993, kLockedFolderIcon },
    { -3992, kRemovableDiskIcon },
    { -3991, kTrashIcon },
    { -3989, kFullTrashIcon },
    { -3988, kVolumeIcon },
    { -3987, kMemoryDiskIcon },
    { -3985, kOpticalDiskIcon },
    { -3984, kSharedVolumeIcon },
    { -3983, kDropBoxIcon },
    { -3982, kSharedFolderIcon },
    { -3981, kOwnedFolderIcon },
    { -3980, kMountedFolderIcon },
    { -3979, kSystemFolderIcon },
    { -3978, kApplicationsFolderIcon },
    { -3977, kDocumentsFolderIcon },
    { -3976, kDesktopFolderIcon },
    { -3975, kPreferencesFolderIcon },
    { -3974, kFontsFolderIcon },
    { -3973, kExtensionsFolderIcon },
    { -3972, kGenericFileServerIcon },
    { -3971, kControlPanelsFolderIcon },
    { -3970, kStartupFolderIcon },
    { -3969, kShutdownFolderIcon },
    { -3968, kSharedLibrariesFolderIcon },
    { -3967, kHelpFolderIcon },
    { -3966, kUtilitiesFolderIcon },
    { -3965, kInternetFolderIcon },
    { -3964, kPublicFolderIcon },
    { -3963, kUsersFolderIcon },
    { -3962, kServersFolderIcon },
    { -3960, kControlPanelIcon },
    { -3959, kExtensionIcon },
    { -3958, kPreferencesFileIcon },
    { -3956, kDiskImageIcon },
    { -3955, kScriptIcon },
    { -3954, kStationeryIcon },
    { -3953, kAliasIcon },
    { -3952, kClippingIcon },
    { -3951, kPictureFileIcon },
    { -3950, kSoundFileIcon },
    { -3949, kMovieFileIcon },
    { -3948, kTextFileIcon },
    { -3947, kArchiveFileIcon },
    { -3946, kPluginIcon },
    { -3945, kPrinterIcon },
    { -3944, kNetworkIcon },
    { -3943, kComputerIcon },
    { -3942, kUserIcon },
    { -3851, kGroupIcon },
    { -3850, kGuestIcon },
    { -3824, kWarningIcon },
    { -3822, kAlertStopIcon },
    { -3821, kAlertCautionIcon },
    { -3820, kAlertNoteIcon },
    { -3817, kQuestionMarkIcon },
    { -3812, kLockedIcon },
    { -3811, kUnlockedIcon },
    { -3810, kBackwardArrowIcon },
    { -3809, kForwardArrowIcon },
    { -3808, kAlternateBackwardArrowIcon },
    { -3807, kRightContainerArrowIcon },
    { -3806, kToolbarCustomizeIcon },
    { -3804, kConnectToIcon },
    { -3803, kEjectIcon },
    { -3802, kBurnIcon },
    { -3801, kFavoritesIcon },
    { -3800, kRecentItemsIcon },
    { -3774, kKeyboardIcon },
    { -3773, kMouseIcon },
    { 0, kAlertStopIcon },
    { 1, kAlertNoteIcon },
    { 2, kAlertCautionIcon },
};
/// The highest id that can name a system icon.
constexpr SInt16 kLastSystemIconID = 2;
// IsSystemIcon stops at the first id above the one it looks for, so a row out of order could hide
// others. Equal ids would pass this check, and the first of them would win. A row above
// kLastSystemIconID also needs that constant raised, or it is not reached.
static_assert(std::ranges::is_sorted(gSystemIcons, {}, [](const auto& inRow) { return inRow.id; }));
// What IsSystemIcon hands out along with false, so that the caller's variable is set in either
// case.
constexpr OSType kUnknownIconName = 0x3F3F3F3F;

// Blend weights are the share of the picture in the result, per colour channel. 0x7777 of 0xFFFF
// keeps about 47% of a disabled picture, and the erased background makes up the rest.
constexpr RGBColor kDisabledBlend { 0x7777, 0x7777, 0x7777 };
// A selected picture keeps 60% and lies over kSelectedGround. White comes out near 0xA740 (0x9999
// plus 40% of 0x2222), and black near 0x0DA7.
constexpr RGBColor kSelectedBlend { 0x9999, 0x9999, 0x9999 };
constexpr RGBColor kSelectedGround { 0x2222, 0x2222, 0x2222 };
/// The depth by which an offscreen world takes that of the deepest screen under its bounds.
constexpr SInt16 kDeepestScreenDepth = 0;

void BlendPictureIntoPort(PicHandle inPicture, const Rect& inArea, bool inSelected)
{
    // Taken before the offscreen world becomes current, since the port is needed again as the
    // target of the copy.
    const CGrafPtr port = GetSkGlobalsThePort();
    ColorPenState colors {};
    GetColorAndPenState(&colors);
    // At the deepest screen's depth rather than the port's, so that a shallow port rounds the colours only once,
    // after the blend. Such a world starts at (0, 0).
    Rect global = inArea;
    // The screens are laid out in global coordinates, so the choice of the deepest one under the
    // picture needs the area in those and not in the port's own.
    SkLocalToGlobalRect(port, &global);
    Owned<GWorldPtr, DisposeGWorld> world;
    // Without the memory for a world the picture is left out, and the area stays as the caller
    // erased it.
    if (NewGWorld(world.Out(), kDeepestScreenDepth, &global, nullptr, nullptr, 0) != noErr)
        return;
    const Rect drawn = BoundsOf(world.Get());
    {
        // The world is the current port only inside this block, so the painting and copying below
        // go to the original port again.
        const SavedPort offscreen(world);
        // The port's colours are carried over first, because the erase that follows fills the new
        // world with the background colour and the blend would show any difference around the
        // picture.
        SetColorAndPenState(&colors);
        EraseRect(&drawn);
        DrawPicture(inPicture, &drawn);
    }
    if (inSelected) {
        // The dark ground must be in the port before the copy, as the blend mixes the picture with
        // what is already there. The foreground colour changed here is put back by the caller's
        // saved state.
        RGBForeColor(&kSelectedGround);
        PaintRect(&inArea);
    }
    RGBColor savedBlend {};
    // The blend weight belongs to the port and is not part of the colour and pen state, so it is
    // saved and restored by hand.
    GetPortOpColor(port, &savedBlend);
    OpColor(inSelected ? &kSelectedBlend : &kDisabledBlend);
    // CopyBits tints what it copies with the port's foreground and background colours, so these go
    // back to black and white first.
    NormalizeColorAndPen();
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &drawn, &inArea, kSkModeBlend, nullptr);
    OpColor(&savedBlend);
}

void DrawPictureInPort(PicHandle inPicture, const Rect& inArea, IconTransformType inTransform)
{
    // Both guards put the port back on return, which also covers the colours that
    // BlendPictureIntoPort leaves changed.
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
    // A resource type and its handle type give the same form, so code that draws or measures need
    // not know where a content came from. A type without a case here counts as no content.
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
    // Types given as a handle have no case: the caller's handle stays in fInfo as it is, is not
    // freed here and must outlive this object. Pictures and plain icons read from resources are
    // not owned either, while suites, colour icons, icon references and images are held by the
    // members.
    switch (inSpec.contentType) {
    case kControlContentIconSuiteRes:
        GetIconSuite(fSuite.Out(), inSpec.u.resID, kSelectorAllAvailableData);
        // The union now holds a handle although the type still names a resource, so Info() must
        // not be given back to this constructor, which would read part of a pointer as an id.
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
    // By now the union holds a pointer or handle for every form, so testing one member tests
    // whichever was stored. A failed load is null and clears the record, which makes Form() and
    // the bool test report nothing.
    if (Form() == ContentForm::kNone || fInfo.u.iconSuite == nullptr)
        fInfo = {};
}

LoadedContent LoadedContent::Substitute(const ControlButtonContentInfo& inSpec)
{
    Ref<IconRef> icon;
    // Pictures are left out because the table's ids are those of icons; a picture resource with
    // the same number is something else.
    if (IsResourceContent(inSpec.contentType) && inSpec.contentType != kControlContentPictRes)
        SubstituteSystemIcon(inSpec.u.resID, icon.Out());
    // The new content retains the icon for itself, so the local reference can be released on
    // return. With no substitute the icon is null and the result is empty.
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
    // An image content had its base image set on construction, so only a picture gets here, and
    // only until its image has been made. The data is loaded first because a purgeable resource
    // may have lost it.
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
    // The flip lasts until this function returns, so it covers the whole drawing and the caller
    // gets the context back as it was.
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
            // A port-based view plots straight into the current port, whose colours would tint the
            // icon. They are normalized for the plot and restored at the end of this block.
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
        // With no image, ImageFor has reported the failure and the view simply shows no picture.
        if (const DwImageRef image = ImageFor(inTransform))
            DwContextDrawImage(inContext, inArea, image);
        break;
    }
}

void LoadedContent::DrawPicture(const PxView& inView, const PxRect& inArea, IconTransformType inTransform,
    DwInterpolationQuality inQuality, DwContextRef inContext)
{
    if (!inView.IsCompositingEnabled()) {
        // The port path reads the union as a picture handle without looking at the form, so the
        // content must be a picture. The quality and the context play no part here.
        LoadResource(reinterpret_cast<Handle>(fInfo.u.picture));
        return DrawPictureInPort(fInfo.u.picture, ToSkRect(inArea), inTransform);
    }
    // Keeps the interpolation quality from leaking into whatever is drawn next in the same
    // context.
    const SavedGState saved(inContext);
    DwContextSetInterpolationQuality(inContext, inQuality);
    Draw(inView, inArea, kAlignNone, inTransform, inContext);
}

void ContentData::Assign(const ControlButtonContentInfo& inSpec)
{
    // Retain before releasing: the new content may be the one that we hold.
    fLoaded = IsCountedContent(inSpec.contentType) ? LoadedContent(inSpec) : LoadedContent();
    // The client's record is kept unchanged, resource id included, because Load starts from it
    // again whenever nothing is loaded.
    fSpec = inSpec;
}

LoadedContent& ContentData::Load()
{
    if (!fLoaded && FormOf(fSpec) != ContentForm::kPlainIcon) {
        // The system's icon goes before the resource itself: id -3993 gives the locked folder even
        // if a resource of that id exists. Spec() then still names a resource type, while the
        // loaded content says icon reference.
        fLoaded = LoadedContent::Substitute(fSpec);
        if (!fLoaded)
            fLoaded = LoadedContent(fSpec);
    } else if (fLoaded.Form() == ContentForm::kPicture) {
        // A picture loaded earlier may have been purged since, so its data is brought back before
        // the caller measures or draws it.
        LoadResource(reinterpret_cast<Handle>(fLoaded.Info().u.picture));
    }
    return fLoaded;
}

bool IsSystemIcon(SInt16 inResourceID, OSType* outName)
{
    *outName = kUnknownIconName;
    // Spares the walk through the table for the usual ids of an application's own resources, which
    // are positive and above this limit.
    if (inResourceID > kLastSystemIconID)
        return false;
    for (const auto& row : gSystemIcons) {
        // The rows ascend, so a larger id means that there is no match: -3990 stops at the row of
        // -3989.
        if (row.id > inResourceID)
            break;
        if (row.id == inResourceID) {
            *outName = row.name;
            return true;
        }
    }
    return false;
}

bool SubstituteSystemIcon(SInt16 inResourceID, IconRef* outIcon)
{
    OSType name = 0;
    // The icon service is asked only for a name from the table. For other ids outIcon is not
    // written, so the caller should set it to null beforehand.
    return IsSystemIcon(inResourceID, &name) && GetIconRef(kOnSystemDisk, kSystemIconsCreator, name, outIcon) == noErr;
}

OSStatus CopyArchivedIcon(const ControlIconTypeAndCreator& inNames, IconRef* outIcon)
{
    // The two names are replaced independently: a type of 0 with a creator given asks for the
    // question mark of that creator.
    return GetIconRef(kOnSystemDisk, inNames.creator != 0 ? inNames.creator : OSType { kSystemIconsCreator },
        inNames.type != 0 ? inNames.type : OSType { kQuestionMarkIcon }, outIcon);
}

PxSize SizeOfColorIcon(CIconHandle inIcon)
{
    // The handle is followed without a check, so it must be a loaded icon and not null.
    return ToPxRect((*inIcon)->iconPMap.bounds).size;
}

PxRect CenteredIn(const PxRect& inArea, PxSize inSize)
{
    const PxRect exact = CenteredExactlyIn(inArea, inSize);
    // The final origin is cut, not the offset. A width of 16 in an area 21 wide at 10 gives 12.5
    // and so 12; at 10.5 it gives exactly 13.
    return { { std::trunc(exact.origin.x), std::trunc(exact.origin.y) }, inSize };
}

PxRect CenteredByWholeOffsetsIn(const PxRect& inArea, PxSize inSize)
{
    // Only the offset is cut, so a fraction in the area's own origin survives: 16 in 21 at 10.5
    // gives 2 + 10.5 = 12.5. A content larger than its area has a negative offset, which is cut
    // towards zero: 15 in 10 gives -2, not -3.
    return { { std::trunc((inArea.size.width - inSize.width) / 2) + inArea.origin.x,
                 std::trunc((inArea.size.height - inSize.height) / 2) + inArea.origin.y },
        inSize };
}

PxRect CenteredExactlyIn(const PxRect& inArea, PxSize inSize)
{
    // A content larger than the area sticks out equally on both sides: 15 in 10 starts 2.5 before
    // the area.
    return { { (inArea.size.width - inSize.width) / 2 + inArea.origin.x,
                 (inArea.size.height - inSize.height) / 2 + inArea.origin.y },
        inSize };
}
