// The Unicode text object: one text engine object bound to its owning view, its change events, the caret timer,
// the compositing callbacks, and the engine calls that the views make, each inside a call-state bracket.

#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "Events/EventParameters.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/DwContext.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTimers.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/ServiceEvents.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// SetPasswordField hands this character to the engine's echo mode, to be shown in place of the
// text.
constexpr UniChar kEchoCharacter = 0x2022;
constexpr ThemeFontID kFallbackThemeFont = 200;
// Given as the next fire time, this stops the timer but keeps it installed, so that
// EnableIdleTimer can start it again later.
constexpr EventTimerInterval kTimerParked = -1.0;
constexpr UInt32 kAllDrawItems = 0xFFFFFFFF;
constexpr RUVControlTag kFontSubstitutionTag = kRUVDoFontSubstitutionTag;
constexpr RUVControlTag kFontFallbacksTag = kRUVFontFallbacksTag;
constexpr RUVDataType kUnicodeTextType = 'utxt';
/// What the move of the engine's handlers answers when it cannot make its dictionary of targets.
constexpr OSStatus kTargetDictionaryErr = -4960;

/// The fallbacks shared by every text object, made by the first that needs them and kept for the process.
RunaFontFallbacks sfFontFallbacks = nullptr;

}

// The call-state bracket.

TRUVCallState::TRUVCallState(TUnicodeText* inText)
    : fText(inText)
{
    // A null text is allowed and makes the bracket do nothing; the destructor tests the same
    // pointer, so entry and exit calls stay paired on every way out of a scope.
    if (fText != nullptr)
        fText->DozaziruduCallEntry(true);
}

TRUVCallState::~TRUVCallState()
{
    if (fText != nullptr)
        fText->DozaziruduCallEntry(false);
}

// Life.

TUnicodeText::TUnicodeText(PxView* inOwningView, const PxRect& inBounds, UInt32 inFrameOptions)
{
    // A constructor has no status to return, so a failed Init is only reported. When a step after
    // the creation of the engine object fails, Init has already disposed of everything and fText
    // is null.
    PX_VERIFY_AS(Init(inOwningView, inBounds, inFrameOptions), "Init( inOwningView, inBounds, inFrameOptions )");
}

TUnicodeText::~TUnicodeText()
{
    DisposeBase();
}

void TUnicodeText::DozaziruduCallEntry(bool) { }

bool TUnicodeText::IsCompositing() const
{
    // No owning view, as after Dispose, counts as not compositing.
    return fOwningView != nullptr && fOwningView->IsCompositingEnabled();
}

bool TUnicodeText::IsInUserFocusWindow() const
{
    // The window is tested for null first because there may be no user focus window either, and
    // two nulls would compare as equal.
    return fOwningView != nullptr && fOwningView->GetWindowRef() != nullptr
        && fOwningView->GetWindowRef() == GetUserFocusWindow();
}

EventTargetRef TUnicodeText::GetOwningTarget() const
{
    return fOwningView != nullptr ? fOwningView->GetEventTarget() : nullptr;
}

// Builds the object in a fixed order: engine object, window, controls, event target, callbacks,
// and last the view's event handler. From the window on, a failure of the window, the event target
// or the handler disposes of what was made so far; failures of the controls and of the change
// callbacks are only reported. The owning view must not be null, since its control and its view
// reference are read without a test.
OSStatus TUnicodeText::Init(PxView* inOwningView, const PxRect& inBounds, UInt32 inFrameOptions)
{
    fOwningView = inOwningView;
    const Rect integral = ToSkRect(inBounds);
    fIsReadOnly = (inFrameOptions & kRUVReadOnlyMask) != 0;
    // Only a text in a view that is not compositing is attached to a window here; a compositing
    // one gets the callbacks registered further down instead.
    const WindowRef window = !IsCompositing() ? GetControlOwner(fOwningView->GetControlRef()) : nullptr;
    // The frame is made from the integral rectangle, not from inBounds, so the engine starts with
    // whole coordinates.
    const PxRect frame = ToPxRect(integral);
    PX_TRY(RUVCreateObject(&frame, inFrameOptions, &fText), "Init_RUVCreateObjectFailed");

    // Dispose also clears the owning view and the flags set above, so nothing may use them after a
    // call of this.
    const auto fail = [this](OSStatus inStatus) {
        Dispose();
        return inStatus;
    };
    if (window != nullptr) {
        if (const OSStatus status = PX_VERIFY(RUVAttachObjectToWindowRef(fText, window), "Init_RUVAttachObjectFailed");
            status != noErr)
            return fail(status);
    }
    // A failure leaves the shared fallbacks null, so the next text object that is made tries
    // again.
    if (sfFontFallbacks == nullptr)
        PX_VERIFY(_CreateThemeRunaFontFallbacks(kFallbackThemeFont, &sfFontFallbacks));
    RUVControlTag tags[2] = { kFontSubstitutionTag, kFontFallbacksTag };
    RUVControlData data[2] {};
    data[0].uValue = 1;
    data[1].pointerValue = sfFontFallbacks;
    // The substitution tag comes first in the arrays so that a count of 1 leaves out just the
    // fallbacks when there are none.
    PX_VERIFY(SetControls(sfFontFallbacks != nullptr ? 2 : 1, tags, data));

    if (const OSStatus status =
            PX_VERIFY(RUVSetEventTarget(fText, reinterpret_cast<PxObjectRef>(fOwningView->GetPxViewRef())),
                "Init_CantSetEventTarget");
        status != noErr)
        return fail(status);
    // The engine is given the should-change callback only when the view's target handles that
    // event, which spares the others an event for every edit.
    if (IsTargetInterestedInEventType(GetOwningTarget(), kEventClassTextField, kEventTextShouldChangeInRange))
        InstallShouldChange(true);
    PX_VERIFY(_RUVSetDidChangeProc(fText, DidChangeProc, this));
    if (IsCompositing())
        RegisterCompositingCallbacks();

    static const EventTypeSpec kTextInputEvents[] = {
        { kEventClassEventTarget, kEventTargetHandlerTypesAdded },
        { kEventClassEventTarget, kEventTargetHandlersRemoved },
        { kEventClassCommand, kEventCommandProcess },
        { kEventClassCommand, kEventCommandUpdateStatus },
        { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
        { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        { kEventClassKeyboard, kEventRawKeyDown },
        { kEventClassControl, kEventControlOwningWindowChanged },
        { kEventClassControl, kEventControlVisibilityChanged },
        { kEventClassControl, kEventControlCompositingModeChanged },
        { kEventClassService, kEventServiceGetTypes },
        { kEventClassService, kEventServiceCopy },
        { kEventClassService, kEventServicePaste },
        { kEventClassWindow, kEventWindowFocusAcquired },
        { kEventClassWindow, kEventWindowFocusRelinquish },
    };
    // The handler gets this object as its user data, so it must be removed before the object goes
    // away; DisposeBase does that through fTextInputEventHandler.
    const OSStatus status = InstallEventHandler(GetOwningTarget(), EventHandlerProc, std::size(kTextInputEvents),
        kTextInputEvents, this, &fTextInputEventHandler);
    return status == noErr ? noErr : fail(status);
}

void TUnicodeText::Dispose()
{
    DisposeBase();
}

// Both Dispose and the destructor end here, so it must bear being run twice. Each reference is set
// to null before its release call, which makes a second run skip it and keeps a callback during
// the release from seeing the old value.
void TUnicodeText::DisposeBase()
{
    if (fText != nullptr)
        RUVDeleteObject(std::exchange(fText, nullptr));
    if (fTextInputEventHandler != nullptr)
        RemoveEventHandler(std::exchange(fTextInputEventHandler, nullptr));
    // The timer has this object as its user data and would otherwise fire on a deleted one.
    if (fIdleTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(fIdleTimer, nullptr));
    fFrameID = 0;
    // Callbacks and target lookups test for this null, so the view is not reached after disposal.
    fOwningView = nullptr;
    fAdminModeRefCount = 0;
    fIsPassword = false;
    fIsReadOnly = false;
}

// Engine calls.

OSStatus TUnicodeText::SetControls(ItemCount inCount, const RUVControlTag* inTags, const RUVControlData* inData)
{
    // The base of the control setters. Tags and data are parallel arrays of inCount entries, and
    // pointers inside the data must stay valid for the length of the call.
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVSetRUVObjectControls(fText, false, inCount, inTags, inData);
}

OSStatus TUnicodeText::GetControls(ItemCount inCount, const RUVControlTag* inTags, RUVControlData* outData)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVGetRUVObjectControls(fText, inCount, inTags, outData);
}

OSStatus TUnicodeText::SetControl(RUVControlTag inTag, UInt32 inValue)
{
    RUVControlData data {};
    data.uValue = inValue;
    return SetControls(1, &inTag, &data);
}

OSStatus TUnicodeText::GetControl(RUVControlTag inTag, UInt32* outValue)
{
    RUVControlData data {};
    const OSStatus status = GetControls(1, &inTag, &data);
    // The output is written on success only, so a caller's default survives a failure.
    if (status == noErr)
        *outValue = data.uValue;
    return status;
}

OSStatus TUnicodeText::SetPasswordField(bool inIsPassword)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // The flag is stored before the engine answers, so it holds the requested mode even when the
    // returned status is an error.
    fIsPassword = inIsPassword;
    return RUVEchoMode(fText, kEchoCharacter, CreateTextEncoding(kTextEncodingUnicodeDefault, 0, 0), fIsPassword);
}

void TUnicodeText::SetFocus(bool inFocused)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // Focus is granted only in the user focus window. Asking for true in any other window
    // therefore takes the engine's focus away and parks the caret timer, just as false does.
    const bool focused = inFocused && IsInUserFocusWindow();
    RUVFocus(fText, focused);
    EnableIdleTimer(focused);
}

// Keeps one timer for the life of the object. The first enabling installs it, disabling parks it,
// and a later enabling sets its next fire one caret time ahead; disabling before any enabling does
// nothing.
void TUnicodeText::EnableIdleTimer(bool inEnable)
{
    if (!inEnable) {
        if (fIdleTimer != nullptr)
            PX_VERIFY(SetEventLoopTimerNextFireTime(fIdleTimer, kTimerParked));
        return;
    }
    // The caret time is read at each enabling and comes in ticks, while timers take seconds. The
    // repeat interval is the one from installation; a restart sets only the next fire.
    const EventTimerInterval delay = TicksToEventTime(GetCaretTime());
    if (fIdleTimer != nullptr)
        PX_VERIFY(SetEventLoopTimerNextFireTime(fIdleTimer, delay));
    else
        PX_VERIFY(InstallEventLoopTimer(GetCurrentEventLoop(), delay, delay, IdleTimerProc, this, &fIdleTimer));
}

void TUnicodeText::IdleTimerProc(EventLoopTimerRef, void* inUserData)
{
    auto* const text = static_cast<TUnicodeText*>(inUserData);
    PX_REQUIRE(text != nullptr, nullptr);
    // A blinking caret exists only while nothing is selected, so a selected range gets no idle
    // calls.
    if (text->IsSelectionEmpty())
        text->Idle();
}

void TUnicodeText::HandleTrackingClick(const EventRecord* inEvent)
{
    PX_CHECK(fText != NULL);
    PX_CHECK(inEvent != NULL);
    const TRUVCallState state(this);
    RUVClick(fText, inEvent);
}

// Converts the event to the classic record and goes on to the other overload. In a compositing
// view the point is first brought from device space to the view's own space.
void TUnicodeText::HandleTrackingClick(EventRef inEvent)
{
    EventRecord record {};
    PX_CHECK(ConvertEventRefToEventRecord(inEvent, &record));
    if (IsCompositing()) {
        PxPoint point { float(record.where.h), float(record.where.v) };
        PxPointConvert(&point, kPxSpaceDevice, nullptr, kPxSpaceView, fOwningView->GetPxViewRef());
        // A Point holds the vertical coordinate first, so y comes before x, and the casts drop
        // fractions: x 12.9 and y 40.2 give { 40, 12 }.
        record.where = { SInt16(point.y), SInt16(point.x) };
    }
    HandleTrackingClick(&record);
}

void TUnicodeText::GetSelection(UInt32* outStart, UInt32* outEnd)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(outStart != NULL && outEnd != NULL, nullptr);
    const TRUVCallState state(this);
    RUVGetSelection(fText, outStart, outEnd);
}

OSStatus TUnicodeText::SetSelection(UInt32 inStart, UInt32 inEnd)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVSetSelection(fText, inStart, inEnd);
}

void TUnicodeText::ShowSelection(bool inShowEnd)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    RUVShowSelection(fText, inShowEnd);
}

// Replaces a range while deciding whether the change is announced. The engine calls back into
// ShouldChangeInRange and DidChangeProc, and both read fSendChangeEvents.
OSStatus TUnicodeText::SetData(
    UInt32 inStart, UInt32 inEnd, RUVDataType inType, const void* inBuffer, ByteCount inSize, bool inSendChangeEvents)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // The earlier value is put back rather than true, so that a quiet change stays quiet around a
    // nested call that sends events. Nothing may return between the two assignments.
    const bool saved = fSendChangeEvents;
    fSendChangeEvents = inSendChangeEvents;
    const OSStatus status = RUVSetData(fText, inType, inBuffer, inSize, inStart, inEnd);
    fSendChangeEvents = saved;
    return status;
}

ByteCount TUnicodeText::GetDataSize()
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVDataSize(fText);
}

OSStatus TUnicodeText::GetLineCount(UInt32* outLineCount)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(outLineCount != NULL, nullptr, OSStatus { paramErr });
    const TRUVCallState state(this);
    // The engine counts in ItemCount, which may be wider than UInt32, so it needs a variable of
    // its own. The output is written even when the status is an error.
    ItemCount count = 0;
    const OSStatus status = RUVGetLineCount(fText, &count);
    *outLineCount = static_cast<UInt32>(count);
    return status;
}

OSStatus TUnicodeText::GetAllLineMetrics(
    UInt32 inLine, Fixed* outWidth, Fixed* outHeight, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading)
{
    PX_CHECK(fText != NULL);
    PX_CHECK(outWidth != NULL && outHeight != NULL);
    const TRUVCallState state(this);
    return RUVGetAllLineMetrics(fText, inLine, outWidth, outHeight, outAscent, outDescent, outLeading);
}

OSStatus TUnicodeText::GetLineMetrics(UInt32 inLine, Fixed* outWidth, Fixed* outHeight)
{
    PX_CHECK(fText != NULL);
    PX_CHECK(outWidth != NULL && outHeight != NULL);
    const TRUVCallState state(this);
    return RUVGetLineMetrics(fText, inLine, outWidth, outHeight);
}

// Fills only the rectangles asked for; a null pointer skips that one, but at least one is
// expected. inForScroll affects outText alone, which then gets the engine's scrollable text
// rectangle instead of the plain one.
OSStatus TUnicodeText::GetRectBounds(PxRect* outView, PxRect* outDestination, PxRect* outText, bool inForScroll)
{
    PX_CHECK(fText != NULL);
    PX_CHECK(outView != NULL || outDestination != NULL || outText != NULL);
    const TRUVCallState state(this);
    OSStatus status = noErr;
    if (outView != nullptr)
        status = RUVGetPxRect(fText, kRUVFrameRectKey, outView);
    if (outDestination != nullptr)
        status = RUVGetPxRect(fText, kRUVDestinationRectKey, outDestination);
    if (outText != nullptr)
        status = RUVGetPxRect(fText, inForScroll ? kRUVScrollableTextRectKey : kRUVTextRectKey, outText);
    return status;
}

void TUnicodeText::GetViewRect(PxRect* outRect)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(outRect != NULL, nullptr);
    const TRUVCallState state(this);
    RUVGetPxRect(fText, kRUVFrameRectKey, outRect);
}

void TUnicodeText::ShowOffset(UInt32 inOffset)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    RUVShowOffset(fText, inOffset);
}

// Nested requests are counted, and the engine hears only of the first and the last. On, on, off,
// off gives counts 1, 2, 1, 0 and two engine calls; an off at 0 is ignored, so the count cannot go
// below zero.
void TUnicodeText::SetAdminMode(bool inOn)
{
    if (inOn) {
        if (fAdminModeRefCount++ == 0)
            RUVSetPxTextViewAdminMode(fText, true);
    } else if (fAdminModeRefCount > 0 && --fAdminModeRefCount == 0) {
        RUVSetPxTextViewAdminMode(fText, false);
    }
}

OSStatus TUnicodeText::CreateDataHandle(UInt32 inStart, UInt32 inEnd, Handle* outHandle)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(outHandle != NULL, nullptr, OSStatus { paramErr });
    const TRUVCallState state(this);
    // The caller has to dispose of the handle, as CopyContents does.
    return RUVGetData(fText, inStart, inEnd, outHandle);
}

OSStatus TUnicodeText::CreateDataHandleEncoded(UInt32 inStart, UInt32 inEnd, UInt32 inEncoding, Handle* outHandle)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(outHandle != NULL, nullptr, OSStatus { paramErr });
    const TRUVCallState state(this);
    return RUVGetDataEncoded(fText, inStart, inEnd, outHandle, inEncoding);
}

OSStatus TUnicodeText::GetContinuousTypeAttributes(UInt32* outFlags, ItemCount inCount, RUVTypeAttributes* ioAttributes)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVGetContinuousTypeAttributes(fText, outFlags, inCount, ioAttributes);
}

OSStatus TUnicodeText::SetTypeAttributes(
    UInt32 inStart, UInt32 inEnd, ItemCount inCount, const RUVTypeAttributes* inAttributes)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    return RUVSetTypeAttributes(fText, inCount, inAttributes, inStart, inEnd);
}

OSStatus TUnicodeText::SetTextColor(const RGBColor& inColor)
{
    // An RGBColor is three 16-bit channels, 6 bytes in all.
    constexpr ByteCount kColorSize = 6;
    RUVTypeAttributes color { kRUVColorAttribute, kColorSize, {} };
    // The attribute's pointer is not const though the colour is only being set. It points at the
    // caller's colour, which has to last just for the call below.
    color.data.dataPtr = const_cast<RGBColor*>(&inColor);
    // The range from 0 to kTextEnd covers the whole text.
    return SetTypeAttributes(0, kTextEnd, 1, &color);
}

OSStatus TUnicodeText::SetBackgroundColor(const RGBColor& inColor)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    RUVBackground background {};
    background.bgType = kRUVBackgroundColorType;
    background.bg.color = inColor;
    return RUVSetBackground(fText, &background);
}

void TUnicodeText::TellBaseHandlerToRefuseEvent(EventRef inEvent)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    RUVTellHandlerToRefuseEvent(fText, inEvent);
}

UInt32 TUnicodeText::GetChangeCount()
{
    // Starting from zero makes a failed engine call read as no changes.
    ItemCount count = 0;
    RUVGetCountForActionType(fText, kRUVActionCountOfTextChanges, &count);
    return static_cast<UInt32>(count);
}

// Copies a range as a new string that the caller must release. When no data handle comes back,
// outContents is left as it was; when the string cannot be made, it is set to null and the result
// is memFullErr.
OSStatus TUnicodeText::CopyContents(UInt32 inStart, UInt32 inEnd, KyStringRef* outContents)
{
    Handle data = nullptr;
    PX_TRY(CreateDataHandle(inStart, inEnd, &data), "CopyContents_NoDataHandle");
    const SInt8 handleState = HGetState(data);
    // The characters are read through the handle's master pointer while the string allocates, and
    // an unlocked block could move under it. The division turns bytes into characters: 10 bytes
    // give 5.
    HLock(data);
    *outContents = KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(*data), GetHandleSize(data) / KyIndex { sizeof(UniChar) });
    HSetState(data, handleState);
    DisposeHandle(data);
    return *outContents != nullptr ? noErr : memFullErr;
}

// Copies the string's characters into a temporary buffer and hands them to SetData, which also
// decides about the change events. A string of 5 characters takes 10 bytes.
OSStatus TUnicodeText::SetContents(KyStringRef inContents, UInt32 inStart, UInt32 inEnd, bool inSendChangeEvents)
{
    PX_REQUIRE(inContents != NULL, nullptr, OSStatus { paramErr });
    const KyIndex length = KyStringGetLength(inContents);
    const ByteCount size = static_cast<ByteCount>(length) * sizeof(UniChar);
    // At least one byte is requested because malloc may answer null for zero, and an empty string,
    // which is a valid way to clear a range, would then look like a lack of memory.
    auto* const buffer = static_cast<UniChar*>(std::malloc(std::max<ByteCount>(size, 1)));
    PX_REQUIRE(buffer != nullptr, "SetContents_CantAlloc", OSStatus { memFullErr });
    KyStringGetCharacters(inContents, KyRangeMake(0, length), buffer);
    const OSStatus status = SetData(inStart, inEnd, kUnicodeTextType, buffer, size, inSendChangeEvents);
    std::free(buffer);
    return status;
}

void TUnicodeText::DrawWithPort(GrafPtr)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // The object lets go of its window as the window closes, and the view may still be drawn on its way out.
    if (fText != nullptr && RUVGetWindowRef(fText) == nullptr)
        return;
    RUVDrawObject(fText, nullptr, kAllDrawItems);
}

void TUnicodeText::DrawWithContext(DwContextRef inContext, const PxRect& inBounds, const PxRect* inInvalid)
{
    PX_CHECK(fText != NULL);
    PX_REQUIRE(fOwningView != NULL, nullptr);
    PX_REQUIRE(inContext != NULL, nullptr);
    const TRUVCallState state(this);
    // Without an invalid area the whole of the view's bounds is redrawn.
    const PxRect invalid = inInvalid != nullptr ? *inInvalid : fOwningView->GetBounds();
    // Moves the context's origin to that of the bounds, so that the engine draws relative to them.
    // The opposite move after the redraw gives the caller its coordinates back: bounds at (10, 20)
    // shift by (10, 20), then by (-10, -20). A return between the two would leave the context
    // shifted.
    DwContextTranslateCTM(inContext, inBounds.origin.x, inBounds.origin.y);
    const Rect redraw = ToSkRect(invalid);
    RUVRedraw(fText, inContext, &redraw);
    DwContextTranslateCTM(inContext, -inBounds.origin.x, -inBounds.origin.y);
}

OSStatus TUnicodeText::Cut()
{
    const TRUVCallState state(this);
    return RUVCut(fText);
}

OSStatus TUnicodeText::Copy()
{
    const TRUVCallState state(this);
    return RUVCopy(fText);
}

OSStatus TUnicodeText::Paste()
{
    const TRUVCallState state(this);
    return RUVPaste(fText);
}

OSStatus TUnicodeText::Clear()
{
    const TRUVCallState state(this);
    return RUVClear(fText);
}

void TUnicodeText::Undo()
{
    const TRUVCallState state(this);
    RUVUndo(fText);
}

void TUnicodeText::Redo()
{
    const TRUVCallState state(this);
    RUVRedo(fText);
}

void TUnicodeText::SetBounds(const PxRect& inBounds)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // Each edge is cut towards zero by itself, not the width and height. With x 10.5 and width
    // 20.75, left is 10 and right is 31 (from 31.25), so the frame is 21 wide.
    const auto edge = [](float inValue) { return static_cast<SInt32>(std::trunc(inValue)); };
    // The engine takes the edges as top, left, bottom, right.
    RUVSetFrameBounds(fText, edge(inBounds.origin.y), edge(inBounds.origin.x),
        edge(inBounds.origin.y + inBounds.size.height), edge(inBounds.origin.x + inBounds.size.width), fFrameID);
}

void TUnicodeText::SizeFrame(const PxSize& inSize)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // A frame of a negative size, as a damaged archive can give, is an empty one.
    const auto extent = [](float inValue) { return static_cast<UInt32>(std::max<SInt32>(ToSInt32(inValue), 0)); };
    // Changes the size only; the frame stays where SetBounds put it. Without the limit at 0, a
    // width of -5 would turn into a huge unsigned number.
    RUVResizeFrame(fText, extent(inSize.width), extent(inSize.height), fFrameID);
}

OSStatus TUnicodeText::ScrollPixels(float inDH, float inDV, float* outDH, float* outDV)
{
    PX_CHECK(fText != NULL);
    const TRUVCallState state(this);
    // Whole pixels only: a delta of 3.7 is passed as 3, and one of 0.4 as 0.
    SInt32 vertical = static_cast<SInt32>(inDV);
    SInt32 horizontal = static_cast<SInt32>(inDH);
    // The engine takes the vertical delta first, the reverse of this method's parameters. Both are
    // passed by pointer, and whatever the engine leaves in them is what the caller gets back;
    // either output may be null.
    const OSStatus status = RUVScroll(fText, kRUVScrollByPixels, kRUVScrollByPixels, &vertical, &horizontal);
    if (outDH != nullptr)
        *outDH = static_cast<float>(horizontal);
    if (outDV != nullptr)
        *outDV = static_cast<float>(vertical);
    return status;
}

bool TUnicodeText::IsSelectionEmpty()
{
    const TRUVCallState state(this);
    return RUVIsSelectionEmpty(fText);
}

bool TUnicodeText::IsScrapPastable()
{
    return RUVIsScrapPastable();
}

bool TUnicodeText::CanUndo(UInt32* outActionKey)
{
    const TRUVCallState state(this);
    return RUVCanUndo(fText, outActionKey);
}

bool TUnicodeText::CanRedo(UInt32* outActionKey)
{
    const TRUVCallState state(this);
    return RUVCanRedo(fText, outActionKey);
}

OSStatus TUnicodeText::AttachToWindow(WindowRef inWindow)
{
    const TRUVCallState state(this);
    return RUVAttachObjectToWindowRef(fText, inWindow);
}

OSStatus TUnicodeText::BindToWindow(WindowRef inWindow)
{
    const TRUVCallState state(this);
    return RUVBindObjectToWindowRef(fText, inWindow);
}

WindowRef TUnicodeText::GetWindowRef()
{
    const TRUVCallState state(this);
    return RUVGetWindowRef(fText);
}

void TUnicodeText::Idle()
{
    const TRUVCallState state(this);
    RUVIdle(fText);
}

void TUnicodeText::SetMouseLocation(const PxPoint& inGlobal)
{
    const TRUVCallState state(this);
    // Vertical comes first in a Point, and each coordinate is cut to a whole 16-bit number.
    // MouseLocationProc passes points in the view's coordinates here as well as global ones.
    RUVSetMouseLocation(fText, { SInt16(inGlobal.y), SInt16(inGlobal.x) });
}

OSStatus TUnicodeText::SetSmallSystemDefaultFontSize()
{
    return RUVSetSmallSystemDefaultFontSize(fText);
}

PxObjectRef TUnicodeText::GetAccessibilityPxObject()
{
    const TRUVCallState state(this);
    PxObjectRef object = nullptr;
    // A failure and a text without an object look the same to the caller: both give null.
    return RUVGetAccessibilityPxObject(fText, &object) == noErr ? object : nullptr;
}

// The change callbacks and events.

void TUnicodeText::InstallShouldChange(bool inInstall)
{
    // The callback and its constant are set and cleared together, so the engine never holds one
    // without the other. The flag below mirrors this, and ShouldChangeInRange tests it before it
    // sends an event.
    PX_VERIFY(_RUVSetShouldChangeInRangeProc(
        fText, inInstall ? ShouldChangeInRangeProc : nullptr, inInstall ? this : nullptr));
    fWantsShouldChange = inInstall;
}

namespace {

/// The text that registered a change callback: it gave itself as the callback's constant, which the object hands
/// back read-only.
TUnicodeText* RegisteringText(const void* inRefcon)
{
    return static_cast<TUnicodeText*>(const_cast<void*>(inRefcon));
}

}

const UniChar* TUnicodeText::ShouldChangeInRangeProc(SInt32 inStart, SInt32 inEnd, const UniChar* inCandidate,
    SInt32 inCount, const void* inRefcon, SInt32* outCount, Boolean* outCancel)
{
    auto* const text = RegisteringText(inRefcon);
    // Without a text to ask, the candidate goes back unchanged and the edit proceeds.
    PX_REQUIRE(text != nullptr, nullptr, inCandidate);
    return text->ShouldChangeInRange(inStart, inEnd, inCandidate, inCount, outCount, outCancel);
}

namespace {

/// A buffer of malloc for some characters, which the engine takes over; null when there are none, or when memory is
/// too short, which `outFailed` tells apart.
UniChar* NewEngineCharacters(size_t inCount, bool* outFailed)
{
    *outFailed = false;
    if (inCount == 0)
        return nullptr;
    auto* const buffer = static_cast<UniChar*>(std::malloc(inCount * sizeof(UniChar)));
    *outFailed = buffer == nullptr;
    return buffer;
}

}

// Asks the view's target about an edit before the engine makes it. Returning inCandidate, with
// outCount untouched, lets the edit go on as proposed; returning another buffer, or null with a
// count of 0, replaces the candidate. A handler that answers userCanceledErr cancels the edit
// through outCancel, and any other error, such as the event not being handled, leaves the
// candidate as it is.
const UniChar* TUnicodeText::ShouldChangeInRange(
    SInt32 inStart, SInt32 inEnd, const UniChar* inCandidate, SInt32 inCount, SInt32* outCount, Boolean* outCancel)
{
    if (!fSendChangeEvents || !fWantsShouldChange)
        return inCandidate;
    // A count below 1 is taken as an empty candidate, which is how a plain deletion is announced.
    auto candidate = Adopted(KyStringCreateWithCharacters(nullptr, inCandidate, inCount < 1 ? 0 : inCount));
    PX_REQUIRE(candidate != nullptr, "ShouldChangeInRange_CouldntCreateCandString", inCandidate);
    NewEvent event(kEventClassTextField, kEventTextShouldChangeInRange);
    PX_REQUIRE(event.Status() == noErr, "ShouldChangeInRange_CantCreateEvent", inCandidate);
    // The engine gives start and end, the event a start and a length: 3 to 7 becomes location 3,
    // length 4.
    event.With(kEventParamTextSelection, typeKyRange, KyRangeMake(inStart, inEnd - inStart))
        .With(kEventParamCandidateText, candidate.Get());
    // The event stops at the view's own target and is not passed on to the targets that contain
    // it.
    const OSStatus status = event.Send(GetOwningTarget(), kEventTargetDontPropagate);
    if (status == userCanceledErr)
        *outCancel = true;
    if (status != noErr)
        return inCandidate;

    EventParamType type = 0;
    ByteCount size = 0;
    // Asks for the type and size only, with no buffer. A handler that returned noErr without
    // giving a replacement has replaced the candidate with nothing.
    if (GetEventParameter(event.Get(), kEventParamReplacementText, typeWildCard, &type, 0, &size, nullptr) != noErr) {
        *outCount = 0;
        return nullptr;
    }
    // The replacement goes straight into the buffer that the engine takes: a copy on the way could run short of
    // memory where the candidate would still do.
    bool failed = false;
    UniChar* answer = nullptr;
    size_t count = 0;
    if (type == typeKyStringRef) {
        const KyStringRef replacement = GetParamOrZero<KyStringRef>(event.Get(), kEventParamReplacementText);
        // An empty or null replacement gives a count of 0, for which no buffer is made and failed
        // stays false; the answer is then null with a count of 0, the same as no replacement at
        // all.
        count = static_cast<size_t>(std::max<KyIndex>(replacement != nullptr ? KyStringGetLength(replacement) : 0, 0));
        answer = NewEngineCharacters(count, &failed);
        if (answer != nullptr)
            KyStringGetCharacters(replacement, KyRangeMake(0, static_cast<KyIndex>(count)), answer);
    } else if (type == typeUnicodeText) {
        // Size is in bytes, and an odd one at the end is dropped: 7 bytes hold 3 characters. The
        // read below asks for just those 6 bytes, so it cannot run past the buffer.
        count = size / sizeof(UniChar);
        answer = NewEngineCharacters(count, &failed);
        if (answer != nullptr)
            PX_VERIFY(GetEventParameter(event.Get(), kEventParamReplacementText, typeUnicodeText, nullptr,
                count * sizeof(UniChar), nullptr, answer));
    } else {
        PX_REPORT("paramType == typeUnicodeText || paramType == typeKyStringRef", "ShouldChangeInRange_WrongParamType",
            paramErr);
        return inCandidate;
    }
    // Tested before outCount is written, because the candidate must go back with its own count.
    if (failed)
        return inCandidate;
    *outCount = static_cast<SInt32>(count);
    return answer;
}

void TUnicodeText::DidChangeProc(
    const UniChar* inUnconfirmedText, SInt32 inCount, SInt32 inInlineStart, SInt32 inInlineEnd, const void* inRefcon)
{
    auto* const text = RegisteringText(inRefcon);
    PX_REQUIRE(text != nullptr, nullptr);
    // Changes made by SetData with its events turned off end here.
    if (text->fSendChangeEvents)
        text->HandleTextDidChange(inUnconfirmedText, inCount, inInlineStart, inInlineEnd);
}

void TUnicodeText::HandleTextDidChange(
    const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart, SInt32 inInlineEnd)
{
    // A second condition beside fSendChangeEvents: that one holds for a single change, this one
    // for the object.
    if (!fWantsDidChange)
        return;
    NewEvent event(kEventClassTextField, kEventTextDidChange);
    // Only text still being composed by an input method comes with characters; for an ordinary
    // change the event goes out without these two parameters.
    if (inUnconfirmedText != nullptr) {
        const auto unconfirmed =
            Adopted(KyStringCreateWithCharacters(nullptr, inUnconfirmedText, inCharCount < 1 ? 0 : inCharCount));
        PX_CHECK(inInlineStart >= 0);
        // An inline range from 2 to 5 is sent as location 2, length 3.
        event.With(kEventParamUnconfirmedRange, typeKyRange, KyRangeMake(inInlineStart, inInlineEnd - inInlineStart))
            .With(kEventParamUnconfirmedText, unconfirmed.Get());
    }
    event.Notify(GetOwningTarget());
}

OSStatus TUnicodeText::SendTextAcceptedEvent()
{
    NewEvent event(kEventClassTextField, kEventTextAccepted);
    PX_TRY(event.Status(), "SendTextAcceptedEvent_CantCreateEvent");
    // A control that cannot be added is only reported, and the event is still sent. The owning
    // view is read without a test, so this must not be called after Dispose.
    PX_VERIFY(SetParam(event.Get(), kEventParamDirectObject, fOwningView->GetControlRef()));
    event.Notify(GetOwningTarget());
    return noErr;
}

OSStatus TUnicodeText::InstallZORETalvinEventHandlersOnTarget(EventTargetRef inTarget)
{
    const void* keys[] = { KYSTR("TextInput"), KYSTR("TSMDocumentAccess") };
    const void* targets[] = { inTarget, inTarget };
    // The null value callbacks make the dictionary keep the targets as plain pointers, neither
    // retained nor released, since event targets are not Ky objects.
    const auto targetDictionary =
        Adopted(KyDictionaryCreate(nullptr, keys, targets, std::size(keys), &kKyTypeDictionaryKeyCallBacks, nullptr));
    PX_REQUIRE_AS(targetDictionary != nullptr, "targetDictionary!= NULL", "Init_CantCreateTargetDict",
        OSStatus { kTargetDictionaryErr });
    RUVTalvinEventInfo cleared {};
    RUVTalvinEventInfo installed { true, 0, 1, targetDictionary };
    // The same tag is passed twice on purpose: the first entry carries an empty record, the second
    // the new targets, so their order matters. Both records are locals that must outlive the
    // SetControls call.
    const RUVControlTag tags[] = { kRUVTalvinEventHandlersTag, kRUVTalvinEventHandlersTag };
    RUVControlData data[2] {};
    data[0].pointerValue = &cleared;
    data[1].pointerValue = &installed;
    return SetControls(std::size(tags), tags, data);
}

// The compositing callbacks.

void TUnicodeText::RegisterCompositingCallbacks()
{
    const TRUVCallState state(this);
    // Each callback gets this address back and turns it into the object again through InstanceOf,
    // so the object must stay in place while they are registered.
    const auto refCon = reinterpret_cast<PxRefCon>(this);
    RUVRegisterInvalidationProc(fText, InvalidationCallback, refCon);
    RUVRegisterMouseLocationProc(fText, MouseLocationCallback, refCon);
    RUVRegisterScrollProc(fText, ScrollCallback, refCon);
    RUVRegisterScrollInfoProc(fText, ScrollInfoCallback, refCon);
}

void TUnicodeText::RemoveCompositingCallbacks()
{
    const TRUVCallState state(this);
    // Clears the same four callbacks that RegisterCompositingCallbacks sets; one added there has
    // to be cleared here too.
    RUVRegisterInvalidationProc(fText, nullptr, 0);
    RUVRegisterMouseLocationProc(fText, nullptr, 0);
    RUVRegisterScrollProc(fText, nullptr, 0);
    RUVRegisterScrollInfoProc(fText, nullptr, 0);
}

namespace {

TUnicodeText* InstanceOf(PxRefCon inRefCon)
{
    auto* const instance = reinterpret_cast<TUnicodeText*>(inRefCon);
    // The check does not replace the callers' own test: null is still returned, and each callback
    // then does nothing.
    PX_CHECK(instance != NULL);
    return instance;
}

PxRect ToFloatRect(const Rect* inRect)
{
    // No rectangle from the engine becomes one of zero size at the origin.
    return inRect != nullptr ? ToPxRect(*inRect) : PxRect {};
}

}

void TUnicodeText::InvalidationCallback(const Rect* inArea, PxRefCon inRefCon)
{
    if (TUnicodeText* const instance = InstanceOf(inRefCon))
        instance->InvalidationProc(ToFloatRect(inArea));
}

void TUnicodeText::MouseLocationCallback(Boolean inGlobalToLocal, Point inPoint, PxRefCon inRefCon)
{
    if (TUnicodeText* const instance = InstanceOf(inRefCon))
        instance->MouseLocationProc(inGlobalToLocal, { float(inPoint.h), float(inPoint.v) });
}

void TUnicodeText::ScrollCallback(float inDH, float inDV, const DwRect* inRect, PxRefCon inRefCon)
{
    if (TUnicodeText* const instance = InstanceOf(inRefCon)) {
        // ScrollProc takes a rectangle it may change, while the engine's is const, so it works on
        // a copy.
        PxRect rect = inRect != nullptr ? *inRect : PxRect {};
        instance->ScrollProc(inDH, inDV, &rect);
    }
}

void TUnicodeText::ScrollInfoCallback(SInt32 inValue, SInt32 inMaximum, UInt32 inOrientation, PxRefCon inRefCon)
{
    if (TUnicodeText* const instance = InstanceOf(inRefCon))
        instance->ScrollInfoProc(float(inValue), float(inMaximum), inOrientation);
}

void TUnicodeText::InvalidationProc(const PxRect& inRect)
{
    PX_REQUIRE(fOwningView != NULL, nullptr);
    fOwningView->Invalidate(inRect);
}

// Converts a point for the engine and hands it back through SetMouseLocation, as the callback
// itself has no result. Global to local goes by way of the window: first to window coordinates,
// then from the root view to the owning view. The other way is a single step from the view to
// global.
void TUnicodeText::MouseLocationProc(bool inGlobalToLocal, const PxPoint& inPoint)
{
    PX_REQUIRE(fOwningView != NULL, nullptr);
    PxPoint point = inPoint;
    if (inGlobalToLocal) {
        // The point is the one asked about (an input method's may lie anywhere); one that cannot be converted is
        // not given, and the text keeps the last one.
        if (fOwningView->GlobalToWindowPoint(&point) != noErr)
            return;
        fOwningView->ConvertPointFromView(point, fOwningView->GetRoot());
    } else if (fOwningView->LocalToGlobalPoint(inPoint, &point) != noErr) {
        // As above, a failed conversion gives the engine no point.
        return;
    }
    SetMouseLocation(point);
}

void TUnicodeText::ScrollProc(float inDH, float inDV, PxRect* ioRect)
{
    PX_REQUIRE(fOwningView != NULL, nullptr);
    fOwningView->ScrollRect(ioRect, inDH, inDV, 0);
}

void TUnicodeText::ScrollInfoProc(float, float, UInt32) { }
