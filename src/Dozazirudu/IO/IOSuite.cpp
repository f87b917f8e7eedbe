// The IO suite's stream format: set-up, the writer of chunks and object ranges, the chunk walk and the reader.

#include "Dozazirudu/IO/IOSuite.h"

#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/MovieRun.h"
#include "Dozazirudu/Media/SoundRun.h"

#include "Dozazirudu/IO/IOClient.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>

#include <new>

namespace {

/// The room made after a long text for the run and ruler tables that follow it.
constexpr SInt32 kRoomForTables = 1 << 16;

}

CRegisteredObjects gRegisteredRuns;
CRegisteredObjects gRegisteredRulers;
Boolean gFlattenMoviesDuringSave = false;

// The registries.

void CRegisteredObjects::Free()
{
    for (SInt16 index = 0; index < fCount; ++index)
        fTable[static_cast<size_t>(index)]->Free();
    fCount = 0;
}

CAttrObject* CRegisteredObjects::GetIndObject(SInt16 inIndex) const
{
    PX_REQUIRE(inIndex >= 0 && inIndex < fCount, "IndexOutOfRange", static_cast<CAttrObject*>(nullptr));
    return fTable[static_cast<size_t>(inIndex)];
}

void CRegisteredObjects::Add(CAttrObject* inPrototype)
{
    if (!PX_CHECK(fCount < kCapacity, "TooManyClasses")) {
        inPrototype->Free();
        return;
    }
    fTable[static_cast<size_t>(fCount++)] = inPrototype;
}

CAttrObject* CRegisteredObjects::Search(OSType inClassID) const
{
    for (SInt16 index = 0; index < fCount; ++index)
        if (fTable[static_cast<size_t>(index)]->GetClassId() == inClassID)
            return fTable[static_cast<size_t>(index)];
    return nullptr;
}

// Set-up and the chunk primitives.

OSStatus CDozaziruduIOSuite::IDozaziruduIOSuite(
    char inLocal, CStream* inStream, Boolean inResetPosition, UInt32 /*inTextType*/, UInt32 inEncoding)
{
    fLocal = inLocal;
    fIsDragOrScrap = false;
    fHoldsOwnContents = false;
    fSize = 0;
    fTextType = kIOUnicodeTextType;
    fPermanentEncoding = inEncoding;
    fCanReset = inResetPosition;
    fStreamStart = 0;
    if (inStream != nullptr) {
        fStream = inStream;
        fExternalStream = 1;
        if (fCanReset)
            fStream->SetPosition(0);
        else
            fStreamStart = fStream->GetPosition();
        fSize = fStream->GetSize();
        if (SInt32 mark = 0; fSize > 3 && fStream->ReadLong(&mark) == noErr)
            fSize = mark;
        return noErr;
    }
    fExternalStream = 0;
    auto* stream = new (std::nothrow) CHandleStream;
    PX_REQUIRE(stream != nullptr, "CreateStream", OSStatus(memFullErr));
    stream->IHandleStream();
    fStream = stream;
    return noErr;
}

void CDozaziruduIOSuite::Free()
{
    if (fStream != nullptr) {
        FreeSuiteObjects();
        if (fExternalStream == 0) {
            fStream->Free();
            delete fStream;
        }
        fStream = nullptr;
    }
    SetIODocAttributes(nullptr);
    SetDataOptions(nullptr);
}

void CDozaziruduIOSuite::Empty()
{
    PX_REQUIRE_AS(fStream != nullptr, "fStream", "EXIT");
    FreeSuiteObjects();
    if (fCanReset)
        fStream->Empty();
    fStream->SetPosition(fStreamStart);
    fStream->WriteLong(0);
    fSize = fStreamStart;
}

void CDozaziruduIOSuite::FreeSuiteObjects()
{
    if (IsLocal()) {
        FreeSuiteObjects(kIORunsType);
        FreeSuiteObjects(kIORulersType);
    }
    fLocalObjects.clear();
}

void CDozaziruduIOSuite::FreeSuiteObjects(OSType inKind)
{
    PX_CHECK(fLocal);
    TDataHeader header;
    if (SearchIOSuiteType(inKind, &header, true) != noErr)
        return;
    const SInt32 end =
        static_cast<SInt32>(std::min<SInt64>(SInt64(fStream->GetPosition()) + header.dataSize, ReadableEnd()));
    while (fStream->GetPosition() < end) {
        SInt32 length = 0;
        void* address = nullptr;
        if (fStream->ReadLong(&length) != noErr || fStream->ReadBytes(&address, sizeof(address), true) != noErr)
            return;
        if (address != nullptr)
            static_cast<CAttrObject*>(address)->Free();
    }
}

void CDozaziruduIOSuite::SizeChanged()
{
    fStream->WriteLongAt(fStreamStart, fSize);
}

OSStatus CDozaziruduIOSuite::NewIOSuiteType(OSType inKind, SInt32 inDataSize)
{
    fStream->SetPosition(DataEnd());
    PX_PROPAGATE(fStream->WriteLong(static_cast<SInt32>(inKind)));
    PX_PROPAGATE(fStream->WriteLong(inDataSize));
    fSize += kDataHeaderSize;
    return noErr;
}

OSStatus CDozaziruduIOSuite::SearchIOSuiteType(OSType inKind, TDataHeader* outHeader, Boolean inFromStart)
{
    SInt64 position = inFromStart ? fStreamStart + 4 : fStream->GetPosition();
    const SInt64 end = DataEnd();
    while (position < end) {
        fStream->SetPosition(static_cast<SInt32>(position));
        SInt32 kind = 0;
        PX_PROPAGATE(fStream->ReadLong(&kind));
        PX_PROPAGATE(fStream->ReadLong(&outHeader->dataSize));
        outHeader->dataType = static_cast<OSType>(kind);
        if (inKind == 0 || outHeader->dataType == inKind)
            return noErr;
        // A size from outside may be negative: the walk only ever moves on.
        if (outHeader->dataSize < 0)
            return paramErr;
        position += kDataHeaderSize + static_cast<SInt64>(outHeader->dataSize);
    }
    return kIOSuiteNoChunkErr;
}

OSStatus CDozaziruduIOSuite::PutText(const void* inText, SInt32 inByteCount)
{
    return PutText(inText, inByteCount, fTextType);
}

OSStatus CDozaziruduIOSuite::PutText(const void* inText, SInt32 inByteCount, OSType inType)
{
    PX_PROPAGATE(NewIOSuiteType(inType, inByteCount));
    PX_PROPAGATE(fStream->WriteBytes(inText, inByteCount));
    fSize += inByteCount;
    return noErr;
}

OSStatus CDozaziruduIOSuite::PutStoredUnicode(std::span<const UniChar> inUnits)
{
    PX_REQUIRE(inUnits.size() <= INT32_MAX / sizeof(UniChar), "PutStoredUnicode_TooLong", OSStatus(paramErr));
    const auto byteCount = static_cast<SInt32>(inUnits.size() * sizeof(UniChar));
    PX_PROPAGATE(NewIOSuiteType(kIOUnicodeTextType, byteCount));
    // Room for the text and the tables that mostly follow it is made at once: a long text grows the stream once, and
    // never by half as much again for the few bytes after it.
    PX_PROPAGATE(fStream->Reserve(
        static_cast<SInt32>(std::min<SInt64>(SInt64(byteCount) + kRoomForTables, INT32_MAX - fStream->GetSize()))));
    PX_PROPAGATE(WriteStoredUnicode(inUnits));
    fSize += byteCount;
    return noErr;
}

// A piece that cannot be converted for lack of memory is a status: the caller may hold the text locked.
OSStatus CDozaziruduIOSuite::WriteStoredUnicode(std::span<const UniChar> inUnits)
try {
    constexpr size_t kPieceUnits = 1 << 15;
    for (size_t start = 0; start < inUnits.size(); start += kPieceUnits) {
        const auto piece = inUnits.subspan(start, std::min(kPieceUnits, inUnits.size() - start));
        const std::vector<UInt8> stored = StoredUnicode(piece.data(), static_cast<SInt32>(piece.size()));
        PX_PROPAGATE(fStream->WriteBytes(stored.data(), static_cast<SInt32>(stored.size())));
    }
    return noErr;
} catch (const std::bad_alloc&) {
    return memFullErr;
}

OSStatus CDozaziruduIOSuite::WriteGraphicsChar()
try {
    const auto stored = StoredUnicode(&kObjectReplacementChar, 1);
    return PutText(stored.data(), static_cast<SInt32>(stored.size()));
} catch (const std::bad_alloc&) {
    return memFullErr;
}

// Writing.

OSStatus CDozaziruduIOSuite::Output(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars, UInt8 inFlags)
{
    Empty();
    if (inLength == 0)
        return noErr;
    PX_REQUIRE(inChars != nullptr && inOffset >= 0 && inLength > 0 && inOffset + inLength <= inChars->CountElements(),
        "Output_BadRange", OSStatus(paramErr));

    OSStatus result = noErr;
    // Memory that runs out on the way is a shortage like any other: the suite is emptied and says so.
    try {
        result = (inFlags & kIOFlagText) == 0 || fPermanentEncoding != kPermanentEncodingClassic
            ? OutputUnicode(inOffset, inLength, inRuns, inRulers, inChars, inFlags)
            : OutputClassic(inOffset, inLength, inRuns, inRulers, inChars, inFlags);
    } catch (const std::bad_alloc&) {
        result = memFullErr;
    }
    SizeChanged();
    if (result != noErr)
        Empty();
    return result;
}

OSStatus CDozaziruduIOSuite::OutputUnicode(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars, UInt8 inFlags)
{
    PX_REQUIRE(inLength <= INT32_MAX / SInt32(sizeof(UniChar)), "Output_TooLong", OSStatus(paramErr));
    const auto byteCount = static_cast<SInt32>(inLength * sizeof(UniChar));
    // As for stored Unicode: the stream grows once for the text and its tables, not by halves as they come.
    OSStatus result = fStream->Reserve(
        static_cast<SInt32>(std::min<SInt64>(SInt64(byteCount) + kRoomForTables, INT32_MAX - fStream->GetSize())));
    if (result == noErr)
        result = NewIOSuiteType(fTextType, byteCount);
    if (result == noErr) {
        const auto* chars = static_cast<const UniChar*>(inChars->LockArray(false));
        result = WriteStoredUnicode({ chars + inOffset, static_cast<size_t>(inLength) });
        inChars->UnlockArray();
    }
    if (result == noErr)
        fSize += byteCount;
    if (result == noErr && (inFlags & kIOFlagRuns) != 0 && inRuns != nullptr)
        result = OutputObjects(inOffset, inLength, inRuns, kIORunsType);
    if (result == noErr && (inFlags & kIOFlagRulers) != 0 && inRulers != nullptr)
        result = OutputObjects(inOffset, inLength, inRulers, kIORulersType);
    if (result == noErr && fIONewDocAttributes != nullptr)
        result = PutDocAttributes();
    return result;
}

OSStatus CDozaziruduIOSuite::OutputClassic(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars, UInt8 inFlags)
{
    // The conversion works on copies of the range and its tables: the document's own are never changed. They go
    // however the conversion ends, also when a copy runs out of memory half way.
    CArray* chars = nullptr;
    CObjectsRanges* runs = nullptr;
    CObjectsRanges* rulers = nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(chars);
        DisposeContainer(runs);
        DisposeContainer(rulers);
    });
    OSStatus result = AllocateOutputContainers(nullptr, nullptr, &chars, sizeof(UniChar));
    if (inRuns != nullptr)
        runs = CopyObjectsRanges(inRuns, inOffset, inLength);
    if (inRulers != nullptr)
        rulers = CopyObjectsRanges(inRulers, inOffset, inLength);
    if (result == noErr && ((inRuns != nullptr && runs == nullptr) || (inRulers != nullptr && rulers == nullptr)))
        result = memFullErr;
    if (result == noErr)
        result = chars->ReplaceElements(0, inLength, 0, inChars->GetElementPtr(inOffset));
    TTranslatedText text;
    if (result == noErr)
        result = TranslateRuns(runs, rulers, chars, kIOClassicTextType, &text, true);
    PX_CHECK_AS(result == noErr, "translator != NULL", "Translation_Failure");
    const auto byteCount = static_cast<SInt32>(text.size());
    if (result == noErr)
        result = PutText(text.data(), byteCount, kIOClassicTextType);
    if (result == noErr && (inFlags & kIOFlagRuns) != 0 && runs != nullptr)
        result = OutputObjects(0, byteCount, runs, kIORunsType);
    if (result == noErr && (inFlags & kIOFlagRulers) != 0 && rulers != nullptr)
        result = OutputObjects(0, byteCount, rulers, kIORulersType);
    return result;
}

OSStatus CDozaziruduIOSuite::OutputObjects(
    SInt32 inOffset, SInt32 inLength, const CObjectsRanges* inObjects, OSType inKind)
{
    const SInt32 headerPosition = DataEnd();
    PX_PROPAGATE(NewIOSuiteType(inKind, 0));
    // The suite gives its objects back by the size in this kind's header, which is written last: a pass that fails,
    // or runs out of memory on the way, gives back the references that it took itself.
    const size_t heldBefore = fLocalObjects.size();
    CAttrObject* unrecorded = nullptr;
    ScopeExit givingBack([&] {
        if (unrecorded != nullptr)
            unrecorded->Free();
        for (size_t index = heldBefore; index < fLocalObjects.size(); ++index)
            const_cast<CAttrObject*>(fLocalObjects[index])->Free();
        fLocalObjects.resize(heldBefore);
    });
    OSStatus result = noErr;
    while (inLength > 0) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        if (inObjects->GetNextObjectRange(inOffset, &object, &length) < 0 || object == nullptr)
            break;
        // A range of no characters would be written again and again, as the offset would not move past it.
        PX_REQUIRE_AS(length > 0, "length > 0", "EmptyObjectRange", OSStatus { paramErr });
        length = std::min(length, inLength);
        if (IsLocal()) {
            object = object->Reference();
            if (object == nullptr) {
                result = memFullErr;
                break;
            }
            unrecorded = object;
        }
        if ((result = PutObjectRange(object, length)) != noErr)
            break;
        unrecorded = nullptr;
        inOffset += length;
        inLength -= length;
    }
    if (result != noErr)
        return result;
    result = fStream->WriteLongAt(headerPosition + 4, fStream->GetPosition() - headerPosition - kDataHeaderSize);
    if (result == noErr)
        givingBack.Dismiss();
    return result;
}

namespace {

/// A movie is written unflattened under 'mooS', unless movies are flattened for a save; a kept movie is written in
/// the form it holds.
OSType RecordClassID(const CAttrObject* inObject)
{
    const OSType classID = inObject->GetClassId();
    if (classID != kMovieRunClassID)
        return classID;
    const auto* movie = dynamic_cast<const CMovieRun*>(inObject);
    const bool unflattened = movie != nullptr ? movie->HoldsPublicForm() : !gFlattenMoviesDuringSave;
    return unflattened ? OSType { kUnflattenedMovieClassID } : classID;
}

}

OSStatus CDozaziruduIOSuite::PutObjectRange(CAttrObject* inObject, SInt32 inRangeLength)
{
    PX_PROPAGATE(fStream->WriteLong(inRangeLength));
    fSize += 4;
    if (IsLocal()) {
        PX_PROPAGATE(fStream->WriteBytes(&inObject, sizeof(inObject)));
        fSize += static_cast<SInt32>(sizeof(inObject));
        try {
            fLocalObjects.push_back(inObject);
        } catch (const std::bad_alloc&) {
            return memFullErr;
        }
        return noErr;
    }
    PX_PROPAGATE(fStream->WriteLong(static_cast<SInt32>(RecordClassID(inObject))));
    const SInt32 lengthPosition = fStream->GetPosition();
    PX_PROPAGATE(fStream->WriteLong(0));
    fSize += 8;
    PX_PROPAGATE(inObject->WriteToStream(fStream));
    const SInt32 objectLength = fStream->GetPosition() - lengthPosition - 4;
    fSize += objectLength;
    return fStream->WriteLongAt(lengthPosition, objectLength);
}

// Reading object ranges.

CAttrObject* CDozaziruduIOSuite::GetDefaultObject(OSType inKind)
{
    const CRegisteredObjects& registry = inKind == kIORunsType ? gRegisteredRuns : gRegisteredRulers;
    return registry.GetCountObjects() > 0 ? registry.GetIndObject(0)->CreateNew() : nullptr;
}

namespace {

/// An inline-input run comes back as a Unicode run of the default class, read from the classic run's form.
OSStatus ReadInputMethodRun(CStream* ioStream, CAttrObject** outObject)
{
    CAttrObject* object = CDozaziruduIOSuite::GetDefaultObject(kIORunsType);
    auto* run = dynamic_cast<CUnicodeTextRun*>(object);
    if (run == nullptr) {
        if (object != nullptr)
            object->Free();
        return memFullErr;
    }
    *outObject = run;
    run->SetDefaults(0, nullptr);
    return run->ReadSkRunFromStream(ioStream);
}

/// An embedded object is drawn and played by the engine that it goes into.
void HookUpToClient(CAttrObject* ioObject, CDozazirudu* inClient)
{
    if (inClient == nullptr)
        return;
    if (auto* image = dynamic_cast<CMvGraphicImportRun*>(ioObject); image != nullptr)
        image->SetStyledTextObject(inClient);
    else if (auto* sound = dynamic_cast<CResourceSoundRun*>(ioObject); sound != nullptr)
        sound->SetOwner(inClient);
    else if (auto* movie = dynamic_cast<CMovieRun*>(ioObject); movie != nullptr)
        movie->SetOwner(inClient);
}

bool IsMovieClassID(OSType inClassID)
{
    return inClassID == kMovieRunClassID || inClassID == kSoundFileRunClassID;
}

/// The object for a movie record: from its prototype when one is registered, else one that keeps the stored movie,
/// which would otherwise be lost on the next save.
CAttrObject* NewMovieRunFor(OSType inClassID, const CAttrObject* inPrototype, CDozazirudu* inClient)
{
    CAttrObject* made = inPrototype != nullptr ? inPrototype->CreateNew() : NewKeptMovieRun(inClassID, inClient);
    auto* movie = dynamic_cast<CMovieRun*>(made);
    if (movie != nullptr && inClient != nullptr) {
        movie->SetOwner(inClient);
        movie->SetPublicType(inClassID);
        movie->SetClassId(inClassID);
    }
    return made;
}

OSType ReadableClassID(OSType inClassID)
{
    switch (inClassID) {
    case kUnflattenedMovieClassID: return kMovieRunClassID;
    case kBarePictClassID:
    case kBarePICTClassID: return kGraphicImportRunClassID;
    default: return inClassID;
    }
}

}

OSStatus CDozaziruduIOSuite::GetObjectRange(
    OSType inKind, SInt32 inChunkEnd, CAttrObject** outObject, SInt32* outLength, CDozazirudu* inClient)
{
    *outObject = nullptr;
    PX_PROPAGATE(fStream->ReadLong(outLength));
    if (IsLocal())
        return fStream->ReadBytes(outObject, sizeof(*outObject), true);

    const CRegisteredObjects& registry = inKind == kIORunsType ? gRegisteredRuns : gRegisteredRulers;
    SInt32 classID = 0;
    SInt32 objectLength = 0;
    PX_PROPAGATE(fStream->ReadLong(&classID));
    PX_PROPAGATE(fStream->ReadLong(&objectLength));
    const SInt32 dataStart = fStream->GetPosition();
    // The object's length comes from outside: its data must lie inside its chunk.
    PX_REQUIRE(objectLength >= 0 && objectLength <= inChunkEnd - dataStart, "ObjectLength", OSStatus(paramErr));

    OSStatus result = noErr;
    const OSType readable = ReadableClassID(static_cast<OSType>(classID));
    if (classID == static_cast<SInt32>(kTSMRunClassID) && inKind == kIORunsType) {
        result = ReadInputMethodRun(fStream, outObject);
    } else if (inKind == kIORunsType && IsMovieClassID(readable)) {
        *outObject = NewMovieRunFor(readable, registry.Search(readable), inClient);
        PX_REQUIRE(*outObject != nullptr, "CreateNew", OSStatus(memFullErr));
        auto* movie = dynamic_cast<CMovieRun*>(*outObject);
        if (movie != nullptr)
            movie->SetMovieToReadIsNotFlattened(classID == static_cast<SInt32>(kUnflattenedMovieClassID));
        result = (*outObject)->ReadFromStream(fStream);
    } else if (const CAttrObject* prototype = registry.Search(readable); prototype == nullptr) {
        *outObject = GetDefaultObject(inKind);
        PX_REQUIRE(*outObject != nullptr, "GetDefaultObject", OSStatus(memFullErr));
        (*outObject)->SetDefaults(0, nullptr);
        fStream->SetPosition(dataStart + objectLength);
    } else {
        *outObject = prototype->CreateNew();
        PX_REQUIRE(*outObject != nullptr, "CreateNew", OSStatus(memFullErr));
        HookUpToClient(*outObject, inClient);
        // A picture of the older classes is read in the older form.
        const bool barePicture =
            classID == static_cast<SInt32>(kBarePictClassID) || classID == static_cast<SInt32>(kBarePICTClassID);
        if (auto* image = dynamic_cast<CMvGraphicImportRun*>(*outObject); image != nullptr && barePicture)
            result = image->ReadPictDataFromStream(fStream);
        else
            result = (*outObject)->ReadFromStream(fStream);
    }
    // A record that reads past its chunk's end is broken, whatever its class reader made of it.
    if (result == noErr && fStream->GetPosition() > inChunkEnd)
        result = paramErr;
    return result;
}

OSStatus CDozaziruduIOSuite::GetObjectsRanges(
    const TDataHeader& inHeader, CObjectsRanges** outRanges, SInt32 inLength, CDozazirudu* inClient)
{
    *outRanges = nullptr;
    const SInt64 end = static_cast<SInt64>(fStream->GetPosition()) + inHeader.dataSize;
    PX_REQUIRE(inHeader.dataSize >= 0 && end <= ReadableEnd(), "ChunkSize", OSStatus(paramErr));
    CObjectsRanges* ranges = nullptr;
    PX_TRY_AS(AllocateOutputContainers(&ranges, nullptr, nullptr, 0), "objects", "CreateRanges");

    OSStatus result = noErr;
    SInt64 total = 0;
    while (result == noErr && fStream->GetPosition() < end) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        result = GetObjectRange(inHeader.dataType, static_cast<SInt32>(end), &object, &length, inClient);
        PX_CHECK_AS(result == noErr, "!(err)", "GetObjectRange");
        // A writer leaves no range empty: one of no characters, or fewer, is no table of this suite's.
        if (result == noErr && (length < 0 || (length == 0 && inLength == -1)))
            result = paramErr;
        if (result == noErr && IsLocal()) {
            // The record names an object that the suite holds; the table takes a reference of its own.
            object = object != nullptr ? object->Reference() : nullptr;
            if (!PX_CHECK_AS(object != nullptr, "rangeObj", "ReferenceObj"))
                result = memFullErr;
            // The object may have come from another text: from now on it draws in this one.
            HookUpToClient(object, inClient);
        } else if (result != noErr && IsLocal()) {
            object = nullptr;
        }
        if (result == noErr) {
            total += length;
            if (inLength != -1) {
                total = inLength;
                fStream->SetPosition(static_cast<SInt32>(end));
            }
            if (total > INT32_MAX)
                result = paramErr;
        }
        if (result == noErr) {
            result = ranges->InsertObjectRange(ranges->CountRanges(), static_cast<SInt32>(total), object, false);
            PX_CHECK_AS(result == noErr, "!(err)", "InsertObjectRange");
        }
        if (result != noErr && object != nullptr)
            object->Free();
    }
    if (result != noErr) {
        DisposeContainer(ranges);
        return result;
    }
    *outRanges = ranges;
    return noErr;
}

// Reading a whole suite.

OSStatus CDozaziruduIOSuite::ReadDocAttribute(KyStringRef* outKey, KyStringRef* outValue)
{
    PX_PROPAGATE(ReadDocString(outKey, PX_REPORT_PREFIX "urlStringKey[docAttCount] != NULL"));
    return ReadDocString(outValue, PX_REPORT_PREFIX "urlStringValue[docAttCount] != NULL");
}

// A buffer that memory is too short for ends the walk as a string that cannot be made does: with a status.
OSStatus CDozaziruduIOSuite::ReadDocString(KyStringRef* outString, const char* inUnmadeText)
try {
    SInt32 byteCount = 0;
    PX_TRY_AS(fStream->ReadLong(&byteCount), "err == 0 ", "EXIT");
    // An attribute is bounded by the end of the suite, not by its chunk's recorded size.
    PX_REQUIRE(byteCount >= 0 && byteCount <= ReadableEnd() - fStream->GetPosition(), "EXIT", OSStatus(paramErr));
    std::vector<UInt8> bytes(static_cast<size_t>(byteCount));
    PX_TRY_AS(fStream->ReadBytes(bytes.data(), byteCount, true), "err == 0 ", "EXIT");
    const std::vector<UniChar> units = NativeUnicode(bytes.data(), byteCount / 2);
    *outString = KyStringCreateWithCharacters(nullptr, units.data(), static_cast<KyIndex>(units.size()));
    if (*outString == nullptr) {
        ReportFailure(inUnmadeText, "EXIT", nullptr, __FILE__, __LINE__, memFullErr);
        return memFullErr;
    }
    return noErr;
} catch (const std::bad_alloc&) {
    PX_REPORT("bytes != NULL", "EXIT", memFullErr);
    return memFullErr;
}

namespace {

/// The 'info' pairs of one read, made into the suite's document attributes.
class CDocAttributePairs {
public:
    ~CDocAttributePairs()
    {
        for (KyStringRef string : fStrings)
            KyRelease(string);
    }
    /// Takes both strings; false when memory was too short to keep them, which are then released.
    bool Keep(KyStringRef inKey, KyStringRef inValue)
    try {
        if (fStrings.size() >= 2 * kDocAttributeKeyCount) {
            KyRelease(inKey);
            KyRelease(inValue);
            return true;
        }
        fStrings.reserve(2 * kDocAttributeKeyCount);
        fStrings.push_back(inKey);
        fStrings.push_back(inValue);
        return true;
    } catch (const std::bad_alloc&) {
        KyRelease(inKey);
        KyRelease(inValue);
        return false;
    }
    bool Empty() const { return fStrings.empty(); }
    /// The pairs as a new dictionary; none when memory is too short to hold every one of them.
    Ref<KyMutableDictionaryRef> MakeDictionary() const
    {
        auto attributes = Adopted(KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        for (size_t index = 0; attributes != nullptr && index < fStrings.size(); index += 2)
            if (StoreValue(attributes.Get(), fStrings[index], fStrings[index + 1]) != noErr)
                return {};
        return attributes;
    }

private:
    std::vector<KyStringRef> fStrings;
};

/// What one read has taken out of the stream so far.
struct TReadState {
    SInt32 textPosition = -1;
    TDataHeader textHeader {};
    CObjectsRanges* runs = nullptr;
    CObjectsRanges* rulers = nullptr;
};

}

OSStatus CDozaziruduIOSuite::ReadTextChunk(
    const TDataHeader& inHeader, SInt32 inDataStart, CArray* ioChars, SInt32 inOffset)
{
    // The text is read straight into the room made for it and turned there into the units held in memory: the
    // characters have changed already, and nothing may need memory from now on.
    fStream->SetPosition(inDataStart);
    if (inHeader.dataType != kIOUnicodeTextType)
        return noErr;
    const SInt32 units = inHeader.dataSize / 2;
    auto* bytes = static_cast<UInt8*>(ioChars->GetElementPtr(inOffset));
    PX_PROPAGATE(fStream->ReadBytes(bytes, units * static_cast<SInt32>(sizeof(UniChar)), true));
    NativeUnicodeInPlace(bytes, units);
    return noErr;
}

namespace {

/// Whether a table read from the suite, if there is one, ends where the text does.
bool Covers(const CObjectsRanges* inTable, SInt32 inCharsCount)
{
    if (inTable == nullptr)
        return true;
    const SInt32 count = inTable->CountRanges();
    return count > 0 ? inTable->GetRangeEnd(count - 1) == inCharsCount : inCharsCount == 0;
}

}

OSStatus CDozaziruduIOSuite::Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers,
    CArray* ioChars, CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient)
{
    PX_REQUIRE_AS(fStream != nullptr, "fStream", "EXIT", OSStatus(paramErr));
    fInputTextType = 0;
    *outFlags = 0;
    *outCharsCount = 0;
    fStream->SetPosition(fStreamStart);
    PX_PROPAGATE(fStream->ReadLong(&fSize));
    // The end mark comes from outside: the data it announces must be in the stream.
    PX_REQUIRE(fSize >= 0 && SInt64(fSize) + 4 <= fStream->GetSize(), "EndMark", OSStatus(paramErr));

    TReadState read;
    CDocAttributePairs pairs;
    SInt32 charsCount = 0;
    OSStatus result = noErr;
    for (;;) {
        TDataHeader header;
        if ((result = SearchIOSuiteType(0, &header, false)) != noErr)
            break;
        const SInt32 dataStart = fStream->GetPosition();
        if (header.dataSize < 0 || header.dataSize > ReadableEnd() - dataStart) {
            result = paramErr;
            break;
        }
        if (header.dataType == kIOUnicodeTextType || header.dataType == kIOClassicTextType) {
            fInputTextType = header.dataType;
            charsCount = header.dataType == kIOUnicodeTextType ? header.dataSize / 2 : header.dataSize;
            read.textPosition = dataStart;
            read.textHeader = header;
            if (ioChars != nullptr && charsCount > inLength) {
                if ((result = ioChars->Reserve(charsCount - inLength)) != noErr)
                    break;
                ReserveFormatterLines(ioFormatter, (charsCount - inLength) / kAvCharsPerLine);
            }
            fStream->SetPosition(dataStart + header.dataSize);
        } else if (header.dataType == kIORunsType || header.dataType == kIORulersType) {
            const bool isRuns = header.dataType == kIORunsType;
            CObjectsRanges*& table = isRuns ? read.runs : read.rulers;
            DisposeContainer(std::exchange(table, nullptr));
            const SInt32 length = isRuns && IsMonostyledClient(inClient) ? charsCount : -1;
            if ((result = GetObjectsRanges(header, &table, length, isRuns ? inClient : nullptr)) != noErr)
                break;
            CObjectsRanges* target = isRuns ? ioRuns : ioRulers;
            if (target == nullptr)
                DisposeContainer(std::exchange(table, nullptr));
            else
                target->Reserve(table->CountRanges());
        } else if (header.dataType == kIOInfoType) {
            KyStringRef key = nullptr;
            KyStringRef value = nullptr;
            result = ReadDocAttribute(&key, &value);
            if (key != nullptr && value != nullptr) {
                if (!pairs.Keep(key, value) && result == noErr)
                    result = memFullErr;
            } else if (key != nullptr)
                KyRelease(key);
            if (result != noErr)
                break;
        } else {
            fStream->SetPosition(dataStart + header.dataSize);
        }
    }
    if (IsEndOfData(result))
        result = noErr;
    // The pairs read become the attributes whatever ended the walk; a dictionary that cannot hold them all leaves
    // the attributes as they were, and the read answers the shortage.
    if (!pairs.Empty()) {
        const auto attributes = pairs.MakeDictionary();
        const OSStatus kept = attributes != nullptr ? SetIODocAttributes(attributes.Get()) : OSStatus(memFullErr);
        if (result == noErr)
            result = kept;
    }
    // Runs and rulers that do not end where the text ends would leave characters without a run, or runs past them.
    if (result == noErr && read.textPosition >= 0
        && !(Covers(read.runs, charsCount) && Covers(read.rulers, charsCount)))
        result = paramErr;
    if (result == noErr)
        result = InsertReadData(read.textPosition >= 0 ? &read.textHeader : nullptr, read.textPosition, &read.runs,
            &read.rulers, inOffset, inLength, ioRuns, ioRulers, ioChars, outFlags, &charsCount);
    if (result != noErr) {
        if (ioChars != nullptr)
            ioChars->Compact();
        CompactFormatterLines(ioFormatter);
    } else {
        *outCharsCount = charsCount;
    }
    if (read.runs != nullptr && ioRuns != nullptr)
        ioRuns->Compact();
    DisposeContainer(read.runs);
    if (read.rulers != nullptr && ioRulers != nullptr)
        ioRulers->Compact();
    DisposeContainer(read.rulers);
    // Only what was read is cleaned: the runs after it are the text's own, and a picture there stays a picture. So
    // are the runs of the text's own contents put back: a picture that the client put in comes back a picture.
    if (result == noErr && inClient != nullptr && !fHoldsOwnContents && ioRuns != nullptr && ioChars != nullptr)
        CleanRuns(ioRuns, ioChars, inOffset, read.textPosition >= 0 ? charsCount : inLength, inClient);
    return result;
}

OSStatus CDozaziruduIOSuite::InsertReadData(const TDataHeader* inText, SInt32 inTextPosition, CObjectsRanges** ioRead,
    CObjectsRanges** ioReadRulers, SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers,
    CArray* ioChars, UInt8* outFlags, SInt32* ioCharsCount)
{
    if (inText == nullptr)
        *ioCharsCount = 0;
    else if (ioChars == nullptr)
        return paramErr;
    const bool replacesText = inText != nullptr;
    PX_REQUIRE(!replacesText || (inOffset >= 0 && inLength >= 0 && inOffset + inLength <= ioChars->CountElements()),
        "Input_BadRange", OSStatus(paramErr));

    if (replacesText && inText->dataType == kIOClassicTextType) {
        // The bytes are translated by themselves, with the tables read, and take the range's place as UTF-16.
        CArray* bytes = nullptr;
        PX_PROPAGATE(AllocateOutputContainers(nullptr, nullptr, &bytes, 1));
        // Given back however the translation ends, also when memory that it runs short of unwinds it.
        const ScopeExit disposing([&] { DisposeContainer(bytes); });
        OSStatus status = bytes->SetElementsCount(inText->dataSize);
        fStream->SetPosition(inTextPosition);
        if (status == noErr)
            status = fStream->ReadBytes(bytes->LockArray(false), inText->dataSize, true);
        if (status == noErr)
            bytes->UnlockArray();
        TTranslatedText text;
        if (status == noErr)
            status = TranslateRuns(*ioRead, *ioReadRulers, bytes, kIOUnicodeTextType, &text, false);
        PX_PROPAGATE(status);
        *ioCharsCount = static_cast<SInt32>(text.size() / sizeof(UniChar));
        PX_PROPAGATE(ioChars->ReplaceElements(inLength, *ioCharsCount, inOffset, text.data()));
        *outFlags |= kIOFlagText;
    } else if (replacesText) {
        PX_PROPAGATE(ioChars->ReplaceElements(inLength, *ioCharsCount, inOffset, nullptr));
        const SInt32 position = fStream->GetPosition();
        const OSStatus status = ReadTextChunk(*inText, inTextPosition, ioChars, inOffset);
        fStream->SetPosition(position);
        PX_PROPAGATE(status);
        *outFlags |= kIOFlagText;
    }
    const SInt32 replacedLength = replacesText ? inLength : 0;
    struct {
        CObjectsRanges* read;
        CObjectsRanges* target;
        UInt8 flag;
    } tables[] = { { *ioRead, ioRuns, kIOFlagRuns }, { *ioReadRulers, ioRulers, kIOFlagRulers } };
    for (auto& table : tables) {
        if (table.read == nullptr || table.target == nullptr)
            continue;
        // The ranges read must cover exactly the characters read, or the engine's tables would no longer match it.
        if (table.read->GetLastRangeEnd() != *ioCharsCount || table.read->CountRanges() == 0)
            continue;
        *outFlags |= table.flag;
        PX_PROPAGATE(table.target->ReplaceRange(inOffset, replacedLength, table.read, true));
        table.read->SetFreeObjects(false);
    }
    return noErr;
}

void CDozaziruduIOSuite::CleanRuns(
    CObjectsRanges* ioRuns, CArray* ioChars, SInt32 inOffset, SInt32 inLength, CDozazirudu* inClient)
{
    const SInt32 end = inOffset + inLength;
    SInt32 offset = inOffset;
    for (;;) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        const SInt32 index = ioRuns->GetNextObjectRange(offset, &object, &length);
        if (index < 0 || object == nullptr || offset + length > end)
            return;
        const auto* run = static_cast<const CRunObject*>(object);
        // A movie kept from a document stays, although nothing here can play it, and so does a picture that no
        // importer reads.
        const auto* image = dynamic_cast<const CMvGraphicImportRun*>(run);
        const bool kept =
            dynamic_cast<const CMovieRun*>(run) != nullptr || (image != nullptr && image->HoldsUnreadData());
        if (!kept && !ClientAllowsType(inClient, run->GetPublicType())) {
            CAttrObject* replacement = GetDefaultObject(kIORunsType);
            if (replacement == nullptr)
                return;
            replacement->SetDefaults(0, nullptr);
            ioRuns->ReplaceObject(index, replacement);
            const UniChar question = '?';
            ioChars->SetElementsVal(ioRuns->GetRangeStart(index), &question, 1);
        }
        offset += length;
    }
}

// Containers.

OSStatus AllocateOutputContainers(
    CObjectsRanges** outRuns, CObjectsRanges** outRulers, CArray** outChars, SInt16 inElementSize)
{
    CObjectsRanges** tables[] = { outRuns, outRulers };
    for (CObjectsRanges** table : tables) {
        if (table == nullptr)
            continue;
        *table = new (std::nothrow) CObjectsRanges;
        if (*table == nullptr) {
            PX_REPORT("*runs != NULL", "New_For_Runs", memFullErr);
            if (outRuns != nullptr && table != outRuns)
                DisposeContainer(std::exchange(*outRuns, nullptr));
            return memFullErr;
        }
        (*table)->IObjectsRanges(nullptr, 1);
    }
    if (outChars != nullptr) {
        *outChars = new (std::nothrow) CArray;
        if (*outChars == nullptr) {
            PX_REPORT("*chars != NULL", "New_For_Chars", memFullErr);
            if (outRuns != nullptr)
                DisposeContainer(std::exchange(*outRuns, nullptr));
            if (outRulers != nullptr)
                DisposeContainer(std::exchange(*outRulers, nullptr));
            return memFullErr;
        }
        (*outChars)->IArray(inElementSize, 0);
    }
    return noErr;
}

void DisposeContainer(CArray* inContainer)
{
    if (inContainer == nullptr)
        return;
    inContainer->Free();
    delete inContainer;
}

CObjectsRanges* CopyObjectsRanges(const CObjectsRanges* inSource, SInt32 inOffset, SInt32 inLength)
{
    CObjectsRanges* copy = nullptr;
    if (AllocateOutputContainers(&copy, nullptr, nullptr, 0) != noErr)
        return nullptr;
    // A copy that cannot be made whole goes, whether a call fails or memory runs out.
    ScopeExit unmade([&] { DisposeContainer(copy); });
    SInt32 written = 0;
    while (written < inLength) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        if (inSource->GetNextObjectRange(inOffset + written, &object, &length) < 0 || object == nullptr)
            break;
        CAttrObject* duplicate = object->CreateNew();
        if (duplicate == nullptr)
            return nullptr;
        ScopeExit unplaced([duplicate] { duplicate->Free(); });
        duplicate->Assign(object, true);
        written += std::min(length, inLength - written);
        if (copy->InsertObjectRange(copy->CountRanges(), written, duplicate, false) != noErr)
            return nullptr;
        unplaced.Dismiss();
    }
    unmade.Dismiss();
    return copy;
}
