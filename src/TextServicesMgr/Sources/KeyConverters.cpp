// The one pair of converters between Unicode and the current script's legacy encoding that key text goes through,
// made on first use and pointed at another script only when the script changes.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/Report.h"

namespace {

/// Ten bytes of Unicode are room enough for what one legacy byte becomes.
constexpr UInt32 kUnicodeRoomPerCode = 10;

UnicodeToTextInfo gU2KivConverter = nullptr;
TextToUnicodeInfo gKiv2UConverter = nullptr;
UnicodeMapping gUnicodeMapping { kNoTextEncoding, kNoTextEncoding, kTextEncodingLatestMappingVersion };

OSStatus MappingFor(ScriptCode inScript, LangCode inLanguage, UnicodeMapping& outMapping)
{
    outMapping.unicodeEncoding = kTextEncodingUnicodeDefault;
    outMapping.mappingVersion = kTextEncodingLatestMappingVersion;
    return UpgradeScriptInfoToTextEncoding(
        inScript, inLanguage, kTextRegionDontCare, nullptr, &outMapping.otherEncoding);
}

OSStatus MakeBothConverters(ScriptCode inScript, LangCode inLanguage)
{
    UnicodeMapping mapping {};
    PX_TRY(MappingFor(inScript, inLanguage, mapping), "PrepBothTSMDocConverters_NoEncoding");
    OSStatus status = CreateUnicodeToTextInfo(&mapping, &gU2KivConverter);
    if (status == noErr)
        status = CreateTextToUnicodeInfo(&mapping, &gKiv2UConverter);
    if (status != noErr) {
        PX_REPORT("err == noErr", "PrepBothTSMDocConverters_CantCreate", status);
        if (gU2KivConverter != nullptr)
            DisposeUnicodeToTextInfo(&gU2KivConverter);
        if (gKiv2UConverter != nullptr)
            DisposeTextToUnicodeInfo(&gKiv2UConverter);
        return status;
    }
    gUnicodeMapping = mapping;
    return noErr;
}

OSStatus RetargetBothConverters(ScriptCode inScript, LangCode inLanguage)
{
    UnicodeMapping mapping {};
    PX_TRY(MappingFor(inScript, inLanguage, mapping), "PrepBothTSMDocConverters_NoEncoding");
    PX_TRY(ChangeUnicodeToTextInfo(gU2KivConverter, &mapping), "PrepBothTSMDocConverters_CantChange");
    PX_TRY(ResetUnicodeToTextInfo(gU2KivConverter), "PrepBothTSMDocConverters_CantReset");
    PX_TRY(ChangeTextToUnicodeInfo(gKiv2UConverter, &mapping), "PrepBothTSMDocConverters_CantChange");
    gUnicodeMapping = mapping;
    return noErr;
}

}

OSStatus PrepBothTSMDocConverters(ScriptCode inScript, LangCode inLanguage)
{
    if (gUnicodeMapping.otherEncoding == kNoTextEncoding)
        return MakeBothConverters(inScript, inLanguage);
    ScriptCode mappedScript = kNoScript;
    RevertTextEncodingToScriptInfo(gUnicodeMapping.otherEncoding, &mappedScript, nullptr, nullptr);
    if (mappedScript == inScript)
        return noErr;
    return RetargetBothConverters(inScript, inLanguage);
}

OSStatus PrepUnicodeToTextConverter(ScriptCode inScript, LangCode inLanguage, UnicodeToTextInfo* outConverter)
{
    *outConverter = nullptr;
    PX_TRY(PrepBothTSMDocConverters(inScript, inLanguage), "PrepUnicodeToTextConverter_Fail");
    *outConverter = gU2KivConverter;
    return noErr;
}

OSStatus PrepTextToUnicodeConverter(ScriptCode inScript, LangCode inLanguage, TextToUnicodeInfo* outConverter)
{
    *outConverter = nullptr;
    PX_TRY(PrepBothTSMDocConverters(inScript, inLanguage), "PrepTextToUnicodeConverter_Fail");
    *outConverter = gKiv2UConverter;
    return noErr;
}

OSStatus GetCharCodesFromUnicode(ScriptCode inScript, LangCode inLanguage, OptionBits inFlags,
    UInt32 inUnicodeByteCount, const UniChar* inUnicode, UInt32 inCapacity, UInt32* outCodeCount, UInt8* outCodes)
{
    *outCodeCount = 0;
    PX_PROPAGATE(PrepBothTSMDocConverters(inScript, inLanguage));
    ByteCount read = 0;
    ByteCount length = 0;
    const OSStatus status = ConvertFromUnicodeToText(gU2KivConverter, inUnicodeByteCount, inUnicode, inFlags, 0,
        nullptr, nullptr, nullptr, inCapacity, &read, &length, outCodes);
    *outCodeCount = length;
    return status;
}

OSStatus GetUnicodeFromCharCodes(const UInt8* inCodes, UInt32 inCodeCount, ScriptCode inScript, LangCode inLanguage,
    OptionBits inFlags, UInt32* outUnicodeByteCount, UniChar* outUnicode, Boolean inOverrideError)
{
    *outUnicodeByteCount = 0;
    if (const OSStatus status = PrepBothTSMDocConverters(inScript, inLanguage); status != noErr) {
        PX_REPORT("err == noErr", "GetUnicodeFromCharCodes_CantPrepare", status);
        return inOverrideError ? OSStatus { noErr } : status;
    }
    ByteCount read = 0;
    ByteCount length = 0;
    const OSStatus status = ConvertFromTextToUnicode(gKiv2UConverter, inCodeCount, inCodes, inFlags, 0, nullptr,
        nullptr, nullptr, inCodeCount * kUnicodeRoomPerCode, &read, &length, outUnicode);
    if (status != noErr) {
        PX_REPORT("err == noErr", "GetUnicodeFromCharCodes_CantConvert", status);
        return inOverrideError ? OSStatus { noErr } : status;
    }
    *outUnicodeByteCount = length;
    return noErr;
}
