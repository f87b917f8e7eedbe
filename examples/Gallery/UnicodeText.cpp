// The page of Unicode text: edit fields over the Unicode text engine, plain and secret, a search field, a combo box,
// a keyword editor and a text view.

#include "Parts.h"

#include <Plexa/Private/AtomViewPrivate.h>
#include <Plexa/Private/KeywordEditorPrivate.h>

#include <cstring>
#include <string>

namespace {

constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
constexpr int kFieldLeft = 100, kFieldWidth = kHalfWidth - kFieldLeft - kInset, kFieldHeight = 16, kRowStep = 32;
constexpr int kSearchHeight = 22, kSearchLift = (kSearchHeight - kFieldHeight) / 2;
constexpr int kFieldsHeight = 190, kGroupGap = 10, kChoicesTop = kFieldsHeight + kGroupGap;
constexpr int kComboHeight = 22, kComboLift = (kComboHeight - kFieldHeight) / 2;
constexpr int kKeywordsHeight = 44;

const char kLetter[] = "A text view holds as many lines as it is given, and wraps them at its edge.\n\n"
                       "Click anywhere in it and type; the arrow keys move the caret, shift extends the "
                       "selection, and Command-Z undoes what was typed.";

PxViewRef AddField(PxViewRef inGroup, int inRow, const char* inLabel, const char* inText, bool inPassword)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text(inLabel).Get());
    const Text text(inText);
    return Add(inGroup, Box(kFieldLeft, top, kFieldWidth, kFieldHeight), CreateEditUnicodeTextControl, text.Get(),
        Boolean(inPassword), static_cast<const ControlFontStyleRec*>(nullptr));
}

/// The search field clears itself when its cancel icon is clicked.
bool ClearSearch(EventRef, PxViewRef inField)
{
    const KyStringRef empty = KYSTR("");
    SetControlData(inField, kControlNoPart, kControlEditTextKyStringTag, sizeof(empty), &empty);
    return true;
}

void AddSearchField(PxViewRef inGroup, int inRow)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text("Search:").Get());
    const PxRect bounds { { float(kFieldLeft), float(top - kSearchLift) },
        { float(kFieldWidth), float(kSearchHeight) } };
    MenuRef menu = MakeMenu(KYSTR("Search"), { { KYSTR("All Fields") }, { KYSTR("Names Only") } });
    PxViewRef field = nullptr;
    const OSStatus status = PxSearchFieldCreate(&bounds, kPxSearchFieldAttributesCancel, menu, KYSTR("Search"), &field);
    ReleaseMenu(menu);
    if (status != noErr)
        return;
    PxViewAddSubview(inGroup, field);
    PxViewSetVisible(field, true);
    Listen<PxViewRef, ClearSearch>(
        GetControlEventTarget(field), { kEventClassSearchField, kEventSearchFieldCancelClicked }, field);
}

/// A combo box of colour names, kept sorted, that completes what is typed and opens its list by itself.
void AddComboBox(PxViewRef inGroup, int inRow)
{
    const int top = kFirstRow + inRow * kRowStep;
    AddLabel(inGroup, Box(kInset, top, 80, kFieldHeight), Text("Colour:").Get());
    const PxRect bounds { { float(kFieldLeft), float(top - kComboLift) }, { float(kFieldWidth), float(kComboHeight) } };
    static const char* const kColours[] = { "Amber", "Azure", "Beige", "Black", "Blue", "Bronze", "Brown", "Crimson",
        "Cyan", "Gold", "Green", "Grey", "Indigo", "Ivory", "Lavender", "Lime", "Magenta", "Maroon", "Navy", "Olive",
        "Orange", "Pink", "Purple", "Red", "Silver", "Teal", "Violet", "White", "Yellow" };
    const KyMutableArrayRef colours = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    for (const char* colour : kColours)
        KyArrayAppendValue(colours, Text(colour).Get());
    PxViewRef comboBox = nullptr;
    const OSStatus status = PxComboBoxCreate(
        &bounds, nullptr, nullptr, colours, kPxComboBoxStandardAttributes | kPxComboBoxAutoSortAttribute, &comboBox);
    KyRelease(colours);
    if (status != noErr)
        return;
    PxViewAddSubview(inGroup, comboBox);
    PxViewSetVisible(comboBox, true);
}

/// The words the keyword editor offers, each of which becomes a bubble; any other word becomes plain text.
const char* const kKeywords[] = { "cat", "catalogue", "cattle", "dog", "dolphin", "donkey", "horse", "hound" };

bool IsKeyword(const std::string& inWord)
{
    for (const char* keyword : kKeywords)
        if (inWord == keyword)
            return true;
    return false;
}

std::string Utf8Of(KyStringRef inString)
{
    char buffer[256] = {};
    KyStringGetCString(inString, buffer, sizeof(buffer), kKyStringEncodingUTF8);
    return buffer;
}

/// Answers the editor: the keywords that begin with the typed text, and an atom for a confirmed word.
OSStatus AnswerKeywordEditor(EventHandlerCallRef, EventRef inEvent, void*)
{
    KyStringRef typed = nullptr;
    GetEventParameter(
        inEvent, kEventParamFieldContentsString, typeKyStringRef, nullptr, sizeof(typed), nullptr, &typed);
    const std::string word = typed != nullptr ? Utf8Of(typed) : std::string();
    if (GetEventKind(inEvent) == kEventKeywordEditorSearch) {
        const KyMutableArrayRef candidates = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
        for (const char* keyword : kKeywords)
            if (!word.empty() && std::strncmp(keyword, word.c_str(), word.size()) == 0)
                KyArrayAppendValue(candidates, Text(keyword).Get());
        const KyArrayRef answer = candidates;
        SetEventParameter(inEvent, kEventParamCandidates, typeKyArrayRef, sizeof(answer), &answer);
        KyRelease(candidates);
        return noErr;
    }
    if (word.empty())
        return eventNotHandledErr;
    const KyMutableDictionaryRef data =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    KyDictionarySetValue(data, KYSTR("DescriptionString"), typed);
    KyDictionarySetValue(data, KYSTR("Qualified"), IsKeyword(word) ? kKyBooleanTrue : kKyBooleanFalse);
    PxViewRef atom = nullptr;
    const OSStatus status = _PxAtomViewCreate(data, &atom);
    KyRelease(data);
    if (status != noErr)
        return status;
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
    static constexpr EventTypeSpec kQuestions[] = { { kEventClassKeywordEditor, kEventKeywordEditorSearch },
        { kEventClassKeywordEditor, kEventKeywordEditorCreateAtom } };
    InstallEventHandler(GetControlEventTarget(editor), AnswerKeywordEditor, 2, kQuestions, nullptr, nullptr);
}

void FillChoices(PxViewRef inPage)
{
    const PxViewRef group = Stretching(
        AddGroup(inPage, Box(0, kChoicesTop, kHalfWidth, kPageHeight - kChoicesTop), KYSTR("Choosing from a list")));
    AddComboBox(group, 0);
    AddKeywordEditor(group, 1);
}

void FillFields(PxViewRef inPage)
{
    const PxViewRef group = Stretching(AddGroup(inPage, Box(0, 0, kHalfWidth, kFieldsHeight), KYSTR("Unicode fields")));
    AddField(group, 0, "Plain:", "Type here", false);
    AddField(group, 1, "Password:", "hidden", true);
    AddSearchField(group, 2);
    const Boolean shown = true;
    const PxViewRef locked = AddField(group, 3, "Locked:", "Locked, not typed into", false);
    SetControlData(locked, kControlNoPart, kControlEditTextLockedTag, sizeof(shown), &shown);
}

void FillTextView(PxViewRef inPage)
{
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(kRightHalf, 0, kHalfWidth, kPageHeight), KYSTR("A text view")), kAllEdges);
    const PxRect bounds { { float(kInset), float(kFirstRow) },
        { float(kHalfWidth - 2 * kInset), float(kPageHeight - kFirstRow - kInset) } };
    PxViewRef view = nullptr;
    if (PxTextViewCreate(&bounds, kPxTextViewOptionDimWhenInactive, 0, &view) != noErr)
        return;
    PxViewAddSubview(group, view);
    PxViewSetVisible(view, true);
    const Text letter(kLetter);
    const KyStringRef text = letter.Get();
    SetControlData(view, kControlNoPart, kControlEditTextKyStringTag, sizeof(text), &text);
}

}

void FillUnicodeTextPage(PxViewRef inPage)
{
    FillFields(inPage);
    FillChoices(inPage);
    FillTextView(inPage);
}
