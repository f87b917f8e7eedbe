// The calls that find families and faces by number and by name.

#include "Kybase/Encodings.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Text/FontCatalog.h"
#include "Text/LegacyNames.h"

#include <Platform/TextEncodings.h>

#include <algorithm>
#include <iterator>
#include <string_view>

using namespace Text;

namespace {

/// The name's characters in the Roman encoding, and whether it has each of them: one it lacks is a question mark.
std::pair<std::string, bool> RomanBytes(std::string_view inName)
{
    const std::u16string name = Kybase::FromUTF8(inName);
    std::string bytes;
    bool exact = true;
    // No increment here: NextCharacter moves index past the character it reads. EncodeCharacter
    // adds its result to bytes, so the loop only adds a byte itself when encoding fails.
    for (size_t index = 0; index < name.size();) {
        if (!Kybase::EncodeCharacter(Kybase::NextCharacter(name, index), kKyStringEncodingRoman, bytes)) {
            bytes += '?';
            exact = false;
        }
    }
    return { bytes, exact };
}

}

std::string Text::ToLegacyName(std::string_view inName)
{
    return RomanBytes(inName).first;
}

std::optional<std::string> Text::ToExactLegacyName(std::string_view inName)
{
    auto [bytes, exact] = RomanBytes(inName);
    // Even one replaced character discards the whole name, so a question mark in the result was in
    // the name itself.
    return exact ? std::optional(std::move(bytes)) : std::nullopt;
}

FMGeneration FMGetGeneration()
{
    // The catalogue is read once, so a process sees only one generation.
    return 1;
}

OSStatus FMCreateFontFamilyIterator(FMFontFamilyIterator* outIterator)
try {
    return FMResetFontFamilyIterator(outIterator);
}
PX_CATCH(memFullErr)

OSStatus FMResetFontFamilyIterator(FMFontFamilyIterator* ioIterator)
try {
    if (ioIterator == nullptr)
        return paramErr;
    *ioIterator = {};
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FMGetNextFontFamily(FMFontFamilyIterator* ioIterator, FMFontFamily* outFamily)
try {
    if (ioIterator == nullptr || outFamily == nullptr)
        return paramErr;
    // The iterator is just an index into AllFamilies, so with three families the calls give 0, 1
    // and 2, then report completion. At the end neither next nor outFamily changes, and further
    // calls report the same.
    if (ioIterator->next >= AllFamilies().size())
        return kFMIterationCompleted;
    *outFamily = AllFamilies()[ioIterator->next++].id;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FMDisposeFontFamilyIterator(FMFontFamilyIterator* ioIterator)
try {
    // The iterator owns nothing that must be freed. A disposed one is back at the first family.
    return FMResetFontFamilyIterator(ioIterator);
}
PX_CATCH(memFullErr)

FMFontFamily FMGetFontFamilyFromName(ConstStr255Param inName)
try {
    if (inName == nullptr)
        return kInvalidFontFamily;
    // The first byte of a Pascal string is its length, so the name has at most 255 characters and
    // needs no terminator. Each Roman byte becomes exactly one UTF-16 unit, which is why the
    // buffer can be sized before the conversion.
    std::u16string name(inName[0], 0);
    std::transform(inName + 1, inName + 1 + name.size(), name.begin(), Kybase::RomanToUnicode);
    return FamilyNamed(Kybase::ToUTF8(name));
}
PX_CATCH(FMFontFamily {})

FMFontFamily FMGetFontFamilyForKind(const char* inKind)
try {
    static constexpr std::string_view kKinds[] = { "serif", "sans-serif", "monospace", "cursive", "fantasy" };
    // The match is exact and respects case, so "Serif" is refused. Names outside the list never
    // reach the font configuration.
    if (inKind == nullptr || std::ranges::find(kKinds, std::string_view(inKind)) == std::end(kKinds))
        return kInvalidFontFamily;
    return FamilyForKind(inKind);
}
PX_CATCH(FMFontFamily {})

OSStatus FMGetFontFamilyName(FMFontFamily inFamily, Str255 outName)
try {
    if (outName == nullptr)
        return paramErr;
    // Emptied before the lookup, so that an unknown family leaves a valid empty string.
    // GetFontName depends on this, as it drops the error.
    outName[0] = 0;
    const Face* face = NearestFace(inFamily, kFacePlain);
    if (face == nullptr)
        return kFMInvalidFontFamilyErr;
    // copy stops at 255 bytes and returns how many it wrote, which becomes the length byte. A name
    // of 300 Roman characters is thus cut to its first 255, and the length always fits in a byte.
    outName[0] = UInt8(ToLegacyName(face->familyName).copy(reinterpret_cast<char*>(outName + 1), sizeof(Str255) - 1));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FMGetFontFamilyTextEncoding(FMFontFamily inFamily, TextEncoding* outEncoding)
try {
    // The lookup only tests that the family exists; the encoding is the same for every one.
    if (NearestFace(inFamily, kFacePlain) == nullptr)
        return kFMInvalidFontFamilyErr;
    StoreIfWanted(outEncoding, kTextEncodingKivRoman);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FOGetFontFamilyTextEncoding(FMFontFamily inFamily, TextEncoding* outEncoding)
try {
    return FMGetFontFamilyTextEncoding(inFamily, outEncoding);
}
PX_CATCH(memFullErr)

OSStatus FMGetFontFromFontFamilyInstance(
    FMFontFamily inFamily, FMFontStyle inStyle, FMFont* outFont, FMFontStyle* outIntrinsicStyle)
try {
    const Face* face = NearestFace(inFamily, Style(inStyle));
    if (face == nullptr)
        return kFMInvalidFontFamilyErr;
    StoreIfWanted(outFont, face->id);
    // The face's own style may differ from the one asked for, since NearestFace settles for the
    // closest. Asking for bold italic in a family that has only plain and bold faces cannot give
    // both bits back, and the caller learns that here.
    StoreIfWanted(outIntrinsicStyle, face->style);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FMGetFontFamilyInstanceFromFont(FMFont inFont, FMFontFamily* outFamily, FMFontStyle* outStyle)
try {
    const Face* face = FaceWithID(inFont);
    if (face == nullptr)
        return kFMInvalidFontErr;
    StoreIfWanted(outFamily, face->family);
    StoreIfWanted(outStyle, face->style);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunoFontGetPostScriptName(RunoFontRef inFont, OptionBits, KyStringRef* outName)
try {
    if (outName == nullptr)
        return paramErr;
    const Face* face = FaceWithID(inFont);
    *outName = face != nullptr ? Kybase::MakeString(face->postScriptName).Leak() : nullptr;
    // An unknown font gives both a null name and an error. A name that is found carries a
    // reference that the caller must release.
    return face != nullptr ? noErr : kFMInvalidFontErr;
}
PX_CATCH(memFullErr)

void GetFNum(ConstStr255Param inName, SInt16* outFamily)
try {
    const FMFontFamily family = FMGetFontFamilyFromName(inName);
    // This call has no error result, so a name that is null or not found gives the system family
    // instead of kInvalidFontFamily.
    StoreIfWanted(outFamily, family != kInvalidFontFamily ? family : FMFontFamily(kSystemFontFamily));
}
PX_CATCH()

void GetFontName(SInt16 inFamily, Str255 outName)
try {
    FMGetFontFamilyName(inFamily, outName);
}
PX_CATCH()

DwFontRef DwFontCreateWithName(const char* inName)
try {
    const Face* face = inName != nullptr ? FaceWithPostScriptName(inName) : nullptr;
    // The face keeps its own reference to the opened font, so the caller gets one more to release.
    return face != nullptr ? DwFontRetain(face->Font()) : nullptr;
}
PX_CATCH(nullptr)
