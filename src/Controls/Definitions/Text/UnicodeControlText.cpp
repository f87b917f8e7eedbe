// The control text object of the single text fields: its set-up in the view's window, focus and activation, the
// selection kept while unfocused, drawing into the port or the view's context, and the field's control data.

#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/DwContext.h>
#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Application.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/Windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These options are joined in GetFrameOptions and handed to the engine when the frame is made;
// Init adds the compositing option on top when the view composites. Drag and drop is off and the
// text carries one style, which is why a single fStyle record can describe the whole field.
constexpr UInt32 kControlTextFrameOptions = kRUVSystemClientMask | kRUVForceSelectionDrawingOnArrowKeyMask
    | kRUVDoSingleLineSelectionMask | kRUVMonostyledTextMask | kRUVDisableDragAndDropMask | (1U << 12)
    | kRUVAlwaysWrapAtViewEdgeMask;
// Redraw applies this alpha to the whole text when the view does not accept input, so dimming
// needs no change to the stored text colors.
constexpr float kInactiveAlpha = 0.6235f;
constexpr RUVDataType kLegacyTextType = 'TEXT';
constexpr RUVDataType kUnicodeTextType = 'utxt';
// HandleTracking raises this bit in the Script Manager's general flags for the length of a click
// in a password field, and lowers it again only if it was the one that raised it.
constexpr UInt32 kSecureClickFlag = 0x08000000;
// The value of the engine's no-user-input option that blocks editing; 0 allows it. Despite their
// names, the functions on the "can modify" state pass this option through unchanged, so a 1 there
// means that the user cannot modify the text.
constexpr UInt32 kUserCannotModify = 1;

}

// The call is qualified because virtual dispatch in a destructor reaches no further than this
// class. Init may already have run Dispose after a failure, so Dispose has to bear a second run.
TControlText::~TControlText()
{
    TControlText::Dispose();
}

UInt32 TControlText::GetFrameOptions()
{
    return kControlTextFrameOptions;
}

// Puts each field in the state of an unfocused, visible field without client callbacks. The
// context pointer is cleared without a release, so the object must not own a context when this
// runs.
void TControlText::ResetFields()
{
    fStyle = {};
    fLastFontState = {};
    fContext = nullptr;
    fBounds = {};
    fLastKeyDown = {};
    fFilter = nullptr;
    fValidationProc = nullptr;
    fUnicodePostUpdateUPP = nullptr;
    fKeyScriptBehavior = kControlKeyScriptBehaviorAllowAnyScript;
    fSyncBoundsProc = nullptr;
    // -1 means that no inline input is being tracked; any other value is the character offset
    // where the composed text began.
    fInlineStart = -1;
    fUnlockedUserCanModifyState = 0;
    // Offset 0 to kTextEnd makes the first focus select the whole text, unless a client stores
    // another selection before then.
    fFocusStartOffset = 0;
    fFocusEndOffset = kTextEnd;
    fFocus = false;
    fClientCallbacksEnabled = true;
    fPendingTextAccepted = false;
    fIsFinalized = false;
    fVisible = true;
    fVisibilityPriv = true;
    fIgnoreReturnEnter = false;
}

// Sets the object up in a fixed order: the fields, the engine's frame, password mode, the drawing
// context, the first text and last the font style. From the context on, each step runs only if the
// ones before it succeeded, and the first failure disposes of the object and is the status
// returned.
OSStatus TControlText::Init(PxView* inOwningView, const Rect& inBounds, KyStringRef inText,
    const ControlFontStyleRec& inStyle, UInt32 inOptions)
{
    PX_REQUIRE(inOwningView != NULL, nullptr, OSStatus { paramErr });
    const TControlTextPortStyleState portState(inOwningView, true);
    ResetFields();
    fBounds = inBounds;
    UInt32 frameOptions = GetFrameOptions();
    // A compositing view gets its context with each draw, so fContext stays null there. Otherwise
    // the object owns a context made for the window's port, and a view without a window gets none
    // yet; HandleOwningWindowChanged makes it later.
    if (inOwningView->IsCompositingEnabled()) {
        frameOptions |= kRUVDoCompositingMask;
    } else if (const WindowRef window = inOwningView->GetWindowRef()) {
        PX_VERIFY(CreateDwContextForPort(GetWindowPort(window), &fContext));
    }
    PX_TRY(TUnicodeText::Init(inOwningView, ToPxRect(fBounds), frameOptions), "HandleInitialize_CantInitBaseClass");

    // Password mode goes on before the initial text is inserted below, so the text never enters an
    // ordinary field first.
    if ((inOptions & kUnicodeTextObjOptionsPassword) != 0) {
        fKeyScriptBehavior = kControlKeyScriptBehaviorPrefersRoman;
        PX_VERIFY(SetPasswordField(true));
    }
    if ((inOptions & kUnicodeTextObjOptionsRefuseReturnEnter) != 0)
        fIgnoreReturnEnter = true;
    // This releases the context made above, makes a fresh one and gives it to the engine. A
    // compositing view passes a null window and so clears the engine's context.
    OSStatus status = RebuildContextFor(inOwningView->IsCompositingEnabled() ? nullptr : inOwningView->GetWindowRef());
    // A null or empty string skips the insertion and leaves the new frame's text as it is; it is
    // not an error.
    if (status == noErr && inText != nullptr && KyStringGetLength(inText) > 0)
        status = PX_VERIFY(SetSelectionTextKyString(0, kTextEnd, inText), "HandleInitialize_InitFailure");
    if (status == noErr)
        status = PX_VERIFY(SetFontStyle(inStyle), "HandleInitialize_InitFailure");
    if (status != noErr)
        Dispose();
    return status;
}

// Releases the context this object owns and then lets the base class go. Exchanging the pointer
// for null first means that a second run finds nothing left to release.
void TControlText::Dispose()
{
    if (fContext != nullptr)
        DwContextRelease(std::exchange(fContext, nullptr));
    // A password field turns secure event input on with focus, so it should have lost focus before
    // it is disposed of. The check reports secure input that is still on; it does not turn it off.
    if (IsPasswordField())
        PX_CHECK(!IsSecureEventInputEnabled());
    TUnicodeText::Dispose();
}

void TControlText::DisplayDebugInfo()
{
    Str255 fontName {};
    GetFontName(fStyle.font, fontName);
    // A Str255 holds its length in byte 0 and the characters from byte 1 with no terminating zero,
    // so the name is built from both: a first byte of 6 takes bytes 1 to 6.
    const std::string name(reinterpret_cast<const char*>(fontName + 1), fontName[0]);
    std::fprintf(stderr, " Edit Text (Unicode)\n");
    std::fprintf(stderr, " Password?:          %s\n", IsPasswordField() ? "Yes" : "No");
    std::fprintf(stderr, " Font Style\n");
    // The casts to UInt16 keep a negative 16-bit value from being sign-extended when it is passed
    // to printf: -1 prints as 0xFFFF and not as 0xFFFFFFFF.
    std::fprintf(stderr, "  Flags:             0x%.4X\n", UInt16(fStyle.flags));
    std::fprintf(stderr, "  Font:              %s (%d)\n", name.c_str(), fStyle.font);
    std::fprintf(stderr, "  Size:              %d\n", fStyle.size);
    std::fprintf(stderr, "  Style:             0x%.4X\n", UInt16(fStyle.style));
    std::fprintf(stderr, "  Mode:              0x%.4X\n", UInt16(fStyle.mode));
    std::fprintf(stderr, "  Just:              0x%.4X\n", UInt16(fStyle.just));
    std::fprintf(stderr, "  Fore Color:        R: 0x%.4X G: 0x%.4X B: 0x%.4X\n", fStyle.foreColor.red,
        fStyle.foreColor.green, fStyle.foreColor.blue);
    std::fprintf(stderr, "  Back Color:        R: 0x%.4X G: 0x%.4X B: 0x%.4X\n", fStyle.backColor.red,
        fStyle.backColor.green, fStyle.backColor.blue);
}

// Geometry and options.

void TControlText::SetBounds(const Rect& inBounds)
{
    fBounds = inBounds;
    AdjustText();
}

void TControlText::SetSingleLineControl(bool inSingleLine)
{
    PX_VERIFY(SetControl(kRUVSingleLineOnlyTag, inSingleLine ? 1 : 0));
}

void TControlText::GetSingleLineControl(Boolean* outSingleLine)
{
    UInt32 value = 0;
    PX_VERIFY(GetControl(kRUVSingleLineOnlyTag, &value));
    *outSingleLine = value != 0;
}

// Writes the engine's no-user-input option directly: 1 blocks editing and 0 allows it.
void TControlText::SetUserCanModifyState(UInt32 inState)
{
    PX_VERIFY(SetControl(kRUVNoUserIOTag, inState));
}

void TControlText::GetUserCanModifyState(UInt32* outState)
{
    PX_VERIFY(GetControl(kRUVNoUserIOTag, outState));
}

// The read-only flag also records that a lock is in force. The early return on a repeated lock
// matters: a second pass would read the locked value 1 into fUnlockedUserCanModifyState, and
// unlocking would then give back 1 instead of the state from before the lock.
void TControlText::SetLocked(bool inLocked)
{
    // The field's own frame options never make its text read-only, so the flag is the lock's alone.
    if (inLocked == IsReadOnly())
        return;
    // The same engine option also goes with the caret of a window that does not composite: unlocking gives back what
    // the lock found.
    if (inLocked)
        GetUserCanModifyState(&fUnlockedUserCanModifyState);
    SetUserCanModifyState(inLocked ? kUserCannotModify : fUnlockedUserCanModifyState);
    SetReadOnly(inLocked);
}

// Replaces the owned context and tells the engine about it. The engine is given the pointer even
// when it is null, so that it does not go on with the released context after the view starts
// compositing or loses its window.
OSStatus TControlText::SetupContextForOwningWindow(WindowRef inWindow)
{
    if (fContext != nullptr)
        DwContextRelease(std::exchange(fContext, nullptr));
    if (!IsCompositing() && inWindow != nullptr)
        PX_VERIFY(CreateDwContextForPort(GetWindowPort(inWindow), &fContext));
    RUVControlTag tag = kRUVLayoutDrawingContextTag;
    RUVControlData data {};
    data.pointerValue = fContext;
    return SetControls(1, &tag, &data);
}

// Goes through WithUserInputAllowed, so the context is changed while the engine's no-user-input
// option is 0, for a locked field too.
OSStatus TControlText::RebuildContextFor(WindowRef inWindow)
{
    return WithUserInputAllowed([&] { return SetupContextForOwningWindow(inWindow); });
}

// Runs a change with the engine's no-user-input option lifted and puts the option back afterwards,
// also when the change fails; the status is that of the change. The change must not set the option
// itself, because a block found on entry is written back over it.
OSStatus TControlText::WithUserInputAllowed(const std::function<OSStatus()>& inChange)
{
    UInt32 noUserIO = 0;
    GetUserCanModifyState(&noUserIO);
    if (noUserIO == kUserCannotModify)
        SetUserCanModifyState(0);
    const OSStatus status = inChange();
    if (noUserIO == kUserCannotModify)
        SetUserCanModifyState(kUserCannotModify);
    return status;
}

// Measures the text as it is laid out now, in whole pixels. All three results are required, and a
// text for which the engine reports no lines is an error, not an empty rectangle.
OSStatus TControlText::GetTextRect(SInt16* outHeight, SInt16* outWidth, SInt16* outBaseline)
{
    PX_REQUIRE(outHeight != NULL && outWidth != NULL && outBaseline != NULL, nullptr, OSStatus { paramErr });
    const StyleBracket bracket(*this);
    UInt32 lineCount = 0;
    OSStatus status = GetLineCount(&lineCount);
    PX_REQUIRE_AS(status == noErr && lineCount > 0, "err == noErr && lineCount > 0", "exception_GetLineCountFailed",
        status != noErr ? status : OSStatus { paramErr });
    // One line gives a real baseline, measured from the bottom of the text and so normally
    // negative: a height of 16 with an ascent of 12 gives 12 - 16 = -4. Several lines have no
    // single baseline, and the code below answers 0 for them.
    if (lineCount == 1) {
        Fixed width = 0;
        Fixed height = 0;
        SInt16 ascent = 0;
        PX_TRY(GetAllLineMetrics(0, &width, &height, &ascent, nullptr, nullptr), "exception_GetAllLineMetricsFailed");
        *outHeight = RoundFixed(height);
        *outWidth = RoundFixed(width);
        *outBaseline = static_cast<SInt16>(ascent - *outHeight);
        return noErr;
    }
    Fixed widest = 0;
    Fixed total = 0;
    // Heights are added in fixed point and rounded once at the end. Three lines of 14.4 add up to
    // 43.2 and give 43, where rounding each line first would give 42. The width is that of the
    // widest line.
    for (UInt32 line = 0; line < lineCount; ++line) {
        Fixed width = 0;
        Fixed height = 0;
        PX_TRY(GetLineMetrics(line, &width, &height), "exception_GetLineMetricsFailed");
        widest = std::max(widest, width);
        total += height;
    }
    *outHeight = RoundFixed(total);
    *outWidth = RoundFixed(widest);
    *outBaseline = 0;
    return status;
}

// Focus, activation and visibility.

OSStatus TControlText::HandleFocus(bool inHasFocus)
{
    const TControlTextPortStyleState portState(GetOwningView(), true);
    const bool focus = inHasFocus && IsInUserFocusWindow();
    OSStatus status = noErr;
    if (focus != fFocus) {
        PX_VERIFY(AdjustText());
        // Losing focus forgets the old selection and stores the whole text instead, so the next
        // focus selects everything. HandleActivate differs here: it keeps the user's selection.
        if (!focus) {
            fFocusStartOffset = 0;
            fFocusEndOffset = kTextEnd;
            PX_VERIFY(ConfirmSelection());
        } else {
            status = PX_VERIFY_AS(SetSelection(fFocusStartOffset, fFocusEndOffset), "result == 0 ");
        }
        ChangeFocus(focus);
    }
    ShowCaretWhenFocused();
    return status;
}

// Follows the window's activation, and shares fFocus and the stored offsets with HandleFocus. With
// characters 3 to 7 selected, deactivation stores 3 and 7 and collapses the selection; activation
// selects 3 to 7 again.
OSStatus TControlText::HandleActivate(bool inActivate)
{
    const TControlTextPortStyleState portState(GetOwningView(), true);
    const bool focus = inActivate && IsInUserFocusWindow();
    OSStatus status = noErr;
    if (focus != fFocus) {
        if (!focus) {
            // The selection has to be read before ConfirmSelection, which leaves it at 0, 0.
            status = GetSelection(&fFocusStartOffset, &fFocusEndOffset);
            PX_VERIFY(ConfirmSelection());
        } else {
            status = SetSelection(fFocusStartOffset, fFocusEndOffset);
        }
        ChangeFocus(focus);
    }
    ShowCaretWhenFocused();
    return status;
}

// Applies a focus change to the engine, to secure input and to the keyboard script, and records it
// last. Both callers come here only when the state really flips, which keeps the enabling and
// disabling of secure input in pairs; calling it twice with the same value would break that.
void TControlText::ChangeFocus(bool inFocus)
{
    {
        const StyleBracket bracket(*this);
        TUnicodeText::SetFocus(inFocus);
    }
    UpdateSecureEventInput(inFocus);
    PX_VERIFY(AdjustKeyboardMenu(inFocus, true));
    fFocus = inFocus;
}

// Runs at the end of each focus or activation event, even if the focus did not change. It only
// ever shows the caret: a hidden view, or one that does not accept input, is left alone.
void TControlText::ShowCaretWhenFocused()
{
    if (fFocus && GetOwningView()->IsVisible() && GetOwningView()->ShouldAcceptInput())
        PX_VERIFY(ShowHideCursorCore(true));
}

// Leaves the selection collapsed at the start of the text and sends the text-accepted event if a
// change is still waiting for it. The base class's SetSelection is called directly, so neither
// step redraws the field the way this class's SetSelection does.
OSStatus TControlText::ConfirmSelection()
{
    PX_VERIFY(TUnicodeText::SetSelection(0, kTextEnd));
    const OSStatus status = TUnicodeText::SetSelection(0, 0);
    // HandleTextDidChange sets the flag and Return or Enter clears it after sending the event
    // itself, so text accepted by key is not announced again when focus leaves.
    if (fPendingTextAccepted) {
        PX_VERIFY(SendTextAcceptedEvent());
        fPendingTextAccepted = false;
    }
    return status;
}

// Matters only without compositing; in a compositing window it returns at once and leaves fVisible
// unchanged.
OSStatus TControlText::SetVisibility(bool inVisible)
{
    if (IsCompositing() || inVisible == fVisible)
        return noErr;
    const TControlTextPortStyleState portState(GetOwningView(), true);
    const OSStatus status = SetVisibilityPriv(inVisible);
    fVisible = inVisible;
    // Text that has just become visible must not show a caret unless the field is focused and
    // accepts input, so the caret is taken away here in the other cases.
    if (fVisible && !(fFocus && GetOwningView()->ShouldAcceptInput()))
        ShowHideCursorCore(false);
    return status;
}

// Sets two engine options in one call: showing the caret allows user input and turns the selection
// on, hiding it blocks input and turns the selection off. A compositing view is left untouched.
OSStatus TControlText::ShowHideCursorCore(bool inShow)
{
    if (IsCompositing())
        return noErr;
    const RUVControlTag tags[2] = { kRUVNoUserIOTag, kRUVSelectionStateTag };
    RUVControlData data[2] {};
    data[0].uValue = inShow ? 0 : 1;
    data[1].uValue = inShow ? 1 : 0;
    return SetControls(2, tags, data);
}

// Text and selection.

OSStatus TControlText::GetSelection(UInt32* outStart, UInt32* outEnd)
{
    PX_REQUIRE(outStart != NULL && outEnd != NULL, nullptr, OSStatus { paramErr });
    const StyleBracket bracket(*this);
    TUnicodeText::GetSelection(outStart, outEnd);
    return noErr;
}

// Selects a range, scrolls it into view if the field is visible, and draws at once where no
// compositor will do it.
OSStatus TControlText::SetSelection(UInt32 inStart, UInt32 inEnd)
{
    OSStatus status = noErr;
    {
        // The bracket's scope ends before Draw below, which sets up port state of its own.
        const StyleBracket bracket(*this);
        status = PX_VERIFY(TUnicodeText::SetSelection(inStart, inEnd));
        if (fVisible)
            ShowSelection(true);
    }
    if (IsValidControlHandle(GetOwningView()->GetControlRef()) && !IsCompositing())
        Draw(nullptr, nullptr);
    return status;
}

// The other text setters of this class end here, whether they start from bytes or from a string.
// The size is in bytes, not characters.
OSStatus TControlText::SetControlData(
    UInt32 inStart, UInt32 inEnd, RUVDataType inType, const void* inBuffer, ByteCount inSize)
{
    const StyleBracket bracket(*this);
    return SetData(inStart, inEnd, inType, inBuffer, inSize, false);
}

OSStatus TControlText::SetSelectionText(UInt32 inStart, UInt32 inEnd, const void* inBuffer, ByteCount inSize)
{
    return SetControlData(inStart, inEnd, kLegacyTextType, inBuffer, inSize);
}

OSStatus TControlText::SetSelectionTextKyString(UInt32 inStart, UInt32 inEnd, KyStringRef inString)
{
    PX_REQUIRE(inString != NULL, nullptr, OSStatus { paramErr });
    const KyIndex length = KyStringGetLength(inString);
    const ByteCount size = static_cast<ByteCount>(length) * sizeof(UniChar);
    // A request for 0 bytes may make malloc return null, which would look like a lack of memory
    // for an empty string; asking for at least 1 byte avoids that. Three characters need 6 bytes.
    auto* const buffer = static_cast<UniChar*>(std::malloc(std::max<ByteCount>(size, 1)));
    if (buffer == nullptr)
        return memFullErr;
    KyStringGetCharacters(inString, KyRangeMake(0, length), buffer);
    const OSStatus status = SetControlData(inStart, inEnd, kUnicodeTextType, buffer, size);
    std::free(buffer);
    return status;
}

// On success the caller owns the new handle; CopyOutOfHandle below is what disposes of it for the
// copying functions.
OSStatus TControlText::CreateSelectionToHandle(UInt32 inStart, UInt32 inEnd, Handle* outHandle)
{
    PX_REQUIRE(outHandle != NULL, nullptr, OSStatus { paramErr });
    const StyleBracket bracket(*this);
    return CreateDataHandle(inStart, inEnd, outHandle);
}

OSStatus TControlText::CreateSelectionToHandleEncoded(
    UInt32 inStart, UInt32 inEnd, UInt32 inEncoding, Handle* outHandle)
{
    PX_REQUIRE(outHandle != NULL, nullptr, OSStatus { paramErr });
    const StyleBracket bracket(*this);
    return CreateDataHandleEncoded(inStart, inEnd, inEncoding, outHandle);
}

namespace {

/// Copies what fits of a handle's bytes and gives their full size; the handle goes.
OSStatus CopyOutOfHandle(Handle inData, void* outBuffer, Size inSize, SInt32* outSize)
{
    const Size size = GetHandleSize(inData);
    // A negative size must not reach memcpy, where it would turn into a huge count. For 10 bytes
    // of text and room for 4, the call copies 4 and still reports 10, so a caller can ask with a
    // null buffer first and then allocate.
    if (outBuffer != nullptr && inSize > 0)
        std::memcpy(outBuffer, *inData, static_cast<size_t>(std::min(size, inSize)));
    if (outSize != nullptr)
        *outSize = static_cast<SInt32>(size);
    DisposeHandle(inData);
    return noErr;
}

}

OSStatus TControlText::CopySelectionText(UInt32 inStart, UInt32 inEnd, void* outBuffer, Size inSize, SInt32* outSize)
{
    Handle data = nullptr;
    PX_PROPAGATE(CreateSelectionToHandle(inStart, inEnd, &data));
    return CopyOutOfHandle(data, outBuffer, inSize, outSize);
}

OSStatus TControlText::CopySelectionTextEncoded(
    UInt32 inStart, UInt32 inEnd, UInt32 inType, void* outBuffer, Size inSize, SInt32* outSize)
{
    Handle data = nullptr;
    PX_PROPAGATE(CreateSelectionToHandleEncoded(inStart, inEnd, inType, &data));
    return CopyOutOfHandle(data, outBuffer, inSize, outSize);
}

// The caller owns the string returned and has to release it. Null stands for a failure, and the
// status itself is dropped.
KyStringRef TControlText::CopySelectionTextToKyString(UInt32 inStart, UInt32 inEnd)
{
    const StyleBracket bracket(*this);
    KyStringRef text = nullptr;
    return CopyContents(inStart, inEnd, &text) == noErr ? text : nullptr;
}

KyStringRef TControlText::CopyKyString()
{
    return CopySelectionTextToKyString(0, GetCharacterCount());
}

// Start and end both lie at kTextEnd, so the range replaced is empty and the string goes in after
// the existing text.
OSStatus TControlText::AppendText(KyStringRef inText)
{
    PX_REQUIRE(inText != NULL, nullptr, OSStatus { paramErr });
    return SetSelectionTextKyString(kTextEnd, kTextEnd, inText);
}

// Counts UTF-16 units and not visible characters: 12 bytes give 6, and a character stored as a
// surrogate pair counts as 2.
UInt32 TControlText::GetCharacterCount()
{
    return static_cast<UInt32>(GetDataSize() / sizeof(UniChar));
}

// Clicks and drawing.

OSStatus TControlText::HandleTracking(const Point& inStart, const EventModifiers&, ControlActionUPP)
{
    const StyleBracket bracket(*this);
    const auto flags = static_cast<UInt32>(GetScriptManagerVariable(smGenFlags));
    // The bit is raised only if it is not set yet, so a bit that someone else set is still there
    // after the click.
    const bool setFlag = IsPasswordField() && (flags & kSecureClickFlag) == 0;
    if (setFlag)
        SetScriptManagerVariable(smGenFlags, static_cast<intptr_t>(flags | kSecureClickFlag));
    EventRecord record {};
    // EventAvail fills the record without taking an event from the queue. The place, modifiers and
    // kind are then overwritten to describe this click, with the point turned from local to global
    // coordinates.
    EventAvail(everyEvent, &record);
    Point where = inStart;
    LocalToGlobal(&where);
    record.where = where;
    record.modifiers = static_cast<EventModifiers>(GetCurrentEventKeyModifiers());
    record.what = mouseDown;
    HandleTrackingClick(&record);
    // The flags are read again here because other bits may have changed while the mouse was
    // tracked; writing back the value read before the click would undo those changes.
    if (setFlag)
        SetScriptManagerVariable(
            smGenFlags, static_cast<intptr_t>(GetScriptManagerVariable(smGenFlags) & ~kSecureClickFlag));
    return noErr;
}

// Without compositing both arguments are ignored and the text is drawn into the current port
// through the object's own context, which is why callers in this class pass nulls. A hidden field,
// or one that has no context yet, draws nothing and still answers noErr.
OSStatus TControlText::Draw(DwContextRef inContext, const Rect* inInvalid)
{
    fIsFinalized = true;
    if (!IsCompositing()) {
        const TControlTextPortStyleState portState(GetOwningView(), false);
        if (fVisible) {
            PX_REQUIRE(fContext != NULL, nullptr, OSStatus { noErr });
            GrafPtr port = nullptr;
            GetPort(&port);
            // The current port's origin may have moved since the last draw, so the context is
            // brought in line with it before the engine draws.
            PX_VERIFY(SyncDwContextOriginWithPort(fContext, port));
            DrawWithPort(port);
        }
        return noErr;
    }
    Redraw(inContext, inInvalid);
    return noErr;
}

// Draws into the context that came with the view's draw event. The text style is saved first and
// put back at the end, so the drawing leaves the style as it was.
void TControlText::Redraw(DwContextRef inContext, const Rect* inInvalid)
{
    PX_REQUIRE(inContext != NULL, nullptr);
    PX_REQUIRE(GetOwningView() != NULL, nullptr);
    TControlTextPortStyleState saved(GetOwningView(), true);
    PX_VERIFY(SaveTextStyle(&saved, false));
    PX_VERIFY(SetVisibilityPriv(true));
    // Without an invalid rectangle the whole field is drawn.
    const PxRect invalid = ToPxRect(inInvalid != nullptr ? *inInvalid : fBounds);
    const bool dim = !GetOwningView()->ShouldAcceptInput();
    // The context belongs to the caller, so the alpha is set between a save and a restore of its
    // state. Without them, whatever is drawn after this field would be dimmed too.
    if (dim) {
        DwContextSaveGState(inContext);
        DwContextSetAlpha(inContext, kInactiveAlpha);
    }
    DrawWithContext(inContext, ToPxRect(fBounds), &invalid);
    if (dim)
        DwContextRestoreGState(inContext);
    PX_VERIFY(RestoreTextStyle(saved, false));
}

// Owning window and compositing.

OSStatus TControlText::HandleOwningWindowChanged(EventHandlerCallRef inCallRef, WindowRef inFrom, WindowRef inTo)
{
    PX_VERIFY(TUnicodeText::HandleOwningWindowChanged(inCallRef, inFrom, inTo));
    const OSStatus status = RebuildContextFor(inTo);
    if (fSyncBoundsProc != nullptr)
        fSyncBoundsProc(GetOwningView());
    return status;
}

OSStatus TControlText::HandleCompositingModeChanged(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    PX_VERIFY(TUnicodeText::HandleCompositingModeChanged(inCallRef, inEvent));
    // The mode is read after the base class has handled the event. Turning compositing on drops
    // the owned context, and turning it off makes one for the view's window.
    const OSStatus status = RebuildContextFor(IsCompositing() ? nullptr : GetOwningView()->GetWindowRef());
    if (fSyncBoundsProc != nullptr)
        fSyncBoundsProc(GetOwningView());
    return status;
}

// The caret follows the view's visibility here. The event is always answered as not handled, so
// other handlers see it as well.
OSStatus TControlText::HandleOwningViewVisibilityChanged(EventHandlerCallRef, EventRef inEvent)
{
    ControlRef control = nullptr;
    PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typeControlRef, control));
    PxView* const view = PxView::FindPxView(control);
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "CantFindView", OSStatus { eventNotHandledErr });
    ShowHideCursorCore(view->IsVisible() && view->ShouldAcceptInput() && fFocus);
    return eventNotHandledErr;
}

OSStatus TControlText::HandleOwningWindowFocusChanged(EventHandlerCallRef, EventRef, bool inFocused)
{
    HandleFocus(inFocused);
    return eventNotHandledErr;
}

void TControlText::HandleTextDidChange(
    const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart, SInt32 inInlineEnd)
{
    TUnicodeText::HandleTextDidChange(inUnconfirmedText, inCharCount, inInlineStart, inInlineEnd);
    // A null pointer for the unconfirmed text means that nothing is left in composition, so the
    // change counts as text still to be announced by the next text-accepted event.
    if (inUnconfirmedText == nullptr)
        fPendingTextAccepted = true;
}

// The engine reports areas relative to the text, and the view wants them in its own coordinates.
// With the field at left 10, top 20, an area from 0, 0 to 5, 5 becomes 10, 20 to 15, 25. The area
// is then cut to the field, so nothing outside it is invalidated.
void TControlText::InvalidationProc(const PxRect& inRect)
{
    if (!IsCompositing())
        return;
    Rect area = ToSkRect(inRect);
    OffsetRect(&area, fBounds.left, fBounds.top);
    Rect visible {};
    if (SectRect(&area, &fBounds, &visible))
        GetOwningView()->Invalidate(ToPxRect(visible));
}

// The rectangle is moved from text to view coordinates, as in InvalidationProc, and clipped before
// the base class scrolls it. The caller's rectangle is changed in place, and an empty result
// scrolls nothing.
void TControlText::ScrollProc(float inDH, float inDV, PxRect* ioRect)
{
    PxRectOffset(ioRect, fBounds.left, fBounds.top);
    // The text keeps room for a line even where the field is shorter: only what shows in the field moves.
    *ioRect = DwRectIntersection(*ioRect, ToPxRect(fBounds));
    if (!DwRectIsEmpty(*ioRect))
        TUnicodeText::ScrollProc(inDH, inDV, ioRect);
}

// Control data.

OSStatus TControlText::ReplaceAllAndShowStart(RUVDataType inType, const void* inBuffer, ByteCount inSize)
{
    const OSStatus status = SetControlData(0, kTextEnd, inType, inBuffer, inSize);
    ShowOffset(0);
    return status;
}

OSStatus TControlText::ReplaceAllWithStringAndShowStart(KyStringRef inString)
{
    const OSStatus status = SetSelectionTextKyString(0, kTextEnd, inString);
    ShowOffset(0);
    return status;
}

namespace {

/// A fixed-size value for a get: the size always, the value when a buffer of its size is given.
template<typename T>
OSStatus AnswerFixed(const T& inValue, SInt32 inSize, SInt32* outSize, void* outBuffer)
{
    // The size is written before the buffer is looked at, so a caller that passes the wrong size
    // learns the right one along with the error.
    PX_CHECK(outSize != NULL);
    if (outSize != nullptr)
        *outSize = sizeof(T);
    if (outBuffer == nullptr)
        return noErr;
    if (inSize != SInt32 { sizeof(T) })
        return kDataSizeMismatchErr;
    std::memcpy(outBuffer, &inValue, sizeof(T));
    return noErr;
}

// Reads a fixed-size value from a client's buffer, or nothing if the buffer is null or its size is
// not exactly that of the type. Copying the bytes avoids any demand on the buffer's alignment.
template<typename T>
std::optional<T> TakeFixed(SInt32 inSize, const void* inBuffer)
{
    if (inBuffer == nullptr || inSize != SInt32 { sizeof(T) })
        return std::nullopt;
    T value {};
    std::memcpy(&value, inBuffer, sizeof(T));
    return value;
}

/// Stores a fixed-size value that a set gives, or answers the wrong size.
template<typename T>
OSStatus TakeInto(T& outValue, SInt32 inSize, const void* inBuffer)
{
    const auto value = TakeFixed<T>(inSize, inBuffer);
    if (!value)
        return kDataSizeMismatchErr;
    outValue = *value;
    return noErr;
}

}

// This list has to match the cases of GetTaggedData and SetTaggedData. The character count is the
// one tag here that can only be read; setting it ends in kDataNotSupportedErr.
bool TControlText::IsTaggedDataTag(OSType inTag)
{
    switch (inTag) {
    case kControlEditTextKeyScriptBehaviorTag:
    case kControlEditTextSelectionTag:
    case kControlEditTextTextTag:
    case kControlEditTextSingleLineTag:
    case kControlEditTextPostUpdateProcTag:
    case kControlEditTextValidationProcTag:
    case kControlEditTextPasswordTag:
    case kControlEditTextPasswordKyStringTag:
    case kControlEditTextKeyFilterTag:
    case kControlEditTextFixedTextTag:
    case kControlEditTextStyleTag:
    case kControlEditTextInsertKyStringTag:
    case kControlEditTextInsertTextBufferTag:
    case kControlEditTextCharCountTag:
    case kControlEditTextKyStringTag: return true;
    }
    return false;
}

// Stores one piece of tagged control data. Text tags take any number of bytes, while the others
// need a buffer of exactly their type's size; string tags expect the buffer to hold a string
// reference, not characters.
OSStatus TControlText::SetTaggedData(OSType inTag, SInt32 inSize, const void* inBuffer)
{
    // A null buffer or a negative size counts as 0 bytes, so the text setters never get a length
    // without data behind it.
    const auto bytes = [&]() { return inBuffer != nullptr ? ByteCount(std::max<SInt32>(inSize, 0)) : ByteCount { 0 }; };
    switch (inTag) {
    case kControlEditTextTextTag:
    case kControlEditTextFixedTextTag:
        if (IsPasswordField())
            return kDataNotSupportedErr;
        return ReplaceAllAndShowStart(kLegacyTextType, inBuffer, bytes());
    case kControlEditTextInsertTextBufferTag:
        if (IsPasswordField())
            return kDataNotSupportedErr;
        return SetSelectionText(kCurrentSelection, kCurrentSelection, inBuffer, bytes());
    case kControlEditTextKyStringTag: {
        const auto text = TakeFixed<KyStringRef>(inSize, inBuffer);
        return text ? ReplaceAllWithStringAndShowStart(*text) : kDataSizeMismatchErr;
    }
    case kControlEditTextInsertKyStringTag: {
        const auto text = TakeFixed<KyStringRef>(inSize, inBuffer);
        return text ? SetSelectionTextKyString(kCurrentSelection, kCurrentSelection, *text) : kDataSizeMismatchErr;
    }
    case kControlEditTextPasswordTag:
        if (!IsPasswordField())
            return kDataNotSupportedErr;
        return ReplaceAllAndShowStart(kLegacyTextType, inBuffer, bytes());
    case kControlEditTextPasswordKyStringTag: {
        if (!IsPasswordField())
            return kDataNotSupportedErr;
        const auto text = TakeFixed<KyStringRef>(inSize, inBuffer);
        return text ? ReplaceAllWithStringAndShowStart(*text) : kDataSizeMismatchErr;
    }
    case kControlEditTextSelectionTag: {
        const auto selection = TakeFixed<ControlEditTextSelectionRec>(inSize, inBuffer);
        if (!selection)
            return kDataSizeMismatchErr;
        // The record holds 16-bit offsets, which are widened with their sign before they become
        // unsigned: -1 turns into 0xFFFFFFFF, not 65535, and 12 stays 12.
        const auto start = static_cast<UInt32>(SInt32 { selection->selStart });
        const auto end = static_cast<UInt32>(SInt32 { selection->selEnd });
        // An unfocused field shows no selection, so the range is only stored; the next gain of
        // focus applies it.
        if (fFocus) {
            SetSelection(start, end);
        } else {
            fFocusStartOffset = start;
            fFocusEndOffset = end;
        }
        return noErr;
    }
    case kControlEditTextStyleTag: {
        const auto style = TakeFixed<ControlFontStyleRec>(inSize, inBuffer);
        return style ? SetFontStyle(*style) : kDataSizeMismatchErr;
    }
    case kControlEditTextSingleLineTag: {
        // A null buffer is accepted here and changes nothing, unlike the other fixed-size tags,
        // which answer a size mismatch.
        if (inBuffer == nullptr)
            return noErr;
        const auto singleLine = TakeFixed<Boolean>(inSize, inBuffer);
        if (!singleLine)
            return kDataSizeMismatchErr;
        SetSingleLineControl(*singleLine != 0);
        return noErr;
    }
    case kControlEditTextKeyScriptBehaviorTag: {
        const auto behavior = TakeFixed<OSType>(inSize, inBuffer);
        if (!behavior)
            return kDataSizeMismatchErr;
        SetKeyScriptBehavior(*behavior, fFocus);
        return noErr;
    }
    case kControlEditTextKeyFilterTag: return TakeInto(fFilter, inSize, inBuffer);
    case kControlEditTextValidationProcTag: return TakeInto(fValidationProc, inSize, inBuffer);
    // A wrong size for this procedure is answered with paramErr, where the filter and the
    // validation procedure give kDataSizeMismatchErr.
    case kControlEditTextPostUpdateProcTag:
        return TakeInto(fUnicodePostUpdateUPP, inSize, inBuffer) == noErr ? noErr : OSStatus { paramErr };
    }
    return kDataNotSupportedErr;
}

// Only a focused field reports its live selection; otherwise the answer is 0, 0 and the offsets
// stored for the next focus are not shown.
OSStatus TControlText::GetSelectionData(Size inSize, SInt32* outSize, void* outBuffer)
{
    ControlEditTextSelectionRec selection {};
    if (fFocus) {
        UInt32 start = 0;
        UInt32 end = 0;
        GetSelection(&start, &end);
        selection = { static_cast<SInt16>(start), static_cast<SInt16>(end) };
    }
    return AnswerFixed(selection, static_cast<SInt32>(inSize), outSize, outBuffer);
}

// Answers one piece of tagged control data. With a null buffer it gives only the size, so a client
// can ask for that first and then call again with a buffer.
OSStatus TControlText::GetTaggedData(OSType inTag, SInt32 inSize, SInt32* outSize, void* outBuffer)
{
    // Takes over the string it is given. A string that cannot be delivered is released here; one
    // that is delivered passes to the client, who then has to release it. The callers make no
    // string at all when only the size is wanted, and null with a proper buffer means that making
    // it failed.
    const auto answerString = [&](KyStringRef inString, const char* inLabel) -> OSStatus {
        if (outBuffer == nullptr || inSize != SInt32 { sizeof(KyStringRef) }) {
            if (inString != nullptr)
                KyRelease(inString);
            return AnswerFixed(KyStringRef {}, inSize, outSize, outBuffer);
        }
        PX_REQUIRE_AS(inString != nullptr, "string != NULL", inLabel, OSStatus { memFullErr });
        return AnswerFixed(inString, inSize, outSize, outBuffer);
    };
    switch (inTag) {
    case kControlEditTextTextTag:
    case kControlEditTextFixedTextTag:
        return CopySelectionTextEncoded(0, kTextEnd, kLegacyTextType, outBuffer, inSize, outSize);
    case kControlEditTextInsertTextBufferTag:
        return CopySelectionTextEncoded(
            kCurrentSelection, kCurrentSelection, kLegacyTextType, outBuffer, inSize, outSize);
    case kControlEditTextKyStringTag:
        return answerString(outBuffer != nullptr ? CopyKyString() : nullptr, "CantCreateKyString");
    case kControlEditTextInsertKyStringTag:
        return answerString(
            outBuffer != nullptr ? CopySelectionTextToKyString(kCurrentSelection, kCurrentSelection) : nullptr,
            "CantCreateKyStringForSelection");
    case kControlEditTextPasswordTag:
        if (!IsPasswordField())
            return kDataNotSupportedErr;
        return CopySelectionText(0, kTextEnd, outBuffer, inSize, outSize);
    case kControlEditTextPasswordKyStringTag:
        if (!IsPasswordField())
            return kDataNotSupportedErr;
        return answerString(outBuffer != nullptr ? CopyKyString() : nullptr, "CantCreatePasswordString");
    case kControlEditTextSelectionTag: return GetSelectionData(inSize, outSize, outBuffer);
    case kControlEditTextStyleTag: return AnswerFixed(fStyle, inSize, outSize, outBuffer);
    case kControlEditTextSingleLineTag: {
        Boolean singleLine = false;
        GetSingleLineControl(&singleLine);
        return AnswerFixed(singleLine, inSize, outSize, outBuffer);
    }
    case kControlEditTextKeyScriptBehaviorTag: return AnswerFixed(fKeyScriptBehavior, inSize, outSize, outBuffer);
    case kControlEditTextKeyFilterTag: return AnswerFixed(fFilter, inSize, outSize, outBuffer);
    case kControlEditTextValidationProcTag: return AnswerFixed(fValidationProc, inSize, outSize, outBuffer);
    case kControlEditTextPostUpdateProcTag: return AnswerFixed(fUnicodePostUpdateUPP, inSize, outSize, outBuffer);
    case kControlEditTextCharCountTag: return AnswerFixed(GetCharacterCount(), inSize, outSize, outBuffer);
    }
    return kDataNotSupportedErr;
}
