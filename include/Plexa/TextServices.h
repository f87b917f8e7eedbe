// Text services: the documents through which input methods and other text services reach the places where an
// application takes text, the requests that are sent to those services, and the translation of keys into text.
#pragma once

#include <Plexa/InputSources.h>

#include <Platform/Components.h>
#include <Platform/OvEvents.h>
#include <Platform/UnicodeKeyTranslation.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// One place where the application takes text. Made by NewTSMDocument and released by DeleteTSMDocument.
typedef struct OpaqueTSMDocumentID* TSMDocumentID;
typedef OSType* InterfaceTypeList;

typedef struct ScriptLanguageRecord {
    ScriptCode fScript;
    LangCode fLanguage;
} ScriptLanguageRecord;

/// The scripts and languages that a text service supports: a count, then that many records.
typedef struct ScriptLanguageSupport {
    SInt16 fScriptLanguageCount;
    ScriptLanguageRecord fScriptLanguageArray[1];
} ScriptLanguageSupport;
typedef ScriptLanguageSupport** ScriptLanguageSupportHandle;

/// Interface types of documents, which are also the type properties that a document carries.
enum PX_TYPED(OSType) {
    kTextServiceDocumentInterfaceType = 'tsvc',
    kTSMDocumentTSMTEPropertyTag = 'tmTE',
    kTSMDocumentUnicodePropertyTag = 'udoc',
    kTSMDocumentInterAppUnicodePropertyTag = 'ccdc',
    kTSMDocumentUseInputWindowPropertyTag = 'uswm',
    kTSMDocumentUnicodePublishedPropertyTag = 'dpub',
    kTSMDocumentRefConPropertyTag = 'refc',
    kTSMDocumentEnabledInputSourcesPropertyTag = 'enis',
    kTSMDocumentInputSourceOverridePropertyTag = 'inis',
    kTSMDocumentPropertySupportGlyphInfo = 'dpgi',
    kTSMDocumentSupportDocumentAccessPropertyTag = 'dapy',
};

/// Text services are components of this type; the subtype is their class.
enum PX_TYPED(OSType) {
    kTextServiceComponentType = 'tsvc',
    kKeyboardInputMethodClass = 'inpm',
    kInkInputMethodClass = 'scrv',
    kCharacterPaletteInputMethodClass = 'cplt',
    kKeyboardLayoutInputClass = 'kybl',
    kUndefinedTextServiceClass = 'undf',
};

/// Properties of text services.
enum PX_TYPED(OSType) {
    kTextServiceInputModePropertyTag = 'imim',
};

/// The bits of a text service's description flags: its script, and whether it takes the active input.
enum PX_TYPED(UInt32) {
    kTextServiceScriptMask = 0x7F00,
    kTextServiceScriptShift = 8,
    kTextServiceLanguageMask = 0xFF,
    kTextServiceTakesActiveInputMask = 0xF,
    kTextServiceHandlesAllScriptsMask = 0x8000,
};

/// The requests of text services.
enum PX_TYPED(SInt16) {
    kCMGetScriptLangSupport = 1,
    kCMInitiateTextService = 2,
    kCMTerminateTextService = 3,
    kCMActivateTextService = 4,
    kCMDeactivateTextService = 5,
    kCMTextServiceEvent = 6,
    kCMGetTextServiceMenu = 7,
    kCMFixTextService = 9,
    kCMHidePaletteWindows = 11,
    kCMGetTextServiceProperty = 12,
    kCMSetTextServiceProperty = 13,
    kCMCopyTextServiceInputModeList = 15,
    kCMInputModePaletteItemHit = 16,
    kCMGetInputModePaletteMenu = 17,
};

enum PX_TYPED(OSStatus) {
    tsmUnsupScriptLanguageErr = -2500,
    tsmInputMethodNotFoundErr = -2501,
    tsmNeverRegisteredErr = -2504,
    tsmInvalidDocIDErr = -2505,
    tsmDocNotActiveErr = -2507,
    tsmNoOpenTSErr = -2508,
    tsmCantOpenComponentErr = -2509,
    tsmTextServiceNotFoundErr = -2510,
    tsmUseInputWindowErr = -2512,
    tsmTSHasNoMenuErr = -2513,
    tsmTSNotOpenErr = -2514,
    tsmComponentAlreadyOpenErr = -2515,
    tsmScriptHasNoIMErr = -2517,
    tsmUnsupportedTypeErr = -2518,
    tsmUnknownErr = -2519,
    tsmDefaultIsNotInputMethodErr = -2524,
    tsmDocPropertyNotFoundErr = -2528,
};

struct TERec;

/// The record behind a document of the classic edit record's interface ('tmTE'), made with the document.
typedef void (*TSMTEPreUpdateProcPtr)(struct TERec** inTextH, PxRefCon inRefCon);
typedef void (*TSMTEPostUpdateProcPtr)(struct TERec** inTextH, SInt32 inFixLength, SInt32 inInputAreaStart,
    SInt32 inInputAreaEnd, SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inRefCon);
typedef TSMTEPreUpdateProcPtr TSMTEPreUpdateUPP;
PLEXA_EXPORT TSMTEPreUpdateUPP NewTSMTEPreUpdateUPP(TSMTEPreUpdateProcPtr inProc);
PLEXA_EXPORT void InvokeTSMTEPreUpdateUPP(struct TERec** inTextH, PxRefCon inRefCon, TSMTEPreUpdateUPP inUPP);
PLEXA_EXPORT void DisposeTSMTEPreUpdateUPP(TSMTEPreUpdateUPP inUPP);
typedef TSMTEPostUpdateProcPtr TSMTEPostUpdateUPP;
PLEXA_EXPORT TSMTEPostUpdateUPP NewTSMTEPostUpdateUPP(TSMTEPostUpdateProcPtr inProc);
PLEXA_EXPORT void InvokeTSMTEPostUpdateUPP(struct TERec** inTextH, SInt32 inFixLength, SInt32 inInputAreaStart,
    SInt32 inInputAreaEnd, SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inRefCon, TSMTEPostUpdateUPP inUPP);
PLEXA_EXPORT void DisposeTSMTEPostUpdateUPP(TSMTEPostUpdateUPP inUPP);

/// The bit of updateFlag that scrolls inline input into view.
enum PX_TYPED(SInt32) {
    kTSMTEAutoScroll = 1
};

typedef struct TSMTERec {
    struct TERec** textH;
    TSMTEPreUpdateUPP preUpdateProc;
    TSMTEPostUpdateUPP postUpdateProc;
    SInt32 updateFlag;
    PxRefCon refCon;
} TSMTERec;
typedef TSMTERec* TSMTERecPtr;
typedef TSMTERecPtr* TSMTERecHandle;

// Documents. Every call fails with tsmNeverRegisteredErr before the first document was made and with
// tsmInvalidDocIDErr for a reference that is not a live document.

/// Makes a document of the given interface types, of which one must be 'tsvc', 'tmTE', 'udoc' or 'ccdc'
/// (tsmUnsupportedTypeErr). For 'tmTE' the reference value is the address of the caller's TSMTERecHandle, which
/// receives the new record. The document is handed out even when no input method could be opened for it, which
/// the result then says.
PLEXA_EXPORT OSErr NewTSMDocument(
    SInt16 inInterfaceCount, InterfaceTypeList inInterfaceTypes, TSMDocumentID* outDocument, PxRefCon inRefCon);

/// Makes the document the one whose input methods receive the keys, deactivating the one before.
PLEXA_EXPORT OSErr ActivateTSMDocument(TSMDocumentID inDocument);
PLEXA_EXPORT OSErr DeactivateTSMDocument(TSMDocumentID inDocument);

/// Asks the document's input methods to confirm what they hold; tsmDocNotActiveErr for an inactive document.
PLEXA_EXPORT OSErr FixTSMDocument(TSMDocumentID inDocument);

/// Closes the document's text services and frees it; the default document becomes active when it was the active one.
PLEXA_EXPORT OSErr DeleteTSMDocument(TSMDocumentID inDocument);

/// The application's active document; null when there is none or only the process's default document is active.
PLEXA_EXPORT TSMDocumentID TSMGetActiveDocument(void);
/// The same as TSMGetActiveDocument.
PLEXA_EXPORT TSMDocumentID GetAppActiveTSMDocument(void);
/// Whether the active document takes Unicode text; false when there is none.
PLEXA_EXPORT Boolean IsCurrentTSMDocumentUnicode(void);

/// Switches a document (null: the whole application) to or from the bottom-line input window; paramErr for a
/// document of -1.
PLEXA_EXPORT OSErr UseInputWindow(TSMDocumentID inDocument, Boolean inUseWindow);
/// Whether the document (null: the application) uses the bottom-line input window.
PLEXA_EXPORT Boolean GetUseInputWindowState(TSMDocumentID inDocument);

/// The default input method of a class for a script: setting it selects its input source; null means the script's
/// keyboard layout. Reading a script whose default is its keyboard layout gives tsmDefaultIsNotInputMethodErr.
PLEXA_EXPORT OSStatus SetDefaultInputMethodOfClass(
    Component inComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass);
PLEXA_EXPORT OSStatus GetDefaultInputMethodOfClass(
    Component* outComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass);
/// The same for keyboard input methods.
PLEXA_EXPORT OSErr SetDefaultInputMethod(Component inComponent, ScriptLanguageRecord* inSLRecord);
PLEXA_EXPORT OSErr GetDefaultInputMethod(Component* outComponent, ScriptLanguageRecord* inSLRecord);

/// The process's current text-service script and language.
PLEXA_EXPORT OSStatus GetTextServiceLanguage(ScriptLanguageRecord* outSLRecord);
/// Makes the script and language current and moves the active document's input methods to it; paramErr for a bad
/// record, tsmUnsupScriptLanguageErr for one that is not supported.
PLEXA_EXPORT OSStatus SetTextServiceLanguage(const ScriptLanguageRecord* inSLRecord);

/// Where the document shows inline input, in the window's coordinates; a null region means the window's content.
/// The caller keeps the region.
PLEXA_EXPORT OSStatus TSMSetInlineInputRegion(TSMDocumentID inDocument, WindowRef inWindow, RgnHandle inRegion);
/// Whether a mouse event falls in the window's inline input while the active document's input method has some:
/// in the region that the application set, else in the window's content. tsmInvalidDocIDErr with no active document,
/// memFullErr when no region can be made.
PLEXA_EXPORT OSStatus TSMIsEventInsideWindowInlineRegion(EventRef inEvent, WindowRef inWindow, Boolean* outIsInside);

// Document properties. A null document stands for the process's default document, which is made when needed.

/// Stores a copy of the bytes under the tag. The interface types 'tsvc', 'udoc' and 'tmTE' cannot be set (paramErr).
PLEXA_EXPORT OSStatus TSMSetDocumentProperty(TSMDocumentID inDocument, OSType inTag, UInt32 inSize, const void* inData);

/// Reads a property into the buffer and tells its size; tsmDocPropertyNotFoundErr when it was never set. The
/// references held under 'enis' and 'inis' are handed out retained.
PLEXA_EXPORT OSStatus TSMGetDocumentProperty(
    TSMDocumentID inDocument, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer);

/// Removes a property; one that is not there is no error.
PLEXA_EXPORT OSStatus TSMRemoveDocumentProperty(TSMDocumentID inDocument, OSType inTag);

// The requests of text services. Each returns the service's answer unchanged.

PLEXA_EXPORT ComponentResult GetScriptLanguageSupport(
    ComponentInstance inInstance, ScriptLanguageSupportHandle* outSupport);
PLEXA_EXPORT ComponentResult InitiateTextService(ComponentInstance inInstance);
PLEXA_EXPORT ComponentResult TerminateTextService(ComponentInstance inInstance);
PLEXA_EXPORT ComponentResult ActivateTextService(ComponentInstance inInstance);
PLEXA_EXPORT ComponentResult DeactivateTextService(ComponentInstance inInstance);
/// Offers an event; a non-zero answer means the service took it.
PLEXA_EXPORT ComponentResult TextServiceEventRef(ComponentInstance inInstance, EventRef inEvent);
PLEXA_EXPORT ComponentResult GetTextServiceMenu(ComponentInstance inInstance, MenuRef* outMenu);
PLEXA_EXPORT ComponentResult FixTextService(ComponentInstance inInstance);
PLEXA_EXPORT ComponentResult HidePaletteWindows(ComponentInstance inInstance);
PLEXA_EXPORT ComponentResult GetTextServiceProperty(
    ComponentInstance inInstance, OSType inSelector, intptr_t* outResult);
PLEXA_EXPORT ComponentResult SetTextServiceProperty(ComponentInstance inInstance, OSType inSelector, intptr_t inValue);
PLEXA_EXPORT ComponentResult CopyTextServiceInputModeList(ComponentInstance inInstance, KyDictionaryRef* outModes);
PLEXA_EXPORT ComponentResult InputModePaletteItemHit(ComponentInstance inInstance, OSType inItemID, UInt32 inItemState);
PLEXA_EXPORT ComponentResult GetInputModePaletteMenu(
    ComponentInstance inInstance, OSType inItemID, KyArrayRef* outMenuItems);

/// Sends a text service's request to the document that the service works in, rewritten into that document's
/// encoding on the way and its answer back into the service's; eventNotHandledErr when nobody takes it.
PLEXA_EXPORT OSStatus SendTextInputEvent(EventRef inEvent);
/// The same for a request in its inter-application form, whose sender is its 'srvi' parameter; the reply gets the
/// document's answer. The send arguments are those of sending any inter-application event.
PLEXA_EXPORT OSStatus SendOvFromTSMComponent(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inSendMode,
    OvSendPriority inSendPriority, SInt32 inTimeOutInTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc);

// Text services that the application opens in a document itself.

typedef struct TextServiceInfo {
    Component fComponent;
    Str255 fItemName;
} TextServiceInfo;

/// A count, then that many entries.
typedef struct TextServiceList {
    SInt16 fTextServiceCount;
    TextServiceInfo fServices[1];
} TextServiceList;
typedef TextServiceList** TextServiceListHandle;

/// Lists the installed text services, once for each interface type (all must be 'tsvc'). The handle is made when
/// null; the caller disposes of it.
PLEXA_EXPORT OSErr GetServiceList(SInt16 inInterfaceCount, const OSType* inInterfaceTypes,
    TextServiceListHandle* ioServiceInfo, SInt32* outSeedValue);
/// Opens and activates a text service in the document; tsmComponentAlreadyOpenErr, with its instance, when it
/// already is.
PLEXA_EXPORT OSErr OpenTextService(TSMDocumentID inDocument, Component inComponent, ComponentInstance* outInstance);
/// tsmNoOpenTSErr when the instance was not opened in the document with OpenTextService.
PLEXA_EXPORT ComponentResult CloseTextService(TSMDocumentID inDocument, ComponentInstance inInstance);

// Input sources.

/// Whether text input goes through the input-source service: always true.
PLEXA_EXPORT Boolean TSMUseInputSourceManager(void);
/// Selects the input source and makes it current, switching what the keyboard types.
PLEXA_EXPORT OSStatus TSMSelectInputSource(TSMInputSourceRef inInputSource);
/// Deselects a palette; a keyboard source stays selected until another is selected, and deselecting it is paramErr.
PLEXA_EXPORT OSStatus TSMDeselectInputSource(TSMInputSourceRef inInputSource);
/// Enables or disables it; a change that would leave nothing usable to type ASCII with answers noErr and is not made.
PLEXA_EXPORT OSStatus TSMEnableInputSource(TSMInputSourceRef inInputSource);
PLEXA_EXPORT OSStatus TSMDisableInputSource(TSMInputSourceRef inInputSource);

/// Lays a keyboard layout over the current one for this process, or with NULL takes it away.
PLEXA_EXPORT OSStatus TSMSetKeyboardLayoutOverride(KeyboardLayoutRef inKeyboardLayout);
PLEXA_EXPORT KeyboardLayoutRef TSMGetKeyboardLayoutOverride(void);

/// Selects the input mode of an input method (or of the input method of an instance); paramErr for a null method or
/// mode, noErr and nothing done when the method has no such mode.
PLEXA_EXPORT OSStatus TSMSelectInputMode(Component inComponent, KyStringRef inInputMode);
/// Selects or deselects a text service of a class that is not the keyboard's, such as a palette.
PLEXA_EXPORT OSStatus TSMSetTextServiceSelected(Component inComponent, OSType inClass, Boolean inSelect);
PLEXA_EXPORT Boolean TSMIsTextServiceSelected(Component inComponent, OSType inClass);
/// Whether there is a choice of input sources for the menu bar's text-input menu to offer.
PLEXA_EXPORT Boolean TSMShouldTextInputMenuBeDisplayed(void);

/// An input method hands the interface server the buttons of its input-mode palette, or their new states.
PLEXA_EXPORT OSStatus TSMInputModePaletteLoadButtons(KyArrayRef inButtons);
PLEXA_EXPORT OSStatus TSMInputModePaletteUpdateButtons(KyArrayRef inButtons);

/// An input method replaces the input modes its bundle declares with a list of its own; the sources of modes that
/// go are disabled and those of modes that come are enabled. A list equal to the declared one is not stored.
PLEXA_EXPORT void TSMRegisterDynamicInputModes(Component inComponent, KyDictionaryRef inInputModes);
/// The input method's input-mode dictionary, retained for the caller; NULL when it has none.
PLEXA_EXPORT KyDictionaryRef TSMCopyDynamicInputModes(Component inComponent);
/// The input modes of the input method that are enabled, in a new array; false when there is none.
PLEXA_EXPORT Boolean TSMCopyInputMethodEnabledInputModes(Component inComponent, KyArrayRef* outInputModes);
/// A text service was installed: the input methods are looked for again.
PLEXA_EXPORT void TSMRegisterTextServiceInstall(KyStringRef inBundleID);
/// The input method of a name and class; the name is read in the script's encoding, UTF-8 for script 126.
PLEXA_EXPORT Boolean TSMGetComponentFromNameAndClass(
    KyStringRef inName, OSType inClass, ScriptCode inScript, Component* outComponent);
/// The bundled text service of a bundle identifier, or NULL.
PLEXA_EXPORT Component TSMGetComponentForBundle(KyStringRef inBundleID);

/// Tells the input-method interface server that the configuration of input modes changed.
PLEXA_EXPORT OSStatus TSMSendInputModesConfigChangedNotificaton(void);

// Raw events. The event system hands these to the text services itself; an application that takes events in
// its own way may hand them on too.

/// Makes sure a document is active and the key translated, then offers it to the input methods and the
/// bottom-line window, or turns it into text input: noErr when it was taken, eventNotHandledErr when not.
PLEXA_EXPORT OSStatus TSMProcessRawKeyEvent(EventRef inEvent);
/// Stores in a raw key event the characters that the current layout, or the keyboard-layout override, gives for it.
PLEXA_EXPORT OSStatus TSMProcessRawKeyCode(EventRef ioEvent);
/// Offers a mouse event to the active document's input methods of the current script, then to the bottom-line
/// window.
PLEXA_EXPORT OSStatus TSMProcessMouseEvent(EventRef inEvent);
/// Offers a tablet or mouse event to the active document's handwriting input methods, once.
PLEXA_EXPORT OSStatus TSMProcessTabletEvent(EventRef inEvent);
/// Offers a handwriting event to the active document's handwriting input methods.
PLEXA_EXPORT OSStatus TSMProcessScrivaEvent(EventRef inEvent);
/// Whether handwriting may be entered with the mouse.
PLEXA_EXPORT Boolean TSMIsScrivaWithMouseEnabled(void);
PLEXA_EXPORT void TSMSetScrivaWithMouseEnabled(Boolean inEnabled);
/// Steps the sequence of the keys that switch input sources, for a raw key event's kind (a key down, or a change of
/// the modifiers), modifiers and key code: noErr when the key was taken, eventNotHandledErr when not.
PLEXA_EXPORT OSStatus ProcessInputSourceSwitchKeySequenceCandidate(
    UInt32 inEventKind, UInt32 inModifiers, UInt32 inKeyCode);
/// Reads again whether the user's keys for switching input sources are enabled.
PLEXA_EXPORT void TSMUpdateHotKeySettings(void);

// Key translation.

/// The dead-key states of a translation, which the caller keeps between keys.
typedef struct TSMKeyTranslateDeadStateRec {
    UInt32 uchrDeadKeyState;
    UInt32 kchrDeadKeyState;
} TSMKeyTranslateDeadStateRec;

/// The text that a key gives on a layout (null: the current one), with the caller's dead-key states, which it
/// updates; the process's own states are left alone. The string is new, the caller releases it; paramErr when no
/// place for it is given.
PLEXA_EXPORT OSStatus TSMKeyTranslate(KeyboardLayoutRef inKeyboardLayout, UInt16 inVirtualKeyCode, UInt16 inKeyAction,
    UInt32 inModifierKeyState, UInt32 inTranslateOptions, TSMKeyTranslateDeadStateRec* ioDeadState,
    KyStringRef* outString);

/// The pending dead-key state of the current script's layout: its Unicode data's when it has some, else its legacy
/// data's; 0 when it has neither.
PLEXA_EXPORT UInt32 TSMGetDeadKeyState(void);
/// Makes the state the pending dead-key state; 0 clears what is pending.
PLEXA_EXPORT void TSMSetDeadKeyState(UInt32 inNewState);
/// Clears the pending dead-key state, and that of the event and of the keys queued after it.
PLEXA_EXPORT OSStatus TSMResetDeadKeyStateFromEvent(EventRef inEvent);

// Preferences.

/// Reads again the text-input preferences that another process changed.
PLEXA_EXPORT void SynchronizeAppTSMContextWithPrefs(void);
/// The same, with options: 4 keeps the keyboard menu as it is, 1 tells other processes nothing and 2 posts no
/// notification that the input modes changed. SynchronizeAppTSMContextWithPrefs passes 0.
PLEXA_EXPORT void SynchronizeAppTSMContextWithPrefsWithOptions(UInt32 inOptions);

/// Whether the active document's keyboard input method holds unconfirmed input. When asked for (outContext not
/// NULL), a context naming the input method's instance is handed out, to be freed with free().
typedef struct InlineHolePrefsCleanupContext InlineHolePrefsCleanupContext;
PLEXA_EXPORT Boolean TSMIsInlineHoleOpen(InlineHolePrefsCleanupContext** outContext);

PX_END_C
