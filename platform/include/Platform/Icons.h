// Icon services: shared icon references, suites, families, colour icons and plain icons.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/SketchaTypes.h>

PX_BEGIN_C

struct FSRef;

typedef Handle IconSuiteRef;
/// Big-endian: 'icns' and the total length, then each member's type, length (these 8 bytes included) and data.
typedef struct IconFamilyResource IconFamilyResource, *IconFamilyPtr, **IconFamilyHandle;

enum PX_TYPED(OSStatus) {
    noMaskFoundErr = -1000,
    invalidIconRefErr = -2580,
    noSuchIconErr = -2581,
    noIconDataAvailableErr = -2582
};

typedef SInt16 IconAlignmentType;
/// Where the icon's visible part goes within the rectangle.
enum PX_TYPED(IconAlignmentType) {
    kAlignNone = 0,
    kAlignVerticalCenter = 1,
    kAlignTop = 2,
    kAlignBottom = 3,
    kAlignHorizontalCenter = 4,
    kAlignAbsoluteCenter = 5,
    kAlignCenterTop = 6,
    kAlignCenterBottom = 7,
    kAlignLeft = 8,
    kAlignCenterLeft = 9,
    kAlignTopLeft = 10,
    kAlignBottomLeft = 11,
    kAlignRight = 12,
    kAlignCenterRight = 13,
    kAlignTopRight = 14,
    kAlignBottomRight = 15,
};

typedef SInt16 IconTransformType;
enum PX_TYPED(SInt32) {
    kTransformNone = 0,
    kTransformDisabled = 1,
    kTransformOffline = 2,
    kTransformOpen = 3,
    kTransformSelected = 0x4000,
    kTransformSelectedDisabled = 0x4001,
    kTransformShadow = 0x8000, ///< the icon's shape in translucent black
};

typedef UInt32 IconSelectorValue;
/// One byte for each size, and in it one bit for each depth.
enum PX_TYPED(IconSelectorValue) {
    kSelectorLarge1Bit = 0x00000001,
    kSelectorSmall1Bit = 0x00000100,
    kSelectorMini1Bit = 0x00010000,
    kSelectorHuge1Bit = 0x01000000,
    kSelectorAll1BitData = 0x01010101,
    kSelectorAllLargeData = 0x000000FF,
    kSelectorAllSmallData = 0x0000FF00,
    kSelectorAllMiniData = 0x00FF0000,
    kSelectorAllHugeData = 0xFF000000,
    kSelectorAllAvailableData = 0xFFFFFFFF,
};

/// The members of suites and families. Large is 32 pixels square, small 16, huge 48, thumbnail 128; mini is 16 by 12.
/// A 1-bit mask member holds the image and then its mask. 32-bit data is 0x00RRGGBB, or three run-length coded planes.
enum PX_TYPED(OSType) {
    kIconFamilyType = 'icns',
    kLarge1BitMask = 'ICN#',
    kLarge4BitData = 'icl4',
    kLarge8BitData = 'icl8',
    kLarge32BitData = 'il32',
    kLarge8BitMask = 'l8mk',
    kSmall1BitMask = 'ics#',
    kSmall4BitData = 'ics4',
    kSmall8BitData = 'ics8',
    kSmall32BitData = 'is32',
    kSmall8BitMask = 's8mk',
    kMini1BitMask = 'icm#',
    kMini4BitData = 'icm4',
    kMini8BitData = 'icm8',
    kHuge1BitMask = 'ich#',
    kHuge4BitData = 'ich4',
    kHuge8BitData = 'ich8',
    kHuge32BitData = 'ih32',
    kHuge8BitMask = 'h8mk',
    kThumbnail32BitData = 'it32',
    kThumbnail8BitMask = 't8mk',
};

/// The system's icons.
enum PX_TYPED(OSType) {
    kSystemIconsCreator = 'kivs',
    kAlertStopIcon = 'stop',
    kAlertNoteIcon = 'note',
    kAlertCautionIcon = 'caut',
    kHelpIcon = 'help',
    kQuestionMarkIcon = 'ques',
    kLockedIcon = 'lock',
    kUnlockedIcon = 'ulck',
    kBackwardArrowIcon = 'baro',
    kForwardArrowIcon = 'faro',
    kAlternateBackwardArrowIcon = 'sbar',
    kGenericApplicationIcon = 'APPL',
    kGenericDocumentIcon = 'docu',
    kGenericFolderIcon = 'fldr',
    kGenericFileServerIcon = 'srvr',
    kToolbarCustomizeIcon = 'tcus',
    kRightContainerArrowIcon = 'rcar',
    kOpenIconVariant = 'open',
};

typedef UInt32 IconServicesUsageFlags;
enum PX_TYPED(IconServicesUsageFlags) {
    kIconServicesNormalUsageFlag = 0
};
typedef UInt32 PlotIconRefFlags;
enum PX_TYPED(PlotIconRefFlags) {
    kPlotIconRefNormalFlags = 0
};

/// The one icon of that creator and type, with a reference for the caller to release. Another creator's unregistered
/// type gives the system's icon of that type, or the generic document; an unknown system icon gives noSuchIconErr.
PLEXA_EXPORT OSErr GetIconRef(SInt16 inVolume, OSType inCreator, OSType inType, IconRef* outIcon);
/// The generic folder, application or document icon for a file, which the caller releases. `outLabel` may be null.
PLEXA_EXPORT OSStatus GetIconRefFromFileInfo(const struct FSRef* inFile, UniCharCount inNameLength,
    const UniChar* inName, UInt32 inWhichInfo, const void* inCatalogInfo, IconServicesUsageFlags inFlags,
    IconRef* outIcon, SInt16* outLabel);
/// A new unregistered icon from a copy of the family, which the caller releases.
PLEXA_EXPORT OSStatus GetIconRefFromIconFamilyPtr(const IconFamilyResource* inFamily, Size inSize, IconRef* outIcon);
/// Registers an icon until its last reference goes; the caller has one. An icon already registered is returned as it
/// is.
PLEXA_EXPORT OSErr RegisterIconRefFromIconFamily(
    OSType inCreator, OSType inType, IconFamilyHandle inFamily, IconRef* outIcon);
/// The same from a file that holds a family or a PNG image.
PLEXA_EXPORT OSStatus RegisterIconRefFromFSRef(
    OSType inCreator, OSType inType, const struct FSRef* inFile, IconRef* outIcon);
/// Forgets the creator and type; references that are held stay good.
PLEXA_EXPORT OSErr AcquireIconRef(IconRef inIcon);
PLEXA_EXPORT OSErr ReleaseIconRef(IconRef inIcon);
PLEXA_EXPORT Boolean IsValidIconRef(IconRef inIcon);
/// Makes an icon look like another, or like the 'icns' resource of a file, until the override is removed.
PLEXA_EXPORT OSErr OverrideIconRefFromResource(IconRef inIcon, const struct FSRef* inFile, SInt16 inResourceID);
PLEXA_EXPORT OSErr RemoveIconRefOverride(IconRef inIcon);
/// Which of the selected members the icon can show without scaling.
PLEXA_EXPORT OSErr GetIconSizesFromIconRef(
    IconSelectorValue inSelector, IconSelectorValue* outSelector, IconServicesUsageFlags inFlags, IconRef inIcon);
PLEXA_EXPORT Boolean IsDataAvailableInIconRef(OSType inMemberType, IconRef inIcon);
/// A new family, which the caller disposes of as a handle.
PLEXA_EXPORT OSErr IconRefToIconFamily(IconRef inIcon, IconSelectorValue inSelector, IconFamilyHandle* outFamily);
/// An icon as a new handle of bytes that may be stored, and back as a reference to release. A system icon stays itself.
PLEXA_EXPORT OSStatus _FlattenIconRef(IconRef inIcon, Handle* outBytes);
PLEXA_EXPORT OSStatus _UnlattenIconRef(Handle inBytes, IconRef* outIcon);

/// Icons are scaled to the rectangle: in the current port, or upright in a context whose y axis points up.
PLEXA_EXPORT OSErr PlotIconRef(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform,
    IconServicesUsageFlags inFlags, IconRef inIcon);
/// The label colour, which may be null, tints the icon.
PLEXA_EXPORT OSStatus PlotIconRefInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, const RGBColor* inLabelColor, PlotIconRefFlags inFlags, IconRef inIcon);
PLEXA_EXPORT OSStatus PlotIconRefInDwContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, const RGBColor* inLabelColor, PlotIconRefFlags inFlags, IconRef inIcon);
/// These follow the icon's mask.
PLEXA_EXPORT OSErr IconRefToRgn(
    RgnHandle outRegion, const Rect* inRect, IconAlignmentType inAlign, IconServicesUsageFlags inFlags, IconRef inIcon);
PLEXA_EXPORT Boolean PtInIconRef(const Point* inPoint, const Rect* inRect, IconAlignmentType inAlign,
    IconServicesUsageFlags inFlags, IconRef inIcon);
/// Whether any of the icon's shape, drawn in inIconRect, lies in the test rectangle.
PLEXA_EXPORT Boolean RectInIconRef(const Rect* inTestRect, const Rect* inIconRect, IconAlignmentType inAlign,
    IconServicesUsageFlags inFlags, IconRef inIcon);
/// A look of the icon, such as kOpenIconVariant, for the caller to release, with the transform to draw it in. An
/// icon without that look gives itself; its open look is then the open transform. Null for an invalid icon.
PLEXA_EXPORT IconRef GetIconRefVariant(IconRef inIcon, OSType inVariant, IconTransformType* outTransform);

typedef OSErr (*IconActionProcPtr)(ResType inType, Handle* ioMember, void* inUserData);
typedef IconActionProcPtr IconActionUPP;

/// A suite holds one handle for each member type. The caller disposes of it, with or without those handles.
PLEXA_EXPORT OSErr NewIconSuite(IconSuiteRef* outSuite);
/// A suite of copies of the selected resources of that id, or of the members of its 'icns'. It is empty if there are
/// none.
PLEXA_EXPORT OSErr GetIconSuite(IconSuiteRef* outSuite, SInt16 inResourceID, IconSelectorValue inSelector);
PLEXA_EXPORT OSErr DisposeIconSuite(IconSuiteRef inSuite, Boolean inDisposeMembers);
/// The live suite whose handle has these low 32 bits, or null.
PLEXA_EXPORT IconSuiteRef _FindIconSuite(UInt32 inToken);
PLEXA_EXPORT OSErr AddIconToSuite(Handle inMember, IconSuiteRef inSuite, ResType inType);
PLEXA_EXPORT OSErr GetIconFromSuite(Handle* outMember, IconSuiteRef inSuite, ResType inType);
/// Calls the procedure for each selected type, present or not, until it fails.
PLEXA_EXPORT OSErr IconSuiteToIconFamily(
    IconSuiteRef inSuite, IconSelectorValue inSelector, IconFamilyHandle* outFamily);
PLEXA_EXPORT OSErr IconFamilyToIconSuite(
    IconFamilyHandle inFamily, IconSelectorValue inSelector, IconSuiteRef* outSuite);
/// noMaskFoundErr when the suite has nothing to show.
PLEXA_EXPORT OSErr PlotIconSuite(
    const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, IconSuiteRef inSuite);
PLEXA_EXPORT OSStatus _PlotIconSuiteInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, IconSuiteRef inSuite);
PLEXA_EXPORT Boolean PtInIconSuite(Point inPoint, const Rect* inRect, IconAlignmentType inAlign, IconSuiteRef inSuite);

/// The rows of the mask and then those of the black-and-white form follow in `iconMaskData`; `iconData` holds the
/// pixels.
typedef struct CIcon {
    PixMap iconPMap;
    BitMap iconMask;
    BitMap iconBMap;
    Handle iconData;
    SInt16 iconMaskData[1];
} CIcon, *CIconPtr, **CIconHandle;

/// A new icon from a 'cicn' resource, or null. The caller disposes of it.
PLEXA_EXPORT CIconHandle GetCIcon(SInt16 inResourceID);
PLEXA_EXPORT void DisposeCIcon(CIconHandle inIcon);
PLEXA_EXPORT void PlotCIcon(const Rect* inRect, CIconHandle inIcon);
PLEXA_EXPORT OSErr PlotCIconHandle(
    const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, CIconHandle inIcon);
PLEXA_EXPORT OSStatus _PlotCIconHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, CIconHandle inIcon);

/// An 'ICON' resource (32 by 32 bits) or the system's alert icon 0, 1 or 2; not to be disposed of. Null if there is
/// neither.
PLEXA_EXPORT Handle GetIcon(SInt16 inResourceID);
/// These take an 'ICON', an 'ICN#', or a 'SICN' of less than 128 bytes.
PLEXA_EXPORT void PlotIcon(const Rect* inRect, Handle inIcon);
PLEXA_EXPORT OSErr PlotIconHandle(
    const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, Handle inIcon);
PLEXA_EXPORT OSStatus _PlotIconHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, Handle inIcon);
/// The first 16 by 16 icon of a 'SICN' list.
PLEXA_EXPORT OSStatus _PlotSICNHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, Handle inIcon);

PX_END_C
