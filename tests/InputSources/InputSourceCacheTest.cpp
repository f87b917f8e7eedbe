// The input-source cache: the block that a build assembles, the checks it must pass to be read, and the layouts
// that discovery finds in the Keyboard Layouts folders.

#include "InputSources/InputSourceCache.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Keyboards/TestLayouts.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path& UserLayouts()
{
    static const fs::path sFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "Plexa/Keyboard Layouts";
    fs::create_directories(sFolder);
    return sFolder;
}

void WriteLayoutFile(const std::string& inName, const std::vector<RMResourceEntry>& inEntries)
{
    ASSERT_EQ(RMWriteResourceFile((UserLayouts() / inName).c_str(), inEntries.data(), inEntries.size()), noErr);
}

void WriteXMLLayout(const std::string& inName, std::string inXML, std::string_view inFrom, std::string_view inTo)
{
    inXML.replace(inXML.find(inFrom), inFrom.size(), inTo);
    std::FILE* file = std::fopen((UserLayouts() / inName).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fwrite(inXML.data(), 1, inXML.size(), file);
    std::fclose(file);
}

const std::vector<UInt8>& UnicodeData()
{
    static const std::vector<UInt8> sData = KeyboardTests::Compile(KeyboardTests::kAccentLayout).data;
    return sData;
}

const std::vector<UInt8>& Layout()
{
    static const std::vector<UInt8> sLayout = MakeDefaultKeyLayout();
    return sLayout;
}

struct LayoutSeen {
    SInt32 identifier;
    SInt32 group;
    SInt32 kind;
    std::string name;
};

std::vector<LayoutSeen> CachedLayouts()
{
    const InputSourceDataCacheHeader* header = GetInputSourceCacheHeader();
    std::vector<LayoutSeen> seen;
    for (const KeyboardLayoutDataInfo& entry : KeyboardLayoutTable(header)) {
        const ByteSpan name = ResourceBlockPiece(header, entry.nameOffset, entry.nameSize);
        seen.push_back({ entry.identifier, entry.groupIdentifier, entry.kind,
            std::string(reinterpret_cast<const char*>(name.data())) });
    }
    return seen;
}

/// A block as a build makes it, with one layout.
std::vector<UInt8> AssembledBlock()
{
    KeyboardLayoutInitData init;
    KeyboardLayoutRawDataInfo raw;
    raw.identifier = 5;
    raw.kchr = Layout();
    raw.icon = GetDefaultIconFamily();
    raw.name = Adopted(KyStringCreateWithCString(nullptr, "Five", kKyStringEncodingUTF8));
    EXPECT_TRUE(AddKeyboardLayoutDataInfo(init, raw));
    CreateInputSourceArrayForCache(init);
    IntlFCCachedData data {};
    EXPECT_EQ(AssembleInputSourceCache(init, nullptr, &data), noErr);
    const auto* bytes = static_cast<const UInt8*>(data.data);
    std::vector<UInt8> block(bytes, bytes + data.size);
    std::free(const_cast<void*>(data.data));
    return block;
}

}

TEST(InputSourceCacheTest, TheBuiltInLayoutIsAlwaysTheSystemsLayoutZero)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].identifier, 0);
    EXPECT_EQ(layouts[0].group, 0);
    EXPECT_EQ(layouts[0].kind, kKLKCHRKind);
    EXPECT_EQ(layouts[0].name, kBuiltInKeyboardLayoutName);
    EXPECT_EQ(GetDefaultIconFamily().size(), 216u);

    const InputSourceDataInfo* sources = GetInputSourceCacheArray(nullptr);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources[0].kind, kInputSourceCacheKeyboardLayout);
    EXPECT_EQ(sources[0].nameOffset, KeyboardLayoutTable(GetInputSourceCacheHeader())[0].nameOffset);
}

// The keyboard menu shows the built-in layout's icon beside its name: a keyboard in greys, not in the colours that
// the four-bit palette keeps at the neighbouring indexes.
TEST(InputSourceCacheTest, TheBuiltInLayoutsIconIsAGreyKeyboard)
{
    const ByteSpan family = GetDefaultIconFamily();
    Ref<IconRef> icon;
    ASSERT_EQ(GetIconRefFromIconFamilyPtr(
                  reinterpret_cast<const IconFamilyResource*>(family.data()), Size(family.size()), icon.Out()),
        noErr);
    constexpr int kSide = 16;
    Bitmap bitmap(kSide, kSide);
    const DwRect rect { {}, { kSide, kSide } };
    ASSERT_EQ(PlotIconRefInContext(bitmap, &rect, kAlignNone, kTransformNone, nullptr, 0, icon), noErr);
    std::set<UInt32> tones;
    for (const UInt32 pixel : bitmap.Pixels()) {
        if ((pixel >> 24) != 0xFF)
            continue;
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        EXPECT_LE(std::max({ red, green, blue }) - std::min({ red, green, blue }), 8) << std::hex << pixel;
        tones.insert(pixel);
    }
    EXPECT_GE(tones.size(), 3u) << "an edge, a body and keys";
}

TEST(InputSourceCacheTest, ConflictingIdentifiersAreRenumberedAndBadGroupsDropped)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8>& kchr = Layout();
    const UInt8* uchr = UnicodeData().data();
    const Size uchrSize = UnicodeData().size();
    WriteLayoutFile("a.rsrc", { { 'KCHR', 0, "Second", kchr.data(), Size(kchr.size()) } });
    WriteLayoutFile("b.rsrc",
        { { 'KCHR', 0, "Third", kchr.data(), Size(kchr.size()) }, { 'uchr', -5, "Unicode", uchr, uchrSize },
            { 'uchr', 32300, "Too far", uchr, uchrSize } });
    WriteLayoutFile(
        "c.rsrc", { { 'KCHR', 3, "Both", kchr.data(), Size(kchr.size()) }, { 'uchr', 3, "Both", uchr, uchrSize } });

    testing::internal::CaptureStderr();
    const auto layouts = CachedLayouts();
    const std::string messages = testing::internal::GetCapturedStderr();

    const struct {
        SInt32 identifier;
        SInt32 group;
        SInt32 kind;
        const char* name;
    } expected[] = {
        // The first installed layout of id 0 keeps it; the built-in one comes last and yields it.
        { 0, 0, kKLKCHRKind, "Second" },
        { 16383, 0, kKLKCHRKind, "Third" },
        { -5, 126, kKLuchrKind, "Unicode" },
        { 3, 0, kKLKCHRuchrKind, "Both" },
        { 16382, 0, kKLKCHRKind, kBuiltInKeyboardLayoutName },
    };
    ASSERT_EQ(layouts.size(), std::size(expected));
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(layouts[i].identifier, expected[i].identifier) << i;
        EXPECT_EQ(layouts[i].group, expected[i].group) << i;
        EXPECT_EQ(layouts[i].kind, expected[i].kind) << i;
        EXPECT_EQ(layouts[i].name, expected[i].name) << i;
    }
    EXPECT_NE(messages.find("Keyboard Layouts: duplicate keyboard layout identifier 0.\n"
                            "Keyboard Layouts: keyboard layout identifier 0 has been replaced with 16383.\n"),
        std::string::npos);
    EXPECT_NE(
        messages.find("Keyboard Layouts: out of range keyboard layout group identifier 32.\n"), std::string::npos);
}

TEST(InputSourceCacheTest, ALayoutOfAnyScriptIsListedWithItsName)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8>& kchr = Layout();
    const auto entry = [&](ResID inID, const char* inName) {
        return RMResourceEntry { 'KCHR', inID, inName, kchr.data(), Size(kchr.size()) };
    };
    // Groups 8 and 126 have no table of their own; the Unicode group's names are UTF-8.
    WriteLayoutFile("scripts.rsrc",
        { entry(-4, "Bad \xC3"), entry(-3, "Unicod\xC3\xA9"), entry(16896, "Second"), entry(19968, "Eighth"),
            entry(19969, "Caf\x8E") });

    const struct {
        SInt32 identifier;
        SInt32 group;
        const char* name;
    } expected[] = {
        // A byte that the group's encoding cannot read stands as the replacement character.
        { -4, 126, "Bad \uFFFD" },
        { -3, 126, "Unicodé" },
        { 16896, 2, "Second" },
        { 19968, 8, "Eighth" },
        { 19969, 8, "Caf\uFFFD" },
        { 0, 0, kBuiltInKeyboardLayoutName },
    };
    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), std::size(expected));
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(layouts[i].identifier, expected[i].identifier) << i;
        EXPECT_EQ(layouts[i].group, expected[i].group) << i;
        EXPECT_EQ(layouts[i].name, expected[i].name) << i;
    }
}

TEST(InputSourceCacheTest, XMLLayoutsAreCompiledAndKeepTheirGroupUnlessOutOfRange)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    using KeyboardTests::kAccentLayout;
    WriteXMLLayout("Accent.keylayout", std::string(kAccentLayout), "", "");
    WriteXMLLayout("Unicode.keylayout", std::string(kAccentLayout), R"(group="0" id="5000")", R"(group="126" id="7")");
    WriteXMLLayout("Broken.keylayout", "<keyboard", "", "");

    testing::internal::CaptureStderr();
    const auto layouts = CachedLayouts();
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0].identifier, 5000);
    EXPECT_EQ(layouts[0].kind, kKLuchrKind);
    EXPECT_EQ(layouts[0].name, "Accent Keys");
    EXPECT_EQ(layouts[1].identifier, -28673);
    EXPECT_EQ(layouts[1].group, 126);
    EXPECT_NE(messages.find("Keyboard Layouts: keyboard layout identifier 7 has been replaced with -28673.\n"),
        std::string::npos);

    // Without an icon beside it, a layout takes the built-in one.
    const auto table = KeyboardLayoutTable(GetInputSourceCacheHeader());
    const ByteSpan icon = ResourceBlockPiece(GetInputSourceCacheHeader(), table[0].iconOffset, table[0].iconSize);
    EXPECT_TRUE(std::ranges::equal(icon, GetDefaultIconFamily()));
}

TEST(InputSourceCacheTest, ALayoutWithABadIconFileOrAnEmptyNameIsKept)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    using KeyboardTests::kAccentLayout;
    WriteXMLLayout("BadIcon.keylayout", std::string(kAccentLayout), "", "");
    std::ofstream(UserLayouts() / "BadIcon.icns") << "not an icon family";
    WriteXMLLayout("Nameless.keylayout", std::string(kAccentLayout), R"(group="0" id="5000" name="Accent Keys")",
        R"(group="0" id="5001" name="")");
    // An icon "file" that is a folder cannot be read, and is reported; a missing one is not.
    WriteXMLLayout("Folder.keylayout", std::string(kAccentLayout), R"(id="5000")", R"(id="5002")");
    fs::create_directories(UserLayouts() / "Folder.icns");

    const ReportLog log;
    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), 4u);
    EXPECT_EQ(layouts[0].identifier, 5000);
    const auto nameless = std::ranges::find(layouts, 5001, &LayoutSeen::identifier);
    ASSERT_NE(nameless, layouts.end());
    EXPECT_EQ(nameless->name, "");
    // The icon that is not a family, and the one that cannot be read, give way to the built-in one.
    const auto table = KeyboardLayoutTable(GetInputSourceCacheHeader());
    for (const KeyboardLayoutDataInfo& entry : table.first(3)) {
        const ByteSpan icon = ResourceBlockPiece(GetInputSourceCacheHeader(), entry.iconOffset, entry.iconSize);
        EXPECT_TRUE(std::ranges::equal(icon, GetDefaultIconFamily())) << entry.identifier;
    }
    EXPECT_EQ(
        std::ranges::count(log.Reports(), std::string("CreateIconFromURL_FSOpenForkFailed"), &ReportLog::Report::label),
        1);
}

TEST(InputSourceCacheTest, ALayoutsNameOfAnyLengthIsKeptWhole)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    using KeyboardTests::kAccentLayout;
    const std::string longName(2000, 'n');
    WriteXMLLayout("Long.keylayout", std::string(kAccentLayout), R"(name="Accent Keys")", "name=\"" + longName + "\"");
    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].name, longName);
}

TEST(InputSourceCacheTest, ALayoutWithAnIconFileOverAMebibyteIsKeptWithTheBuiltInIcon)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    using KeyboardTests::kAccentLayout;
    constexpr UInt32 kHugeIconSize = (1 << 20) + 1;
    WriteXMLLayout("Huge.keylayout", std::string(kAccentLayout), "", "");
    // A well-formed family header whose length covers the whole file: only its size is at fault.
    const fs::path iconFile = UserLayouts() / "Huge.icns";
    {
        std::ofstream out(iconFile, std::ios::binary);
        const char header[] = { 'i', 'c', 'n', 's', char(kHugeIconSize >> 24), char(kHugeIconSize >> 16),
            char(kHugeIconSize >> 8), char(kHugeIconSize) };
        out.write(header, sizeof(header));
    }
    fs::resize_file(iconFile, kHugeIconSize);

    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].name, "Accent Keys");
    const auto table = KeyboardLayoutTable(GetInputSourceCacheHeader());
    const ByteSpan icon = ResourceBlockPiece(GetInputSourceCacheHeader(), table[0].iconOffset, table[0].iconSize);
    EXPECT_TRUE(std::ranges::equal(icon, GetDefaultIconFamily()));
}

namespace {

/// The icon family that the block holds for the layout of that identifier.
std::vector<UInt8> CachedIcon(SInt32 inIdentifier)
{
    const InputSourceDataCacheHeader* header = GetInputSourceCacheHeader();
    for (const KeyboardLayoutDataInfo& entry : KeyboardLayoutTable(header)) {
        if (entry.identifier == inIdentifier) {
            const ByteSpan icon = ResourceBlockPiece(header, entry.iconOffset, entry.iconSize);
            return { icon.begin(), icon.end() };
        }
    }
    return {};
}

/// An icon family element, or a family of the elements: the type, the length with these eight bytes, the data.
std::vector<UInt8> IconElement(OSType inType, const std::vector<UInt8>& inData)
{
    BigEndianWriter writer;
    writer.Write<OSType>(inType).Write<UInt32>(inData.size() + 8).WriteBytes(inData);
    return writer.Bytes();
}

std::vector<UInt8> Joined(std::initializer_list<std::vector<UInt8>> inParts)
{
    std::vector<UInt8> joined;
    for (const auto& part : inParts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

}

TEST(InputSourceCacheTest, AResourceLayoutsIconIsItsFamilyElseOneMadeOfItsSmallIcons)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8>& kchr = Layout();
    const std::vector<UInt8> family = IconElement('icns', IconElement('ics#', std::vector<UInt8>(64, 0x5A)));
    const std::vector<UInt8> mask(64, 0xAA);
    const std::vector<UInt8> eightBit(256, 0x11);
    const std::vector<UInt8> odd(100, 0x22);
    WriteLayoutFile("icons.rsrc",
        { { 'KCHR', 1, "Family", kchr.data(), Size(kchr.size()) },
            { 'kcns', 1, nullptr, family.data(), Size(family.size()) },
            { 'KCHR', 2, "Small", kchr.data(), Size(kchr.size()) },
            { 'kcs#', 2, nullptr, mask.data(), Size(mask.size()) },
            { 'kcs8', 2, nullptr, eightBit.data(), Size(eightBit.size()) },
            { 'KCHR', 3, "Odd", kchr.data(), Size(kchr.size()) }, { 'kcs4', 3, nullptr, odd.data(), Size(odd.size()) },
            { 'KCHR', 4, "Plain", kchr.data(), Size(kchr.size()) } });

    const ReportLog log;
    ASSERT_EQ(CachedLayouts().size(), 5u);
    EXPECT_EQ(CachedIcon(1), family);
    // The small icons present, in the order 'ics#', 'ics4', 'ics8'.
    const std::vector<UInt8> made =
        IconElement('icns', Joined({ IconElement('ics#', mask), IconElement('ics8', eightBit) }));
    EXPECT_EQ(made.size(), 8u + 72u + 264u);
    EXPECT_EQ(CachedIcon(2), made);
    // A small icon of another size is reported and used as it is.
    EXPECT_EQ(CachedIcon(3), IconElement('icns', IconElement('ics4', odd)));
    EXPECT_TRUE(std::ranges::any_of(
        log.Reports(), [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: kcs4Size == 0x80"; }));
    // With none of them, the built-in family.
    const ByteSpan builtIn = GetDefaultIconFamily();
    EXPECT_EQ(CachedIcon(4), std::vector<UInt8>(builtIn.begin(), builtIn.end()));
}

namespace {

/// A bundle of two XML layouts, 5000 and 5001, and no resources; its folder.
fs::path MakeAccentsBundle()
{
    using KeyboardTests::kAccentLayout;
    const fs::path bundle = UserLayouts() / "Accents.bundle";
    fs::create_directories(bundle);
    WriteXMLLayout("Accents.bundle/Accent.keylayout", std::string(kAccentLayout), "", "");
    WriteXMLLayout("Accents.bundle/Other.keylayout", std::string(kAccentLayout), R"(group="0" id="5000")",
        R"(group="0" id="5001")");
    const auto info = Adopted(KyDictionaryCreateMutable(nullptr, 0, nullptr, nullptr));
    KyDictionarySetValue(info, kKyBundleIdentifierKey, KYSTR("orvel.keyboardlayout.accents"));
    KyDictionarySetValue(info, kKyBundleNameKey, KYSTR("Accents"));
    const auto xml = Adopted(KyPropertyListCreateXMLData(nullptr, info));
    std::FILE* file = std::fopen((bundle / "Info.xml").c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return bundle;
    std::fwrite(KyDataGetBytePtr(xml), 1, size_t(KyDataGetLength(xml)), file);
    std::fclose(file);
    return bundle;
}

}

TEST(InputSourceCacheTest, ALayoutBundleWithoutResourcesGivesItsXMLLayouts)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    MakeAccentsBundle();
    const auto layouts = CachedLayouts();
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0].identifier, 5000);
    EXPECT_EQ(layouts[1].identifier, 5001);
    EXPECT_EQ(layouts[1].kind, kKLuchrKind);
}

TEST(InputSourceCacheTest, ALayoutWhoseBundleIsGoneIsReportedAndKeepsItsOwnName)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    fs::remove_all(MakeAccentsBundle() / "Other.keylayout");
    ASSERT_EQ(CachedLayouts().size(), 2u);
    KeyboardLayoutRef layout = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(5000, &layout), noErr);
    ASSERT_NE(layout, nullptr);
    fs::remove_all(UserLayouts() / "Accents.bundle");

    const ReportLog log;
    const void* name = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutProperty(layout, kKLName, &name), noErr);
    const void* localized = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutProperty(layout, kKLLocalizedName, &localized), noErr);
    EXPECT_TRUE(KyEqual(static_cast<KyStringRef>(localized), static_cast<KyStringRef>(name)));
    constexpr const char* kExpected[] = { "Plexa: bundle != NULL" };
    log.ExpectOnly(kExpected);
    EXPECT_EQ(log.Reports().size(), 1u);
}

TEST(InputSourceCacheTest, ALayoutBundleWithoutIdentifierIsReportedAndLeftOut)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    using KeyboardTests::kAccentLayout;
    fs::create_directories(UserLayouts() / "Nameless.bundle");
    WriteXMLLayout("Nameless.bundle/Accent.keylayout", std::string(kAccentLayout), "", "");
    const ReportLog log;
    EXPECT_EQ(CachedLayouts().size(), 1u) << "only the built-in layout";
    EXPECT_TRUE(std::ranges::any_of(log.Reports(),
        [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: bundleIdentifier != NULL"; }));
}

TEST(InputSourceCacheTest, ALayoutWhoseDataIsNotWholeIsDropped)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    std::vector<UInt8> cut = Layout();
    cut.resize(cut.size() / 2);
    std::vector<UInt8> badTable = Layout();
    badTable[2] = 0xFF; // the first modifier names a table the layout lacks
    WriteLayoutFile("bad.rsrc",
        { { 'KCHR', 7, "Cut", cut.data(), Size(cut.size()) },
            { 'KCHR', 8, "Bad table", badTable.data(), Size(badTable.size()) } });
    EXPECT_EQ(CachedLayouts().size(), 1u);
}

TEST(InputSourceCacheTest, AResourceFileThatCannotBeOpenedIsReportedAndSkipped)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    std::ofstream(UserLayouts() / "junk.rsrc") << "not a resource file";
    const ReportLog log;
    EXPECT_EQ(CachedLayouts().size(), 1u);
    EXPECT_TRUE(log.HasLabel("OpenResourcesOpenResource_err"));
}

TEST(InputSourceCacheTest, TheBlockIsKeptAndBuiltAgainOnlyWhenTheFoldersChange)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const void* first = GetInputSourceCacheHeader();
    ASSERT_NE(first, nullptr);
    InvalidateInputSourceCachePtr();
    const IntlFCCachedData* again =
        InitializeInputSourceCache(kInputSourceCacheOpen, InputSourceCacheInvalidate_Internal);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again->data, first, again->size), 0);

    const std::vector<UInt8>& kchr = Layout();
    WriteLayoutFile("new.rsrc", { { 'KCHR', 9, "New", kchr.data(), Size(kchr.size()) } });
    islcInputSourceCacheInvalidate();
    EXPECT_EQ(CachedLayouts().size(), 2u);
    // What was handed out before stays readable.
    EXPECT_EQ(static_cast<const InputSourceDataCacheHeader*>(first)->magicCookie, kInputSourceCacheMagicCookie);
}

TEST(InputSourceCacheTest, ABlockIsReadOnlyWhenEveryPartOfItFits)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<UInt8> good = AssembledBlock();
    ASSERT_TRUE(IsValidInputSourceCache(good));

    const auto at = [](std::vector<UInt8>& ioBlock, size_t inOffset) -> UInt32& {
        return *reinterpret_cast<UInt32*>(ioBlock.data() + inOffset);
    };
    constexpr size_t kFirstLayout = sizeof(InputSourceDataCacheHeader);
    const struct {
        const char* what;
        size_t offset;
        UInt32 value;
    } damages[] = {
        { "version", 0, 2 },
        { "cookie", 4, 'KBDY' },
        { "layout count", 8, 1000 },
        { "input-source table offset", 20, 36 },
        { "resource block past the end", 28, 0x7FFFFFF0 },
        { "'KCHR' size past the end", kFirstLayout + offsetof(KeyboardLayoutDataInfo, kchrSize), 0xFFFFFFF0 },
        { "name without its NUL", kFirstLayout + offsetof(KeyboardLayoutDataInfo, nameSize), 2 },
        { "absent piece with an offset", kFirstLayout + offsetof(KeyboardLayoutDataInfo, uchrOffset), 4 },
        { "kind", kFirstLayout + offsetof(KeyboardLayoutDataInfo, kind), 7 },
    };
    for (const auto& damage : damages) {
        std::vector<UInt8> block = good;
        at(block, damage.offset) = damage.value;
        EXPECT_FALSE(IsValidInputSourceCache(block)) << damage.what;
    }
    EXPECT_FALSE(IsValidInputSourceCache(ByteSpan(good).first(31)));
}

// A build with layouts only has no string block, and one with input methods only neither a layout table nor a
// resource block: each section that never had room is reported, and takes no room in the block.
TEST(InputSourceCacheTest, ASectionThatNeverHadRoomIsReportedAndTakesNoneInTheBlock)
{
    const struct {
        bool layout;
        bool inputMethod;
        std::vector<std::string> reported;
    } cases[] = {
        { true, false, { "Plexa: init.inputSourceDataBlockPtr != NULL" } },
        { false, true, { "Plexa: init.kbLayoutTableBlockPtr != NULL", "Plexa: init.resourceDataBlockPtr != NULL" } },
        { true, true, {} },
    };
    for (const auto& c : cases) {
        KeyboardLayoutInitData init;
        if (c.layout) {
            KeyboardLayoutRawDataInfo raw;
            raw.kchr = Layout();
            raw.name = Adopted(KyStringCreateWithCString(nullptr, "Five", kKyStringEncodingUTF8));
            ASSERT_TRUE(AddKeyboardLayoutDataInfo(init, raw));
        }
        AddInputSourceArrayDataToCache(init, nullptr);
        if (c.inputMethod) {
            InputSourceRawDataInfo method;
            method.kind = kInputSourceCacheKeyboardInputMethod;
            method.bundleID = Adopted(KyStringCreateWithCString(nullptr, "orvel.test.method", kKyStringEncodingUTF8));
            ASSERT_TRUE(AddInputSourceDataInfo(init, method));
        }
        const ReportLog reports;
        IntlFCCachedData data {};
        ASSERT_EQ(AssembleInputSourceCache(init, nullptr, &data), noErr);
        std::vector<std::string> texts;
        for (const auto& report : reports.Reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts, c.reported) << c.layout << c.inputMethod;

        InputSourceDataCacheHeader header {};
        std::memcpy(&header, data.data, sizeof(header));
        EXPECT_EQ(header.kbLayoutTableCount, c.layout ? 1 : 0);
        EXPECT_EQ(header.inputSourceTableCount, (c.layout ? 1 : 0) + (c.inputMethod ? 1 : 0));
        EXPECT_EQ(
            header.inputSourceTableOffset - header.kbLayoutTableOffset, c.layout ? sizeof(KeyboardLayoutDataInfo) : 0u);
        EXPECT_EQ(header.resourceBlockOffset == header.inputSourceDataBlockOffset, !c.inputMethod);
        EXPECT_EQ(data.size == header.resourceBlockOffset, !c.layout);
        std::free(const_cast<void*>(data.data));
    }
}

TEST(InputSourceCacheTest, ABlockOfAnotherVersionIsDeletedAndBuiltAgainWithinTheSameOpening)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_NE(GetInputSourceCacheHeader(), nullptr);
    const fs::path stored = fs::path(std::getenv("XDG_CACHE_HOME")) / "plexa/kbdx.cache";
    std::vector<char> bytes;
    {
        std::ifstream file(stored, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    // The block lies in the file as it lies in memory: its version is the word before its cookie.
    const UInt32 cookie = kInputSourceCacheMagicCookie;
    const auto* cookieBytes = reinterpret_cast<const char*>(&cookie);
    const auto found = std::search(bytes.begin(), bytes.end(), cookieBytes, cookieBytes + sizeof(cookie));
    ASSERT_NE(found, bytes.end());
    const size_t version = size_t(found - bytes.begin()) - sizeof(UInt32);
    const UInt32 older = kInputSourceCacheFormatVersion - 1;
    std::memcpy(bytes.data() + version, &older, sizeof(older));
    {
        // Replaced, not written over: the block that this process opened first stays as it was.
        std::ofstream(stored.string() + ".new", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        fs::rename(stored.string() + ".new", stored);
    }

    InvalidateInputSourceCachePtr();
    const IntlFCCachedData* opened =
        InitializeInputSourceCache(kInputSourceCacheOpen, InputSourceCacheInvalidate_Internal);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(static_cast<const InputSourceDataCacheHeader*>(opened->data)->cacheFormatVersion,
        kInputSourceCacheFormatVersion);
    std::ifstream file(stored, std::ios::binary);
    const std::vector<char> rebuilt { std::istreambuf_iterator<char>(file), {} };
    UInt32 written = 0;
    std::memcpy(&written, rebuilt.data() + version, sizeof(written));
    EXPECT_EQ(written, kInputSourceCacheFormatVersion) << "the component was made again and its block stored";
}
