// The Find panel: it finds text in the frontmost document, forwards or backwards from the selection and round past
// either end, with or without regard to case and whatever the composition of its letters, and replaces what it found,
// once or everywhere as one change, saying how many places it replaced.

#include "Editor.h"

#include <optional>

namespace {

constexpr SInt16 kWidth = 470;
constexpr SInt16 kHeight = 146;
constexpr int kMargin = 16;
constexpr int kLabelWidth = 90;
constexpr int kFieldLeft = kMargin + kLabelWidth + 4;
constexpr int kFieldWidth = kWidth - kFieldLeft - kMargin - 3;
constexpr int kRowHeight = 30;
constexpr int kLabelHeight = 16;
constexpr int kFieldHeight = 18;
// A label sits this much lower than its field, so that their texts share a baseline.
constexpr int kLabelDrop = 1;
constexpr int kCheckBoxWidth = 200;
// The report follows the check box's title by this much and reaches to the fields' right edge.
constexpr int kReportGap = 8;
constexpr int kReportRight = kFieldLeft + kFieldWidth;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 20;
constexpr int kButtonGap = 10;
/// What an embedded object stands for in the text searched.
constexpr UniChar kObjectCharacter = 0xFFFC;

struct FindPanel {
    WindowRef window = nullptr;
    PxViewRef find = nullptr;
    PxViewRef replace = nullptr;
    PxViewRef ignoreCase = nullptr;
    /// What Replace All did, until the next search.
    PxViewRef report = nullptr;
};

PxViewRef AddCheckBox(WindowRef inWindow, const Rect& inBounds, KyStringRef inTitle)
{
    PxViewRef box = nullptr;
    CreateCheckBoxControl(inWindow, &inBounds, inTitle, 1, true, &box);
    return AddToContent(inWindow, box);
}

/// Narrows the view to what its title needs, so that nothing to its right is hidden under it; gives its right edge.
int FitToTitle(PxViewRef ioView)
{
    Rect bounds {}, best {};
    GetControlBounds(ioView, &bounds);
    SInt16 baseline = 0;
    if (GetBestControlRect(ioView, &best, &baseline) == noErr && best.right - best.left < bounds.right - bounds.left) {
        bounds.right = SInt16(bounds.left + best.right - best.left);
        SetControlBounds(ioView, &bounds);
    }
    return bounds.right;
}

OSStatus HideOnClose(EventHandlerCallRef, EventRef, void* inWindow)
{
    HideWindow(static_cast<WindowRef>(inWindow));
    return noErr;
}

void MakePanel(FindPanel& ioPanel)
{
    ioPanel.window = NewPanel(kDocumentWindowClass, kWindowCloseBoxAttribute, Box(700, 80, kWidth, kHeight));
    if (ioPanel.window == nullptr)
        return;
    SetWindowTitleWithKyString(ioPanel.window, KYSTR("Find"));
    const WindowRef window = ioPanel.window;
    AddLabel(window, Box(kMargin, kMargin + kLabelDrop, kLabelWidth, kLabelHeight), "Find:");
    ioPanel.find = AddField(window, Box(kFieldLeft, kMargin, kFieldWidth, kFieldHeight), "");
    AddLabel(window, Box(kMargin, kMargin + kRowHeight + kLabelDrop, kLabelWidth, kLabelHeight), "Replace with:");
    ioPanel.replace = AddField(window, Box(kFieldLeft, kMargin + kRowHeight, kFieldWidth, kFieldHeight), "");
    ioPanel.ignoreCase = AddCheckBox(
        window, Box(kFieldLeft, kMargin + 2 * kRowHeight, kCheckBoxWidth, kFieldHeight), KYSTR("Ignore case"));
    const int reportLeft = FitToTitle(ioPanel.ignoreCase) + kReportGap;
    ioPanel.report = AddLabel(
        window, Box(reportLeft, kMargin + 2 * kRowHeight + kLabelDrop, kReportRight - reportLeft, kLabelHeight), "");
    SetControlID(ioPanel.report, &kFindReportID);
    const int top = kHeight - kMargin - kButtonHeight;
    const struct {
        KyStringRef title;
        UInt32 command;
    } buttons[] = { { KYSTR("Replace All"), kReplaceAllCommand }, { KYSTR("Replace"), kReplaceCommand },
        { KYSTR("Previous"), kFindPreviousCommand }, { KYSTR("Next"), kFindNextCommand } };
    int left = kWidth - kMargin - 4 * kButtonWidth - 3 * kButtonGap;
    PxViewRef last = nullptr;
    for (const auto& button : buttons) {
        last = AddButton(window, Box(left, top, kButtonWidth, kButtonHeight), button.title, button.command);
        left += kButtonWidth + kButtonGap;
    }
    SetWindowDefaultButton(window, last);
    static const EventTypeSpec kClose[] = { { kEventClassWindow, kEventWindowClose } };
    InstallEventHandler(GetWindowEventTarget(window), HideOnClose, 1, kClose, window, nullptr);
}

FindPanel& Panel()
{
    static auto* const panel = new FindPanel;
    if (panel->window == nullptr)
        MakePanel(*panel);
    return *panel;
}

/// The document's characters, each embedded object one character that no text matches.
std::u16string DocumentText(RUVObject inObject)
{
    ItemCount runs = 0;
    RUVCountRunsInRange(inObject, 0, kRUVEndOffset, &runs);
    std::u16string text;
    for (ItemCount index = 0; index < runs; ++index) {
        RUVOffset start = 0, end = 0;
        RUVDataType type = 0;
        if (RUVGetIndexedRunInfoFromRange(inObject, index, 0, kRUVEndOffset, &start, &end, &type, 0, nullptr) != noErr)
            break;
        Handle data = nullptr;
        if (RUVGetData(inObject, start, end, &data) == noErr && data != nullptr) {
            text.append(reinterpret_cast<const char16_t*>(*data), size_t(GetHandleSize(data)) / sizeof(char16_t));
            DisposeHandle(data);
        } else
            text.append(end - start, char16_t(kObjectCharacter));
    }
    return text;
}

KyStringRef NewString(const std::u16string& inText)
{
    return KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(inText.data()), KyIndex(inText.size()));
}

/// Text that differs only in how its letters are composed is the same text: "é" is also "e" and a combining acute.
KyStringCompareFlags SearchFlags()
{
    const KyStringCompareFlags caseFlag =
        GetControl32BitValue(Panel().ignoreCase) != 0 ? KyStringCompareFlags(kKyCompareCaseInsensitive) : 0;
    return caseFlag | kKyCompareNonliteral;
}

/// The next place of the text after the offset (or before it, backwards), round past the end of the document.
std::optional<KyRange> NextMatch(RUVObject inObject, KyIndex inFrom, bool inBackwards)
{
    const Text sought(FieldText(Panel().find));
    if (KyStringGetLength(sought.Get()) == 0)
        return std::nullopt;
    KyStringRef text = NewString(DocumentText(inObject));
    const KyIndex length = KyStringGetLength(text);
    const KyIndex from = std::min(inFrom, length);
    const KyRange first = inBackwards ? KyRange { 0, from } : KyRange { from, length - from };
    const KyRange rest = inBackwards ? KyRange { from, length - from } : KyRange { 0, from };
    const KyStringCompareFlags flags = SearchFlags() | (inBackwards ? KyStringCompareFlags(kKyCompareBackwards) : 0);
    KyRange found {};
    const bool matched = KyStringFindWithOptions(text, sought.Get(), first, flags, &found)
        || KyStringFindWithOptions(text, sought.Get(), rest, flags, &found);
    KyRelease(text);
    return matched ? std::optional<KyRange>(found) : std::nullopt;
}

bool Find(RUVObject inObject, bool inBackwards)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    const std::optional<KyRange> match = NextMatch(inObject, KyIndex(inBackwards ? start : end), inBackwards);
    if (!match) {
        SysBeep(1);
        return false;
    }
    RUVSetSelection(inObject, RUVOffset(match->location), RUVOffset(match->location + match->length));
    RUVShowSelection(inObject, true);
    return true;
}

void ReplaceSelection(RUVObject inObject, const std::u16string& inText)
{
    RUVSetData(inObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), kRUVUseCurrentSelection,
        kRUVUseCurrentSelection);
}

std::u16string Utf16(const std::string& inText)
{
    const Text text(inText);
    std::u16string characters(size_t(KyStringGetLength(text.Get())), u'\0');
    KyStringGetCharacters(text.Get(), { 0, KyIndex(characters.size()) }, reinterpret_cast<UniChar*>(characters.data()));
    return characters;
}

/// Whether the selection is what the panel finds.
bool SelectionMatches(RUVObject inObject)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    const std::u16string text = DocumentText(inObject);
    if (start >= end || end > text.size())
        return false;
    KyStringRef selected = NewString(text.substr(start, end - start));
    const Text sought(FieldText(Panel().find));
    const bool same = KyStringCompare(selected, sought.Get(), SearchFlags()) == kKyCompareEqualTo;
    KyRelease(selected);
    return same;
}

void Report(const std::string& inWords)
{
    const Text words(inWords);
    const KyStringRef string = words.Get();
    SetControlData(Panel().report, kControlNoPart, kControlStaticTextKyStringTag, sizeof(string), &string);
}

/// Where an offset of the text stands once the places are replaced: later by what the replacements before it added,
/// and at the end of its replacement when it was inside a place.
RUVOffset AfterReplacing(RUVOffset inOffset, const std::vector<KyRange>& inPlaces, KyIndex inReplacement)
{
    KyIndex shift = 0;
    for (const KyRange& place : inPlaces) {
        if (place.location >= KyIndex(inOffset))
            break;
        if (KyIndex(inOffset) < place.location + place.length)
            return RUVOffset(place.location + shift + inReplacement);
        shift += inReplacement - place.length;
    }
    return RUVOffset(KyIndex(inOffset) + shift);
}

/// The first character in sight, and where its line stands in the window.
struct ViewTop {
    RUVOffset offset = 0;
    SInt16 v = 0;
};

ViewTop TopOfView(RUVObject inObject)
{
    Rect view {};
    RUVGetViewRect(inObject, &view);
    // The text begins inside the margins.
    RUVMargins margins {};
    const RUVControlTag tag = kRUVMarginsTag;
    RUVControlData data {};
    data.marginsPtr = &margins;
    RUVGetRUVObjectControls(inObject, 1, &tag, &data);
    ViewTop top;
    RUVPointToOffset(
        inObject, Point { SInt16(view.top + margins.topMargin), SInt16(view.left + margins.leftMargin) }, &top.offset);
    Point where {};
    RUVOffsetToPoint(inObject, top.offset, &where);
    top.v = where.v;
    return top;
}

/// Scrolls the text so that the character is in sight, and leaves the selection as it was.
void BringIntoSight(RUVObject inObject, RUVOffset inOffset)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    RUVSetSelection(inObject, inOffset, inOffset);
    RUVShowSelection(inObject, false);
    RUVSetSelection(inObject, start, end);
}

/// Scrolls the character back to where its line stood. The points of the text reach only so far from the view: the
/// character is brought into sight first, from wherever the change left it.
void ScrollTo(RUVObject inObject, const ViewTop& inTop)
{
    BringIntoSight(inObject, inTop.offset);
    Point where {};
    if (RUVOffsetToPoint(inObject, inTop.offset, &where) != noErr)
        return;
    SInt32 down = where.v - inTop.v;
    RUVScroll(inObject, kRUVScrollByPixels, kRUVScrollByPixels, &down, nullptr);
}

/// Every place of the text replaced as one change; the panel says how many there were. The view stays where it was,
/// and the selection on the text that it held, as it would in a change typed elsewhere.
void ReplaceAll(RUVObject inObject)
{
    const Text sought(FieldText(Panel().find));
    const std::u16string replacement = Utf16(FieldText(Panel().replace));
    KyStringRef text = NewString(DocumentText(inObject));
    const KyIndex length = KyStringGetLength(text);
    std::vector<KyRange> matches;
    KyRange found {};
    for (KyIndex from = 0; KyStringGetLength(sought.Get()) > 0
         && KyStringFindWithOptions(text, sought.Get(), { from, length - from }, SearchFlags(), &found);
         from = found.location + found.length)
        matches.push_back(found);
    KyRelease(text);
    if (matches.empty()) {
        Report("Not found.");
        SysBeep(1);
        return;
    }
    Report(std::to_string(matches.size()) + (matches.size() == 1 ? " place replaced." : " places replaced."));
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    const ViewTop top = TopOfView(inObject);
    if (RUVSetDataInRanges(inObject, reinterpret_cast<const UniChar*>(replacement.data()), replacement.size(),
            matches.data(), matches.size())
        != noErr)
        return;
    const auto added = KyIndex(replacement.size());
    RUVSetSelection(inObject, AfterReplacing(start, matches, added), AfterReplacing(end, matches, added));
    ScrollTo(inObject, { AfterReplacing(top.offset, matches, added), top.v });
}

void ShowPanel()
{
    FindPanel& panel = Panel();
    ShowWindow(panel.window);
    SelectWindow(panel.window);
    // The field keeps the focus while the panel is behind; asked for its next part again, it would give it up and
    // leave the keys typed next to no one.
    ControlRef focus = nullptr;
    GetKeyboardFocus(panel.window, &focus);
    if (focus != panel.find)
        SetKeyboardFocus(panel.window, panel.find, kControlFocusNextPart);
    SelectAllOfField(panel.find);
}

}

bool DoFindCommand(UInt32 inCommand, Document* inDocument)
{
    if (inCommand == kFindCommand) {
        ShowPanel();
        return true;
    }
    const bool isFindCommand = inCommand == kFindNextCommand || inCommand == kFindPreviousCommand
        || inCommand == kReplaceCommand || inCommand == kReplaceAllCommand || inCommand == kUseSelectionForFindCommand;
    if (!isFindCommand || inDocument == nullptr)
        return isFindCommand;
    const RUVObject object = inDocument->Object();
    Report("");
    switch (inCommand) {
    case kFindNextCommand: Find(object, false); break;
    case kFindPreviousCommand: Find(object, true); break;
    case kReplaceCommand:
        if (SelectionMatches(object))
            ReplaceSelection(object, Utf16(FieldText(Panel().replace)));
        Find(object, false);
        break;
    case kReplaceAllCommand: ReplaceAll(object); break;
    case kUseSelectionForFindCommand: {
        RUVOffset start = 0, end = 0;
        RUVGetSelection(object, &start, &end);
        const std::u16string text = DocumentText(object);
        if (start < end && end <= text.size()) {
            KyStringRef selected = NewString(text.substr(start, end - start));
            SetFieldText(Panel().find, Utf8(selected));
            KyRelease(selected);
        }
        break;
    }
    default: break;
    }
    SetWindowModified(inDocument->Window(), inDocument->HasChanges());
    return true;
}
