// The encoding translator and the offsets translator of the Unicode engine.

#include "Dozazirudu/Unicode/EncodingTranslator.h"

#include "Dozazirudu/Common/DrawingRoutines.h"

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Storage/Array.h"
#include "Dozazirudu/Storage/StyledText.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/International.h>
#include <Plexa/TextEdit.h>

#include <algorithm>
#include <vector>

namespace {

constexpr SInt16 kOutputGrowth = 10;
constexpr UInt32 kMinimumRoom = 10;
constexpr UInt32 kByteOrderMarkLength = 3;
constexpr UInt8 kByteOrderMark[kByteOrderMarkLength] = { 0xEF, 0xBB, 0xBF };
constexpr OptionBits kFromUnicodeFlags = kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask;
constexpr OptionBits kToUnicodeFlags = 1;
constexpr OptionBits kToTextRunFlags = 0x1A1;
constexpr ScriptCode kLastTextScript = 31;
// Lies above the last text script, so StoredFormOf turns away a missing run by the same test as a
// run that has no text.
constexpr ScriptCode kNoTextScript = 32;
constexpr SInt32 kTempBufferFloor = 1024;
constexpr UInt32 kLowWordMask = 0xFFFF;
constexpr Style kBoldFace = 1;
constexpr RGBColor kBlack { 0, 0, 0 };
/// The converter's run status: its output room is too small for even one character.
constexpr OSStatus kRunOutputRoomExhausted = -8750;

constexpr TextEncoding kSupportedEncodings[] = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 21, 25, 29, 34, 35, 36, 37, 38,
    41 };

UnicodeMapping MappingTo(TextEncoding inEncoding)
{
    return { kTextEncodingUnicodeDefault, inEncoding, kTextEncodingLatestMappingVersion };
}

/// The room for n bytes of legacy text or UTF-8 in UTF-16, never below the minimum: a unit a byte, which UTF-8 never
/// passes and legacy text passes only for a few characters, when the conversion is tried again with more room. A long
/// text read keeps what it converted to until it is laid out.
UInt32 UnicodeRoomFor(UInt32 inLength)
{
    // The callers hold the length to a quarter of INT32_MAX first, so the doubling cannot wrap:
    // 100 bytes give 200 and 3 bytes give 10.
    return std::max<UInt32>(2 * inLength, kMinimumRoom);
}

/// The encoding of the text of a font or a script, as the translator reads and writes it.
TextEncoding LegacyEncoding(ScriptCode inScript, SInt16 inFont, bool inToUnicode)
{
    // The font's name decides more closely than the script alone. If the converter cannot resolve
    // the pair, the script number is used as the encoding, which works because the Mac encodings
    // carry the numbers of their scripts.
    if (inFont != kNoTranslationFont) {
        Str255 name {};
        GetFontName(inFont, name);
        TextEncoding encoding = 0;
        if (UpgradeScriptInfoToTextEncoding(inScript, kTextLanguageDontCare, kTextRegionDontCare, name, &encoding)
            != noErr)
            encoding = static_cast<TextEncoding>(inScript);
        if (inToUnicode && !isEncodingSupported(encoding))
            encoding = KyStringGetSystemEncoding();
        return encoding;
    }
    // Unicode is no legacy target, so text for that script is written in the application's
    // encoding.
    if (!inToUnicode && inScript == smUnicodeScript)
        return GetApplicationTextEncoding();
    return static_cast<TextEncoding>(inScript);
}

// The first use makes the converter and later uses point it at the encoding wanted, so that one
// object serves many calls.
template<typename Info, typename Create, typename Change>
OSStatus PointConverterAt(Info& ioInfo, TextEncoding inEncoding, Create inCreate, Change inChange)
{
    const UnicodeMapping mapping = MappingTo(inEncoding);
    return ioInfo == nullptr ? inCreate(&mapping, &ioInfo) : inChange(ioInfo, &mapping);
}

/// The multiple of a legacy text's length that its UTF-16 form may take.
SInt32 ExpansionFactor(ScriptCode inScript)
{
    constexpr SInt32 kComposingScripts = 6;
    constexpr SInt32 kIndicScripts = 3;
    if (inScript == smArabic || inScript == smHebrew)
        return kComposingScripts;
    if (inScript == smThai || (inScript >= smDevanagari && inScript <= smBengali))
        return kIndicScripts;
    return 2;
}

/// A locked temporary block, halved while it cannot be had and is above the floor.
Handle AllocateShrinking(SInt32& ioSize, OSErr* outError)
{
    for (;;) {
        SInt16 error = noErr;
        if (Handle block = AllocateTempHandle(ioSize, true, &error))
            return block;
        *outError = error != noErr ? error : OSErr(memFullErr);
        if (ioSize <= kTempBufferFloor)
            return nullptr;
        ioSize = (ioSize / 2) & ~1;
    }
}

// Clears the lock bit alone and leaves the block's other state bits as they were.
void HUnlockBlock(Handle inHandle)
{
    HSetState(inHandle, static_cast<SInt8>(HGetState(inHandle) & ~kHandleLockedMask));
}

}

bool isEncodingSupported(TextEncoding inEncoding)
{
    return std::ranges::find(kSupportedEncodings, inEncoding) != std::end(kSupportedEncodings);
}

// The block must be unlocked to grow and may move, so the write pointer is kept as an offset and
// made again afterwards, also when the resize fails. Other pointers into the block are stale after
// the call.
OSErr ResizeOutputHandle(Handle h, char** outputPtr, ByteCount resizeBy)
{
    const ptrdiff_t offset = *outputPtr - *h;
    HUnlockBlock(h);
    const OSErr error = ResizeHandle(h, GetHandleSize(h) + static_cast<Size>(resizeBy));
    HLock(h);
    *outputPtr = *h + offset;
    return error;
}

// The port is made on the first call and then kept for the life of the process. The current port
// is saved and set again around the making, so that the caller's port does not change.
void GetTempGPort(GrafPtr* outPort)
{
    static const GrafPtr sPort = [] {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        const GrafPtr port = CreateNewPort();
        SetPort(saved);
        return port;
    }();
    *outPort = sPort;
}

CEncodingTranslator::CEncodingTranslator()
    : fDestArray(new CArray)
{
    fDestArray->IArray(1, kOutputGrowth);
}

CEncodingTranslator::~CEncodingTranslator()
{
    if (fTxToUCInfo != nullptr)
        DisposeTextToUnicodeInfo(&fTxToUCInfo);
    if (fUCToTextInfo != nullptr)
        DisposeUnicodeToTextInfo(&fUCToTextInfo);
    if (fUCToTextRunInfo != nullptr)
        DisposeUnicodeToTextRunInfo(&fUCToTextRunInfo);
    if (fTextEncodingConverterObjectRef != nullptr)
        TECDisposeConverter(fTextEncodingConverterObjectRef);
    fDestArray->Free();
    delete fDestArray;
}

UInt32 CEncodingTranslator::GetTranslationSizeInBytes() const
{
    return static_cast<UInt32>(fDestArray->CountElements());
}

// Opens room behind the bytes already held, without counting it, and returns its first byte.
// CommitBytes must follow with the number really written. The address lasts only until the array
// changes again, so it is asked for anew in each pass. Null stands for too little memory or a
// total above INT32_MAX.
UInt8* CEncodingTranslator::ReserveBytes(UInt32 inRoom)
{
    // The subtraction avoids a sum that could wrap: with 2147483000 bytes held, 647 more are the
    // limit.
    if (inRoom > static_cast<UInt32>(INT32_MAX - fDestArray->CountElements()))
        return nullptr;
    if (fDestArray->Reserve(static_cast<SInt32>(inRoom)) != noErr || fDestArray->GetElementHandle() == nullptr)
        return nullptr;
    return static_cast<UInt8*>(fDestArray->GetElementPtr(fDestArray->CountElements()));
}

// The unit size of the latest conversion holds for the whole output, since StreamTranslatedBytes
// steps by it, so outputs of different unit sizes must not be gathered in one buffer.
void CEncodingTranslator::CommitBytes(UInt32 inProduced, SInt16 inUnitSize)
{
    fDestArray->SetElementsCount(fDestArray->CountElements() + static_cast<SInt32>(inProduced));
    fUnitSize = inUnitSize;
}

void CEncodingTranslator::TruncateBytes(UInt32 inByteCount)
{
    fDestArray->SetElementsCount(static_cast<SInt32>(inByteCount));
    fDestArray->Compact();
}

// startAt counts units, not bytes: with two-byte units a start of 5 is byte 10, so at least 11
// bytes must be held. A start at or past the end gives null. A result other than null leaves the
// array locked, and TearDownStream must follow before the output is changed.
const void* CEncodingTranslator::StreamTranslatedBytes(const UInt32* bytesInStream, UInt32 startAt)
{
    if (bytesInStream == nullptr || startAt >= *bytesInStream)
        return nullptr;
    if (static_cast<UInt64>(startAt) * fUnitSize >= GetTranslationSizeInBytes())
        return nullptr;
    auto* bytes = static_cast<const UInt8*>(fDestArray->LockArray(false));
    return bytes + static_cast<size_t>(startAt) * fUnitSize;
}

OSStatus CEncodingTranslator::TearDownStream()
{
    PX_REQUIRE(fDestArray != nullptr, "TearDownStream_NoOutput", OSStatus(paramErr));
    fDestArray->UnlockArray();
    return noErr;
}

Handle CEncodingTranslator::ReleaseBuffer()
{
    // The fresh output is made first: a translator that cannot have one keeps the output that it holds.
    auto* fresh = new (std::nothrow) CArray;
    PX_REQUIRE(fresh != nullptr, "ReleaseBuffer_NoMemory", static_cast<Handle>(nullptr));
    fresh->IArray(1, kOutputGrowth);
    const SInt32 size = fDestArray->CountElements();
    fDestArray->Compact();
    Handle block = fDestArray->GetElementHandle();
    // Trimmed to the exact count, so that the size of the handle tells the caller how many bytes
    // there are.
    if (block != nullptr && GetHandleSize(block) != size)
        SetHandleSize(block, size);
    // The block is the caller's now: the old array goes without freeing it.
    delete fDestArray;
    fDestArray = fresh;
    fUnitSize = 1;
    return block;
}

// sourceLength counts UniChars on the way to text and bytes on the way to Unicode. The offset
// arrays are used only toward Unicode and the script result only toward text. What is converted is
// added behind the output already held.
OSErr CEncodingTranslator::Translate(const char* sourcePtr, UInt32 sourceLength, UInt32* destlength,
    const ByteOffset* inOffsets, ByteOffset* outOffsets, ItemCount offsetCount, OSType translateTo,
    ScriptCode theScript, SInt16 FONDId, ScriptCode* oScriptCode, TextEncoding encodingProvided)
{
    PX_REQUIRE(destlength != nullptr && (sourcePtr != nullptr || sourceLength == 0), "Translate_BadArguments",
        OSErr(paramErr));
    *destlength = 0;
    if (translateTo == kTranslateToText) {
        PX_REQUIRE(sourceLength <= INT32_MAX / sizeof(UniChar), "Translate_SourceTooLong", OSErr(paramErr));
        const TextEncoding encoding = LegacyEncoding(theScript, FONDId, false);
        return static_cast<OSErr>(TranslateFromUnicode(
            reinterpret_cast<const UniChar*>(sourcePtr), sourceLength, encoding, destlength, oScriptCode));
    }
    const TextEncoding encoding =
        encodingProvided != kNoProvidedEncoding ? encodingProvided : LegacyEncoding(theScript, FONDId, true);
    return static_cast<OSErr>(
        TranslateToUnicode(sourcePtr, sourceLength, encoding, inOffsets, outOffsets, offsetCount, destlength));
}

// Tries one encoding for the whole text first. If the converter had to use fallbacks, that output
// is dropped and the text is converted again as script runs, which can change encoding on the way.
OSStatus CEncodingTranslator::TranslateFromUnicode(
    const UniChar* inSource, UInt32 inCount, TextEncoding inEncoding, UInt32* outLength, ScriptCode* outScript)
{
    PX_TRY_AS(PointConverterAt(fUCToTextInfo, inEncoding, CreateUnicodeToTextInfo, ChangeUnicodeToTextInfo),
        "status == noErr", "CreateUnicodeToTextInfo_Failed");
    const UInt32 sourceBytes = inCount * sizeof(UniChar);
    UInt32 read = 0;
    UInt32 total = 0;
    bool usedFallbacks = false;
    OSStatus status = noErr;
    do {
        // The first room equals the source in bytes, and a full output brings another pass for the
        // remainder: 20 characters get 40 bytes, and a pass that reads 30 leaves 10 for the next.
        const UInt32 room = sourceBytes - read;
        UInt8* output = ReserveBytes(std::max(room, kMinimumRoom));
        PX_REQUIRE_AS(output != nullptr, "status == noErr", "Reserve_Array_Failed", OSStatus(memFullErr));
        ByteCount passRead = 0;
        ByteCount produced = 0;
        status = ConvertFromUnicodeToText(fUCToTextInfo, room, inSource + read / sizeof(UniChar), kFromUnicodeFlags, 0,
            nullptr, nullptr, nullptr, std::max(room, kMinimumRoom), &passRead, &produced, output);
        CommitBytes(produced, 1);
        read += passRead;
        total += produced;
        if (status == kTECUsedFallbacksStatus) {
            usedFallbacks = true;
            status = noErr;
        }
        // A pass that neither reads nor writes would repeat for ever.
        if (status == kTECOutputBufferFullStatus && passRead == 0 && produced == 0)
            break;
    } while (status == kTECOutputBufferFullStatus && read < sourceBytes);
    *outLength = total;
    PX_REQUIRE_AS(status == noErr || status == kTECOutputBufferFullStatus, "status == noErr",
        "ConvertFromUnicodeToText_Failed", status);
    if (!usedFallbacks)
        return noErr;
    const OSStatus runStatus = TranslateFromUnicodeToScriptRun(inSource, inCount, outLength, outScript);
    return runStatus == kTECUsedFallbacksStatus ? noErr : runStatus;
}

// Must come directly after the conversion that it replaces, because *ioLength says how many bytes
// at the end are taken back. With 52 bytes held and a length of 12, 40 stay.
OSStatus CEncodingTranslator::TranslateFromUnicodeToScriptRun(
    const UniChar* inSource, UInt32 inCount, UInt32* ioLength, ScriptCode* outScript)
{
    // The runs replace what the one-encoding conversion just produced.
    TruncateBytes(GetTranslationSizeInBytes() - *ioLength);
    *ioLength = 0;
    if (fUCToTextRunInfo == nullptr)
        PX_TRY_AS(CreateUnicodeToTextRunInfo(0, nullptr, &fUCToTextRunInfo), "status == noErr",
            "CreateUnicodeToTextRunInfo_Failed");
    const UInt32 sourceBytes = inCount * sizeof(UniChar);
    UInt32 read = 0;
    OSStatus status = noErr;
    do {
        const UInt32 room = std::max(sourceBytes - read, kMinimumRoom);
        UInt8* output = ReserveBytes(room);
        PX_REQUIRE_AS(output != nullptr, "status == noErr", "Reserve_Array_Failed", OSStatus(memFullErr));
        ByteCount passRead = 0;
        ByteCount produced = 0;
        ItemCount runCount = 0;
        ScriptCodeRun run {};
        // One run is asked for at a time, so text that goes from one script to another ends the
        // pass with kTECArrayFullErr, and the loop goes on from there.
        status = ConvertFromUnicodeToScriptCodeRun(fUCToTextRunInfo, sourceBytes - read,
            inSource + read / sizeof(UniChar), kFromUnicodeFlags, 0, nullptr, nullptr, nullptr, room, &passRead,
            &produced, output, 1, &runCount, &run);
        CommitBytes(produced, 1);
        read += passRead;
        *ioLength += produced;
        // Each pass writes over the script, so the caller gets that of the last run.
        if (runCount > 0 && outScript != nullptr)
            *outScript = run.script;
        if (status == kTECOutputBufferFullStatus && passRead == 0 && produced == 0)
            break;
    } while ((status == kTECOutputBufferFullStatus || status == kTECArrayFullErr) && read < sourceBytes);
    // Either status counts as success when all the source has been read; otherwise it goes back to
    // the caller.
    if (status == kTECArrayFullErr || status == kTECOutputBufferFullStatus)
        status = read == sourceBytes ? OSStatus(noErr) : status;
    return status;
}

// A first try with too little room is undone and the whole source converted afresh, not continued,
// so inConvert must stand being called twice. 100 bytes of legacy text get 200 bytes of room, then
// 200 + 400 = 600. A second full output is returned as the status. Fallbacks count as success.
OSStatus CEncodingTranslator::ConvertWithOneRetry(UInt32 inRoom, UInt32 inGrowth, SInt16 inUnitSize, UInt32* outLength,
    const std::function<OSStatus(UInt8*, UInt32, ByteCount*)>& inConvert)
{
    const UInt32 start = GetTranslationSizeInBytes();
    UInt32 room = inRoom;
    for (int attempt = 0;; ++attempt) {
        UInt8* output = ReserveBytes(room);
        PX_REQUIRE_AS(output != nullptr, "status == noErr", "Reserve_Array_Failed", OSStatus(memFullErr));
        ByteCount produced = 0;
        OSStatus status = inConvert(output, room, &produced);
        CommitBytes(produced, inUnitSize);
        *outLength = produced;
        if (status == kTECUsedFallbacksStatus)
            status = noErr;
        if (status != kTECOutputBufferFullStatus || attempt > 0)
            return status;
        TruncateBytes(start);
        *outLength = 0;
        room += inGrowth;
    }
}

OSStatus CEncodingTranslator::TranslateToUnicode(const char* inSource, UInt32 inLength, TextEncoding inEncoding,
    const ByteOffset* inOffsets, ByteOffset* outOffsets, ItemCount inOffsetCount, UInt32* outLength)
{
    PX_TRY_AS(PointConverterAt(fTxToUCInfo, inEncoding, CreateTextToUnicodeInfo, ChangeTextToUnicodeInfo),
        "status == noErr", "CreateTextToUnicodeInfo_Failed");
    // At the limit the first room plus the growth is 6 times the length, 3221225466, which still
    // fits in a UInt32; ReserveBytes then refuses what the array cannot count.
    PX_REQUIRE(inLength <= INT32_MAX / 4, "TranslateToUnicode_SourceTooLong", OSStatus(paramErr));
    if (inOffsetCount != 0 && (inOffsets == nullptr || outOffsets == nullptr))
        inOffsetCount = 0;
    const OSStatus status = ConvertWithOneRetry(UnicodeRoomFor(inLength), 4 * inLength, sizeof(UniChar), outLength,
        [&](UInt8* outOutput, UInt32 inRoom, ByteCount* outProduced) {
            ItemCount mapped = 0;
            ByteCount read = 0;
            return ConvertFromTextToUnicode(fTxToUCInfo, inLength, inSource, kToUnicodeFlags, inOffsetCount, inOffsets,
                &mapped, outOffsets, inRoom, &read, outProduced, reinterpret_cast<UniChar*>(outOutput));
        });
    PX_REQUIRE_AS(status == noErr, "status == noErr", "ConvertFromTextToUnicode_Failed", status);
    return noErr;
}

OSStatus CEncodingTranslator::TranslateUTF8ToUnicode(const char* sourcePtr, SInt32 sourceLength, UInt32* destlength)
{
    PX_REQUIRE(destlength != nullptr && sourceLength >= 0 && (sourcePtr != nullptr || sourceLength == 0),
        "TranslateUTF8ToUnicode_BadArguments", OSStatus(paramErr));
    return ConvertUTF8(sourcePtr, static_cast<UInt32>(sourceLength), false, destlength);
}

OSStatus CEncodingTranslator::TranslateUnicodeToUTF8(const char* sourcePtr, SInt32 sourceLength, UInt32* destlength)
{
    PX_REQUIRE(destlength != nullptr && sourceLength >= 0 && sourceLength <= INT32_MAX / 8
            && (sourcePtr != nullptr || sourceLength == 0),
        "TranslateUnicodeToUTF8_BadArguments", OSStatus(paramErr));
    return ConvertUTF8(sourcePtr, static_cast<UInt32>(sourceLength), true, destlength);
}

OSStatus CEncodingTranslator::ConvertUTF8(const char* inSource, UInt32 inLength, bool inToUTF8, UInt32* outLength)
{
    *outLength = 0;
    // A converter is tied to one direction, so it is made again for each call. The member is
    // cleared before the new one is made, so that a failure leaves no disposed converter for the
    // destructor.
    if (fTextEncodingConverterObjectRef != nullptr)
        TECDisposeConverter(std::exchange(fTextEncodingConverterObjectRef, nullptr));
    const TextEncoding from = inToUTF8 ? kTextEncodingUnicodeDefault : kTextEncodingUTF8;
    const TextEncoding to = inToUTF8 ? kTextEncodingUTF8 : kTextEncodingUnicodeDefault;
    PX_TRY_AS(
        TECCreateConverter(&fTextEncodingConverterObjectRef, from, to), "status == noErr", "TECCreateConverter_Failed");
    PX_REQUIRE(inToUTF8 || inLength <= INT32_MAX / 4, "TranslateUTF8ToUnicode_SourceTooLong", OSStatus(paramErr));
    const UInt32 sourceBytes = inToUTF8 ? inLength * sizeof(UniChar) : inLength;
    // 100 UniChars get 203 bytes, then 403. UTF-8 needs at most 3 bytes for a UTF-16 unit, 300
    // here, so the second try has enough.
    const UInt32 room =
        inToUTF8 ? std::max(2 * inLength + kByteOrderMarkLength, kMinimumRoom) : UnicodeRoomFor(inLength);
    const OSStatus status = ConvertWithOneRetry(room, 2 * inLength, inToUTF8 ? 1 : sizeof(UniChar), outLength,
        [&](UInt8* outOutput, UInt32 inRoom, ByteCount* outProduced) {
            ByteCount read = 0;
            return TECConvertText(
                fTextEncodingConverterObjectRef, inSource, sourceBytes, &read, outOutput, inRoom, outProduced);
        });
    if (status == memFullErr)
        return status;
    if (inToUTF8) {
        PX_REQUIRE_AS(fDestArray->InsertElements(kByteOrderMarkLength, kByteOrderMark, 0) != nullptr,
            "InsertElements != NULL", "NoMemory_For_ByteOrderMark", OSStatus(memFullErr));
        *outLength += kByteOrderMarkLength;
    }
    PX_REQUIRE_AS(status == noErr, "status == noErr", "TECConvertText_Failed", status);
    return noErr;
}

// srcDataLength is in bytes. The text goes to dstData and the runs to a temporary table, each with
// room that grows between passes; at the end dstData is cut to the bytes written and the runs
// become scrap styles. The status is that of the last pass or resize, and text and styles made
// before a failure in the loop are delivered with it.
OSStatus CEncodingTranslator::TranslateFromUnicodeToTxTRuns(
    const void* srcDataPtr, SInt32 srcDataLength, Handle dstData, StScrpRec* style)
{
    PX_REQUIRE(
        dstData != nullptr && style != nullptr && srcDataLength >= 0 && (srcDataPtr != nullptr || srcDataLength == 0),
        "TranslateFromUnicodeToTxTRuns_BadArguments", OSStatus(paramErr));
    SetHandleSize(dstData, srcDataLength);
    PX_TRY_AS(MemError(), "status == noErr", "NoMemory_For_Text");
    // output will point straight into the block, so the block stays locked through the passes; the
    // exits from here on unlock it.
    HLock(dstData);
    const ByteCount initialRoom = static_cast<ByteCount>(srcDataLength);

    UnicodeToTextRunInfo runInfo = nullptr;
    const TextEncoding keyboard =
        GetScriptVariable(static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript)), smScriptEncoding);
    if (const OSStatus status = CreateUnicodeToTextRunInfoByEncoding(kUnicodePreferFirstEncoding, &keyboard, &runInfo);
        status != noErr) {
        HUnlockBlock(dstData);
        PX_REPORT("status == noErr", "CreateUnicodeToTextRunInfo_Failed", status);
        return status;
    }
    // A guess that sets both the first room and the step of growth: 100 bytes give 10 runs, 15
    // give 3 and 8 give 2.
    const ItemCount initialRuns = srcDataLength > 20 ? srcDataLength / 10 : srcDataLength > 10 ? srcDataLength / 5 : 2;
    constexpr Size kRunSize = sizeof(TextEncodingRun);
    SInt16 error = noErr;
    Handle runs = AllocateTempHandle(static_cast<SInt32>(initialRuns * kRunSize), false, &error);
    if (runs == nullptr) {
        DisposeUnicodeToTextRunInfo(&runInfo);
        HUnlockBlock(dstData);
        const OSStatus status = error != noErr ? OSStatus(error) : OSStatus(memFullErr);
        PX_REPORT("runs != NULL", "NoMemory_For_Runs", status);
        return status;
    }
    const ScopeExit disposing([runs] { DisposeHandle(runs); });
    // The table is not locked and may move when it grows, so the address is taken from the handle
    // at each use.
    const auto runAt = [runs](ItemCount inIndex) { return reinterpret_cast<TextEncodingRun*>(*runs) + inIndex; };

    const auto* source = static_cast<const UInt8*>(srcDataPtr);
    char* output = *dstData;
    ByteCount read = 0;
    ByteCount written = 0;
    ItemCount runCount = 0;
    ItemCount runRoom = initialRuns;
    ByteCount outputRoom = initialRoom;
    OSStatus status = noErr;
    for (;;) {
        ByteCount passRead = 0;
        ByteCount produced = 0;
        ItemCount passRuns = 0;
        status = ConvertFromUnicodeToTextRun(runInfo, static_cast<ByteCount>(srcDataLength) - read,
            reinterpret_cast<const UniChar*>(source + read), kToTextRunFlags, 0, nullptr, nullptr, nullptr,
            outputRoom - written, &passRead, &produced, output, runRoom - runCount, &passRuns, runAt(runCount));
        // The converter counts offsets from the start of its pass. A run at 3 in a pass that
        // begins after 40 written bytes belongs at 43.
        for (ItemCount index = runCount; index < runCount + passRuns; ++index)
            runAt(index)->offset += written;
        read += passRead;
        written += produced;
        output += produced;
        runCount += passRuns;
        // The pass's status stays while its room grows, so that the next pass is made.
        if (status == kTECArrayFullErr) {
            if (const OSErr grown = ResizeHandle(runs, static_cast<Size>((runRoom + initialRuns) * kRunSize));
                grown != noErr) {
                status = grown;
                break;
            }
            runRoom += initialRuns;
        } else if (status == kTECOutputBufferFullStatus || status == kRunOutputRoomExhausted) {
            // The room counts only what the block really has: a pass never writes past its end.
            const ByteCount growth = std::max<ByteCount>(initialRoom, kMinimumRoom);
            if (const OSErr grown = ResizeOutputHandle(dstData, &output, growth); grown != noErr) {
                status = grown;
                break;
            }
            outputRoom += growth;
        } else {
            break;
        }
        // Only a pass that makes progress, or grows a room it lacked, may be followed by another.
        if (passRead == 0 && produced == 0 && passRuns == 0 && status != kTECArrayFullErr
            && status != kTECOutputBufferFullStatus && status != kRunOutputRoomExhausted)
            break;
    }
    DisposeUnicodeToTextRunInfo(&runInfo);
    HUnlockBlock(dstData);
    SetHandleSize(dstData, static_cast<Size>(written));
    ConvertTECStyleToScrapStyle(runAt(0), runCount, style);
    return status;
}

// Uses the current port as a measure: each run's font, size and face are set in it and its font
// metrics read. The port's own settings are saved first and put back after the loop, so the
// caller's drawing is not changed.
void CEncodingTranslator::ConvertTECStyleToScrapStyle(
    const TextEncodingRun* inRuns, ItemCount inCount, StScrpRec* ioStyle)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    GrafPtr port = saved;
    if (port == nullptr) {
        GetTempGPort(&port);
        SetPort(port);
    }
    const SInt16 savedFont = GetGlobalPortFontFamily();
    const SInt16 savedSize = GetGlobalPortFontSize();
    const Style savedFace = GetGlobalPortFontFace();

    // The count is held to the entries that the style table can take; runs beyond it get no style
    // of their own.
    const auto count = static_cast<SInt16>(std::min<ItemCount>(inCount, kMaxScrapRuns));
    ioStyle->scrpNStyles = count;
    for (SInt16 index = 0; index < count; ++index) {
        ScriptCode script = 0;
        Str255 name {};
        Style face = 0;
        SInt16 font = 0;
        if (RevertTextEncodingToScriptInfo(inRuns[index].textEncoding, &script, nullptr, name) == noErr) {
            if (name[0] != 0)
                GetFNum(name, &font);
            else
                font = static_cast<SInt16>(GetScriptVariable(script, smScriptAppFond));
        } else {
            // An encoding that cannot be traced to a script takes the system script's application
            // font, and bold sets it apart.
            script = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
            font = static_cast<SInt16>(GetScriptVariable(script, smScriptAppFond));
            face = kBoldFace;
        }
        // The variable packs a font number in the high word and a size in the low one: 0x0003000C
        // gives 12.
        const auto size = static_cast<SInt16>(GetScriptVariable(script, smScriptPrefFondSize) & kLowWordMask);
        SetGlobalPortFontFamily(font);
        TextSize(size);
        TextFace(face);
        FontInfo info {};
        GetFontInfo(&info);
        ScrpSTElement& entry = ioStyle->scrpStyleTab[index];
        entry = {};
        entry.scrpStartChar = static_cast<SInt32>(inRuns[index].offset);
        entry.scrpHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
        entry.scrpAscent = info.ascent;
        entry.scrpFont = font;
        entry.scrpFace = face;
        entry.scrpSize = size;
        entry.scrpColor = kBlack;
    }
    SetGlobalPortFontFamily(savedFont);
    TextSize(savedSize);
    TextFace(savedFace);
    if (port != saved)
        SetPort(saved);
}

COffsetsTranslator::COffsetsTranslator() = default;

COffsetsTranslator::~COffsetsTranslator()
{
    if (fTxToUCInfo != nullptr)
        DisposeTextToUnicodeInfo(&fTxToUCInfo);
    if (fUCToTextInfo != nullptr)
        DisposeUnicodeToTextInfo(&fUCToTextInfo);
}

OSStatus COffsetsTranslator::CheckOffsetsValidity(const UInt32* start, UInt32 nb)
{
    for (UInt32 index = 0; index + 1 < nb; ++index) {
        if ((start[index] & 1) != 0)
            return paramErr;
    }
    return noErr;
}

// Converts only to count: the Unicode text goes into a work buffer that each pass overwrites, and
// the caller learns how many source bytes make up to outputLen bytes of Unicode. A character that
// does not fit is left out, so oUnicodeLen may fall short of outputLen, and the caller compares
// the two.
OSErr COffsetsTranslator::TranslateToUnicode(const char* inputPtr, ByteOffset inputLen, ByteOffset outputLen,
    ByteOffset* oSourceRead, ByteOffset* oUnicodeLen, ScriptCode fromScript)
{
    *oSourceRead = 0;
    *oUnicodeLen = 0;
    ucMapping = MappingTo(static_cast<TextEncoding>(fromScript));
    const OSStatus pointed = fTxToUCInfo == nullptr ? CreateTextToUnicodeInfo(&ucMapping, &fTxToUCInfo)
                                                    : ChangeTextToUnicodeInfo(fTxToUCInfo, &ucMapping);
    if (pointed != noErr)
        return paramErr;
    const SInt64 wanted = static_cast<SInt64>(ExpansionFactor(fromScript)) * inputLen;
    // The buffer need be no larger than the limit and is cut to whole UniChars: an outputLen of 5
    // gives 4. With nothing to convert, or a limit below one unit, both counts stay 0 and the call
    // succeeds.
    auto size = static_cast<SInt32>(std::min<SInt64>({ wanted, outputLen, INT32_MAX }) & ~SInt64(1));
    if (size <= 0)
        return noErr;
    OSErr error = noErr;
    Handle buffer = AllocateShrinking(size, &error);
    if (buffer == nullptr)
        return error;
    ByteOffset read = 0;
    ByteOffset produced = 0;
    OSStatus status = noErr;
    while (read < inputLen && produced < outputLen) {
        const ByteCount room = std::min<ByteCount>(static_cast<ByteCount>(size), outputLen - produced);
        ByteCount passRead = 0;
        ByteCount passProduced = 0;
        status = ConvertFromTextToUnicode(fTxToUCInfo, inputLen - read, inputPtr + read, kToUnicodeFlags, 0, nullptr,
            nullptr, nullptr, room, &passRead, &passProduced, reinterpret_cast<UniChar*>(*buffer));
        if (status == kTECUsedFallbacksStatus)
            status = noErr;
        read += passRead;
        produced += passProduced;
        // A pass that reads nothing leaves the input where it was: the next character does not fit.
        if (passRead == 0)
            break;
        if (status != noErr && status != kTECOutputBufferFullStatus && status != kRunOutputRoomExhausted)
            break;
    }
    DisposeHandle(buffer);
    *oSourceRead = read;
    *oUnicodeLen = produced;
    // A full buffer is an expected end here and counts as success; other failures come back as
    // paramErr, with the counts reached so far set.
    return status == noErr || status == kTECOutputBufferFullStatus || status == kRunOutputRoomExhausted
        ? OSErr(noErr)
        : OSErr(paramErr);
}

// Turns two byte offsets into the UTF-16 text into byte offsets into its stored form. It walks the
// runs and totals the length of those passed in both forms. Take runs of 4 Roman characters each
// and an offset of 10: the first run yields 8 bytes, not 10, so the totals become 4 and 8; in the
// second run the remaining 2 bytes come from 1 stored byte, and the result is 5. The offsets must
// ascend, as the walk does not go back.
OSStatus COffsetsTranslator::TranslateUnicodeOffsets(CStyledText* inText, const UInt32* start, UInt32* converted)
{
    PX_REQUIRE(inText != nullptr && start != nullptr && converted != nullptr, "TranslateUnicodeOffsets_BadArguments",
        OSStatus(paramErr));
    constexpr UInt32 kOffsetCount = 2;
    if (start[0] == 0 && start[1] == 0) {
        converted[0] = converted[1] = 0;
        return noErr;
    }
    if ((start[0] & 1) != 0)
        return paramErr;
    if (fUCToTextInfo == nullptr) {
        const UnicodeMapping mapping = MappingTo(0);
        PX_TRY_AS(
            CreateUnicodeToTextInfo(&mapping, &fUCToTextInfo), "status == noErr", "CreateUnicodeToTextInfo_Failed");
    }
    CRunsRanges* runs = inText->GetRunsRanges();
    const UInt32 textLength = static_cast<UInt32>(inText->CountCharsBytes());
    UInt32 index = 0;
    UInt32 storedTotal = 0;
    UInt32 unicodeTotal = 0;
    SInt32 offset = 0;
    std::vector<UInt8> stored;
    while (index < kOffsetCount && offset < static_cast<SInt32>(textLength)) {
        if (start[index] == 0 || start[index] == kOffsetsEndMarker) {
            converted[index] = start[index];
            ++index;
            continue;
        }
        CAttrObject* object = nullptr;
        SInt32 runLength = 0;
        if (runs->GetNextObjectRange(offset, &object, &runLength) < 0 || runLength <= 0)
            break;
        ScriptCode script = 0;
        if (!StoredFormOf(inText, offset, runLength, static_cast<CRunObject*>(object), &script, &stored)) {
            // A run without text (an embedded object) stands for its one character in both forms.
            storedTotal += static_cast<UInt32>(runLength) * sizeof(UniChar);
            unicodeTotal += static_cast<UInt32>(runLength) * sizeof(UniChar);
            offset += runLength;
            continue;
        }
        const auto storedLength = static_cast<ByteCount>(stored.size());
        if (start[index] < unicodeTotal)
            break;
        const UInt32 target = start[index] - unicodeTotal;
        ByteOffset read = 0;
        ByteOffset produced = 0;
        if (const OSErr error = TranslateToUnicode(
                reinterpret_cast<const char*>(stored.data()), storedLength, target, &read, &produced, script);
            error != noErr)
            return error;
        // The offset counts as found only if the conversion stops exactly on it; one inside a
        // character falls short. The walk stays at this run, so the next offset is looked for in
        // it as well.
        if (unicodeTotal + produced == start[index]) {
            converted[index] = storedTotal + read;
            if (index + 1 < kOffsetCount && start[index + 1] == start[index]) {
                converted[index + 1] = converted[index];
                ++index;
            }
            ++index;
            continue;
        }
        storedTotal += storedLength;
        unicodeTotal += static_cast<UInt32>(runLength) * sizeof(UniChar);
        offset += runLength;
    }
    // The text may end before the markers are reached, so those left over are filled in here.
    for (; index < kOffsetCount && start[index] == kOffsetsEndMarker; ++index)
        converted[index] = kOffsetsEndMarker;
    // The result is the number of offsets left unconverted, 0 when both were found; a caller must
    // tell 1 or 2 from the negative error codes.
    return static_cast<OSStatus>(kOffsetCount - index);
}

// Gives the run's text in its legacy encoding. It needs fUCToTextInfo to exist, which both callers
// see to first, and it points that converter at the run's encoding. False means a run with no text
// of its own, and then outScript and outBytes are left alone.
bool COffsetsTranslator::StoredFormOf(CStyledText* inText, SInt32 inOffset, SInt32 inLength, CRunObject* inRun,
    ScriptCode* outScript, std::vector<UInt8>* outBytes)
{
    ScriptCode script = inRun != nullptr ? inRun->GetRunScript() : kNoTextScript;
    if (script > kLastTextScript && script != smUnicodeScript)
        return false;
    if (script <= kLastTextScript) {
        SInt16 font = 0;
        inRun->GetAttributeValue(kAttrFont, &font);
        script = GetScriptFromFont(font);
    }
    // Unicode runs are stored in the application's encoding.
    if (script == smUnicodeScript)
        script = static_cast<ScriptCode>(GetApplicationTextEncoding());
    const UnicodeMapping mapping = MappingTo(static_cast<TextEncoding>(script));
    ChangeUnicodeToTextInfo(fUCToTextInfo, &mapping);
    // Four bytes a unit and 10 more, so 3 units get 22; the vector is then cut to the length
    // produced.
    outBytes->resize(static_cast<size_t>(inLength) * 4 + kMinimumRoom);
    ByteCount length = 0;
    ConvertFromUnicodeToText(fUCToTextInfo, static_cast<ByteCount>(inLength) * sizeof(UniChar),
        inText->GetCharPtr(inOffset), kFromUnicodeFlags, 0, nullptr, nullptr, nullptr,
        static_cast<ByteCount>(outBytes->size()), nullptr, &length, outBytes->data());
    outBytes->resize(length);
    *outScript = script;
    return true;
}

// The way back from TranslateUnicodeOffsets, but the results count UniChars, not bytes, as
// unicodeTotal adds run lengths undoubled. It converts the stored bytes ahead of the offset and
// counts the units. With a run of 4 one-byte characters followed by a run of two-byte ones, an
// offset of 8 is 4 bytes into the second run, which are 2 characters, so the result is 6.
OSStatus COffsetsTranslator::TranslateOffsetsToUnicode(CStyledText* inText, const UInt32* start, UInt32* converted)
{
    PX_REQUIRE(inText != nullptr && start != nullptr && converted != nullptr, "TranslateOffsetsToUnicode_BadArguments",
        OSStatus(paramErr));
    constexpr UInt32 kOffsetCount = 2;
    if (start[0] == 0 && start[1] == 0) {
        converted[0] = converted[1] = 0;
        return noErr;
    }
    if (fUCToTextInfo == nullptr) {
        const UnicodeMapping mapping = MappingTo(0);
        PX_TRY_AS(
            CreateUnicodeToTextInfo(&mapping, &fUCToTextInfo), "status == noErr", "CreateUnicodeToTextInfo_Failed");
    }
    if (fTxToUCInfo == nullptr) {
        const UnicodeMapping mapping = MappingTo(0);
        PX_TRY_AS(CreateTextToUnicodeInfo(&mapping, &fTxToUCInfo), "status == noErr", "CreateTextToUnicodeInfo_Failed");
    }
    CRunsRanges* runs = inText->GetRunsRanges();
    const SInt32 textLength = inText->CountCharsBytes();
    UInt32 index = 0, storedTotal = 0, unicodeTotal = 0;
    SInt32 offset = 0;
    std::vector<UInt8> stored;
    std::vector<UniChar> units;
    while (index < kOffsetCount) {
        if (start[index] == 0 || start[index] == kOffsetsEndMarker) {
            converted[index] = start[index];
            ++index;
            continue;
        }
        CAttrObject* object = nullptr;
        SInt32 runLength = 0;
        if (offset >= textLength || start[index] < storedTotal
            || runs->GetNextObjectRange(offset, &object, &runLength) < 0 || runLength <= 0)
            break;
        ScriptCode script = 0;
        const bool isText = StoredFormOf(inText, offset, runLength, static_cast<CRunObject*>(object), &script, &stored);
        const UInt32 storedLength = isText ? static_cast<UInt32>(stored.size()) : static_cast<UInt32>(runLength) * 2;
        const UInt32 target = start[index] - storedTotal;
        // Only an offset past the run's end moves on; one at the end is settled in this run. With
        // 4 stored bytes, a target of 4 takes in the whole run.
        if (target > storedLength) {
            storedTotal += storedLength;
            unicodeTotal += static_cast<UInt32>(runLength);
            offset += runLength;
            continue;
        }
        UInt32 characters = target / sizeof(UniChar);
        if (isText) {
            const UnicodeMapping mapping = MappingTo(static_cast<TextEncoding>(script));
            ChangeTextToUnicodeInfo(fTxToUCInfo, &mapping);
            // Room for two units a byte and 2 more, so a target of 0 still has a buffer.
            units.resize(static_cast<size_t>(target) * 2 + 2);
            ByteCount produced = 0;
            ConvertFromTextToUnicode(fTxToUCInfo, target, stored.data(), kToUnicodeFlags, 0, nullptr, nullptr, nullptr,
                static_cast<ByteCount>(units.size() * sizeof(UniChar)), nullptr, &produced, units.data());
            characters = static_cast<UInt32>(produced / sizeof(UniChar));
        }
        // The walk stays at this run, so the second offset may fall in it too; it must not be
        // smaller than the stored bytes already passed.
        converted[index++] = unicodeTotal + characters;
    }
    return static_cast<OSStatus>(kOffsetCount - index);
}

COffsetsTranslator* SharedOffsetsTranslator()
{
    // Made on first use and not deleted, so its converters are kept between calls for the life of
    // the process.
    static auto* const sTranslator = new COffsetsTranslator;
    return sTranslator;
}
