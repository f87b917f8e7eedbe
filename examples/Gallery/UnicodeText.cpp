// The page of Unicode text: edit fields over the Unicode text engine, plain and secret, a search field, a combo box
// and a text view.

#include "Parts.h"

namespace {

constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
constexpr int kFieldLeft = 100, kFieldWidth = kHalfWidth - kFieldLeft - kInset, kFieldHeight = 16, kRowStep = 32;
constexpr int kSearchHeight = 22, kSearchLift = (kSearchHeight - kFieldHeight) / 2;
constexpr int kFieldsHeight = 190, kGroupGap = 10, kChoicesTop = kFieldsHeight + kGroupGap;
constexpr int kComboHeight = 22, kComboLift = (kComboHeight - kFieldHeight) / 2;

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

void FillChoices(PxViewRef inPage)
{
    const PxViewRef group = Stretching(
        AddGroup(inPage, Box(0, kChoicesTop, kHalfWidth, kPageHeight - kChoicesTop), KYSTR("Choosing from a list")));
    AddComboBox(group, 0);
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
