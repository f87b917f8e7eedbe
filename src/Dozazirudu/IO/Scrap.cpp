// The clipboard suite: promises at copy time, promise keeping, the flavour tables and the paste queries.

#include "Dozazirudu/IO/Scrap.h"

#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Media/ImageRun.h"

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/ApplicationEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/TypeIdentifiers.h>

#include <cstring>
#include <vector>

namespace {

/// The picture file header that the importers expect in front of a picture's data.
constexpr size_t kPictureHeaderSize = 512;

KyStringRef DynamicTypeIdentifier(OSType inCode)
{
    const auto tag = Adopted(UTCreateStringForOSType(inCode));
    return UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag.Get(), nullptr);
}

bool IsMovieOrSoundCode(OSType inCode)
{
    static constexpr OSType kCodes[] = { 'moov', 'MooV', 'snd ', 'sfil', 'AIFF', 'AIFC', 'WAVE', 'ULAW', 'Midi', 'Sd2f',
        'VfW ', 'dvc!', 'trak' };
    return std::ranges::find(kCodes, inCode) != std::end(kCodes);
}

struct TFlavorPair {
    KyStringRef identifier;
    OSType code;
};

const std::vector<TFlavorPair>& FlavorStrings()
{
    static const auto* const table = new std::vector<TFlavorPair> { { kUTTypeRUVTextAndMultimediaData, 'rozo' },
        { kUTTypeUTF16PlainText, 'utxt' }, { kUTTypeUTF16ExternalPlainText, 'ut16' },
        { kUTTypeTraditionalPlainText, 'TEXT' }, { kUTTypePICT, 'PICT' }, { kUTTypeMovellaMovie, 'moov' },
        { kUTTypeRTF, 'RTF ' }, { kUTTypeFlatRTFD, 'RTFD' }, { kUTTypeGIF, 'GIFf' }, { kUTTypePNG, 'PNGf' },
        { kUTTypeTIFF, 'TIFF' }, { kUTTypeBMP, 'BMPf' }, { kUTTypeJPEG, 'JPEG' }, { kUTTypeMovellaImage, 'mvif' },
        { kUTTypeJPEG2000, 'jp2 ' }, { kUTTypePlainText, 'TEXT' } };
    return *table;
}

/// The pasteboard observer resolves open promises when the application is deactivated or quits; it holds the
/// pasteboard, which may outlive the suite that put the promises.
Boolean sObserving = false;
PasteboardRef sObservedPasteboard = nullptr;
/// The suite that the clipboard calls on to keep its promises.
const CDozaziruduScrap* sPromiseKeeperSuite = nullptr;

/// A flavour that an embedded object's public data is put as: a picture, a sound, a movie, or an image of a type
/// that the image runs import, which a copy promises for each image in it.
bool IsMediaFlavor(OSType inFlavor)
{
    return inFlavor == kScrapPictureFlavor || inFlavor == kScrapSoundFlavor || inFlavor == kScrapMovieFlavor
        || CMvGraphicImportRun::CanImportType(inFlavor);
}

void DozaziruduScrapEventObserver(EventLoopObserverTime, EventRef inEvent, void* inPasteboard);

void StartObserving(PasteboardRef inPasteboard)
{
    if (sObserving)
        return;
    sObserving = _InstallEventLoopObserver(DozaziruduScrapEventObserver,
                     kEventLoopObserveEventDequeued | kEventLoopObserveEventSending, inPasteboard)
        == noErr;
    if (sObserving)
        sObservedPasteboard = static_cast<PasteboardRef>(const_cast<void*>(KyRetain(inPasteboard)));
}

void StopObserving()
{
    if (sObserving)
        _RemoveEventLoopObserver(DozaziruduScrapEventObserver);
    sObserving = false;
    if (sObservedPasteboard != nullptr)
        KyRelease(std::exchange(sObservedPasteboard, nullptr));
}

void DozaziruduScrapEventObserver(EventLoopObserverTime, EventRef inEvent, void* inPasteboard)
{
    if (inEvent == nullptr || GetEventClass(inEvent) != kEventClassApplication)
        return;
    const UInt32 kind = GetEventKind(inEvent);
    if (kind != kEventAppDeactivated && kind != kEventAppQuit)
        return;
    PX_CHECK_AS(PasteboardResolvePromises(static_cast<PasteboardRef>(inPasteboard)) == noErr,
        "PasteboardResolvePromises( pasteboard ) == 0 ");
    StopObserving();
}

OSStatus PromiseKeeper(PasteboardRef inPasteboard, PasteboardItemID, KyStringRef inFlavor, void* inContext)
{
    auto* suite = static_cast<CDozaziruduScrap*>(inContext);
    // The pasteboard calls on the keeper for this process and for others: a flavour that memory is short for is a
    // promise not kept, not an exception through the pasteboard.
    const OSStatus status = CallGuarded(
        "PromiseKeeper",
        [&] { return suite->ScrapPromiseKeeperCallback(inPasteboard, MapFlavorStringToOSType(inFlavor)); },
        OSStatus(memFullErr));
    // The flavour is asked for through calls that answer an unkept promise as a flavour not there: a shortage is
    // noted, so that the one who asked does not take the flavour for missing.
    if (status == memFullErr)
        NoteMemoryShortage();
    PasteboardSynchronize(inPasteboard);
    return status;
}

bool IsTextType(OSType inType)
{
    return inType == kScrapUnicodeFlavor || inType == kScrapTextFlavor;
}

/// Whether the copy's item already offers the flavour's identifier. An item holds each flavour once, so objects of
/// one kind (two pictures) are offered under it once, for the first of them.
bool IsOffered(PasteboardRef inPasteboard, OSType inFlavor)
{
    const auto identifier = Adopted(MapTypeToFileTypeString(inFlavor));
    PasteboardFlavorFlags flags = 0;
    return identifier != nullptr
        && PasteboardGetItemFlavorFlags(
               inPasteboard, reinterpret_cast<PasteboardItemID>(kScrapItemID), identifier.Get(), &flags)
        == noErr;
}

KyDataRef DataOf(const void* inBytes, size_t inCount)
{
    return KyDataCreate(nullptr, static_cast<const UInt8*>(inBytes), static_cast<KyIndex>(inCount));
}

}

KyStringRef MapTypeToFileTypeString(OSType inFlavor)
{
    switch (inFlavor) {
    case 'TEXT': return static_cast<KyStringRef>(KyRetain(kUTTypeTraditionalPlainText));
    case 'styl':
    case 'ustl': return DynamicTypeIdentifier(inFlavor);
    default: break;
    }
    if (IsMovieOrSoundCode(inFlavor))
        return static_cast<KyStringRef>(KyRetain(kUTTypeMovellaMovie));
    for (const TFlavorPair& pair : FlavorStrings())
        if (pair.code == inFlavor && pair.code != 'ut16')
            return static_cast<KyStringRef>(KyRetain(pair.identifier));
    return static_cast<KyStringRef>(KyRetain(kUTTypeImage));
}

bool CanKeepPromiseOf(OSType inType)
{
    if (!IsMediaFlavor(inType))
        return false;
    const auto identifier = Adopted(MapTypeToFileTypeString(inType));
    return identifier != nullptr && MapFlavorStringToOSType(identifier.Get()) == inType;
}

OSType MapFlavorStringToOSType(KyStringRef inIdentifier)
{
    if (inIdentifier == nullptr)
        return 0;
    for (const TFlavorPair& pair : FlavorStrings())
        if (KyStringCompare(pair.identifier, inIdentifier, 0) == kKyCompareEqualTo)
            return pair.code;
    for (const OSType dynamic : { OSType('ustl'), OSType('styl') }) {
        const auto identifier = Adopted(DynamicTypeIdentifier(dynamic));
        if (identifier != nullptr && KyStringCompare(identifier.Get(), inIdentifier, 0) == kKyCompareEqualTo)
            return dynamic;
    }
    const auto tag = Adopted(UTTypeCopyPreferredTagWithClass(inIdentifier, kUTTagClassOSType));
    return tag != nullptr ? UTGetOSTypeFromString(tag.Get()) : 0;
}

// Set-up.

OSStatus CDozaziruduScrap::IDozaziruduScrap(CStream* inStream, Boolean inResetPosition)
{
    const OSStatus status = IDozaziruduIOSuite(true, inStream, inResetPosition, kIOUnicodeTextType, 0);
    SetIOToScrapOrDrag(true);
    fClientObject = nullptr;
    fScrapPromiseKeeperUPP = nullptr;
    // A suite that could not be set up is deleted by its maker without being freed: it takes no clipboard reference.
    if (status != noErr)
        return status;
    PX_CHECK_AS(PasteboardCreate(kPasteboardClipboard, &fLastScrap) == noErr,
        "PasteboardCreate( kPasteboardClipboard, &fLastScrap ) == 0 ");
    return noErr;
}

void CDozaziruduScrap::Free()
{
    // The clipboard outlives the suite: what it still promises must be made now, while the suite can make it.
    MakeGoodOnPromises();
    // A promise that could not be kept stays without a keeper rather than with one that is gone.
    if (sPromiseKeeperSuite == this) {
        if (fLastScrap != nullptr)
            PasteboardSetPromiseKeeper(fLastScrap, nullptr, nullptr);
        sPromiseKeeperSuite = nullptr;
    }
    if (fLastScrap != nullptr)
        KyRelease(std::exchange(fLastScrap, nullptr));
    CDozaziruduIOSuite::Free();
}

PasteboardRef CDozaziruduScrap::GetCurrPublicScrap()
{
    if (fLastScrap == nullptr)
        PasteboardCreate(kPasteboardClipboard, &fLastScrap);
    return fLastScrap;
}

void CDozaziruduScrap::MakeGoodOnPromises()
{
    if (fLastScrap != nullptr)
        PX_CHECK_AS(PasteboardResolvePromises(fLastScrap) == noErr, "PasteboardResolvePromises( fLastScrap ) == 0 ");
}

OSStatus CDozaziruduScrap::EmptyPublicScrap()
{
    PasteboardRef pasteboard = GetCurrPublicScrap();
    PX_REQUIRE(pasteboard != nullptr, "CantGetPasteboard", OSStatus(paramErr));
    return PasteboardClear(pasteboard);
}

// Copy.

OSStatus CDozaziruduScrap::Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers,
    CArray* inChars, UInt8 inFlags, Boolean inPromise)
{
    const OSStatus status = CDozaziruduIOSuite::Output(
        inOffset, inLength, inRuns, inRulers, inChars, static_cast<UInt8>(inFlags & ~kIOFlagRulers));
    return status == noErr && inPromise ? ScrapPromiseProc() : status;
}

OSStatus CDozaziruduScrap::ReadTextAndRuns(CArray** outChars, CObjectsRanges** outRuns)
{
    CObjectsRanges* rulers = nullptr;
    CArray* bytes = nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(rulers);
        DisposeContainer(bytes);
    });
    OSStatus status = ReadSourceText(kIOUnicodeTextType, sizeof(UniChar), outChars, outRuns, &rulers);
    DisposeContainer(std::exchange(rulers, nullptr));
    if (!IsEndOfData(status))
        return status;
    // A suite of the classic encoding holds script-encoded text: it is handed out as Unicode text.
    PX_PROPAGATE(ReadSourceText(kIOClassicTextType, 1, &bytes, outRuns, &rulers));
    TTranslatedText text;
    status = TranslateRuns(*outRuns, nullptr, bytes, kIOUnicodeTextType, &text, true);
    if (status == noErr)
        status = AllocateOutputContainers(nullptr, nullptr, outChars, sizeof(UniChar));
    if (status == noErr)
        status = (*outChars)->ReplaceElements(0, static_cast<SInt32>(text.size() / sizeof(UniChar)), 0, text.data());
    if (status != noErr) {
        DisposeContainer(std::exchange(*outChars, nullptr));
        DisposeContainer(std::exchange(*outRuns, nullptr));
    }
    return status;
}

OSStatus CDozaziruduScrap::ScrapPromiseProc()
{
    // A clipboard that could not be emptied still offers the flavours that the copy would put on it.
    PX_PROPAGATE(EmptyPublicScrap());
    GetCurrPublicScrap();
    PX_PROPAGATE(PutPublicScrapData(kIOSuiteDataType, nullptr, -1));
    CObjectsRanges* runs = nullptr;
    PX_PROPAGATE(ReadChunkRanges(kIORunsType, &runs));
    if (runs == nullptr)
        return noErr;
    SInt32 left = runs->CountRanges();
    bool sawObject = false;
    OSStatus result = noErr;
    for (SInt32 index = 0; index < runs->CountRanges() && left >= 1 && result == noErr; ++index) {
        const auto* run = static_cast<const CRunObject*>(runs->RangeIndexToObject(index));
        if (runs->GetRangeLen(index) == 0 || run == nullptr)
            break;
        if (const OSType type = run->GetPublicType(); !IsTextType(type)) {
            if (CanKeepPromiseOf(type) && !IsOffered(GetCurrPublicScrap(), type))
                result = PutPublicScrapData(type, nullptr, -1);
            --left;
            sawObject = true;
        }
    }
    DisposeContainer(runs);
    PX_PROPAGATE(result);
    if (left == 0)
        return noErr;
    // A suite of the classic encoding holds script-encoded text. It still offers its text flavours, which are made
    // from that text converted, so that other programs get the text of a classic document too; its rich text would
    // be made from the Unicode chunk alone, so it is promised only when that chunk is there.
    TDataHeader header;
    const bool unicode = SearchIOSuiteType(kIOUnicodeTextType, &header, true) == noErr;
    if (!unicode && SearchIOSuiteType(kIOClassicTextType, &header, true) != noErr)
        return noErr;
    for (const OSType flavor : { kScrapTextFlavor, kScrapStyleFlavor, kScrapUnicodeFlavor, kScrapUnicodeStyleFlavor })
        PX_PROPAGATE(PutPublicScrapData(flavor, nullptr, -1));
    return sawObject && unicode ? PutPublicScrapData(kRichTextBundleType, nullptr, -1) : OSStatus(noErr);
}

OSStatus CDozaziruduScrap::PutPublicScrapData(OSType inFlavor, const void* inSource, SInt32 inLength)
{
    if (inSource == nullptr || inLength == -1)
        return PutPublicScrapData(static_cast<KyDataRef>(nullptr), inFlavor);
    const auto data = Adopted(inLength > 0 ? DataOf(inSource, static_cast<size_t>(inLength)) : DataOf("", 0));
    return PutPublicScrapData(data.Get(), inFlavor);
}

OSStatus CDozaziruduScrap::PutPublicScrapData(KyDataRef inData, OSType inFlavor)
{
    PasteboardRef pasteboard = GetCurrPublicScrap();
    PX_REQUIRE(pasteboard != nullptr, "CantGetPasteboard", OSStatus(paramErr));
    // The style flavours' identifiers are made for each put, and memory may give none.
    const auto identifier = Adopted(MapTypeToFileTypeString(inFlavor));
    PX_REQUIRE(identifier != nullptr, nullptr, OSStatus(memFullErr));
    PX_REQUIRE(
        inData == nullptr || !MemoryRanShortForFlavors(), "CountMemoryShortages() == shortages", OSStatus(memFullErr));
    if (inData == nullptr) {
        PX_TRY_AS(PasteboardSetPromiseKeeper(pasteboard, PromiseKeeper, this), "err == noErr", "CantSetPromiseKeeper");
        sPromiseKeeperSuite = this;
    }
    const OSStatus status = PasteboardPutItemFlavor(pasteboard, reinterpret_cast<PasteboardItemID>(kScrapItemID),
        identifier.Get(), inData, kPasteboardFlavorNoFlags);
    StartObserving(pasteboard);
    return status;
}

OSStatus CDozaziruduScrap::ScrapPromiseKeeperCallback(PasteboardRef inPasteboard, OSType inFlavor)
{
    if (inPasteboard != fLastScrap) {
        KyRetain(inPasteboard);
        if (fLastScrap != nullptr)
            KyRelease(fLastScrap);
        fLastScrap = inPasteboard;
    }
    // A promise whose flavour memory ran short for stays unkept.
    return MakeFlavorsWhole([&]() -> OSStatus {
        UInt8 flags = 0;
        switch (inFlavor) {
        case kIOSuiteDataType: return ExportROZOToPublicScrap(&flags);
        case kRichTextBundleType: return ExportRTFDToPublicScrap(&flags, kRichTextBundleType);
        case kScrapPictureFlavor:
        case kScrapSoundFlavor:
        case kScrapMovieFlavor: return ExportMediaToPublicScrap(inFlavor);
        case kScrapTextFlavor:
        case kScrapUnicodeFlavor:
        case kScrapStyleFlavor: return ExportAllText_new(inFlavor, &flags);
        case kScrapUnicodeStyleFlavor: ConvertTextRunsToRunaiStyle(); return noErr;
        default: return IsMediaFlavor(inFlavor) ? ExportMediaToPublicScrap(inFlavor) : OSStatus(noErr);
        }
    });
}

OSStatus CDozaziruduScrap::MakeFlavorsWhole(FunctionRef<OSStatus()> inMaking)
{
    // The containers answer a shortage of memory by leaving out what they could not hold, so a flavour made while
    // memory ran short may lack some of its text or runs: from the first shortage on, the puts refuse the flavours.
    if (fShortageSinceRequest)
        return inMaking();
    fShortageSinceRequest.emplace();
    const ScopeExit ending([&] { fShortageSinceRequest.reset(); });
    return inMaking();
}

bool CDozaziruduScrap::MemoryRanShortForFlavors() const
{
    return fShortageSinceRequest && fShortageSinceRequest->Happened();
}

OSStatus CDozaziruduScrap::ExportROZOToPublicScrap(UInt8* /*outFlags*/)
{
    CArray* chars = nullptr;
    CObjectsRanges* runs = nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(chars);
        DisposeContainer(runs);
    });
    // Text without runs has no flavour of its own to give: that is reported, and is no failure.
    if (const OSStatus status = ReadTextAndRuns(&chars, &runs); status != noErr || runs == nullptr) {
        PX_CHECK_AS(false, "err == noErr", "Free_IOSuite");
        return IsEndOfData(status) ? OSStatus(noErr) : status;
    }
    CDozaziruduIOSuite portable;
    const ScopeExit freeing([&] { portable.Free(); });
    OSStatus status = portable.IDozaziruduIOSuite(false, nullptr, true, kIOUnicodeTextType, 0);
    PX_CHECK_AS(status == noErr, "err == noErr", "CreateIOSuite");
    if (status == noErr) {
        portable.SetIOToScrapOrDrag(true);
        status = portable.Output(0, chars->CountElements(), runs, nullptr, chars, kIOFlagText | kIOFlagRuns);
    }
    if (status == noErr) {
        CStream* stream = portable.GetStream();
        std::vector<UInt8> bytes(static_cast<size_t>(stream->GetSize()));
        stream->SetPosition(0);
        status = stream->ReadBytes(bytes.data(), stream->GetSize(), true);
        if (status == noErr)
            status = PutPublicScrapData(kIOSuiteDataType, bytes.data(), static_cast<SInt32>(bytes.size()));
    }
    return status;
}

OSStatus CDozaziruduScrap::ExportPictureToPublicScrap(UInt8* outFlags)
{
    CObjectsRanges* runs = nullptr;
    PX_PROPAGATE(ReadChunkRanges(kIORunsType, &runs));
    OSStatus status = noErr;
    if (runs != nullptr && runs->CountRanges() == 1) {
        auto* run = static_cast<CRunObject*>(runs->RangeIndexToObject(0));
        if (run != nullptr && !run->IsTextRun()) {
            Handle data = nullptr;
            status = run->ExportPublicData(&data);
            if (status == noErr && data != nullptr)
                status = PutPublicScrapData(run->GetPublicType(), *data, static_cast<SInt32>(GetHandleSize(data)));
            DisposeHandle(data);
            *outFlags = 2;
        }
    }
    DisposeContainer(runs);
    return status;
}

OSStatus CDozaziruduScrap::ConvertToPublicScrap(UInt8* outFlags)
{
    *outFlags = 0;
    return MakeFlavorsWhole([&] { return ExportROZOToPublicScrap(outFlags); });
}

OSStatus CDozaziruduScrap::ConvertToPublicScrap(UInt8* outFlags, OSType inFlavor)
{
    return inFlavor == kIOSuiteDataType ? ExportROZOToPublicScrap(outFlags) : ExportPictureToPublicScrap(outFlags);
}

OSStatus CDozaziruduScrap::ExportTextToPublicScrap(OSType inFlavor)
{
    if (inFlavor == kScrapTextFlavor) {
        Handle text = nullptr;
        TDataHeader header;
        if (SearchIOSuiteType(kIOClassicTextType, &header, true) != noErr)
            return noErr;
        PX_PROPAGATE(GetSuiteText(&text, kPermanentEncodingDefault));
        const OSStatus status = PutPublicScrapData(kScrapTextFlavor, *text, static_cast<SInt32>(GetHandleSize(text)));
        DisposeHandle(text);
        return status;
    }
    if (inFlavor != kScrapUnicodeFlavor)
        return noErr;
    if (TDataHeader header; SearchIOSuiteType(kIORunsType, &header, true) != noErr)
        return noErr;
    Handle text = nullptr;
    PX_PROPAGATE(TranslateCharacters(&text, kPermanentEncodingUnicode));
    const OSStatus status = PutPublicScrapData(kScrapUnicodeFlavor, *text, static_cast<SInt32>(GetHandleSize(text)));
    DisposeHandle(text);
    return status;
}

OSStatus CDozaziruduScrap::ExportSTYLToPublicScrap()
{
    CObjectsRanges* runs = nullptr;
    PX_PROPAGATE(ReadChunkRanges(kIORunsType, &runs));
    if (runs == nullptr || runs->CountRanges() > kMaxStyleEntries) {
        DisposeContainer(runs);
        return noErr;
    }
    std::vector<ScrpSTElement> entries;
    entries.reserve(static_cast<size_t>(runs->CountRanges()));
    for (SInt32 index = 0; index < runs->CountRanges(); ++index) {
        auto* run = static_cast<CRunObject*>(runs->RangeIndexToObject(index));
        ScrpSTElement entry = DefaultStyleEntry();
        if (run != nullptr && run->IsTextRun())
            TextObjectToTEScrapStyle(run, &entry);
        entry.scrpStartChar = runs->GetRangeStart(index);
        entries.push_back(entry);
    }
    DisposeContainer(runs);
    const std::vector<UInt8> stored = StoreStyleScrap(entries);
    return PutPublicScrapData(kScrapStyleFlavor, stored.data(), static_cast<SInt32>(stored.size()));
}

OSStatus CDozaziruduScrap::ExportMediaToPublicScrap(OSType inFlavor)
{
    PX_REQUIRE(IsMediaFlavor(inFlavor), "EXIT", OSStatus(paramErr));
    CObjectsRanges* runs = nullptr;
    PX_PROPAGATE(ReadChunkRanges(kIORunsType, &runs));
    OSStatus status = noErr;
    // The flavour holds the data of one object, the first that has some.
    bool put = false;
    for (SInt32 index = 0; runs != nullptr && index < runs->CountRanges() && status == noErr && !put; ++index) {
        auto* run = static_cast<CRunObject*>(runs->RangeIndexToObject(index));
        if (run == nullptr || run->GetPublicType() != inFlavor)
            continue;
        Handle data = nullptr;
        status = run->ExportPublicData(&data);
        put = status == noErr && data != nullptr;
        if (put)
            status = PutPublicScrapData(inFlavor == kScrapMovieFlavor ? kScrapPublicMovieFlavor : inFlavor, *data,
                static_cast<SInt32>(GetHandleSize(data)));
        DisposeHandle(data);
    }
    DisposeContainer(runs);
    return status;
}

OSStatus CDozaziruduScrap::ExportRTFDToPublicScrap(UInt8* /*outFlags*/, OSType inFlavor)
{
    TDataHeader header;
    PX_TRY_AS(SearchIOSuiteType(kIOUnicodeTextType, &header, true), "err == 0 ", "No_Text_Header");
    PX_REQUIRE(header.dataSize >= 0 && header.dataSize <= ReadableEnd() - fStream->GetPosition(), "ReadBytes_Failure",
        OSStatus(paramErr));
    std::vector<UInt8> bytes(static_cast<size_t>(header.dataSize));
    PX_TRY_AS(fStream->ReadBytes(bytes.data(), header.dataSize, true), "err == 0 ", "ReadBytes_Failure");
    const std::vector<UniChar> units = NativeUnicode(bytes.data(), header.dataSize / 2);
    const auto text = Adopted(KyStringCreateWithCharacters(nullptr, units.data(), static_cast<KyIndex>(units.size())));
    PX_REQUIRE(text != nullptr, "Malloc_Failure", OSStatus(memFullErr));
    KyMutableArrayRef runs = nullptr;
    PX_TRY_AS(ConvertRunsToKyArray(&runs), "err == 0 ", "ConvertRunsToKyArray_Failure");
    const auto ownedRuns = Adopted(runs);
    KyDataRef flattened = nullptr;
    PX_TRY_AS(CallFlattenRTFDoc(text.Get(), runs, nullptr, &flattened), "err == 0 ", "CallFlattenRTFDoc_Failure");
    const auto data = Adopted(flattened);
    return PutPublicScrapData(data.Get(), inFlavor);
}

// Paste.

bool CDozaziruduScrap::GetStringAndPasteBoardItemIDForOSType(
    OSType inFlavor, KyStringRef* outIdentifier, PasteboardItemID* outItem)
{
    PasteboardRef pasteboard = fLastScrap;
    if (pasteboard == nullptr)
        return false;
    KyIndex count = 0;
    PX_REQUIRE_AS(PasteboardGetItemCount(pasteboard, &count) == noErr, "err == noErr", "EXIT_NO", false);
    for (KyIndex index = 1; index <= count; ++index) {
        PasteboardItemID item = nullptr;
        PX_REQUIRE_AS(PasteboardGetItemIdentifier(pasteboard, index, &item) == noErr, "err == noErr", "EXIT_NO", false);
        KyArrayRef flavors = nullptr;
        PX_REQUIRE_AS(PasteboardCopyItemFlavors(pasteboard, item, &flavors) == noErr, "err == noErr", "EXIT_NO", false);
        const auto owned = Adopted(flavors);
        for (KyIndex flavor = 0; flavor < KyArrayGetCount(flavors); ++flavor) {
            const auto identifier = static_cast<KyStringRef>(KyArrayGetValueAtIndex(flavors, flavor));
            if (MapFlavorStringToOSType(identifier) == inFlavor) {
                *outIdentifier = static_cast<KyStringRef>(KyRetain(identifier));
                *outItem = item;
                return true;
            }
        }
    }
    return false;
}

OSStatus CDozaziruduScrap::IsPublicScrapDataAvail(OSType inFlavor)
{
    KyStringRef identifier = nullptr;
    PasteboardItemID item = nullptr;
    if (!GetStringAndPasteBoardItemIDForOSType(inFlavor, &identifier, &item))
        return paramErr;
    const auto owned = Adopted(identifier);
    PasteboardFlavorFlags flags = 0;
    return PasteboardGetItemFlavorFlags(fLastScrap, item, identifier, &flags);
}

KyDataRef CDozaziruduScrap::GetPublicScrapKyDataRef(OSType inFlavor)
{
    KyStringRef identifier = nullptr;
    PasteboardItemID item = nullptr;
    if (!GetStringAndPasteBoardItemIDForOSType(inFlavor, &identifier, &item))
        return nullptr;
    const auto owned = Adopted(identifier);
    KyDataRef copied = nullptr;
    if (PasteboardCopyItemFlavorData(fLastScrap, item, identifier, &copied) != noErr)
        return nullptr;
    auto data = Adopted(copied);
    if (inFlavor != kScrapPictureFlavor)
        return data.Leak();
    static constexpr UInt8 kPictureHeader[kPictureHeaderSize] {};
    auto picture = Adopted(KyDataCreateMutable(nullptr, 0));
    KyDataAppendBytes(picture.Get(), kPictureHeader, kPictureHeaderSize);
    KyDataAppendBytes(picture.Get(), KyDataGetBytePtr(data.Get()), KyDataGetLength(data.Get()));
    // An append that memory cut short would hand out the picture without its header, or the header alone.
    if (KyDataGetLength(picture.Get()) != static_cast<KyIndex>(kPictureHeaderSize) + KyDataGetLength(data.Get()))
        return nullptr;
    return picture.Leak();
}

OSStatus CDozaziruduScrap::GetPublicScrapDataSize(OSType, SInt32*)
{
    PX_REPORT("!!DO NOT call CDozaziruduScrap::GetPublicScrapDataSize anymore use GetPublicScrapDataRef\n", nullptr,
        paramErr);
    return paramErr;
}

OSStatus CDozaziruduScrap::GetPublicScrapData(OSType, Handle)
{
    PX_REPORT(
        "DO NOT call CDozaziruduScrap::GetPublicScrapData call GetPublicScrapDataRef instead\n", nullptr, paramErr);
    return paramErr;
}

OSStatus CDozaziruduScrap::GetPublicScrapIORun(CRunObject** outPrototype, OSType* outType)
{
    *outPrototype = nullptr;
    *outType = 0;
    OSStatus result = kIOSuiteNoChunkErr;
    for (SInt16 index = 0; index < gRegisteredRuns.GetCountObjects(); ++index) {
        auto* prototype = static_cast<CRunObject*>(gRegisteredRuns.GetIndObject(index));
        UInt32* types = nullptr;
        UInt32 count = 0;
        PX_TRY_AS(prototype->GetPublicTypes(&types, &count), "err == noErr", "GetPublicTypes_Error");
        const UInt32 single = prototype->GetPublicType();
        if (types == nullptr || count == 0) {
            types = const_cast<UInt32*>(&single);
            count = 1;
        }
        for (UInt32 type = 0; type < count; ++type) {
            if (types[type] == 0)
                continue;
            if ((result = IsPublicScrapDataAvail(types[type])) == noErr) {
                *outPrototype = prototype;
                *outType = types[type];
                return noErr;
            }
        }
    }
    return result;
}

Boolean CDozaziruduScrap::IsPublicScrapPastable()
{
    PasteboardRef pasteboard = GetCurrPublicScrap();
    if (pasteboard == nullptr)
        return false;
    PasteboardSynchronize(pasteboard);
    MakeGoodOnPromises();
    if (IsPublicScrapDataAvail(kScrapUnicodeFlavor) == noErr || IsPublicScrapDataAvail(kScrapTextFlavor) == noErr)
        return true;
    // An object whose kind has no identifier of its own, such as a lone sound, is offered in the engine's own
    // flavour alone, which a paste reads first.
    if (IsPublicScrapDataAvail(kIOSuiteDataType) == noErr)
        return true;
    CRunObject* prototype = nullptr;
    OSType type = 0;
    return GetPublicScrapIORun(&prototype, &type) == noErr;
}

OSStatus CDozaziruduScrap::GetScrapType(OSType* outType)
{
    CRunObject* prototype = nullptr;
    OSType type = 0;
    const OSStatus status = GetPublicScrapIORun(&prototype, &type);
    if (status == noErr) {
        *outType = prototype->GetPublicType();
        return noErr;
    }
    if (IsEndOfData(status) && gRegisteredRuns.GetCountObjects() == 1
        && static_cast<CRunObject*>(gRegisteredRuns.GetIndObject(0))->GetPublicType() == kScrapUnicodeFlavor
        && IsPublicScrapDataAvail(kScrapTextFlavor) == noErr) {
        *outType = kScrapTextFlavor;
        return noErr;
    }
    return status;
}

OSStatus CDozaziruduScrap::PublicScrapToRun(CRunObject** outRun)
{
    *outRun = nullptr;
    CRunObject* prototype = nullptr;
    OSType type = 0;
    PX_PROPAGATE(GetPublicScrapIORun(&prototype, &type));
    // Text is read as text before any object is looked for: text on offer found here could not be read then, for
    // lack of memory. A text run takes no public data, so it would paste an empty object and leave the bytes behind.
    if (IsTextType(type))
        return memFullErr;
    const auto data = Adopted(GetPublicScrapKyDataRef(type));
    if (data == nullptr)
        return paramErr;
    auto* run = static_cast<CRunObject*>(prototype->CreateNew());
    PX_REQUIRE(run != nullptr, "CreateNewObj", OSStatus(memFullErr));
    run->SetDefaults(0, nullptr);
    Handle handle = nullptr;
    OSStatus status = PtrToHand(KyDataGetBytePtr(data.Get()), &handle, KyDataGetLength(data.Get()));
    PX_CHECK_AS(status == noErr, "err == noErr", "NewHandle");
    if (status == noErr)
        status = run->ImportPublicDataAsType(handle, type == kScrapMovieFlavor ? kScrapPublicMovieFlavor : type);
    // A run that takes the data keeps the block.
    if (status != noErr) {
        DisposeHandle(handle);
        PX_REPORT("err == noErr", "ImportPublicData", status);
        run->Free();
        return status;
    }
    *outRun = run;
    return noErr;
}

OSStatus CDozaziruduScrap::ConvertFromPublicScrap(UInt8* outFlags)
{
    *outFlags = 0;
    PasteboardRef pasteboard = GetCurrPublicScrap();
    PX_REQUIRE_AS(pasteboard != nullptr, "fLastScrap != NULL", "EXIT", OSStatus(paramErr));
    // The flavours are looked for through calls that answer a shortage of memory as a flavour not there.
    const MemoryShortageWatch shortage;
    PasteboardSynchronize(pasteboard);
    OSStatus status = noErr;
    if (const auto text = Adopted(GetPublicScrapKyDataRef(kScrapTextFlavor)); text != nullptr) {
        *outFlags = kIOFlagText;
        Empty();
        status =
            PutText(KyDataGetBytePtr(text.Get()), static_cast<SInt32>(KyDataGetLength(text.Get())), kIOClassicTextType);
    } else {
        CRunObject* run = nullptr;
        status = PublicScrapToRun(&run);
        if (status == noErr) {
            *outFlags = kIOFlagText | kIOFlagRuns;
            Empty();
            status = WriteGraphicsChar();
            SetLocal(true);
            if (status == noErr)
                status = NewIOSuiteType(kIORunsType, kLocalObjectRangeSize);
            if (status == noErr)
                status = PutObjectRange(run, 1);
            if (status != noErr)
                run->Free();
        }
    }
    SizeChanged();
    if (status != noErr && shortage.Happened())
        status = memFullErr;
    // A clipboard that offers no registered type answers paramErr and leaves nothing of an earlier stream to paste.
    if (status != noErr && !IsEndOfData(status))
        Empty();
    return status;
}

OSStatus CDozaziruduScrap::OutputForFilter(Handle* outData, UInt32 inEncoding)
{
    *outData = nullptr;
    CRunObject* prototype = nullptr;
    OSType type = 0;
    OSStatus status = GetPublicScrapIORun(&prototype, &type);
    if (IsEndOfData(status))
        PX_TRY_AS(GetScrapType(&type), "err == noErr", "GetScrapType_ForFilter");
    OSType wanted = 0;
    if (inEncoding == kPermanentEncodingClassic)
        wanted = kScrapTextFlavor;
    else if (inEncoding == kPermanentEncodingUnicode)
        wanted = kScrapUnicodeFlavor;
    if (wanted != 0 && wanted != type && IsTextType(type))
        return TranslateCharacters(outData, inEncoding);
    const auto data = Adopted(GetPublicScrapKyDataRef(type));
    PX_REQUIRE_AS(data != nullptr, "data != NULL", "GetPublicScrapDataSize_In_OutputTextForFilter", OSStatus(paramErr));
    status = PtrToHand(KyDataGetBytePtr(data.Get()), outData, KyDataGetLength(data.Get()));
    PX_CHECK_AS(status == noErr, "err == noErr", "AllocateTempHandle_In_OutputTextForFilter");
    return status;
}

OSStatus CDozaziruduScrap::Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers,
    CArray* ioChars, CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient)
{
    PX_PROPAGATE(PrepareForInput());
    if (TDataHeader header; SearchIOSuiteType(kIOClassicTextType, &header, true) == noErr)
        PX_PROPAGATE(TranslateLocalStream(kPermanentEncodingUnicode));
    return CDozaziruduIOSuite::Input(
        inOffset, inLength, ioRuns, ioRulers, ioChars, ioFormatter, outFlags, outCharsCount, inClient);
}
