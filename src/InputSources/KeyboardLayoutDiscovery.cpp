// Finding the keyboard layouts of the Keyboard Layouts folders for the input-source cache: the built-in one, those
// of resource files and bundles, and XML layouts, each given an identifier that no other layout of the block has.

#include "InputSources/InputSourceCache.h"

#include "Keyboards/Source/Compileuchr.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyArray.h>
#include <Platform/KyBundle.h>
#include <Platform/KyData.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/UnicodeKeyTranslation.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr size_t kUnicodeGroupIndex = kResolveIDGroups - 1;
constexpr SInt32 kUnicodeGroup = 126;
constexpr SInt32 kLastScriptGroup = 31;
constexpr SInt32 kFirstGroupID = 16384;
constexpr SInt32 kGroupIDRange = 512;
constexpr SInt32 kLastRomanID = 16383;
constexpr int kGroupIDShift = 9;
constexpr UniChar kFirstNonASCIIByte = 0x80;
constexpr UniChar kReplacementCharacter = 0xFFFD;
// An icon file lies in a folder that any user can write to, and its bytes are copied whole into the cache that
// every process maps, with a 32-bit size. A menu's icon family takes a few kilobytes; a larger file takes the
// built-in icon, so that a huge or endless file neither swells the cache nor wraps its size.
constexpr size_t kMaxIconFileSize = 1 << 20;
constexpr size_t kIconElementHeader = 8;
constexpr std::string_view kLayoutBundlePrefix = "orvel.keyboardlayout";
constexpr const char* kXMLLayoutExtension = "keylayout";

constexpr OSType kIconFamilyType = 'icns';
constexpr OSType kSmallMaskElement = 'ics#';
constexpr OSType kSmall4BitElement = 'ics4';
constexpr OSType kSmall8BitElement = 'ics8';
constexpr ResType kLayoutIconFamily = 'kcns';
constexpr ResType kLayoutSmallIcons[] = { 'kcs#', 'kcs4', 'kcs8' };
constexpr OSType kSmallIconElements[] = { kSmallMaskElement, kSmall4BitElement, kSmall8BitElement };
constexpr Size kSmallIconSizes[] = { 0x40, 0x80, 0x100 };
constexpr const char* kSmallIconSizeTexts[] = { PX_REPORT_PREFIX "kcsSize == 0x40", PX_REPORT_PREFIX "kcs4Size == 0x80",
    PX_REPORT_PREFIX "kcs8Size == 0x100" };

/// Where a layout's icon came from, and so how it goes.
constexpr SInt32 kIconInFileOrBuiltIn = 1;
constexpr SInt32 kIconAllocated = 0;
constexpr SInt32 kIconNone = -1;

/// A layout's icon: borrowed from a resource file or the built-in one, or owned here.
struct LayoutIcon {
    SInt32 origin = kIconNone;
    std::vector<UInt8> made;
    void* mapping = nullptr;
    size_t mappedSize = 0;

    LayoutIcon() = default;
    LayoutIcon(const LayoutIcon&) = delete;
    ~LayoutIcon()
    {
        if (mapping != nullptr)
            munmap(mapping, mappedSize);
    }
};

void ReportToStandardError(const char* inFormat, auto... inValues)
{
    std::fprintf(stderr, inFormat, inValues...);
}

bool IsInRange(SInt32 inGroup, SInt32 inIdentifier)
{
    if (inGroup == 0)
        return inIdentifier >= 0 && inIdentifier <= kLastRomanID;
    if (inGroup == kUnicodeGroup)
        return inIdentifier < 0;
    const SInt32 first = kGroupIDRange * inGroup + kFirstGroupID - kGroupIDRange;
    return inIdentifier >= first && inIdentifier < first + kGroupIDRange;
}

bool FindNextResolveKeyboardID(KeyboardLayoutInitData& ioInit, size_t inIndex, SInt32& outIdentifier)
{
    SInt32& next = ioInit.resolveID[inIndex];
    for (; next >= ioInit.resolveIDLimit[inIndex]; --next) {
        if (!IsKeyboardIDUsed(ioInit, next)) {
            outIdentifier = next;
            return true;
        }
    }
    ++next;
    return false;
}

OSStatus GetNextResolveKeyboardID(KeyboardLayoutInitData& ioInit, KeyboardLayoutRawDataInfo& ioRaw)
{
    constexpr OSStatus kTooManyLayouts = -3;
    const size_t index = ioRaw.groupIdentifier == kUnicodeGroup ? kUnicodeGroupIndex : size_t(ioRaw.groupIdentifier);
    SInt32 identifier = 0;
    if (!FindNextResolveKeyboardID(ioInit, index, identifier)) {
        ReportToStandardError(
            "Keyboard Layouts: too many keyboard layouts. unable to resolve duplicate keyboard layout "
            "identifier %d.\n",
            int(ioRaw.identifier));
        return kTooManyLayouts;
    }
    ReportToStandardError("Keyboard Layouts: keyboard layout identifier %d has been replaced with %d.\n",
        int(ioRaw.identifier), int(identifier));
    ioRaw.identifier = identifier;
    return noErr;
}

/// A piece of a resource file, and whether its data is whole.
ByteSpan Resource(MappedResourceFileRef inFile, ResType inType, ResID inID)
{
    Size size = 0;
    const void* data = RMGetResource(inFile, inType, inID, &size, 0);
    return data != nullptr && size > 0 ? ByteSpan(static_cast<const UInt8*>(data), size) : ByteSpan();
}

void AppendElement(std::vector<UInt8>& ioFamily, OSType inType, ByteSpan inData)
{
    BigEndianWriter writer;
    writer.Write<OSType>(inType).Write<UInt32>(inData.size() + kIconElementHeader).WriteBytes(inData);
    ioFamily.insert(ioFamily.end(), writer.Bytes().begin(), writer.Bytes().end());
}

std::vector<UInt8> FamilyHeader(size_t inLength)
{
    BigEndianWriter writer;
    writer.Write<OSType>(kIconFamilyType).Write<UInt32>(inLength);
    return writer.Bytes();
}

/// An icon family whose own length fits the bytes it came in.
bool IsIconFamily(ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    const auto type = reader.Read<OSType>();
    const auto length = reader.Read<UInt32>();
    return reader.Ok() && type == kIconFamilyType && length >= kIconElementHeader && length <= inBytes.size();
}

void CreateIconFamily(MappedResourceFileRef inFile, ResID inID, LayoutIcon& ioIcon, ByteSpan& outIcon)
{
    ByteSpan pieces[std::size(kLayoutSmallIcons)];
    size_t total = kIconElementHeader;
    for (size_t i = 0; i < std::size(kLayoutSmallIcons); ++i) {
        pieces[i] = Resource(inFile, kLayoutSmallIcons[i], inID);
        if (!pieces[i].empty()) {
            CheckCondition(pieces[i].size() == size_t(kSmallIconSizes[i]), kSmallIconSizeTexts[i], __FILE__, __LINE__);
            total += pieces[i].size() + kIconElementHeader;
        }
    }
    if (total == kIconElementHeader)
        return;
    ioIcon.made = FamilyHeader(total);
    for (size_t i = 0; i < std::size(kLayoutSmallIcons); ++i) {
        if (!pieces[i].empty())
            AppendElement(ioIcon.made, kSmallIconElements[i], pieces[i]);
    }
    ioIcon.origin = kIconAllocated;
    outIcon = ioIcon.made;
}

/// The layout's 'kcns' family, else one made of its small icons, else the built-in one. A 'kcns' that is not a whole
/// family is passed over like a missing one, since the icon services read the family in place.
void CreateKeyboardLayoutIconFamily(MappedResourceFileRef inFile, ResID inID, LayoutIcon& ioIcon, ByteSpan& outIcon)
{
    ioIcon.origin = kIconInFileOrBuiltIn;
    if (const ByteSpan family = Resource(inFile, kLayoutIconFamily, inID); IsIconFamily(family)) {
        outIcon = family;
        return;
    }
    CreateIconFamily(inFile, inID, ioIcon, outIcon);
    if (outIcon.empty())
        outIcon = GetDefaultIconFamily();
}

std::optional<std::filesystem::path> PathOf(KyURLRef inURL)
{
    UInt8 path[PATH_MAX];
    if (inURL == nullptr)
        return std::nullopt;
    // The folder cache hands over the URLs of files that it found: one without a path is one that memory ran short
    // for.
    if (!KyURLGetFileSystemRepresentation(inURL, true, path, sizeof(path)))
        throw std::bad_alloc();
    return std::filesystem::path(reinterpret_cast<const char*>(path));
}

/// The icon beside an XML layout: the file of the same name with the extension "icns", mapped whole. A layout
/// without one is the ordinary case and is not reported; a file that is there and cannot be read is.
void CreateIconFromURL(KyURLRef inURL, LayoutIcon& ioIcon, ByteSpan& outIcon)
{
    ioIcon.origin = kIconNone;
    auto path = PathOf(inURL);
    PX_REQUIRE(path.has_value(), "CreateIconFromURLGetFSRef_err");
    path->replace_extension("icns");
    const int file = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        PX_CHECK_AS(errno == ENOENT, "err == noErr", "CreateIconFromURL_FSOpenForkFailed");
        return;
    }
    const ScopeExit closeFile([&] { close(file); });
    struct stat info { };
    PX_REQUIRE_AS(fstat(file, &info) == 0, "err == noErr", "CreateIconFromURL_GetForkPhysInfoFailed");
    PX_REQUIRE_AS(S_ISREG(info.st_mode), "err == noErr", "CreateIconFromURL_FSOpenForkFailed");
    PX_REQUIRE_AS(info.st_size != 0, "forkSize != 0", "CreateIconFromURL_ZeroSizedFile");
    if (size_t(info.st_size) > kMaxIconFileSize)
        return;
    void* mapping = mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE, file, 0);
    PX_REQUIRE_AS(mapping != MAP_FAILED, "err == noErr", "CreateIconFromURL_FileMapFailed");
    ioIcon.mapping = mapping;
    ioIcon.mappedSize = info.st_size;
    ioIcon.origin = kIconInFileOrBuiltIn;
    outIcon = ByteSpan(static_cast<const UInt8*>(mapping), info.st_size);
}

Ref<KyStringRef> URLString(KyURLRef inURL)
{
    return inURL != nullptr ? Retained(KyURLGetString(inURL)) : nullptr;
}

Ref<KyStringRef> BundlePath(KyBundleRef inBundle)
{
    return inBundle != nullptr ? URLString(Adopted(KyBundleCopyBundleURL(inBundle))) : nullptr;
}

/// The 'itlk' remapping data: a count, then that many items of four words.
bool IsWholeItlk(ByteSpan inData)
{
    constexpr size_t kItemSize = 4 * sizeof(UInt16);
    BigEndianReader reader(inData);
    const auto count = reader.Read<UInt16>();
    return inData.empty() || (reader.Ok() && inData.size() >= sizeof(UInt16) + count * kItemSize);
}

/// A layout's name is in its group's encoding, or in UTF-8 for the Unicode group. One that its encoding cannot read
/// still names the layout: its ASCII bytes stand, and each other byte becomes the replacement character.
Ref<KyStringRef> LayoutName(ConstStr255Param inName, SInt32 inGroup)
{
    const KyStringEncoding encoding = inGroup == kUnicodeGroup ? kKyStringEncodingUTF8 : KyStringEncoding(inGroup);
    if (auto name = Adopted(KyStringCreateWithPascalString(nullptr, inName, encoding)))
        return name;
    std::vector<UniChar> text(inName + 1, inName + 1 + inName[0]);
    std::ranges::replace_if(
        text, [](UniChar inUnit) { return inUnit >= kFirstNonASCIIByte; }, kReplacementCharacter);
    return Adopted(KyStringCreateWithCharacters(nullptr, text.data(), KyIndex(text.size())));
}

/// One pass over a type of layout resource. The first pass takes the 'KCHR' layouts with the 'uchr' and 'itlk' of
/// the same ID; the second the 'uchr' layouts that no 'KCHR' claimed.
bool LoadLayoutsOfType(ResType inType, KyStringRef inBundlePath, MappedResourceFileRef inFile,
    KeyboardLayoutInitData& ioInit, bool& ioResult)
{
    const bool isKCHR = inType == kKCHRResourceType;
    const ItemCount count = RMGetResourceCount(inFile, inType);
    for (ItemCount index = 1; index <= count; ++index) {
        Size size = 0;
        ResID id = 0;
        Str255 name;
        const void* data = RMGetIndexedResource(inFile, inType, index, &size, &id, name);
        if (data == nullptr) {
            if (isKCHR)
                PX_REPORT("rawDataInfo.kchrData != NULL", "LoadKeyboardLayoutResources_err", noErr);
            else
                PX_REPORT("rawDataInfo.uchrData != NULL", "LoadKeyboardLayoutResources_err", noErr);
            return false;
        }
        if (!isKCHR && !Resource(inFile, kKCHRResourceType, id).empty())
            continue;
        KeyboardLayoutRawDataInfo raw;
        raw.groupIdentifier = GetScriptIDFromResID(id);
        raw.identifier = id;
        const ByteSpan bytes(static_cast<const UInt8*>(data), size);
        if (isKCHR) {
            raw.kchr = bytes;
            raw.itlk = Resource(inFile, kItlkResourceType, id);
            raw.uchr = Resource(inFile, kUchrResourceType, id);
            raw.kind = raw.uchr.empty() ? kKLKCHRKind : kKLKCHRuchrKind;
        } else {
            raw.uchr = bytes;
            raw.kind = kKLuchrKind;
        }
        raw.name = LayoutName(name, isKCHR ? raw.groupIdentifier : kUnicodeGroup);
        raw.bundlePath = Retained(inBundlePath);
        LayoutIcon icon;
        CreateKeyboardLayoutIconFamily(inFile, id, icon, raw.icon);
        raw.iconRefNum = icon.origin;
        ioResult = AddKeyboardLayoutDataInfo(ioInit, raw);
        PX_CHECK_AS(ioResult, "callStatus");
    }
    return true;
}

bool LoadKeyboardLayoutResources(KyBundleRef inBundle, MappedResourceFileRef inFile, KeyboardLayoutInitData& ioInit)
{
    const auto bundlePath = BundlePath(inBundle);
    bool result = false;
    if (LoadLayoutsOfType(kKCHRResourceType, bundlePath, inFile, ioInit, result))
        LoadLayoutsOfType(kUchrResourceType, bundlePath, inFile, ioInit, result);
    return result;
}

/// A file that memory ran short for is not one that cannot be read: its layouts are not dropped, the build fails.
void ThrowIfMemoryRanShort(OSStatus inStatus)
{
    if (inStatus == memFullErr)
        throw std::bad_alloc();
}

/// Files here have one fork, so a file's resources are opened from its data.
bool OpenResourcesAt(KyURLRef inURL, MappedResourceFileRef& outFile, const char* inFileLabel, const char* inOpenLabel)
{
    const auto path = PathOf(inURL);
    FSRef file;
    const OSErr found = path ? FSPathMakeRef(reinterpret_cast<const UInt8*>(path->c_str()), &file, nullptr) : fnfErr;
    ThrowIfMemoryRanShort(found);
    PX_REQUIRE_AS(found == noErr, "err == noErr", inFileLabel, false);
    const OSStatus opened = RMOpenResourceFileRef(&file, 0, 0, &outFile);
    ThrowIfMemoryRanShort(opened);
    PX_REQUIRE_AS(opened == noErr, "err == noErr", inOpenLabel, false);
    return true;
}

bool OpenResources(KyURLRef inURL, MappedResourceFileRef& outFile)
{
    return OpenResourcesAt(inURL, outFile, "OpenResourcesGetFSRef_err", "OpenResourcesOpenResource_err");
}

/// A name from a bundle's information becomes a file name only when it can name nothing outside the bundle.
bool IsPlainFileName(std::string_view inName)
{
    return !inName.empty() && inName != "." && inName != ".." && inName.find('/') == std::string_view::npos
        && inName.find('\0') == std::string_view::npos;
}

bool OpenBundleResources(KyBundleRef inBundle, MappedResourceFileRef& outFile)
{
    const auto name = DictionaryValue<KyStringRef>(KyBundleGetInfoDictionary(inBundle), kKyBundleNameKey);
    PX_REQUIRE_AS(name != nullptr, "resourceForkName != NULL", "OpenBundleResources_err", false);
    if (!IsPlainFileName(ToStdString(name)))
        return false;
    const auto url = Adopted(KyBundleCopyResourceURL(inBundle, name, KYSTR("rsrc"), nullptr));
    return url != nullptr
        && OpenResourcesAt(url, outFile, "OpenBundleResourcesGetFSRef_err", "OpenBundleResourcesOpenResource_err");
}

bool IsKeyboardLayoutBundleValid(KyBundleRef inBundle)
{
    const KyStringRef bundleIdentifier = KyBundleGetIdentifier(inBundle);
    PX_REQUIRE_AS(bundleIdentifier != nullptr, "bundleIdentifier != NULL", nullptr, false);
    return ToStdString(bundleIdentifier).starts_with(kLayoutBundlePrefix);
}

bool LoadKeyboardLayoutXML(KyBundleRef inBundle, KyURLRef inURL, KeyboardLayoutInitData& ioInit)
{
    Ref<KyDataRef> uchr;
    Ref<KyStringRef> name;
    SInt32 group = 0;
    SInt32 id = 0;
    const SInt32 status = Compileuchr(inURL, uchr.Out(), &group, &id, name.Out());
    PX_REQUIRE_AS(status == 0, "err == noErr", "LoadKeyboardLayoutXMLCompile_err", false);
    KeyboardLayoutRawDataInfo raw;
    raw.identifier = id;
    raw.groupIdentifier = group;
    raw.kind = kKLuchrKind;
    raw.uchr = BytesOfData(uchr);
    raw.name = name;
    raw.bundlePath = BundlePath(inBundle);
    LayoutIcon icon;
    CreateIconFromURL(inURL, icon, raw.icon);
    if (raw.icon.empty())
        raw.icon = GetDefaultIconFamily();
    raw.iconRefNum = icon.origin;
    return PX_CHECK_AS(AddKeyboardLayoutDataInfo(ioInit, raw), "callStatus");
}

/// Every XML layout of a bundle, in the order that the bundle lists them.
void LoadBundleXML(KyBundleRef inBundle, KeyboardLayoutInitData& ioInit)
{
    const auto urls = Adopted(KyBundleCopyResourceURLsOfType(inBundle, MakeString(kXMLLayoutExtension), nullptr));
    PX_REQUIRE_AS(urls != nullptr, "urlArray != NULL", "LoadBundleXML_err");
    for (const KyTypeRef url : ValuesOfArray(urls))
        PX_CHECK_AS(LoadKeyboardLayoutXML(inBundle, static_cast<KyURLRef>(url), ioInit), "functionSuccessful");
}

void LoadBundle(KyBundleRef inBundle, KeyboardLayoutInitData& ioInit)
{
    if (!IsKeyboardLayoutBundleValid(inBundle))
        return;
    MappedResourceFileRef file = nullptr;
    if (OpenBundleResources(inBundle, file)) {
        // Closed also when memory runs short while the layouts are read, which ends the build.
        const ScopeExit closing([file] { RMCloseResourceFile(file); });
        PX_CHECK_AS(LoadKeyboardLayoutResources(inBundle, file, ioInit), "callSuccessful");
        return;
    }
    LoadBundleXML(inBundle, ioInit);
}

void LoadFile(KyURLRef inURL, KeyboardLayoutInitData& ioInit)
{
    const auto path = PathOf(inURL);
    if (!path || !path->has_extension())
        return;
    if (path->extension() != ".rsrc") {
        PX_CHECK_AS(LoadKeyboardLayoutXML(nullptr, inURL, ioInit), "callStatus");
        return;
    }
    MappedResourceFileRef file = nullptr;
    if (OpenResources(inURL, file)) {
        const ScopeExit closing([file] { RMCloseResourceFile(file); });
        PX_CHECK_AS(LoadKeyboardLayoutResources(nullptr, file, ioInit), "callStatus");
    }
}

/// The system's own layout, which every block holds after the installed ones: it has the identifier 0 unless an
/// installed layout took that first.
void AddBuiltInLayout(KeyboardLayoutInitData& ioInit)
{
    static const std::vector<UInt8> sData = MakeDefaultKeyLayout();
    KeyboardLayoutRawDataInfo raw;
    raw.identifier = kKLDefaultIdentifier;
    raw.kchr = sData;
    raw.kind = kKLKCHRKind;
    raw.icon = GetDefaultIconFamily();
    raw.iconRefNum = kIconInFileOrBuiltIn;
    raw.name = MakeString(kBuiltInKeyboardLayoutName);
    PX_CHECK_AS(AddKeyboardLayoutDataInfo(ioInit, raw), "callStatus");
}

/// The keyboard's outline with a row of keys, as a one-bit image and its mask, then with four bits a pixel.
std::array<UInt8, 216> MakeDefaultIconFamily()
{
    constexpr int kSide = 16;
    constexpr int kTop = 4;
    constexpr int kBottom = 12;
    BigEndianWriter writer;
    writer.Write<OSType>(kIconFamilyType).Write<UInt32>(216);
    const auto inKeyboard = [](int inRow, int inColumn) {
        return inRow >= kTop && inRow < kBottom && inColumn < kSide - 1;
    };
    const auto isKey = [](int inRow, int inColumn) {
        return inRow > kTop && inRow < kBottom - 1 && inColumn % 2 == 0 && inColumn > 0 && inColumn < kSide - 2
            && (inRow - kTop) % 2 == 1;
    };
    const auto isEdge = [&](int inRow, int inColumn) {
        return inKeyboard(inRow, inColumn)
            && (inRow == kTop || inRow == kBottom - 1 || inColumn == 0 || inColumn == kSide - 2);
    };
    writer.Write<OSType>(kSmallMaskElement).Write<UInt32>(72);
    for (const bool mask : { false, true }) {
        for (int row = 0; row < kSide; ++row) {
            UInt16 bits = 0;
            for (int column = 0; column < kSide; ++column) {
                const bool on = mask ? inKeyboard(row, column) : isEdge(row, column) || isKey(row, column);
                bits |= on ? UInt16(0x8000 >> column) : 0;
            }
            writer.Write<UInt16>(bits);
        }
    }
    // Indexes of the standard sixteen colours: white keys on a grey body, in a dark edge.
    constexpr UInt8 kEdge = 0xE;
    constexpr UInt8 kKeys = 0x0;
    constexpr UInt8 kBody = 0xD;
    writer.Write<OSType>(kSmall4BitElement).Write<UInt32>(136);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; column += 2) {
            const auto pixel = [&](int inColumn) -> UInt8 {
                return isEdge(row, inColumn)    ? kEdge
                    : isKey(row, inColumn)      ? kKeys
                    : inKeyboard(row, inColumn) ? kBody
                                                : 0;
            };
            writer.Write<UInt8>(UInt8(pixel(column) << 4 | pixel(column + 1)));
        }
    }
    std::array<UInt8, 216> family {};
    std::ranges::copy(writer.Bytes(), family.begin());
    return family;
}

}

bool IsKeyboardIDUsed(const KeyboardLayoutInitData& inInit, SInt32 inIdentifier)
{
    return std::ranges::find(inInit.identifiers, inIdentifier) != inInit.identifiers.end();
}

ScriptCode GetScriptIDFromResID(ResID inResID)
{
    if (inResID < 0)
        return kUnicodeGroup;
    if (inResID < kFirstGroupID)
        return 0;
    return static_cast<ScriptCode>(((inResID - kFirstGroupID) >> kGroupIDShift) + 1);
}

OSStatus ResolveKeyboardIDConflict(KeyboardLayoutInitData& ioInit, KeyboardLayoutRawDataInfo& ioRaw)
{
    constexpr OSStatus kGroupOutOfRange = -4;
    const SInt32 group = ioRaw.groupIdentifier;
    if (group < 0 || (group > kLastScriptGroup && group != kUnicodeGroup)) {
        ReportToStandardError("Keyboard Layouts: out of range keyboard layout group identifier %d.\n", int(group));
        return kGroupOutOfRange;
    }
    if (!IsInRange(group, ioRaw.identifier)) {
        ReportToStandardError("Keyboard Layouts: out of range keyboard layout identifier %d for group identifier %d.\n",
            int(ioRaw.identifier), int(group));
        return GetNextResolveKeyboardID(ioInit, ioRaw);
    }
    if (IsKeyboardIDUsed(ioInit, ioRaw.identifier)) {
        ReportToStandardError("Keyboard Layouts: duplicate keyboard layout identifier %d.\n", int(ioRaw.identifier));
        return GetNextResolveKeyboardID(ioInit, ioRaw);
    }
    return noErr;
}

bool AddKeyboardLayoutTableEntry(KeyboardLayoutInitData& ioInit, const KeyboardLayoutDataInfo& inEntry);

bool AddKeyboardLayoutDataInfo(KeyboardLayoutInitData& ioInit, KeyboardLayoutRawDataInfo& ioRaw)
{
    const Ref<KyStringRef> name = std::move(ioRaw.name);
    PX_REQUIRE_AS(ResolveKeyboardIDConflict(ioInit, ioRaw) == noErr, "err == noErr",
        "AddKeyboardLayoutDataInfoResolveKeyboardID_err", false);
    // The key translators read these in place, so a layout whose data is not whole is dropped here.
    if ((!ioRaw.kchr.empty() && !IsWholeKeyLayoutData(ioRaw.kchr))
        || (!ioRaw.uchr.empty() && UCKeyboardLayoutCheck(ioRaw.uchr.data(), ioRaw.uchr.size()) != noErr)
        || !IsWholeItlk(ioRaw.itlk))
        return false;
    // The icon services read the family in place too: one that is not whole gives way to the built-in one, and the
    // layout itself stays.
    if (!ioRaw.icon.empty() && !IsIconFamily(ioRaw.icon))
        ioRaw.icon = GetDefaultIconFamily();
    KeyboardLayoutDataInfo entry {};
    entry.identifier = ioRaw.identifier;
    entry.groupIdentifier = ioRaw.groupIdentifier;
    entry.kind = ioRaw.kind;
    auto& resources = ioInit.resourceData;
    const auto nameBytes = ToStdString(name);
    const auto pathBytes = ioRaw.bundlePath != nullptr ? ToStdString(ioRaw.bundlePath) : std::string();
    const auto withNul = [](const std::string& inText) {
        return ByteSpan(reinterpret_cast<const UInt8*>(inText.c_str()), inText.size() + 1);
    };
    // A name is kept whole with its NUL, so an empty one is a byte long and a long one is not cut or refused; a
    // layout without a bundle keeps no path.
    const bool stored = name != nullptr && AddDataToCache(ioRaw.kchr, resources, entry.kchrOffset, entry.kchrSize)
        && AddDataToCache(ioRaw.uchr, resources, entry.uchrOffset, entry.uchrSize)
        && AddDataToCache(ioRaw.itlk, resources, entry.itlkOffset, entry.itlkSize)
        && AddDataToCache(ioRaw.icon, resources, entry.iconOffset, entry.iconSize)
        && AddDataToCache(withNul(nameBytes), resources, entry.nameOffset, entry.nameSize)
        && AddDataToCache(pathBytes.empty() ? ByteSpan() : withNul(pathBytes), resources, entry.bundlePathOffset,
            entry.bundlePathSize)
        && AddKeyboardLayoutTableEntry(ioInit, entry);
    PX_REQUIRE_AS(stored, "callStatus", "AddKeyboardLayoutDataInfo_err", false);
    ioInit.identifiers.push_back(entry.identifier);
    return true;
}

ByteSpan GetDefaultIconFamily()
{
    static const auto sFamily = MakeDefaultIconFamily();
    return sFamily;
}

namespace {

/// The layouts of every file and bundle handed over, then the built-in one, and the input sources of them all.
void LoadLayouts(std::span<const IntlFCFileInfo> inInfos, KeyboardLayoutInitData& ioInit)
{
    for (const IntlFCFileInfo& info : inInfos) {
        if (info.criteriaType == kIntlFCBundleTypeCriteria) {
            const KyArrayRef bundles = info.info.bundleArray;
            PX_CHECK_AS(bundles != nullptr && KyArrayGetCount(bundles) > 0, "numBundles > 0");
            for (KyIndex i = 0; bundles != nullptr && i < KyArrayGetCount(bundles); ++i) {
                const auto value = KyArrayGetValueAtIndex(bundles, i);
                const auto bundle = KyGetTypeID(value) == KyBundleGetTypeID() ? KyBundleRef(value) : nullptr;
                if (PX_CHECK_AS(bundle != nullptr, "bundleRef != NULL"))
                    LoadBundle(bundle, ioInit);
            }
        } else if (info.criteriaType == kIntlFCFileExtensionCriteria && info.info.url != nullptr) {
            LoadFile(info.info.url, ioInit);
        }
    }
    AddBuiltInLayout(ioInit);
    CreateInputSourceArrayForCache(ioInit);
}

}

OSStatus KeyboardLayoutFileInterrogator(void* inRefCon, const IntlFCFileInfo* inFileInfo, UInt32 inNumberOfFileInfo,
    const IntlFCCachedData*, IntlFCCachedData* outNewCachedData)
{
    const auto callback = *static_cast<const InputSourceCacheRebuildCallback*>(inRefCon);
    KeyboardLayoutInitData init;
    // A build that memory runs short for, where a layout or an input method would be left out, keeps no block:
    // every process would take it for all that is installed.
    const MemoryShortageWatch shortage;
    try {
        LoadLayouts(std::span(inFileInfo, inFileInfo != nullptr ? inNumberOfFileInfo : 0), init);
    } catch (const std::bad_alloc&) {
        return kIntlFCInterrogatorFailed;
    }
    if (shortage.Happened())
        return kIntlFCInterrogatorFailed;
    return AssembleInputSourceCache(init, callback, outNewCachedData);
}
