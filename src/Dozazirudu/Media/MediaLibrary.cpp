// The late binding of the media library.

#include "Dozazirudu/Media/MediaLibrary.h"

#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Components.h>
#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Platform/Loader.h>

#include <algorithm>
#include <array>
#include <span>

namespace {

// Both slashes are part of the constant because PlugInPath joins it directly between folder and
// name: "/A/B" and "X" give "/A/B/PlugIns/X".
constexpr char kPlugInsFolder[] = "/PlugIns/";
constexpr size_t kMaxPathBytes = 4096;

/// One function of the library: its address is looked up at every call until it is found, then kept.
template<typename Proc>
Proc Bound(Proc& ioCached, const char* inName)
{
    // The slot is the static of the calling wrapper. A failed lookup leaves it null, so the next
    // call through that wrapper looks again and is reported again; a found address is not looked
    // up twice.
    if (ioCached == nullptr) {
        // The cast is unchecked: the name and the Proc type meet only in the MEDIA_CALL line, so a
        // type that differs from the exported function's signature would compile and then call it
        // wrongly.
        ioCached = reinterpret_cast<Proc>(LookupOrNullSymbol(inName, MediaLibraryPath().c_str()));
        PX_CHECK_AS(ioCached != nullptr, "vector != NULL", inName);
    }
    return ioCached;
}

/// Calls the function of that name, or answers the failure.
#define MEDIA_CALL(name, type, failure, ...)                                                                           \
    static type sProc = nullptr;                                                                                       \
    const type proc = Bound(sProc, name);                                                                              \
    return proc != nullptr ? proc(__VA_ARGS__) : (failure)

// What the importer and atom calls answer when no function is bound, with two exceptions that
// answer 0: the type count and the child search.
constexpr OSErr kMissing = kMvNoImporterErr;
constexpr OSErr kMissingMovies = unimpErr;

/// The importer components that stand for the library's graphics importers: their maker, their version, and the
/// most types that the library is asked for.
constexpr OSType kImporterManufacturer = 'plxm';
constexpr ComponentResult kImporterComponentVersion = 0x00010000;
// Sizes the array handed to the library and caps the count that comes back, so types past the 64th
// are not installed.
constexpr SInt32 kMaxImporterTypes = 64;

/// An importer component answers the requests that every component takes; the image itself is decoded through
/// the library's own calls.
ComponentResult ImporterComponentEntry(ComponentParameters* inParams, Handle)
{
    // Open and close have nothing to set up or release, since the component keeps no storage of
    // its own; they need only succeed for the Component Manager to hand out an instance.
    switch (inParams->what) {
    case kComponentOpenSelect:
    case kComponentCloseSelect: return noErr;
    case kComponentVersionSelect: return kImporterComponentVersion;
    case kComponentCanDoSelect:
        // The standard selectors are adjacent negative numbers, from version (-4) up to open (-1),
        // so one range test covers the four cases above: -3 gives 1, -5 gives 0. A new case
        // outside that range has to be added here too.
        return inParams->params[0] >= kComponentVersionSelect && inParams->params[0] <= kComponentOpenSelect;
    default: return badComponentSelector;
    }
}

bool IsImporterInstalled(OSType inType)
{
    // The zero flags and mask leave the flags out of the comparison, and the null start searches
    // from the head of the list. The maker narrows the match, so another maker's importer for the
    // same type does not count as installed.
    const ComponentDescription installed { kGraphicsImporterComponentType, inType, kImporterManufacturer, 0, 0 };
    return FindNextComponent(nullptr, &installed) != nullptr;
}

}

void* LookupOrNullSymbol(const char* inSymbol, const char* inLibraryPath)
{
    // The loader's status is not looked at: null is what tells the caller that no address was
    // delivered, so the variable has to start as null.
    void* address = nullptr;
    GetLoaderEntryPoint(inLibraryPath, inSymbol, &address);
    return address;
}

std::string PlugInPath(const char* inName)
{
    // A Copy call hands over a reference that the caller owns; Adopted takes it without a further
    // retain and Ref releases it on each return.
    const Ref<KyURLRef> bundle = Adopted(KyBundleCopyBundleURL(PlexkitGetBundle()));
    std::array<UInt8, kMaxPathBytes> folder {};
    // No bundle, or a path that does not fit the 4096 bytes, gives an empty string. The true asks
    // for an absolute path, so the result does not depend on the current directory.
    if (bundle == nullptr || !KyURLGetFileSystemRepresentation(bundle, true, folder.data(), folder.size()))
        return {};
    return reinterpret_cast<const char*>(folder.data()) + std::string(kPlugInsFolder) + inName;
}

const std::string& MediaLibraryPath()
{
    // The string is made once and deliberately never deleted, so the reference stays valid even
    // for calls made while static objects are being destroyed. An empty path is kept as well:
    // later lookups repeat the symbol search, but not the search for the bundle.
    static auto* const sPath = new std::string(PlugInPath(kMediaLibraryName));
    return *sPath;
}

namespace Media {

OSErr GetGraphicsImporterForFile(const FSSpec* inFile, GraphicsImportComponent* outImporter)
{
    // When the function is not bound, outImporter is not written, so the status has to be checked
    // before it is read. The same holds for the out parameters of the other wrappers.
    MEDIA_CALL("GetGraphicsImporterForFile", GetGraphicsImporterForFileProc, kMissing, inFile, outImporter);
}

OSErr GetGraphicsImporterForFileWithFlags(const FSSpec* inFile, GraphicsImportComponent* outImporter, SInt32 inFlags)
{
    MEDIA_CALL("GetGraphicsImporterForFileWithFlags", GetGraphicsImporterForFileWithFlagsProc, kMissing, inFile,
        outImporter, inFlags);
}

OSErr OpenGraphicsImporterForType(OSType inType, GraphicsImportComponent* outImporter)
{
    // The exported name carries an Mv prefix that the wrapper's name lacks; the lookup goes by the
    // string, so the two may differ. The next wrappers, down to the type count, do the same.
    MEDIA_CALL("MvOpenGraphicsImporterForType", MvOpenGraphicsImporterForTypeProc, kMissing, inType, outImporter);
}

OSErr CloseGraphicsImporter(GraphicsImportComponent inImporter)
{
    MEDIA_CALL("MvCloseGraphicsImporter", MvCloseGraphicsImporterProc, kMissing, inImporter);
}

OSErr GetGraphicsImporterType(GraphicsImportComponent inImporter, OSType* outType)
{
    MEDIA_CALL("MvGetGraphicsImporterType", MvGetGraphicsImporterTypeProc, kMissing, inImporter, outType);
}

SInt32 CountGraphicsImporterTypes(OSType* outTypes, SInt32 inCapacity)
{
    // The failure value is a count, not an error code: with no function bound the library appears
    // to have no types, and InstallGraphicsImporterComponents then installs nothing and succeeds.
    MEDIA_CALL("MvCountGraphicsImporterTypes", MvCountGraphicsImporterTypesProc, 0, outTypes, inCapacity);
}

OSStatus GraphicsImportDraw(GraphicsImportComponent inImporter)
{
    MEDIA_CALL("GraphicsImportDraw", GraphicsImportDrawProc, kMissing, inImporter);
}

OSStatus GraphicsImportValidate(GraphicsImportComponent inImporter, Boolean* outValid)
{
    MEDIA_CALL("GraphicsImportValidate", GraphicsImportValidateProc, kMissing, inImporter, outValid);
}

OSStatus GraphicsImportGetNaturalBounds(GraphicsImportComponent inImporter, Rect* outBounds)
{
    MEDIA_CALL("GraphicsImportGetNaturalBounds", GraphicsImportRectProc, kMissing, inImporter, outBounds);
}

OSStatus GraphicsImportGetBoundsRect(GraphicsImportComponent inImporter, Rect* outBounds)
{
    // Shares its Proc type with the natural bounds call but not its slot: each expansion of the
    // macro declares a static of its own, so the two addresses cannot be mixed up.
    MEDIA_CALL("GraphicsImportGetBoundsRect", GraphicsImportRectProc, kMissing, inImporter, outBounds);
}

OSStatus GraphicsImportSetBoundsRect(GraphicsImportComponent inImporter, const Rect* inBounds)
{
    MEDIA_CALL("GraphicsImportSetBoundsRect", GraphicsImportSetBoundsRectProc, kMissing, inImporter, inBounds);
}

OSStatus GraphicsImportSetClip(GraphicsImportComponent inImporter, RgnHandle inClip)
{
    MEDIA_CALL("GraphicsImportSetClip", GraphicsImportSetClipProc, kMissing, inImporter, inClip);
}

OSStatus GraphicsImportSetGWorld(GraphicsImportComponent inImporter, CGrafPtr inPort, GDHandle inDevice)
{
    MEDIA_CALL("GraphicsImportSetGWorld", GraphicsImportSetGWorldProc, kMissing, inImporter, inPort, inDevice);
}

OSStatus GraphicsImportSetDataHandle(GraphicsImportComponent inImporter, Handle inData)
{
    MEDIA_CALL("GraphicsImportSetDataHandle", GraphicsImportSetDataHandleProc, kMissing, inImporter, inData);
}

OSStatus GraphicsImportGetDataHandle(GraphicsImportComponent inImporter, Handle* outData)
{
    MEDIA_CALL("GraphicsImportGetDataHandle", GraphicsImportGetDataHandleProc, kMissing, inImporter, outData);
}

OSStatus GraphicsImportSetDataReference(GraphicsImportComponent inImporter, Handle inReference, OSType inType)
{
    MEDIA_CALL("GraphicsImportSetDataReference", GraphicsImportSetDataReferenceProc, kMissing, inImporter, inReference,
        inType);
}

OSStatus GraphicsImportGetDataOffsetAndSize(GraphicsImportComponent inImporter, UInt32* outOffset, UInt32* outSize)
{
    MEDIA_CALL("GraphicsImportGetDataOffsetAndSize", GraphicsImportGetDataOffsetAndSizeProc, kMissing, inImporter,
        outOffset, outSize);
}

OSStatus GraphicsImportReadData(GraphicsImportComponent inImporter, void* outBuffer, UInt32 inOffset, UInt32 inSize)
{
    MEDIA_CALL("GraphicsImportReadData", GraphicsImportReadDataProc, kMissing, inImporter, outBuffer, inOffset, inSize);
}

OSStatus GraphicsImportGetAsPicture(GraphicsImportComponent inImporter, PicHandle* outPicture)
{
    MEDIA_CALL("GraphicsImportGetAsPicture", GraphicsImportGetAsPictureProc, kMissing, inImporter, outPicture);
}

OSStatus GraphicsImportCreateDwImage(GraphicsImportComponent inImporter, DwImageRef* outImage, UInt32 inFlags)
{
    MEDIA_CALL("GraphicsImportCreateDwImage", GraphicsImportCreateDwImageProc, kMissing, inImporter, outImage, inFlags);
}

OSStatus GraphicsImportGetMIMETypeList(GraphicsImportComponent inImporter, MvAtomContainer* outList)
{
    MEDIA_CALL("GraphicsImportGetMIMETypeList", GraphicsImportGetMIMETypeListProc, kMissing, inImporter, outList);
}

MvAtom MvFindChildByID(MvAtomContainer inContainer, MvAtom inParent, OSType inType, SInt16 inID, SInt16* outIndex)
{
    // Answers atom 0, which is also how a child that was not found is told, so callers need no
    // separate test for an unbound function.
    MEDIA_CALL("MvFindChildByID", MvFindChildByIDProc, 0, inContainer, inParent, inType, inID, outIndex);
}

OSErr MvCopyAtomDataToPtr(MvAtomContainer inContainer, MvAtom inAtom, Boolean inSizeOrLessOK, SInt32 inSize,
    void* outData, SInt32* outActualSize)
{
    MEDIA_CALL("MvCopyAtomDataToPtr", MvCopyAtomDataToPtrProc, kMissing, inContainer, inAtom, inSizeOrLessOK, inSize,
        outData, outActualSize);
}

OSErr MvDisposeAtomContainer(MvAtomContainer inContainer)
{
    MEDIA_CALL("MvDisposeAtomContainer", MvDisposeAtomContainerProc, kMissing, inContainer);
}

OSStatus InstallGraphicsImporterComponents()
{
    std::array<OSType, kMaxImporterTypes> types {};
    // The count comes from the library, so it is forced into the array's range before it sizes the
    // span: 70 becomes 64, and a negative answer becomes 0.
    const SInt32 count =
        std::clamp<SInt32>(CountGraphicsImporterTypes(types.data(), kMaxImporterTypes), 0, kMaxImporterTypes);
    for (const OSType type : std::span(types).first(static_cast<size_t>(count))) {
        // Makes repeated calls harmless, and covers a type listed twice, since the first
        // registration is found when the second comes up.
        if (IsImporterInstalled(type))
            continue;
        // Type, subtype and maker have to equal those that IsImporterInstalled searches for;
        // otherwise each call would register the same types again.
        const ComponentDescription importer { kGraphicsImporterComponentType, type, kImporterManufacturer, 0, 0 };
        // A description and an entry are given, so only memory can keep the component from being registered.
        if (RegisterComponent(&importer, ImporterComponentEntry, 0, nullptr, nullptr, nullptr) == nullptr)
            return memFullErr;
    }
    // An early memFullErr leaves the types registered so far in place; a later call skips them and
    // goes on with the rest.
    return noErr;
}

OSErr EnterMovies()
{
    // The function takes no arguments, so the macro's variable part is empty and the call becomes
    // proc().
    MEDIA_CALL("EnterMovies", EnterMoviesProc, kMissingMovies);
}

OSStatus PxMovieViewCreate(Movie inMovie, OptionBits inAttributes, PxViewRef* outView)
{
    MEDIA_CALL("PxMovieViewCreate", PxMovieViewCreateProc, kMissingMovies, inMovie, inAttributes, outView);
}

}
