// Icon references: counted icons, shared by creator and type.
#include "Sketcha/Icons/Plotting.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwContext.h>
#include <Platform/Files.h>
#include <Platform/Resources.h>

#include <climits>
#include <filesystem>

using namespace Sketcha;

// Keeps a table of counted icons and serves the calls that find, register, override, store and
// plot them. An IconRef is the address of one of these records, which the registry owns; a
// caller's reference is looked up there before it is followed. FindIcon and NewIcon produce
// records, HandOver and HandOverNew pass them to callers with the right count, and ReleaseIconRef
// drops them. Drawing, hit tests and queries about members read the family through Shown, so an
// override affects them all alike.
struct OpaqueIconRef {
    // The original family stays beside the override, so that removing the override needs no
    // reloading.
    const Family& Shown() const { return replacement != nullptr ? *replacement : *family; }
    IconTransformType WithoutNeedlessDarkening(IconTransformType inTransform) const
    {
        // Only the selected flag is dropped; a disabled or open state still applies.
        return isForSelection ? IconTransformType(inTransform & ~kTransformSelected) : inTransform;
    }

    std::shared_ptr<const Family> family;
    std::shared_ptr<const Family> replacement;
    // Nonzero marks a system icon: ReleaseIconRef then keeps its last reference, and
    // _FlattenIconRef writes the type in place of the images.
    OSType systemType = 0;
    // The first owner is whoever had the icon made: the caller for a new family, the registry for
    // a system icon or a variant.
    UInt32 owners = 1;
    /// Drawn in the colours that stand on a selection, which the selected look must not darken.
    bool isForSelection = false;
};

namespace {

using IconName = std::pair<OSType, OSType>;

// Only the first map owns icons. The other two hold bare addresses, so an icon that leaves the
// first must leave the names too.
struct Registry {
    std::map<IconRef, std::unique_ptr<OpaqueIconRef>> icons;
    std::map<IconName, IconRef> names;
    /// The looks of system icons that have artwork of their own, each kept from its first use on.
    std::map<std::pair<IconRef, OSType>, IconRef> variants;
};

Immortal<Registry> sRegistry;

IconRef NewIcon(Family inFamily)
{
    auto icon = std::make_unique<OpaqueIconRef>(std::make_shared<const Family>(std::move(inFamily)));
    // The address is taken before the pointer is moved. Moving a unique_ptr leaves the record
    // where it is, so the key stays right.
    const IconRef reference = icon.get();
    sRegistry->icons[reference] = std::move(icon);
    return reference;
}

/// Borrowed. A system icon is drawn on first use, and keeps a reference of its own from then on.
IconRef FindIcon(IconName inName)
{
    // Names already in the table win, including those registered by callers; drawing is tried only
    // after that.
    if (const auto found = sRegistry->names.find(inName); found != sRegistry->names.end())
        return found->second;
    const IconDrawing drawing = inName.first == kSystemIconsCreator ? SystemIconDrawing(inName.second) : nullptr;
    if (drawing == nullptr)
        return nullptr;
    // The count of one that NewIcon sets belongs to the table here. HandOver adds the caller's
    // own.
    const IconRef icon = NewIcon(Family::FromDrawing(drawing));
    icon->systemType = inName.second;
    return sRegistry->names[inName] = icon;
}

// For icons that somebody already owns: the caller gets one more reference. A missing icon stores
// null and gives noSuchIconErr.
OSErr HandOver(IconRef inIcon, IconRef* outIcon)
{
    if (outIcon == nullptr)
        return paramErr;
    *outIcon = inIcon;
    return inIcon != nullptr ? AcquireIconRef(inIcon) : OSErr { noSuchIconErr };
}

// For icons made just now: their first count goes to the caller, so nothing is acquired. The
// output pointer is checked before the icon is made, since otherwise nobody could release it.
OSErr HandOverNew(std::optional<Family> inFamily, IconRef* outIcon)
{
    if (outIcon == nullptr)
        return paramErr;
    *outIcon = inFamily ? NewIcon(std::move(*inFamily)) : nullptr;
    // Moving the family out leaves the optional engaged, so this test still tells whether there
    // was one.
    return inFamily ? noErr : OSStatus { noIconDataAvailableErr };
}

// The first registration of a name stands. A second one with the same creator and type drops its
// own family and gets the existing icon, with one more owner; it succeeds even if its own data
// could not be parsed.
OSErr Register(IconName inName, std::optional<Family> inFamily, IconRef* outIcon)
{
    if (const IconRef existing = FindIcon(inName))
        return HandOver(existing, outIcon);
    const OSErr status = HandOverNew(std::move(inFamily), outIcon);
    // The name is entered only on success, so that a failed parse leaves no null icon behind. It
    // adds no owner and goes away with the last release.
    if (status == noErr)
        sRegistry->names[inName] = *outIcon;
    return status;
}

// Gives an empty path for a null file or a failed conversion; the error code itself is not passed
// on.
std::string PathOf(const FSRef* inFile)
{
    char path[PATH_MAX] = "";
    return inFile != nullptr && FSRefMakePath(inFile, reinterpret_cast<UInt8*>(path), sizeof path) == noErr ? path : "";
}

// The file is tried as a PNG image first. Anything else is parsed as a stored icon family, and
// bytes that are neither give nothing.
std::optional<Family> ReadIconFile(const FSRef* inFile)
{
    const auto provider = Adopted(DwDataProviderCreateWithFilename(PathOf(inFile).c_str()));
    if (provider == nullptr)
        return std::nullopt;
    const auto image = Adopted(DwImageCreateWithPNGDataProvider(provider, nullptr, true, kDwRenderingIntentDefault));
    if (image == nullptr)
        return Family::Parse(
            { static_cast<const UInt8*>(DwDataProviderGetBytePtr(provider)), DwDataProviderGetSize(provider) });

    // The longer side is scaled to 1 and the shorter one centred, which keeps the proportions in
    // the unit square. An image of 200 by 100 gets the size 1 by 0.5, at x 0 and y 0.25. The side
    // is a float so that these divisions keep their fractions.
    const float side = std::max(DwImageGetWidth(image), DwImageGetHeight(image));
    const DwSize size { DwImageGetWidth(image) / side, DwImageGetHeight(image) / side };
    const DwRect centered { { (1 - size.width) / 2, (1 - size.height) / 2 }, size };
    return Family::FromDrawing([&](DwContextRef inContext) { DwContextDrawImage(inContext, centered, image); });
}

Area AreaOfIcon(const Rect* inRect, IconAlignmentType inAlign, IconRef inIcon)
{
    // An invalid reference covers nothing, so the hit tests built on this answer false without a
    // check of their own.
    return IsValidIconRef(inIcon) ? IconArea(inRect, inIcon->Shown().ImageFor(SizeOf(inRect)), inAlign) : Area();
}

}

OSErr GetIconRef(SInt16, OSType inCreator, OSType inType, IconRef* outIcon)
try {
    IconRef icon = FindIcon({ inCreator, inType });
    // The search widens in steps: the exact name, the system icon of the same type, then the
    // generic document. A request under the system creator itself gets no such substitute and
    // fails when the type is unknown.
    if (icon == nullptr && inCreator != kSystemIconsCreator) {
        icon = FindIcon({ kSystemIconsCreator, inType });
        icon = icon != nullptr ? icon : FindIcon({ kSystemIconsCreator, kGenericDocumentIcon });
    }
    return HandOver(icon, outIcon);
}
PX_CATCH(memFullErr)

OSStatus GetIconRefFromFileInfo(const FSRef* inFile, UniCharCount, const UniChar*, UInt32, const void*,
    IconServicesUsageFlags, IconRef* outIcon, SInt16* outLabel)
try {
    namespace fs = std::filesystem;
    std::error_code error;
    // This overload reports through the error code instead of throwing. A failed query leaves a
    // status that does not count as existing, so it ends in fnfErr too.
    const fs::file_status file = fs::status(PathOf(inFile), error);
    if (!fs::exists(file))
        return fnfErr;
    const bool isProgram = (file.permissions() & fs::perms::owner_exec) != fs::perms::none;
    StoreIfWanted(outLabel, 0);
    // Folders are tested first because their execute bit, which grants searching, is usually set
    // as well; they would otherwise show as applications.
    const OSType type = fs::is_directory(file) ? kGenericFolderIcon
        : isProgram                            ? kGenericApplicationIcon
                                               : kGenericDocumentIcon;
    return GetIconRef(0, kSystemIconsCreator, type, outIcon);
}
PX_CATCH(memFullErr)

OSStatus GetIconRefFromIconFamilyPtr(const IconFamilyResource* inFamily, Size inSize, IconRef* outIcon)
try {
    // A negative size must be turned away before the cast, which would make it an enormous length.
    if (inFamily == nullptr || inSize < 0)
        return paramErr;
    return HandOverNew(
        Family::Parse({ reinterpret_cast<const UInt8*>(inFamily), static_cast<size_t>(inSize) }), outIcon);
}
PX_CATCH(memFullErr)

OSErr RegisterIconRefFromIconFamily(OSType inCreator, OSType inType, IconFamilyHandle inFamily, IconRef* outIcon)
try {
    return Register({ inCreator, inType }, Family::Parse(BytesOf(inFamily)), outIcon);
}
PX_CATCH(memFullErr)

OSStatus RegisterIconRefFromFSRef(OSType inCreator, OSType inType, const FSRef* inFile, IconRef* outIcon)
try {
    return Register({ inCreator, inType }, ReadIconFile(inFile), outIcon);
}
PX_CATCH(memFullErr)

OSErr AcquireIconRef(IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    ++inIcon->owners;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ReleaseIconRef(IconRef inIcon)
try {
    // The last count of a system icon is the registry's. After a first GetIconRef the count is 2;
    // one release brings it to 1, and a further one is refused here instead of freeing an icon
    // that the name table still uses.
    if (!IsValidIconRef(inIcon) || (inIcon->systemType != 0 && inIcon->owners == 1))
        return invalidIconRefErr;
    if (--inIcon->owners == 0) {
        // The record does not know its name, so the table is searched by value. This has to be
        // done along with the erasing below, or FindIcon would hand out a dead address.
        std::erase_if(sRegistry->names, [inIcon](const auto& inEntry) { return inEntry.second == inIcon; });
        sRegistry->icons.erase(inIcon);
    }
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsValidIconRef(IconRef inIcon)
try {
    // Only the address is compared and nothing is read through it, so null or a pointer to a freed
    // record can be asked about.
    return sRegistry->icons.contains(inIcon);
}
PX_CATCH(false)

OSErr OverrideIconRefFromResource(IconRef inIcon, const FSRef* inFile, SInt16 inResourceID)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    // Closed on every way out. A family keeps its members in vectors of its own, so the override
    // outlives the mapped file.
    Owned<MappedResourceFileRef, RMCloseResourceFile> file;
    if (const OSStatus status = RMOpenResourceFileRef(inFile, 0, 0, file.Out()); status != noErr)
        return static_cast<OSErr>(status);
    Size size = 0;
    const auto* bytes = static_cast<const UInt8*>(RMGetResource(file, kIconFamilyType, inResourceID, &size, 0));
    if (bytes == nullptr)
        return resNotFound;
    // Parsed before anything is changed: a failure leaves an earlier override in place.
    auto family = Family::Parse({ bytes, static_cast<size_t>(size) });
    if (!family)
        return noIconDataAvailableErr;
    inIcon->replacement = std::make_shared<const Family>(std::move(*family));
    return noErr;
}
PX_CATCH(memFullErr)

OSErr RemoveIconRefOverride(IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    inIcon->replacement = nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetIconSizesFromIconRef(
    IconSelectorValue inSelector, IconSelectorValue* outSelector, IconServicesUsageFlags, IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    IconSelectorValue present = 0;
    for (const auto& [type, bit] : MemberTypes()) {
        // Members without a bit of their own carry the selector of everything. Adding that would
        // claim that all sizes are present, so they are passed over.
        if (bit != kSelectorAllAvailableData && IsDataAvailableInIconRef(type, inIcon))
            present |= bit;
    }
    // The answer is cut down to the bits asked about.
    StoreIfWanted(outSelector, present & inSelector);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsDataAvailableInIconRef(OSType inMemberType, IconRef inIcon)
try {
    return IsValidIconRef(inIcon) && !inIcon->Shown().Member(inMemberType).empty();
}
PX_CATCH(false)

OSErr IconRefToIconFamily(IconRef inIcon, IconSelectorValue inSelector, IconFamilyHandle* outFamily)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    if (outFamily == nullptr)
        return paramErr;
    *outFamily = reinterpret_cast<IconFamilyHandle>(inIcon->Shown().Flatten(inSelector));
    return *outFamily != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

// A system icon is stored as its creator and type, any other as its family.
OSStatus _FlattenIconRef(IconRef inIcon, Handle* outBytes)
try {
    // The general path also takes the bad arguments, as it gives the fitting error for each. A
    // system icon becomes eight bytes, creator then type, even while it is overridden.
    if (!IsValidIconRef(inIcon) || inIcon->systemType == 0 || outBytes == nullptr)
        return IconRefToIconFamily(inIcon, kSelectorAllAvailableData, reinterpret_cast<IconFamilyHandle*>(outBytes));
    *outBytes =
        CopyToHandle(BigEndianWriter().Write<OSType>(kSystemIconsCreator).Write<OSType>(inIcon->systemType).Bytes());
    return *outBytes != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

OSStatus _UnlattenIconRef(Handle inBytes, IconRef* outIcon)
try {
    BigEndianReader reader(BytesOf(inBytes));
    // The first four bytes decide. With the system creator the next four are the type, and
    // GetIconRef shares the existing icon; otherwise the whole handle is parsed again from its
    // start.
    if (reader.Read<OSType>() == kSystemIconsCreator)
        return GetIconRef(0, kSystemIconsCreator, reader.Read<OSType>(), outIcon);
    return HandOverNew(Family::Parse(BytesOf(inBytes)), outIcon);
}
PX_CATCH(memFullErr)

OSErr PlotIconRef(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, IconServicesUsageFlags,
    IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    // The rectangle's size picks the family member, so that as little scaling as possible is left
    // to the drawing.
    return PlotInPort(
        inRect, inIcon->Shown().ImageFor(SizeOf(inRect)), { inAlign, inIcon->WithoutNeedlessDarkening(inTransform) });
}
PX_CATCH(memFullErr)

OSStatus PlotIconRefInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, const RGBColor* inLabelColor, PlotIconRefFlags, IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    return PlotInContext(inContext, inRect, inIcon->Shown().ImageFor(SizeOf(inRect)),
        { inAlign, inIcon->WithoutNeedlessDarkening(inTransform), inLabelColor });
}
PX_CATCH(memFullErr)

OSStatus PlotIconRefInDwContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, const RGBColor* inLabelColor, PlotIconRefFlags inFlags, IconRef inIcon)
try {
    return PlotIconRefInContext(inContext, inRect, inAlign, inTransform, inLabelColor, inFlags, inIcon);
}
PX_CATCH(memFullErr)

OSErr IconRefToRgn(
    RgnHandle outRegion, const Rect* inRect, IconAlignmentType inAlign, IconServicesUsageFlags, IconRef inIcon)
try {
    if (!IsValidIconRef(inIcon))
        return invalidIconRefErr;
    Store(outRegion, AreaOfIcon(inRect, inAlign, inIcon));
    return SkError();
}
PX_CATCH(memFullErr)

Boolean PtInIconRef(
    const Point* inPoint, const Rect* inRect, IconAlignmentType inAlign, IconServicesUsageFlags, IconRef inIcon)
try {
    return inPoint != nullptr && AreaOfIcon(inRect, inAlign, inIcon).Contains(inPoint->h, inPoint->v);
}
PX_CATCH(false)

Boolean RectInIconRef(
    const Rect* inTestRect, const Rect* inIconRect, IconAlignmentType inAlign, IconServicesUsageFlags, IconRef inIcon)
try {
    if (inTestRect == nullptr)
        return false;
    // The rectangle must share at least one covered pixel with the icon; lying over its clear
    // parts is not enough.
    return !(AreaOfIcon(inIconRect, inAlign, inIcon) & Area(ToBox(inTestRect))).IsEmpty();
}
PX_CATCH(false)

IconRef GetIconRefVariant(IconRef inIcon, OSType inVariant, IconTransformType* outTransform)
try {
    if (!IsValidIconRef(inIcon))
        return nullptr;
    IconRef look = inIcon;
    // This transform stands only when the icon has no artwork for the variant. The same icon is
    // then returned, to be drawn with the open look.
    IconTransformType transform = inVariant == kOpenIconVariant ? kTransformOpen : kTransformNone;
    const std::pair key { inIcon, inVariant };
    if (const auto found = sRegistry->variants.find(key); found != sRegistry->variants.end()) {
        look = found->second;
        // Artwork of its own already shows the variant, so a transform on top would apply the
        // effect twice.
        transform = kTransformNone;
    } else if (const IconDrawing drawing = SystemIconVariantDrawing(inIcon->systemType, inVariant)) {
        // The system's own looks of an icon are those of a selected row.
        look = sRegistry->variants[key] = NewIcon(Family::FromDrawing(drawing));
        // The count from NewIcon is the table's, which keeps the look for later calls.
        look->isForSelection = true;
        transform = kTransformNone;
    }
    if (outTransform != nullptr)
        *outTransform = transform;
    // The caller gets a reference to release in all cases, even when the look is the very icon
    // passed in.
    AcquireIconRef(look);
    return look;
}
PX_CATCH(nullptr)
