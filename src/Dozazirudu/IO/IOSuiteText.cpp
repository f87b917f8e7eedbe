// The IO suite's text in the other encoding, and its document attributes and data options.

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/UnicodeBytes.h"

#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/TextDocumentKeys.h>

#include <Platform/KyNumber.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include <algorithm>
#include <new>

// Re-encodes a suite's text one style run at a time, because the run's script or font decides the
// encoding, and carries the ends of runs and rulers over to the new character counts.
// ReadSourceText loads a text chunk with its tables and TranslateRuns converts them in memory;
// TranslateCharacters then hands the text out in a handle, while TranslateLocalStream writes text
// and tables back to the stream. An encoding in the data options overrides the choice made run by
// run. Stored UTF-16 is big-endian and is turned into machine order on reading and back on
// writing. Searches move the shared stream position, which GetSuiteText restores.
const KyStringRef kRUVDocumentAttributeTitleKey = KYSTR("ruvDocumentAttributeTitleKey");
const KyStringRef kRUVDocumentAttributeCompanyNameKey = KYSTR("ruvDocumentAttributeCompanyNameKey");
const KyStringRef kRUVDocumentAttributeSubjectKey = KYSTR("ruvDocumentAttributeSubjectKey");
const KyStringRef kRUVDocumentAttributeAuthorKey = KYSTR("ruvDocumentAttributeAuthorKey");
const KyStringRef kRUVDocumentAttributeKeywordsKey = KYSTR("ruvDocumentAttributeKeywordsKey");
const KyStringRef kRUVDocumentAttributeCommentKey = KYSTR("ruvDocumentAttributeCommentKey");
const KyStringRef kRUVDocumentAttributeEditorKey = KYSTR("ruvDocumentAttributeEditorKey");
const KyStringRef kRUVDocumentAttributeCreationTimeKey = KYSTR("ruvDocumentAttributeCreationTimeKey");
const KyStringRef kRUVDocumentAttributeModificationTimeKey = KYSTR("ruvDocumentAttributeModificationTimeKey");
const KyStringRef kRUVDocumentAttributeCopyrightKey = KYSTR("ruvDocumentAttributeCopyrightKey");
// The two options read here: the document type must be a string and the character encoding a
// number. A value of another type counts as absent.
const KyStringRef kRUVDataOptionDocumentTypeKey = KYSTR("ruvDataOptionDocumentTypeKey");
const KyStringRef kRUVDataOptionCharacterEncodingKey = KYSTR("ruvDataOptionCharacterEncodingKey");
const KyStringRef kRUVPlainTextDocumentType = KYSTR("ruvPlainTextDocumentType");
const KyStringRef kRUVZOREDocumentType = KYSTR("ruvZOREDocumentType");
const KyStringRef kRUVRTFDocumentType = KYSTR("ruvRTFDocumentType");
const KyStringRef kRUVRTFDDocumentType = KYSTR("ruvRTFDDocumentType");
const KyStringRef kRUVMovellaDocumentType = KYSTR("ruvMovellaDocumentType");

namespace {

// Both bounds are inclusive. They decide which runs have text to translate, and which scripts may
// supply an application font.
constexpr SInt16 kFirstScript = 0;
constexpr SInt16 kLastScript = 31;
constexpr UInt8 kUTF8Mark[] = { 0xEF, 0xBB, 0xBF };

/// The script of a run's text: its own for a Unicode-script run, else that of its font; the system's without either.
SInt16 RunScript(const CAttrObject* inRun)
{
    const SInt16 system = static_cast<SInt16>(GetScriptVariable(smSystemScript, smSysScript));
    const auto* run = dynamic_cast<const CRunObject*>(inRun);
    // The cast also yields null for a null object, which is how text without runs comes to be read
    // in the system script.
    if (run == nullptr)
        return system;
    if (run->GetRunScript() == smUnicodeScript)
        return smUnicodeScript;
    SInt16 font = 0;
    return run->GetAttributeValue(kAttrFont, &font) ? GetScriptFromFont(font) : system;
}

// Ends the loop in TranslateRuns; it must stay different from 0, the answer for a run that was
// found.
constexpr SInt16 kNoFurtherRun = -1;

bool IsTranslatedScript(SInt16 inScript)
{
    // A run of any other script contributes no characters to the translation and shrinks to an
    // empty range.
    return (inScript >= kFirstScript && inScript <= kLastScript) || inScript == smUnicodeScript;
}

/// One stretch converted, with the offsets inside it (bytes of the source) moved to bytes of the result.
OSStatus ConvertStretch(const UInt8* inSource, ByteCount inLength, bool inToText, TextEncoding inEncoding,
    std::vector<ByteOffset>& ioOffsets, TTranslatedText& ioResult)
{
    std::vector<ByteOffset> outOffsets(ioOffsets.size());
    ItemCount outCount = 0;
    // A first guess that doubles when the converter reports a full buffer. For 10 source bytes the
    // tries are 36, 72 and 144 bytes; 144 is no longer below 8 * 10 + 64, so the third try is the
    // last and its status is returned.
    ByteCount room = 2 * inLength + 16;
    for (;;) {
        std::vector<UInt8> buffer(room);
        ByteCount read = 0;
        ByteCount written = 0;
        OSStatus status;
        if (inToText) {
            // A new converter is made on every pass, so that a retry begins again at the first
            // source byte with no state left from the pass that ran out of room. It is disposed of
            // before the status is looked at, so that no way out of the loop keeps it.
            UnicodeToTextInfo converter = nullptr;
            PX_PROPAGATE(CreateUnicodeToTextInfoByEncoding(inEncoding, &converter));
            status = ConvertFromUnicodeToText(converter, inLength, reinterpret_cast<const UniChar*>(inSource),
                kUnicodeUseFallbacksMask, ioOffsets.size(), ioOffsets.data(), &outCount, outOffsets.data(), room, &read,
                &written, buffer.data());
            DisposeUnicodeToTextInfo(&converter);
        } else {
            TextToUnicodeInfo converter = nullptr;
            PX_PROPAGATE(CreateTextToUnicodeInfoByEncoding(inEncoding, &converter));
            status = ConvertFromTextToUnicode(converter, inLength, inSource, 0, ioOffsets.size(), ioOffsets.data(),
                &outCount, outOffsets.data(), room, &read, &written, reinterpret_cast<UniChar*>(buffer.data()));
            DisposeTextToUnicodeInfo(&converter);
        }
        if (status == kTECOutputBufferFullStatus && room < 8 * inLength + 64) {
            room *= 2;
            continue;
        }
        // Fallback characters still give a complete text, so that status counts as success. On any
        // other error neither the result nor the offsets have been touched.
        if (status != noErr && status != kTECUsedFallbacksStatus)
            return status;
        ioResult.insert(ioResult.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(written));
        // The converter may report fewer offsets than it was given. The list shrinks to those
        // reported, so callers must not assume that it still has its former length.
        outOffsets.resize(outCount);
        ioOffsets = std::move(outOffsets);
        return noErr;
    }
}

/// Source boundaries and where they fall in the translated text, in ascending order.
class COffsetMap {
public:
    // Sources must be added in ascending order, since Map searches by halves. For equal sources
    // the one added last wins.
    void Add(SInt32 inSource, SInt32 inTarget) { fPairs.emplace_back(inSource, inTarget); }
    SInt32 Map(SInt32 inSource) const
    {
        // Finds the first pair beyond the source and steps back one, giving the last known
        // boundary at or before it. With the pairs (0,0), (5,5) and (10,12), source 7 maps to 5
        // and source 10 to 12.
        const auto found = std::ranges::upper_bound(fPairs, inSource, {}, &std::pair<SInt32, SInt32>::first);
        return found == fPairs.begin() ? 0 : std::prev(found)->second;
    }

private:
    std::vector<std::pair<SInt32, SInt32>> fPairs;
};

/// A run whose text went into another script, or into an encoding that was asked for, takes that script's
/// application font. A Unicode run keeps its own: its font travels by name, and a reader takes its text in the
/// system script whatever the font.
void ApplyUsedScriptFont(CAttrObject* ioRun, SInt16 inScript, TextEncoding inEncoding, bool inEncodingGiven)
{
    // The tests below run in order: the conversion call fills in the used script before it is
    // compared. An encoding that yields no script, or one outside the bounds, leaves the font
    // alone.
    ScriptCode used = 0;
    if (ioRun == nullptr || inScript == smUnicodeScript
        || RevertTextEncodingToScriptInfo(inEncoding, &used, nullptr, nullptr) != noErr || used < kFirstScript
        || used > kLastScript || (used == inScript && !inEncodingGiven))
        return;
    // From here on the run's font agrees with the bytes just written, so a later RunScript on this
    // run answers the script that its text is now in.
    const auto font = static_cast<SInt16>(GetScriptVariable(used, smScriptAppFond));
    ioRun->SetAttributeValue(kAttrFont, &font);
}

std::vector<SInt32> RangeEnds(const CObjectsRanges* inTable)
{
    // A null table gives an empty list, so a text without rulers needs no case of its own in
    // TranslateRuns.
    std::vector<SInt32> ends;
    for (SInt32 index = 0; inTable != nullptr && index < inTable->CountRanges(); ++index)
        ends.push_back(inTable->GetRangeEnd(index));
    return ends;
}

void SetRangeEnds(CObjectsRanges* ioTable, const std::vector<UInt32>& inEnds)
{
    // The ends are passed in range order, one for each range walked. Without a table the list is
    // dropped, as happens to the single run end collected for text without runs.
    if (ioTable != nullptr && !inEnds.empty())
        ioTable->ConvertOffsets(inEnds.data(), static_cast<SInt32>(inEnds.size()));
}

}

SInt16 CDozaziruduIOSuite::ObjectsRangesIterator(const CArray* inChars, CObjectsRanges* inRuns, SInt32 inOffset,
    SInt32* outLength, SInt16* outScript, CAttrObject** outRun)
{
    const SInt32 count = inChars->CountElements();
    CAttrObject* run = nullptr;
    // Without runs this is the result: one stretch from the offset to the end of the text. With
    // runs, GetNextObjectRange replaces it.
    SInt32 length = count - inOffset;
    // Refusing empty lengths guarantees that each successful call moves the caller forward, so a
    // loop over the runs ends. The out parameters are written only on success, and the length is
    // cut to the text: a run claiming 20 characters from offset 8 of 15 gives 7.
    if (inOffset >= count
        || (inRuns != nullptr && (inRuns->GetNextObjectRange(inOffset, &run, &length) < 0 || length <= 0)))
        return kNoFurtherRun;
    *outLength = std::min(length, count - inOffset);
    *outScript = RunScript(run);
    if (outRun != nullptr)
        *outRun = run;
    return 0;
}

// Walks the source run by run, appends each converted stretch to outText, and notes where every
// source boundary lands. The tables get their new ends only after the loop, because the iterator
// still looks runs up by source offsets while it runs. The objects are changed on the way, as runs
// may take another font, so callers that need the originals must pass copies.
OSStatus CDozaziruduIOSuite::TranslateRuns(CObjectsRanges* ioRuns, CObjectsRanges* ioRulers, const CArray* inChars,
    OSType inTargetType, TTranslatedText* outText, Boolean inWriteOut)
{
    outText->clear();
    const bool toText = inTargetType == kIOClassicTextType;
    // Size in bytes of one source character, so it is the opposite of the target: two bytes when
    // UTF-16 is turned into classic text, one when classic bytes are turned into UTF-16.
    const SInt32 unit = toText ? sizeof(UniChar) : 1;
    const SInt32 count = inChars->CountElements();
    const auto* source = static_cast<const UInt8*>(inChars->GetElementPtr(0));
    const SInt32 option = GetIOSuiteTextEncoding();
    const std::vector<SInt32> rulerEnds = RangeEnds(ioRulers);

    COffsetMap map;
    // Anchors the start, so that a ruler end inside a skipped byte mark maps to 0.
    map.Add(0, 0);
    std::vector<UInt32> runEnds;
    SInt32 position = 0;
    SInt32 translatedEnd = 0;
    CAttrObject* run = nullptr;
    SInt32 length = 0;
    SInt16 script = 0;
    while (ObjectsRangesIterator(inChars, ioRuns, position, &length, &script, &run) == 0) {
        if (IsTranslatedScript(script)) {
            TextEncoding encoding = static_cast<TextEncoding>(option);
            // Without an encoding in the options each run uses that of its own script; a Unicode
            // run has no classic script and borrows the system's.
            if (option == static_cast<SInt32>(kTextEncodingUnknown)) {
                const SInt16 system = static_cast<SInt16>(GetScriptVariable(smSystemScript, smSysScript));
                const SInt16 used = script == smUnicodeScript ? system : script;
                PX_TRY_AS(UpgradeScriptInfoToTextEncoding(
                              used, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &encoding),
                    "status == noErr", "Translation_Error");
            }
            SInt32 start = position;
            SInt32 stretch = length;
            // The direction of a UTF-8 conversion is that of the target, as for every other encoding; only a
            // read of UTF-8 bytes looks for their mark.
            if (encoding == kTextEncodingUTF8 && !toText && !inWriteOut && position == 0 && stretch >= 3
                && std::equal(std::begin(kUTF8Mark), std::end(kUTF8Mark), source)) {
                // The mark is left out of the conversion but stays part of the source run. For the
                // mark followed by three ASCII letters, 3 bytes are converted while position still
                // advances by 6, so source 6 maps to target 3.
                start += 3;
                stretch -= 3;
            }
            std::vector<SInt32> insideEnds;
            std::vector<ByteOffset> inside;
            // Rulers may end in the middle of a run, where only the converter knows the new place,
            // so those ends go along as byte offsets. With UTF-16 from start 10, a ruler end at 14
            // becomes offset 8. Ends that fall on a run boundary are covered by the pair added
            // after the run.
            for (const SInt32 end : rulerEnds)
                if (end > start && end < start + stretch) {
                    insideEnds.push_back(end);
                    inside.push_back(static_cast<ByteOffset>((end - start) * unit));
                }
            // ConvertStretch appends, so the growth beyond this size is what the current run
            // produced.
            const size_t before = outText->size();
            PX_TRY_AS(ConvertStretch(source + static_cast<ptrdiff_t>(start) * unit,
                          static_cast<ByteCount>(stretch) * unit, toText, encoding, inside, *outText),
                "status == noErr", "Translation_Error");
            // Turns result bytes into target characters, the unit in which ranges count: 12 bytes
            // of UTF-16 are 6 characters, 12 bytes of classic text are 12.
            const SInt32 divisor = toText ? 1 : sizeof(UniChar);
            for (size_t index = 0; index < insideEnds.size() && index < inside.size(); ++index)
                map.Add(insideEnds[index], translatedEnd + static_cast<SInt32>(inside[index]) / divisor);
            translatedEnd += static_cast<SInt32>(outText->size() - before) / divisor;
            ApplyUsedScriptFont(run, script, encoding, option != static_cast<SInt32>(kTextEncodingUnknown));
        }
        position += length;
        map.Add(position, translatedEnd);
        // One end is kept for every run, even one that produced nothing, so that the list stays in
        // step with the table. If runs of 3, 1 and 2 characters keep one character for one and the
        // middle one is not translated, the ends are 3, 3 and 5.
        runEnds.push_back(static_cast<UInt32>(translatedEnd));
    }
    SetRangeEnds(ioRuns, runEnds);
    std::vector<UInt32> newRulerEnds;
    // A ruler reaching to or past the end of the source ends with the translated text; the others
    // take the place recorded for their end.
    for (const SInt32 end : rulerEnds)
        newRulerEnds.push_back(static_cast<UInt32>(end >= count ? translatedEnd : map.Map(end)));
    SetRangeEnds(ioRulers, newRulerEnds);
    return noErr;
}

// The text handed out, and rewritten in the other encoding.

OSStatus CDozaziruduIOSuite::ReadChunkRanges(OSType inKind, CObjectsRanges** outRanges)
{
    *outRanges = nullptr;
    TDataHeader header;
    const OSStatus status = SearchIOSuiteType(inKind, &header, true);
    // A suite without this chunk is valid: the answer is noErr with a null table, which callers
    // must be ready for.
    if (IsEndOfData(status))
        return noErr;
    PX_PROPAGATE(status);
    // The length of -1 keeps every range of the chunk instead of spreading the first object over a
    // given length.
    PX_TRY_AS(GetObjectsRanges(header, outRanges, -1, nullptr), "err == 0 ", "Could_Not_Prepare_RunsRanges");
    return noErr;
}

OSStatus CDozaziruduIOSuite::ReadSourceText(
    OSType inSourceType, SInt16 inElementSize, CArray** outChars, CObjectsRanges** outRuns, CObjectsRanges** outRulers)
{
    *outChars = nullptr;
    *outRuns = nullptr;
    *outRulers = nullptr;
    TDataHeader header;
    PX_PROPAGATE(SearchIOSuiteType(inSourceType, &header, true));
    // The size comes from the stream, so it is held against the bytes left before a buffer is made
    // from it. A header claiming 500 bytes with 100 left ends in paramErr.
    PX_REQUIRE(
        header.dataSize >= 0 && header.dataSize <= ReadableEnd() - fStream->GetPosition(), "EXIT", OSStatus(paramErr));
    std::vector<UInt8> bytes(static_cast<size_t>(header.dataSize));
    PX_PROPAGATE(fStream->ReadBytes(bytes.data(), header.dataSize, true));
    PX_TRY_AS(AllocateOutputContainers(nullptr, nullptr, outChars, inElementSize), "err == noErr", "EXIT");
    // What was read goes again on a failure, whether a call answers one or memory runs out on the way.
    ScopeExit unread([&] {
        // Each pointer is cleared as its container goes, so that after a failure the caller finds
        // null and not a freed address.
        DisposeContainer(std::exchange(*outChars, nullptr));
        DisposeContainer(std::exchange(*outRuns, nullptr));
        DisposeContainer(std::exchange(*outRulers, nullptr));
    });
    OSStatus status = noErr;
    if (inSourceType == kIOUnicodeTextType) {
        // Two stored bytes make one character, and an odd last byte is dropped: 7 bytes give 3
        // characters. The element size passed in must be 2 on this path and 1 on the other.
        const std::vector<UniChar> units = NativeUnicode(bytes.data(), header.dataSize / 2);
        status = (*outChars)->ReplaceElements(0, static_cast<SInt32>(units.size()), 0, units.data());
    } else {
        status = (*outChars)->ReplaceElements(0, header.dataSize, 0, bytes.data());
    }
    PX_CHECK_AS(status == noErr, "err == noErr", "NoMemory_For_CharArray");
    if (status == noErr)
        status = ReadChunkRanges(kIORunsType, outRuns);
    if (status == noErr)
        status = ReadChunkRanges(kIORulersType, outRulers);
    // From here the containers belong to the caller, who passes each to DisposeContainer.
    if (status == noErr)
        unread.Dismiss();
    return status;
}

namespace {

Handle HandleOfBytes(const void* inBytes, size_t inCount)
{
    // A count of zero still asks for a handle, so empty text is told apart from failure, which is
    // null.
    Handle handle = NewHandle(static_cast<Size>(inCount));
    if (handle != nullptr && inCount != 0)
        std::memcpy(*handle, inBytes, inCount);
    return handle;
}

}

OSStatus CDozaziruduIOSuite::TranslateCharacters(Handle* outText, UInt32 inToEncoding)
{
    *outText = nullptr;
    // Only the classic value selects 'TEXT'; every other value, the default included, means
    // UTF-16.
    const bool toText = inToEncoding == kPermanentEncodingClassic;
    const OSType target = toText ? kIOClassicTextType : kIOUnicodeTextType;
    const OSType source = toText ? kIOUnicodeTextType : kIOClassicTextType;
    // Text already stored in the wanted encoding is handed out without translation, whatever the
    // runs say. UTF-16 is only turned into machine order on the way.
    if (TDataHeader header; SearchIOSuiteType(target, &header, true) == noErr) {
        PX_REQUIRE(header.dataSize >= 0 && header.dataSize <= ReadableEnd() - fStream->GetPosition(), "EXIT",
            OSStatus(paramErr));
        std::vector<UInt8> bytes(static_cast<size_t>(header.dataSize));
        PX_PROPAGATE(fStream->ReadBytes(bytes.data(), header.dataSize, true));
        if (!toText)
            bytes = [&] {
                const std::vector<UniChar> units = NativeUnicode(bytes.data(), header.dataSize / 2);
                return std::vector<UInt8>(reinterpret_cast<const UInt8*>(units.data()),
                    reinterpret_cast<const UInt8*>(units.data() + units.size()));
            }();
        *outText = HandleOfBytes(bytes.data(), bytes.size());
        return *outText != nullptr ? OSStatus(noErr) : OSStatus(memFullErr);
    }
    CArray* chars = nullptr;
    CObjectsRanges* runs = nullptr;
    CObjectsRanges* rulers = nullptr;
    // The tables are read although only text is returned, because the runs decide the encoding of
    // each stretch. They are thrown away afterwards and the suite keeps its data.
    PX_PROPAGATE(ReadSourceText(source, toText ? sizeof(UniChar) : 1, &chars, &runs, &rulers));
    TTranslatedText text;
    OSStatus status = TranslateRuns(runs, rulers, chars, target, &text, false);
    if (status == noErr) {
        *outText = HandleOfBytes(text.data(), text.size());
        status = *outText != nullptr ? OSStatus(noErr) : OSStatus(memFullErr);
    }
    DisposeContainer(chars);
    DisposeContainer(runs);
    DisposeContainer(rulers);
    return status;
}

OSStatus CDozaziruduIOSuite::FindTextChunk(TDataHeader* outHeader)
{
    OSStatus status = SearchIOSuiteType(0, outHeader, true);
    while (status == noErr && outHeader->dataType != kIOUnicodeTextType && outHeader->dataType != kIOClassicTextType) {
        // The check comes before the step: a negative size would move the stream backwards and
        // could repeat the walk without end. The size of the text chunk finally found is not
        // tested here, so the caller must do it.
        if (outHeader->dataSize < 0 || outHeader->dataSize > ReadableEnd() - fStream->GetPosition())
            return paramErr;
        fStream->SetPosition(fStream->GetPosition() + outHeader->dataSize);
        status = SearchIOSuiteType(0, outHeader, false);
    }
    return status;
}

OSStatus CDozaziruduIOSuite::GetSuiteText(Handle* outText, UInt32 inEncoding)
{
    *outText = nullptr;
    const SInt32 position = fStream->GetPosition();
    OSStatus status;
    if (inEncoding == kPermanentEncodingClassic) {
        status = TranslateCharacters(outText, kPermanentEncodingClassic);
    } else {
        TDataHeader header {};
        status = FindTextChunk(&header);
        if (status == noErr && (header.dataSize < 0 || header.dataSize > ReadableEnd() - fStream->GetPosition()))
            status = paramErr;
        if (status == noErr) {
            std::vector<UInt8> bytes(static_cast<size_t>(header.dataSize));
            status = fStream->ReadBytes(bytes.data(), header.dataSize, true);
            // Stored UTF-16 is big-endian; it is handed out, as all other 'utxt' text, in the machine's order.
            if (status == noErr && header.dataType == kIOUnicodeTextType) {
                const std::vector<UniChar> units = NativeUnicode(bytes.data(), header.dataSize / 2);
                bytes.assign(reinterpret_cast<const UInt8*>(units.data()),
                    reinterpret_cast<const UInt8*>(units.data() + units.size()));
            }
            if (status == noErr && (*outText = HandleOfBytes(bytes.data(), bytes.size())) == nullptr)
                status = memFullErr;
        }
    }
    // The position is put back on success and on failure alike, so a caller in the midst of
    // reading can ask for the text.
    fStream->SetPosition(position);
    return status;
}

OSStatus CDozaziruduIOSuite::TranslateLocalStream(UInt32 inToEncoding)
{
    const bool toText = inToEncoding == kPermanentEncodingClassic;
    const OSType target = toText ? kIOClassicTextType : kIOUnicodeTextType;
    const OSType source = toText ? kIOUnicodeTextType : kIOClassicTextType;
    TDataHeader header;
    if (SearchIOSuiteType(target, &header, true) == noErr) {
        // With text in the wanted encoding and runs present there is nothing to do. Text without
        // runs only gains a default run over its whole length, added behind the existing data.
        if (TDataHeader runs; SearchIOSuiteType(kIORunsType, &runs, true) == noErr)
            return noErr;
        // Ranges count characters, so 10 bytes of 'utxt' need a run of 5.
        const SInt32 count = target == kIOUnicodeTextType ? header.dataSize / 2 : header.dataSize;
        CAttrObject* run = GetDefaultObject(kIORunsType);
        PX_REQUIRE(run != nullptr, "GetDefaultObject", OSStatus(memFullErr));
        run->SetDefaults(0, nullptr);
        // Taken before the chunk is begun, as the place of its header. The chunk starts with size
        // 0, and the true size is written 4 bytes into the header once the range is out: 12 bytes
        // of range leave the position at header + 20, and 20 - 8 gives 12.
        const SInt32 headerPosition = DataEnd();
        OSStatus status = NewIOSuiteType(kIORunsType, 0);
        if (status == noErr)
            status = PutObjectRange(run, count);
        if (status == noErr)
            status =
                fStream->WriteLongAt(headerPosition + 4, fStream->GetPosition() - headerPosition - kDataHeaderSize);
        // A local suite stores the object's address, so there the run must outlive this call.
        // Otherwise its contents were written out and the object is no longer needed.
        if (status != noErr || !IsLocal())
            run->Free();
        SizeChanged();
        return status;
    }

    CArray* chars = nullptr;
    CObjectsRanges* runs = nullptr;
    CObjectsRanges* rulers = nullptr;
    PX_PROPAGATE(ReadSourceText(source, toText ? sizeof(UniChar) : 1, &chars, &runs, &rulers));
    ScopeExit disposing([&] {
        DisposeContainer(chars);
        DisposeContainer(runs);
        DisposeContainer(rulers);
    });
    OSStatus status = noErr;
    if (runs == nullptr) {
        // Text without runs gets one default run over all of it.
        CAttrObject* run = GetDefaultObject(kIORunsType);
        status = run != nullptr ? AllocateOutputContainers(&runs, nullptr, nullptr, 0) : OSStatus(memFullErr);
        if (status == noErr) {
            run->SetDefaults(0, nullptr);
            // Once inserted, the run belongs to the table and is freed with it; only a run that
            // never got in is freed by hand.
            status = runs->InsertObjectRange(0, chars->CountElements(), run, false);
        }
        if (status != noErr && run != nullptr)
            run->Free();
    }
    TTranslatedText text;
    if (status == noErr)
        status = TranslateRuns(runs, rulers, chars, target, &text, false);
    if (status == noErr) {
        // The old contents are given up only now, when the whole translation is held in memory, so
        // a text that cannot be converted leaves the suite as it was.
        Empty();
        const auto byteCount = static_cast<SInt32>(text.size());
        // For classic text bytes and characters are the same number. For UTF-16 the count is
        // halved, since the tables written below are measured in characters.
        SInt32 count = byteCount;
        if (toText) {
            status = PutText(text.data(), byteCount, target);
        } else {
            count = byteCount / static_cast<SInt32>(sizeof(UniChar));
            const auto stored = StoredUnicode(reinterpret_cast<const UniChar*>(text.data()), count);
            status = PutText(stored.data(), static_cast<SInt32>(stored.size()), target);
        }
        if (status == noErr && runs != nullptr)
            status = OutputObjects(0, count, runs, kIORunsType);
        if (status == noErr && rulers != nullptr)
            status = OutputObjects(0, count, rulers, kIORulersType);
        SizeChanged();
    }
    return status;
}

OSStatus CDozaziruduIOSuite::NewIOStream(char inLocal, CStream* inStream, Boolean inResetPosition)
{
    if (fStream != nullptr) {
        // Must come before the stream goes, because the references of a local suite are kept as
        // addresses in the stream's own data.
        FreeSuiteObjects();
        fStream->Free();
        delete fStream;
        fStream = nullptr;
    }
    return IDozaziruduIOSuite(inLocal, inStream, inResetPosition, kIOClassicTextType, kPermanentEncodingDefault);
}

// Document attributes and data options.

OSStatus ReplaceDictionary(KyDictionaryRef* ioHeld, KyDictionaryRef inNew)
{
    // Copying before releasing keeps the held dictionary intact when the copy fails, and also
    // allows the held dictionary itself to be passed in as the new one.
    KyDictionaryRef copy = inNew != nullptr ? KyDictionaryCreateCopy(nullptr, inNew) : nullptr;
    if (inNew != nullptr && copy == nullptr)
        return memFullErr;
    if (*ioHeld != nullptr)
        KyRelease(*ioHeld);
    *ioHeld = copy;
    return noErr;
}

namespace {

/// The attribute keys in the order in which they are written.
const std::array<KyStringRef, kDocAttributeKeyCount>& DocAttributeKeys()
{
    // The array has exactly kDocAttributeKeyCount places, the same number that bounds what one
    // read keeps, so a new key means raising that constant as well.
    static const std::array<KyStringRef, kDocAttributeKeyCount> keys = { kRUVDocumentAttributeTitleKey,
        kRUVDocumentAttributeCompanyNameKey, kRUVDocumentAttributeSubjectKey, kRUVDocumentAttributeAuthorKey,
        kRUVDocumentAttributeKeywordsKey, kRUVDocumentAttributeCommentKey, kRUVDocumentAttributeEditorKey,
        kRUVDocumentAttributeCreationTimeKey, kRUVDocumentAttributeModificationTimeKey,
        kRUVDocumentAttributeCopyrightKey };
    return keys;
}

std::vector<UInt8> StoredString(KyStringRef inString)
{
    const KyIndex length = KyStringGetLength(inString);
    // The length counts UTF-16 units, so the stored form has twice as many bytes: a string of 5
    // units becomes 10 bytes.
    std::vector<UniChar> units(static_cast<size_t>(length));
    KyStringGetCharacters(inString, { 0, length }, units.data());
    return StoredUnicode(units.data(), static_cast<SInt32>(length));
}

}

OSStatus CDozaziruduIOSuite::SetIODocAttributes(KyDictionaryRef inAttributes)
{
    return ReplaceDictionary(&fIONewDocAttributes, inAttributes);
}

OSStatus CDozaziruduIOSuite::SetDataOptions(KyDictionaryRef inOptions)
{
    return ReplaceDictionary(&fDataOptions, inOptions);
}

Boolean CDozaziruduIOSuite::IOSuiteDataOptionsHasFileType(KyStringRef inDocumentType) const
{
    if (inDocumentType == nullptr || fDataOptions == nullptr)
        return false;
    // The type is tested before the comparison, so a value that is not a string answers false. The
    // comparison has no options set and therefore heeds case.
    const void* type = KyDictionaryGetValue(fDataOptions, kRUVDataOptionDocumentTypeKey);
    return type != nullptr && KyGetTypeID(type) == KyStringGetTypeID()
        && KyStringCompare(static_cast<KyStringRef>(type), inDocumentType, 0) == kKyCompareEqualTo;
}

SInt32 CDozaziruduIOSuite::GetIOSuiteTextEncoding() const
{
    // Stays the answer when there are no options, no entry or an entry that is not a number;
    // TranslateRuns takes it as leave to choose by script.
    SInt32 encoding = kTextEncodingUnknown;
    const void* value =
        fDataOptions != nullptr ? KyDictionaryGetValue(fDataOptions, kRUVDataOptionCharacterEncodingKey) : nullptr;
    if (value != nullptr && KyGetTypeID(value) == KyNumberGetTypeID())
        KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberSInt32Type, &encoding);
    return encoding;
}

// The stored forms of a pair that memory is too short for end the write with memFullErr.
OSStatus CDozaziruduIOSuite::PutDocAttributes()
try {
    OSStatus result = noErr;
    for (KyStringRef key : DocAttributeKeys()) {
        const void* value = KyDictionaryGetValue(fIONewDocAttributes, key);
        // Only strings are stored. A missing attribute or a value of another type, a date object
        // for instance, is passed over without an error, and the remaining keys are still written.
        if (value == nullptr || KyGetTypeID(value) != KyStringGetTypeID())
            continue;
        // The key's own text goes into the data, so changing the text of a key constant would
        // change what is stored and what a reader has to look for.
        const std::vector<UInt8> keyBytes = StoredString(key);
        const std::vector<UInt8> valueBytes = StoredString(static_cast<KyStringRef>(value));
        const auto keySize = static_cast<SInt32>(keyBytes.size());
        const auto valueSize = static_cast<SInt32>(valueBytes.size());
        // The header gives the chunk's whole size, so that a walk that steps by sizes steps over the pair. Readers take
        // the two counted strings and never rely on it: data whose 'info' headers give 8 reads as well.
        PX_PROPAGATE(NewIOSuiteType(kIOInfoType, 2 * sizeof(SInt32) + keySize + valueSize));
        PX_PROPAGATE(fStream->WriteLong(keySize));
        PX_PROPAGATE(fStream->WriteBytes(keyBytes.data(), keySize));
        PX_PROPAGATE(fStream->WriteLong(valueSize));
        result = fStream->WriteBytes(valueBytes.data(), valueSize);
        PX_PROPAGATE(result);
        // The contents are added to the suite's size only after both strings are written, and by
        // the same sum that the chunk's header holds.
        fSize += 2 * sizeof(SInt32) + keySize + valueSize;
    }
    return result;
} catch (const std::bad_alloc&) {
    return memFullErr;
}
