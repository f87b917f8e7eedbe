// CTalvinEventHandler, a text object's part in event dispatch: one handler procedure installed for groups of event
// types on the targets that its client names, turning window, command, menu, wheel, font-panel, text-input and
// document-access events into text object calls.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

#include <Plexa/EventTargets.h>
#include <Plexa/TextServices.h>
#include <Plexa/UnicodeTextObjects.h>

struct TextRangeArray;

/// The signature every dispatch checks before it trusts its user data.
constexpr OSType kTalvinEventHandlerSignature = 'tceh';

/// The kinds of the document-access events an input method sends.
enum : UInt32 {
    kTSMDocAccessGetLength = 1,
    kTSMDocAccessGetSelectedRange = 2,
    kTSMDocAccessGetCharactersPtr = 3,
    kTSMDocAccessGetCharactersPtrForLargestBuffer = 4,
    kTSMDocAccessGetCharacters = 5,
    kTSMDocAccessGetFont = 6,
    kTSMDocAccessGetGlyphInfo = 7,
};

class CTalvinEventHandler : public DozaziruduBaseObject {
public:
    CTalvinEventHandler(CDozazirudu* inEngine, OpaqueRUVObject* inDocument);
    ~CTalvinEventHandler();
    CTalvinEventHandler(const CTalvinEventHandler&) = delete;
    CTalvinEventHandler& operator=(const CTalvinEventHandler&) = delete;

    /// Installs the handler for text input, document access and the font panel on one object.
    OSStatus InstallHandlers(PxObjectRef inObject);
    /// Installs the groups that the information's dictionary names.
    OSStatus InitTalvinEventHandler(RUVTalvinEventInfo* inInfo);
    /// Removes every group handler; the object handler stays.
    OSStatus RemoveCurrentHandler();
    /// The group handler that later groups add their types to: the first one installed.
    EventHandlerRef GetHandlerRefForAdds() const;

    OSStatus HandleTalvinEvents(EventHandlerCallRef inCallRef, EventRef inEvent);
    /// False when the event was marked to pass every text object handler.
    static Boolean ShouldThisEventBeProcessed(EventRef inEvent);

    OSStatus HandleWindowEvents(EventRef inEvent);
    OSStatus HandleCommands(EventRef inEvent);
    OSStatus HandleCommandUpdates(EventRef inEvent);
    OSStatus HandleMenuEvents(EventRef inEvent);
    OSStatus HandleWheelMouseEvent(EventRef inEvent);
    OSStatus HandleFontPanelEvent(EventRef inEvent);

    // Input methods.
    OSStatus HandleTextInputEvent(EventRef inEvent);
    OSStatus HandleUpdateActiveInputArea(EventRef inEvent);
    OSStatus ExtractUpdateActiveInputData(EventRef inEvent, Boolean* outHasUpdateRanges, Boolean* outHasHiliteRanges);
    OSStatus HandleUnicodeKeyboardInput(EventRef inEvent);
    OSStatus HandleOffsetToPos(EventRef inEvent);
    OSStatus HandlePosToOffset(EventRef inEvent);
    OSStatus HandleGetText(EventRef inEvent);
    OSStatus HandleTSMDocumentAccessEvent(EventRef inEvent);
    OSStatus HandleDocumentAccessGetLength(EventRef inEvent);
    OSStatus HandleDocumentAccessGetSelectedRange(EventRef inEvent);
    OSStatus HandleDocumentAccessGetCharactersPtr(EventRef inEvent);
    OSStatus HandleDocumentAccessGetCharactersPtrForLargestBuffer(EventRef inEvent);
    OSStatus HandleDocumentAccessGetCharacters(EventRef inEvent);
    OSStatus HandleDocumentAccessGetFont(EventRef inEvent);
    OSStatus HandleDocumentAccessGetGlyphInfo(EventRef inEvent);

    OSType fSignature = kTalvinEventHandlerSignature;
    CDozazirudu* ftxnObject = nullptr;
    OpaqueRUVObject* fdocObject = nullptr;
    UniChar* fUniCharBuffer = nullptr;
    UInt32 fUniCharBufferSize = 0;
    UInt32 fUniCharCount = 0;
    TextRangeArray* fUpdateRangesBuffer = nullptr;
    UInt32 fUpdateRangesBufferSize = 0;
    TextRangeArray* fHighlightRangesBuffer = nullptr;
    UInt32 fHighlightRangesBufferSize = 0;
    EventHandlerRef fTSMDocumentAccessHandlerRef = nullptr;
    EventHandlerRef fWheelMouseHandlerRef = nullptr;
    EventHandlerUPP fHandlerUPP = nullptr;
    EventHandlerRef fTextHandlerRef = nullptr;
    EventHandlerRef fWindowEventHandlerRef = nullptr;
    EventHandlerRef fWindowResizeEventHandlerRef = nullptr;
    EventHandlerRef fCommandTargetRef = nullptr;
    EventHandlerRef fFontMenuTargetRef = nullptr;
    EventHandlerRef fCommandUpdateTargetRef = nullptr;
    RUVFontMenuObject fFontMenuObject = nullptr;
    RUVActionKeyMapperProcPtr fActionKeyMapper = nullptr;
    EventHandlerRef fFontPanelHandlerRef = nullptr;
    EventHandlerRef fObjectEventHandlerRef = nullptr;

private:
    /// Whether an event from an input method is this object's: an active object takes all, an inactive one those
    /// of its own input-method document.
    Boolean AnswersInputMethod(EventRef inEvent) const;
    /// Whether the commands of a family count as supported by the command options.
    Boolean SupportsEditCommands() const;
    Boolean SupportsFontCommands() const;
    OSStatus HandleContentClick(EventRef inEvent, WindowRef inWindow);
    OSStatus InstallGroup(EventTargetRef inTarget, UInt32 inCount, const EventTypeSpec* inTypes, EventHandlerRef* ioRef,
        EventHandlerRef* ioCurrent);
};

/// The one handler procedure; the user data is the handler object.
OSStatus RUVEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
/// One procedure pointer for the handler procedure, made once for the process.
EventHandlerUPP GetRUVEventHandlerUPP();
/// Reads a parameter of any size into a buffer that is made or grown to hold it; the size read comes back.
OSStatus GetTalvinEventDataAllocate(EventRef inEvent, EventParamName inName, EventParamType inType, void** inDataPtr,
    UInt32 inSize, UInt32* inActualSize);
