// The public calls on the theme's identity and variants.

#include <Plexa/ThemeVariants.h>

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <cstring>

namespace {

/// A caller's list comes without its size, so its records have to be trusted to tell it.
std::vector<ThemeVariant> VariantsOf(const ThemeVariantList* inList)
{
    // The count of records is a big-endian 16-bit number in the last two of the header's 6 bytes.
    constexpr size_t kHeaderSize = 6;
    constexpr size_t kRecordSizeBesideName = 9;
    const auto* bytes = reinterpret_cast<const UInt8*>(inList);
    BigEndianReader header(bytes, kHeaderSize);
    header.Seek(kHeaderSize - sizeof(SInt16));
    size_t size = kHeaderSize;
    // A record begins with its name's length, and the 9 other bytes include that length byte. Two
    // names of 4 and 8 characters give 6 + 13 + 17 = 36 bytes. Each step needs the size reached so
    // far to find the next length. A count of 0 or less leaves just the header.
    for (SInt16 left = header.Read<SInt16>(); left > 0; --left)
        size += bytes[size] + kRecordSizeBesideName;
    return ReadThemeVariants({ bytes, size });
}

// The span refers to the mapped resource's bytes and is no copy, so a caller that hands the list
// on has to copy it. An empty resource counts as not found.
OSStatus FindVariantList(ByteSpan* outList)
{
    FSSpec file {};
    PX_TRY(MakeThemeFileSpec(&file), "GetThemeVariantList_CantFindFile");
    MappedResourceFileRef mapping = nullptr;
    PX_TRY(OpenThemeResFileMapped(&mapping), "GetThemeVariantList_CantOpenFile");
    *outList = MappedResource(mapping, kTypeVariantList, kVariantListID);
    return outList->empty() ? OSStatus(resNotFound) : noErr;
}

}

OSStatus CopyThemeIdentifier(KyStringRef* outIdentifier)
try {
    PX_REQUIRE(outIdentifier != NULL, "NilOutput", paramErr);
    *outIdentifier = TTheme::GetCurrent()->CopyIdentifier();
    PX_REQUIRE(*outIdentifier != NULL, "CantGetID", memFullErr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeVariantList(ConstStr255Param, ThemeVariantList** outList)
try {
    if (!PX_CHECK(outList != NULL))
        return paramErr;
    ByteSpan list;
    PX_PROPAGATE(FindVariantList(&list));
    // The caller owns this block and frees it with DisposePtr. The bytes are copied as they are in
    // the file, which is the form that VariantsOf reads.
    const Ptr copy = NewPtr(static_cast<Size>(list.size()));
    if (copy == nullptr)
        return resNotFound;
    *outList = static_cast<ThemeVariantList*>(std::memcpy(copy, list.data(), list.size()));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IterateThemeVariants(ConstStr255Param, ThemeVariantIteratorProcPtr inProc, void* inUserData)
try {
    if (!PX_CHECK(inProc != NULL))
        return paramErr;
    ByteSpan list;
    PX_PROPAGATE(FindVariantList(&list));
    // The records live in a vector that goes away after the loop, so the callback must copy what
    // it wants to keep.
    for (const ThemeVariant& variant : ReadThemeVariants(list))
        inProc(&variant, inUserData);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CountThemeVariants(const ThemeVariantList* inList, SInt16* outCount)
try {
    if (!PX_CHECK(inList != NULL && outCount != NULL))
        return paramErr;
    *outCount = static_cast<SInt16>(VariantsOf(inList).size());
    return noErr;
}
// Reading the variants builds a vector, which can throw when memory runs out. The function's try
// block keeps that from reaching the caller.
PX_CATCH(memFullErr)

OSStatus GetIndThemeVariant(const ThemeVariantList* inList, SInt16 inIndex, ThemeVariant* outVariant)
try {
    PX_REQUIRE(inList != NULL, "GetIndThemeVariant_NilListHandle", paramErr);
    PX_REQUIRE(outVariant != NULL, "GetIndThemeVariant_NilVariantPtr", paramErr);
    const std::vector<ThemeVariant> variants = VariantsOf(inList);
    // Indexes start at 1: in a list of three, 1 to 3 are valid and 3 reads element 2, while 0 and
    // 4 give themeNoSuchVariantErr.
    PX_REQUIRE(
        inIndex >= 1 && inIndex <= std::ssize(variants), "GetIndThemeVariant_IndexOutOfRange", themeNoSuchVariantErr);
    *outVariant = variants[inIndex - 1];
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeVariantByName(const ThemeVariantList* inList, ConstStr255Param inName, ThemeVariant* outVariant)
try {
    if (!PX_CHECK(inList != NULL && inName != NULL && outVariant != NULL))
        return paramErr;
    for (const ThemeVariant& variant : VariantsOf(inList)) {
        // Case is ignored but accents count, so "BLUE" finds "Blue". The first match wins if a
        // name occurs twice.
        if (EqualString(variant.name, inName, false, true)) {
            *outVariant = variant;
            return noErr;
        }
    }
    return themeNoSuchVariantErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeCurrentVariant(ThemeVariantIndex* outIndex)
try {
    if (!PX_CHECK(outIndex != NULL))
        return paramErr;
    *outIndex = TTheme::GetCurrent()->GetCurrentVariant();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetThemeCurrentVariant(ThemeVariantIndex inIndex)
try {
    return TTheme::GetCurrent()->SetCurrentVariant(inIndex);
}
PX_CATCH(memFullErr)

void _PxThemeRefreshPreferences()
try {
    // Calls the listener directly with the message for a changed variant, so a refresh takes the
    // same path as that message.
    TTheme::ToolboxListener(kToolboxMessageColorVariantChanged, nullptr, nullptr);
}
PX_CATCH()

Boolean IsValidThemeFileType(OSType)
{
    return false;
}

Boolean IsValidAppearanceFileType(OSType)
{
    return false;
}

OSStatus SetTheme()
{
    // The theme can't be switched through this call, and the caller is told so.
    return unimpErr;
}

OSStatus IterateThemes(const void*, void*)
{
    // Succeeds without calling anything back, so a caller sees a list with no themes.
    return noErr;
}

OSStatus InitThemeSounds()
{
    return noErr;
}

OSStatus BeginThemeDragSound(ThemeDragSoundKind)
{
    // Drag sounds are accepted but silent, so a drag goes on without an error.
    return noErr;
}

OSStatus EndThemeDragSound()
{
    return noErr;
}

// A file passes if it can be opened as a resource file and has theme information that isn't empty.
// No version number is compared.
bool DataEngine::IsFileVersionOK(const FSSpec& inFile)
{
    FSRef file {};
    // Closes the file at each of the returns below.
    Owned<MappedResourceFileRef, RMCloseResourceFile> mapping;
    // The order matters: the file is opened only once its FSRef has been made.
    const bool opened =
        FSpMakeFSRef(&inFile, &file) == noErr && RMOpenResourceFileRef(&file, 0, 0, mapping.Out()) == noErr;
    PX_REQUIRE(opened, "DataEngine_IsThemeFileVersionOK_CantOpenFile", false);
    PX_REQUIRE(!MappedResource(mapping, kTypeThemeInformation, kThemeInformationID).empty(),
        "DataEngine_IsThemeFileVersionOK_CantGetThemeInfo", false);
    return true;
}
