// Views written to an archive and read back, and views describing themselves.
#include "ViewTest.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/KyValues.h"

#include "Support/ReportLog.h"
#include "Support/TestFolder.h"

#include <Platform/Files.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Sends views through an archive and compares the copies with what was set, and checks the text
// that views print about themselves. Whole views go through RoundTrip, while WrittenKeys gives a
// single encoding call an archive of its own and shows which keys it wrote and how wide its
// numbers are. The printing tests capture standard output or standard error around a call, or read
// the file it wrote. A view from Make has its archiving-ignored flag cleared before it is archived
// as an object.
TEST_F(ViewTest, StateLayoutAndPersistentPropertiesSurviveAnArchive)
{
    const PxViewRef view = Make(nullptr, Box(10, 20, 100, 50));
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(view), false);
    // The maximum is raised first, so that 40000 is within the range when it is set. Both numbers
    // are above 32767, so passing through a signed 16-bit field would change them.
    PxViewSetMaximum(view, 70000);
    PxViewSetValue(view, 40000);
    PxViewSetEnabled(view, false);
    PxViewSetID(view, { 'abcd', 7 });
    SetControlTitleWithKyString(view, KYSTR("Name"));
    SetControlProperty(view, 'test', 'keep', 4, "kept");
    SetControlProperty(view, 'test', 'drop', 4, "lost");
    // Only 'keep' is made persistent; 'drop' stays as it was set and must be missing from the
    // copy.
    ChangeControlPropertyAttributes(view, 'test', 'keep', kControlPropertyPersistent, 0);
    PxLayoutInfo layout {};
    // 2.5 is exact in binary, which lets the offset be compared for equality after the archive.
    layout.position.x = { nullptr, kPxLayoutPositionCenter, 2.5 };
    PxViewSetLayoutInfo(view, &layout);
    // Suspended so that the archive has an inactive layout to carry; the last check looks for it
    // in the copy.
    PxViewSuspendLayout(view);

    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    // The copy belongs to decoded and must not be used after it.
    const PxViewRef copy = AsControl(decoded);

    EXPECT_EQ(FrameOf(copy), Box(10, 20, 100, 50));
    EXPECT_EQ(PxViewGetValue(copy), 40000);
    EXPECT_FALSE(IsControlEnabled(copy));
    EXPECT_TRUE(KyEqual(Adopted(PxViewCopyText(copy)), KYSTR("Name")));
    // The property is four bytes without a terminator. The fifth byte stays zero and ends the
    // string for the comparison below.
    char bytes[5] {};
    OptionBits attributes = 0;
    EXPECT_EQ(GetControlProperty(copy, 'test', 'drop', 4, nullptr, bytes), controlPropertyNotFoundErr);
    GetControlProperty(copy, 'test', 'keep', 4, nullptr, bytes);
    GetControlPropertyAttributes(copy, 'test', 'keep', &attributes);
    EXPECT_STREQ(bytes, "kept");
    EXPECT_EQ(attributes, kControlPropertyPersistent);

    // Cleared so that the checks below cannot pass on the values that were set on the original.
    layout = {};
    PxViewGetLayoutInfo(copy, &layout);
    EXPECT_EQ(layout.position.x.kind, kPxLayoutPositionCenter);
    EXPECT_EQ(layout.position.x.offset, 2.5);
    EXPECT_FALSE(PxViewIsLayoutActive(copy));
}

// A localized help text comes back as a plain one; a property's size is not cut to 16 bits on the way.
TEST_F(ViewTest, HelpContentAndALargePropertySurviveAnArchive)
{
    const PxViewRef view = Make(nullptr, Box(0, 0, 40, 20));
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(view), false);
    // The negative top shows whether the rectangle's sign survives.
    HMHelpContentRec help { kHMHelpVersion, { -5, 10, 300, 400 }, kHMOutsideBottomCenterAligned, {} };
    help.content[kHMMinimumContentIndex] = { kHMKyStringLocalizedContent, { KYSTR("Hilfe für Ärzte") } };
    help.content[kHMMaximumContentIndex] = { kHMKyStringContent, { KYSTR("Mehr") } };
    ASSERT_EQ(HMSetControlHelpContent(view, &help), noErr);
    // 70000 is beyond the 65535 that 16 bits can hold: a size cut to them would come back as 4464.
    // The different last byte shows that the end arrived as well.
    std::vector<char> large(70000, 'x');
    large.back() = 'y';
    SetControlProperty(view, 'test', 'larg', UInt32(large.size()), large.data());
    ChangeControlPropertyAttributes(view, 'test', 'larg', kControlPropertyPersistent, 0);

    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    const PxViewRef copy = AsControl(decoded);
    HMHelpContentRec read {};
    ASSERT_EQ(HMGetControlHelpContent(copy, &read), noErr);
    EXPECT_EQ(read.version, kHMHelpVersion);
    EXPECT_EQ(read.tagSide, kHMOutsideBottomCenterAligned);
    const Rect hotRect { -5, 10, 300, 400 };
    EXPECT_TRUE(EqualRect(&read.absHotRect, &hotRect));
    for (const auto& [index, text] :
        { std::pair(kHMMinimumContentIndex, "Hilfe für Ärzte"), std::pair(kHMMaximumContentIndex, "Mehr") }) {
        // The record is packed: its fields are copied out before they are compared.
        const OSType contentType = read.content[index].contentType;
        EXPECT_EQ(contentType, OSType { kHMKyStringContent }) << text;
        EXPECT_EQ(ToStdString(read.content[index].u.tagKyString), text);
    }

    // One byte more than was written, so that a property that grew on the way shows in size.
    std::vector<char> back(large.size() + 1);
    UInt32 size = 0;
    EXPECT_EQ(GetControlProperty(copy, 'test', 'larg', UInt32(back.size()), &size, back.data()), noErr);
    EXPECT_EQ(size, large.size());
    EXPECT_TRUE(std::equal(large.begin(), large.end(), back.begin()));
}

TEST_F(WindowedViewTest, TheDumpDescribesEachViewOnALine)
{
    const PxViewRef view = Make(fRoot, Box(10, 20, 100, 50));
    // The number does not fit in 16 bits, so an ID shortened in printing would not match.
    PxViewSetID(view, { 'abcd', 16777217 });
    PxViewSetEnabled(view, false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DebugPrintControlHierarchy(fWindow), noErr);
    DebugPrintControl(view);
    const std::string text = testing::internal::GetCapturedStdout();
    // Box gives left, top, width and height, while the dump gives top, left, bottom and right:
    // (10, 20, 100, 50) is printed as 20, 10, 70, 110. The pieces are searched for one by one, so
    // their order and the text between them are left open.
    for (const char* piece : { "Window found. Dumping views...\n",
             "<orvl/base> ( \"\" ), ID 'abcd'/16777217, tlbr (20,10,70,110), Embedder, Vis, ", ", Dis, Comp",
             "Allows Subviews\n", ": 20 10 70 110\n" })
        EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

// The window's title is written in the same characters as the view's own, whatever its script and length.
TEST_F(WindowedViewTest, TheDebugInformationGivesTheWindowsTitleWhole)
{
    // Latin, Greek and Chinese characters in UTF-8, then 300 more bytes, which takes the title
    // past the 255 that a Pascal string can hold.
    const std::string title = "Fen\xC3\xAAtre \xCE\xA9 \xE6\x96\x87\xE6\xA1\xA3 " + std::string(300, 'x');
    ASSERT_EQ(SetWindowTitleWithKyString(fWindow, MakeString(title).Get()), noErr);
    const PxViewRef view = Make(fRoot, Box(10, 20, 100, 50));
    testing::internal::CaptureStdout();
    DebugPrintControl(view);
    const std::string text = testing::internal::GetCapturedStdout();
    // The closing quote and the line end are part of the search, so a title that is cut short or
    // has something after it does not match.
    EXPECT_NE(text.find(" \"" + title + "\"\n"), std::string::npos) << text;
}

TEST_F(WindowedViewTest, ADumpToAFileReplacesWhatTheFileHeld)
{
    const std::string folderPath = std::filesystem::canonical(TestFolder()).string();
    const std::string path = folderPath + "/dump.txt";
    // The old content is long and made of one letter, so that whatever is left of it shows up as
    // "xx" below.
    std::ofstream(path) << std::string(4096, 'x');
    FSRef folder {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folderPath.c_str()), &folder, nullptr), noErr);
    FSCatalogInfo info {};
    ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    // A Pascal string: the length byte 8, then the eight characters. The literal is split because
    // the "d" is a hexadecimal digit and would otherwise be read as part of the \x escape.
    const unsigned char name[] = "\x08"
                                 "dump.txt";
    FSSpec spec {};
    ASSERT_EQ(FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), name, &spec), noErr);

    EXPECT_EQ(DumpControlHierarchy(fWindow, &spec), noErr);
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    // A backward search that starts at position 0 can match only there, so this asks whether the
    // text begins with these words.
    EXPECT_EQ(text.str().rfind("Dumping info for window 0x", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("Window found. Dumping views...\n"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("xx"), std::string::npos) << "the old content is gone";
    EXPECT_EQ(DumpControlHierarchy(fWindow, nullptr), paramErr);
}

TEST_F(ViewTest, ADumpOfAWindowWithoutViewsSaysSoAndSucceeds)
{
    constexpr Rect kContent { 100, 100, 200, 200 };
    WindowRef window = nullptr;
    // The window gets no root control and no compositing attribute, so there is no view to list.
    // The dump must still return noErr.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kContent, &window), noErr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DebugPrintControlHierarchy(window), noErr);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("No view information for given window found.\n"), std::string::npos) << text;
    DisposeWindow(window);
}

TEST_F(WindowedViewTest, APopupGroupBoxKeepsItsLookItsMenuAndItsSubviewsThroughAnArchive)
{
    const Rect area { 20, 20, 120, 220 };
    ControlRef popup = nullptr;
    // The -1 is the title width and asks for it to be measured; the last check of the test looks
    // for that in the copy.
    ASSERT_EQ(CreatePopupGroupBoxControl(
                  fWindow, &area, KYSTR("Show:"), false, kControlPopupButtonNoMenuID, true, -1, 0, kFaceBold, &popup),
        noErr);
    MenuRef menu = nullptr;
    CreateNewMenu(210, 0, &menu);
    for (const KyStringRef name : { KYSTR("Small"), KYSTR("Large") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    // The menu is handed over under the owned-menu tag, so the test does not dispose of it.
    ASSERT_EQ(SetControlData(popup, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu), noErr);
    // Only the subview has the flag cleared. The pop-up itself is left as it was created and must
    // be archived all the same.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(Make(popup, Box(10, 40, 30, 20))), false);

    const Ref<KyTypeRef> decoded = RoundTrip(popup);
    ASSERT_NE(decoded.Get(), nullptr) << "a pop-up is archived";
    const ControlRef copy = AsControl(decoded);
    UInt32 features = 0;
    GetControlFeatures(copy, &features);
    EXPECT_NE(features & kControlHasSpecialBackground, 0u) << "still a secondary group box";
    UInt16 subviews = 0;
    CountSubControls(copy, &subviews);
    EXPECT_EQ(subviews, 1);
    const MenuRef copied = GetControlPopupMenuHandle(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(CountMenuItems(copied), 2);
    // The menu was given by reference, so its own ID of 210 does not become the control's menu ID.
    EXPECT_EQ(GetControlPopupMenuID(copy), kControlPopupButtonNoMenuID);

    testing::internal::CaptureStdout();
    DebugPrintControl(copy);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("Bold"), std::string::npos) << text;
    // Only the rest of this one line is searched for "Yes", so that a "Yes" elsewhere in the
    // printout cannot satisfy the check.
    const size_t measured = text.find("Title Width Auto");
    ASSERT_NE(measured, std::string::npos) << text;
    EXPECT_NE(text.substr(measured, text.find('\n', measured) - measured).find("Yes"), std::string::npos)
        << "a measured title width reads back as measured";
}

// A change adds the set flags and then takes the cleared ones away; a request with a flag that is not one, or with
// nothing to change, is reported and changes nothing.
TEST_F(ViewTest, TheDebugFlagsChangeOnlyByAValidRequestThatChangesSomething)
{
    // Clears both flags first, whatever an earlier test left behind, because the rows below count
    // from 0.
    _PxViewChangeDebugFlags(0, kPxViewDebugFlashDirtyArea | kPxViewDebugFlashInvalidation);
    // Each row starts from the flags that the row before it left, so their order matters. The
    // first sets 3 and then clears 1, going from 0 through 3 to 2; the four after it either change
    // nothing or are refused, so 2 stays. Setting 1 then gives 3, and clearing 3 gives 0. In the
    // row with 1 and 8 the valid 1 is not set either, because the 8 spoils the whole request.
    const struct {
        OptionBits set;
        OptionBits clear;
        // The flags expected after the call, not an argument to it.
        OptionBits flags;
        // The report expected from the call, or null where there must be none.
        const char* label;
    } changes[] = {
        { 3, 1, 2, nullptr },
        { 1, 1, 2, "NoSpecifiedChanges" },
        { 0, 0, 2, "NoSpecifiedChanges" },
        { 4, 0, 2, "InvalidOptionsToSet" },
        { 1, 8, 2, "InvalidOptionsToClear" },
        { 1, 0, 3, nullptr },
        { 0, 3, 0, nullptr },
    };
    for (const auto& c : changes) {
        // A new log for each row, so that a label reported for one row cannot count for the next.
        const ReportLog reports;
        _PxViewChangeDebugFlags(c.set, c.clear);
        EXPECT_EQ(_PxViewGetDebugFlags(), c.flags) << c.set << " " << c.clear;
        EXPECT_TRUE(c.label != nullptr ? reports.HasLabel(c.label) : reports.Reports().empty())
            << c.set << " " << c.clear;
    }
}

TEST_F(ViewTest, TheLayoutInfoNamesEachBindingScaleAndPositionInUse)
{
    const PxViewRef view = Make(nullptr, Box(10, 20, 100, 50));
    const PxViewRef other = Make(nullptr, Box(0, 0, 10, 10));
    const auto printed = [](PxViewRef inView) {
        testing::internal::CaptureStderr();
        _PxViewPrintLayoutInfo(inView);
        return testing::internal::GetCapturedStderr();
    };
    // Builds the address in the form that the printout uses: upper-case digits, padded with zeros
    // to at least eight. An address of 1a2b3c becomes 0x001A2B3C.
    const std::string address = [](const void* inView) {
        char text[32];
        std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inView)));
        return std::string(text);
    }(other);
    EXPECT_NE(printed(view).find("No layout info for this view.\n"), std::string::npos);

    PxLayoutInfo layout {};
    // The same kind is printed by edge and axis: the minimum is "Top" here, the maximum is "Right"
    // for a binding or a position on the x axis, and the centre on the y axis is "VCenter".
    layout.binding.top = { other, kPxLayoutBindMin, 5 };
    layout.binding.right = { other, kPxLayoutBindMax, 1.5 };
    layout.scale.y = { other, 0, 0.25 };
    layout.position.x = { other, kPxLayoutPositionMax, 2 };
    layout.position.y = { other, kPxLayoutPositionCenter, 0 };
    ASSERT_EQ(PxViewSetLayoutInfo(view, &layout), noErr);
    const std::string text = printed(view);
    // Adding an empty std::string gives the first element the same type as the others, which a
    // braced list in a range-for needs to compile.
    for (const std::string& line :
        { "Layout active state: kActive\n" + std::string(), "Binding top: Top of " + address + " offset by 5.00\n",
            "Binding right: Right of " + address + " offset by 1.50\n", "Scaling Y-axis: 0.25 of " + address + "\n",
            "Position X-axis: Right of " + address + " offset by 2.00\n",
            "Position Y-axis: VCenter of " + address + " offset by 0.00\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // Entries left zeroed in the layout must not be printed at all.
    for (const char* unused : { "Binding left", "Binding bottom", "Scaling X-axis" })
        EXPECT_EQ(text.find(unused), std::string::npos) << unused;

    const ReportLog reports;
    // A null view prints nothing; the mistake shows only as a report.
    EXPECT_EQ(printed(nullptr), "");
    EXPECT_TRUE(reports.HasLabel("BadParam"));
}

TEST_F(WindowedViewTest, TheDrawingTestRedrawsTheViews)
{
    Note(Make(fRoot), kEventControlDraw, "draw");
    const PxPerfInfo info { 3, 50 };
    PxPerfResults results {};
    // The results pointer is required, and without it the call returns paramErr.
    EXPECT_EQ(PxPerfTestDrawWindow(fWindow, &info, nullptr), paramErr);
    EXPECT_EQ(PxPerfTestDrawWindow(fWindow, &info, &results), noErr);
    EXPECT_GE(TakeLog().size(), 103u);
}

/// The keys that one call writes into an archive of its own, with their values as they are read back.
class WrittenKeys {
public:
    // Runs the given call on a new archive, closes that archive and opens its data for reading;
    // only the reader is kept. The checks are EXPECT because gtest's ASSERT macros cannot be used
    // in a constructor.
    explicit WrittenKeys(const std::function<OSStatus(PxArchiveRef)>& inWrite)
    {
        Ref<PxArchiveRef> writer;
        Ref<KyDataRef> data;
        EXPECT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        EXPECT_EQ(inWrite(writer), noErr);
        EXPECT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
        EXPECT_EQ(PxArchiveCreateForDecoding(data, 0, fReader.Out()), noErr);
    }

    // The status is dropped on purpose: a key that cannot be read leaves the value null, and Has
    // takes that as absent.
    Ref<KyTypeRef> Value(const char* inKey) const
    {
        Ref<KyTypeRef> value;
        PxArchiveCopyDecodedKyType(fReader, MakeString(inKey), value.Out());
        return value;
    }
    bool Has(const char* inKey) const { return Value(inKey) != nullptr; }
    // The temporary from Value lives to the end of the expression, which keeps the string alive
    // while its text is copied.
    std::string Text(const char* inKey) const { return ToStdString(KyCast<KyStringRef>(Value(inKey).Get())); }
    /// The number's width and value.
    std::pair<KyNumberType, SInt32> Number(const char* inKey) const
    {
        const Ref<KyTypeRef> value = Value(inKey);
        const auto number = KyCast<KyNumberRef>(value.Get());
        SInt32 number32 = 0;
        // A missing key or a value that is no number gives a pair of zeros.
        if (number == nullptr)
            return {};
        KyNumberGetValue(number, kKyNumberSInt32Type, &number32);
        // The type comes from the stored number and not from the 32-bit read above, so a 2 written
        // in 16 bits is told apart from a 2 written in 32.
        return { KyNumberGetType(number), number32 };
    }

private:
    Ref<PxArchiveRef> fReader;
};

WrittenKeys KeysOfView(PxViewRef inView)
{
    // Calls the view's Encode directly, so the keys lie at the top of the archive, where
    // WrittenKeys looks, and the view's archiving-ignored flag need not be touched.
    return WrittenKeys([&](PxArchiveRef inArchive) { return PxView::FindPxView(inView)->Encode(inArchive); });
}

// The keys that a new view must leave out. "PxClassicFeatures" is not among them, because even a
// new view writes it.
constexpr const char* kViewKeys[] = { "PxFrame", "PxBounds", "PxEnabled", "PxVisible", "PxValue", "PxMinimum",
    "PxMaximum", "PxViewSize", "PxControlSize", "PxTitle", "PxFeatures", "PxAttributes", "PxCommandID", "PxSignature",
    "PxID", "PxHelpText", "PxExtendedHelp", "PxHelpDisplaySide", "PxHelpHotRect", "PxPropertyCreators",
    "PxPropertyTags", "PxPropertyValues", "PxLayoutActive", "PxLayoutVersion" };

TEST_F(ViewTest, AViewWritesOnlyWhatDiffersFromANewViewInItsOwnTextAndWidths)
{
    PxObjectRef object = nullptr;
    // Created straight from the class ID and not through Make, so that nothing has been set on it
    // before the first look at its keys.
    ASSERT_EQ(PxObjectCreate(kPxViewClassID, NewEvent(kEventClassPxObject, kEventPxObjectInitialize), &object), noErr);
    const auto fresh = reinterpret_cast<PxViewRef>(object);
    const WrittenKeys none = KeysOfView(fresh);
    for (const char* key : kViewKeys)
        EXPECT_FALSE(none.Has(key)) << key;
    // Every view reports that it answers data requests and region requests as it is initialised.
    EXPECT_EQ(none.Number("PxClassicFeatures"),
        std::pair(
            KyNumberType { kKyNumberSInt32Type }, SInt32 { kControlSupportsDataAccess | kControlSupportsGetRegion }));

    // With a height of 0 the frame is empty and counts as nothing to write, although its origin
    // and width are set.
    SetFrame(fresh, Box(10, 20, 100, 0));
    EXPECT_FALSE(KeysOfView(fresh).Has("PxFrame")) << "an empty frame";
    SetFrame(fresh, Box(10, 20, 100, 50));
    PxViewSetVisible(fresh, true);
    PxViewSetEnabled(fresh, false);
    PxViewSetViewSize(fresh, 100);
    const WrittenKeys some = KeysOfView(fresh);
    // The frame is written as text, origin before size, with six decimals to each number.
    EXPECT_EQ(some.Text("PxFrame"), "{{10.000000, 20.000000}, {100.000000, 50.000000}}");
    // Outside a window a shown view is latent: it writes that state.
    EXPECT_EQ(some.Number("PxVisible"), std::pair(KyNumberType { kKyNumberSInt16Type }, SInt32 { 2 }));
    // Disabling is a difference from a new view, so the 0 is written. The state takes 16 bits,
    // while the view size below takes 32.
    EXPECT_EQ(some.Number("PxEnabled"), std::pair(KyNumberType { kKyNumberSInt16Type }, SInt32 { 0 }));
    EXPECT_EQ(some.Number("PxViewSize"), std::pair(KyNumberType { kKyNumberSInt32Type }, SInt32 { 100 }));
    // The object is held by a plain pointer, so the test gives up its reference itself.
    KyRelease(fresh);
}

TEST_F(ViewTest, AFontStyleWritesTheFieldsOfItsFlagsAndReadsBackOnlyThose)
{
    ControlFontStyleRec style {};
    // Only the size is flagged. The font is set to 4 without its flag and must therefore stay out
    // of the archive.
    style.flags = kControlUseSizeMask;
    style.size = 13;
    style.font = 4;
    const WrittenKeys sized([&](PxArchiveRef inArchive) { return PxView::EncodeFontStyle(inArchive, style); });
    EXPECT_EQ(sized.Number("PxFontStyleFlags"),
        std::pair(KyNumberType { kKyNumberSInt16Type }, SInt32 { kControlUseSizeMask }));
    EXPECT_EQ(sized.Number("PxFontStyleSize"), std::pair(KyNumberType { kKyNumberSInt16Type }, SInt32 { 13 }));
    for (const char* key : { "PxFontStyleFont", "PxFontStyleStyle", "PxFontStyleMode", "PxFontStyleJust",
             "PxFontStyleForeColor", "PxFontStyleBackColor" })
        EXPECT_FALSE(sized.Has(key)) << key;

    style = {};
    style.flags = kControlUseForeColorMask;
    style.foreColor = { 65535, 0, 32768 };
    const WrittenKeys colored([&](PxArchiveRef inArchive) { return PxView::EncodeFontStyle(inArchive, style); });
    EXPECT_EQ(colored.Text("PxFontStyleForeColor"), "{ 65535, 0, 32768 }");

    // With no flags set, not even the flags key is written.
    style = {};
    const WrittenKeys plain([&](PxArchiveRef inArchive) { return PxView::EncodeFontStyle(inArchive, style); });
    EXPECT_FALSE(plain.Has("PxFontStyleFlags"));
}

TEST_F(ViewTest, SubviewsAreWrittenLastFirstAndComeBackInTheirOrder)
{
    const PxViewRef parent = Make(nullptr);
    // The frames differ only in their left edge, 1, 2 and 3, by which the copies are recognised
    // later.
    const PxViewRef a = Make(parent, Box(1, 0, 10, 10)), b = Make(parent, Box(2, 0, 10, 10)),
                    c = Make(parent, Box(3, 0, 10, 10));
    for (const PxViewRef view : { parent, a, b, c })
        PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(view), false);
    // The order is read from the parent and not assumed, so the test does not depend on which end
    // Make adds a subview to.
    std::vector<PxViewRef> order;
    for (PxViewRef view = PxViewGetFirstSubview(parent); view != nullptr; view = PxViewGetNextView(view))
        order.push_back(view);
    ASSERT_EQ(order.size(), 3u);

    const WrittenKeys written(
        [&](PxArchiveRef inArchive) { return PxView::FindPxView(parent)->EncodeEmbeddedSubviews(inArchive); });
    // Kept in a reference of its own, because the array and the copies inside it are borrowed from
    // it.
    const Ref<KyTypeRef> value = written.Value("PxSubViews");
    const auto listed = KyCast<KyArrayRef>(value.Get());
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(KyArrayGetCount(listed), 3);
    // Read back, the subviews are copies: each is known by the frame it was given.
    std::vector<PxRect> frames;
    for (KyIndex index = 0; index < 3; ++index)
        frames.push_back(FrameOf(static_cast<PxViewRef>(const_cast<void*>(KyArrayGetValueAtIndex(listed, index)))));
    // The expected list is the parent's order reversed: if the parent lists 3, 2, 1, the archive
    // must hold 1, 2, 3.
    std::vector<PxRect> lastFirst;
    for (auto view = order.rbegin(); view != order.rend(); ++view)
        lastFirst.push_back(FrameOf(*view));
    EXPECT_EQ(frames, lastFirst);
}

}
