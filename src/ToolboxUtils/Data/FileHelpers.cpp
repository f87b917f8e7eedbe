// Helpers for files, stored collections and checksums.

#include "ToolboxUtils/Data/FileHelpers.h"

#include "Support/ByteStream.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Collections.h>
#include <Platform/Memory.h>
#include <Platform/Processes.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>

namespace {

// Describes files to the File Manager and its neighbours, loads collections out of resources and
// computes checksums. The file routines turn a reference, open file number, process or folder into
// an FSSpec and pass on the system's result code, except that a folder search answers every
// failure with fnfErr. The stored defaults go through the general collection loader once and are
// then shared, while the handle checksum is the pointer checksum run over the handle's block.
constexpr UInt32 kParentOfVolumeRoot = 1;
constexpr OSType kVolumeFileType = 'disk';
constexpr OSType kFolderFileType = 'fold';
constexpr OSType kSystemFileCreator = 'KIVS';
constexpr ResType kToolboxDefaultsType = 'tbdf';
constexpr ResID kToolboxDefaultsID = -20233;
constexpr UInt32 kEvenBits = 0x55555555;

}

OSStatus BuildDragFileFlavor(const FSRef* inFile, FileFlavor* outFlavor)
{
    FSCatalogInfo info {};
    PX_TRY(FSGetCatalogInfo(
               inFile, kFSCatInfoNodeFlags | kFSCatInfoFileInfo, &info, nullptr, &outFlavor->fileSpec, nullptr),
        "CannotGetFileInfo");

    // The volume test comes first because a volume's root is also a directory; without it a disk
    // would be dragged as a folder.
    const bool isVolume = outFlavor->fileSpec.parID == kParentOfVolumeRoot;
    const bool isFile = !isVolume && (info.nodeFlags & kFSNodeIsDirectoryMask) == 0;
    outFlavor->fdFlags = info.fileInfo.fileFlags;
    outFlavor->fileCreator = isFile ? info.fileInfo.fileCreator : kSystemFileCreator;
    if (isFile)
        outFlavor->fileType = info.fileInfo.fileType;
    else
        outFlavor->fileType = isVolume ? kVolumeFileType : kFolderFileType;
    return noErr;
}

OSStatus ResolveAliasQuiet(const FSRef* inFromFile, AliasHandle inAlias, FSRef* outTarget, Boolean* outWasChanged)
{
    SInt16 count = 1;
    FSRef match {};
    PX_PROPAGATE(FSMatchAliasNoUI(
        inFromFile, kARMMountVol | kARMNoUI | kARMMultVols | kARMSearch, inAlias, &count, &match, outWasChanged));
    StoreIfWanted(outTarget, match);
    return noErr;
}

bool FSpEqual(const FSSpec* inSpec1, const FSSpec* inSpec2)
{
    // Names match without regard to case but with regard to accents, and only within the same
    // volume and parent folder.
    return inSpec1->vRefNum == inSpec2->vRefNum && inSpec1->parID == inSpec2->parID
        && EqualString(inSpec1->name, inSpec2->name, false, true);
}

OSErr GetFSSpecFromFileRefNum(SInt16 inRefNum, FSSpec* outSpec)
{
    FSRef file {};
    PX_PROPAGATE(FSGetOpenFileRef(inRefNum, &file));
    return FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, outSpec, nullptr);
}

OSErr GetProcessFSSpec(const ProcessSerialNumber* inProcess, FSSpec* outSpec)
{
    // The length has to be set before the call. The name pointer stays null, so only the spec is
    // filled in.
    ProcessInfoRec info = { .processInfoLength = sizeof(info), .processAppSpec = outSpec };
    return GetProcessInformation(inProcess, &info);
}

OSErr FindFileInFolderByTypeAndCreator(
    FSVolumeRefNum inVolume, SInt32 inFolderID, OSType inType, OSType inCreator, FSSpec* outSpec)
{
    // The name stays empty, so the spec stands for the folder with this ID and not for an item in
    // it.
    const FSSpec folderSpec = { inVolume, inFolderID };
    FSRef folder {};
    Owned<FSIterator, FSCloseIterator> iterator;
    if (FSpMakeFSRef(&folderSpec, &folder) != noErr || FSOpenIterator(&folder, kFSIterateFlat, iterator.Out()) != noErr)
        return fnfErr;

    FSCatalogInfo info {};
    FSSpec spec {};
    FSCatalogBulkParam next = { iterator, 1, 0, kFSCatInfoFileInfo, &info, nullptr, &spec };
    do {
        // The count, not the result code, ends the search, so it is cleared before each call lest
        // the last round's 1 be read again. An item that arrives along with an error code is still
        // compared.
        next.actualItems = 0;
        PBGetCatalogInfoBulkSync(&next);
        if (next.actualItems == 0)
            return fnfErr;
    } while (info.fileInfo.fileType != inType || info.fileInfo.fileCreator != inCreator);
    *outSpec = spec;
    return noErr;
}

Collection TBGetStoredCollection(ResType inType, SInt16 inID, bool inSearchAllFiles)
{
    const Owned<Handle, ReleaseResource> resource(
        inSearchAllFiles ? GetResource(inType, inID) : Get1Resource(inType, inID));
    PX_REQUIRE_AS(resource != nullptr, "h != nil", "GetStoredCollection_CantFindResource", nullptr);
    // Owned until Leak, so a collection that fails to unflatten is disposed of on the way out.
    Owned<Collection, DisposeCollection> collection(NewCollection());
    PX_REQUIRE_AS(collection != nullptr, "c != nil", "GetStoredCollection_CantCreateCollection", nullptr);
    if (PX_VERIFY(UnflattenCollectionFromHdl(collection, resource), "GetStoredCollection_CantUnflattenCollection")
        != noErr)
        return nullptr;
    return collection.Leak();
}

Collection TBGetToolboxDefaults()
{
    // Looked up once: a null answer is kept too, so a resource file opened after the first call
    // changes nothing.
    static const Collection sDefaults = TBGetStoredCollection(kToolboxDefaultsType, kToolboxDefaultsID, true);
    return sDefaults;
}

UInt32 CheckSumDataPtr(const void* inData, Size inLength)
{
    BigEndianReader reader(inData, std::max(inLength, 0));
    UInt32 sum = 0;
    UInt32 orthogonalSum = 0;
    while (reader.Remaining() >= sizeof(UInt32)) {
        const auto word = reader.Read<UInt32>();
        sum += word;
        // The rotation makes word order count. The words 1, 2 give sums 3 and 24 and the result 9;
        // the words 2, 1 give 3 and 36 and the result 33.
        orthogonalSum = std::rotl(orthogonalSum + word, 2);
    }

    // The last one to three bytes are filled up with zeros to a whole word; after a multiple of
    // four bytes the tail is 0 and adds nothing.
    UInt8 padded[sizeof(UInt32)] = {};
    std::ranges::copy(reader.ReadBytes(reader.Remaining()), padded);
    const auto tail = BigEndianReader(padded).Read<UInt32>();
    return ((sum + tail) & kEvenBits) | ((orthogonalSum + tail) & ~kEvenBits);
}

UInt32 CheckSumDataHandle(Handle inData)
{
    return CheckSumDataPtr(*inData, GetHandleSize(inData));
}
