// The editor's toolbar, its customisation sheet and the help tags of its items, and the about box from the
// application's menu, all on the in-memory screen.

#include "EditorFixture.h"
#include "HelpTags/HelpTagEngine.h"
#include "Support/KyValues.h"
#include "Toolbar/PaletteOf.h"

#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kBoldItem = "orvel.plexa.edit.bold";
constexpr const char* kItalicItem = "orvel.plexa.edit.italic";
constexpr const char* kBiggerItem = "orvel.plexa.edit.bigger";
/// Where a pointer rests that is over no window.
constexpr Point kNowhere { 700, 1200 };

/// From a tag's left edge into its paper, short of its text; the blue channel of a pixel, and the bounds between
/// which the tag's pale yellow keeps it.
constexpr SInt16 kIntoTag = 2;
constexpr UInt32 kChannel = 0xFF;
constexpr UInt32 kPaleBlue = 0xA0, kWhiteBlue = 0xF0;

bool TagShown()
{
    const HelpTag* tag = CurrentHelpTag();
    return tag != nullptr && tag->state == kHelpTagOpen && IsWindowVisible(tag->window);
}

std::string TagText()
{
    const HelpTag* tag = CurrentHelpTag();
    return tag != nullptr && tag->string != nullptr ? ToStdString(tag->string) : "<none>";
}

class EditorToolbarTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
        InstallEventHandler(GetApplicationEventTarget(), RecordCommand, 1, kCommands, this, &fRecorder);
        fFirstItems = Identifiers(EditorToolbar());
    }

    /// Every window of the process shares the one toolbar, and it keeps what a test arranged in the preferences:
    /// the test's arrangement goes, so that the next test starts from the toolbar it found.
    void TearDown() override
    {
        RemoveEventHandler(fRecorder);
        HMHideTag();
        const auto identifiers = MakeMutableArray();
        for (const std::string& identifier : fFirstItems)
            KyArrayAppendValue(identifiers, MakeString(identifier));
        EXPECT_EQ(PxToolbarSetItemsWithIdentifiers(EditorToolbar(), identifiers), noErr);
        EXPECT_EQ(Identifiers(EditorToolbar()), fFirstItems);
        EditorFixture::TearDown();
    }

    /// Commands that the tests swallow, so that their windows and sheets do not open; the rest reach the editor.
    static OSStatus RecordCommand(EventHandlerCallRef, EventRef inEvent, void* inTest)
    {
        auto* test = static_cast<EditorToolbarTest*>(inTest);
        test->fCommands.push_back(CommandOf(inEvent));
        return test->fSwallow ? noErr : eventNotHandledErr;
    }

    static PxToolbarView* ToolbarViewOf(WindowRef inWindow)
    {
        return PxToolbarView::FromRef(_PxWindowGetToolbarView(inWindow));
    }

    static std::string IdentifierOf(PxToolbarItemRef inItem)
    {
        KyStringRef identifier = nullptr;
        PxToolbarItemCopyIdentifier(inItem, &identifier);
        const std::string name = ToStdString(identifier);
        KyRelease(identifier);
        return name;
    }

    /// The view of the first item of a toolbar view with the identifier.
    static PxView* ItemView(PxToolbarView* inToolbar, const std::string& inIdentifier)
    {
        for (KyIndex index = 0; PxView* view = inToolbar->GetSubViewAtIndex(index); ++index) {
            if (IdentifierOf(PxToolbarView::GetItemForSubView(view)) == inIdentifier)
                return view;
        }
        return nullptr;
    }

    static std::vector<std::string> Identifiers(PxToolbarRef inToolbar)
    {
        KyArrayRef items = nullptr;
        PxToolbarCopyItems(inToolbar, &items);
        std::vector<std::string> identifiers;
        for (KyTypeRef item : ValuesOfArray(items))
            identifiers.push_back(IdentifierOf(static_cast<PxObjectRef>(const_cast<void*>(item))));
        KyRelease(items);
        return identifiers;
    }

    static bool Holds(PxToolbarRef inToolbar, const std::string& inIdentifier)
    {
        const std::vector<std::string> identifiers = Identifiers(inToolbar);
        return std::ranges::find(identifiers, inIdentifier) != identifiers.end();
    }

    /// The global point in the middle of a view of a window.
    static Point Middle(WindowRef inWindow, PxView* inView)
    {
        PxRect frame = inView->GetFrame();
        inView->GetParent()->ConvertRectToView(frame, nullptr);
        Rect structure {};
        GetWindowBounds(inWindow, kWindowStructureRgn, &structure);
        return { SInt16(structure.top + DwRectGetMidY(frame)), SInt16(structure.left + DwRectGetMidX(frame)) };
    }

    Point ItemSpot(const std::string& inIdentifier) const
    {
        PxView* view = ItemView(ToolbarViewOf(fDocument->Window()), inIdentifier);
        EXPECT_NE(view, nullptr) << inIdentifier;
        return view != nullptr ? Middle(fDocument->Window(), view) : kNowhere;
    }

    /// Long enough for a sheet to slide.
    static constexpr double kSheetTime = 1;

    EventHandlerRef fRecorder = nullptr;
    std::vector<std::string> fFirstItems;
    std::vector<UInt32> fCommands;
    bool fSwallow = true;
};

TEST_F(EditorToolbarTest, EachItemSendsItsCommandWhenClicked)
{
    const struct {
        const char* identifier;
        UInt32 command;
    } items[] = {
        { "orvel.plexa.edit.new", kNewCommand },
        { "orvel.plexa.edit.open", kOpenCommand },
        { "orvel.plexa.edit.save", kSaveCommand },
        { kBoldItem, kStyleCommand | kFaceBold },
        { kItalicItem, kStyleCommand | kFaceItalic },
        { "orvel.plexa.edit.underline", kStyleCommand | kFaceUnderline },
        { "orvel.plexa.edit.find", kFindCommand },
    };
    for (const auto& item : items) {
        fCommands.clear();
        fDesk.Click(ItemSpot(item.identifier)).Run();
        EXPECT_EQ(fCommands, std::vector<UInt32> { item.command }) << item.identifier;
    }
}

TEST_F(EditorToolbarTest, TheSheetAddsAndRemovesItemsByDragAndTheToolbarKeepsThem)
{
    fSwallow = false;
    ASSERT_TRUE(Choose(kPxCommandCustomizeToolbar));
    fDesk.Wait(kSheetTime).Run();
    const WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr);
    PxToolbarView* const palette = PaletteOf(sheet);
    ASSERT_NE(palette, nullptr);
    PxView* const bigger = ItemView(palette, kBiggerItem);
    ASSERT_NE(bigger, nullptr) << "the palette offers every allowed item";
    const PxToolbarRef toolbar = EditorToolbar();
    ASSERT_FALSE(Holds(toolbar, kBiggerItem));

    // Into the toolbar, right of the middle of the bold item: it lands after it.
    const Point bold = ItemSpot(kBoldItem);
    const Point from = Middle(sheet, bigger);
    const Point to { bold.v, SInt16(bold.h + 12) };
    fDesk.Press(from)
        .MoveTo(Point { SInt16(from.v + 10), SInt16(from.h + 10) })
        .MoveTo(to)
        .Wait(0.3)
        .MoveTo(Point { to.v, SInt16(to.h + 2) })
        .Wait(0.3)
        .Release()
        .Wait(0.3)
        .Run();
    std::vector<std::string> identifiers = Identifiers(toolbar);
    const auto boldAt = std::ranges::find(identifiers, kBoldItem);
    ASSERT_NE(boldAt, identifiers.end());
    ASSERT_NE(boldAt + 1, identifiers.end());
    EXPECT_EQ(*(boldAt + 1), kBiggerItem);

    // Out of the toolbar, into the text below it: the item goes.
    const Point italic = ItemSpot(kItalicItem);
    fDesk.Press(italic)
        .MoveTo(Point { SInt16(italic.v + 20), SInt16(italic.h + 20) })
        .MoveTo(Point { SInt16(italic.v + 200), SInt16(italic.h + 40) })
        .Release()
        .Wait(0.3)
        .Run();
    EXPECT_FALSE(Holds(toolbar, kItalicItem));

    // Done closes the sheet, and the window's toolbar stops being customised.
    ControlRef done = nullptr;
    const ControlID doneID { 'tcfg', 6 };
    ASSERT_EQ(GetControlByID(sheet, &doneID, &done), noErr);
    fDesk.Click(Middle(sheet, PxView::FindPxView(done))).Wait(kSheetTime).Run();
    EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr);
    EXPECT_FALSE(ToolbarViewOf(fDocument->Window())->IsConfiguring());

    // A toolbar of the same name made later, as in the editor's next run, starts with this arrangement.
    identifiers = Identifiers(toolbar);
    PxToolbarRef later = nullptr;
    ASSERT_EQ(PxToolbarCreate(KYSTR("orvel.plexa.edit.toolbar"), kPxToolbarAttrAutoSavesConfig, &later), noErr);
    PxToolbarSetDelegate(later, toolbar);
    EXPECT_EQ(Identifiers(later), identifiers);
    KyRelease(later);
}

TEST_F(EditorToolbarTest, AnItemShowsItsHelpTagAfterTheDelayAndHidesItWhenTheMouseLeaves)
{
    Duration delay = 0;
    ASSERT_EQ(HMGetTagDelay(&delay), noErr);
    const double delaySeconds = delay / 1000.0;
    // A click away ends any quick succession of tags, so that this one waits for the whole delay.
    fDesk.Click(kNowhere).Run();
    const Point bold = ItemSpot(kBoldItem);
    bool early = true;
    fDesk.MoveTo(bold).Wait(delaySeconds / 2).Then([&] { early = TagShown(); }).Wait(delaySeconds).Run();
    EXPECT_FALSE(early) << "the tag came before the delay";
    ASSERT_TRUE(TagShown());
    EXPECT_EQ(TagText(), "Make the selection bold");
    Rect tag {};
    GetWindowBounds(CurrentHelpTag()->window, kWindowStructureRgn, &tag);
    EXPECT_FALSE(PtInRect(bold, &tag)) << "the tag covers the item";
    // The screen shows it, pale yellow over the white of the text, left of the first letter.
    const UInt32 paper = Desk::Pixel(Point { SInt16((tag.top + tag.bottom) / 2), SInt16(tag.left + kIntoTag) });
    EXPECT_GT(paper & kChannel, kPaleBlue) << std::hex << paper;
    EXPECT_LT(paper & kChannel, kWhiteBlue) << std::hex << paper;

    // Off the toolbar and into the text: the tag goes.
    fDesk.MoveTo(Point { SInt16(bold.v + 150), bold.h }).Wait(2).Run();
    EXPECT_EQ(CurrentHelpTag(), nullptr);
}

class AboutBoxTest : public EditorToolbarTest {
protected:
    /// The text of a view of the about box.
    static std::string ViewText(WindowRef inBox, SInt32 inID)
    {
        const ControlID id { 'abou', inID };
        ControlRef view = nullptr;
        if (GetControlByID(inBox, &id, &view) != noErr)
            return "<none>";
        KyStringRef text = nullptr;
        GetControlData(view, kControlNoPart, kControlStaticTextKyStringTag, sizeof(text), &text, nullptr);
        const std::string utf8 = text != nullptr ? ToStdString(text) : "<empty>";
        if (text != nullptr)
            KyRelease(text);
        return utf8;
    }

    /// The window that shows the about box's name view, if any.
    static WindowRef AboutBox()
    {
        for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
            const ControlID name { 'abou', 2 };
            ControlRef view = nullptr;
            if (IsWindowVisible(window) && GetControlByID(window, &name, &view) == noErr)
                return window;
        }
        return nullptr;
    }
};

TEST_F(AboutBoxTest, TheApplicationMenuOpensItWithTheNameAndVersionAndItCloses)
{
    fSwallow = false;
    ASSERT_TRUE(Choose(kPxCommandAbout));
    const WindowRef box = AboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ViewText(box, 2), "Plexa Edit");
    EXPECT_EQ(ViewText(box, 3), "1.0");
    EXPECT_EQ(FrontNonFloatingWindow(), box);

    // The close shortcut closes the box in front, not the document behind it.
    fDesk.Key(kVirtualKeyW, kDwSFlagCommand).Wait(kSheetTime).Run();
    EXPECT_EQ(AboutBox(), nullptr);
    EXPECT_EQ(Document::All().size(), 1u);
}

}
