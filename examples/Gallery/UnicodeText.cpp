// The page of Unicode text: edit fields over the Unicode text engine, plain and secret, a search field, a combo box,
// a keyword editor, static text, segmented views, and a split view of a text view in a scroll view beside a
// paragraph that the segments set.

#include "Parts.h"

#include <Plexa/Private/AtomViewPrivate.h>
#include <Plexa/Private/KeywordEditorPrivate.h>
#include <Plexa/SplitView.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Builds a page of text controls in two columns: fields, lists and static text on the left,
// segments and a split view on the right. FillSegments returns a Paragraph that holds the two
// segmented views, and FillSplitView adds the text to it and makes it the context of Align and
// ToggleFace, which both end in ApplySegments. So the segments have to be made before the split
// view. The search field, its menu and the keyword editor get their behaviour from handlers
// installed as each is added. The positions are derived from one another, so a changed height
// moves what lies below it.
constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
// A field is what the label column and the right inset leave of the group: 332 - 100 - 16 = 216.
constexpr int kFieldLeft = 100, kFieldWidth = kHalfWidth - kFieldLeft - kInset, kFieldHeight = 16, kRowStep = 32;
// The search field is taller than a text field, so it is raised by half the difference, (22 - 16)
// / 2 = 3, to share the centre line of its label.
constexpr int kSearchHeight = 22, kSearchLift = (kSearchHeight - kFieldHeight) / 2;
// With these heights the choices start at 170 and the static text at 304, which leaves the last
// group 86 of the page's 390.
constexpr int kFieldsHeight = 160, kGroupGap = 10, kChoicesTop = kFieldsHeight + kGroupGap;
constexpr int kChoicesHeight = 124, kStaticTop = kChoicesTop + kChoicesHeight + kGroupGap;
constexpr int kSegmentsHeight = 100, kSplitTop = kSegmentsHeight + kGroupGap;
constexpr int kSegmentHeight = 22;
constexpr int kComboHeight = 22, kComboLift = (kComboHeight - kFieldHeight) / 2;
constexpr int kKeywordsHeight = 44;

const char kLetter[] = "A text view holds as many lines as it is given, and wraps them at its edge.\n\n"
                       "Click anywhere in it and type; the arrow keys move the caret, shift extends the "
                       "selection, and Control-Z undoes what was typed.";

PxViewRef AddField(PxViewRef inGroup, int inRow, const char* inLabel, const char* inText, bool inPassword)
{
    // Rows 0 to 3 start at 36, 68, 100 and 132, so a fourth field ends at 148, inside the group's
    // 160.
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text(inLabel).Get());
    const Text text(inText);
    return Add(inGroup, Box(kFieldLeft, top, kFieldWidth, kFieldHeight), CreateEditUnicodeTextControl, text.Get(),
        Boolean(inPassword), static_cast<const ControlFontStyleRec*>(nullptr));
}

/// A row beside the square fields, as wide as their frames, which lie outside the fields' bounds by the theme's white
/// space and frame outset; the search field and the combo box draw theirs on their bounds.
PxRect BesideTheFields(int inTop, int inHeight)
{
    // A metric that cannot be read stays 0 and adds no width. If the two came to 4 together, the
    // row would start at 96 and be 224 wide, 4 more than the field on either side.
    SInt32 whitespace = 0, outset = 0;
    GetThemeMetric(kThemeMetricEditTextWhitespace, &whitespace);
    GetThemeMetric(kThemeMetricEditTextFrameOutset, &outset);
    const auto widening = float(whitespace + outset);
    return { { kFieldLeft - widening, float(inTop) }, { kFieldWidth + 2 * widening, float(inHeight) } };
}

/// The search field clears itself when its cancel icon is clicked.
bool ClearSearch(EventRef, PxViewRef inField)
{
    const KyStringRef empty = KYSTR("");
    SetControlData(inField, kControlNoPart, kControlEditTextKyStringTag, sizeof(empty), &empty);
    return true;
}

/// The search menu marks the scope that was chosen last, and nothing else.
bool ChooseScope(EventRef inEvent, MenuRef inMenu)
{
    // Zeroed, so that an event without a command fails the test for the menu attribute below.
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    // The menu part of a command means something only when the command came from a menu, so the
    // attribute is tested first. Commands of other menus are left to other handlers.
    if ((command.attributes & kPxCommandFromMenu) == 0 || command.menu.menuRef != inMenu)
        return false;
    // The items have no command of their own, so the choice is known by its index. Going through
    // the whole menu clears the earlier mark in the same pass that sets the new one.
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item)
        CheckMenuItem(inMenu, item, item == command.menu.menuItemIndex);
    return true;
}

void AddSearchField(PxViewRef inGroup, int inRow)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text("Search:").Get());
    // In row 2 the top is 100, so the field covers 97 to 119 and its label 100 to 116, both
    // centred on 108.
    const PxRect bounds = BesideTheFields(top - kSearchLift, kSearchHeight);
    MenuRef menu = MakeMenu(KYSTR("Search"), { { KYSTR("All Fields") }, { KYSTR("Names Only") } });
    // Marks All Fields from the start, so that one scope is marked before ChooseScope has ever
    // run.
    CheckMenuItem(menu, 1, true);
    Listen<MenuRef, ChooseScope>(GetMenuEventTarget(menu), { kEventClassCommand, kEventCommandProcess }, menu);
    PxViewRef field = nullptr;
    const OSStatus status = PxSearchFieldCreate(&bounds, kPxSearchFieldAttributesCancel, menu, KYSTR("Search"), &field);
    // MakeMenu leaves the release to its caller. It comes before the status is looked at, so that
    // the reference is given up on failure too.
    ReleaseMenu(menu);
    if (status != noErr)
        return;
    PxViewAddSubview(inGroup, field);
    // Views made by these Create calls start out hidden, so each one has to be shown after it is
    // put in its parent.
    PxViewSetVisible(field, true);
    Named(field, kSearchFieldView);
    Listen<PxViewRef, ClearSearch>(
        GetControlEventTarget(field), { kEventClassSearchField, kEventSearchFieldCancelClicked }, field);
}

/// A combo box of colour names, kept sorted, that completes what is typed and opens its list by itself.
void AddComboBox(PxViewRef inGroup, int inRow)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text("Colour:").Get());
    const PxRect bounds = BesideTheFields(top - kComboLift, kComboHeight);
    static const char* const kColours[] = { "Amber", "Azure", "Beige", "Black", "Blue", "Bronze", "Brown", "Crimson",
        "Cyan", "Gold", "Green", "Grey", "Indigo", "Ivory", "Lavender", "Lime", "Magenta", "Maroon", "Navy", "Olive",
        "Orange", "Pink", "Purple", "Red", "Silver", "Teal", "Violet", "White", "Yellow" };
    // With these callbacks the array retains what is appended, so each temporary Text may release
    // its string at the end of the statement.
    const KyMutableArrayRef colours = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    for (const char* colour : kColours)
        KyArrayAppendValue(colours, Text(colour).Get());
    PxViewRef comboBox = nullptr;
    const OSStatus status = PxComboBoxCreate(
        &bounds, nullptr, nullptr, colours, kPxComboBoxStandardAttributes | kPxComboBoxAutoSortAttribute, &comboBox);
    // Given up before the status is looked at, so that neither way out leaks the array.
    KyRelease(colours);
    if (status != noErr)
        return;
    PxViewAddSubview(inGroup, comboBox);
    PxViewSetVisible(comboBox, true);
    Named(comboBox, kComboBoxView);
}

/// The words the keyword editor offers, each of which becomes a bubble; any other word becomes plain text.
const char* const kKeywords[] = { "cat", "catalogue", "cattle", "dog", "dolphin", "donkey", "horse", "hound" };

// Compares whole words, and case counts: "cat" is a keyword, "ca" and "Cat" are not.
bool IsKeyword(const std::string& inWord)
{
    for (const char* keyword : kKeywords)
        if (inWord == keyword)
            return true;
    return false;
}

/// Answers the editor: the keywords that begin with the typed text, and an atom for a confirmed word.
OSStatus AnswerKeywordEditor(EventHandlerCallRef, EventRef inEvent, void*)
{
    KyStringRef typed = nullptr;
    GetEventParameter(
        inEvent, kEventParamFieldContentsString, typeKyStringRef, nullptr, sizeof(typed), nullptr, &typed);
    // A missing string is treated like an empty one: it finds no candidates and makes no atom.
    const std::string word = typed != nullptr ? Utf8Of(typed) : std::string();
    if (GetEventKind(inEvent) == kEventKeywordEditorSearch) {
        const KyMutableArrayRef candidates = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
        // Typing "cat" offers cat, catalogue and cattle; typing "do" offers dog, dolphin and
        // donkey. The test for an empty word is needed because a comparison of no characters would
        // match the whole list.
        for (const char* keyword : kKeywords)
            if (!word.empty() && std::strncmp(keyword, word.c_str(), word.size()) == 0)
                KyArrayAppendValue(candidates, Text(keyword).Get());
        const KyArrayRef answer = candidates;
        SetEventParameter(inEvent, kEventParamCandidates, typeKyArrayRef, sizeof(answer), &answer);
        KyRelease(candidates);
        // The search counts as answered even when nothing matched; the editor then has an empty
        // array.
        return noErr;
    }
    if (word.empty())
        return eventNotHandledErr;
    const KyMutableDictionaryRef data =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    // typed cannot be null here, since a null string gave an empty word and has already returned.
    KyDictionarySetValue(data, KYSTR("DescriptionString"), typed);
    // "dog" is stored as true and "fish" as false; the word itself is kept in both cases.
    KyDictionarySetValue(data, KYSTR("Qualified"), IsKeyword(word) ? kKyBooleanTrue : kKyBooleanFalse);
    PxViewRef atom = nullptr;
    const OSStatus status = _PxAtomViewCreate(data, &atom);
    KyRelease(data);
    if (status != noErr)
        return status;
    // Success is reported only if the event has taken the atom.
    return SetEventParameter(inEvent, kEventParamAtom, typeControlRef, sizeof(atom), &atom);
}

void AddKeywordEditor(PxViewRef inGroup, int inRow)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text("Keywords:").Get());
    const PxRect bounds { { float(kFieldLeft), float(top) }, { float(kFieldWidth), float(kKeywordsHeight) } };
    PxViewRef editor = nullptr;
    if (_PxKeywordEditorCreate(&bounds, 0, nullptr, &editor) != noErr)
        return;
    PxViewAddSubview(inGroup, editor);
    PxViewSetVisible(editor, true);
    // Installed directly rather than through Listen, which takes one kind of event and can answer
    // only handled or not handled. Here one function serves two kinds, tells them apart by the
    // event's kind, and passes on error codes.
    static constexpr EventTypeSpec kQuestions[] = { { kEventClassKeywordEditor, kEventKeywordEditorSearch },
        { kEventClassKeywordEditor, kEventKeywordEditorCreateAtom } };
    InstallEventHandler(GetControlEventTarget(editor), AnswerKeywordEditor, 2, kQuestions, nullptr, nullptr);
}

// Shares its name with a function of the buttons page; both are in unnamed namespaces, so they do
// not clash.
void FillChoices(PxViewRef inPage)
{
    const PxViewRef group =
        Stretching(AddGroup(inPage, Box(0, kChoicesTop, kHalfWidth, kChoicesHeight), KYSTR("Choosing from a list")));
    AddComboBox(group, 0);
    AddKeywordEditor(group, 1);
}

void FillFields(PxViewRef inPage)
{
    const PxViewRef group = Stretching(AddGroup(inPage, Box(0, 0, kHalfWidth, kFieldsHeight), KYSTR("Unicode fields")));
    Named(AddField(group, 0, "Plain:", "Type here", false), kPlainFieldView);
    AddField(group, 1, "Password:", "hidden", true);
    AddSearchField(group, 2);
    const Boolean shown = true;
    // Made like any other field and then locked, so its text is set at creation and the lock
    // follows. The flag shown carries the lock's value.
    const PxViewRef locked = AddField(group, 3, "Locked:", "Locked, not typed into", false);
    SetControlData(locked, kControlNoPart, kControlEditTextLockedTag, sizeof(shown), &shown);
}

/// Static text that wraps, that is cut short in the middle, and that is small.
void FillStaticText(PxViewRef inPage)
{
    const PxViewRef group = Bound(
        AddGroup(inPage, Box(0, kStaticTop, kHalfWidth, kPageHeight - kStaticTop), KYSTR("Static text")), kAllEdges);
    constexpr int kWide = kHalfWidth - 2 * kInset;
    const PxViewRef shortened = Named(Stretching(AddLabel(group, Box(kInset, kFirstRow - 6, kWide, kFieldHeight),
                                          KYSTR("A line too long for its place loses its middle, and keeps both ends "
                                                "so that the reader still knows where it went."))),
        kStaticTextView);
    // Two settings work together: one line keeps the text from wrapping, and the truncation says
    // where to cut it. As the label stretches with its group, a wider page shows more of the text.
    const SInt16 kMiddle = truncMiddle;
    const Boolean kOneLine = false;
    SetControlData(shortened, kControlNoPart, kControlStaticTextIsMultilineTag, sizeof(kOneLine), &kOneLine);
    SetControlData(shortened, kControlNoPart, kControlStaticTextTruncTag, sizeof(kMiddle), &kMiddle);
    AddLabel(group, Box(kInset, kFirstRow + 16, kWide, 28),
        KYSTR("Small text wraps at the edge of its box, as labels and notes beside a control do."),
        kThemeSmallSystemFont);
}

/// The segments that align the paragraph, and those that set its face.
enum SegmentChoice : SInt32 {
    // Starts at 1 because the value of a view of radio segments is the number of its chosen
    // segment, and segments count from 1.
    kAlignLeft = 1,
    kAlignCentre,
    kAlignRight,
};
// In the order of SegmentChoice and of the labels in FillSegments: kAlignCentre is 2 and finds
// teCenter at index 1. A new alignment has to be added in all three places.
constexpr SInt16 kAlignments[] = { teFlushLeft, teCenter, teFlushRight };
// In the order of the labels Bold, Italic and Underline; ApplySegments and ToggleFace take the
// number of faces from the size of this array.
constexpr Style kFaces[] = { kFaceBold, kFaceItalic, kFaceUnderline };

// What the listeners need to restyle the text: where to read the choices and where to apply them.
struct Paragraph {
    // Null in what FillSegments returns; FillSplitView fills it in.
    PxViewRef text;
    PxViewRef alignment;
    PxViewRef face;
};

/// Gives the paragraph the alignment and the faces that the segments show.
void ApplySegments(const Paragraph* inParagraph)
{
    ControlFontStyleRec style {};
    // Tells the control to take only the alignment and the face from the record; the font, size
    // and colours in it are ignored.
    style.flags = kControlUseJustMask | kControlUseFaceMask;
    const SInt32 chosen = GetControl32BitValue(inParagraph->alignment);
    // A value outside 1 to 3, such as 0 when no segment is chosen, falls back to the left and
    // never reaches the array.
    style.just = chosen >= kAlignLeft && chosen <= kAlignRight ? kAlignments[chosen - 1] : SInt16(teFlushLeft);
    // The faces add up: with Bold and Underline on, style becomes kFaceBold | kFaceUnderline. With
    // none on it stays 0, which is plain, so a face that was switched off is also removed.
    for (UInt32 segment = 1; segment <= std::size(kFaces); ++segment) {
        if (PxSegmentedViewGetSegmentValue(inParagraph->face, segment) != 0)
            style.style = static_cast<SInt16>(style.style | kFaces[segment - 1]);
    }
    SetControlData(inParagraph->text, kControlNoPart, kControlStaticTextStyleTag, sizeof(style), &style);
    // Asks for a redraw, so that the new style shows at once.
    PxViewSetNeedsDisplay(inParagraph->text, true);
}

// Radio segments move the view's value by themselves, so there is nothing to update before the
// style is applied.
bool Align(EventRef, Paragraph* inParagraph)
{
    ApplySegments(inParagraph);
    return false;
}

/// A segment that toggles keeps its own value, which its owner turns over when it is hit.
bool ToggleFace(EventRef inEvent, Paragraph* inParagraph)
{
    ControlPartCode part = kControlNoPart;
    GetEventParameter(inEvent, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
    // The part that was hit is the number of the segment. The check keeps out kControlNoPart and
    // any part beyond the faces, for which no value is turned over.
    if (part >= 1 && static_cast<size_t>(part) <= std::size(kFaces)) {
        const auto segment = static_cast<UInt32>(part);
        // Comparing with 0 turns the value over: a hit on Italic, part 2, makes 0 into 1, and the
        // next hit makes it 0 again. This has to come before ApplySegments, which reads the values
        // back.
        PxSegmentedViewSetSegmentValue(
            inParagraph->face, segment, PxSegmentedViewGetSegmentValue(inParagraph->face, segment) == 0);
    }
    ApplySegments(inParagraph);
    return false;
}

/// Each segment is as wide as its label.
PxViewRef AddSegments(
    PxViewRef inGroup, int inRow, std::initializer_list<const char*> inLabels, PxSegmentBehavior inBehavior)
{
    constexpr float kSegmentsWidth = kHalfWidth - 2 * kInset;
    // Rows are 30 apart, the segment's 22 and a gap of 8, so they start at 36 and 66.
    const PxRect bounds { { float(kInset), float(kFirstRow + inRow * (kSegmentHeight + 8)) },
        { kSegmentsWidth, float(kSegmentHeight) } };
    PxViewRef view = nullptr;
    if (PxSegmentedViewCreate(&bounds, &view) != noErr)
        return nullptr;
    // The segments must exist before they can be given a behaviour and a label by number.
    PxSegmentedViewSetSegmentCount(view, static_cast<UInt32>(inLabels.size()));
    UInt32 segment = 0;
    for (const char* label : inLabels) {
        // Raised before use, so the first label goes to segment 1; the next call uses the same
        // number.
        PxSegmentedViewSetSegmentBehavior(view, ++segment, inBehavior);
        PxSegmentedViewSetSegmentLabel(view, segment, Text(label).Get());
    }
    PxViewAddSubview(inGroup, view);
    PxViewSetVisible(view, true);
    return view;
}

Paragraph FillSegments(PxViewRef inPage)
{
    // Held at the top and right only, so it keeps its width when the page widens, and the left
    // column takes the extra width.
    const PxViewRef group = Bound(
        AddGroup(inPage, Box(kRightHalf, 0, kHalfWidth, kSegmentsHeight), KYSTR("Segmented views")), kTop | kRight);
    const PxViewRef alignment =
        Named(AddSegments(group, 0, { "Left", "Centre", "Right" }, kPxSegmentBehaviorRadio), kSegmentedView);
    const PxViewRef face = AddSegments(group, 1, { "Bold", "Italic", "Underline" }, kPxSegmentBehaviorToggles);
    // Set before FillSplitView installs the listeners, so Align does not run for it, at a time
    // when the record has no text yet.
    SetControl32BitValue(alignment, kAlignLeft);
    return { nullptr, alignment, face };
}

/// A text view in a scroll view, which is the split view's first pane.
PxViewRef MakeScrolledTextView(float inWidth, float inHeight)
{
    PxViewRef scrollView = nullptr;
    if (PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &scrollView) != noErr)
        return nullptr;
    const PxRect frame { { 0, 0 }, { inWidth, inHeight } };
    PxViewSetFrame(scrollView, &frame);
    PxViewSetVisible(scrollView, true);
    Named(scrollView, kScrollView);
    PxViewRef view = nullptr;
    // If the text view cannot be made, the empty scroll view is still returned, so that the split
    // view has a first pane.
    if (PxTextViewCreate(&frame, kPxTextViewOptionDimWhenInactive, 0, &view) != noErr)
        return scrollView;
    PxViewAddSubview(scrollView, view);
    PxViewSetVisible(view, true);
    Named(view, kTextView);
    // A named object rather than a temporary, because the string has to last until SetControlData
    // below has been given its address.
    const Text letter(kLetter);
    const KyStringRef text = letter.Get();
    SetControlData(view, kControlNoPart, kControlEditTextKyStringTag, sizeof(text), &text);
    return scrollView;
}

void FillSplitView(PxViewRef inPage, Paragraph inParagraph)
{
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(kRightHalf, kSplitTop, kHalfWidth, kPageHeight - kSplitTop), KYSTR("A split view")),
            kTop | kRight | kBottom);
    // The width is 332 - 32 = 300. The height is 390 - 110 - 36 - 16 + 6 = 234; the 6 makes up for
    // the split view starting 6 above the first row, so 16 stay free below it.
    const float width = kHalfWidth - 2 * kInset, height = kPageHeight - kSplitTop - kFirstRow - kInset + 6;
    const PxRect bounds { { float(kInset), float(kFirstRow - 6) }, { width, height } };
    PxViewRef split = nullptr;
    if (_PxSplitViewCreate(GetControlOwner(group), &bounds, &split) != noErr)
        return;
    PxViewAddSubview(group, split);
    Named(Bound(split, kAllEdges), kSplitView);
    constexpr float kFirstShare = 0.6f;
    const Boolean vertical = true;
    // The first pane starts at 300 * 0.6 = 180 wide and the paragraph gets the rest, in line with
    // the split ratio set below.
    const PxViewRef scrolled = MakeScrolledTextView(width * kFirstShare, height);
    // Stored before the record is copied for the listeners, which work on the copy. The label
    // starts as a child of the group and is then handed to the split view as its second pane.
    inParagraph.text = AddLabel(group, Box(0, 0, int(width * (1 - kFirstShare)), int(height)),
        KYSTR("A paragraph of static text beside the divider. Drag the divider and it wraps again; the first row "
              "of segments above takes one choice and aligns it, the second takes any and sets its face."));
    SetControlData(split, kControlNoPart, kPxSplitViewIsVerticalTag, sizeof(vertical), &vertical);
    SetControlData(split, kControlNoPart, kPxSplitViewSplitRatioTag, sizeof(kFirstShare), &kFirstShare);
    SetControlData(split, kControlNoPart, kPxSplitViewSubviewATag, sizeof(scrolled), &scrolled);
    SetControlData(split, kControlNoPart, kPxSplitViewSubviewBTag, sizeof(inParagraph.text), &inParagraph.text);

    // The paragraph and its segments live as long as the page.
    static auto* const paragraphs = new std::vector<Paragraph>;
    Paragraph* const paragraph = &paragraphs->emplace_back(inParagraph);
    // AddSegments answers null when its view cannot be made; the other row of segments still works
    // then.
    if (inParagraph.alignment != nullptr)
        Listen<Paragraph*, Align>(GetControlEventTarget(inParagraph.alignment),
            { kEventClassControl, kEventControlValueFieldChanged }, paragraph);
    // Listens for the hit rather than for a changed value, because ToggleFace needs to know which
    // segment was clicked and changes the value itself.
    if (inParagraph.face != nullptr)
        Listen<Paragraph*, ToggleFace>(
            GetControlEventTarget(inParagraph.face), { kEventClassControl, kEventControlHit }, paragraph);
}
}

void FillUnicodeTextPage(PxViewRef inPage)
{
    FillFields(inPage);
    FillChoices(inPage);
    FillStaticText(inPage);
    // The argument is evaluated first, so the segments exist by the time the split view connects
    // them to its paragraph.
    FillSplitView(inPage, FillSegments(inPage));
}
