// The theme's data by type and position, its metrics, draw states, image map and button geometry.
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr SInt16 kLastBuiltInList = 392;
// Counted from zero. The built-in rows are asked for by the complement of their position, so this
// row has the index ~291 = -292.
constexpr SInt16 kPositionOfLastList = 291;

TEST(ThemeDataTest, BuiltInRowsAreFoundByPositionAndByID)
{
    TTheme& theme = *TTheme::GetCurrent();
    // -1 is ~0, the first row. Comparing the addresses of the bytes shows that both ways lead to
    // the same data and not to an equal copy.
    EXPECT_EQ(theme.GetIndexedData(-1).bytes.data(), theme.GetData(kTypeAnimatedCursor, 128).bytes.data());
    ASSERT_TRUE(theme.GetIndexedData(IndexOfLayout(128)));
    EXPECT_EQ(theme.GetIndexedData(~21).bytes.data(), theme.GetData(kTypeLayout, 128).bytes.data());
    // Zero is not the complement of any position, and ~305 lies past the last row; both give empty
    // data.
    EXPECT_FALSE(theme.GetIndexedData(0));
    EXPECT_FALSE(theme.GetIndexedData(~305));

    const ThemeData last = theme.GetData(kTypePixMapList, kLastBuiltInList);
    ASSERT_TRUE(last);
    EXPECT_EQ(theme.GetIndexedData(~kPositionOfLastList).bytes.data(), last.bytes.data());
    EXPECT_EQ(theme.GetDataForVariant(kTypePixMapList, kLastBuiltInList, 3).bytes.data(), nullptr);
    EXPECT_FALSE(theme.GetData(kTypePixMapList, 4285));
}

/// A theme file with a variant list and the overriding tables and images it names.
class ThemeVariantFile {
public:
    ThemeVariantFile()
    {
        const std::string path = TestFolder() + "/variants.rsrc";
        // The entries point into the buffers of fTables and fImages. Both loops bind by reference,
        // as a copy would be gone before the file is written.
        std::vector<RMResourceEntry> entries;
        for (const auto& [id, rows] : fTables)
            entries.push_back({ kTypeDataTable, id, nullptr, rows.Bytes().data(), Size(rows.Bytes().size()) });
        for (const auto& [id, text] : fImages)
            entries.push_back({ kTypePixMapList, id, nullptr, text.data(), Size(text.size()) });
        // The checks here are EXPECT and not ASSERT, because ASSERT returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(RMWriteResourceFile(path.c_str(), entries.data(), entries.size()), noErr);
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(RMOpenResourceFileRef(&ref, 0, 0, &fFile), noErr);
    }
    // A ThemeDataTable is made over this file, so the tests declare the table after it and the
    // table goes first.
    ~ThemeVariantFile() { RMCloseResourceFile(fFile); }

    MappedResourceFileRef File() const { return fFile; }

    /// Four variants: the first and the last use the base ids, the second and third override some.
    static std::vector<UInt8> VariantList()
    {
        BigEndianWriter list;
        // Three half-words open the list, the third of them being the number of variants.
        list.Write<SInt16>(0).Write<SInt16>(0).Write<SInt16>(4);
        // Writing out the first pair fixes the type, so the others can be plain braces. No table
        // with the id 1 is in the file, which is why the first and last variants keep the base
        // ids.
        for (const auto& [name, tableID] :
            { std::pair("Blue", 1), { "Second", 200 }, { "Third", 300 }, { "Four", 1 } }) {
            // A name is a length byte and its characters, then come the table id and a colour of
            // six bytes: "Blue" takes 1 + 4 + 2 + 6 = 13 bytes. The entries are not padded.
            list.Write<UInt8>(static_cast<UInt8>(strlen(name))).WriteBytes(name, strlen(name));
            list.Write<UInt16>(static_cast<UInt16>(tableID)).Write<RGBColor>({ 1, 2, 3 });
        }
        return list.Take();
    }

    // The content names the resource it was stored under, so a test can tell from the loaded bytes
    // which physical id was read.
    static std::string ImageOf(SInt16 inPhysicalID) { return "image " + std::to_string(inPhysicalID); }

private:
    // A row is 16 bytes: a four-byte type, the local and the physical id, the flags, then six
    // bytes of zero.
    static BigEndianWriter Rows(std::initializer_list<ThemeDataTableRsrc> inRows)
    {
        BigEndianWriter rows;
        for (const ThemeDataTableRsrc& row : inRows) {
            rows.Write<ResType>(row.dataType).Write<SInt16>(row.localID).Write<SInt16>(row.physicalID);
            rows.Write<UInt16>(row.flags).Write<UInt16>(0).Write<UInt32>(0);
        }
        return rows;
    }

    static std::map<SInt16, std::string> Images()
    {
        std::map<SInt16, std::string> images;
        // There is no 200, since the shared row sends that slot to 5200 for all variants, and no
        // 210, which the test needs as an image that cannot be loaded.
        for (const SInt16 id : { 201, 5200, 5201, 6201 })
            images[id] = ImageOf(id);
        return images;
    }

    // Members are initialised in the order they are declared, so the tables and images must stay
    // above fFile and be ready when the constructor's body writes them. Row 200 is shared, row 201
    // belongs to the naming variant alone, and the 'none' row names the id 7000, which the file
    // does not hold.
    const std::map<SInt16, BigEndianWriter> fTables {
        { 200,
            Rows({ { kTypePixMapList, 200, 5200, ThemeDataTableRsrc::kShared }, { kTypePixMapList, 201, 5201, 0 },
                { 'none', 1, 7000, 0 } }) },
        { 300, Rows({ { kTypePixMapList, 201, 6201, 0 } }) },
    };
    const std::map<SInt16, std::string> fImages = Images();
    MappedResourceFileRef fFile = nullptr;
};

TEST(ThemeDataTest, VariantTablesOverrideTheirOwnSlotsAndASharedRowEverySlot)
{
    const ThemeVariantFile file;
    const std::vector<UInt8> variants = ThemeVariantFile::VariantList();
    ThemeDataTable table(file.File(), DirectThemeDataEntries(), variants);
    // The list names four variants, numbered from zero, so 3 is the last.
    ASSERT_TRUE(table.HasVariant(3));
    ASSERT_FALSE(table.HasVariant(4));

    // Collects the physical id that each variant would load for one local id, without loading
    // anything itself.
    const auto idsOf = [&](SInt16 inLocalID) {
        std::vector<SInt16> ids;
        for (SInt16 variant = 0; variant < table.VariantCount(); ++variant)
            ids.push_back(ThemeDataTable::VariantOf(*table.Find(kTypePixMapList, inLocalID), variant).physicalID);
        return ids;
    };
    // Only the second variant names the table with this row, yet the shared flag carries 5200 to
    // all four slots.
    EXPECT_EQ(idsOf(200), (std::vector<SInt16> { 5200, 5200, 5200, 5200 }));
    // Rows that are not shared stay in their own slot: table 200 changes variant 1, table 300
    // changes variant 2, and the other two keep 201.
    EXPECT_EQ(idsOf(201), (std::vector<SInt16> { 201, 5201, 6201, 201 }));
    // No table mentions 210, so the local id serves as the physical one throughout.
    EXPECT_EQ(idsOf(210), (std::vector<SInt16> { 210, 210, 210, 210 }));
    EXPECT_TRUE(table.Find(kTypePixMapList, 200)->flags & ThemeDataTableRsrc::kShared);
    EXPECT_FALSE(table.Find(kTypePixMapList, 201)->flags & ThemeDataTableRsrc::kShared);

    ThemeDataTableEntry& each = *table.Find(kTypePixMapList, 201);
    for (const SInt16 variant : { 0, 1, 2, 3 }) {
        const ThemeData data = table.DataOf(each, variant);
        // The text inside the resource must match the id recorded in the slot, so the right
        // resource was read and not just the right number stored.
        EXPECT_EQ(std::string(data.bytes.begin(), data.bytes.end()),
            ThemeVariantFile::ImageOf(ThemeDataTable::VariantOf(each, variant).physicalID))
            << variant;
    }

    ThemeDataTableEntry& shared = *table.Find(kTypePixMapList, 200);
    // Loads through variant 1 alone; the loop below then finds the result in the slots that were
    // never asked for.
    const ThemeData first = table.DataOf(shared, 1);
    ASSERT_TRUE(first);
    for (SInt16 variant = 0; variant < table.VariantCount(); ++variant) {
        const ThemeDataVariantData slot = ThemeDataTable::VariantOf(shared, variant);
        EXPECT_TRUE(slot.loadAttempted);
        // One address in all slots means that a shared resource is loaded once and handed to every
        // variant.
        EXPECT_EQ(slot.data.bytes.data(), first.bytes.data());
    }

    ThemeDataTableEntry& missing = *table.Find(kTypePixMapList, 210);
    // The file has no 210, so the data is empty, but the attempt is recorded. It is recorded for
    // variant 2 alone, as the row is not shared and variant 1 may still be tried.
    EXPECT_FALSE(table.DataOf(missing, 2));
    EXPECT_TRUE(ThemeDataTable::VariantOf(missing, 2).loadAttempted);
    EXPECT_FALSE(ThemeDataTable::VariantOf(missing, 1).loadAttempted);
}

TEST(ThemeDataTest, WithOneVariantOrNoOverridingTableOnlyTheBaseIDsAreUsed)
{
    const ThemeVariantFile file;
    BigEndianWriter list;
    // Two variants, both naming table 1, which this file does not hold. The six zeros in each
    // entry take the place of the colour.
    list.Write<SInt16>(0).Write<SInt16>(0).Write<SInt16>(2);
    for (const char* name : { "One", "Other" })
        list.Write<UInt8>(static_cast<UInt8>(strlen(name)))
            .WriteBytes(name, strlen(name))
            .Write<UInt16>(1)
            .WriteZeros(6);
    // The first pass gives the table no variant list at all, the second the whole list. Only the
    // second has a variant 1, and in both the id stays 201, although the file holds tables that
    // would change it.
    for (const size_t count : { size_t(0), list.Bytes().size() }) {
        ThemeDataTable table(file.File(), DirectThemeDataEntries(), ByteSpan(list.Bytes().data(), count));
        EXPECT_EQ(table.HasVariant(1), count != 0);
        for (SInt16 variant = 0; variant < table.VariantCount(); ++variant)
            EXPECT_EQ(ThemeDataTable::VariantOf(*table.Find(kTypePixMapList, 201), variant).physicalID, 201);
    }
}

/// Set in a process that opens a theme file of its own; see RunWithThemeInformation.
constexpr const char* kOwnThemeVariable = "PLEXA_TEST_OWN_THEME";
// Written into the record by the parent and looked for in the child's output, so it should differ
// from the height in the regular theme.
constexpr SInt16 kOwnMenuBarHeight = 33;

struct ProcessEnd {
    std::string output;
    // Stays at -1 if waitpid fails, which the wait macros on Linux read as neither a normal exit
    // nor a signal, so no expectation is met by accident.
    int status = -1;
};

/// Runs the current test again in a new process whose platform library lies beside a bundle that holds a theme file
/// of one resource: a theme information record of the given size, whose menu bar is 33 high.
ProcessEnd RunWithThemeInformation(size_t inSize)
{
    namespace fs = std::filesystem;
    // The size is part of the name, so the runs for 46, 48 and 50 bytes do not meet in one folder.
    const fs::path folder = TestFolder() + "/theme" + std::to_string(inSize);
    const fs::path library = folder / "lib";
    const fs::path bundle = folder / "share/plexa/Plexa.bundle";
    fs::create_directories(library);
    fs::create_directories(bundle);
    // Asks the loader which file one of the platform's functions came from, which gives the path
    // of the library this process really uses.
    Dl_info platform {};
    EXPECT_NE(dladdr(reinterpret_cast<const void*>(&RMWriteResourceFile), &platform), 0);
    const fs::path original = platform.dli_fname;
    // The comma expression makes the link and then yields the error code, which is true on
    // failure. A hard link cannot cross file systems, and then the library is copied.
    if (std::error_code linked; (fs::create_hard_link(original, library / original.filename(), linked), linked))
        fs::copy_file(original, library / original.filename());

    BigEndianWriter information;
    // Two bytes and six more put the height at offset 8. The rest is filled with zeros up to
    // inSize, 38 of them for 48 bytes; inSize must be at least 10, or the subtraction wraps.
    information.Write<UInt16>(0).WriteZeros(6).Write<SInt16>(kOwnMenuBarHeight);
    information.WriteZeros(inSize - information.Position());
    const RMResourceEntry entry { kTypeThemeInformation, kThemeInformationID, nullptr, information.Bytes().data(),
        Size(inSize) };
    EXPECT_EQ(RMWriteResourceFile((bundle / "Extras.rsrc").c_str(), &entry, 1), noErr);

    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    // Limits the new process to the test that is running now, so it meets the same test body and
    // takes its other branch there.
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    int output[2] {};
    EXPECT_EQ(pipe(output), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Standard output now goes to the pipe. The new program inherits it across execl.
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        // Some of these runs are meant to abort, and a limit of zero keeps them from leaving core
        // files.
        const rlimit noCore {};
        setrlimit(RLIMIT_CORE, &noCore);
        // Makes the loader find the library that was linked into the folder, and with it the
        // bundle that lies beside it.
        setenv("LD_LIBRARY_PATH", library.c_str(), true);
        setenv(kOwnThemeVariable, "1", true);
        execl("/proc/self/exe", "test", filter.c_str(), "--gtest_brief=1", nullptr);
        // Reached only if execl fails. _exit leaves without running the exit handlers copied from
        // the parent, and 127 fails the check for success.
        _exit(127);
    }
    // The parent must give up its own writing end, or read would never report the end of the
    // output and the loop would hang.
    close(output[1]);
    ProcessEnd end;
    char buffer[4096];
    // Reads until end of file, or an error, before waiting. Waiting first could block both
    // processes once the child had filled the pipe.
    for (ssize_t count = 0; (count = read(output[0], buffer, sizeof(buffer))) > 0;)
        end.output.append(buffer, static_cast<size_t>(count));
    close(output[0]);
    waitpid(child, &end.status, 0);
    return end;
}

TEST(ThemeFileTest, AThemeInformationRecordOfAnotherSizeThan48StopsTheProcessWithTheDamageMessage)
{
    // The child's branch. Without this return it would start further processes without end.
    if (std::getenv(kOwnThemeVariable) != nullptr) {
        SInt16 height = 0;
        ASSERT_EQ(GetThemeMenuBarHeight(&height), noErr);
        // Asking for the height is what makes the theme's record be read; the parent then searches
        // for this line.
        std::printf("menu bar %d\n", height);
        return;
    }
    // The whole record must come through first, so that the failures below are due to the size and
    // not to the way the process is set up.
    const ProcessEnd whole = RunWithThemeInformation(48);
    EXPECT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == EXIT_SUCCESS) << whole.output;
    EXPECT_NE(whole.output.find("menu bar " + std::to_string(kOwnMenuBarHeight) + "\n"), std::string::npos)
        << whole.output;

    // One half-word too few and one too many: a longer record is refused just like a shorter one.
    for (const size_t size : { 46, 50 }) {
        const ProcessEnd damaged = RunWithThemeInformation(size);
        EXPECT_TRUE(WIFSIGNALED(damaged.status) && WTERMSIG(damaged.status) == SIGABRT) << size << damaged.output;
        EXPECT_NE(damaged.output.find("Plexa is damaged. Aborting...\n"), std::string::npos) << damaged.output;
        // The process must stop before the height is given out, not after a wrong value was used.
        EXPECT_EQ(damaged.output.find("menu bar"), std::string::npos) << damaged.output;
    }
}

TEST(ThemeMetricsTest, BothTablesEndWhereTheyShould)
{
    // Two number ranges are served, 0 to 137 and 10000 to 10043. The first and last metric of each
    // are asked for, and the numbers just outside them.
    const struct {
        ThemeMetric metric;
        OSStatus status;
        SInt32 value;
    } cases[] = {
        { 0, noErr, 15 },
        { 137, noErr, 17 },
        { 138, paramErr, 0 },
        { 9999, paramErr, 0 },
        { 10000, noErr, 25 },
        { 10043, noErr, 1 },
        { 10044, paramErr, 0 },
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a refused metric still writes its result, which becomes 0.
        SInt32 value = -1;
        EXPECT_EQ(GetThemeMetric(c.metric, &value), c.status) << c.metric;
        EXPECT_EQ(value, c.value) << c.metric;
    }
    EXPECT_EQ(GetThemeMetric(0, nullptr), paramErr);
}

TEST(ThemeDrawStateTest, StatesDecodeToBitsVarietiesAndFocus)
{
    // The marker bit tells a set of bits from a classic state code. Without it a small value such
    // as 1 << 0 would be read as one of the numbered states.
    const auto bits = [](UInt32 inBits) { return static_cast<ThemeDrawState>(kThemeDrawStateBitField | inBits); };
    // The codes 4 and 9 are no classic states: they are reported as not valid but are drawn as
    // disabled. An unknown bit such as 1 << 6 also makes the state not valid, yet it is kept in
    // StateBits and leaves the image coloured.
    const struct {
        ThemeDrawState state;
        UInt32 stateBits;
        ThemeImageVariety variety;
        bool valid, focus;
    } cases[] = {
        { kThemeStateInactive, kThemeDrawStateBitInactive, kThemeImageVarietyGrayed, true, false },
        { kThemeStateActive, 0, kThemeImageVarietyColored, true, true },
        { kThemeStatePressed, kThemeDrawStateBitPressedUp, kThemeImageVarietyPressed, true, false },
        { 4, kThemeDrawStateBitDisabled, kThemeImageVarietyGrayed, false, false },
        { kThemeStateRollover, kThemeDrawStateBitRollover, kThemeImageVarietyRollover, true, false },
        { kThemeStateUnavailable, kThemeDrawStateBitDisabled, kThemeImageVarietyGrayed, true, false },
        { 9, kThemeDrawStateBitDisabled, kThemeImageVarietyGrayed, false, false },
        { bits(0), 0, kThemeImageVarietyColored, true, true },
        { bits(kThemeDrawStateBitInactive | kThemeDrawStateBitClearInactive),
            kThemeDrawStateBitInactive | kThemeDrawStateBitClearInactive, kThemeImageVarietyClear, true, false },
        { bits(kThemeDrawStateBitNoFocus), kThemeDrawStateBitNoFocus, kThemeImageVarietyColored, true, false },
        { bits(1 << 6), 1 << 6, kThemeImageVarietyColored, false, true },
        // Rollover shows on an inactive element only when that is drawn clear; disabling and having nothing to
        // scroll win over it, and pressing over everything.
        { bits(kThemeDrawStateBitRollover | kThemeDrawStateBitInactive),
            kThemeDrawStateBitRollover | kThemeDrawStateBitInactive, kThemeImageVarietyGrayed, true, false },
        { bits(kThemeDrawStateBitRollover | kThemeDrawStateBitInactive | kThemeDrawStateBitClearInactive),
            kThemeDrawStateBitRollover | kThemeDrawStateBitInactive | kThemeDrawStateBitClearInactive,
            kThemeImageVarietyRollover, true, false },
        { bits(kThemeDrawStateBitRollover | kThemeDrawStateBitDisabled),
            kThemeDrawStateBitRollover | kThemeDrawStateBitDisabled, kThemeImageVarietyGrayed, true, false },
        { bits(kThemeDrawStateBitNothingToScroll | kThemeDrawStateBitDisabled),
            kThemeDrawStateBitNothingToScroll | kThemeDrawStateBitDisabled, kThemeImageVarietyNothingToScroll, true,
            false },
        { bits(kThemeDrawStateBitNothingToScroll | kThemeDrawStateBitPressedDown),
            kThemeDrawStateBitNothingToScroll | kThemeDrawStateBitPressedDown, kThemeImageVarietyPressed, true, true },
    };
    for (const auto& c : cases) {
        const TThemeDrawState state(c.state);
        EXPECT_EQ(state.StateBits(), c.stateBits) << c.state;
        EXPECT_EQ(state.Variety(), c.variety) << c.state;
        EXPECT_EQ(state.OriginalIsValid(), c.valid) << c.state;
        EXPECT_EQ(ShouldDrawFocus(true, c.state), c.focus) << c.state;
        // An element that does not have the focus gets no ring in any of these states.
        EXPECT_FALSE(ShouldDrawFocus(false, c.state)) << c.state;
    }
    // With the pressed bit left out nothing remains set, so the variety is that of an active
    // element.
    EXPECT_EQ(TThemeDrawState(bits(kThemeDrawStateBitPressedUp)).VarietyWithoutPressed(), kThemeImageVarietyColored);
    // The classic code for unavailable and inactive together is neither.
    const std::pair<ThemeDrawState, bool> inactiveOrDisabled[] = { { kThemeStateInactive, true },
        { kThemeStateUnavailable, true }, { kThemeStateUnavailableInactive, false }, { kThemeStateActive, false },
        { bits(kThemeDrawStateBitDisabled), true }, { bits(kThemeDrawStateBitRollover), false } };
    for (const auto& [state, expected] : inactiveOrDisabled)
        EXPECT_EQ(IsStateInactiveOrDisabled(state), expected) << state;
}

TEST(ThemeDrawStateTest, GrowBoxesTickMarksAndTranslucentColoursConvert)
{
    // The kind decides whether the box or its absence is drawn, and the direction picks the
    // left-hand version of either. A size or kind of 2 is one past the known ones and is refused.
    const struct {
        UInt32 size, kind, direction;
        OSStatus status;
        ThemeImageID image;
    } boxes[] = {
        { kPxThemeGrowBoxSizeNormal, kPxThemeGrowBoxKindNormal, 0, noErr, kThemeImageGrowBox },
        { kPxThemeGrowBoxSizeSmall, kPxThemeGrowBoxKindNormal, kThemeGrowLeft, noErr, kThemeImageGrowBoxLeft },
        { kPxThemeGrowBoxSizeNormal, kPxThemeGrowBoxKindNone, 0, noErr, kThemeImageNoGrowBox },
        { kPxThemeGrowBoxSizeNormal, kPxThemeGrowBoxKindNone, kThemeGrowLeft, noErr, kThemeImageNoGrowBoxLeft },
        { 2, kPxThemeGrowBoxKindNormal, 0, paramErr, 0 },
        { kPxThemeGrowBoxSizeNormal, 2, 0, paramErr, 0 },
    };
    for (const auto& box : boxes) {
        PxThemeGrowBoxDrawInfo info {};
        info.size = box.size;
        info.kind = box.kind;
        info.direction = box.direction;
        ThemeImageSize size = 99;
        ThemeImageID image = 0;
        ASSERT_EQ(GrowBoxSizeAndKindFromDrawInfo(&info, &size, &image), box.status) << box.size << " " << box.kind;
        // Size and image are compared only on success; nothing is asked of them after a refusal.
        if (box.status == noErr) {
            EXPECT_EQ(std::pair(size, image), std::pair(ThemeImageSize(box.size), box.image));
        }
    }

    SInt16 height = 0, width = 0;
    SInt32 metric = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricSmallVSliderTickWidth, &metric), noErr);
    ASSERT_EQ(GetTickMarkBounds(&height, &width, false, kThemeSmallSlider), noErr);
    // A tick is one unit thick, and its length comes from the metric for the small slider.
    EXPECT_EQ(std::pair(height, width), std::pair(SInt16(metric), SInt16(1)));
    // A value that could be told from a result: after a refused kind the height must still be 7.
    height = 7;
    EXPECT_EQ(GetTickMarkBounds(&height, &width, true, kThemeMediumScrollBar), paramErr);
    EXPECT_EQ(height, 7);

    // Black at half alpha over white leaves half the white: 0.5 * 65535 = 32767.5, cut to 32767.
    // The plain conversion below ignores the alpha, so a colour with alpha 0 keeps its full red.
    const RGBColor overWhite = RGBAColorWithAlphaToApproximateRGBColor({ 0, 0, 0, 0.5f });
    EXPECT_EQ(std::tuple(overWhite.red, overWhite.green, overWhite.blue), std::tuple(32767, 32767, 32767));
    const RGBColor opaque = RGBAColorToRGBColor({ 1, 0.5f, 0, 0 });
    EXPECT_EQ(std::tuple(opaque.red, opaque.green, opaque.blue), std::tuple(65535, 32767, 0));
    // Channels past either end give the nearest component.
    const RGBColor beyond = RGBAColorToRGBColor({ 1.5f, -0.5f, 2, 1 });
    EXPECT_EQ(std::tuple(beyond.red, beyond.green, beyond.blue), std::tuple(65535, 0, 65535));
}

TEST(ThemeContextTest, FlippingMirrorsAboutTheRectangleAndPatternsAlignToItsCorners)
{
    const Bitmap picture(4, 4);
    // The bitmap's own matrix may already scale or flip, so the checks compare with it and not
    // with fixed numbers.
    const DwAffineTransform before = DwContextGetCTM(picture);
    _PxThemeFlipIfRequired(picture, false, { { 10, 20 }, { 100, 30 } });
    EXPECT_EQ(DwContextGetCTM(picture).d, before.d);
    _PxThemeFlipIfRequired(picture, true, { { 10, 20 }, { 100, 30 } });
    const DwAffineTransform flipped = DwContextGetCTM(picture);
    EXPECT_EQ(flipped.d, -before.d);
    // Mirroring about the rectangle sends y to 2 * 20 + 30 - y = 70 - y, so the offset grows by 70
    // units of the old scale and the scale changes sign.
    EXPECT_EQ(flipped.ty, before.ty + 70 * before.d);
    // A mirroring undoes itself, so with the same rectangle the offset comes back. Another
    // rectangle would leave the drawing shifted.
    _PxThemeUnflipIfRequired(picture, true, { { 10, 20 }, { 100, 30 } });
    EXPECT_EQ(DwContextGetCTM(picture).ty, before.ty);

    constexpr Rect kFrame { 10, 20, 30, 60 };
    // The two top bits choose the corner: 0x40 takes the right edge and 0x80 the bottom one. The
    // frame is top 10, left 20, bottom 30, right 60, and the points are v before h.
    const struct {
        UInt8 flags;
        Point corner;
    } corners[] = { { 0, { 10, 20 } }, { 0x40, { 10, 60 } }, { 0x80, { 30, 20 } }, { 0xC0, { 30, 60 } } };
    for (const auto& c : corners) {
        const Point corner = AlignedCorner(c.flags, kFrame);
        EXPECT_EQ(corner.v, c.corner.v) << int { c.flags };
        EXPECT_EQ(corner.h, c.corner.h) << int { c.flags };
    }
}

TEST(ThemeImageMapTest, BitFieldStatesAndTheEndsOfTheMap)
{
    // Bits without a classic state of their own fall back to the nearest: a missing focus gives
    // plain active, and having nothing to scroll gives the unavailable and inactive code. A state
    // that is no bit field comes back unchanged.
    const struct {
        ThemeDrawState state, real;
    } states[] = {
        { kThemeDrawStateBitField, kThemeStateActive },
        { kThemeDrawStateBitField | kThemeDrawStateBitInactive, kThemeStateInactive },
        { kThemeDrawStateBitField | kThemeDrawStateBitNoFocus, kThemeStateActive },
        { kThemeDrawStateBitField | kThemeDrawStateBitPressedUp, kThemeStatePressedUp },
        { kThemeDrawStateBitField | kThemeDrawStateBitPressedDown, kThemeStatePressedDown },
        { kThemeDrawStateBitField | kThemeDrawStateBitRollover, kThemeStateRollover },
        { kThemeDrawStateBitField | kThemeDrawStateBitDisabled, kThemeStateUnavailable },
        { kThemeDrawStateBitField | kThemeDrawStateBitNothingToScroll, kThemeStateUnavailableInactive },
        { kThemeStatePressed, kThemeStatePressed },
    };
    for (const auto& s : states)
        EXPECT_EQ(_BitfieldThemeDrawStateToRealDrawState(s.state), s.real) << std::hex << s.state;

    // Valid lookups end with the last id. The refusals cover an id past either end, a size and a
    // state out of range, and the id 4, which is within the map but has no small image.
    const struct {
        ThemeImageID id;
        ThemeImageSize size;
        ThemeDrawState state;
        OSStatus status;
    } lookups[] = {
        { kThemeImageCount - 1, kThemeImageSizeMini, kThemeStateActive, noErr },
        { kThemeImageCount, kThemeImageSizeNormal, kThemeStateActive, paramErr },
        { -1, kThemeImageSizeNormal, kThemeStateActive, paramErr },
        { 0, kThemeImageSizeCount, kThemeStateActive, paramErr },
        { 0, kThemeImageSizeNormal, 9, paramErr },
        { 4, kThemeImageSizeSmall, kThemeStateActive, paramErr },
    };
    for (const auto& l : lookups) {
        SInt16 list = 0;
        UInt16 index = 0;
        EXPECT_EQ(_ThemeImageMapToActual(l.id, l.size, l.state, &list, &index), l.status) << l.id << "/" << l.size;
    }
}

/// How many pixels of an image are at least this opaque when it is drawn at its own size; -1 when the map has no
/// image there.
int PixelsAsOpaqueAs(ThemeImageID inID, ThemeImageSize inSize, UInt32 inLeastAlpha)
{
    Ref<DwImageRef> image;
    // Lets callers tell an image that is missing, -1, from one that is there but draws nothing, 0.
    if (_ThemeImageCreate(inID, inSize, kThemeStateActive, image.Out()) != noErr)
        return -1;
    const auto width = static_cast<int>(DwImageGetWidth(image)), height = static_cast<int>(DwImageGetHeight(image));
    const Bitmap picture(width, height);
    DwContextDrawImage(picture, DwRectMake(0, 0, width, height), image);
    return static_cast<int>(
        std::ranges::count_if(picture.Pixels(), [=](UInt32 inPixel) { return inPixel >> 24 >= inLeastAlpha; }));
}

TEST(ThemeImageMapTest, TheFramesRingsAndFieldsImagesHaveArtworkThatShowsAtEachOfTheirSizes)
{
    constexpr UInt32 kAnyAlpha = 1, kHalfAlpha = 0x80;
    // Both ends of a pair belong to the range, and a single image is written as a pair of itself.
    const std::pair<ThemeImageID, ThemeImageID> ranges[] = { { kThemeImageWindowMetalMaskLeft,
                                                                 kThemeImageWindowMetalMaskBottom },
        { kThemeImageWindowPlasticMaskBottomLeft, kThemeImageWindowPlasticMaskBottom },
        { kThemeImageWindowPlasticBevelBottomLeft, kThemeImageWindowPlasticBevelBottomRight },
        { kThemeImageWindowPlasticBevelBottom, kThemeImageWindowPlasticBevelBottom },
        { kThemeImageWindowPlasticTitleBarLeft, kThemeImageWindowPlasticToolbarButton },
        { kThemeImageMenuTitleSelectedCaps, kThemeImageMenuTitleSelectedCaps },
        { kThemeImageProgressCircleFirst, kThemeImageProgressCircleLast },
        { kThemeImageEditFrameTopLeft, kThemeImageEditFrameBottom },
        { kThemeImageCheckBoxCrossed, kThemeImageCheckBoxCrossed },
        { kThemeImagePopupButtonPullDownArrow, kThemeImagePopupButtonPullDownArrow } };
    for (const auto& [first, last] : ranges) {
        for (ThemeImageID id = first; id <= last; ++id) {
            EXPECT_GT(PixelsAsOpaqueAs(id, kThemeImageSizeNormal, kAnyAlpha), 0) << id;
            for (ThemeImageSize size = kThemeImageSizeSmall; size < kThemeImageSizeCount; ++size)
                EXPECT_NE(PixelsAsOpaqueAs(id, size, kAnyAlpha), 0) << id << "/" << size;
        }
    }
    // The bevel is a rim: its middle piece is there, and clear.
    EXPECT_GE(PixelsAsOpaqueAs(kThemeImageWindowPlasticBevelCenter, kThemeImageSizeNormal, kAnyAlpha), 0);
    // The ring of eighths fills further with each image, over a faint track.
    for (ThemeImageID id = kThemeImageProgressCircleFirst; id < kThemeImageProgressCircleLast; ++id)
        EXPECT_LT(PixelsAsOpaqueAs(id, kThemeImageSizeNormal, kHalfAlpha),
            PixelsAsOpaqueAs(id + 1, kThemeImageSizeNormal, kHalfAlpha))
            << id;
}

TEST(ThemeImageMapTest, PlacedImagesAreCentredAndClippedToTheirOwnSize)
{
    constexpr ThemeImageID kPlainFill = -2;
    const Bitmap picture(20, 20);
    DwContextSetGrayFillColor(picture, 0, 1);
    // The clip is 4 wide and 0 high. The width cuts the 15 points of the box to 4, while the zero
    // height cuts nothing, so the painted part is 4 by 15 and starts at the left edge.
    const ThemeImageDrawInfo centred { kPlainFill, 0, kThemeStateActive, { { 0, 0 }, { 15, 15 } }, kImageCentered,
        kImageCentered, {}, { 4, 0 }, kImageIsClipped };
    ASSERT_EQ(_ThemeImageDrawMultiple(&centred, 1, false, picture), noErr);
    EXPECT_TRUE(DwRectEqualToRect(picture.Inked(), DwRect { { 0, 0 }, { 4, 15 } }));
}

/// The labels and texts of what a call reported, in order.
std::vector<std::pair<std::string, std::string>> LabelsAndTexts(const ReportLog& inLog)
{
    std::vector<std::pair<std::string, std::string>> reports;
    for (const ReportLog::Report& report : inLog.Reports())
        reports.emplace_back(report.label, report.text);
    return reports;
}

TEST(ThemeImageMapTest, ATileThatCannotBeMappedIsReportedOnceUnderItsOwnLabel)
{
    using Reports = std::vector<std::pair<std::string, std::string>>;
    const Bitmap picture(10, 10);
    const DwRect box { { 0, 0 }, { 10, 10 } };
    // An id that is inside the map but has no such size fails at the mapping alone, giving one
    // report. An id past the end is reported first for itself and then for the failed mapping, in
    // that order.
    const struct {
        ThemeImageID id;
        ThemeImageSize size;
        Reports reports;
    } cases[] = {
        { 4, kThemeImageSizeSmall, { { "CantMapImageToActual", "Plexa: err == 0 " } } },
        { kThemeImageCount, kThemeImageSizeNormal,
            { { "InvalidID", "Plexa: inID >= 0 && inID < kThemeImageCount" },
                { "CantMapImageToActual", "Plexa: err == 0 " } } },
    };
    for (const auto& c : cases) {
        // A new log for each case, so the reports of one do not count for the next.
        const ReportLog log;
        EXPECT_EQ(_ThemeImageTile(c.id, c.size, kThemeStateActive, 0, box, picture), paramErr) << c.id;
        EXPECT_EQ(LabelsAndTexts(log), c.reports) << c.id;
    }
}

TEST(ThemeButtonGeometryTest, CodeDrawnKindsHaveFixedBoundsAndBadRequestsAreRefused)
{
    constexpr PxRect kBounds { { 10, 10 }, { 100, 20 } };
    const auto info = [](ThemeButtonKind inKind) { return PxThemeButtonDrawInfo { 0, kThemeStateActive, inKind }; };
    PxRect bounds {};
    const PxThemeButtonDrawInfo inset = info(kThemeBevelButtonInset);
    ASSERT_EQ(PxThemeGetButtonBackgroundBounds(&kBounds, &inset, &bounds), noErr);
    // The background reaches 3 beyond the bounds at the left and right, 4 at the low y edge and 3
    // at the high one: 100 + 6 = 106 and 20 + 7 = 27.
    EXPECT_TRUE(DwRectEqualToRect(bounds, DwRect { { 7, 6 }, { 106, 27 } }));
    ASSERT_EQ(PxThemeGetButtonContentBounds(&kBounds, &inset, &bounds), noErr);
    // The content keeps the full width but starts one unit lower in y, which makes it 21 high.
    EXPECT_TRUE(DwRectEqualToRect(bounds, DwRect { { 10, 9 }, { 100, 21 } }));
    const PxRect upsideDown { { 10, 10 }, { 100, -20 } };
    // A negative height is accepted for the content and refused for the background, so callers
    // cannot count on both to check their rectangle.
    EXPECT_EQ(PxThemeGetButtonContentBounds(&upsideDown, &inset, &bounds), noErr);
    EXPECT_EQ(PxThemeGetButtonBackgroundBounds(&upsideDown, &inset, &bounds), paramErr);

    SInt32 rounded = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricButtonRoundedHeight, &rounded), noErr);
    const PxThemeButtonDrawInfo round = info(kThemeButtonRounded);
    const PxRect tall { { 0, 0 }, { 60, 50 } };
    ASSERT_EQ(PxThemeGetButtonBackgroundBounds(&tall, &round, &bounds), noErr);
    // The height comes from the metric with 6 added, whatever the 50 of the given rectangle.
    EXPECT_EQ(bounds.size.height, rounded + 6);

    PxShapeRef shape = nullptr;
    // Even the refused call hands out a shape, an empty one, and the caller still has to release
    // it.
    EXPECT_EQ(PxThemeGetButtonShape(&kBounds, nullptr, &shape), paramErr);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(PxShapeIsEmpty(shape));
    KyRelease(shape);

    const Bitmap picture(40, 40);
    // The height must be more than 11, so exactly 11 is refused with a report and 11.5 is drawn.
    const PxRect shortInset { { 0, 0 }, { 30, 11 } };
    const PxRect justTallEnough { { 0, 0 }, { 30, 11.5f } };
    {
        const ReportLog log;
        EXPECT_EQ(PxThemeDrawButton(&shortInset, &inset, picture, kPxThemeOrientationInverted, nullptr), paramErr);
        EXPECT_EQ(LabelsAndTexts(log),
            (std::vector<std::pair<std::string, std::string>> { { "TooShort", "Plexa: r->size.height > 11" } }));
    }
    EXPECT_EQ(PxThemeDrawButton(&justTallEnough, &inset, picture, kPxThemeOrientationInverted, nullptr), noErr);

    const PxThemeButtonDrawInfo unknown = info(37);
    const PxRect flat { { 0, 0 }, { 0, 20 } };
    const PxRect negative { { 0, 0 }, { 20, -1 } };
    PxRect label { { 1, 1 }, { 1, 1 } };
    // A rectangle without width is answered before the draw info or the context is needed: both
    // are null here, the call succeeds and the label becomes the zero rectangle.
    EXPECT_EQ(PxThemeDrawButton(&flat, nullptr, nullptr, kPxThemeOrientationNormal, &label), noErr);
    EXPECT_TRUE(DwRectEqualToRect(label, DwRectZero));
    // Set again so that the two refused calls can be seen to leave the label alone.
    label = { { 1, 1 }, { 1, 1 } };
    EXPECT_EQ(PxThemeDrawButton(&kBounds, &unknown, picture, kPxThemeOrientationNormal, &label), paramErr);
    EXPECT_EQ(PxThemeDrawButton(&negative, &inset, picture, kPxThemeOrientationNormal, &label), paramErr);
    EXPECT_EQ(label.size.width, 1);
}

TEST(AppearanceFontsTest, SmoothingKeepsItsSettingForASizeOutOfRange)
{
    Boolean enabled = false;
    UInt16 size = 0;
    EXPECT_EQ(GetThemeFontSmoothing(nullptr, nullptr), paramErr);
    // Either result may be left out, but not both.
    ASSERT_EQ(GetThemeFontSmoothing(nullptr, &size), noErr);
    const UInt16 before = size;
    EXPECT_EQ(SetThemeFontSmoothingInternal(true, 30), paramErr);
    // The outer call succeeds with a size that the internal one refuses. The size in use stays as
    // it was, yet 30 is written to the preferences, as the check below reads back.
    EXPECT_EQ(SetThemeFontSmoothing(true, 30, false), noErr);
    ASSERT_EQ(GetThemeFontSmoothing(&enabled, &size), noErr);
    EXPECT_EQ(size, before);

    UInt16 stored = 0;
    // Passed in as the room available for the value.
    SInt32 storedSize = sizeof(stored);
    ASSERT_EQ(GetAppearancePref(kAppearancePrefsGeneral, 'smos', 0, &storedSize, &stored), noErr);
    EXPECT_EQ(stored, 30);
    EXPECT_EQ(SetViewsFont(0, nullptr, 12, false), unimpErr);
}

TEST(AppearanceFontsTest, StartingUpSmoothsTextFromTheSizeOfTheSystemsScript)
{
    const struct {
        ScriptCode script;
        UInt16 size;
    } cases[] = { { smRoman, 12 }, { smJapanese, 11 } };
    // The system script belongs to the whole process. The guard also puts it back when an ASSERT
    // leaves the test early.
    const ScopeExit restore([] { SetScriptManagerVariable(smSysScript, smRoman); });
    for (const auto& c : cases) {
        SetScriptManagerVariable(smSysScript, c.script);
        // Turns smoothing off and sets a size that neither script expects, so that startup has to
        // change both for the checks to hold.
        ASSERT_EQ(SetThemeFontSmoothingInternal(false, 20), noErr);
        EXPECT_EQ(AppearanceStartup(), noErr) << c.script;
        Boolean enabled = false;
        UInt16 size = 0;
        ASSERT_EQ(GetThemeFontSmoothing(&enabled, &size), noErr);
        EXPECT_TRUE(enabled) << c.script;
        EXPECT_EQ(size, c.size) << c.script;
    }
}

TEST(AppearanceChangesTest, ANewArrowStyleRedrawsTheScrollBarsOfShownWindowsAndTellsTheApplication)
{
    constexpr Rect kWindowBounds { 100, 100, 300, 400 }, kBox { 10, 10, 150, 250 }, kBar { 20, 20, 36, 200 };
    // The scroll bar is embedded in a group box and so does not lie directly in the window's
    // content; the redraw has to reach controls inside other controls.
    const auto makeWindow = [&](ControlRef* outBar) {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kWindowBounds, &window), noErr);
        ControlRef box = nullptr;
        EXPECT_EQ(CreateGroupBoxControl(window, &kBox, nullptr, true, &box), noErr);
        EXPECT_EQ(CreateScrollBarControl(window, &kBar, 0, 0, 10, 1, false, nullptr, outBar), noErr);
        EXPECT_EQ(EmbedControl(*outBar, box), noErr);
        return window;
    };
    ControlRef shownBar = nullptr, hiddenBar = nullptr;
    const WindowRef shown = makeWindow(&shownBar);
    const WindowRef hidden = makeWindow(&hiddenBar);
    const ScopeExit dispose([&] {
        DisposeWindow(shown);
        DisposeWindow(hidden);
    });
    ShowWindow(shown);
    // Clears both marks after the window was shown, so that a mark found later comes from the
    // style change.
    PxViewSetNeedsDisplay(shownBar, false);
    PxViewSetNeedsDisplay(hiddenBar, false);

    std::vector<SInt16> styles;
    // A lambda without captures converts to the handler's function pointer, so the vector travels
    // as the user data.
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* inStyles) -> OSStatus {
        // Would be recorded as it is if the event had no style parameter, and the comparison below
        // would then fail.
        SInt16 style = -1;
        GetEventParameter(inEvent, kEventParamDirectObject, typeShortInteger, nullptr, sizeof style, nullptr, &style);
        static_cast<std::vector<SInt16>*>(inStyles)->push_back(style);
        // Leaves the event open for other handlers.
        return eventNotHandledErr;
    };
    const EventTypeSpec kChanged { kEventClassAppearance, kEventAppearanceScrollBarVariantChanged };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), record, 1, &kChanged, &styles, &handler), noErr);

    // A message about something else must not send the event, so the one recorded later is due to
    // the scroll bar message.
    AppearanceToolboxListener(kToolboxMessageColorPreferencesChanged, nullptr, nullptr);
    EXPECT_TRUE(styles.empty());
    AppearanceToolboxListener(kToolboxMessageScrollBarVariantChanged, nullptr, nullptr);
    // The handler holds a pointer to a local vector, so it must be removed before the test ends.
    // No ASSERT lies between installing and removing it that could leave early.
    RemoveEventHandler(handler);
    ThemeScrollBarArrowStyle style {};
    ASSERT_EQ(GetThemeScrollBarArrowStyle(&style), noErr);
    // A vector of one element also shows that the event was sent once and carried the style now in
    // force.
    EXPECT_EQ(styles, std::vector<SInt16> { static_cast<SInt16>(style) });
    EXPECT_TRUE(PxViewGetNeedsDisplay(shownBar));
    EXPECT_FALSE(PxViewGetNeedsDisplay(hiddenBar));
}

TEST(AppearanceChangesTest, AChangedHighlightIsStoredAndTheMenuBarBandFollowsItsHeight)
{
    RGBColor current {};
    LMGetHiliteRGB(&current);
    EXPECT_EQ(SetHighlightColor(&current, false), noErr);
    // The colour is the process's and its preferences': the tests after this one see the one it found.
    const ScopeExit restore([&] { SetHighlightColor(&current, false); });
    RGBColor changed = current;
    // Flipping a bit gives a different blue whatever the value was, without overflow.
    changed.blue ^= 0x1000;
    ASSERT_EQ(SetHighlightColor(&changed, false), noErr);
    RGBColor now {}, stored {};
    // The colour is read twice, from the running process and from the preferences, because the
    // call must change both.
    LMGetHiliteRGB(&now);
    EXPECT_EQ(now.blue, changed.blue);
    SInt32 size = sizeof(stored);
    ASSERT_EQ(GetAppearancePref(kAppearancePrefsGeneral, 'hili', 0, &size, &stored), noErr);
    EXPECT_EQ(stored.blue, changed.blue);

    // GetGrayRgn gives the region that is in use, so a copy is needed to compare with after it has
    // changed.
    const auto gray = OwnedRegion::CopyOf(GetGrayRgn());
    // Equal old and new heights must leave the region as it is.
    ResetMenuBarHeight(22, 22);
    EXPECT_TRUE(EqualRgn(gray, GetGrayRgn()));
    const Rect screen = (*GetMainDevice())->gdRect;
    // The strip between the old height and the new one, 22 to 44 below the top of the screen,
    // which the taller menu bar takes over.
    const OwnedRegion band(MakeRect(screen.left, screen.top + 22, screen.right, screen.top + 44));
    ResetMenuBarHeight(22, 44);
    const OwnedRegion overlap;
    SectRgn(GetGrayRgn(), band, overlap);
    EXPECT_TRUE(EmptyRgn(overlap));
    // Going back must return the whole strip. It also leaves the gray region as it was for the
    // tests that follow.
    ResetMenuBarHeight(44, 22);
    EXPECT_TRUE(EqualRgn(gray, GetGrayRgn()));
}

}
