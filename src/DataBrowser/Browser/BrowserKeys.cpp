// The browser's keys and its inline edit field: key handling with the client's filter and type selection, the
// field's own filter and validation, and the client's preparation of an edit.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextEdit.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <utility>

namespace {

constexpr UInt16 kCommandKeyModifier = 0x0100;
/// The escape key's code, as the field's keys carry it and as it stands in a key message's second byte.
constexpr SInt16 kEscapeKeyCode = 0x35;
constexpr SInt16 kEscapeKeyCodeInKeyFilter = 0x3500;
constexpr ThemeBrush kEditFieldBackground = kThemeBrushWhite;
constexpr EventTime kTicksPerSecond = 60;
constexpr EventTime kLongestKeyGap = 1.0;
constexpr EventTime kTypeSelectGapFactor = 2.0;

// Keys that edit, confirm or cancel, and command shortcuts, do not extend the typed name. KeyDown
// empties the buffer on them, so the next letter starts a new name.
bool IgnoredForTypeSelection(SInt16 inCharCode, UInt16 inModifiers)
{
    return inCharCode == kEscapeCharCode || inCharCode == kBackspaceCharCode || inCharCode == kReturnCharCode
        || inCharCode == kEnterCharCode || (inModifiers & kCommandKeyModifier) != 0;
}

/// Twice the key-repeat threshold, which counts as at most a second.
EventTime TypeSelectGap()
{
    // A threshold of 24 ticks is 0.4 seconds and gives a gap of 0.8. One of 90 ticks would be 1.5
    // seconds, is cut to 1 and gives 2. A negative setting is treated like one that is too long.
    EventTime threshold = static_cast<EventTime>(LMGetKeyThresh()) / kTicksPerSecond;
    if (threshold < 0.0 || threshold > kLongestKeyGap)
        threshold = kLongestKeyGap;
    return threshold * kTypeSelectGapFactor;
}

}

// Offers the key to one taker after another: the open edit field, the client's filter, the view,
// and last the type selection. Every path but the last empties the type-selection buffer, so a
// name is built only from letters that nothing else used.
ControlPartCode TBrowser::KeyDown(
    SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers, EventTime inWhen, bool inAllowTypeSelection)
{
    ControlPartCode part = kControlNoPart;
    // Captures the part by reference, so it returns the value that holds when it is called and not
    // the one above.
    const auto purge = [&] {
        KyStringReplaceAll(fTypeSelectBuffer, KYSTR(""));
        fTypeSelectBufferTimeStamp = inWhen;
        return part;
    };
    if (EditingText()) {
        part = HandleControlKey(fTextEditRef, inKeyCode, inCharCode, inModifiers);
        // The key itself may have ended the session, as return does through KeyFilterProc. The
        // field is gone then, and a part of it must not be reported as hit.
        if (!EditingText())
            part = kControlNoPart;
        return purge();
    }
    // The filter gets the addresses of the parameters, so the view and the type selection below
    // work with whatever key it leaves there. A result of 0 swallows the key. While a field is
    // open the filter is called from KeyFilterProc instead, so it does not see a key twice.
    if (fKeyFilterProc != nullptr && fKeyFilterProc(fControl, &inKeyCode, &inCharCode, &inModifiers) == 0)
        return purge();
    if (fBrowserView == nullptr)
        return purge();
    part = fBrowserView->KeyDown(inKeyCode, inCharCode, inModifiers);
    if (part != kControlNoPart || !inAllowTypeSelection || IgnoredForTypeSelection(inCharCode, inModifiers))
        return purge();
    // The gap is measured from the previous key, not from the first. With a gap of 0.8 seconds,
    // "a" at 10.0 and "b" at 10.5 look for "ab", while "c" at 11.5 starts over and looks for "c".
    if (inWhen - fTypeSelectBufferTimeStamp > TypeSelectGap())
        KyStringReplaceAll(fTypeSelectBuffer, KYSTR(""));
    const auto character = static_cast<UniChar>(inCharCode);
    const Ref<KyStringRef> typed = Adopted(KyStringCreateWithCharacters(nullptr, &character, 1));
    KyStringAppend(fTypeSelectBuffer, typed);
    fTypeSelectBufferTimeStamp = inWhen;
    // Without a match the key counts as not handled, but the buffer keeps it, so the next letter
    // extends the same name.
    if (fBrowserView->TypeSelect(fTypeSelectBuffer))
        part = kBrowserViewContentHitPart;
    return part;
}

// Called by the edit field for each key before it takes it. The client's filter goes first and may
// change the key, so the test for the end of the session sees the changed one.
ControlKeyFilterResult TBrowser::KeyFilterProc(
    ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode, EventModifiers* ioModifiers)
{
    // CreateEditText stores the browser as the field's reference. Without it the key passes on
    // untouched.
    auto* browser = reinterpret_cast<TBrowser*>(GetControlReference(inControl));
    if (browser == nullptr)
        return kControlKeyFilterPassKey;
    PX_CHECK_AS(browser->EditText() == inControl, "browser->EditText() == control");
    if (browser->fKeyFilterProc != nullptr
        && browser->fKeyFilterProc(browser->fControl, ioKeyCode, ioCharCode, ioModifiers) == kControlKeyFilterBlockKey)
        return kControlKeyFilterBlockKey;
    if (browser->fBrowserView == nullptr)
        return kControlKeyFilterPassKey;
    // Return and enter end the session by character alone. The clear key yields the same character
    // as escape, so escape is told from it by its key code, which may arrive in either of two
    // forms.
    const bool ends = *ioCharCode == kReturnCharCode || *ioCharCode == kEnterCharCode
        || (*ioCharCode == kEscapeCharCode
            && (*ioKeyCode == kEscapeKeyCodeInKeyFilter || *ioKeyCode == kEscapeKeyCode));
    if (!ends)
        return kControlKeyFilterPassKey;
    browser->fBrowserView->CancelEditSession(false);
    // The key is blocked because ending the session disposes of the field that it was meant for.
    return kControlKeyFilterBlockKey;
}

// Passes the field's validation on to the client, naming the browser's control and not the field,
// which is the browser's own affair.
void TBrowser::EditTextValidation(ControlRef inControl)
{
    auto* browser = reinterpret_cast<TBrowser*>(GetControlReference(inControl));
    if (browser == nullptr)
        return;
    PX_CHECK_AS(browser->EditText() == inControl, "browser->EditText() == control");
    if (browser->fValidationProc != nullptr)
        browser->fValidationProc(browser->fControl);
}

// Makes the field hidden and with empty bounds; EditText gives it its place and text and shows it
// last. fTextEditRef is set only when every step has worked, so a failure leaves the browser
// without a field, and the removal of the half-made one is not taken for the end of a session.
OSStatus TBrowser::CreateEditText()
{
    PX_CHECK(EditText() == NULL);
    const Rect none {};
    Str255 empty {};
    ControlRef field = nullptr;
    const OSStatus created = CreateShrinkToFitEditControl(GetWindow(), &none, empty, &fFontStyleRec, &field);
    // The field decides, not the status: a call that reports success but gives no field is
    // answered with a memory error, so that the caller does not go on without one.
    if (field == nullptr)
        return created != noErr ? created : memFullErr;
    // A field without its embedding, its filter or its validation would take keys that the browser never sees.
    ScopeExit discard([field] { DisposeControl(field); });
    SetControlVisibility(field, false, false);
    PX_PROPAGATE(PX_VERIFY_AS(ActivateControl(field), "::ActivateControl(EditText()) == 0 "));
    SetControlSupervisor(field, fControl);
    PX_PROPAGATE(PX_VERIFY_AS(EmbedControl(field, fControl), "::EmbedControl(EditText(), fControl) == 0 "));
    // Has to precede the filter and the validation, since both find their browser through this
    // reference.
    SetControlReference(field, reinterpret_cast<PxRefCon>(this));
    const ControlKeyFilterUPP filter = &TBrowser::KeyFilterProc;
    PX_PROPAGATE(PX_VERIFY(SetControlData(field, kControlNoPart, kControlKeyFilterTag, sizeof(filter), &filter)));
    const ControlEditTextValidationUPP validation = &TBrowser::EditTextValidation;
    PX_PROPAGATE(PX_VERIFY(
        SetControlData(field, kControlNoPart, kControlEditTextValidationProcTag, sizeof(validation), &validation)));
    PX_PROPAGATE(PX_VERIFY_AS(SetControlColorProc(field, &TBrowser::SetBackground),
        "::SetControlColorProc(EditText(), SetBackground) == 0 "));
    discard.Dismiss();
    fTextEditRef = field;
    return noErr;
}

// Only takes the field away. Its text must have been read before, and giving the focus back is
// left to EditText.
void TBrowser::DisposeEditText()
{
    fEditingText = false;
    // Cleared first, so that the field's removal is not taken for the end of another session.
    const ControlRef field = std::exchange(fTextEditRef, nullptr);
    SetControlVisibility(field, false, false);
    DisposeControl(field);
}

// Acts on the background message alone; any other message returns noErr with nothing done.
OSStatus TBrowser::SetBackground(ControlRef inControl, SInt16 inMessage, SInt16, Boolean)
{
    const auto* browser = reinterpret_cast<const TBrowser*>(GetControlReference(inControl));
    // The field is white on every device, whatever it was asked to draw on.
    if (browser != nullptr && browser->fBrowserView != nullptr && inMessage == kControlMsgSetUpBackground)
        SetThemeBackground(kEditFieldBackground, kBrowserDrawingDepth, true);
    return noErr;
}

// Without a callback the answer is false, just as when the client refuses the edit. The bounds and
// the shrink flag go by address, so the client can adjust them before the field is laid out.
bool TBrowser::PrepEditText(BrowserItemID inItem, BrowserPropertyID inProperty, KyStringRef& ioText, Rect& ioBounds,
    Boolean& ioShrinkToFit) const
{
    const DataBrowserEditItemUPP prepare = fCustomCallbacks.u.v1.editTextCallback;
    return prepare != nullptr && prepare(fControl, inItem, inProperty, ioText, &ioBounds, &ioShrinkToFit) != 0;
}

namespace {

/// The narrowest inline edit field.
constexpr SInt16 kMinimumEditWidth = 149;

}

// Widens a narrow field away from the edge that its text is aligned to, so that the text stays in
// place. The content's limits are applied last and win over the minimum: flush left, a field from
// 100 to 150 grows to 249, but content that ends at 220 cuts it there to a width of 120.
void WidenEditBounds(Rect& ioBounds, const Rect& inContent, SInt32 inJustification)
{
    // Unsigned, so that bounds more than 32767 apart still count as wide: from -20000 to 20000
    // gives 40000 and not a negative width.
    const auto width = static_cast<UInt16>(ioBounds.right - ioBounds.left);
    const bool narrow = width < kMinimumEditWidth;
    switch (inJustification) {
    case kFlushRight:
        if (narrow)
            ioBounds.left = static_cast<SInt16>(ioBounds.right - kMinimumEditWidth);
        ioBounds.left = std::max(ioBounds.left, inContent.left);
        break;
    case kCenter:
        if (narrow)
            HCenteredRect(&ioBounds, kMinimumEditWidth);
        ioBounds.left = std::max(ioBounds.left, inContent.left);
        ioBounds.right = std::min(ioBounds.right, inContent.right);
        break;
    case kFlushLeft:
        if (narrow)
            ioBounds.right = static_cast<SInt16>(ioBounds.left + kMinimumEditWidth);
        ioBounds.right = std::min(ioBounds.right, inContent.right);
        break;
    default: PX_CHECK_MESSAGE(false, "", "fontStyle.just not parsed"); break;
    }
}

// The text decides the direction. Null ends the session and hands the field's text back through
// ioText; otherwise a session opens with that text, and ioBounds is changed to the bounds that the
// field really got.
OSStatus TBrowser::EditText(KyStringRef& ioText, Rect& ioBounds, const FontCache::FontStyle& inStyle)
{
    if (ioText == nullptr) {
        if (fTextEditRef == nullptr)
            return kDataNotSupportedErr;
        // Read before the field is disposed of, as the text goes with it. If reading fails ioText
        // stays null, and the session ends all the same.
        PX_VERIFY(
            GetControlData(fTextEditRef, kControlNoPart, kControlTextStringTag, sizeof(ioText), &ioText, nullptr));
        DisposeEditText();
        // A session that ends as its window is disposed of has no focus to give back.
        if (IsValidWindowPtr(GetWindow()))
            SetKeyboardFocus(GetWindow(), fControl, kBrowserViewContentHitPart);
        return noErr;
    }
    if (!PX_CHECK(fBrowserView != NULL))
        return errDataBrowserNotConfigured;
    if (fTextEditRef == nullptr)
        PX_PROPAGATE(CreateEditText());
    ControlRef focus = nullptr;
    // Noted before the field can take the focus, so that the guard below can restore it.
    GetKeyboardFocus(GetWindow(), &focus);
    // A session that cannot be opened whole leaves no field, and the focus where it was.
    ScopeExit discard([this, focus] {
        DisposeEditText();
        ControlRef now = nullptr;
        GetKeyboardFocus(GetWindow(), &now);
        // Nothing is set if the focus did not move, which spares its holder a needless change.
        if (now == focus)
            return;
        if (focus == nullptr)
            ClearKeyboardFocus(GetWindow());
        else
            SetKeyboardFocus(
                GetWindow(), focus, focus == fControl ? kBrowserViewContentHitPart : kControlFocusNextPart);
    });
    // Set before the field gets text and focus, so that code called on the way already finds a
    // session open.
    fEditingText = true;
    PX_PROPAGATE(PX_VERIFY_AS(SetControlFontStyle(fTextEditRef, static_cast<const ControlFontStyleRec*>(inStyle)),
        "::SetControlFontStyle( EditText(), fontStyle) == 0 "));
    // The field's frame lies outside its text. With an outset of 3, text from 10 to 100 needs a
    // field from 7 to 103 for the letters to stay where the row drew them.
    const auto outset = static_cast<SInt16>(ThemeMetricValue(kThemeMetricFocusRectOutset));
    const auto whitespace = static_cast<SInt16>(ThemeMetricValue(kThemeMetricEditTextWhitespace));
    ioBounds.left = static_cast<SInt16>(ioBounds.left - outset);
    ioBounds.right = static_cast<SInt16>(ioBounds.right + outset);
    ioBounds.top = static_cast<SInt16>(ioBounds.top - whitespace);
    ioBounds.bottom = static_cast<SInt16>(ioBounds.bottom + whitespace);
    const Rect content = fBrowserView->Bounds(kBrowserViewContentPart);
    // The field may use all the height down to the end of the content, whatever the height of the
    // row.
    ioBounds.bottom = content.bottom;
    WidenEditBounds(ioBounds, content, inStyle.Just());
    SetControlBounds(fTextEditRef, &ioBounds);
    PX_PROPAGATE(
        PX_VERIFY(SetControlData(fTextEditRef, kControlNoPart, kControlTextStringTag, sizeof(ioText), &ioText)));
    PX_PROPAGATE(SetKeyboardFocus(GetWindow(), fTextEditRef, kBrowserViewEditTextPart));
    // Shown last, when style, bounds, text and focus are in place, so no unfinished state is
    // drawn.
    PX_PROPAGATE(PX_VERIFY_AS(SetControlVisibility(fTextEditRef, true, true),
        "::SetControlVisibility(EditText(), starting, starting) == 0 "));
    discard.Dismiss();
    return noErr;
}
