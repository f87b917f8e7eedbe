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

namespace {

constexpr UniChar kByteOrderMark = 0xFEFF;

/// The runs' styles, one for each run, made for the flattening and released with this.
class CRunStyles {
public:
    explicit CRunStyles(const CObjectsRanges& inRuns)
    {
        // Room for every run first: a style once retained is held, and released with the others.
        fStyles.reserve(static_cast<size_t>(inRuns.CountRanges()));
        fRuns.reserve(static_cast<size_t>(inRuns.CountRanges()));
        for (SInt32 index = 0; index < inRuns.CountRanges(); ++index) {
            RunaStyle style = LayoutStyleOf(inRuns.RangeIndexToObject(index));
            if (style != nullptr)
                RunaRetainStyle(style);
            else if (RunaCreateStyle(&style) != noErr)
                style = nullptr;
            fStyles.push_back(style);
            fRuns.push_back({ static_cast<UniCharCount>(inRuns.GetRangeLen(index)), static_cast<ItemCount>(index) });
        }
    }
    ~CRunStyles()
    {
        for (RunaStyle style : fStyles)
            if (style != nullptr)
                RunaDisposeStyle(style);
    }
    bool Complete() const { return std::ranges::find(fStyles, nullptr) == fStyles.end(); }
    const std::vector<RunaStyleRunInfo>& Runs() const { return fRuns; }
    const std::vector<RunaStyle>& Styles() const { return fStyles; }

private:
    std::vector<RunaStyleRunInfo> fRuns;
    std::vector<RunaStyle> fStyles;
};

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
            const std::vector<UInt8> stored = StoreStyleScrap(ClassicStyleEntries(*copy));
            status = PutPublicScrapData(kScrapStyleFlavor, stored.data(), static_cast<SInt32>(stored.size()));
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
    const CRunStyles styles(*runs);
    PX_REQUIRE_AS(styles.Complete(), "styles != NULL", "NO_MEMORY_FOR_STYLE_ARRAY", OSStatus(memFullErr));
    ByteCount size = 0;
    PX_TRY_AS(RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, styles.Runs().size(), styles.Runs().data(),
                  styles.Styles().size(), styles.Styles().data(), 0, nullptr, &size),
        "err == 0 ", "FIRST_CALL_TO_RunaFlattenStyleRunsToStream_FAILED");
    std::vector<UInt8> buffer(size);
    PX_TRY_AS(RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, styles.Runs().size(), styles.Runs().data(),
                  styles.Styles().size(), styles.Styles().data(), size, buffer.data(), &size),
        "err == 0 ", "SECOND_CALL_TO_RunaFlattenStyleRunsToStream_FAILED");
    return PutPublicScrapData(kScrapUnicodeStyleFlavor, buffer.data(), static_cast<SInt32>(size));
}

OSStatus CDozaziruduTEScrap::ConvertToPublicScrap(UInt8* outFlags)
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
        Handle data = nullptr;
        status = run != nullptr ? run->ExportPublicData(&data) : OSStatus(noErr);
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
    PasteboardSynchronize(pasteboard);
    if (const auto own = Adopted(GetPublicScrapKyDataRef(kIOSuiteDataType)); own != nullptr)
        return TakeOwnFormat(own.Get(), outFlags);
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
    if (data == nullptr)
        return UsualSkConvertFromPublicScrap(outFlags);
    // 'utxt' holds UTF-16 in this machine's order; the external form is big-endian unless its mark says otherwise.
    // One leading mark is no character.
    std::vector<UniChar> text(static_cast<size_t>(KyDataGetLength(data.Get())) / sizeof(UniChar));
    if (!text.empty())
        std::memcpy(text.data(), KyDataGetBytePtr(data.Get()), text.size() * sizeof(UniChar));
    if (external && !text.empty() && text[0] != kByteOrderMark)
        text = NativeUnicode(KyDataGetBytePtr(data.Get()), static_cast<SInt32>(text.size()));
    const UniChar* units = text.data();
    auto count = static_cast<SInt32>(text.size());
    if (count > 0 && units[0] == kByteOrderMark) {
        ++units;
        --count;
    }
    *outFlags = kIOFlagText;
    Empty();
    const std::vector<UInt8> stored = StoredUnicode(units, count);
    PX_TRY_AS(PutText(stored.data(), static_cast<SInt32>(stored.size()), kIOUnicodeTextType), "err == 0 ", "EXIT");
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
    std::vector<RunaStyleRunInfo> runs(runCount);
    std::vector<RunaStyle> styles(styleCount);
    // The styles that the data gave are released on every way out, a failure's too.
    const ScopeExit releasing([&] {
        for (RunaStyle style : styles)
            if (style != nullptr)
                RunaDisposeStyle(style);
    });
    OSStatus status = RunaUnflattenStyleRunsFromStream(kRunaFlattenedStyleRunsFormat, 0, size, bytes, runCount,
        styleCount, runs.data(), styles.data(), &runCount, &styleCount);
    PX_CHECK_AS(status == noErr, "err == 0 ", "Second_call_to_RunaUnflattenStyleRunsFromStream_failed");
    TDataHeader text {};
    SInt64 textLength = 0;
    if (status == noErr && SearchIOSuiteType(kIOUnicodeTextType, &text, true) == noErr)
        textLength = text.dataSize / 2;
    SInt64 total = 0;
    for (const RunaStyleRunInfo& run : runs)
        total += run.runLength;
    // Runs that do not cover the text are not taken: the text is pasted with the default style.
    if (status == noErr && total == textLength && !runs.empty()
        && (status = NewIOSuiteType(kIORunsType, static_cast<SInt32>(runs.size()) * kLocalObjectRangeSize)) == noErr) {
        const SInt32 headerPosition = DataEnd() - kDataHeaderSize;
        SInt32 written = 0;
        for (const RunaStyleRunInfo& info : runs) {
            CAttrObject* object = GetDefaultObject(kIORunsType);
            if (object == nullptr) {
                PX_REPORT("run != NULL", "GetDefaultObject_Returned_NULL_Object", memFullErr);
                status = memFullErr;
                break;
            }
            object->SetDefaults(0, nullptr);
            if (auto* run = dynamic_cast<CUnicodeTextRun*>(object);
                run != nullptr && info.styleObjectIndex < styles.size()) {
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
        const SInt32 position = fStream->GetPosition();
        fStream->SetPosition(headerPosition + 4);
        fStream->WriteLong(written);
        fStream->SetPosition(position);
    }
    return status;
}

OSStatus CDozaziruduTEScrap::UsualSkConvertFromPublicScrap(UInt8* outFlags)
{
    OSStatus status = CDozaziruduScrap::ConvertFromPublicScrap(outFlags);
    if (status != noErr || *outFlags != kIOFlagText)
        return status;
    SetLocal(true);
    TDataHeader text;
    if (SearchIOSuiteType(kIOClassicTextType, &text, true) != noErr)
        return noErr;
    const auto styles = Adopted(GetPublicScrapKyDataRef(kScrapStyleFlavor));
    if (styles == nullptr)
        return noErr;
    status = PutRunsFromTEStyles(
        ParseStyleScrap(KyDataGetBytePtr(styles.Get()), static_cast<SInt32>(KyDataGetLength(styles.Get()))),
        text.dataSize);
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
