// The page of Unicode text: edit fields over the Unicode text engine, plain, secret and round, and a text view.

#include "Parts.h"

namespace {

constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
constexpr int kFieldLeft = 100, kFieldWidth = kHalfWidth - kFieldLeft - kInset, kFieldHeight = 16, kRowStep = 32;
constexpr UInt32 kSearchWithCancel = 1;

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

void FillFields(PxViewRef inPage)
{
    const PxViewRef group = Stretching(AddGroup(inPage, Box(0, 0, kHalfWidth, 190), KYSTR("Unicode fields")));
    AddField(group, 0, "Plain:", "Type here", false);
    AddField(group, 1, "Password:", "hidden", true);
    const PxViewRef search = AddField(group, 2, "Search:", "Find", false);
    SetControlData(
        search, kControlNoPart, kControlEditUnicodeTextSearchTag, sizeof(kSearchWithCancel), &kSearchWithCancel);
    const Boolean shown = true;
    SetControlData(search, kControlNoPart, kControlEditUnicodeTextCancelSearchTag, sizeof(shown), &shown);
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
    FillTextView(inPage);
}
