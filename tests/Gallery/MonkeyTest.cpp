// Random input to the gallery, among handlers that dispose of what is being used. The sanitizers do the judging.
// PLEXA_MONKEY_STEPS and PLEXA_MONKEY_SEED make a longer or another run.

#include "Gallery/GalleryFixture.h"
#include "Parts.h"

#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

#include <cstddef>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

int Setting(const char* inName, int inUsual)
{
    const char* value = std::getenv(inName);
    return value != nullptr ? std::atoi(value) : inUsual;
}

/// Texts that a keyboard or an input method may send: several scripts, right-to-left letters, a combining mark, a
/// character beyond the basic plane, a line break and a tab.
const std::u16string kTexts[] = { u"a", u"Z", u"\u00e9", u"e\u0301", u"\u05e9\u05dc\u05d5\u05dd",
    u"\u0645\u0631\u062d\u0628\u0627", u"\u65e5\u672c", u"\U0001F600", u"\n", u"\t", u"word ", u"\u0915\u094D\u0937" };

constexpr DataBrowserPropertyID kVictimColumn = 'name';
constexpr DataBrowserPropertyType kTextColumn = 'text';
constexpr DataBrowserTableViewColumnIndex kAtTheEnd = 0xFFFFFFFF;
constexpr UInt32 kVictimRows = 30;

OSStatus AnswerVictimRow(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    if (inProperty != kVictimColumn)
        return errDataBrowserPropertyNotSupported;
    return SetDataBrowserItemDataText(ioData, Text(("Row " + std::to_string(inItem)).c_str()).Get());
}

/// A text input event for the view with the keyboard focus.
class TextInput {
public:
    explicit TextInput(UInt32 inKind) { CreateEvent(nullptr, kEventClassTextInput, inKind, 0, 0, &fEvent); }
    TextInput(const TextInput&) = delete;
    ~TextInput()
    {
        ReleaseEvent(fEvent);
        if (fKey != nullptr)
            ReleaseEvent(fKey);
    }

    TextInput& With(const std::u16string& inText)
    {
        SetEventParameter(
            fEvent, kEventParamTextInputSendText, typeUnicodeText, inText.size() * sizeof(char16_t), inText.data());
        return *this;
    }
    /// The first inFixed bytes of the text are confirmed (-1: all of it); the rest is raw input, highlighted.
    TextInput& Fixing(SInt32 inFixed, SInt32 inLength)
    {
        SetEventParameter(fEvent, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(inFixed), &inFixed);
        std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + sizeof(TextRange));
        auto* ranges = reinterpret_cast<TextRangeArray*>(bytes.data());
        ranges->fNumOfRanges = 1;
        ranges->fRange[0] = { inFixed < 0 ? inLength : inFixed, inLength, kTSMHiliteRawText };
        SetEventParameter(fEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, bytes.size(), bytes.data());
        return *this;
    }
    /// Text typed for a key comes with the key that typed it and the key's classic record, as the text services
    /// send it.
    TextInput& ForKey(char inCharacter)
    {
        constexpr UInt32 kNoKeyCode = 0;
        CreateKeyboardEvent(kEventRawKeyDown, GetCurrentEventTime(), UInt8(inCharacter), kNoKeyCode, 0, &fKey);
        SetEventParameter(fEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof(fKey), &fKey);
        EventRecord record {};
        ConvertRawKeyToEventRecord(fKey, &record);
        SetEventParameter(
            fEvent, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, sizeof(record), &record);
        return *this;
    }
    void Send() const { SendEventToEventTarget(fEvent, GetUserFocusEventTarget()); }

private:
    EventRef fEvent = nullptr;
    EventRef fKey = nullptr;
};

/// Tells, for a long run, by which step each kind of report first came, and how far the run has gone.
class FirstReports {
public:
    explicit FirstReports(unsigned inSeed)
        : fSeed(inSeed)
    {
    }

    void Note(const ReportLog& inLog, int inSteps)
    {
        constexpr int kStepsBetweenProgress = 10000;
        const auto& reports = inLog.Reports();
        for (; fSeen < reports.size(); ++fSeen) {
            const ReportLog::Report& report = reports[fSeen];
            if (fKinds.insert(report.file + ": " + report.text + " " + report.label).second)
                std::printf("Seed %u, by step %d: %s: %s %s (%s)\n", fSeed, inSteps, report.label.c_str(),
                    report.text.c_str(), report.message.c_str(), report.file.c_str());
        }
        if (inSteps % kStepsBetweenProgress == 0)
            std::printf("Seed %u: %d steps, %zu reports\n", fSeed, inSteps, reports.size());
        std::fflush(stdout);
    }

private:
    unsigned fSeed;
    std::size_t fSeen = 0;
    std::set<std::string> fKinds;
};

class MonkeyTest : public GalleryTest, public testing::WithParamInterface<int> {
protected:
    static constexpr Rect kVictimBounds = Box(500, 300, 420, 344);
    /// Where the victim's views are, so that they are often hit.
    static constexpr Rect kVictimViews = Box(510, 310, 400, 324);

    ~MonkeyTest() override { DisposeOfVictim(); }

    /// Random input reaches reports that a person's tour does not, and these are the library's answers to it.
    void TearDown() override
    {
        std::vector<const char*> expected(std::begin(kExpectedReports), std::end(kExpectedReports));
        expected.insert(expected.end(), std::begin(kRandomInputReports), std::end(kRandomInputReports));
        fReports.ExpectOnly(expected,
            [this](std::size_t inIndex) { return IsRefusedPasswordCut(inIndex) || IsPasteWithoutText(inIndex); });
    }

    /// A paste in the shrink-to-fit field when the scrap holds no text: the field finds no plain text either, says
    /// so, and leaves its text as it was. Its other scrap failures are not expected.
    bool IsPasteWithoutText(std::size_t inIndex) const
    {
        const ReportLog::Report& report = fReports.Reports()[inIndex];
        return report.label == "Scrap_Failure" && report.status == noTypeErr;
    }

    /// Cut in the password field: the text refuses to copy what it echoes, and the failed command and then the cut
    /// report it. Every failed command says "LAST_EXIT" and every failed cut "ruvCut_cut", so only this pair with
    /// the echo's status is expected.
    bool IsRefusedPasswordCut(std::size_t inIndex) const
    {
        const auto& reports = fReports.Reports();
        const auto isRefusedCut = [&](std::size_t inAt) {
            return inAt < reports.size() && reports[inAt].label == "ruvCut_cut"
                && reports[inAt].status == kRUVEchoModeCopyErr;
        };
        return isRefusedCut(inIndex) || (reports[inIndex].label == "LAST_EXIT" && isRefusedCut(inIndex + 1));
    }

    static constexpr const char* kRandomInputReports[] = {
        // A key code that the layout gives no characters reaches the menus, the focused field, the keyword editor
        // and the classic loop of a modal alert, which makes no record of a key without its character.
        "exception_IsMenuKeyEvent_CantGetCharCount",
        "src/Controls/Definitions/Text/UnicodeControlTextKeys.cpp: Plexa: err == noErr",
        "src/Controls/Definitions/Text/KeywordEditorTyping.cpp: Plexa: err == noErr",
        "src/Events/KeyboardEvents.cpp: Plexa: err == noErr",
        // A handler deletes the victim's menu while the menu bar tracks it.
        "Plexa: menu != nullptr",
        // A paste when the scrap holds nothing that a text object reads.
        "ruvPaste_convertFromPublic",
        // No input method keeps its choices on a pasteboard on this machine.
        "GetPasteboardDefaultInputMethod_Err",
        "SetPasteboardKeyScript_Err",
        // With one selectable input source on this machine, the switching key starts no switch, and says so.
        "InitInputSourceSwitchContext_Fatal",
        "ProcessInputSourceSwitchKeySequenceCandidate_Fatal",
        // Putting the input sources in the menu's order asks each for its bundle, which a keyboard layout has not.
        "Plexa: (inputSourceKind != NULL) && ( ! KyEqual( inputSourceKind, kTSMInputSourceKindKeyboardLayout ) )",
        // The gallery makes no atom of an empty word, and the keyword editor reports a question left unanswered.
        "NothingReturned",
        // The gallery asks for its drawer while its window is still collapsed.
        "exception_OpenDrawer_CollapsedParent",
        // Copy in the password field: a text that echoes its characters refuses to copy them, and says so.
        "Plexa: !iRUVObject->GetEchoState()",
        // Text dragged out of a text window and dropped where nothing takes it: tracking answers that the drag was not
        // accepted, which the text object reports.
        "src/Dozazirudu/Drag/DozaziruduDrag.cpp: Plexa: !(err)",
        // A cell of the selected row clicked and left alone starts an edit of its column when the column is editable;
        // the gallery's check boxes are, yet its client edits only the names as text, and the list says it denied one.
        "Client denied edit",
        // A title bar pressed for a window that an earlier event hid: the window is dragged all the same, reported.
        "Plexa: IsWindowVisible(inWindow)",
        // A collapse asked of a window that an earlier click collapsed already leaves it as it is, reported.
        "exception_CollapseWindow_WindowIsAlreadyInDesiredState",
        // A window disposed while it expands from the launcher bar: the bar's word that it has expanded comes later,
        // for a window that is gone.
        "exception_FinishUncollapse_NoWindow",
        // The system menu's update and settings items open applications that this machine does not have.
        "OpenWithLaunchServices_CantLocateAppByBundleID",
        // A data browser's edit field hides its text while the text takes a key. A key that shows the selection
        // finds the text hidden, and a Return or Escape that ends the edit moves the focus away meanwhile, which
        // sets the hidden text's scroll-bar state: the text puts off the one and refuses the other, and says so.
        "src/Dozazirudu/Document/ObjectScrolling.cpp: Plexa: iRUVObject->fDozazirudu->GetVisibilityState()",
        "src/Dozazirudu/Document/ObjectScrollBars.cpp: Plexa: iRUVObject->fDozazirudu->GetVisibilityState()",
        // Text that the edit field's hidden text does not take as input comes back to the field as its key, and the
        // field draws after the key: the hidden text refuses both, and says so; the field draws again once the input
        // is in.
        "src/Dozazirudu/Document/ObjectEvents.cpp: Plexa: iRUVObject->fDozazirudu->GetVisibilityState()",
        "src/Dozazirudu/Document/Drawing.cpp: Plexa: iRUVObject != NULL",
        // Text dragged and dropped in a text window where the text shows no drop caret, such as on the dragged words
        // themselves: the text refuses the drop and its document says so.
        "dragReceive_dragReceive",
        // An input method's inline text comes with no key, and a data browser's edit field asks for the key's record
        // for its key filter all the same: it says the record is missing and lets the text through.
        "GetEventParameter_Failed",
    };

    int Below(int inLimit) { return static_cast<int>(fRandom() % inLimit); }

    DwPoint Spot()
    {
        const Rect areas[] = { Box(0, 0, 1280, 800), Box(120, 86, 760, 544), kVictimBounds, kVictimViews,
            Box(60, 0, 420, 22), Box(60, 0, 420, 240), fVictimMenuTitle };
        const Rect& area = areas[Below(std::size(areas))];
        return { float(area.left + Below(area.right - area.left)), float(area.top + Below(area.bottom - area.top)) };
    }

    void AddStep()
    {
        constexpr DwSEventFlags kModifiers[] = { 0, 0, kDwSFlagCommand, kDwSFlagCommand, kDwSFlagShift, kDwSFlagOption,
            kDwSFlagControl };
        constexpr int kKeyCodes = 127;
        switch (Below(16)) {
        case 0: fDesk.Click(Spot(), Desk::kRight); break;
        case 1: fDesk.DoubleClick(Spot()); break;
        case 2:
        case 3: fDesk.Drag(Spot(), Spot()); break;
        case 4:
        case 5: fDesk.Key(UInt16(Below(kKeyCodes)), kModifiers[Below(std::size(kModifiers))]); break;
        case 6: fDesk.MoveTo(Spot()).Scroll(Below(7) - 3).Wait(Below(4) * 0.2); break;
        case 7: fDesk.Key(Below(2) ? kVirtualKeyEscape : kVirtualKeyReturn); break;
        case 8: {
            const std::u16string& text = AnyText();
            fDesk.Then([&text] {
                TextInput(kEventTextInputUnicodeForKeyEvent)
                    .With(text)
                    .ForKey(text[0] < 0x80 ? char(text[0]) : '?')
                    .Send();
            });
            break;
        }
        case 9: AddInlineInput(); break;
        case 10: {
            // A word chosen and then dragged elsewhere, as text is.
            const DwPoint word = Spot();
            fDesk.DoubleClick(word).Drag(word, Spot());
            break;
        }
        default: fDesk.Click(Spot());
        }
    }

    /// Closes menus, cancels what can be cancelled and answers an alert that has only OK, however deep the
    /// windows that block one another go.
    void EndWhatIsOpen()
    {
        constexpr int kDeepestBlocking = 3;
        for (int level = 0; level < kDeepestBlocking; ++level)
            fDesk.Key(kVirtualKeyEscape).Key(kVirtualKeyReturn);
    }

    const std::u16string& AnyText() { return kTexts[Below(std::size(kTexts))]; }

    /// An input method composes a few texts and then confirms the last, or is cut short by the next step.
    void AddInlineInput()
    {
        std::u16string composing;
        for (int update = Below(4); update >= 0; --update) {
            composing += AnyText();
            const auto length = SInt32(composing.size() * sizeof(char16_t));
            fDesk.Then([this, composing, length] {
                TextInput(kEventTextInputUpdateActiveInputArea).With(composing).Fixing(0, length).Send();
            });
        }
        if (Below(3) == 0)
            return;
        const auto length = SInt32(composing.size() * sizeof(char16_t));
        fDesk.Then([composing, length] {
            TextInput(kEventTextInputUpdateActiveInputArea).With(composing).Fixing(-1, length).Send();
        });
    }

    /// What the handlers have disposed of in mid-event.
    struct Disposals {
        int views = 0;
        int windows = 0;
        int menus = 0;
        int menusWhileOpen = 0; ///< In the menu's own event, as it opens or tracks.
    };

    void DisposeOfVictim(Disposals* ioCount = nullptr)
    {
        Disposals ignored;
        Disposals& count = ioCount != nullptr ? *ioCount : ignored;
        if (const WindowRef window = std::exchange(fVictim, nullptr)) {
            DisposeWindow(window);
            ++count.windows;
        }
        if (const MenuRef menu = std::exchange(fMenu, nullptr)) {
            DeleteMenu(GetMenuID(menu));
            ReleaseMenu(menu);
            ++count.menus;
        }
    }

    /// One of the victim's views, if it has any left.
    PxViewRef AnyVictimView()
    {
        UInt16 count = 0;
        if (fVictim == nullptr || CountSubControls(ContentOf(fVictim), &count) != noErr || count == 0)
            return nullptr;
        PxViewRef view = nullptr;
        GetIndexedSubControl(ContentOf(fVictim), UInt16(1 + Below(count)), &view);
        return view;
    }

    /// The victim's own view that holds a view, or null. A view that another made for itself, such as a data
    /// browser's scroll bar, is its maker's to dispose of: its events climb to its maker's handlers.
    PxViewRef VictimViewHolding(PxViewRef inView) const
    {
        if (fVictim == nullptr)
            return nullptr;
        const PxViewRef content = ContentOf(fVictim);
        PxViewRef view = inView;
        while (view != nullptr && PxViewGetSuperview(view) != content)
            view = PxViewGetSuperview(view);
        return view;
    }

    /// Now and then disposes of the victim's view that an event is about, or of one of the victim's views, or of the
    /// whole victim window and its menu.
    static bool Sabotage(EventRef inEvent, MonkeyTest* inTest)
    {
        PxViewRef about = nullptr;
        GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(about), nullptr, &about);
        PxViewRef view = inTest->VictimViewHolding(about);
        if (inTest->Below(2) != 0)
            return false;
        Disposals& count = inTest->fDisposals;
        // A menu's events come often, and its disposal takes the window with it: let views have their turn.
        if (GetEventClass(inEvent) == kEventClassMenu) {
            if (inTest->Below(4) != 0)
                return false;
            count.menusWhileOpen += inTest->fMenu != nullptr;
            inTest->DisposeOfVictim(&count);
            return false;
        }
        if (view == nullptr)
            view = inTest->AnyVictimView();
        if (view != nullptr && inTest->Below(3) != 0) {
            DisposeControl(view);
            ++count.views;
        } else {
            inTest->DisposeOfVictim(&count);
        }
        return false;
    }

    void MakeVictim()
    {
        DisposeOfVictim();
        fVictim = MakeWindow(
            kDocumentWindowClass, kWindowStandardDocumentAttributes, kVictimBounds, KYSTR("Victim"), Below(3) != 0);
        const PxViewRef content = ContentOf(fVictim);
        const PxViewRef views[] = {
            AddButton(content, Box(10, 10, 190, 30), KYSTR("Button")),
            Add(content, Box(210, 10, 190, 30), CreateCheckBoxControl, KYSTR("Check box"), 0, true),
            Add(content, Box(10, 50, 190, 30), CreateSliderControl, 50, 0, 100, kControlSliderDoesNotPoint, 0, true,
                [](ControlRef, ControlPartCode) {}),
            Add(content, Box(210, 55, 190, 15), CreateScrollBarControl, 50, 0, 100, 200, false, nullptr),
            Add(content, Box(10, 90, 400, 24), CreateEditUnicodeTextControl, KYSTR("A field"), false, nullptr),
            AddTextView(content, Box(10, 124, 400, 80)),
            AddBrowser(content, Box(10, 214, 400, 110)),
        };
        for (const PxViewRef view : views) {
            if (view == nullptr)
                continue;
            for (const UInt32 kind :
                { UInt32(kEventControlHit), UInt32(kEventControlValueFieldChanged), UInt32(kEventControlHiliteChanged),
                    UInt32(kEventControlSetFocusPart), UInt32(kEventControlDragReceive) })
                Listen<MonkeyTest*, Sabotage>(GetControlEventTarget(view), { kEventClassControl, kind }, this);
            for (const UInt32 kind : { kEventTextInputUnicodeForKeyEvent, kEventTextInputUpdateActiveInputArea })
                Listen<MonkeyTest*, Sabotage>(GetControlEventTarget(view), { kEventClassTextInput, kind }, this);
        }
        for (const UInt32 kind : { kEventWindowBoundsChanged, kEventWindowDeactivated })
            Listen<MonkeyTest*, Sabotage>(GetWindowEventTarget(fVictim), { kEventClassWindow, kind }, this);
        ShowWindow(fVictim);
        SelectWindow(fVictim);

        fMenu = MakeMenu(KYSTR("Victim"), { { KYSTR("One"), 'one ' }, { KYSTR("Two"), 'two ' } });
        for (const UInt32 kind : { kEventMenuOpening, kEventMenuTargetItem })
            Listen<MonkeyTest*, Sabotage>(GetMenuEventTarget(fMenu), { kEventClassMenu, kind }, this);
        InsertMenu(fMenu, 0);
        GetMenuTitleRect(GetMenuID(fMenu), &fVictimMenuTitle);
    }

    static PxViewRef AddTextView(PxViewRef inContent, Rect inBounds)
    {
        const PxRect frame { { float(inBounds.left), float(inBounds.top) },
            { float(inBounds.right - inBounds.left), float(inBounds.bottom - inBounds.top) } };
        PxViewRef view = nullptr;
        if (PxTextViewCreate(&frame, 0, 0, &view) != noErr)
            return nullptr;
        PxViewAddSubview(inContent, view);
        PxViewSetVisible(view, true);
        const KyStringRef text = KYSTR("A text object, with a few words to choose and drag.");
        SetControlData(view, kControlNoPart, kControlEditTextKyStringTag, sizeof(text), &text);
        return view;
    }

    static PxViewRef AddBrowser(PxViewRef inContent, Rect inBounds)
    {
        const PxViewRef browser = Add(inContent, inBounds, CreateDataBrowserControl, kDataBrowserListView);
        if (browser == nullptr)
            return nullptr;
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = AnswerVictimRow;
        SetDataBrowserCallbacks(browser, &callbacks);
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { kVictimColumn, kTextColumn, 0 };
        column.headerBtnDesc.maximumWidth = UInt16(inBounds.right - inBounds.left);
        column.headerBtnDesc.titleString = KYSTR("Name");
        AddDataBrowserListViewColumn(browser, &column, kAtTheEnd);
        AddDataBrowserItems(browser, kDataBrowserRootContainer, kVictimRows, nullptr, kDataBrowserNoProperty);
        return browser;
    }

    const unsigned fSeed = static_cast<unsigned>(Setting("PLEXA_MONKEY_SEED", 0) + GetParam());
    std::mt19937 fRandom { fSeed };
    FirstReports fFirsts { fSeed };
    WindowRef fVictim = nullptr;
    MenuRef fMenu = nullptr;
    Rect fVictimMenuTitle {};
    Disposals fDisposals;
};

TEST_P(MonkeyTest, GalleryStillWorksAfterRandomInput)
{
    constexpr int kStepsPerRound = 25;
    const auto refuse = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; };
    const EventTypeSpec quit { kEventClassApplication, kEventAppQuit };
    EventHandlerRef staying = nullptr;

    for (int done = 0; done < Setting("PLEXA_MONKEY_STEPS", 400); done += kStepsPerRound) {
        MakeVictim();
        fDesk.SwitchBack().Then(
            [&] { InstallEventHandler(GetApplicationEventTarget(), refuse, 1, &quit, nullptr, &staying); });
        for (int step = 0; step < kStepsPerRound; ++step)
            AddStep();
        EndWhatIsOpen();
        fDesk.Wait(1).Then([&] { RemoveEventHandler(staying); }).Run();
        fFirsts.Note(fReports, done + kStepsPerRound);
    }

    DisposeOfVictim();
    std::printf("Disposed of in mid-event: %d views, %d windows, %d menus (%d while open)\n", fDisposals.views,
        fDisposals.windows, fDisposals.menus, fDisposals.menusWhileOpen);
    // The input is random enough that one kind may be missed in a short run, but not all of them.
    EXPECT_GT(fDisposals.views + fDisposals.windows + fDisposals.menusWhileOpen, 0);
    for (int page = 1; page <= kPageCount; ++page) {
        fGallery.Perform(kShowPage + page);
        EXPECT_EQ(GetControl32BitValue(fGallery.View(kPageChooserView)), page);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, testing::Values(1, 2, 3));

}
