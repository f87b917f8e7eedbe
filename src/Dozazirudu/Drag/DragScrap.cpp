// The drag scrap: one drag item's flavours read and written as if they were clipboard data, dropped files read,
// and objects made from an item's data.

#include "Dozazirudu/Drag/DozaziruduDrag.h"

#include "Dozazirudu/IO/FileSuites.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/FileHelpers.h"

#include <Platform/Files.h>
#include <Platform/KyData.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

// GetDataFromFile reads a file of this type just as it reads plain text, including the search for
// style runs in its resource fork.
constexpr OSType kReadOnlyTextType = 'trsr';
constexpr OSType kClippingType = 'clpt';
// The same code as kEngineFlavor, here as a file type: ReadTextFile hands the whole content of
// such a file to TakeOwnFormat instead of storing it as text.
constexpr OSType kOwnFormatType = 'rozo';
/// The file types whose drops become a movie run and a movie sound run.
constexpr OSType kMovieFileFlavor = 'MooV';
constexpr SInt32 kPictureHeader = 512;
// The Unicode byte order mark U+FEFF as its two possible byte sequences; ReadTextFile compares the
// first two bytes of a Unicode text file with them.
constexpr std::array<UInt8, 2> kBigEndianMark { 0xFE, 0xFF };
constexpr std::array<UInt8, 2> kLittleEndianMark { 0xFF, 0xFE };

// Turns the Drag Manager's "no such flavour" into the suite's "no such chunk", so that callers can
// treat an absent flavour like an absent chunk. Other results, noErr included, pass through with
// their value unchanged.
OSStatus NoSuchType(OSErr inErr)
{
    return inErr == badDragFlavorErr ? OSStatus { kIOSuiteNoChunkErr } : OSStatus { inErr };
}

/// The whole data fork of an open file; memFullErr when memory cannot hold it.
OSErr ReadWhole(SInt16 inFile, std::vector<UInt8>* outBytes)
{
    SInt32 size = 0;
    PX_PROPAGATE(GetEOF(inFile, &size));
    if (size < 0)
        return paramErr;
    try {
        outBytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        NoteMemoryShortage();
        return memFullErr;
    }
    PX_PROPAGATE(SetFPos(inFile, fsFromStart, 0));
    SInt32 count = size;
    // An empty file skips the read and succeeds with an empty vector, as count and size are both
    // 0. For the rest, a failed read and a short one both come back as ioErr.
    const OSErr err = size > 0 ? FSRead(inFile, &count, outBytes->data()) : OSErr { noErr };
    return err == noErr && count == size ? OSErr { noErr } : OSErr { ioErr };
}

}

// Must come before the other methods, which pass the stored drag and item straight to the Drag
// Manager. The drag object is kept as a plain pointer and is called in PublicScrapToRun, so it has
// to outlive that use.
OSStatus CDragScrap::IDragScrap(DragRef inDrag, DragItemRef inItem, CDozaziruduDrag* inDragObject)
{
    fDragRef = inDrag;
    fItemRef = inItem;
    fDragObject = inDragObject;
    return IDozaziruduTEScrap(nullptr, true);
}

OSStatus CDragScrap::IsPublicScrapDataAvail(OSType inFlavor)
{
    FlavorFlags flags = 0;
    return NoSuchType(GetFlavorFlags(fDragRef, fItemRef, inFlavor, &flags));
}

OSStatus CDragScrap::GetPublicScrapDataSize(OSType inFlavor, SInt32* outSize)
{
    Size size = 0;
    const OSErr err = GetFlavorDataSize(fDragRef, fItemRef, inFlavor, &size);
    if (err != noErr)
        return NoSuchType(err);
    // Size can be wider than the SInt32 that the caller gets; a value that does not fit is refused
    // rather than cut, and outSize is written only on success.
    if (size < 0 || size > INT32_MAX)
        return paramErr;
    *outSize = static_cast<SInt32>(size);
    return noErr;
}

// Null stands for every failure: a missing flavour, a failed read, or a read that gave another
// number of bytes than the size announced. The caller owns the result, as the use of Adopted in
// ConvertFromPublicScrap shows.
KyDataRef CDragScrap::GetPublicScrapKyDataRef(OSType inFlavor)
{
    SInt32 size = 0;
    if (GetPublicScrapDataSize(inFlavor, &size) != noErr)
        return nullptr;
    // A picture gets the zone of a picture file's header in front, as the clipboard gives it.
    const SInt32 inFront = inFlavor == kScrapPictureFlavor ? kPictureHeader : 0;
    // The vector starts out zeroed, so the front zone needs no filling. A picture flavour of 1000
    // bytes gives 1512, with the data starting at offset 512; other flavours start at offset 0.
    std::vector<UInt8> bytes(static_cast<size_t>(size) + static_cast<size_t>(inFront));
    Size read = size;
    if (GetFlavorData(fDragRef, fItemRef, inFlavor, bytes.data() + inFront, &read, 0) != noErr || read != size)
        return nullptr;
    return KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size()));
}

// The handle's current size sets how many bytes are asked for, so the caller must size it
// beforehand, for instance from GetPublicScrapDataSize. The count actually read is not passed
// back.
OSStatus CDragScrap::GetPublicScrapData(OSType inFlavor, Handle ioData)
{
    if (ioData == nullptr)
        return paramErr;
    Size size = GetHandleSize(ioData);
    return NoSuchType(GetFlavorData(fDragRef, fItemRef, inFlavor, *ioData, &size, 0));
}

OSStatus CDragScrap::PutPublicScrapData(OSType inFlavor, const void* inSource, SInt32 inLength)
{
    if (inSource == nullptr || inLength < 0)
        return paramErr;
    // Checked before the item is touched: once a memory shortage is reported for the flavours
    // being made, nothing more is put on the drag and the caller gets memFullErr.
    PX_REQUIRE(!MemoryRanShortForFlavors(), "CountMemoryShortages() == shortages", OSStatus(memFullErr));
    return SetDragItemFlavorData(fDragRef, fItemRef, inFlavor, inSource, inLength, 0);
}

OSStatus CDragScrap::PutPublicScrapData(KyDataRef inData, OSType inFlavor)
{
    if (inData == nullptr)
        return paramErr;
    return PutPublicScrapData(inFlavor, KyDataGetBytePtr(inData), static_cast<SInt32>(KyDataGetLength(inData)));
}

// Tries the text flavours first, then a file, and last a registered run that takes one of the
// flavours. A valid file flavour is enough whatever the file's type, so a true result does not
// promise that GetDataFromFile will find text in it.
Boolean CDragScrap::IsPublicScrapPastable()
{
    if (IsPublicScrapDataAvail(kScrapUnicodeFlavor) == noErr || IsPublicScrapDataAvail(kScrapTextFlavor) == noErr
        || IsPublicScrapDataAvail(kScrapExternalUnicodeFlavor) == noErr)
        return true;
    FileFlavor file {};
    if (GetFileFlavor(&file) == noErr)
        return true;
    CRunObject* prototype = nullptr;
    OSType type = 0;
    return GetPublicScrapIORun(&prototype, &type) == noErr;
}

OSStatus CDragScrap::ChooseConverter(OSType inFlavor, UInt8* outFlags)
{
    // A flavour that memory ran short for while it was made may lack some of its text or runs: it is refused.
    return MakeFlavorsWhole([&] {
        // The text and style flavours go through the text exporter and the rest through the
        // general converter. The two calls take their arguments in opposite order.
        switch (inFlavor) {
        case kScrapStyleFlavor:
        case kScrapUnicodeStyleFlavor:
        case kScrapUnicodeFlavor:
        case kScrapTextFlavor: return ExportAllText_new(inFlavor, outFlags);
        default: return ConvertToPublicScrap(outFlags, inFlavor);
        }
    });
}

// Reads an item that carries its data in flavours. An item with a file flavour is turned down
// before any data is read; files go through GetDataFromFile instead.
OSStatus CDragScrap::ConvertFromPublicScrap(UInt8* outFlags)
{
    *outFlags = 0;
    UInt16 count = 0;
    if (const OSErr err = CountDragItemFlavors(fDragRef, fItemRef, &count)) {
        PX_REPORT("err == 0 ", "DONE", err);
        return err;
    }
    // Flavour indices start at 1. The counter is wider than the UInt16 count so that the loop also
    // ends for a count of 65535, where a 16-bit index would wrap to 0. A flavour whose type cannot
    // be read is passed over.
    for (UInt32 index = 1; index <= count; ++index)
        if (FlavorType type = 0;
            GetFlavorType(fDragRef, fItemRef, UInt16(index), &type) == noErr && type == kDragFlavorTypeFile)
            return badDragFlavorErr;
    // The engine's own format wins over the text flavours. Once it is present its result is final:
    // an error from TakeOwnFormat is returned without falling back to text.
    if (const auto own = Adopted(GetPublicScrapKyDataRef(kIOSuiteDataType)); own != nullptr)
        return TakeOwnFormat(own.Get(), outFlags);
    return UnicodeConvertFromPublicScrap(outFlags);
}

OSStatus CDragScrap::GetFileFlavor(FileFlavor* outFlavor)
{
    Size size = 0;
    if (const OSErr err = GetFlavorDataSize(fDragRef, fItemRef, kDragFlavorTypeFile, &size))
        return err;
    // The flavour comes from outside: exactly one record, naming a file by a name that fits its field.
    if (size != static_cast<Size>(sizeof(FileFlavor)))
        return paramErr;
    PX_PROPAGATE(GetFlavorData(fDragRef, fItemRef, kDragFlavorTypeFile, outFlavor, &size, 0));
    if (outFlavor->fileSpec.name[0] == 0 || outFlavor->fileSpec.name[0] >= sizeof outFlavor->fileSpec.name)
        return paramErr;
    return noErr;
}

// Looks for the style resource in the file's resource fork. On true the caller owns the handle and
// must dispose of it; on false it is null, and a file without such a fork is simply read without
// styles.
Boolean CDragScrap::FileHasStyleRuns(const FSSpec& inFile, Handle* outStyles)
{
    *outStyles = nullptr;
    const ResFileRefNum current = CurResFile();
    const ResFileRefNum fork = FSpOpenResFile(&inFile, fsRdPerm);
    if (fork == -1) {
        PX_REPORT("resRef != -1", "FSpOpenResFile_failed", noErr);
        return false;
    }
    UseResFile(fork);
    Handle styles = Get1Resource(kScrapStyleFlavor, kTersaStyleID);
    // Closing the resource file releases the resources still attached to it, so the handle is
    // detached first to stay valid after CloseResFile.
    if (styles != nullptr)
        DetachResource(styles);
    else
        PX_REPORT("localStyleHdl != NULL", "Get1Resource_Failed", memFullErr);
    CloseResFile(fork);
    // Opening the fork made it the current resource file; the previous one is put back so that
    // later resource calls search where they did before.
    UseResFile(current);
    *outStyles = styles;
    return styles != nullptr;
}

// The text must already be in the suite, since its chunk gives the length that the runs are fitted
// to. Without a text chunk that length is 0.
OSStatus CDragScrap::AddRunsToFileData(Handle inStyles)
{
    const auto entries =
        ParseStyleScrap(reinterpret_cast<const UInt8*>(*inStyles), static_cast<SInt32>(GetHandleSize(inStyles)));
    TDataHeader header {};
    SInt32 textSize = 0;
    if (SearchIOSuiteType(kIOClassicTextType, &header, true) == noErr)
        textSize = header.dataSize;
    return PutRunsFromTEStyles(entries, textSize);
}

OSStatus CDragScrap::ReadTextFile(SInt16 inFile, OSType inType, const FileFlavor& inFlavor, UInt8* outFlags)
{
    std::vector<UInt8> bytes;
    PX_TRY_AS(ReadWhole(inFile, &bytes), "err == noErr", "Load_DataPtr_Failed");
    if (inType == kOwnFormatType) {
        const auto data = Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size())));
        PX_PROPAGATE(TakeOwnFormat(data.Get(), outFlags));
        *outFlags = kIOFlagsAll;
        return noErr;
    }
    OSType chunk = kIOClassicTextType;
    size_t skip = 0;
    if (inType == kScrapUnicodeFlavor) {
        chunk = kIOUnicodeTextType;
        const bool big = bytes.size() >= 2 && std::equal(kBigEndianMark.begin(), kBigEndianMark.end(), bytes.begin());
        const bool little =
            bytes.size() >= 2 && std::equal(kLittleEndianMark.begin(), kLittleEndianMark.end(), bytes.begin());
        // With a mark the text starts at byte 2. The bytes FF FE 41 00 become FF FE 00 41 in the
        // swap below, and 00 41 is stored.
        skip = big || little ? 2 : 0;
        // Stored text is big-endian.
        if (little)
            for (size_t index = 2; index + 1 < bytes.size(); index += 2)
                std::swap(bytes[index], bytes[index + 1]);
        // UTF-16 needs whole pairs, so a stray last byte is dropped: five bytes with a mark leave
        // three of text, of which two are kept.
        if ((bytes.size() - skip) % 2 != 0)
            bytes.pop_back();
    }
    // The old content goes only after the file has been read in full, so a failed read leaves the
    // scrap as it was.
    Empty();
    *outFlags = kIOFlagText;
    PX_TRY_AS(PutText(bytes.data() + skip, static_cast<SInt32>(bytes.size() - skip), chunk), "err == noErr",
        "Could_Not_Write_SuiteType");
    if (inType == kScrapTextFlavor)
        if (Owned<Handle, DisposeHandle> styles; FileHasStyleRuns(inFlavor.fileSpec, styles.Out())) {
            // Runs that memory ran short for cover only part of the text: the file is not read without them.
            const OSStatus runs = AddRunsToFileData(styles);
            PX_REQUIRE(runs != memFullErr, "AddRunsToFileData_NoMemory", runs);
            // Any other failure to add the runs is tolerated: the text stays, and the flags then
            // announce text alone.
            if (runs == noErr)
                *outFlags |= kIOFlagRuns;
        }
    SizeChanged();
    return noErr;
}

// A file type that is not handled returns noErr with both outputs untouched, so the caller must
// set them beforehand and judge by them, not by the status alone.
OSStatus CDragScrap::GetDataFromFile(UInt8* outFlags, OSType* outFileType)
{
    FileFlavor file {};
    PX_PROPAGATE(GetFileFlavor(&file));
    OSType type = file.fileType;
    if (type != kScrapTextFlavor && type != kOwnFormatType && type != kScrapUnicodeFlavor && type != kReadOnlyTextType
        && type != kClippingType)
        return noErr;
    *outFileType = type;
    // A clipping's content is taken from the flavours of the drag item; the file itself is not
    // opened.
    if (type == kClippingType)
        return UnicodeConvertFromPublicScrap(outFlags);
    // Closed on every road: reading the file or its styles may run short of memory and throw.
    OpenedFile opened;
    if (const OSErr err = FSpOpenDF(&file.fileSpec, fsRdPerm, opened.Out())) {
        PX_REPORT("err == 0 ", "Could_Not_Open_File", err);
        return err;
    }
    if (type == kScrapTextFlavor) {
        // The name is a Pascal string, with its length in byte 0 and its characters from byte 1.
        // GetFileFlavor has already checked that this length fits the field.
        const std::string_view name(reinterpret_cast<const char*>(file.fileSpec.name + 1), file.fileSpec.name[0]);
        // The extension can change how a text file is read, for example as Unicode text, while
        // outFileType keeps the type that the flavour gave.
        if (const OSType refined = GetFileExtensionAsType(name); refined != 0)
            type = refined;
    }
    if (type == kReadOnlyTextType)
        type = kScrapTextFlavor;
    if (type != kScrapTextFlavor && type != kOwnFormatType && type != kScrapUnicodeFlavor)
        return noErr;
    return ReadTextFile(opened, type, file, outFlags);
}

// Tries the base class's conversion first, then the client with the file, then an image flavour.
// Only dragNotAcceptedErr from the client leads on to the image; any other status, success or
// error, is final.
OSStatus CDragScrap::PublicScrapToRun(CRunObject** outRun)
{
    *outRun = nullptr;
    if (CDozaziruduTEScrap::PublicScrapToRun(outRun) == noErr && *outRun != nullptr)
        return noErr;
    FileFlavor file {};
    PX_PROPAGATE(GetFileFlavor(&file));
    OSType runClass = kGraphicImportRunClassID;
    if (file.fileType == kMovieFileFlavor)
        runClass = kMovieRunClassID;
    else if (file.fileType == CResourceSoundRun::kSoundFileType)
        // No run class plays sounds as movies here: a sound file becomes the engine's own sound run.
        runClass = kResourceSoundRunClassID;
    // The client is asked only when the run class that suits the file is registered; otherwise the
    // drop is declined here, image flavours included.
    if (gRegisteredRuns.Search(runClass) == nullptr)
        return dragNotAcceptedErr;
    const OSStatus status = fDragObject->ClientConvertFileData(&file, outRun);
    if (status != dragNotAcceptedErr)
        return status;
    // The client declined the file: an image flavour of the item may still become the run.
    return ImageFlavorToRun(outRun);
}

OSStatus CDragScrap::ImageFlavorToRun(CRunObject** outRun)
{
    UInt16 count = 0;
    // The result needs no check: if the count fails it stays 0, no image is found, and the item is
    // declined below.
    CountDragItemFlavors(fDragRef, fItemRef, &count);
    FlavorType image = 0;
    for (UInt32 index = 1; index <= count && image == 0; ++index) {
        FlavorType flavor = 0;
        if (GetFlavorType(fDragRef, fItemRef, UInt16(index), &flavor) == noErr
            && CMvGraphicImportRun::CanImportType(flavor))
            image = flavor;
    }
    if (image == 0)
        return dragNotAcceptedErr;
    SInt32 size = 0;
    PX_TRY_AS(GetPublicScrapDataSize(image, &size), "err == 0 ", "ERROR_EXIT");
    // A picture gets the zone of a picture file's header in front.
    const Size inFront = image == kScrapPictureFlavor ? Size { kPictureHeader } : 0;
    Handle data = NewHandle(size + inFront);
    PX_REQUIRE_AS(data != nullptr, "h != NULL", "ERROR_EXIT", OSStatus { memFullErr });
    // NewHandle does not clear its memory, so the front zone is zeroed by hand; for other flavours
    // the length is 0 and nothing is written.
    std::memset(*data, 0, static_cast<size_t>(inFront));
    Size read = size;
    OSStatus status = GetFlavorData(fDragRef, fItemRef, image, *data + inFront, &read, 0);
    if (status == noErr && read != size)
        status = paramErr;
    // The default client method declines with dragNotAcceptedErr, which counts as a failure here,
    // so the handle is disposed of below.
    if (status == noErr)
        status = fDragObject->ClientConvertFromHandleOfType(data, image, outRun);
    // The run owns the data once it is made.
    if (status != noErr) {
        PX_REPORT("err == 0 ", "ERROR_EXIT", status);
        DisposeHandle(data);
    }
    return status;
}
