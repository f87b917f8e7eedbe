// The text view: a multi-line view over one text object of its own, with a background colour, text dimmed while
// inactive if asked, and a part in the scroll view's protocol while it sits in one.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Definitions/Text/UnicodeTextAccessibility.h"
#include "Support/CallGuard.h"

#include <Platform/AXElement.h>
#include <Platform/DwColor.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextView.h>

#include <algorithm>

namespace {

constexpr UInt32 kTextViewBehaviors = 0x00800314;
constexpr UInt32 kAllAutoInvalidation = 15;
constexpr OptionBits kValidOptions = kPxTextViewOptionDimWhenInactive;
constexpr RUVFrameOptions kDefaultFrameOptions = kRUVPxTextViewMask;
// Applied to the text alone, and only while the view is inactive and the dimming option is set.
constexpr float kInactiveAlpha = 0.6235f;
// The step reported to the scroll view for one line: 2 across and 16 down.
constexpr PxSize kLineSize { 2.0f, 16.0f };

constexpr ArchiveKey<SInt32> kFrameOptionsKey { "PxFrameOptions", PX_KEY_LABELS("PxTextView", "FrameOptions") };

// While kValidOptions holds a single bit, these two comparisons cover every valid word. With a
// second bit in it, either bit on its own would be refused, so the test has to change along with
// the constant.
bool IsValidOptionWord(OptionBits inOptions)
{
    return inOptions == 0 || inOptions == kValidOptions;
}

class PxTextView;

/// The text view's text object: inside every engine call the engine is in administrator mode, and its own scrolling
/// goes to the view.
class TTextViewUnicodeText : public TUnicodeText {
public:
    using ScrollProcPtr = void (*)(float inDH, float inDV, const PxRect* inRect, PxView* inView);
    using ScrollInfoProcPtr = void (*)(float inValue, float inMaximum, UInt32 inOrientation, PxView* inView);

    // Dispose runs in this destructor, while the object is still of this class, so virtual calls
    // made from it reach the overrides below. In the base destructor they would no longer do so.
    ~TTextViewUnicodeText() override { Dispose(); }

    void DozaziruduCallEntry(bool inEntry) override { SetAdminMode(inEntry); }
    // Null detaches the callback, and the engine's scrolling notices are then dropped. The view
    // sets both callbacks on entering a scroll view and clears them on leaving it.
    void SetScrollProc(ScrollProcPtr inProc) { fScrollProcPtr = inProc; }
    void SetScrollInfoProc(ScrollInfoProcPtr inProc) { fScrollInfoProcPtr = inProc; }

protected:
    // The callback receives the rectangle as const, so it can't alter it for the engine.
    void ScrollProc(float inDH, float inDV, PxRect* ioRect) override
    {
        if (fScrollProcPtr != nullptr)
            fScrollProcPtr(inDH, inDV, ioRect, GetOwningView());
    }
    void ScrollInfoProc(float inValue, float inMaximum, UInt32 inOrientation) override
    {
        if (fScrollInfoProcPtr != nullptr)
            fScrollInfoProcPtr(inValue, inMaximum, inOrientation, GetOwningView());
    }

private:
    ScrollProcPtr fScrollProcPtr = nullptr;
    ScrollInfoProcPtr fScrollInfoProcPtr = nullptr;
};

// Text work goes to fTextObject, while the view adds the background, dimming, focus bookkeeping,
// scroll protocol and accessibility answers. Scrolling runs both ways: the scroll view asks
// through HandleScrollEvent, and the text reports its own movement through TextScrolled; both end
// in ScrollBy. The constructor only prepares the view, and Initialize or InitializeFromArchive
// must run before the text object can be used.
class PxTextView : public PxView {
public:
    explicit PxTextView(PxObjectRef inRef);
    ~PxTextView() override;
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxTextView, PxView>(KYSTR("orvel.PxTextView"), "PxTextView");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindTextView }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kTextViewBehaviors; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, kControlEditTextPart);
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override;
    void ActivationChangedSelf() override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;

    RUVObject GetRUVObject() const { return fTextObject.GetRUVObject(); }
    void SetBackgroundColor(DwColorRef inColor);
    DwColorRef GetBackgroundColor() const { return fBackgroundColor; }
    OSStatus ChangeAttributes(OptionBits inSet, OptionBits inClear);

private:
    OSStatus InitializeCommon();
    void AcceptIfChanged();
    OSStatus ScrollBy(float inDX, float inDY);
    void SetScrollable(bool inScrollable);
    void AnnounceScrollingChanged();
    OSStatus AnswerScrollingInfo(EventRef ioEvent);
    static OSStatus ScrollHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus HandleScrollEvent(EventRef inEvent);
    static void TextScrolled(float inDH, float inDV, const PxRect* inRect, PxView* inView);
    static void TextScrollInfoChanged(float inValue, float inMaximum, UInt32 inOrientation, PxView* inView);

    PxObjectRef TextAccessibilityObject();
    AXUIElementRef CreateTextElement();
    static OSStatus AccessibilityHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus HandleAccessibilityEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus GetTextElementAttribute(UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);

    // Held by value, so it is destroyed after the destructor's body has removed the event handlers
    // and before the PxView base goes.
    TTextViewUnicodeText fTextObject;
    // The text object's change count when focus last arrived or the view was last activated.
    // AcceptIfChanged compares it with the current count to tell whether the user's session
    // altered the text.
    UInt32 fChangeCount = 0;
    // The object that stands for the text as an accessibility child of the view, with the handler
    // that answers for it. Both stay null until an element for the text is first asked for.
    PxObjectRef fTextAccessibilityObject = nullptr;
    EventHandlerRef fAccessibilityHandler = nullptr;
    // How far the text is scrolled, reported to the scroll view as the origin. Only ScrollBy
    // changes it, which keeps it in step with what the engine has really scrolled.
    PxPoint fOrigin {};
    // True between the scrollable embedded and removed events. The scrolling event types and the
    // text object's two callbacks are in place for the same span.
    bool fIsScrollable = false;
    // One handler serves the whole scroll protocol. It listens for placement events all the time
    // and for scrolling events only while the view is scrollable.
    EventHandlerRef fScrollHandler = nullptr;
    // May be null, in which case no background is painted and the view does not claim to be
    // opaque.
    Ref<DwColorRef> fBackgroundColor;
    OptionBits fAttributes = 0;
    RUVFrameOptions fFrameOptions = kDefaultFrameOptions;
};

// Registered at construction, since the view has to hear of being put into a scroll view before it
// can take part in one.
constexpr EventTypeSpec kPlacementEvents[] = {
    { kEventClassScrollable, kEventScrollableEmbedded },
    { kEventClassScrollable, kEventScrollableRemoved },
};
// Added to the same handler by SetScrollable, so outside a scroll view the view does not answer
// these events.
constexpr EventTypeSpec kScrollingEvents[] = {
    { kEventClassScrollable, kEventScrollableGetInfo },
    { kEventClassScrollable, kEventScrollableScrollTo },
};

PxTextView::PxTextView(PxObjectRef inRef)
    : PxView(inRef)
{
    ActivateInterface(kKeyboardFocus);
    RequestNotification(kOwningWindowChanged);
    ChangeAutoInvalidateFlags(kAllAutoInvalidation, 0);
    // The handler gets this view as its user data, so the reference is kept for the destructor to
    // remove. SetScrollable needs the same reference to add and drop event types.
    PX_VERIFY(InstallEventHandler(
        GetEventTarget(), ScrollHandler, std::size(kPlacementEvents), kPlacementEvents, this, &fScrollHandler));
}

// Both handlers hold a pointer to this view, so they must go before it does. The accessibility
// handler is null if no client ever asked for the text's element.
PxTextView::~PxTextView()
{
    if (fAccessibilityHandler != nullptr)
        RemoveEventHandler(fAccessibilityHandler);
    if (fScrollHandler != nullptr)
        RemoveEventHandler(fScrollHandler);
}

void PxTextView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The inner block closes this section before the base class writes its own, so the two do
        // not nest.
        const PxDebugLog::Section section(ioLog, "PxTextView");
    }
    PxView::PrintDebugInfo(ioLog);
}

// Initialisation and archiving.

OSStatus PxTextView::Initialize(EventRef inEvent)
{
    // The base class comes first, because InitializeCommon lays the text out in the view's bounds.
    PX_TRY(PxView::Initialize(inEvent), "Initialize_CantInitBaseClass");
    PX_VERIFY(ReadParam(inEvent, kEventParamOptionBits, typeUInt32, fAttributes));
    PX_VERIFY(ReadParam(inEvent, kEventParamRUVFrameOptions, typeUInt32, fFrameOptions));
    return InitializeCommon();
}

OSStatus PxTextView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxTextView_CantInitializePxView");
    // Encode leaves this key out when the options equal the default, so reading starts from the
    // default held in the field.
    SInt32 frameOptions = static_cast<SInt32>(fFrameOptions);
    ArchiveReader reader(inArchive);
    reader.Get(kFrameOptionsKey, frameOptions);
    PX_PROPAGATE(reader.Status());
    fFrameOptions = static_cast<RUVFrameOptions>(frameOptions);
    return InitializeCommon();
}

// The shared end of both ways to initialise. It expects fFrameOptions to have been filled in from
// the event or the archive already.
OSStatus PxTextView::InitializeCommon()
{
    SetArchivingIgnored(false);
    // The bits in kRUVPxTextViewMask are required in this view, so they are added whatever the
    // creator or the archive supplied.
    fFrameOptions |= kRUVPxTextViewMask;
    // The status is returned only at the end, so the view gets its background colour even when the
    // text object fails to initialise.
    const OSStatus status = fTextObject.Init(this, GetBounds(), fFrameOptions);
    // The fourth component is the alpha. At 1 it makes a new view opaque in
    // GetPartRegionOrShapeSelf.
    const float white[] = { 1.0f, 1.0f, 1.0f, 1.0f };
    const Ref<DwColorSpaceRef> space = Adopted(DwColorSpaceCreateDisplayRGB());
    fBackgroundColor = Adopted(DwColorCreate(space, white));
    return status;
}

OSStatus PxTextView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxTextView_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Options equal to the default are not written. Changing kDefaultFrameOptions would therefore
    // change how existing archives without the key are read.
    writer.PutIf(fFrameOptions != kDefaultFrameOptions, kFrameOptionsKey, static_cast<SInt32>(fFrameOptions));
    return writer.Status();
}

// Settings.

void PxTextView::SetBackgroundColor(DwColorRef inColor)
{
    // Compares references, not colour values: an equal colour in another object still replaces the
    // current one.
    if (inColor == fBackgroundColor)
        return;
    // The view keeps its own reference, so the caller may release the colour afterwards.
    fBackgroundColor = Retained(inColor);
    // The opaque part depends on the colour's alpha, so a new colour can alter the view's
    // structure as well as its look.
    ReshapeStructure();
}

// Sets and clears option bits in one call and redraws only if that can be seen. Words with unknown
// bits are refused before anything changes.
OSStatus PxTextView::ChangeAttributes(OptionBits inSet, OptionBits inClear)
{
    PX_REQUIRE(IsValidOptionWord(inSet) && IsValidOptionWord(inClear), "InvalidOptions", OSStatus { paramErr });
    // With both words valid, equal words mean either that neither names a bit or that both name
    // the dimming bit, which would ask to set and clear it at once. Both cases are refused.
    PX_REQUIRE(inSet != inClear, "NoChanges", OSStatus { paramErr });
    const OptionBits old = fAttributes;
    fAttributes = (old | inSet) & ~inClear;
    // The dimming option shows only in an inactive view, so an active one needs no redraw.
    if (!IsActive() && fAttributes != old)
        Invalidate();
    return noErr;
}

// Parts, tracking and focus.

OSStatus PxTextView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    PxPoint where {};
    PX_VERIFY(ReadParam(inEvent, kEventParamMouseLocation, typePxPoint, where));
    // The part is reported even when the click misses the text. The text object gets the original
    // event only for a hit, and takes over the tracking from there.
    const ControlPartCode part = GetPartHitSelf(where);
    StoreIfWanted(outPart, part);
    if (part != kControlNoPart)
        fTextObject.HandleTrackingClick(inEvent);
    return noErr;
}

OSStatus PxTextView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // The view is opaque only with a background whose alpha is exactly 1. With no colour or a
    // translucent one, the base class answers, since what lies behind the view may show through.
    if (inPart == kControlOpaqueMetaPart && fBackgroundColor != nullptr && DwColorGetAlpha(fBackgroundColor) == 1.0f)
        return AnswerPartShape(GetBounds(), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

// The arguments are ignored in favour of the current bounds. The text object needs both calls: one
// for where it sits and one for the size of the frame it lays text out in.
void PxTextView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    const PxRect bounds = GetBounds();
    fTextObject.SetBounds(bounds);
    fTextObject.SizeFrame(bounds.size);
}

// Sends the accepted event only if the text changed since fChangeCount was recorded. It leaves the
// record as it is; gaining focus or activation takes a new one.
void PxTextView::AcceptIfChanged()
{
    if (fTextObject.GetChangeCount() != fChangeCount)
        fTextObject.SendTextAcceptedEvent();
}

// Activation opens an editing session and deactivation closes it, just as gaining and losing focus
// do in SetFocusPartSelf.
void PxTextView::ActivationChangedSelf()
{
    // The text has focus only when the view is active and its text part is the focused one, so an
    // inactive window's text is not shown as focused even though the view keeps its part.
    fTextObject.SetFocus(IsActive() && GetFocusPartSelf() == kControlEditTextPart);
    if (IsActive())
        fChangeCount = fTextObject.GetChangeCount();
    else
        AcceptIfChanged();
}

// There is one focusable part. A request for any part other than the text, next or previous leaves
// the view with no focus. The answer is true in each case, and outActual tells the caller which
// part was chosen.
bool PxTextView::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    const ControlPartCode current = GetFocusPartSelf();
    ControlPartCode next = kControlNoPart;
    if (inDesired == kControlEditTextPart)
        next = kControlEditTextPart;
    else if (inDesired == kControlFocusNextPart || inDesired == kControlFocusPrevPart)
        next =
            current == kControlNoPart ? ControlPartCode { kControlEditTextPart } : ControlPartCode { kControlNoPart };
    // Asking for the part that already has focus does nothing here. Recording the count again at
    // that point would forget changes made since the focus arrived.
    if (next != current) {
        if (next == kControlEditTextPart)
            fChangeCount = fTextObject.GetChangeCount();
        else if (current == kControlEditTextPart)
            AcceptIfChanged();
        fTextObject.SetFocus(next == kControlEditTextPart);
        Invalidate();
    }
    StoreIfWanted(outActual, next);
    SetCachedFocusPart(next);
    return true;
}

// Control data.

OSStatus PxTextView::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kControlEditTextCharCountTag:
        // The data size is in bytes: 24 bytes are reported as 12 characters.
        return AnswerData(static_cast<UInt32>(fTextObject.GetDataSize() / sizeof(UniChar)), inSize, outSize, outBuffer);
    case kControlEditTextKyStringTag:
    case kControlEditTextInsertKyStringTag: {
        // A call that only asks for the size, or passes a buffer of the wrong size, is answered
        // with a null reference. No string is made that nobody would receive and release.
        if (outBuffer == nullptr || inSize != Size { sizeof(KyStringRef) })
            return AnswerData(KyStringRef {}, inSize, outSize, outBuffer);
        const bool whole = inTag == kControlEditTextKyStringTag;
        KyStringRef text = nullptr;
        PX_PROPAGATE(
            fTextObject.CopyContents(whole ? 0 : kCurrentSelection, whole ? kTextEnd : kCurrentSelection, &text));
        // The copied string passes to the caller, who has to release it.
        return AnswerData(text, inSize, outSize, outBuffer);
    }
    case kControlEditTextSelectionTag: {
        ControlEditTextSelectionRec selection {};
        // Without focus the selection is reported as 0 to 0, whatever the text object holds.
        if (GetFocusPartSelf() != kControlNoPart) {
            UInt32 start = 0;
            UInt32 end = 0;
            fTextObject.GetSelection(&start, &end);
            selection = { static_cast<SInt16>(start), static_cast<SInt16>(end) };
        }
        return AnswerData(selection, inSize, outSize, outBuffer);
    }
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxTextView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kControlEditTextKyStringTag: {
        KyStringRef text = nullptr;
        PX_PROPAGATE(TakeData(text, inSize, inData));
        // Replaces the whole text, and on success shows its start, so that the view does not stay
        // at a scroll position that belonged to the old text.
        const OSStatus status = fTextObject.SetContents(text, 0, kTextEnd, false);
        if (status == noErr)
            fTextObject.ShowOffset(0);
        return status;
    }
    case kControlEditTextInsertKyStringTag: {
        KyStringRef text = nullptr;
        PX_PROPAGATE(TakeData(text, inSize, inData));
        // Replaces only the current selection, or inserts at the caret when nothing is selected.
        return fTextObject.SetContents(text, kCurrentSelection, kCurrentSelection, false);
    }
    case kControlEditTextSelectionTag: {
        ControlEditTextSelectionRec selection {};
        PX_PROPAGATE(TakeData(selection, inSize, inData));
        // Without focus the request is accepted but has no effect, in line with GetDataSelf, which
        // reports an empty selection then.
        if (GetFocusPartSelf() == kControlNoPart)
            return noErr;
        // The signed 16-bit offsets are widened with their sign first, so -1 reaches the text
        // object as 4294967295 and not as 65535.
        const OSStatus status = fTextObject.SetSelection(
            static_cast<UInt32>(SInt32 { selection.selStart }), static_cast<UInt32>(SInt32 { selection.selEnd }));
        fTextObject.ShowSelection(true);
        return status;
    }
    }
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

// Drawing.

void PxTextView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const bool dim = !IsActive() && (fAttributes & kPxTextViewOptionDimWhenInactive) != 0;
    const ViewDrawContext context(*this, inContext);
    // Nothing is drawn without a context. This check comes before any graphics state is saved, so
    // leaving here needs no restore.
    PX_REQUIRE(context.Get() != nullptr, "DrawSelf_CantCreateContext");
    const PxRect bounds = GetBounds();
    if (fBackgroundColor != nullptr) {
        // The fill colour would otherwise stay set in a context that belongs to the caller. When
        // the caller passed none, there is no outside state to protect.
        if (inContext != nullptr)
            DwContextSaveGState(context);
        DwContextSetFillColorWithColor(context, fBackgroundColor);
        DwContextFillRect(context, bounds);
        if (inContext != nullptr)
            DwContextRestoreGState(context);
    }
    // The alpha is set after the background has been filled, so only the text fades. Painting the
    // background later, or lowering the alpha sooner, would let what lies behind show through.
    if (dim) {
        DwContextSaveGState(context);
        DwContextSetAlpha(context, kInactiveAlpha);
    }
    fTextObject.DrawWithContext(context, bounds, nullptr);
    // Must match the save above under the same condition, or the context's state stack is left
    // unbalanced.
    if (dim)
        DwContextRestoreGState(context);
}

// Scrolling.

OSStatus PxTextView::ScrollBy(float inDX, float inDY)
{
    // The engine may scroll less than it is asked to, so the origin moves by the distance it
    // reports. A request for 100 that moves the text by 40 takes the origin from 0 to 40. On
    // failure the origin stays as it was.
    float scrolledX = 0;
    float scrolledY = 0;
    PX_TRY(fTextObject.ScrollPixels(inDX, inDY, &scrolledX, &scrolledY), "ScrollTextObject_CantScroll");
    Invalidate();
    fOrigin.x += scrolledX;
    fOrigin.y += scrolledY;
    return noErr;
}

void PxTextView::SetScrollable(bool inScrollable)
{
    // A repeated notice changes nothing, so the event types are not added or removed twice.
    if (inScrollable == fIsScrollable)
        return;
    if (inScrollable) {
        PX_VERIFY(AddEventTypesToHandler(fScrollHandler, std::size(kScrollingEvents), kScrollingEvents));
        // From here on, scrolling that begins in the text object, such as following the caret,
        // reaches the view through these callbacks.
        fTextObject.SetScrollProc(TextScrolled);
        fTextObject.SetScrollInfoProc(TextScrollInfoChanged);
    } else {
        PX_VERIFY(RemoveEventTypesFromHandler(fScrollHandler, std::size(kScrollingEvents), kScrollingEvents));
        // The callbacks are cleared along with the event types, so the text stops reporting to a
        // scroll view that no longer holds this view.
        fTextObject.SetScrollProc(nullptr);
        fTextObject.SetScrollInfoProc(nullptr);
    }
    fIsScrollable = inScrollable;
}

void PxTextView::AnnounceScrollingChanged()
{
    // The notice goes to the parent, which is taken to be the scroll view. Outside one, or with no
    // parent, there is nobody to tell.
    if (!fIsScrollable || GetParent() == nullptr)
        return;
    // The event carries no figures. The scroll view is expected to ask for them, and
    // AnswerScrollingInfo supplies them.
    NewEvent event(kEventClassScrollable, kEventScrollableInfoChanged);
    PX_REQUIRE(event.Status() == noErr, "CantCreateEvent");
    event.Send(GetParent()->GetEventTarget());
}

// Answers with the image size, view size, line step and origin. It is more than a query: it may
// scroll the text first, and has to do so before the origin is written, so that the figures agree
// with each other.
OSStatus PxTextView::AnswerScrollingInfo(EventRef ioEvent)
{
    PxRect ideal {};
    PxRect text {};
    fTextObject.GetRectBounds(nullptr, &ideal, &text, true);
    // The frame of a text view has no height limit: the image is as tall as the text laid out in it.
    ideal.size.height = std::min(ideal.size.height, text.size.height);
    const PxRect bounds = GetBounds();
    // A view scrolled past the end of its text scrolls back: to the top when the text is shorter than the view, else
    // so that its last lines fill the view, where the scroller also ends, rather than the space after them.
    const float lastTop = std::max(0.0f, ideal.size.height - bounds.size.height);
    // With text 500 high in a view of 200, the last top is 300, and an origin of 350 scrolls by
    // -50. With text only 150 high the last top is 0, so any positive origin goes back to the top.
    if (fOrigin.y > lastTop)
        ScrollBy(0, lastTop - fOrigin.y);
    PX_VERIFY(SetParam(ioEvent, kEventParamImageSize, typePxSize, ideal.size));
    PX_VERIFY(SetParam(ioEvent, kEventParamViewSize, typePxSize, bounds.size));
    PX_VERIFY(SetParam(ioEvent, kEventParamLineSize, typePxSize, kLineSize));
    PX_VERIFY(SetParam(ioEvent, kEventParamOrigin, typePxPoint, fOrigin));
    return noErr;
}

OSStatus PxTextView::ScrollHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const view = static_cast<PxTextView*>(inUserData);
    if (view == nullptr || GetEventClass(inEvent) != kEventClassScrollable)
        return eventNotHandledErr;
    return view->HandleScrollEvent(inEvent);
}

OSStatus PxTextView::HandleScrollEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    // The placement is noted, but the event is left unhandled so that other handlers on the target
    // see it too.
    case kEventScrollableEmbedded: SetScrollable(true); return eventNotHandledErr;
    case kEventScrollableRemoved: SetScrollable(false); return eventNotHandledErr;
    case kEventScrollableGetInfo: return AnswerScrollingInfo(inEvent);
    case kEventScrollableScrollTo: {
        PxPoint origin {};
        PX_VERIFY(ReadParam(inEvent, kEventParamOrigin, typePxPoint, origin));
        // The event names an absolute position while ScrollBy takes a distance: from origin 30 to
        // a requested 100 it scrolls by 70.
        return ScrollBy(origin.x - fOrigin.x, origin.y - fOrigin.y);
    }
    }
    PX_CHECK_MESSAGE(false, "registered kind", "Got notification for event not registered for");
    return eventNotHandledErr;
}

// Called by the text object when the engine wants to scroll by itself. The view carries out the
// scroll through ScrollBy, so that fOrigin stays right, and then tells the scroll view to update.
void PxTextView::TextScrolled(float inDH, float inDV, const PxRect*, PxView* inView)
{
    auto* const view = dynamic_cast<PxTextView*>(inView);
    if (view == nullptr || !view->fIsScrollable)
        return;
    // The engine's distances run opposite to ScrollBy's, hence the signs: a vertical value of -20
    // moves the origin down the text by 20.
    PX_VERIFY(view->ScrollBy(-inDH, -inDV));
    view->AnnounceScrollingChanged();
}

// The values passed in are not used. The scroll view is only told that something changed, and it
// gets current figures when it asks.
void PxTextView::TextScrollInfoChanged(float, float, UInt32, PxView* inView)
{
    if (auto* const view = dynamic_cast<PxTextView*>(inView))
        view->AnnounceScrollingChanged();
}

// Accessibility: the view's own element speaks for the text.

KyStringRef PxTextView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    // Identifier 0 is the view's own element, and any other identifier is left to the base class.
    // The methods below draw the same line.
    return inIdentifier == 0 ? fTextObject.GetAccessibleRole() : PxView::GetAccessibleRoleSelf(inIdentifier);
}

OSStatus PxTextView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // The base class adds its names first and the text's names follow in the same array.
    PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    if (inIdentifier == 0)
        return fTextObject.GetAllAccessibleAttributeNames(ioNames);
    return noErr;
}

OSStatus PxTextView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == 0) {
        const OSStatus status = fTextObject.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
        // Only eventNotHandledErr passes the question on to the base class. A real error from the
        // text object is returned, so that the base class does not cover it with an answer of its
        // own.
        if (status != eventNotHandledErr)
            return status;
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxTextView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    if (inIdentifier == 0) {
        const OSStatus status = fTextObject.SetNamedAccessibleAttribute(inName, inAttributeID, inEvent);
        if (status != eventNotHandledErr)
            return status;
    }
    return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
}

OSStatus PxTextView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    const OSStatus status = fTextObject.IsNamedAccessibleAttributeSettable(inName, inAttributeID, outSettable);
    if (status != eventNotHandledErr)
        return status;
    return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

PxObjectRef PxTextView::TextAccessibilityObject()
{
    return TextAccessibilityObjectWithHandler(
        fTextObject, AccessibilityHandler, this, fTextAccessibilityObject, fAccessibilityHandler);
}

// The caller owns the element returned. Null means that the object for the text could not be had,
// which both callers turn into memFullErr.
AXUIElementRef PxTextView::CreateTextElement()
{
    const PxObjectRef object = TextAccessibilityObject();
    return object != nullptr ? AXUIElementCreateWithPxObjectAndIdentifier(object, 0) : nullptr;
}

OSStatus PxTextView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != 0)
        return PxView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
    // The view's own element has one child, the element for its text. The local reference is
    // released when this method returns.
    const auto child = Adopted(CreateTextElement());
    PX_REQUIRE(child != nullptr, "CantCreateChild", OSStatus { memFullErr });
    KyArrayAppendValue(ioChildren, child.Get());
    return noErr;
}

OSStatus PxTextView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    PxPoint point {};
    // The client gives a point in global coordinates, while the hit test works in the view's own,
    // so the conversion comes first.
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &point));
    if (inIdentifier != 0 || GetPartHitSelf(point) != kControlEditTextPart)
        return PxView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    *outChild = CreateTextElement();
    // Unlike the temporary in GetAccessibleChildrenSelf, this element is handed to the caller, who
    // releases it.
    return *outChild != nullptr ? noErr : memFullErr;
}

// Receives the events sent to the text's accessibility object, not to the view. The view comes in
// as the user data and does the answering.
OSStatus PxTextView::AccessibilityHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const view = static_cast<PxTextView*>(inUserData);
    if (view == nullptr || GetEventClass(inEvent) != kEventClassAccessibility)
        return eventNotHandledErr;
    return view->HandleAccessibilityEvent(inCallRef, inEvent);
}

OSStatus PxTextView::HandleAccessibilityEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    TextAccessibilityRequest request;
    PX_PROPAGATE(ReadTextAccessibilityRequest(inEvent, &request));
    const auto [identifier, name, attribute] = request;
    // Names are dealt with before the switch because they are not about a single attribute. The
    // list adds what an element must answer about its place and role to the names that the text
    // object supplies itself.
    if (GetEventKind(inEvent) == kEventAccessibleGetAllAttributeNames) {
        return AnswerTextAttributeNames(inCallRef, inEvent, fTextObject,
            { KYSTR("AXParent"), KYSTR("AXWindow"), KYSTR("AXPosition"), KYSTR("AXSize"), KYSTR("AXRole"),
                KYSTR("AXRoleDescription"), KYSTR("AXTopLevelUIElement") });
    }
    switch (GetEventKind(inEvent)) {
    case kEventAccessibleGetNamedAttribute: {
        // The view answers first for role, focus, place and parentage, and the text object is
        // asked only for what remains, such as the value or the selection.
        const OSStatus status = GetTextElementAttribute(identifier, name, attribute, inEvent);
        return status != eventNotHandledErr ? status
                                            : fTextObject.GetNamedAccessibleAttribute(name, attribute, inEvent);
    }
    case kEventAccessibleSetNamedAttribute:
        // Focus belongs to the view, not to the text object, so this one attribute is set through
        // the view.
        if (attribute == kAXAttributeFocused)
            return FocusFromAccessibility(*this, inEvent);
        return fTextObject.SetNamedAccessibleAttribute(name, attribute, inEvent);
    case kEventAccessibleIsNamedAttributeSettable: {
        if (identifier != 0)
            return eventNotHandledErr;
        Boolean settable = false;
        // Asks through the view's own method, which tries the text object and then the base class,
        // so both elements give the same answer.
        PX_PROPAGATE(IsNamedAccessibleAttributeSettableSelf(identifier, name, attribute, &settable));
        return SetParam(inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, settable);
    }
    }
    return eventNotHandledErr;
}

OSStatus PxTextView::GetTextElementAttribute(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (const OSStatus role = AnswerTextFieldRole(inAttributeID, ioEvent); role != eventNotHandledErr)
        return role;
    switch (inAttributeID) {
    case kAXAttributeFocused:
        // The text element counts as focused when any part of the view has the focus, which can
        // only be the text part here.
        return SetParam(
            ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(GetFocusPartSelf() != kControlNoPart));
    case kAXAttributeParent:
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement: {
        OSStatus status = eventNotHandledErr;
        // The text object is offered the question first and the view's base class fills in when it
        // does not answer. Other identifiers go straight to the base class.
        if (inIdentifier == 0)
            status = fTextObject.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
        return status != eventNotHandledErr
            ? status
            : PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    }
    case kAXAttributePosition: {
        PxPoint origin {};
        // The text fills the view, so the view's origin serves as the element's position once it
        // has been converted to global coordinates.
        PX_PROPAGATE(LocalToGlobalPoint(GetBounds().origin, &origin));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, origin);
    }
    case kAXAttributeSize: return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, GetBounds().size);
    }
    return eventNotHandledErr;
}

/// The text view behind a reference, or null (reported) for any other view.
PxTextView* RequireTextView(PxViewRef inView, const char* inLabel)
{
    auto* const view = ViewCast<PxTextView>(inView);
    PX_CHECK_AS(view != nullptr, "view != NULL", inLabel);
    return view;
}

}

PX_BUILT_IN_CLASS(_PxTextViewRegisterClass, PxTextView)

OSStatus PxTextViewCreate(
    const PxRect* inBounds, OptionBits inOptions, RUVFrameOptions inFrameOptions, PxViewRef* outTextView)
try {
    PX_REQUIRE(
        IsValidOptionWord(inOptions) && outTextView != nullptr, "PxTextViewCreate_ParamErr", OSStatus { paramErr });
    // Null bounds are allowed and give the view an empty rectangle, to be sized later.
    const Rect bounds = inBounds != nullptr ? ToSkRect(*inBounds) : Rect {};
    Ref<EventRef> event;
    PX_TRY(CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()),
        "PxTextViewCreate_CantCreateConstructEvent");
    // The options travel as event parameters because Initialize reads them while the object is
    // being created. They must be set before CreateObjectOfOwnClass is called.
    PX_VERIFY(SetParam(event, kEventParamOptionBits, typeUInt32, UInt32 { inOptions }));
    PX_VERIFY(SetParam(event, kEventParamRUVFrameOptions, typeUInt32, UInt32 { inFrameOptions }));
    PxObjectRef object = nullptr;
    const OSStatus status = CreateObjectOfOwnClass(PxTextView::GetClassID(), event, &object);
    // The output is written only on success, so after a failure the caller's variable still holds
    // what it did before.
    if (status == noErr)
        *outTextView = reinterpret_cast<PxViewRef>(object);
    return status;
}
// This function and those below are called through a C interface, which an exception must not
// cross. One that escapes the body becomes memFullErr.
PX_CATCH(memFullErr)

OSStatus PxTextViewSetBackgroundColor(PxViewRef inTextView, DwColorRef inColor)
try {
    PxTextView* const view = RequireTextView(inTextView, "PxTextViewSetBackNoView_ParamErr");
    if (view == nullptr)
        return paramErr;
    view->SetBackgroundColor(inColor);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxTextViewCopyBackgroundColor(PxViewRef inTextView, DwColorRef* outColor)
try {
    PxTextView* const view = RequireTextView(inTextView, "PxTextViewCopyBackNoView_ParamErr");
    // A view with no background is not an error: the caller gets noErr and a null colour.
    // Otherwise the colour is retained for the caller, who must release it.
    if (view == nullptr || outColor == nullptr)
        return paramErr;
    *outColor = view->GetBackgroundColor() != nullptr ? DwColorRetain(view->GetBackgroundColor()) : nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

RUVObject PxTextViewGetRUVObject(PxViewRef inTextView)
try {
    const PxTextView* const view = RequireTextView(inTextView, "PxTextViewGetRUVObject_ParamErr");
    // The object still belongs to the view's text object and must not be used once the view is
    // gone.
    return view != nullptr ? view->GetRUVObject() : nullptr;
}
// There is no status to return here, so an exception and a view of the wrong class both show up as
// null.
PX_CATCH(nullptr)

OSStatus PxTextViewChangeAttributes(PxViewRef inTextView, OptionBits inAttributesToSet, OptionBits inAttributesToClear)
try {
    PxTextView* const view = RequireTextView(inTextView, "InvalidView");
    if (view == nullptr)
        return paramErr;
    return view->ChangeAttributes(inAttributesToSet, inAttributesToClear);
}
PX_CATCH(memFullErr)
