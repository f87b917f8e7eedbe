// Hyperlinks of a Unicode engine: attached to the runs of a range with the link's look, found again by their runs,
// removed with each run's own look restored, and written and read run by run.

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "UnicodeEngineFixture.h"

#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>

#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Scripts.h>

namespace {

struct EngineLinksFixture : UnicodeEngineFixture {
    // Null stands for both cases, no run at the offset and a run without the attribute, so the
    // tests can compare the answer directly.
    CHyperLink* LinkAt(SInt32 inOffset) const
    {
        const CRunObject* run = fEngine->CharToRun({ inOffset, false });
        CHyperLink* link = nullptr;
        return run != nullptr && run->GetAttributeValue(kAttrHyperLink, &link) ? link : nullptr;
    }
    // Unlike LinkAt, this does not check for a missing run, and the cast takes the run to be a
    // text run. The offset must lie on a character of the text.
    RGBColor ColorAt(SInt32 inOffset) const
    {
        return static_cast<CSkTextRun*>(fEngine->CharToRun({ inOffset, false }))->GetForeColor();
    }
    /// A URL for the caller to release.
    static KyURLRef MakeURL(const char* inAddress)
    {
        const KyStringRef address = KyStringCreateWithCString(nullptr, inAddress, kKyStringEncodingUTF8);
        const KyURLRef url = KyURLCreateWithString(nullptr, address, nullptr);
        KyRelease(address);
        return url;
    }
    // The attribute's value is the pointer itself, written into a zeroed buffer. A null link gives
    // the modifier that takes links away, so attaching and removing go through the same call.
    static AttrObjModifier LinkModifier(CHyperLink* inLink)
    {
        TAttrValueBuffer value {};
        SetAttrBufferValue(value.data(), inLink);
        return AttrObjModifier(kAttrHyperLink, value.data(), static_cast<UInt32>(value.size()), 0);
    }
};

}

TEST_F(EngineLinksFixture, ALinkTakesItsLookAndGivesTheRunsTheirOwnBack)
{
    ASSERT_EQ(SetText(u"see the link here"), noErr);
    // Taken before the link is attached, since this is the look that must come back when it goes.
    const RGBColor plain = ColorAt(8);
    const KyURLRef url = MakeURL("https://example.org");
    CHyperLink* link = CDozazirudu::CreateHyperLink(url);
    ASSERT_NE(link, nullptr);
    // The test's own reference keeps the link alive after the runs let go of it. DeReference at
    // the end balances it.
    link->Reference();
    EXPECT_EQ(CDozazirudu::CreateHyperLink(nullptr), nullptr);

    fEngine->AttachDataToRangeRuns({ 8, 12 }, LinkModifier(link), false);
    // The word "link" covers offsets 8 to 11. The range's end is exclusive, so 7 and 12, the
    // spaces around it, must stay without a link.
    EXPECT_EQ(LinkAt(8), link);
    EXPECT_EQ(LinkAt(11), link);
    EXPECT_EQ(LinkAt(7), nullptr);
    EXPECT_EQ(LinkAt(12), nullptr);
    const RGBColor linked = ColorAt(9);
    EXPECT_FALSE(EqualRGB(linked, plain)) << "the link has a look of its own";
    constexpr RGBColor kNotPressedYet { 0x1A1A, 0x1A1A, 0xFFFF };
    EXPECT_TRUE(EqualRGB(linked, kNotPressedYet)) << linked.red << " " << linked.green << " " << linked.blue;

    SInt32 first = -1, last = -1;
    // An empty range inside the link is enough to find it whole. The answer is a pair of run
    // indexes, first and last inclusive, so they are turned back into offsets through the run
    // table before comparing.
    fEngine->GetHyperLinkRunRange({ 10, 10 }, link, &first, &last);
    EXPECT_GE(first, 0);
    EXPECT_EQ(fEngine->GetRunsRanges()->GetRangeStart(first), 8);
    EXPECT_EQ(fEngine->GetRunsRanges()->GetRangeEnd(last), 12);

    // The runs have to return to the color they had before, which shows that the link's look lies
    // over a run's own attributes and does not replace them.
    fEngine->AttachDataToRangeRuns({ 8, 12 }, LinkModifier(nullptr), false);
    EXPECT_EQ(LinkAt(9), nullptr);
    EXPECT_TRUE(EqualRGB(ColorAt(9), plain)) << "the run's own look comes back";
    link->DeReference();
    KyRelease(url);
}

// The pointers are test values and stand for no objects. The last two have all 32 low bits clear
// and differ from null in the upper half alone, so a check that looked at the value as a 32-bit
// number would wrongly remove the data.
TEST(EngineLinksTest, OnlyAWholeNullPointerRemovesTheData)
{
    const struct {
        uintptr_t pointer;
        bool removes;
    } cases[] = { { 0, true }, { 1, false }, { uintptr_t(1) << 32, false }, { ~uintptr_t(0) << 32, false } };
    for (const auto& c : cases) {
        TAttrValueBuffer value {};
        SetAttrBufferValue(value.data(), reinterpret_cast<const void*>(c.pointer));
        const AttrObjModifier modifier(kAttrHyperLink, value.data(), static_cast<UInt32>(value.size()), 0);
        EXPECT_EQ(CDozazirudu::RemovesAttachedData(modifier), c.removes) << std::hex << c.pointer;
    }
}

TEST_F(EngineLinksFixture, SystemDefaultsRemakeTheFontTableForTheClient)
{
    const SInt32 before = fEngine->GetFontDefaults()->CountElements();
    // The client kind is set before the defaults are remade, because the font table is built for
    // the client known at that time.
    fEngine->SetIsSystemClient(true);
    fEngine->SetSystemDefault();
    ASSERT_NE(fEngine->GetFontDefaults(), nullptr);
    EXPECT_EQ(fEngine->GetFontDefaults()->CountElements(), before) << "every script keeps a description";
    EXPECT_NE(fEngine->GetFontDefaults()->FindSkFontSizeForScript(smSystemScript), 0);
    // Text set afterwards shows that the engine works with the new table and holds nothing of the
    // one before.
    ASSERT_EQ(SetText(u"typed"), noErr);
    EXPECT_EQ(Text(), u"typed");
}

TEST_F(EngineLinksFixture, TheLinksOfTheRunsGoOutAndComeBackThroughAStream)
{
    ASSERT_EQ(SetText(u"see the link here"), noErr);
    // A bold stretch keeps its own run once the link goes.
    TAttrValueBuffer face {};
    SetAttrBufferValue<SInt32>(face.data(), kFaceBold);
    // Bold is added to the range, which splits the text into the runs 0 to 8, 8 to 12 and 12 to
    // 17. Links are read back run by run, so the runs must divide the text as they did when the
    // links were written.
    fEngine->UpdateRangeRuns(
        { 8, 12 }, AttrObjModifier(kAttrFace, face.data(), static_cast<UInt32>(face.size()), kUpdateAddFace), true);
    const KyURLRef url = MakeURL("https://example.org/a");
    CHyperLink* link = CDozazirudu::CreateHyperLink(url);
    ASSERT_NE(link, nullptr);
    link->Reference();
    fEngine->AttachDataToRangeRuns({ 8, 12 }, LinkModifier(link), false);
    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(fEngine->WriteHyperLinks(&stream), noErr);

    // The link is taken off after writing, so that the one found later can have come from the
    // stream alone. The position goes back to the start before reading.
    fEngine->AttachDataToRangeRuns({ 8, 12 }, LinkModifier(nullptr), false);
    ASSERT_EQ(LinkAt(9), nullptr);
    stream.SetPosition(0);
    ASSERT_EQ(fEngine->ReadHyperLinks(&stream), noErr);
    ASSERT_NE(LinkAt(9), nullptr);
    // The link read back is compared by its URL, since it need not be the object that was written.
    EXPECT_EQ(LinkAt(9)->CompareWithURL(url), kKyCompareEqualTo);
    EXPECT_EQ(LinkAt(2), nullptr);
    EXPECT_EQ(LinkAt(14), nullptr);

    // A stream that ends too soon stops the pass with the run's error.
    CHandleStream empty;
    empty.IHandleStream();
    EXPECT_NE(fEngine->ReadHyperLinks(&empty), noErr);
    stream.Free();
    empty.Free();
    link->DeReference();
    KyRelease(url);
}

// Follows the retain count: 1 from creation, 2 while the engine holds it, 3 once the information
// is handed out, 2 after the caller's release, and 1 when the engine is given null.
TEST_F(EngineLinksFixture, TheEventInformationHoldsItsOwnDictionaryAndHandsOutARetainedOne)
{
    KyMutableDictionaryRef targets =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    fEngine->ManageTalvinEventDictionary(targets);
    // Handing over the dictionary the engine already holds must not add a second reference, or it
    // would outlive the engine's hold on it.
    fEngine->ManageTalvinEventDictionary(targets);
    EXPECT_EQ(KyGetRetainCount(targets), 2);
    RUVTalvinEventInfo info {};
    fEngine->GetTalvinEventInfo(&info);
    EXPECT_EQ(info.fDictionary, targets);
    EXPECT_EQ(KyGetRetainCount(targets), 3);
    KyRelease(info.fDictionary);
    // A null record is accepted and retains nothing, which the count of 1 below also proves.
    fEngine->GetTalvinEventInfo(nullptr);
    fEngine->ManageTalvinEventDictionary(nullptr);
    EXPECT_EQ(KyGetRetainCount(targets), 1);
    KyRelease(targets);
}

TEST(ContextualMenuTest, TheSpellingItemsAndTheirSeparatorsAreTakenOut)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    // The items to remove stand first, last and three in a row. Item numbers close up after a
    // removal, so a pass that steps forward after removing one would skip its neighbor.
    const MenuCommand commands[] = { 'spme', 'copy', 'sep2', 'igsp', 'lrwd', 'past', 'sep3' };
    for (const MenuCommand command : commands)
        AppendMenuItemTextWithKyString(menu, KYSTR("item"), 0, command, nullptr);
    RemoveSpellCheckingItemsFromContextualMenu(menu);
    // Menu items are numbered from 1, and the two that stay keep their order.
    ASSERT_EQ(CountMenuItems(menu), 2);
    MenuCommand first = 0, second = 0;
    GetMenuItemCommandID(menu, 1, &first);
    GetMenuItemCommandID(menu, 2, &second);
    EXPECT_EQ(std::pair(first, second), std::pair(MenuCommand('copy'), MenuCommand('past')));
    DisposeMenu(menu);
}
