// The text services manager's own records and the routines that its files share: documents, the input methods
// opened in them, the process's script state and key buffers.
#pragma once

#include "TextServicesMgr/Sources/Activation.h"

#include <Platform/Collections.h>
#include <Platform/KyString.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/TextServices.h>

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

constexpr UInt32 kTSMDocumentSignature = 'TDOC';
constexpr ScriptCode kNoScript = -1;
/// The encoding value that says that none is given.
constexpr TextEncoding kNoTextEncoding = 32;
constexpr CollectionTag kTSMDocumentPropertyCollectionTag = 'kivs';
/// The document's reference constant in a request that an input method sends as an inter-application event.
constexpr OvKeyword kOvRefConKeyword = 'refc';
/// The id of the system's own copy of an input method's menu, which goes before the keyboard menu.
constexpr MenuID kSystemInputMethodMenuID = -16500;
constexpr EventParamName kEventParamUnicodeDeadKeyState = 'kuds';
constexpr EventParamName kEventParamLegacyDeadKeyState = 'kkds';

/// The text types of an input method: legacy text of its script, or Unicode.
enum class TextServiceTextType : UInt32 {
    Legacy = 1,
    UnicodeScript = 2,
    AllScripts = 3,
    UnicodePrimary = 4
};

/// A text service that the application opened in a document itself.
struct CIListRec {
    CIListRec* ciNextCIListRec = nullptr;
    Component ciTheComponent = nullptr;
    ComponentInstance ciTS = nullptr;
    ScriptLanguageRecord ciSLRecord {};
    Boolean ciTakeActiveInputP = false;
    Boolean ciMenuVisibleP = false;
    MenuRef ciServiceMenu = nullptr;
};

/// The instance that a document opened for a script's default input method of a class.
struct DefaultIMInstanceElem {
    Component openedDefIMComponent = nullptr;
    ComponentInstance openedDefIMCInstance = nullptr;
    MenuRef openedDefIMServiceMenuRef = nullptr;
    Boolean openedDefIMMenuVisibleP = false;
    Boolean openedDefIMActiveP = false;
};

/// Class, then script.
using DefIMInstanceCollection = std::map<OSType, std::map<ScriptCode, DefaultIMInstanceElem>>;

/// The instance that a document opened for a selected input method of a class.
struct SelectedIMInstanceElem {
    ComponentInstance openedSelectedIMCInstance = nullptr;
    MenuRef openedSelectedIMServiceMenuRef = nullptr;
    Boolean openedSelectedIMMenuVisibleP = false;
    Boolean openedSelectedIMActiveP = false;
};

/// Class, then component.
using SelectedIMInstanceCollection = std::map<OSType, std::map<Component, SelectedIMInstanceElem>>;

/// A document: the record behind a TSMDocumentID, which is the handle of its block.
struct TSMDocumentRecord {
    UInt32 iDocSignature = kTSMDocumentSignature;
    SInt16 iDocOpenTextServiceN = 0;
    CIListRec* iDocCIHead = nullptr;
    Boolean iDocActiveP = false;
    SInt16 iDocUseThisScript = kNoScript;
    std::unique_ptr<DefIMInstanceCollection> iDocDefIMInstanceCollection;
    std::unique_ptr<SelectedIMInstanceCollection> iDocSelectedIMInstanceCollection;
    void* iDocInlineHoleList = nullptr;
    UnicodeMapping iDocUnicode2KivMapping { kNoTextEncoding, kNoTextEncoding, kTextEncodingLatestMappingVersion };
    TextToUnicodeInfo iDocEventKiv2UConverter = nullptr;
    UnicodeToTextInfo iDocEventU2KivConverter = nullptr;
    Collection iDocProperties = nullptr;
    void* iDocSWMContext = nullptr;
    WindowRef iDocInputFocusWindow = nullptr;
    RgnHandle iDocInlineInputRegion = nullptr;
    Boolean iDocInlineRegionSetByApp = false;
    Boolean iNeedsFGScriptSwitchAdjust = false;
    SInt16 iScriptBeforeFGScriptSwitch = kNoScript;
    Boolean iDocSyncToUnicode = false;
    /// The keyboard input source last used in the document; retained, or null.
    TSMInputSourceRef iDocLastUsedInputSource = nullptr;
    Boolean iDocActivateCompleteP = false;
};

/// One open instance of a text service, as the process keeps it.
struct ComponentInstanceXElem {
    Boolean compInstanceIsValid = false;
    ComponentInstance compInstance = nullptr;
    Component compComponent = nullptr;
    ScriptLanguageRecord compInstanceSLRec { kNoScript, -1 };
    TextServiceTextType compInstanceTSType = TextServiceTextType::Legacy;
    TSMDocumentID compInstanceTSMDoc = nullptr;
    OSType compInstanceClass = kUndefinedTextServiceClass;
    SInt32 compRefCount = 0;
    /// False while an inline session of the instance is open.
    Boolean compIsVistraEnabled = true;
    /// The preferences were changed for a switch to a mode of another script during the session.
    Boolean inlineSessionNeedsPrefsCleanup = false;
    /// The primary script's default input mode from before the session changed it; retained, or null.
    KyStringRef primaryScriptInputMode = nullptr;
    ScriptCode lastInputModeScript = kNoScript;
    ScriptCode componentPrimaryScript = kNoScript;
};

/// An input source that a collection holds.
inline TSMInputSourceRef InputSourceValue(KyTypeRef inValue)
{
    return static_cast<TSMInputSourceRef>(const_cast<void*>(inValue));
}

/// Sets a parameter to the bytes; an empty run of them is an empty parameter, which an event takes only from some
/// address.
inline OSStatus WriteBytes(
    EventRef inEvent, EventParamName inName, EventParamType inType, std::span<const UInt8> inBytes)
{
    static constexpr UInt8 kNoBytes = 0;
    return SetEventParameter(
        inEvent, inName, inType, static_cast<UInt32>(inBytes.size()), inBytes.empty() ? &kNoBytes : inBytes.data());
}

// Documents.

/// The process's documents, one a slot; a free slot holds null. It grows by one slot when full and never shrinks.
struct DocumentTable {
    SInt16 docIDCount = 0;
    std::vector<TSMDocumentID> docIDStart = std::vector<TSMDocumentID>(1);
};
/// The table, made on first use; null when it cannot be made, and the process then counts as not aware of text
/// services. Setting another disposes of the one before.
DocumentTable* GetTSMDocumentTable();
void SetTSMDocumentTable(DocumentTable* inTable);

extern TSMDocumentID gActiveDocID;
extern TSMDocumentID gActivatingDocID;
extern TSMDocumentID gCreatingNewDocID;
extern TSMDocumentID gDefaultDocID;
extern TSMDocumentID gPreviousDocID;
extern ScriptCode gPreviousScript;
extern Boolean gActivatingInputMethodSem;
/// Set while a document's activation switches the key script.
extern Boolean gKeyScriptFromActivateTSMDocumentSem;

/// The record of a document; the caller has checked it.
TSMDocumentRecord& RecordOf(TSMDocumentID inDocument);
OSErr utNewTSMDocument(SInt16 inInterfaceCount, const OSType* inInterfaceTypes, TSMDocumentID* outDocument,
    PxRefCon inRefCon, Boolean inIsDefault);
OSErr MyActivateTSMDocument(TSMDocumentID inDocument);
OSErr MyDeactivateTSMDocument(TSMDocumentID inDocument, Boolean inReactivateLater);
OSErr MyFixTSMDocument(TSMDocumentID inDocument);
OSErr MyDeleteTSMDocument(TSMDocumentID inDocument);
OSErr utVerifyTSMDocID(TSMDocumentID inDocument);
OSErr utVerifyTSMGlobals();
Boolean utTSMAwareApplicationP();
/// Whether the document is in the process's table.
Boolean utFindDocumentInDocumentTable(TSMDocumentID inDocument);
/// Selects an override source, saving the current one first; without one, selects the saved source again.
void PushPopCurrentInputSource(TSMInputSourceRef inOverride);
/// A new reference to the subset without the members that are not enabled, selectable input sources; the subset
/// itself when none or all are dropped; null for null.
KySetRef ValidateEnabledInputSourceSubset(KySetRef inSubset);
/// A new reference to the input source a document with this subset and override should start with, or null.
TSMInputSourceRef ValidateInputSourceOverride(KySetRef inSubset, TSMInputSourceRef inOverride);
/// Whether the user keeps input sources per document rather than one for all.
bool AreInputSourcesPerDocument();
/// The validated override of the document's own setting, as a new reference, or null.
TSMInputSourceRef ActivationOverrideOf(TSMDocumentID inDocument);
/// Tells the interface server which input sources the document may choose from.
void SendSelectableInputSources(TSMDocumentID inDocument);
/// Forgets the saved source, as when the user chose one.
void TearDownCurrentInputSourceStack();
Boolean utIsTSMDocUnicodeAware(TSMDocumentID inDocument);

// Document properties.

OSStatus SetTSMDocumentSystemProperty(TSMDocumentID inDocument, OSType inTag, UInt32 inSize, const void* inData);
OSStatus GetTSMDocumentSystemProperty(
    TSMDocumentID inDocument, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer);
OSStatus RemoveTSMDocumentSystemProperty(TSMDocumentID inDocument, OSType inTag);
OSStatus SetTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag);
OSStatus ClearTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag);
Boolean GetTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag);
void DisposeTSMDocumentCollection(TSMDocumentID inDocument);
/// An object held by the document under a tag, stored as its reference.
OSStatus SetTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag, KyTypeRef inObject);
/// The object under the tag, retained for the caller; null when there is none.
KyTypeRef CopyTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag);
OSStatus ReleaseTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag);
/// The reference value that the document was made with; 0 when it has none.
PxRefCon GetTSMDocumentRefCon(TSMDocumentID inDocument);

// Text services opened by the application: their menus go into the menu bar before the keyboard menu while their
// document is active.

void ShowServiceMenu(CIListRec& ioEntry);
void HideServiceMenu(CIListRec& ioEntry);
void DisposeServiceMenu(CIListRec& ioEntry);

// Input-method records.

/// The default input method of a class for a script, as the process keeps it; null for the keyboard layout.
Component GetDefIMInfoComponent(ScriptCode inScript, OSType inClass);
void SetDefIMInfoComponent(ScriptCode inScript, OSType inClass, Component inComponent);
/// Whether the process has a default for the script and class, an input method or the keyboard layout.
Boolean HasDefIMInfoElem(ScriptCode inScript, OSType inClass);
/// Stores the component (null: the keyboard layout) as the default of the class for the record's script.
OSStatus utUpdateDefaultInputMethod(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass);
/// The menu of the instances of a script's default input method of a class, as the process last had it.
MenuRef GetDefIMInfoMenu(ScriptCode inScript, OSType inClass);
void SetDefIMInfoMenu(ScriptCode inScript, OSType inClass, MenuRef inMenu);
/// The classes of the process table, in its order.
std::vector<OSType> DefIMInfoClasses();
DefaultIMInstanceElem* FindDefIMInstanceElem(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass);
DefaultIMInstanceElem& GetDefIMInstanceElem(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass);

/// The scripts for which a document holds a default input method's element of one class, taken when the walk began.
struct DefIMInstanceCollectionIteratorRec {
    SInt16 curElemIndex = -1;
    OSType tsClass = 0;
    const std::map<ScriptCode, DefaultIMInstanceElem>* defIMInstanceCollectionOfClass = nullptr;
    std::vector<ScriptCode> scriptCodeArray;
};
/// What the walk answers when no script is left.
constexpr ScriptCode kNoMoreDefIMScripts = 32;
OSErr DefIMInstanceCollectionIteratorOfClassInit(
    OSType inClass, TSMDocumentID inDocument, DefIMInstanceCollectionIteratorRec* outIterator);
ScriptCode GetNextDefIMInstanceElem(DefIMInstanceCollectionIteratorRec* ioIterator);
void DefIMInstanceCollectionIteratorDispose(DefIMInstanceCollectionIteratorRec* ioIterator);
ComponentInstanceXElem* FindComponentInstanceElem(ComponentInstance inInstance);
ComponentInstanceXElem* FindCompInstanceElemByComponentAndDocAndClass(
    Component inComponent, TSMDocumentID inDocument, OSType inClass);
/// Records an opening of the instance, adding its element; memFullErr, with nothing recorded, when the table cannot
/// grow.
OSErr SetComponentInstanceElemInfo(ComponentInstance inInstance, Component inComponent,
    const ScriptLanguageRecord& inRecord, TextServiceTextType inType, TSMDocumentID inDocument, OSType inClass);
void RemoveComponentInstanceElem(ComponentInstance inInstance);
/// Gives the element its cleared values, letting go of the input mode it holds.
void ClearComponentInstanceElem(ComponentInstanceXElem& ioElement);
/// Lets go of the primary script's saved input mode, leaving null.
void ReleasePrimaryScriptInputMode(ComponentInstanceXElem& ioElement);
/// The slots of the instance table, valid or not.
const std::deque<ComponentInstanceXElem>& ComponentInstanceElems();
/// Whether the table holds an open instance of the component.
Boolean ComponentHasOpenInstances(Component inComponent);
/// The active default-input-method instances of the document for the script, one per class.
std::vector<ComponentInstance> utScriptComponentInstancesForDoc(TSMDocumentID inDocument, ScriptCode inScript);
OSErr utMapInstance2DocID(ComponentInstance inInstance, TSMDocumentID* outDocument);
OSErr utMapInstance2Refcon(ComponentInstance inInstance, PxRefCon* outRefCon);

// Input methods in documents.

Boolean IsTSMContextActive();
void SetTSMContextActiveState(Boolean inActive);
Boolean IsTSMFrontProcess();
/// Whether the process counts as front because of a simulated activation.
Boolean IsTSMSimulatedFrontMost();
/// The process behaves as the front one, for a simulated activation.
void SetTSMSimulatedFrontMostState(Boolean inFrontMost);
/// A user-interface element that takes the typing without coming to the front counts as activated, or no longer.
void TSMSimulateAppActivated();
void TSMSimulateAppDeactivated();
OSErr GetComponentTSMInfo(ComponentInstance inInstance, const ComponentDescription* inDescription,
    TextServiceTextType* outType, ScriptLanguageRecord* outRecord, OSType* ioClass);
Boolean utScriptNeedsInputMethod(ScriptCode inScript, OSType inClass);
/// Initiates and activates a selected input method's instance, while the process knows that an input method is
/// being activated.
OSErr utActivateSelectedInputMethod(ComponentInstance inInstance);
/// The same for the document's default input method of a script and class; the keyboard menu records it and the
/// script as the user's current ones.
OSErr utActivateInputMethod(
    ScriptCode inScript, OSType inClass, TSMDocumentID inDocument, ComponentInstance inInstance);
OSErr utOpenIM4Document(TSMDocumentID inDocument, Component inComponent, ScriptCode inScript, OSType inClass,
    Boolean inActivate, Boolean inInsertMenu);
OSErr utActivateIM4Document(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass);
OSErr utDeactivateIMforDocument(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inHide);
OSErr utOpenActivateAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inScript, Boolean inActivate);
/// Opens or activates the document's instance of the current script's default input method of the class.
OSErr utOpenActivateThisDocsInputMethod(TSMDocumentID inDocument, OSType inClass, Boolean inActivate);
void utActivateAllIMForScriptInDoc(
    TSMDocumentID inDocument, ScriptCode inNewScript, Boolean inActivate, ScriptCode inOldScript);
void utDeactivateAllIM4Document(TSMDocumentID inDocument, ScriptCode inScript, Boolean inHide);
OSErr utFixAllIMForScriptInDocument(TSMDocumentID inDocument, ScriptCode inScript);
void utCloseAllIMForDoc(TSMDocumentID inDocument);
/// Closes the instances that a text service has open in the document, as when it goes away.
void utCloseIM4Document(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inHide);
/// The active document confirms its input, leaves the script's input methods and closes its bottom-line window.
void utFixDocumentAndCloseSWMWindow(ScriptCode inLeftScript);
/// Registers the input methods that come with the system, once.
void RegisterOwnTextServices();
/// Registers the character palette and the 50-on palette; called by the above.
void RegisterOwnPaletteInputMethods();
/// Registers one of the system's own text services as installed: named, with its bundle identifier.
Component RegisterBundledTextService(
    ComponentDescription inDescription, ComponentRoutineProcPtr inEntry, const char* inName, const char* inBundleID);
/// Answers an input method's script-support request with a block listing the records given.
ComponentResult AnswerScriptLanguageSupport(
    ComponentParameters* inParams, std::span<const ScriptLanguageRecord> inSupported);
/// The default input method of a class for the script, found and kept on first use; null for the keyboard layout.
Component GetDefaultInputMethodOfClass(ScriptCode inScript, OSType inClass);
/// Keeps the keyboard menu from writing the key-script preferences while it lives, when asked to.
class KeyboardMenuWriteSuspension {
public:
    explicit KeyboardMenuWriteSuspension(bool inSuspend = true);
    KeyboardMenuWriteSuspension(const KeyboardMenuWriteSuspension&) = delete;
    KeyboardMenuWriteSuspension& operator=(const KeyboardMenuWriteSuspension&) = delete;
    ~KeyboardMenuWriteSuspension();

private:
    bool fSuspended;
};

/// Lets only a Unicode-aware document choose every input of the Unicode script, and moves a document that is not
/// off a Unicode input that cannot type ASCII.
void utAdjustType4InputState(TSMDocumentID inDocument, ScriptCode inCurrentScript);
/// Confirms and deactivates the script's input methods in the document, opening the default where none is open;
/// unless inFixOnly, an instance that is no longer the default is closed and the default takes its place.
void utFixDeactivateAllIMForScriptInDocument(TSMDocumentID inDocument, ScriptCode inScript, Boolean inFixOnly);
OSErr utFixDeactivateIMForScriptInDocument(
    TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inFixOnly);
/// The default of the class for the script when the process has none yet: the stored one, or the first enabled
/// input method of the class, which is stored. tsmDefaultIsNotInputMethodErr for the keyboard layout,
/// tsmInputMethodNotFoundErr when the script wants an input method and none is installed.
OSErr utGetTSMDefaultInputMethod(Component* outComponent, OSType inClass, const ScriptLanguageRecord& inRecord);

// Script state, caches and flags.

ScriptLanguageRecord utGetCurrentScriptInfo(ScriptCode* outScript, LangCode* outLanguage);
/// A record whose language is not its script's is refused.
Boolean utBadSandL(const ScriptLanguageRecord& inRecord);
/// Every pair of a script and a language is supported.
Boolean utSupportedSL(const ScriptLanguageRecord& inRecord);
/// Makes the record the current script and language, moving the active document's input methods to it.
OSStatus MySetTextServiceLanguage(const ScriptLanguageRecord& inRecord);
/// Makes the component the default input method of the class for the record's script.
OSStatus MySetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass);
ScriptCode utGetCurrentScript();
LangCode utGetCurrentScriptLang();
void utSetCurrentScriptInfo(ScriptCode inScript, LangCode inLanguage);
/// The key script, made valid for the application.
ScriptCode CurrentValidKeyScript();
/// Whether the script's keyboard layout has Unicode and byte key-translation data; answers the script's key-kind
/// flags, of which those two are read.
UInt32 CheckExistsUCHRKCHR(ScriptCode inScript, Boolean* outHasUnicode, Boolean* outHasBytes);
OSStatus CheckUpdateDocsUCHRCache(SInt32 inLayoutID);
OSStatus CheckUpdateDocsKCHRCache(SInt32 inLayoutID);
const void* CachedUCHR();
const void* CachedKCHR();
void ReleaseDocsUCHRCache();
void ReleaseDocsKCHRCache();
/// The name of the text services' own preference group for kind 0; paramErr for any other kind.
OSErr GetTextServicesMgrPrefString(SInt32 inKind, const char** outName);
/// Reads an item of the group: its size, and its bytes when a buffer is given.
OSStatus GetTextServicesMgrPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData);
/// Reads an item into a handle sized to it.
OSStatus GetTextServicesMgrPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle ioData);
/// Whether an inline session of the active document's input method is open across a switch to a mode of another
/// script, with what that switch left: the script of the last mode, the instance's script, the mode (retained, or
/// null) and the input method. Any output may be null.
Boolean TSMGetSharedInlineHoleInfo(ScriptCode* outLastScript, ScriptCode* outScript = nullptr,
    KyStringRef* outInputMode = nullptr, Component* outComponent = nullptr);
/// The whole application uses the bottom-line input window.
extern Boolean gAppUseInputWindowP;
Boolean utDocNeedsInputWindow(TSMDocumentID inDocument);
OSErr utUpdateDocUseIWFlag(TSMDocumentID inDocument, Boolean inUse);
/// Whether the whole application uses the bottom-line window; tsmNeverRegisteredErr, and false, before it has
/// documents.
OSErr utGetAppsUseInputWindowFlag(Boolean* outUsesInputWindow);
/// The target takes a copy of the source, and its old handle is freed; when the copy cannot be made it keeps its old
/// handle and the error is answered.
OSErr utReplaceHandleWithClone(Handle* ioTarget, Handle inSource);
/// noErr when the application takes inline input; tsmUseInputWindowErr when it, or its active document, uses the
/// bottom-line window.
OSErr utIsAppTSMAwareAndNotUsingIW();
UInt32 UnicodifyByteCount(UInt32 inByteCount);
UInt32 DeUnicodifyUCharCount(UInt32 inCount);

// Key translation and the key buffers.

constexpr size_t kKeyUnicodeCapacity = 20;
constexpr size_t kKeyCharCodeCapacity = 40;

extern UniChar gUnicodeBuf[kKeyUnicodeCapacity];
extern UInt32 gUnicodeByteCount;
extern UInt8 gCharCodeBuf[kKeyCharCodeCapacity];
extern UInt32 gCharCodeCount;
extern Boolean gKivCharDataAvailable;
extern UInt32 gUCHRDeadKeyState;
extern UInt32 gKCHRDeadKeyState;

/// One translation that leaves the key buffers alone.
struct TSMTempDeadKeyStorageRecord {
    UniChar unicodeBuf[kKeyUnicodeCapacity] {};
    UInt8 charCodeBuf[kKeyCharCodeCapacity] {};
    UInt32 unicodeByteCount = 0;
    UInt32 charCodeCount = 0;
    UInt32 deadKeyState = 0;
    UInt32 uchrDeadKeyState = 0;
    UInt32 kchrDeadKeyState = 0;
    Boolean existsUchr = false;
    Boolean existsKCHR = false;
    Boolean kivCharDataAvail = false;
};

/// How far a translation goes towards legacy codes when the layout has only Unicode data.
enum class CodesMode : UInt32 {
    None = 0,
    Tolerant = 1,
    Required = 2
};

OSStatus TSMKeyTranslateEvent(EventRef inEvent, KeyboardLayoutRef inLayout, TSMTempDeadKeyStorageRecord* ioStorage,
    UInt32 inTranslateOptions, CodesMode inMode);
/// The same as if no dead key were pending; the process's pending dead keys stay as they were.
OSStatus TSMKeyTranslateEventWithoutDeadKey(EventRef inEvent, KeyboardLayoutRef inLayout,
    TSMTempDeadKeyStorageRecord* ioStorage, UInt32 inTranslateOptions, CodesMode inMode);
/// Notes in the storage which translation data the layout has.
void NoteLayoutData(KeyboardLayoutRef inLayout, TSMTempDeadKeyStorageRecord& ioStorage);
/// Notes which data the layout that a typed key is translated with has: the keyboard-layout override, which is
/// answered, or else the current script's layout, for which null is.
KeyboardLayoutRef NoteTypingLayoutData(TSMTempDeadKeyStorageRecord& ioStorage);
OSStatus ConvertEventUniCharsToCharCodes(ScriptCode inScript, LangCode inLanguage, OptionBits inFlags,
    UInt32 inUnicodeByteCount, const UniChar* inUnicode, UInt32* outCodeCount, UInt8* outCodes);
/// The script that a keyboard layout belongs to; kNoScript when it does not say.
ScriptCode GroupOfKeyboardLayout(KeyboardLayoutRef inLayout);
UInt32 GetDeadKeyState(Boolean inHasUnicodeData);
UInt32 SaveDeadKeyState(UInt32 inState);
void GetMultiDeadKeyState(UInt32* ioUnicodeState, UInt32* ioLegacyState);
void SaveMultiDeadKeyState(UInt32 inUnicodeState, UInt32 inLegacyState);

// Converters of key text.

/// The process's converters between Unicode and the script's encoding, made or re-targeted for the script; the
/// process keeps them, and the output is null on failure.
OSStatus PrepUnicodeToTextConverter(ScriptCode inScript, LangCode inLanguage, UnicodeToTextInfo* outConverter);
OSStatus PrepTextToUnicodeConverter(ScriptCode inScript, LangCode inLanguage, TextToUnicodeInfo* outConverter);

OSStatus GetCharCodesFromUnicode(ScriptCode inScript, LangCode inLanguage, OptionBits inFlags,
    UInt32 inUnicodeByteCount, const UniChar* inUnicode, UInt32 inCapacity, UInt32* outCodeCount, UInt8* outCodes);
OSStatus GetUnicodeFromCharCodes(const UInt8* inCodes, UInt32 inCodeCount, ScriptCode inScript, LangCode inLanguage,
    OptionBits inFlags, UInt32* outUnicodeByteCount, UniChar* outUnicode, Boolean inOverrideError);

// Key delivery and sending text.

Boolean TSMKeyEvent(EventRef inEvent, TSMDocumentID inDocument);
SInt32 TSMEventToInputMethod(EventRef inEvent, TSMDocumentID inDocument, OSType inClass);
SInt32 TSMEventToTextService(EventRef inEvent, ComponentInstance inInstance, TSMDocumentID inDocument, Boolean inClone);
OSStatus SendTSMEvent(TSMDocumentID inDocument, EventRef inEvent, Boolean inFromTextService, Boolean inInlineInput);

/// The manager's own sends wait for the reply, and keep the request out of any recording.
constexpr OvSendMode kTSMOvSendMode = kOvWaitReply | kOvDontRecord;

/// The arguments of one inter-application send.
struct OvSendParameters {
    OvFilterUPP filterProc = nullptr;
    OvIdleUPP idleProc = nullptr;
    SInt32 timeOutInTicks = kOvDefaultTimeout;
    OvSendPriority sendPriority = kOvNormalPriority;
    OvSendMode sendMode = kTSMOvSendMode;
    OrvelEvent* replyOrvelEvent = nullptr;
    const OrvelEvent* theOrvelEvent = nullptr;
};
/// Takes an inter-application request to the document by its road: the bottom-line window, the inter-application
/// library for a document that takes only those, or the application's text-input handlers, whose answer fills the
/// reply.
OSStatus SendTSMOv(
    TSMDocumentID inDocument, const OvSendParameters& inParameters, Boolean inFromTextService, Boolean inInlineInput);
/// A request of the manager's own to the current process, of class 'tmTE' for a classic edit record's document and
/// 'tsvc' otherwise.
OSErr CreateOrvelEvent(TSMDocumentID inDocument, OvEventID inID, OrvelEvent* outEvent);
/// Sends a request of the manager's own, made by CreateOrvelEvent, and answers the reply's error number.
OSErr SendOrvelEvent(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* outReply);
/// Puts the whole of a handle's bytes as a parameter; paramErr for no handle.
OSErr OvPutParamHdl(OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, Handle inData);
OSErr SendUnicodeTextOvToUnicodeDoc(TSMDocumentID inDocument, ScriptCode inScript, UInt32 inUnicodeByteCount,
    const UniChar* inUnicode, UInt32 inCodeCount, const UInt8* inCodes, EventRef inKeyEvent);
/// Tells the document that the enabled input sources changed.
OSErr SendComputeOverrideInputSourcesEvent(TSMDocumentID inDocument);
OSErr SendFilterTextEvent(TSMDocumentID inDocument, UInt32 inByteCount, const UniChar* inText,
    std::vector<UniChar>& outText, bool& outAnswered);
/// Converts with a converter made for the call; kNoTextEncoding picks the default Unicode encoding, or the script's.
OSStatus GetCharCodesFromUnicodeTextEvent(const UniChar* inText, UInt32 inByteCount, TextEncoding inUnicodeEncoding,
    TextEncoding inLegacyEncoding, OptionBits inFlags, UInt32 inCapacity, UInt32* outCodeCount, UInt8* outCodes,
    const ScriptLanguageRecord& inScript);

// Queries about the active document's text.

/// Sets the document's reference constant, also in the attribute queries, which the text-input accessors refuse.
OSStatus SetRequestRefCon(EventRef ioEvent, PxRefCon inRefCon);

/// A request of the given kind to the active document, from its keyboard input method; memFullErr without one.
OSStatus CreateTextRegionEvent(EventRef* outEvent, UInt32 inKind);
/// Asks the active document for its selected text.
OSStatus SendGetTextEvent();
/// Asks the active document about the text around its insertion point and selection, printing the answers while
/// client simulation is on.
OSStatus SendGetTextRegionEventSuite();
/// Prints the characters' codes, and the character after each below 255, while client simulation is on.
void DumpUnicodesToStdOut(const UniChar* inText, UInt32 inCount, Boolean inEndLine);

// The dead-key inline session.

/// Shows a pending dead key inline, or confirms what it composed with this key; the key buffers keep what is left
/// to type.
OSStatus ProcessDeadKeyInlineSession(Boolean inHasUnicode, Boolean inHasBytes, UInt32 inPendingState,
    Boolean inUnicodeDoc, TSMDocumentID inDocument, EventRef inEvent, Boolean* ioCodesReady, Boolean* outTrailing);
/// Removes the inline dead key of the document's session and drops the dead key.
OSStatus ClearDeadKeyInlineSession(TSMDocumentID inDocument);
Boolean IsDeadKeySessionActive();

// The filters of text services' requests.

OSStatus PreFilterTextInputEvent(EventRef ioEvent, ComponentInstance inInstance);
OSStatus PostFilterTextInputEvent(EventRef ioEvent, ComponentInstance inInstance);
/// The same for the inter-application form: the pre-filter rewrites the request, the post-filter the reply.
OSStatus PreFilterTSMOvEvent(OrvelEvent* ioEvent, ComponentInstance inInstance);
OSStatus PostFilterTSMOvEvent(const OrvelEvent* inEvent, OrvelEvent* ioReply, ComponentInstance inInstance);
/// A copy of a parameter of any size in a new locked handle, which the caller disposes of; no handle, and the status
/// of sizing it, for a missing or empty parameter.
OSErr OvGetData(const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType, DescType* outType,
    Handle* outData, Size* outSize);
/// Locks a handle where it will stay, and answers its state before.
SInt8 LockHandleHigh(Handle inHandle);
/// Unicode text that no keyboard input method took goes to the document as typed text.
OSStatus SendUnicodeTextAsUnicodeForKeyEvent(EventRef inEvent, TSMDocumentID inDocument);

// Start-up and the default context.

OSErr InitializeDefaultContext();
/// Makes sure that there is an active document, making and activating the default one; answers why there is none,
/// reported with the first label when the default context cannot be made and with the second otherwise.
OSErr EnsureActiveDocument(const char* inDefaultDocLabel, const char* inNoActiveDocLabel);

// Reactivation on application activation.

void InstallActivateTSMDocument_Timer();
void RemoveActivateTSMDocument_Timer();
void InstallActivateTSMDocument_AfterWindowActivate_Timer();
void RemoveActivateTSMDocument_AfterWindowActivate_Timer();
void InstallWindowActivated_Observer();
void RemoveWindowActivated_Observer();
void RemoveActivationTimersAndObserver();
/// In the background, the default document is activated for a script with a stored input mode when the
/// application's compatibility switch asks for it.
void TSMActivateDefaultTSMDocumentIfNeeded(ScriptCode inScript);

// The bottom-line input window.

OSErr swmDoOpen(void** outContext);
void swmDoClose(void* inContext);
OSStatus swmDoEvent(void* inContext, EventRef inEvent);
void utCloseSWMWindow(TSMDocumentID inDocument, Boolean inFlush);
extern void* gSWMContext;
/// While the bottom-line window makes its text object, where the reference value of the object's own document goes.
extern PxRefCon* gSWMRefConRequest;
