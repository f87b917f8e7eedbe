// The classic edit text field: creation, the message table, the style bracket, layout, regions and drawing.

#include "Controls/Definitions/Text/ClassicEditField.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/Ports/DeviceLooper.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Collections.h>
#include <Platform/KyData.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaText.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Dialogs.h>
#include <Plexa/ServiceEvents.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <cstdio>
#include <vector>

namespace {

// These tags are the contract between the creation functions at the end, which add the items, and
// ReadCreationSettings, which looks them up. Both sides also use the same kCreationItemID, so a
// tag or value type changed on one side has to change on the other.
constexpr OSType kTextItem = 'uxtx';
constexpr OSType kPasswordItem = 'pass';
constexpr OSType kInlineItem = 'inln';
constexpr OSType kStyleItem = 'styl';
constexpr OSType kDialogItem = 'dlog';

// Returned as it stands for kControlMsgGetFeatures, even before the private data exists. A feature
// named here needs its message handled in Dispatch.
constexpr UInt32 kEditTextFeatures = kControlSupportsFocus | kControlWantsActivate | kControlHandlesTracking
    | kControlSupportsDataAccess | kControlSupportsCalcBestRect | kControlGetsFocusOnClick | kControlIdlesWithTimer;
constexpr OSStatus kCantMakeExternalRepresentationErr = -4960;
constexpr OSType kServiceClass = kEventClassService;
// Full intensity of a 16-bit colour component. DrawFrame divides by it to get fractions from 0 to
// 1.
constexpr SInt32 kWhiteComponent = 0xFFFF;
// Selectors that InlineInputIsAvailable passes to Gestalt.
constexpr OSType kInlineInputVersionSelector = 'tsmv';
constexpr OSType kInlineInputInterfaceSelector = 'tmTE';

// Names the definition by procedure pointer, so controls made by both creation functions send
// their messages to EditTextCDEF.
const ControlDefSpec kEditTextDefinition { kControlDefProcPtr, { EditTextCDEF } };

/// What initialisation reads from the creation collection.
struct CreationSettings {
    std::vector<UInt8> text; ///< the external representation of the initial text
    bool password = false;
    bool inlineInput = false;
    // Chooses the dialog's shared text record over one the field creates, and also rules out
    // inline input.
    bool dialog = false;
    // Empty when the creator supplied no style, in which case HandleInitializeCore stores a zeroed
    // record with no flags set.
    std::optional<ControlFontStyleRec> style;
};

// Turns the collection into plain values. A null collection or a missing item is not an error: the
// field then starts empty, with its options off and no style.
CreationSettings ReadCreationSettings(Collection inCollection)
{
    CreationSettings settings;
    if (inCollection == nullptr)
        return settings;
    SInt32 size = 0;
    // The first call asks for the size alone, so that the buffer can be sized before the second
    // call copies the bytes.
    if (GetCollectionItemInfo(inCollection, kTextItem, kCreationItemID, nullptr, &size, nullptr) == noErr && size > 0) {
        settings.text.resize(static_cast<size_t>(size));
        if (GetCollectionItem(inCollection, kTextItem, kCreationItemID, &size, settings.text.data()) != noErr)
            settings.text.clear();
        settings.text.resize(static_cast<size_t>(std::max<SInt32>(0, size)));
    }
    settings.password = READ_CREATION_ITEM(Boolean, inCollection, kPasswordItem).value_or(false);
    settings.inlineInput = READ_CREATION_ITEM(Boolean, inCollection, kInlineItem).value_or(false);
    settings.dialog = READ_CREATION_ITEM(Boolean, inCollection, kDialogItem).value_or(false);
    settings.style = READ_CREATION_ITEM(ControlFontStyleRec, inCollection, kStyleItem);
    return settings;
}

// Reverses the Unicode external representation written by CreateEditTextControl. Empty input or a
// failed allocation gives a null string, which BytesOfText later turns into no bytes, so the field
// starts empty.
Ref<KyStringRef> DecodeText(const std::vector<UInt8>& inBytes)
{
    if (inBytes.empty())
        return {};
    const auto data = Adopted(KyDataCreate(nullptr, inBytes.data(), static_cast<KyIndex>(inBytes.size())));
    if (data == nullptr)
        return {};
    return Adopted(KyStringCreateFromExternalRepresentation(nullptr, data, kKyStringEncodingUnicode));
}

SInt32 Metric(ThemeMetric inMetric)
{
    // Starts at zero so that a metric the theme call does not write adds no outset.
    SInt32 value = 0;
    GetThemeMetric(inMetric, &value);
    return value;
}

/// A size that an unstyled record takes: a size of -1 would mark it styled, which it is not.
SInt16 UnstyledSize(SInt16 inSize)
{
    // For example, 12 stays 12 and 0 stays 0, while -1 becomes 0.
    return std::max<SInt16>(inSize, 0);
}

bool HasFocus(const EditTextGlobals& inGlobals)
{
    return inGlobals.Data().focus != kControlNoPart;
}

// Initialisation.

struct InitFailure {
    // Becomes the result of the initialize message after the partly built records are disposed of.
    OSStatus status;
    // Points to a string literal in each set-up step, so nobody frees it. It is used for the
    // failure report.
    const char* label;
};

// Borrows the dialog's text record and gives the field a separate handle for its own characters.
// The record belongs to the dialog, so HandleDispose frees the character handle and leaves the
// record alone. An empty result means success.
std::optional<InitFailure> SetUpDialogText(const EditTextGlobals& inGlobals, const std::vector<UInt8>& inBytes)
{
    const DialogRef dialog = GetDialogFromWindow(GetControlOwner(inGlobals.control));
    if (dialog == nullptr)
        return InitFailure { memFullErr, "cantGetDialog" };
    // While another item is being edited, this record can hold that item's characters.
    // SharedRecordShowsOtherText detects this by comparing its hText with dialogText.
    inGlobals.Data().text = GetDialogTextEditHandle(dialog);
    if (inGlobals.Data().text == nullptr)
        return InitFailure { memFullErr, "cantGetDialogText" };
    const Handle own = NewHandle(0);
    if (own == nullptr)
        return InitFailure { memFullErr, "cantCreateDialogText" };
    // Stored before the bytes are appended, so that HandleDispose can free the handle if
    // PtrAndHand fails.
    inGlobals.Data().dialogText = own;
    // PtrAndHand appends, and the handle starts at length zero, so it ends up holding exactly
    // these bytes.
    if (const OSErr status = PtrAndHand(inBytes.data(), own, static_cast<Size>(inBytes.size())); status != noErr)
        return InitFailure { status, "cantLengthenDialogText" };
    return std::nullopt;
}

// Creates a text record that the field owns and that HandleDispose releases with TEDispose.
std::optional<InitFailure> SetUpOwnText(const EditTextGlobals& inGlobals, const std::vector<UInt8>& inBytes)
{
    // TENew ties the new record to the current port and takes its text settings from it, so the
    // window's port is established first.
    const SavedPort port(GetWindowPort(GetControlOwner(inGlobals.control)));
    const NormalPen pen;
    Rect bounds {};
    GetLocalBounds(inGlobals.control, bounds);
    const TEHandle record = TENew(&bounds, &bounds);
    if (record == nullptr)
        return InitFailure { memFullErr, "cantAllocateTEHandle" };
    // Has to be stored before the styling below, because SetTextStyle and AdjustText both find the
    // record through the private data.
    inGlobals.Data().text = record;
    TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureSet, record);
    TESetText(inBytes.data(), static_cast<SInt32>(inBytes.size()), record);
    // Laid out in the field's style, so that its justification is known before the first drawing.
    WithTextStyle(inGlobals, [&] { AdjustText(inGlobals); });
    return std::nullopt;
}

// Keeps the real characters in a second, hidden record, while the visible record shows bullets.
// The presence of the hidden record is what makes IsPasswordField answer true. It runs after the
// main record has been set up.
std::optional<InitFailure> SetUpPassword(const EditTextGlobals& inGlobals, const std::vector<UInt8>& inBytes)
{
    const TEHandle hidden = TENew(&kHiddenPasswordRect, &kHiddenPasswordRect);
    if (hidden == nullptr)
        return InitFailure { memFullErr, "cantCreatePasswordTEHandle" };
    inGlobals.Data().password = hidden;
    // Replaces the any-script default that HandleInitializeCore set earlier.
    inGlobals.Data().keyScriptBehavior = kControlKeyScriptBehaviorPrefersRoman;
    TESetText(inBytes.data(), static_cast<SInt32>(inBytes.size()), hidden);
    // Comes after TESetText because the bullets are derived from the hidden text.
    SyncBulletsToPassword(inGlobals);
    return std::nullopt;
}

// Both queries must succeed, the version must be positive and bit 0 of the interface answer must
// be set. An interface answer of 3 passes, while 2 fails. The short-circuit keeps a value from
// being tested when its query failed.
bool InlineInputIsAvailable()
{
    SInt32 version = 0, interface = 0;
    return Gestalt(kInlineInputVersionSelector, &version) == noErr && version > 0
        && Gestalt(kInlineInputInterfaceSelector, &interface) == noErr && (interface & 1) != 0;
}

// Attaches a text services document to the field's record. A failure here is not reported: the
// field goes on without inline input, and tsmDocument stays null, which HandleDispose accepts.
void SetUpInlineInput(const EditTextGlobals& inGlobals)
{
    if (InlineInputIsAvailable()) {
        OSType types[] { kEditTextInlineInterface };
        TSMTERecHandle record = nullptr;
        TSMDocumentID document = nullptr;
        // The address of the record variable travels as the reference constant, and the call fills
        // it in. Both the status and the record are checked before the record is dereferenced.
        if (NewTSMDocument(1, types, &document, reinterpret_cast<PxRefCon>(&record)) == noErr && record != nullptr) {
            inGlobals.Data().tsmDocument = document;
            TSMTERec& interface = **record;
            // Requires the main text record to exist already, which is why InitializeRecords calls
            // this last.
            interface.textH = inGlobals.Data().text;
            interface.updateFlag = kTSMTEAutoScroll;
            // Carries the control in the record's reference constant, as the update procedures are
            // not passed the globals.
            interface.refCon = reinterpret_cast<PxRefCon>(inGlobals.control);
            interface.preUpdateProc = InlinePreUpdateProc;
            interface.postUpdateProc = InlinePostUpdateProc;
        } else if (document != nullptr) {
            // A document that arrived without a usable record is deleted here, since it was not
            // stored and HandleDispose would not find it.
            DeleteTSMDocument(document);
        }
    }
    // Set whether or not a document was created. From then on RestoreTextStyle puts back the port
    // but leaves the field's font, mode and line measures in the text record.
    inGlobals.Data().completelyRestoreTextStyle = false;
}

// Declared ahead because HandleInitializeCore uses it to clean up after a failed step.
void HandleDispose(const EditTextGlobals& inGlobals);

// Runs the steps in order of dependence: the main record first, then the hidden password record or
// inline input, both of which build on it. It stops at the first failure and leaves whatever was
// already stored for the caller to dispose of.
std::optional<InitFailure> InitializeRecords(
    const EditTextGlobals& inGlobals, const CreationSettings& inSettings, const std::vector<UInt8>& inBytes)
{
    const auto step = inSettings.dialog ? SetUpDialogText(inGlobals, inBytes) : SetUpOwnText(inGlobals, inBytes);
    if (step)
        return step;
    if (inSettings.password) {
        if (const auto failure = SetUpPassword(inGlobals, inBytes))
            return failure;
    }
    // Password and dialog fields go without inline input even when the creator asked for it.
    if (inSettings.inlineInput && !inSettings.dialog && !inSettings.password)
        SetUpInlineInput(inGlobals);
    return std::nullopt;
}

/// The text in the best legacy encoding that holds it.
std::vector<UInt8> BytesOfText(KyStringRef inText)
{
    // No string gives no bytes, which the set-up steps store as an empty text.
    if (inText == nullptr)
        return {};
    Str255 unused {};
    // Only the encoding is used. A Str255 holds at most 255 bytes, so the whole text is fetched
    // separately below.
    const TextEncoding encoding = KyStringGetBestEncodingAndString(inText, unused);
    Ptr bytes = nullptr;
    Size length = 0;
    if (GetTextPtrFromKyString(inText, encoding, &bytes, &length) != noErr)
        return {};
    // Copies the bytes into the vector so that the pointer block can be released before returning.
    std::vector<UInt8> result(reinterpret_cast<UInt8*>(bytes), reinterpret_cast<UInt8*>(bytes) + length);
    DisposePtr(bytes);
    return result;
}

// Builds the private data and the records behind it. The fields are filled in before
// InitializeRecords because the steps there, and the clean-up after a failure, already read them.
OSStatus HandleInitializeCore(EditTextGlobals& ioGlobals, const CreationSettings& inSettings, KyStringRef inText)
{
    ioGlobals.data = NewPrivateRecord<EditTextPrivateDataRec>(ioGlobals.control);
    PX_REQUIRE(ioGlobals.data != nullptr, "cantAllocatePrivateData", OSStatus { memFullErr });
    EditTextPrivateDataRec& data = ioGlobals.Data();
    data.style = inSettings.style.value_or(ControlFontStyleRec {});
    data.completelyRestoreTextStyle = true;
    // Must be set before any record exists. If a later step fails, HandleDispose relies on it to
    // avoid disposing of the text record that belongs to the dialog.
    data.isDialogVariant = inSettings.dialog;
    data.keyScriptBehavior = kControlKeyScriptBehaviorAllowAnyScript;

    const std::vector<UInt8> bytes = BytesOfText(inText);
    if (const auto failure = InitializeRecords(ioGlobals, inSettings, bytes)) {
        PX_REPORT("initialization failed", failure->label, failure->status);
        // Releases the records made so far and clears the control's data handle, so later messages
        // find a control without private data.
        HandleDispose(ioGlobals);
        return failure->status;
    }
    PostCreateEditText(ioGlobals.control);
    if (PxView* const view = PxView::FindPxView(ioGlobals.control))
        view->SetAccessibilityFocusPart(kControlEditTextPart);
    return noErr;
}

// The handlers on the field's own target.

OSStatus SetFocusPartHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    // HandleFocus decides which part really takes the focus. Its answer is written back over the
    // requested part, so the sender reads the result from the same event parameter.
    const auto part = GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart);
    const auto found = CallbackGlobals(inControl);
    // Without private data the event is passed on as not handled.
    if (!found)
        return eventNotHandledErr;
    const EditTextGlobals& globals = *found;
    const SavedPort port(GetWindowPort(GetControlOwner(globals.control)));
    const ControlPartCode answer = HandleFocus(globals, part);
    return SetParam(inEvent, kEventParamControlPart, answer);
}

// Only observes the window's focus change: it returns eventNotHandledErr in every case, so that
// other handlers still receive the event.
OSStatus WindowFocusHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const auto found = CallbackGlobals(inControl);
    if (found)
        HandleActivate(*found, GetEventKind(inEvent) == kEventWindowFocusAcquired);
    return eventNotHandledErr;
}

// Keeps the text record's rectangles in step with the control. SyncTEBounds does nothing when the
// bounds are the same as last time.
OSStatus BoundsChangedHandler(EventHandlerCallRef, EventRef, void* inControl)
{
    const auto found = CallbackGlobals(inControl);
    if (found)
        SyncTEBounds(*found);
    return noErr;
}

// Installs the handlers on the control's own target, with the control as their user data.
// Installation failures are not returned, so they do not make creation fail.
void InstallFieldHandlers(ControlRef inControl)
{
    const EventTargetRef target = GetControlEventTarget(inControl);
    static constexpr EventTypeSpec kServices[] = { { kServiceClass, kEventServiceGetTypes },
        { kServiceClass, kEventServiceCopy }, { kServiceClass, kEventServicePaste } };
    static constexpr EventTypeSpec kFocus[] = { { kEventClassControl, kEventControlSetFocusPart } };
    static constexpr EventTypeSpec kWindowFocus[] = { { kEventClassWindow, kEventWindowFocusAcquired },
        { kEventClassWindow, kEventWindowFocusRelinquish } };
    static constexpr EventTypeSpec kBounds[] = { { kEventClassControl, kEventControlBoundsChanged } };
    static constexpr EventTypeSpec kAccessibility[] = {
        { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
        { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
        { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
        { kEventClassAccessibility, kEventAccessibleGetNamedActionDescription },
    };
    // Taking the table by reference to its array type keeps its length, so std::size counts the
    // entries: 3 for kServices, 1 for kFocus. A decayed pointer would not compile here.
    const auto install = [&](EventHandlerUPP inHandler, const auto& inTypes) {
        PX_VERIFY(InstallEventHandler(
                      target, inHandler, static_cast<UInt32>(std::size(inTypes)), inTypes, inControl, nullptr),
            "CantInstallHandler");
    };
    install(ServicesEventHandler, kServices);
    install(SetFocusPartHandler, kFocus);
    install(WindowFocusHandler, kWindowFocus);
    install(BoundsChangedHandler, kBounds);
    install(AccessibilityHandler, kAccessibility);
}

// The text arrives as Unicode bytes, becomes a string, and is turned into legacy bytes by
// HandleInitializeCore. Handlers are installed only after that succeeds, so a failed field leaves
// none behind.
OSStatus HandleInitialize(EditTextGlobals& ioGlobals, Collection inCollection)
{
    const CreationSettings settings = ReadCreationSettings(inCollection);
    const Ref<KyStringRef> text = DecodeText(settings.text);
    PX_PROPAGATE(HandleInitializeCore(ioGlobals, settings, text));
    InstallFieldHandlers(ioGlobals.control);
    return noErr;
}

// Serves both the dispose message and a failed initialization, so each member may still be null
// and is tested before release. Members are exchanged for null as they are released.
void HandleDispose(const EditTextGlobals& inGlobals)
{
    if (inGlobals.data == nullptr)
        return;
    // Comes first, while the private data and the text record it may need still exist.
    SyncCursorTimer(inGlobals, false);
    EditTextPrivateDataRec& data = inGlobals.Data();
    if (data.blinkEventHandler != nullptr)
        RemoveEventHandler(std::exchange(data.blinkEventHandler, nullptr));
    if (const TSMDocumentID document = std::exchange(data.tsmDocument, nullptr)) {
        // The document refers to the text record through textH, so it is fixed, deactivated and
        // deleted before that record is disposed of. Fixing it ends any input still in progress.
        FixTSMDocument(document);
        DeactivateTSMDocument(document);
        DeleteTSMDocument(document);
    }
    // In a dialog the field owns only the character handle. Otherwise it owns the whole record,
    // and TEDispose frees the characters with it.
    if (data.isDialogVariant) {
        if (data.dialogText != nullptr)
            DisposeHandle(std::exchange(data.dialogText, nullptr));
    } else if (data.text != nullptr) {
        TEDispose(std::exchange(data.text, nullptr));
    }
    if (data.password != nullptr) {
        TEDispose(std::exchange(data.password, nullptr));
        PX_CHECK(!IsSecureEventInputEnabled(), "SecureInputLeftOn");
    }
    DisposeHandle(reinterpret_cast<Handle>(inGlobals.data));
    // With the handle cleared, SetupGlobals reads null, CallbackGlobals returns nothing and
    // Dispatch takes its no-data path.
    SetControlDataHandle(inGlobals.control, nullptr);
}

// Regions, hit testing, measuring.

void GetControlRegionOf(const EditTextGlobals& inGlobals, RgnHandle ioRegion)
{
    Rect bounds {};
    GetLocalBounds(inGlobals.control, bounds);
    // The region grows when the field gains focus. With example metrics of white space 1, frame
    // outset 1 and focus outset 3, it reaches 2 beyond the bounds without focus and 4 with it.
    const SInt32 outset =
        inGlobals.themeWhiteSpace + (HasFocus(inGlobals) ? inGlobals.themeFocusOutset : inGlobals.themeFrameOutset);
    // Negative insets enlarge the rectangle.
    InsetRect(&bounds, static_cast<SInt16>(-outset), static_cast<SInt16>(-outset));
    RectRgn(ioRegion, &bounds);
}

// Tests the plain bounds, not the wider region that includes the frame. A field that does not
// accept input reports no part, even for a point inside it.
SInt32 FindPart(const EditTextGlobals& inGlobals, Point inPoint)
{
    Rect bounds {};
    GetLocalBounds(inGlobals.control, bounds);
    return ShouldControlAcceptInput(inGlobals.control) && PtInRect(inPoint, &bounds) ? kControlEditTextPart
                                                                                     : kControlNoPart;
}

void CalcBestRect(const EditTextGlobals& inGlobals, ControlCalcSizeRec& outSize)
{
    const SavedPort port(GetWindowPort(GetControlOwner(inGlobals.control)));
    // Measured under the field's style, because SetTextStyle is what gives the record the line
    // height and ascent read here.
    WithTextStyle(inGlobals, [&] {
        const TEHandle record = inGlobals.Data().text;
        Rect bounds {};
        GetLocalBounds(inGlobals.control, bounds);
        // Adds up the lines of the present layout, while the width below is simply the current
        // one. The text is not laid out again for another width.
        outSize.height = static_cast<SInt16>(TEGetHeight((**record).nLines, 0, record));
        outSize.width = static_cast<SInt16>(bounds.right - bounds.left);
        outSize.baseLine = static_cast<SInt16>((**record).fontAscent - TEGetHeight(1, 1, record));
    });
}

void PrintColor(const char* inName, const RGBColor& inColor)
{
    std::fprintf(stderr, "  %s R: 0x%.4X G: 0x%.4X B: 0x%.4X\n", inName, inColor.red, inColor.green, inColor.blue);
}

void PrintDebugInfo(const EditTextGlobals& inGlobals)
{
    const ControlFontStyleRec& style = inGlobals.Data().style;
    Str255 name {};
    GetFontName(style.font, name);
    std::fprintf(stderr, " Edit Text\n");
    std::fprintf(stderr, " Password?:          %s\n", IsPasswordField(inGlobals) ? "Yes" : "No");
    std::fprintf(stderr, " Font Style\n");
    std::fprintf(stderr, "  Flags:             0x%.4X\n", static_cast<UInt16>(style.flags));
    // The font name is a Pascal string: its first byte is the length, which limits the characters
    // printed, since there is no terminating null to rely on.
    std::fprintf(
        stderr, "  Font:              %.*s (%d)\n", name[0], reinterpret_cast<const char*>(name + 1), style.font);
    std::fprintf(stderr, "  Size:              %d\n", style.size);
    std::fprintf(stderr, "  Style:             0x%.4X\n", static_cast<UInt16>(style.style));
    std::fprintf(stderr, "  Mode:              0x%.4X\n", static_cast<UInt16>(style.mode));
    std::fprintf(stderr, "  Just:              0x%.4X\n", static_cast<UInt16>(style.just));
    PrintColor("Fore Color:       ", style.foreColor);
    PrintColor("Back Color:       ", style.backColor);
}

// Drawing.

void DrawFrame(const EditTextGlobals& inGlobals, Rect ioArea, DwContextRef inContext)
{
    const auto fill = [&](const Rect& inRect, float inRed, float inGreen, float inBlue) {
        DwContextSetRGBFillColor(inContext, inRed, inGreen, inBlue, 1);
        DwContextFillRect(inContext, ToPxRect(inRect));
    };
    // The area arrives enlarged by white space plus focus outset. With example metrics of white
    // space 1, frame 1 and focus 3 it starts 4 outside the bounds. This inset of 2 brings it to 2
    // outside, where the white fill goes, and the next inset of 1 leaves 1 outside for the back
    // colour and the frame.
    const SInt16 toFrame = static_cast<SInt16>(inGlobals.themeFocusOutset - inGlobals.themeFrameOutset);
    InsetRect(&ioArea, toFrame, toFrame);
    fill(ioArea, 1, 1, 1);
    InsetRect(
        &ioArea, static_cast<SInt16>(inGlobals.themeFrameOutset), static_cast<SInt16>(inGlobals.themeFrameOutset));
    const ControlFontStyleRec& style = inGlobals.Data().style;
    if ((style.flags & kControlUseBackColorMask) != 0) {
        // Scales each component to a fraction: 0xFFFF gives 1.0 and 0x8000 gives about 0.5.
        constexpr float kComponentScale = kWhiteComponent;
        fill(ioArea, style.backColor.red / kComponentScale, style.backColor.green / kComponentScale,
            style.backColor.blue / kComponentScale);
    }
    const bool accepts = ShouldControlAcceptInput(inGlobals.control);
    const WindowRef owner = GetControlOwner(inGlobals.control);
    // The focus look needs more than a focused part: the field must accept input, and its window
    // must be the one that has the user focus.
    PxThemeFrameDrawInfo info { 0, kPxThemeFrameTextFieldSquare, accepts ? kThemeStateActive : kThemeStateInactive,
        HasFocus(inGlobals) && accepts && owner != nullptr && owner == GetUserFocusWindow() };
    const PxRect frame = ToPxRect(ioArea);
    PxThemeDrawFrame(&frame, &info, inContext, kPxThemeOrientationNormal);
}

void UpdateText(const EditTextGlobals& inGlobals, const Rect& inArea)
{
    if (!SharedRecordShowsOtherText(inGlobals)) {
        WithTextStyle(inGlobals, [&] { TEUpdate(&inArea, inGlobals.Data().text); });
        return;
    }
    // The shared record keeps another item's text: draw a copy that shows this field's characters.
    Handle copy = reinterpret_cast<Handle>(inGlobals.Data().text);
    // On success HandToHand replaces the variable with a handle to a duplicate, so the changes
    // below do not touch the dialog's record. On failure the text is not drawn in this pass.
    if (HandToHand(&copy) != noErr)
        return;
    const TEHandle shared = inGlobals.Data().text;
    const auto record = reinterpret_cast<TEHandle>(copy);
    (**record).selStart = (**record).selEnd = 0;
    (**record).hText = inGlobals.Data().dialogText;
    (**record).active = 0;
    (**record).caretState = 0;
    // The duplicate stands in for the shared record because AdjustText and the style bracket reach
    // the record through the private data. The original must be put back before returning.
    inGlobals.Data().text = record;
    AdjustText(inGlobals);
    WithTextStyle(inGlobals, [&] { TEUpdate(&inArea, record); });
    // Frees the duplicate record alone. TEDispose would also free its hText, which is the field's
    // own dialogText.
    DisposeHandle(copy);
    inGlobals.Data().text = shared;
}

// Runs once per device pass from DrawOurControl, with the port and clip already prepared. It
// paints the background, then the frame, then the text on top.
void MyDrawingProc(const EditTextGlobals& inGlobals, const DeviceLooper::Pass& inPass)
{
    Rect area {};
    GetLocalBounds(inGlobals.control, area);
    // The same enlargement as in DrawOurControl, so the painted area fills the prepared clip.
    // DrawFrame undoes it step by step.
    const SInt16 outset = static_cast<SInt16>(inGlobals.themeWhiteSpace + inGlobals.themeFocusOutset);
    InsetRect(&area, -outset, -outset);
    const StSaveColorPenState saved;
    // Without compositing the field erases its own background. In a compositing window this step
    // is left out.
    if (!_IsControlCompositingEnabled(inGlobals.control)) {
        SetUpControlBackground(inGlobals.control, inPass.depth, inPass.IsColor());
        EraseRect(&area);
    }
    NormalizeColorAndPen();
    GrafPtr port = nullptr;
    GetPort(&port);
    {
        // The inner scope ends the context's life before TextEdit draws into the same port.
        PortContext context;
        if (_PxThemeCreateContext(context.Out()) != noErr) {
            PX_REPORT("err == noErr", "CantCreateContext", noErr);
            return;
        }
        DrawFrame(inGlobals, area, context.Get());
    }
    const bool accepts = ShouldControlAcceptInput(inGlobals.control);
    const TEHandle record = inGlobals.Data().text;
    // Drawing may go to a port other than the one the record was created with, so the current port
    // is lent to the record and the old one put back after the text is drawn.
    const GrafPtr oldPort = std::exchange((**record).inPort, port);
    (**record).txMode = accepts ? kTextModeNormal : kTextModeGrayish;
    UpdateText(inGlobals, area);
    if (!accepts)
        (**inGlobals.Data().text).txMode = kTextModeLockedText;
    (**inGlobals.Data().text).inPort = oldPort;
    SyncCursorTimer(inGlobals, accepts);
}

// The messages answered before the data check have to work on a control that has no private data
// yet. The rest of the function may rely on the data being there.
PxRefCon Dispatch(EditTextGlobals& ioGlobals, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    if (inMessage == kControlMsgInitialize)
        return HandleInitialize(ioGlobals, reinterpret_cast<Collection>(inParam));
    if (inMessage == kControlMsgTestNewMsgSupport)
        return kControlSupportsNewMessages;
    if (inMessage == kControlMsgGetFeatures)
        return PxRefCon { kEditTextFeatures };
    // Data access must report an error, since a zero result would read as success. For other
    // messages zero means nothing was done.
    if (ioGlobals.data == nullptr)
        return inMessage == kControlMsgSetData || inMessage == kControlMsgGetData ? PxRefCon { memFullErr } : 0;
    switch (inMessage) {
    case kControlMsgDraw: DrawOurControl(ioGlobals); return 0;
    case kControlMsgHitTest: return FindPart(ioGlobals, UnpackPoint(static_cast<UInt32>(inParam)));
    case kControlMsgCalcControlRegion: GetControlRegionOf(ioGlobals, reinterpret_cast<RgnHandle>(inParam)); return 0;
    case kControlMsgDispose: HandleDispose(ioGlobals); return 0;
    case kControlMsgCalcBestRect: CalcBestRect(ioGlobals, *reinterpret_cast<ControlCalcSizeRec*>(inParam)); return 0;
    case kControlMsgHandleTracking: return HandleTracking(ioGlobals, *reinterpret_cast<ControlTrackingRec*>(inParam));
    // Narrowing to a signed 16-bit value keeps negative part codes negative: low bits of 0xFFFF
    // become -1.
    case kControlMsgFocus: return HandleFocus(ioGlobals, static_cast<SInt16>(inParam));
    case kControlMsgKeyDown: return HandleKeyDown(ioGlobals, *reinterpret_cast<ControlKeyDownRec*>(inParam));
    case kControlMsgSetData: return HandleSetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kControlMsgGetData: return HandleGetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kControlMsgActivate: HandleActivate(ioGlobals, inParam != 0); return 0;
    case kDebugInfoMessage: PrintDebugInfo(ioGlobals); return 0;
    default: break;
    }
    // Edit commands form a continuous range of message numbers, so one comparison covers them and
    // HandleEditCommand tells them apart.
    if (inMessage >= kControlMsgFirstEditCommand && inMessage <= kControlMsgLastEditCommand)
        HandleEditCommand(ioGlobals, inMessage);
    return 0;
}

}

// Rebuilds the per-call state from the control, so nothing in it outlives the message or event.
// Metrics are read again each time and so follow the current theme. The data member is null before
// initialization and after disposal, and callers have to check it.
void SetupGlobals(ControlRef inControl, SInt16 inMessage, PxRefCon inParam, EditTextGlobals& outGlobals)
{
    outGlobals.control = inControl;
    outGlobals.message = inMessage;
    outGlobals.param = inParam;
    outGlobals.data = reinterpret_cast<EditTextPrivateData>(GetControlDataHandle(inControl));
    outGlobals.themeWhiteSpace = Metric(kThemeMetricEditTextWhitespace);
    outGlobals.themeFrameOutset = Metric(kThemeMetricEditTextFrameOutset);
    outGlobals.themeFocusOutset = Metric(kThemeMetricFocusRectOutset);
    outGlobals.useWindowFont = (GetControlVariant(inControl) & kControlUsesOwningWindowsFontVariant) != 0;
}

// Gives event handlers, which get only a control pointer, the same state as a message has, with
// message and parameter zero. An empty result means the field has no private data.
std::optional<EditTextGlobals> CallbackGlobals(const void* inControl)
{
    EditTextGlobals globals;
    SetupGlobals(static_cast<ControlRef>(const_cast<void*>(inControl)), 0, 0, globals);
    return globals.data != nullptr ? std::optional(globals) : std::nullopt;
}

PxRefCon EditTextCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    EditTextGlobals globals;
    SetupGlobals(inControl, inMessage, inParam, globals);
    // The variant passed with the message takes precedence over the one SetupGlobals asked the
    // control for.
    globals.useWindowFont = (inVariant & kControlUsesOwningWindowsFontVariant) != 0;
    // Handled ahead of Dispatch because its parameter has its own rules.
    if (inMessage == kCalcRegionsMessage) {
        // Only a positive parameter names a region, in its low 24 bits.
        if (inParam > 0 && globals.data != nullptr)
            GetControlRegionOf(globals, reinterpret_cast<RgnHandle>(inParam));
        return 0;
    }
    return Dispatch(globals, inMessage, inParam);
}

bool IsPasswordField(const EditTextGlobals& inGlobals)
{
    return inGlobals.Data().password != nullptr;
}

bool IsDialogVariant(const EditTextGlobals& inGlobals)
{
    return inGlobals.Data().isDialogVariant;
}

bool SharedRecordShowsOtherText(const EditTextGlobals& inGlobals)
{
    const EditTextPrivateDataRec& data = inGlobals.Data();
    // Compares the handles, not the characters: two items with equal text still count as
    // different. An ordinary field answers false at the first test.
    return data.isDialogVariant && data.text != nullptr && (**data.text).hText != data.dialogText;
}

bool ShouldControlAcceptInput(ControlRef inControl)
{
    const PxView* const view = PxView::FindPxView(inControl);
    // A control without a view counts as not accepting input, so it is drawn inactive and cannot
    // be hit.
    return view != nullptr && view->ShouldAcceptInput();
}

bool IsCompositedField(ControlRef inControl)
{
    return _IsControlCompositingEnabled(inControl);
}

void GetLocalBounds(ControlRef inControl, Rect& outBounds)
{
    GetControlLocalBounds(inControl, &outBounds);
}

// Opens the style bracket: it saves the record's measures and the port's state, then applies the
// field's style to both. RestoreTextStyle must follow with the same state, and the private data
// must point to the same record in both calls.
void SetTextStyle(const EditTextGlobals& inGlobals, EditTextSavedStyleState& outState)
{
    GetColorAndPenState(&outState.colorPenState);
    NormalizeColorAndPen();
    const TEHandle record = inGlobals.Data().text;
    outState.lineHeight = (**record).lineHeight;
    outState.ascent = (**record).fontAscent;
    outState.useWhiteBackground = TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureTest, record) != 0;
    outState.txMode = (**record).txMode;
    GetPort(&outState.fontStatePort);
    ThemeFontID font = kThemeSystemFont;
    const ControlFontStyleRec style = inGlobals.Data().style;
    // Sets the field's font in the port. The record's font, face, size and line measures are then
    // copied from the port below.
    PX_VERIFY(CalculateControlFont(inGlobals.control, outState.fontStatePort, &style, inGlobals.useWindowFont, &font,
                  nullptr, &outState.fontState),
        "CantCalculateControlFont");
    RGBColor back {};
    GetBackColor(&back);
    const TEHandle current = inGlobals.Data().text;
    // The white-background feature is kept on only if the port's back colour really is white.
    TEFeatureFlag(teFeatureWhiteBackground, IsSameColor(back, kWhiteRGB) ? kTEFeatureSet : kTEFeatureClear, current);
    // Justification is not part of the saved state, so it stays in the record after the bracket
    // closes. AdjustText depends on it when choosing the destination rectangle.
    if ((style.flags & kControlUseJustMask) != 0)
        (**current).just = style.just;
    (**current).txFont = GetPortTextFont(outState.fontStatePort);
    (**current).txFace = static_cast<Style>(GetPortTextFace(outState.fontStatePort));
    (**current).txSize = UnstyledSize(GetPortTextSize(outState.fontStatePort));
    (**current).txMode = kTextModeNormal;
    FontInfo info {};
    // The record's line measures come from the font now in the port. An ascent of 12, descent of 3
    // and leading of 1 give a line height of 16.
    GetFontInfo(&info);
    (**current).lineHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
    (**current).fontAscent = info.ascent;
}

// Closes the bracket. The port is put back in either case. The record is put back only when
// completelyRestoreTextStyle is set, which matters for a dialog's record because other items use
// it too.
void RestoreTextStyle(const EditTextGlobals& inGlobals, const EditTextSavedStyleState& inState)
{
    const bool completely = inGlobals.Data().completelyRestoreTextStyle;
    const TEHandle record = inGlobals.Data().text;
    if (completely) {
        (**record).txMode = inState.txMode;
        TEFeatureFlag(teFeatureWhiteBackground, inState.useWhiteBackground ? kTEFeatureSet : kTEFeatureClear, record);
        (**record).lineHeight = inState.lineHeight;
        (**record).fontAscent = inState.ascent;
    }
    // Has to come before the font is read back below, since the record's earlier font is not saved
    // and is taken from the restored port instead.
    RestorePortFontState(inState.fontStatePort, &inState.fontState);
    SetColorAndPenState(&inState.colorPenState);
    if (completely) {
        GrafPtr port = nullptr;
        GetPort(&port);
        (**record).txFont = GetPortTextFont(port);
        (**record).txFace = static_cast<Style>(GetPortTextFace(port));
        (**record).txSize = UnstyledSize(GetPortTextSize(port));
    }
}

// Recomputes the record's rectangles and line breaks from the control's bounds. It uses the
// record's line height and justification, so these have to be set beforehand.
void AdjustText(const EditTextGlobals& inGlobals)
{
    const NormalPen pen;
    Rect bounds {};
    GetLocalBounds(inGlobals.control, bounds);
    const TEHandle record = inGlobals.Data().text;
    Rect destination = bounds;
    // Allows 2 units of slack: with a line height of 16, a field 18 high counts as one line and
    // one of 19 does not.
    const bool oneLine = bounds.bottom <= bounds.top + (**record).lineHeight + 2;
    // A one-line field in a left-to-right system gets a destination twice as wide, so long text
    // can run past the visible edge before it wraps. With bounds from 10 to 110, left-justified
    // text gets 10 to 210 and right-justified text -90 to 110. Centred text and password fields
    // keep the bounds.
    if (!IsPasswordField(inGlobals) && oneLine && GetSysDirection() == 0) {
        const SInt16 width = static_cast<SInt16>(bounds.right - bounds.left);
        if ((**record).just == teFlushRight)
            destination.left = static_cast<SInt16>(destination.left - width);
        else if ((**record).just == teFlushDefault || (**record).just == teFlushLeft)
            destination.right = static_cast<SInt16>(destination.right + width);
    }
    (**record).destRect = destination;
    (**record).viewRect = bounds;
    (**record).clickLoc = -1;
    TEAutoView(true, record);
    // Line starts depend on the destination rectangle, so they are recalculated after it changes.
    TECalText(record);
}

void SyncTEBounds(const EditTextGlobals& inGlobals)
{
    Rect bounds {};
    GetLocalBounds(inGlobals.control, bounds);
    // Skips the layout when the bounds are unchanged, as recalculating the lines of a long text is
    // costly.
    if (EqualRect(&bounds, &inGlobals.Data().lastRect))
        return;
    // A shared record that is showing another item's text must not be moved to this field's
    // position. UpdateText lays out its own copy instead.
    if (!SharedRecordShowsOtherText(inGlobals))
        AdjustText(inGlobals);
    inGlobals.Data().lastRect = bounds;
}

void DrawOurControl(const EditTextGlobals& inGlobals)
{
    PX_REQUIRE(inGlobals.data != nullptr, "NoPrivateData");
    GrafPtr port = nullptr;
    Rect area {};
    if (!ControlIsVisible(inGlobals.control, &port, &area))
        return;
    // The frame and focus ring lie outside the control's bounds, so the area is enlarged before
    // clipping. Otherwise they would be cut off.
    const SInt16 outset = static_cast<SInt16>(inGlobals.themeWhiteSpace + inGlobals.themeFocusOutset);
    InsetRect(&area, -outset, -outset);
    RgnHandle savedClip = nullptr;
    if (SetupClipForDrawing(port, &area, &savedClip) != noErr) {
        PX_REPORT("err == noErr", "CantSetupClip", noErr);
        return;
    }
    const OwnedRegion clip;
    // Read after SetupClipForDrawing, so the device loop covers the narrowed clip.
    GetClip(clip);
    DeviceLooper::Draw(clip.Get(), [&](const DeviceLooper::Pass& inPass) { MyDrawingProc(inGlobals, inPass); });
    // Pairs with the successful SetupClipForDrawing above. The earlier returns happen before there
    // is a clip to restore.
    RestoreClipAfterDrawing(savedClip);
}

OSStatus CreateEditTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText, Boolean inIsPassword,
    Boolean inUseInlineInput, const ControlFontStyleRec* inStyle, ControlRef* outControl)
try {
    const Collection collection = NewCollection();
    PX_REQUIRE(collection != nullptr, "cantCreateCollection", OSStatus { memFullErr });
    // Disposes of the collection on each way out, including the early error returns. It stays
    // alive through CreateCustomControl, which hands it to HandleInitialize.
    const ScopeExit dispose([collection] { DisposeCollection(collection); });
    if (inText != nullptr) {
        // The encoding must match the one DecodeText uses. A null text adds no item, and the field
        // then starts empty.
        const auto data = Adopted(KyStringCreateExternalRepresentation(nullptr, inText, kKyStringEncodingUnicode, 0));
        PX_REQUIRE(
            data != nullptr, "cantCreateExternalRepresentation", OSStatus { kCantMakeExternalRepresentationErr });
        PX_TRY(AddCollectionItem(collection, kTextItem, kCreationItemID, static_cast<SInt32>(KyDataGetLength(data)),
                   KyDataGetBytePtr(data)),
            "cantAddCollectionItem");
    }
    const Boolean password = inIsPassword, inlineInput = inUseInlineInput;
    // Both flags are stored even when false, with the size of a Boolean, the type
    // ReadCreationSettings asks for.
    PX_TRY(AddCollectionItem(collection, kPasswordItem, kCreationItemID, sizeof(password), &password),
        "cantAddCollectionItem");
    PX_TRY(AddCollectionItem(collection, kInlineItem, kCreationItemID, sizeof(inlineInput), &inlineInput),
        "cantAddCollectionItem");
    // Without a style no item is added, which the reading side takes as a style with no flags set.
    if (inStyle != nullptr) {
        PX_TRY(AddCollectionItem(collection, kStyleItem, kCreationItemID, sizeof(*inStyle), inStyle),
            "cantAddCollectionItem");
    }
    return CreateCustomControl(inWindow, inBounds, &kEditTextDefinition, collection, outControl);
}
PX_CATCH(memFullErr)

OSStatus CreateEditTextDialogControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl)
try {
    const Collection collection = NewCollection();
    PX_REQUIRE(collection != nullptr, "cantCreateCollection", OSStatus { memFullErr });
    const ScopeExit dispose([collection] { DisposeCollection(collection); });
    const Boolean dialog = true;
    // This single item is enough: text, password, inline input and style take their defaults. The
    // window has to belong to a dialog, because SetUpDialogText otherwise fails with memFullErr.
    PX_TRY(
        AddCollectionItem(collection, kDialogItem, kCreationItemID, sizeof(dialog), &dialog), "cantAddCollectionItem");
    return CreateCustomControl(inWindow, inBounds, &kEditTextDefinition, collection, outControl);
}
PX_CATCH(memFullErr)
