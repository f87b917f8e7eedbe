// The classic-scrap suite: the public text flavours made from the suite's runs, and the suite filled from the
// richest flavour that the pasteboard offers.

#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Runa.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr UniChar kByteOrderMark = 0xFEFF;

/// The runs' records and styles, one style for each run, made for the flattening and released with this.
class CRunStyles {
public:
    CRunStyles() = default;
    CRunStyles(const CRunStyles&) = delete;
    ~CRunStyles()
    {
        for (ItemCount index = 0; fStyles != nullptr && index < fCount; ++index)
            if (fStyles[index] != nullptr)
                RunaDisposeStyle(fStyles[index]);
    }

    /// A record and a style for every run; memFullErr, reported, when the records, the styles or one style cannot
    /// be had.
    OSStatus IRunStyles(const CObjectsRanges& inRuns)
    {
        const auto count = static_cast<ItemCount>(inRuns.CountRanges());
        fRuns.reset(new (std::nothrow) RunaStyleRunInfo[count]);
        PX_REQUIRE_AS(fRuns != nullptr, "styleRunInfo != NULL", "NO_MEMORY_FOR_RUNINFO_ARRAY", OSStatus(memFullErr));
        // Cleared, so that the styles taken so far are released and the others passed over.
        fStyles.reset(new (std::nothrow) RunaStyle[count]());
        PX_REQUIRE_AS(fStyles != nullptr, "styles != NULL", "NO_MEMORY_FOR_STYLE_ARRAY", OSStatus(memFullErr));
        fCount = count;
        for (ItemCount index = 0; index < count; ++index) {
            const auto range = static_cast<SInt32>(index);
            RunaStyle style = LayoutStyleOf(inRuns.RangeIndexToObject(range));
            if (style != nullptr)
                RunaRetainStyle(style);
            else if (RunaCreateStyle(&style) != noErr)
                style = nullptr;
            PX_REQUIRE_AS(style != nullptr, "styles != NULL", "NO_MEMORY_FOR_STYLE_ARRAY", OSStatus(memFullErr));
            fStyles[index] = style;
            fRuns[index] = { static_cast<UniCharCount>(inRuns.GetRangeLen(range)), index };
        }
        return noErr;
    }
    ItemCount Count() const { return fCount; }
    const RunaStyleRunInfo* Runs() const { return fRuns.get(); }
    const RunaStyle* Styles() const { return fStyles.get(); }

private:
    std::unique_ptr<RunaStyleRunInfo[]> fRuns;
    std::unique_ptr<RunaStyle[]> fStyles;
    ItemCount fCount = 0;
};

/// The entries of a classic style scrap from the clipboard; none when memory is short.
std::optional<std::vector<ScrpSTElement>> StyleEntriesOf(KyDataRef inStyles)
try {
    return ParseStyleScrap(KyDataGetBytePtr(inStyles), static_cast<SInt32>(KyDataGetLength(inStyles)));
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

/// The Unicode text of a clipboard flavour as the suite stores it, without a leading mark; none when memory is short.
/// 'utxt' holds UTF-16 in this machine's order; the external form is big-endian unless its mark says otherwise.
std::optional<std::vector<UInt8>> StoredClipboardText(KyDataRef inData, bool inExternal)
try {
    std::vector<UniChar> text(static_cast<size_t>(KyDataGetLength(inData)) / sizeof(UniChar));
    if (!text.empty())
        std::memcpy(text.data(), KyDataGetBytePtr(inData), text.size() * sizeof(UniChar));
    if (inExternal && !text.empty() && text[0] != kByteOrderMark)
        text = NativeUnicode(KyDataGetBytePtr(inData), static_cast<SInt32>(text.size()));
    const UniChar* units = text.data();
    auto count = static_cast<SInt32>(text.size());
    // One leading mark is no character.
    if (count > 0 && units[0] == kByteOrderMark) {
        ++units;
        --count;
    }
    return StoredUnicode(units, count);
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

/// The classic style entries of runs whose ends are bytes of the converted text. A run of a script that the
/// classic encoding cannot carry gave the text no bytes: it is reported and takes no entry, so that the runs after
/// it keep their styles.
std::vector<ScrpSTElement> ClassicStyleEntries(const CObjectsRanges& inRuns)
{
    std::vector<ScrpSTElement> entries;
    entries.reserve(static_cast<size_t>(inRuns.CountRanges()));
    for (SInt32 index = 0; index < inRuns.CountRanges(); ++index) {
        auto* run = static_cast<CRunObject*>(inRuns.RangeIndexToObject(index));
        const SInt32 length = inRuns.GetRangeLen(index);
        if (!PX_CHECK_AS(length > 0 && run != nullptr, "oLength > 0 && aRun != NULL") && length < 1)
            continue;
        ScrpSTElement entry = DefaultStyleEntry();
        if (run != nullptr && run->IsTextRun())
            TextObjectToTEScrapStyle(run, &entry);
        entry.scrpStartChar = inRuns.GetRangeStart(index);
        entries.push_back(entry);
    }
    return entries;
}

/// The classic style scrap of runs, as the clipboard carries it; none when memory is short.
std::optional<std::vector<UInt8>> StoredStyleScrapOf(const CObjectsRanges& inRuns)
try {
    return StoreStyleScrap(ClassicStyleEntries(inRuns));
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

}

// Putting the text flavours.

OSStatus CDozaziruduTEScrap::ExportAllText_new(OSType inFlavor, UInt8* /*outFlags*/)
{
    const bool all = inFlavor == kScrapAllTextFlavors;
    CArray* chars = nullptr;
    CObjectsRanges* runs = nullptr;
    CObjectsRanges* copy = nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(chars);
        DisposeContainer(runs);
        DisposeContainer(copy);
    });
    OSStatus status = ReadTextAndRuns(&chars, &runs);
    if (status != noErr || runs == nullptr)
        return IsEndOfData(status) ? OSStatus(noErr) : status;
    if (all || inFlavor == kScrapTextFlavor || inFlavor == kScrapStyleFlavor) {
        // The classic flavours describe bytes of the converted text: a copy of the runs is converted with it.
        copy = CopyObjectsRanges(runs, 0, runs->GetLastRangeEnd());
        TTranslatedText text;
        status = copy != nullptr ? TranslateRuns(copy, nullptr, chars, kIOClassicTextType, &text, true)
                                 : OSStatus(memFullErr);
        if (status == noErr && (all || inFlavor == kScrapTextFlavor))
            status = PutPublicScrapData(kScrapTextFlavor, text.data(), static_cast<SInt32>(text.size()));
        if (status == noErr && (all || inFlavor == kScrapStyleFlavor) && copy->CountRanges() <= kMaxStyleEntries) {
            const std::optional<std::vector<UInt8>> stored = StoredStyleScrapOf(*copy);
            status = stored ? PutPublicScrapData(kScrapStyleFlavor, stored->data(), static_cast<SInt32>(stored->size()))
                            : OSStatus(memFullErr);
        }
    }
    if (status == noErr && (all || inFlavor == kScrapUnicodeFlavor))
        status = PutPublicScrapData(kScrapUnicodeFlavor, chars->GetElementPtr(0),
            chars->CountElements() * static_cast<SInt32>(sizeof(UniChar)));
    if (status == noErr && (all || inFlavor == kScrapUnicodeStyleFlavor))
        status = ConvertTextRunsToRunaiStyle();
    return status;
}

OSStatus CDozaziruduTEScrap::ConvertTextRunsToRunaiStyle()
{
    CObjectsRanges* runs = nullptr;
    PX_TRY_AS(ReadChunkRanges(kIORunsType, &runs), "err == 0 ", "COULD_NOT_GET_RUNRANGES");
    if (runs == nullptr)
        return noErr;
    const ScopeExit disposing([runs] { DisposeContainer(runs); });
    CRunStyles styles;
    PX_PROPAGATE(styles.IRunStyles(*runs));
    ByteCount size = 0;
    PX_TRY_AS(RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, styles.Count(), styles.Runs(),
                  styles.Count(), styles.Styles(), 0, nullptr, &size),
        "err == 0 ", "FIRST_CALL_TO_RunaFlattenStyleRunsToStream_FAILED");
    const std::unique_ptr<UInt8[]> buffer(new (std::nothrow) UInt8[size]);
    PX_REQUIRE_AS(buffer != nullptr, "buffer != NULL", "NO_MEMORY_FOR_STREAM", OSStatus(memFullErr));
    PX_TRY_AS(RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, styles.Count(), styles.Runs(),
                  styles.Count(), styles.Styles(), size, buffer.get(), &size),
        "err == 0 ", "SECOND_CALL_TO_RunaFlattenStyleRunsToStream_FAILED");
    return PutPublicScrapData(kScrapUnicodeStyleFlavor, buffer.get(), static_cast<SInt32>(size));
}

OSStatus CDozaziruduTEScrap::ConvertToPublicScrap(UInt8* outFlags)
{
    return MakeFlavorsWhole([&] { return PutEveryFlavor(outFlags); });
}

OSStatus CDozaziruduTEScrap::PutEveryFlavor(UInt8* outFlags)
{
    PX_PROPAGATE(CDozaziruduScrap::ConvertToPublicScrap(outFlags));
    CObjectsRanges* runs = nullptr;
    PX_PROPAGATE(ReadChunkRanges(kIORunsType, &runs));
    if (runs == nullptr)
        return noErr;
    SInt32 textRuns = runs->CountRanges();
    OSStatus status = noErr;
    for (SInt32 index = 0; index < runs->CountRanges() && status == noErr; ++index) {
        auto* run = static_cast<CRunObject*>(runs->RangeIndexToObject(index));
        const OSType type = run != nullptr ? run->GetPublicType() : 0;
        if (type == kScrapUnicodeFlavor || type == kScrapTextFlavor)
            continue;
        // As with the promises, an object goes out under its own flavour only where that flavour gives its kind back.
        Handle data = nullptr;
        status = run != nullptr && CanKeepPromiseOf(type) ? run->ExportPublicData(&data) : OSStatus(noErr);
        if (status == noErr && data != nullptr)
            status = PutPublicScrapData(type == kScrapMovieFlavor ? kScrapPublicMovieFlavor : type, *data,
                static_cast<SInt32>(GetHandleSize(data)));
        DisposeHandle(data);
        *outFlags = 2;
        --textRuns;
    }
    DisposeContainer(runs);
    PX_PROPAGATE(status);
    return textRuns > 0 ? ExportAllText_new(kScrapAllTextFlavors, outFlags) : OSStatus(noErr);
}

// Filling the suite from the pasteboard.

OSStatus CDozaziruduTEScrap::ConvertFromPublicScrap(UInt8* outFlags)
{
    PasteboardRef pasteboard = GetCurrPublicScrap();
    PX_REQUIRE_AS(pasteboard != nullptr, "pb != NULL", "EXIT", OSStatus(paramErr));
    // The own flavour is looked for through calls that answer a shortage of memory as a flavour not there: the
    // paste would then take the text without its styles.
    const MemoryShortageWatch shortage;
    PasteboardSynchronize(pasteboard);
    if (const auto own = Adopted(GetPublicScrapKyDataRef(kIOSuiteDataType)); own != nullptr)
        return TakeOwnFormat(own.Get(), outFlags);
    PX_REQUIRE(!shortage.Happened(), "ConvertFromPublicScrap_NoMemory", OSStatus(memFullErr));
    return UnicodeConvertFromPublicScrap(outFlags);
}

OSStatus CDozaziruduTEScrap::TakeOwnFormat(KyDataRef inData, UInt8* outFlags)
{
    Empty();
    fStream->SetPosition(0);
    const auto length = static_cast<SInt32>(KyDataGetLength(inData));
    PX_REQUIRE(length >= 4, "OwnFormatSize", OSStatus(paramErr));
    PX_PROPAGATE(fStream->WriteBytes(KyDataGetBytePtr(inData), length));
    fSize = length - 4;
    SizeChanged();
    // Objects from another process come by class id.
    SetLocal(false);
    fStream->SetPosition(0);
    *outFlags = kIOFlagText | kIOFlagRuns;
    return noErr;
}

OSStatus CDozaziruduTEScrap::GetRTF(UInt8* outFlags)
{
    auto data = Adopted(GetPublicScrapKyDataRef(kRichTextBundleType));
    const bool withAttachments = data != nullptr;
    if (!withAttachments)
        data = Adopted(GetPublicScrapKyDataRef(kRichTextType));
    if (data == nullptr)
        return kIOSuiteNoChunkErr;
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    const OSStatus status = withAttachments ? CallReadRTFDData(data.Get(), &text, &runs, &attributes)
                                            : CallReadRTFData(data.Get(), &text, &runs, &attributes);
    const auto ownedText = Adopted(text);
    const auto ownedRuns = Adopted(runs);
    const auto ownedAttributes = Adopted(attributes);
    PX_TRY_AS(status, "err == 0 ", "EXIT_RELEASE");
    *outFlags = kIOFlagText | kIOFlagRuns;
    return CopyRTFData(runs, text, attributes, GetClientDocumentObject(), nullptr);
}

OSStatus CDozaziruduTEScrap::UnicodeConvertFromPublicScrap(UInt8* outFlags)
{
    if (GetRTF(outFlags) == noErr)
        return noErr;
    auto data = Adopted(GetPublicScrapKyDataRef(kScrapUnicodeFlavor));
    const bool external = data == nullptr;
    if (external)
        data = Adopted(GetPublicScrapKyDataRef(kScrapExternalUnicodeFlavor));
    if (data == nullptr) {
        // Unicode text on offer that could not be read is not absent: the classic conversion would take it for an
        // object of its own.
        PX_REQUIRE_AS(IsPublicScrapDataAvail(kScrapUnicodeFlavor) != noErr
                && IsPublicScrapDataAvail(kScrapExternalUnicodeFlavor) != noErr,
            "err == 0 ", "EXIT", OSStatus(memFullErr));
        return UsualSkConvertFromPublicScrap(outFlags);
    }
    // The suite is emptied only once the text is ready to take its place.
    const std::optional<std::vector<UInt8>> stored = StoredClipboardText(data.Get(), external);
    PX_REQUIRE_AS(stored.has_value(), "err == 0 ", "EXIT", OSStatus(memFullErr));
    *outFlags = kIOFlagText;
    Empty();
    PX_TRY_AS(PutText(stored->data(), static_cast<SInt32>(stored->size()), kIOUnicodeTextType), "err == 0 ", "EXIT");
    SetLocal(true);
    OSStatus status = noErr;
    if (const auto styles = Adopted(GetPublicScrapKyDataRef(kScrapUnicodeStyleFlavor)); styles != nullptr) {
        status = PutRunsFromUSTLStyle(styles.Get());
        if (status == noErr)
            *outFlags = kIOFlagText | kIOFlagRuns;
    }
    SizeChanged();
    return status;
}

OSStatus CDozaziruduTEScrap::PutRunsFromUSTLStyle(KyDataRef inData)
{
    const auto size = static_cast<ByteCount>(KyDataGetLength(inData));
    const UInt8* bytes = KyDataGetBytePtr(inData);
    ItemCount runCount = 0;
    ItemCount styleCount = 0;
    PX_TRY_AS(RunaUnflattenStyleRunsFromStream(
                  kRunaFlattenedStyleRunsFormat, 0, size, bytes, 0, 0, nullptr, nullptr, &runCount, &styleCount),
        "err == 0 ", "First_call_to_RunaUnflattenStyleRunsFromStream_failed");
    // The counts come from outside: no more runs or styles than the bytes can describe.
    PX_REQUIRE_AS(
        runCount <= size && styleCount <= size, "runInfo != NULL", "No_Memory_RunInfo_Array", OSStatus(memFullErr));
    const ItemCount runRoom = runCount;
    const ItemCount styleRoom = styleCount;
    const std::unique_ptr<RunaStyleRunInfo[]> runs(new (std::nothrow) RunaStyleRunInfo[runRoom]());
    PX_REQUIRE_AS(runs != nullptr, "runInfo != NULL", "No_Memory_RunInfo_Array", OSStatus(memFullErr));
    // Cleared, so that only the styles that the data gave are released.
    const std::unique_ptr<RunaStyle[]> styles(new (std::nothrow) RunaStyle[styleRoom]());
    PX_REQUIRE_AS(styles != nullptr, "styles != NULL", "No_Memory_For_Style_Array", OSStatus(memFullErr));
    // The styles that the data gave are released on every way out, a failure's too.
    const ScopeExit releasing([&] {
        for (ItemCount index = 0; index < styleRoom; ++index)
            if (styles[index] != nullptr)
                RunaDisposeStyle(styles[index]);
    });
    OSStatus status = RunaUnflattenStyleRunsFromStream(kRunaFlattenedStyleRunsFormat, 0, size, bytes, runRoom,
        styleRoom, runs.get(), styles.get(), &runCount, &styleCount);
    PX_CHECK_AS(status == noErr, "err == 0 ", "Second_call_to_RunaUnflattenStyleRunsFromStream_failed");
    TDataHeader text {};
    SInt64 textLength = 0;
    if (status == noErr && SearchIOSuiteType(kIOUnicodeTextType, &text, true) == noErr)
        textLength = text.dataSize / 2;
    const std::span<const RunaStyleRunInfo> records(runs.get(), runRoom);
    SInt64 total = 0;
    for (const RunaStyleRunInfo& run : records)
        total += run.runLength;
    // Runs that do not cover the text are not taken: the text is pasted with the default style.
    if (status != noErr || total != textLength || records.empty())
        return status;
    PX_TRY_AS(NewIOSuiteType(kIORunsType, static_cast<SInt32>(records.size()) * kLocalObjectRangeSize), "err == 0 ",
        "NewIOSuitType_Failed");
    const SInt32 headerPosition = DataEnd() - kDataHeaderSize;
    SInt32 written = 0;
    for (const RunaStyleRunInfo& info : records) {
        CAttrObject* object = GetDefaultObject(kIORunsType);
        if (object == nullptr) {
            PX_REPORT("run != NULL", "GetDefaultObject_Returned_NULL_Object", memFullErr);
            status = memFullErr;
            break;
        }
        object->SetDefaults(0, nullptr);
        if (auto* run = dynamic_cast<CUnicodeTextRun*>(object); run != nullptr && info.styleObjectIndex < styleRoom) {
            TAttrValueBuffer buffer {};
            SetAttrBufferValue(buffer.data(), styles[info.styleObjectIndex]);
            run->SetAttributeValue(kAttrRunaStyle, buffer.data());
            run->MapRunoAttributesToSkAttributes(styles[info.styleObjectIndex]);
        }
        // A range that could not be written is not counted in the header, so the suite would never let its run go.
        if ((status = PutObjectRange(object, static_cast<SInt32>(info.runLength))) != noErr) {
            object->Free();
            break;
        }
        written += kLocalObjectRangeSize;
    }
    fStream->WriteLongAt(headerPosition + 4, written);
    return status;
}

OSStatus CDozaziruduTEScrap::UsualSkConvertFromPublicScrap(UInt8* outFlags)
{
    OSStatus status = CDozaziruduScrap::ConvertFromPublicScrap(outFlags);
    // Classic text on offer that could not be read is not absent either.
    PX_REQUIRE_AS(status == noErr || IsPublicScrapDataAvail(kScrapTextFlavor) != noErr, "err == noErr", "EXIT",
        OSStatus(memFullErr));
    if (status != noErr || *outFlags != kIOFlagText)
        return status;
    SetLocal(true);
    TDataHeader text;
    if (SearchIOSuiteType(kIOClassicTextType, &text, true) != noErr)
        return noErr;
    const auto styles = Adopted(GetPublicScrapKyDataRef(kScrapStyleFlavor));
    if (styles == nullptr)
        return noErr;
    const std::optional<std::vector<ScrpSTElement>> entries = StyleEntriesOf(styles.Get());
    status = entries ? PutRunsFromTEStyles(*entries, text.dataSize) : OSStatus(memFullErr);
    if (status == noErr) {
        *outFlags |= kIOFlagRuns;
        return noErr;
    }
    PX_REPORT("err == noErr", "PutRunsFromTEStyles", status);
    if (IsEndOfData(status))
        return noErr;
    Empty();
    return status;
}
