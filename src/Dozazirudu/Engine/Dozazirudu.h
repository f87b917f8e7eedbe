// CDozazirudu, the text engine of one text object: the styled text with the collaborators that turn it into lines
// and pixels (selection, ruler table, formatter, frames and display), the pending run that typing takes, the text
// object's mode flags and callbacks, and the edit pipeline through which every change of the text passes.
#pragma once

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Storage/StyledText.h"
#include "Support/ScopeGuard.h"

#include <Plexa/ClassicEvents.h>
#include <Plexa/Types.h>
#include <Plexa/UnicodeTextObjects.h>

#include <Platform/RunaFonts.h>

#include <span>
#include <utility>
#include <vector>

class CDozaziruduDisplay;
class CSelection;
class CFormatter;
class CFrameFormatter;
class CStream;
class CDozaziruduIOSuite;
class CDozaziruduScrap;
class CTalvinEventHandler;
class CCommandObject;
class CSpellChecker;
struct TKeptStretch;
class CTextLayoutRanges;
class CHyperLink;
struct OpaqueRUVObject;
struct TSMGlyphInfoArray;

/// Reads the content of an IO suite into an engine's tables over a range: characters, runs and rulers, as the
/// flags it gives back say (1, 2, 4), and the count of characters it inserted.
OSStatus InputIOSuite(CDozaziruduIOSuite* inSuite, SInt32 inOffset, SInt32 inLength, CRunsRanges* ioRuns,
    CRulersRanges* ioRulers, CArray* ioChars, CFormatter* ioFormatter, UInt32* outFlags, SInt32* outCount,
    CDozazirudu* inClient);

/// The character that an embedded object stands on.
extern const UniChar gGraphicsRunAssocUniChar;
/// The scripts whose characters take two bytes: Japanese, traditional Chinese, Korean, simplified Chinese.
constexpr UInt32 kTwoByteScriptsMask = 0x0200000E;
/// The most run and ruler classes that can be registered.
constexpr SInt32 kMaxRegisteredClasses = 6;
/// The text width that stands for text that never wraps.
constexpr SInt32 kNoWrapTextWidth = 32000;

/// The collaborators a creator may supply; the engine makes its own for those left null.
struct TDozaziruduHandlers {
    CFrames* framesHandler = nullptr;
    CSelection* selectionHandler = nullptr;
    CDozaziruduDisplay* displayHandler = nullptr;
    CFormatter* formatHandler = nullptr;
};

class CDozazirudu;

/// What the display is given.
struct TDisplayHandlers {
    CSelection* selectionHandler;
    CDozazirudu* styledTextHandler;
    CFormatter* formatHandler;
    CFrames* framesHandler;
    CRulersRanges* rulersRanges;
};

/// Where new characters come from: a stream, or a pointer, and their count.
struct TTextDescriptor {
    CStream* fTextStream = nullptr;
    const void* fTextPtr = nullptr;
    SInt32 fTextSize = 0;

    TTextDescriptor() = default;
    TTextDescriptor(const void* inText, SInt32 inSize)
        : fTextPtr(inText)
        , fTextSize(inSize)
    {
    }

    /// The new characters: those of the pointer, or those of the stream read into `ioRead`, before any of the text
    /// changes. A stream that holds fewer than the count fails with nothing read.
    OSStatus Units(std::vector<UniChar>& ioRead, const UniChar** outUnits) const;
};

/// One replace request.
struct TReplaceParams {
    TTextDescriptor fTextDesc;
    CDozaziruduIOSuite* fIOSuite;
    CObjectsRanges* fNewRuns;
    CRunObject* fReplaceObj;
    Boolean fCalcScriptRuns;
    Boolean fPlugNewRuns;
    Boolean fTakeObjCopy;
    Boolean fTrailEdge;
    Boolean fInvalPendingRun;
    Boolean fFixingText;
    /// An undo or a redo: the paragraph formats that the suite kept come back with its text, and where it kept none
    /// for a text of the same length, those of the text stay.
    Boolean fRestoreRulers;
    /// Ranges in order that the text replaces in one edit (none: the range of the call).
    std::span<const TCharOffsetPair> fRanges;

    TReplaceParams() { Init(); }
    explicit TReplaceParams(const TTextDescriptor& inText);
    TReplaceParams(const TTextDescriptor& inText, CObjectsRanges* inRuns, unsigned char inPlug);
    TReplaceParams(const TTextDescriptor& inText, CRunObject* inRun, unsigned char inTakeCopy);
    explicit TReplaceParams(CDozaziruduIOSuite* inSuite);
    /// One embedded object on one object replacement character; the object must not be a text run.
    explicit TReplaceParams(CRunObject* inObject);

    void Init();
};

/// The record of one edit bracket, which the display fills.
struct TEditInfo {
    Boolean checkUpdateRgn = true;
    Boolean editSuccess = true;
    SInt32 oldCountFrames = 0;
    TDrawEnv savedDrawEnv { false, { false, nullptr, 0, 0 }, nullptr };
    SInt8 oldSelState = 0;
};

/// What a key-down does.
enum : UInt16 {
    kKeyDownNothing = 0,
    kKeyDownInsert = 3,
    kKeyDownDelete = 7,
    kKeyDownArrow = 13,
    kKeyDownArrowBit = 8,
    kKeyDownUnicodeInput = 16,
    kKeyDownInlineInput = 0x0800,
};
using TKeyDownFlags = UInt16;

/// The most characters one key-down inserts, counted in bytes of its buffer.
constexpr SInt32 kMaxKeyDownChars = 50;

/// The analysis of one key-down event.
struct TKeyDownParams {
    TCharOffsetRange rangeToReplace { 0, 0 };
    SInt32 countSelectedChars = 0;
    SInt16 countNewChars = 0;
    UInt8 newChars[kMaxKeyDownChars] {};
    TKeyDownFlags flags = kKeyDownNothing;
    TSMGlyphInfoArray* glyphInfoArrayPtr = nullptr;
};

/// Puts the UTF-16 units typed for a key into the key's parameters, which then carry units: a control key keeps its
/// code and delete the low byte of the first unit; other text takes the key's place, and after a typed line end the
/// indentation that the analysis added follows it. What passes the buffer is dropped.
void PutTypedUnits(TKeyDownParams* ioParams, UInt8 inKey, const UniChar* inUnits, SInt32 inCount);

/// A hyperlink's look: the engine uses the style.
union HyperLinkAttributeRecord {
    SkTextAttributes skAttributes;
    RunaStyle runaStyle;
};

using RUVMenuSetupProcPtr = RUVContextualMenuSetupProcPtr;
/// Asked before an edit: the units to insert instead, their count, or a cancel.
using RUVShouldChangeProcPtr = RUVShouldChangeInRangeProcPtr;

/// One piece of a line between its control characters: a stretch of one paragraph layout.
struct RunaRunInfo {
    SInt32 runaAbsRunOffset;
    UniCharArrayOffset runaRelRunOffset;
    UniCharCount runaRunLen;
    Fixed runaRunWidth;  ///< the piece's width, with that of the control character that ends it
    Fixed runaCtrlWidth; ///< the width of that control character alone, already counted in runaRunWidth
    CRunObject* runaFirstRunObj;
    UniChar runaRunCtrlChar;
    OptionBits runaFlagBits;
    Fixed runaDrawPosition;
};

/// A click handler's callback while the selection tracks the mouse.
using TClickProc = void (*)(UInt16 inMessage, void* inData1, void* inData2);

/// The characters of a text with its runs, its paragraph formats and, in a Unicode engine, its paragraphs, copied
/// aside before an edit, so that an edit that fails after it changed them can give them back without asking for
/// memory. The lines are kept apart, by the formatter.
class CSavedText {
public:
    CSavedText() = default;
    ~CSavedText() { fChars.Free(); }
    CSavedText(const CSavedText&) = delete;
    CSavedText& operator=(const CSavedText&) = delete;

private:
    friend class CDozazirudu;
    friend class CUnicodeDozazirudu;
    CArray fChars;
    CSavedRanges fRuns;
    CSavedRanges fRulers;
    CSavedRanges fParagraphs;
    bool fHeld = false;
};

class CDozazirudu : public CStyledText {
public:
    CDozazirudu();

    // Class-wide.
    static OSStatus DozaziruduStart(unsigned char inUseOffscreen);
    static void RegisterRun(CRunObject* inPrototype);
    static void RegisterRuler(CRulerObject* inPrototype);
    static CRunObject* GetNewRunObject();
    static CRulerObject* GetNewRulerObject();
    static void SetDefaultRun(CRunObject* inRun) { gDefaultRun = inRun; }
    static CRunObject* GetDefaultRun() { return gDefaultRun; }
    static CDozaziruduScrap* GetLocalScrap();
    static void SetLocalScrap(CDozaziruduScrap* inScrap);
    static Boolean IsImaging();
    static void SetImaging(Boolean inImaging);

    OSStatus IDozazirudu(GrafPtr textPort, TDozaziruduHandlers* handlers, CRunsRanges* runRange, SInt16 sizeInfo);

    // The virtual operations, in their order after those of the styled text.
    void Free() override;
    virtual SInt16 DisplayChanged(const CDisplayChanges& inChanges);
    virtual void Draw(const Rect& inUpdateRect, UInt16 inDrawFlags);
    virtual void CalcKeyDownParams(const EventRecord& inEvent, unsigned char inBufferKeys, TKeyDownParams* outParams);
    virtual OSStatus Format(unsigned char inTemporary, SInt32 inFirstChar, SInt32 inCount);
    virtual void Focus(unsigned char inBecomingFocused, unsigned char inTurnSelOn);
    virtual void SetSelectionRange(const TCharOffsetRange& inRange, unsigned char inForceOn,
        unsigned char inUpdateKeyScript, unsigned char inAdjustSpellingMarks);
    virtual void Idle();
    /// Sets the I-beam or an object's own cursor when the point is over the text; false elsewhere, cursor untouched.
    virtual Boolean SetCursor(Point inWhere);
    virtual void Click(
        const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inClickProc, void* inClickProcData);
    /// Replaces a character range; see the edit pipeline.
    virtual OSStatus ReplaceRange(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params,
        unsigned char invisible, unsigned char isNotEdit);
    /// Copies the characters and their tables aside (`CSavedText`); memFullErr when memory is too short for them.
    virtual OSStatus SaveText(CSavedText& outSaved) const;
    /// Gives back the text that was saved, with its tables, asking for no memory. What is laid out or measured of the
    /// text is made again at its next use; the lines and the selection are the caller's to give back.
    virtual void PutBackText(CSavedText& ioSaved);
    virtual OSStatus UpdateRangeRuns(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible);
    /// Whether the last UpdateRangeRuns or UpdateRangeSubScripts restyled runs, whatever it answered: one that failed
    /// after it did leaves the text with the new styles.
    bool LastUpdateRestyled() const { return fLastUpdateRestyled; }
    virtual OSStatus UpdateRangeRulers(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible);
    /// A font change with several scripts enabled: each run takes the font only when it is of the run's script,
    /// unless the control key asks for the ordinary change.
    virtual OSStatus UpdateRangeSubScripts(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible);
    virtual void SetDirection(char inDirection, CDisplayChanges* ioChanges);
    virtual void SetZoom(Point inNumer, Point inDenom, CDisplayChanges* ioChanges);
    virtual OSStatus SetInputWindowState(Boolean /*inState*/) { return noErr; }
    virtual Boolean GetInputWindowState() const { return false; }
    virtual CDozaziruduIOSuite* GetFilterIOSuite() { return nullptr; }
    virtual void SetBaseLines(const Fixed* inBaseLines, CDisplayChanges* ioChanges);
    virtual void GetBaseLines(Fixed* outBaseLines);
    virtual CTextLayoutRanges* GetLayoutRanges() const { return nullptr; }
    virtual void SetLayoutOptions(UInt32 inOptions, CDisplayChanges* ioChanges);
    virtual void SetFontSubstitutionOptions(Boolean inSet, CDisplayChanges* ioChanges);
    virtual UInt32 GetLayoutOptions() const { return 0; }
    virtual Boolean GetFontSubstitutionOptions() const { return false; }
    virtual void SetHighlightColor(DwColorRef inColor, CDisplayChanges* ioChanges);
    virtual DwColorRef GetHighlightColor() { return nullptr; }
    virtual OSStatus CreateDwContextRef(GrafPtr /*inPort*/) { return noErr; }
    virtual void ReleaseDwContextRef(Boolean /*inRemoveFromLayouts*/) { }
    virtual void SetDwContextRef(DwContextRef inContext, CDisplayChanges* ioChanges, Boolean inEnabled);
    virtual DwContextRef GetDwContextRef() const { return nullptr; }
    virtual Boolean IsDwContextAvailable() const { return false; }
    virtual void UpdateCurrentMinimalLineHeightInfo() { }
    virtual void FlushRunaLineCache(SInt32 /*inLineNo*/) { }
    virtual void FlushRunaCache(SInt32 /*inIgnored*/, SInt32 /*inOffset*/) { }
    virtual OSStatus UpdateFormatter(
        SInt32 updateFlags, const TCharOffsetRange& inRange, SInt32* outFirstLine, SInt32* outLastLine);
    virtual void SetUserCannotModify(unsigned char inCannot) { fUserCannotModify = inCannot; }
    virtual OSStatus SetFontFallbacks(RunaFontFallbacks /*inFallbacks*/) { return noErr; }
    virtual RunaFontFallbacks GetFontFallbacks() const { return nullptr; }
    virtual void GetTextBoundsSize(TLongPoint* outSize, unsigned char inScaled, SInt32 frameNo) const;
    virtual void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo);
    virtual void ReplaceSelectionWithKyString(KyStringRef /*inString*/, TCharOffsetRange* /*outRange*/) { }
    virtual void DoRunaFontMatchingForTFP(
        const TCharOffsetRange& /*inRange*/, RunaFontID* /*ioFont*/, Boolean* /*outHavingSubstitution*/)
    {
    }
    virtual CRunObject* UpdatePendingRun();
    void UpdatePendingRunForStyleChange(const AttrObjModifier& inModifier, const TCharOffsetRange& inRange);
    /// Gives the pending run one attribute over the selection's span.
    template<typename T>
    void UpdatePendingRunOverSelection(UInt32 inTag, const T& inValue, const TCharOffsetRange& inSelection);
    virtual void BeginEdit(TEditInfo* ioEditInfo);
    virtual void EndEdit(const TEditInfo& inEditInfo, SInt32 firstFormatLine, SInt32 lastFormatLine,
        TCharOffset* inSelOffset, unsigned char inUpdateKeyScript);
    /// Lets a series of edits break their lines once: until it resumes, each edit moves the lines' ends and notes
    /// what it touched, and resuming breaks and draws those lines and puts the caret at the offset.
    void SuspendLineBreaks();
    OSStatus ResumeLineBreaks(TCharOffset inCaret);
    virtual void AdjustRangeForOverrideCharacters(
        unsigned char /*inKey*/, TKeyDownParams* /*ioParams*/, SInt32* /*ioLenToClear*/)
    {
    }

    // Hyperlinks of the runs.
    /// Attaches the modifier's link to the runs of the range, or removes the links when the modifier carries none;
    /// the run table's update flags. The run table's status, when asked: with memFullErr the runs are as they were.
    UInt32 AttachDataToRangeRuns(TCharOffsetRange inRange, const AttrObjModifier& inModifier, unsigned char inInvisible,
        OSStatus* outStatus = nullptr);
    /// A new link to the URL, for the caller to reference; none for no URL.
    static CHyperLink* CreateHyperLink(KyURLRef inUrl);
    /// The links of every run in order, as each run writes and reads its own; the first failure ends the pass.
    OSStatus WriteHyperLinks(CStream* ioStream);
    OSStatus ReadHyperLinks(CStream* ioStream);
    /// The indexes of the runs around the range that carry the link; -1 and -1 without a run table.
    void GetHyperLinkRunRange(
        const TCharOffsetRange& inRange, const CHyperLink* inLink, SInt32* outFirst, SInt32* outLast);
    /// Gives the linked runs of the run indexes the look of the link's state, their own style saved first; the first
    /// failure of a run, which the others do not wait for.
    OSStatus SetHyperLinkStyle(SInt32 inStart, SInt32 inEnd, UInt32 inStyleState);
    /// The look of a link state: 0 not pressed yet, 1 pressed before, 3 pressed now; none for another.
    const HyperLinkAttributeRecord* GetLinkStyle(UInt32 inStyleState) const;
    /// Whether a modifier removes the data it attaches: the whole of its object pointer is null.
    static bool RemovesAttachedData(const AttrObjModifier& inModifier);

    /// Makes the font table afresh from the theme's fonts, the system's for a system client, and gives the pending
    /// and local default runs its fonts.
    void SetSystemDefault();

    // The pending run.
    void CalcPendingRunNow(SInt32 inStartOffset);
    CRunObject* GetPendingRun() const { return fPendingRun; }
    void UpdateCaretHeight();
    void FillHyperLinkDefaults();
    /// Whether every part that the engine works with was made.
    bool HasItsParts() const;
    Boolean KeyboardSyncDisabled() const;

    // Keys, clicks and the clipboard.
    TKeyDownFlags KeyDown(const EventRecord& inEvent, TKeyDownParams* ioParams);
    SInt32 ClearKeyDown(unsigned char inKey, UInt16 inModifiers, TKeyDownParams* ioParams);
    Boolean WhiteSpace(SInt32 inOffset, UInt16* outChar, SInt32* outCharLength);
    void UpdateKeyboardScript();
    void AskClientForCurrentMouseLocation(unsigned char inGlobalToLocal, Point inPoint);
    Boolean CanPaste();
    OSStatus Copy();
    OSStatus Cut();
    void Clear();
    OSStatus Paste();
    OSStatus OutputRangeIOSuite(TCharOffsetRange* ioRange, CDozaziruduIOSuite* inSuite, unsigned char inFlags);

    // Drawing, formatting and storage.
    void SetWordWrap(unsigned char inWrap, CDisplayChanges* ioChanges);
    void SetDrawingState(unsigned char inOn);
    Boolean GetDrawingState() const;
    void Compact();
    /// Echoes every character as the one given, or stops. memFullErr when memory is too short for the echo, which then
    /// stays as it was, or for laying the text out again.
    OSStatus SetEchoChar(UniChar inChar, UInt32 inEncoding, unsigned char inOn);

    // Queries.
    SInt32 CharToLine(TCharOffset inOffset, TCharOffsetRange* outLineRange) const;
    void CharToParagraph(SInt32 inOffset, TCharOffsetRange* outRange);
    void PointToWord(
        Point inPoint, TCharOffsetRange* outRange, unsigned char* outOutsideFrame, unsigned char* outOutsideLine);
    void PointToParagraph(
        Point inPoint, TCharOffsetRange* outRange, unsigned char* outOutsideFrame, unsigned char* outOutsideLine);
    CRunObject* IsRangeGraphicsObj(const TCharOffsetRange* inRange);
    CAttrObject* GetContinuousRun();
    SInt32 GetNextGraphicsCharOffset(SInt32 inFrom, SInt32 inEnd);
    Boolean ContainsEmbeddedMedia();
    /// Whether data of the type may be embedded in the text: text always, movies and images as the client allows.
    Boolean AllowType(OSType inType) const;
    OSStatus GetLineMetrics(UInt32 inLine, SInt32* outWidth, SInt32* outHeight, SInt16* outAscent, SInt16* outDescent,
        SInt16* outLeading, unsigned char inNeedFormatting);
    void GetDefaultHight(SInt32* outHeight);
    void GetSelectionRange(TCharOffsetRange* outRange) const;
    /// The paragraph format in force at the offset; none without a ruler table.
    CRulerObject* CharToRuler(TCharOffset inOffset) const;
    CSelection* GetSelectionHandler() const { return fSelection; }
    CDozaziruduDisplay* GetDisplayHandler() const { return fDisplay; }
    CFormatter* GetFormatter() const { return fFormatter; }
    CFrameFormatter* GetFrameFormatter() const { return fFrameFormatter; }
    CFrames* GetFrames() const { return fFrames; }
    CRulersRanges* GetRulersRanges() const { return fRulersRanges; }
    char GetDirection() const;
    /// The pieces of the line being laid out or drawn, as the display keeps them; none outside line layout.
    CArray* GetRunaRunsArray() const;
    void GetViewRect(Rect* outRect) const;

    // Modes.
    void SetVisibilityState(Boolean inVisible) { fIsVisible = inVisible; }
    Boolean GetVisibilityState() const { return fIsVisible; }
    void SetIsNotEdit(Boolean inNotEdit) { fIsNotEdit = inNotEdit; }
    Boolean IsnotEdit() const { return fIsNotEdit; }
    void SetSingleLineSelState(Boolean inState) { fSingleLineSel = inState; }
    Boolean GetSingleLineSelState() const { return fSingleLineSel; }
    void SetMonostyledTextState(Boolean inState) { fMonostyledText = inState; }
    Boolean GetMonostyledTextState() const { return fMonostyledText; }
    Boolean UserCannotModify() const { return fUserCannotModify; }
    void SetAutoIndent(Boolean inState) { fAutoIndent = inState; }
    Boolean GetAutoIndent() const { return fAutoIndent; }
    void SetFlattenMoviesTag(Boolean inState) { fFlattenMovies = inState; }
    Boolean GetFlattenMoviesTag() const { return fFlattenMovies; }
    void SetDrawSelectionWhenInactiveState(Boolean inState) { fDrawSelectionWhenInactive = inState; }
    Boolean GetDrawSelectionWhenInactiveState() const { return fDrawSelectionWhenInactive; }
    void SetSingleLineOnlyState(Boolean inState) { fSingleLineOnly = inState; }
    Boolean GetSingleLineOnlyState() const { return fSingleLineOnly; }
    void SetSingleLineWithWidth(Boolean inState) { fSingleLineOnlyWithWidth = inState; }
    Boolean GetSingleLineWithWidth() const { return fSingleLineOnlyWithWidth; }
    void SetSelectedFontSupportedTag(SInt32 inState) { fSelectedFontSupported = inState; }
    SInt32 IsSelectedFontSupported() const { return fSelectedFontSupported; }
    void SetSingleLevelUndoState(Boolean inState) { fSingleLevelUndo = inState; }
    Boolean GetSingleLevelUndoState() const { return fSingleLevelUndo; }
    /// A text view draws in a compositing window and never scrolls its frames itself.
    void SetPxTextViewMode(Boolean inState)
    {
        fIsPxTextView = inState;
        if (inState) {
            SetCompositeMode(true);
            fScrollFrame = false;
        }
    }
    Boolean IsPxTextView() const { return fIsPxTextView; }
    void SetPxTextViewAdminMode(Boolean inState) { fIsPxTextViewAdm = inState; }
    Boolean IsPxTextViewAdm() const { return fIsPxTextViewAdm; }
    void SetScrollFrameMode(Boolean inState) { fScrollFrame = inState; }
    Boolean IsFrameScrollable() const { return fScrollFrame; }
    void SetGroupingActionStatus(Boolean inState) { fIsGroupUndo = inState; }
    void SetKbdSyncDisabledState(Boolean inState) { fDisableKeyboardSync = inState; }
    Boolean GetKbdSyncDisabledState() const { return fDisableKeyboardSync; }

    // Client callbacks.
    void SetInvalidationProc(RUVInvalidationProcPtr inProc, PxRefCon inRefCon)
    {
        fRUVInvalidationUPP = inProc;
        fInvalidationRefCon = inRefCon;
    }
    void SetMouseLocationProc(RUVMouseLocationProcPtr inProc, PxRefCon inRefCon)
    {
        fRUVMouseLocationUPP = inProc;
        fMouseLocationRefCon = inRefCon;
    }
    void SetScrollProc(RUVScrollProcPtr inProc, PxRefCon inRefCon)
    {
        fRUVScrollUPP = inProc;
        fScrollRefCon = inRefCon;
    }
    RUVScrollProcPtr GetScrollProc() const { return fRUVScrollUPP; }
    RUVMouseLocationProcPtr GetMouseLocationProc() const { return fRUVMouseLocationUPP; }
    PxRefCon GetMouseLocationRefCon() const { return fMouseLocationRefCon; }
    /// Tells the client that the rectangle's pixels move by the amounts, when it asked to be told.
    void BroadcastScrollUnits(float inH, float inV, const DwRect& inRect) const
    {
        if (fRUVScrollUPP != nullptr)
            fRUVScrollUPP(inH, inV, &inRect, fScrollRefCon);
    }
    /// Tells the client of an area to redraw, when it asked to be told (the display asks only while not redrawing).
    void BroadcastInvalidatedArea(const Rect* inArea) const
    {
        if (fRUVInvalidationUPP != nullptr)
            fRUVInvalidationUPP(inArea, fInvalidationRefCon);
    }
    void SetLocalView(const Rect& inView) { fLocalView = inView; }
    const Rect& GetLocalView() const { return fLocalView; }
    void SetShouldChangeInRangeCallBack(RUVShouldChangeProcPtr inProc, const void* inData)
    {
        fShouldChangeCallback = inProc;
        fShouldChangeData = inData;
    }
    /// Whether the should-change callback refused a change since the flag was last cleared.
    Boolean GetChangeRefusedState() const { return fChangeRefused; }
    void SetChangeRefusedState(Boolean inRefused) { fChangeRefused = inRefused; }
    /// Copies the information out with its dictionary retained for the caller; nothing without a place for it.
    void GetTalvinEventInfo(RUVTalvinEventInfo* outInfo) const;
    /// Keeps a dictionary of its own: the one stored before is released when another comes.
    void ManageTalvinEventDictionary(KyDictionaryRef inDictionary);
    // The event handler object and the standard command handler; both are the engine's and go with it.
    /// Installs the groups of the given information, or of the engine's own; keeps the given information.
    OSStatus StartTalvinEventHandler(OpaqueRUVObject* inDocument, RUVTalvinEventInfo* inInfo);
    OSStatus StopTalvinEventHandler();
    /// Installs the one handler for text input, document access and the font panel on an object.
    OSStatus InstallHandlers(PxObjectRef inObject, OpaqueRUVObject* inDocument);
    /// Makes the command handler for a target, or moves it there, and sets its options.
    OSStatus InstallCommandHandler(PxObjectRef inTarget, UInt32 inOptions, OpaqueRUVObject* inDocument);
    void RemoveCommandHandler();
    void SetCommandOptions(UInt32 inOptions, OpaqueRUVObject* inDocument);
    UInt32 GetCommandOptions() const;
    /// The object the command handler is on.
    PxObjectRef GetStandardObject() const;
    CTalvinEventHandler* GetTalvinEventHandler() const { return fTalvinEventHandler; }
    CSpellChecker* GetSpellChecker() const { return fSpellChecker; }
    /// Negative while the selection is hidden.
    SInt8 GetSelectionDisplayLevel() const;
    /// Whether the engine supports the font panel.
    Boolean GetTFPSupport() const { return fKyPSupport; }
    /// Shows the contextual menu, trimmed to the commands the object answers, at a point in global coordinates;
    /// false when there was no menu to show.
    Boolean DisplayContextualMenu(Point inGlobalWhere);
    // Spell checking, through the spell checker made with the first command options.
    OSStatus SetSpellChecking(unsigned char inAsYouType);
    void SetCheckAsYouType(unsigned char inAsYouType);
    Boolean GetCheckAsYouType() const;
    /// Whether there is a spell checker and the command options ask for spelling commands.
    Boolean SpellCheckingIsOn() const;
    void UpdateSpellingMarks(const TCharOffsetRange& inRange);
    /// Moves the marks after a replace; the range's length is the change in length, and inInserted characters now
    /// stand at its location.
    void OffsetSpellingMarks(KyRange inReplaceRange, SInt32 inInserted);
    /// Changes in order of their locations, as the text stood before any of them, each by the same characters.
    void OffsetSpellingMarks(std::span<const KyRange> inChanges, SInt32 inInserted);
    /// One replace that gives back stretches of the text as they were, in order, where they stood before it.
    void OffsetSpellingMarks(KyRange inReplaceRange, SInt32 inInserted, std::span<const TKeptStretch> inKept);
    /// The text changed where the marks do not follow it.
    void TextChangedUnseen();
    /// Checks the words of inserted text while the spell checker checks as the user types.
    void SpellCheckInsertedText(TCharOffsetRange& ioInsertedRange, unsigned char inMustTest);
    /// Checks each word that a range holds or touches, from the word at its start.
    void CheckWordsOf(const TCharOffsetRange& inRange);
    /// Checks the words of a range of the whole text, checked before, that changed since, and gives back the marks
    /// put by there.
    void CheckChangesIn(const TCharOffsetRange& inRange, const std::pair<size_t, size_t>& inText);
    /// The word at a position, as the check of inserted text takes it.
    TCharOffsetRange WordAt(TCharOffset inPosition);
    /// A single blank found at a trailing edge gives way to the word at the leading edge.
    void RetryBlank(TCharOffset inPosition, TCharOffsetRange& ioWord, TWordStops& ioStops);
    Boolean NeedSpellCheckMarkSelection() const;
    void ExtraAdornment(KyRange inRange) override;
    /// Frees the spell checker; the engine's tear-down calls it.
    void FreeSpellChecker();
    /// The range a contextual menu works on: the selection, or the word under the click when it lies outside it.
    TCharOffsetRange ContextualMenuTarget(Point inGlobalWhere, const TCharOffsetRange& inSelection);
    /// Whether the calls that bind, draw and focus are open: always, except for a text view outside its
    /// administrator mode.
    Boolean IsFunctionEnabled() const { return !fIsPxTextView || fIsPxTextViewAdm; }
    /// Whether the engine keeps the font panel up to date with its selection.
    Boolean GetTFPUpdating() const { return fKyPUpdating; }
    void SetKyPSupport(Boolean inSupport) { fKyPSupport = inSupport; }
    void SetKyPUpdating(Boolean inUpdating) { fKyPUpdating = inUpdating; }
    void SetDidChangeCallBack(RUVDidChangeProcPtr inProc, const void* inData)
    {
        fDidChangeCallback = inProc;
        fDidChangeData = inData;
    }
    void SetActionNameMapperCallBack(RUVActionKeyMapperProcPtr inProc, void* inData)
    {
        fActionKeyMapperCallback = inProc;
        fActionKeyMapperData = inData;
    }
    RUVActionKeyMapperProcPtr GetActionNameMapperCallBack() const { return fActionKeyMapperCallback; }
    void* GetActionNameMapperData() const { return fActionKeyMapperData; }
    void SetContextualMenuCallback(RUVMenuSetupProcPtr inProc, OpaqueRUVObject* inObject, void* inData)
    {
        fMenuSetupCallBack = inProc;
        fRUVDocumentObject = inObject;
        fMenuSetupCallBackData = inData;
    }
    /// The caller checks that a should-change callback is set.
    const UniChar* CallShouldChangeInRangeProc(
        SInt32 inStart, SInt32 inEnd, const UniChar* inText, SInt32 inCount, SInt32* outCount, Boolean* outCancel) const
    {
        return fShouldChangeCallback(inStart, inEnd, inText, inCount, fShouldChangeData, outCount, outCancel);
    }
    /// The caller checks that a did-change callback is set.
    void CallDidChangeProc(const UniChar* inText, SInt32 inCount, SInt32 inStart, SInt32 inEnd) const
    {
        fDidChangeCallback(inText, inCount, inStart, inEnd, fDidChangeData);
    }
    OpaqueRUVObject* GetDocumentObject() const { return fRUVDocumentObject; }

protected:
    /// Makes every run measure its stretch again: its width was cached for the characters as they were measured.
    void ClearRunWidthCaches();
    CTalvinEventHandler* MakeTalvinEventHandler(OpaqueRUVObject* inDocument);
    void FreeEventHandlers();
    /// The edit of the tables and characters of a plain replace; -108 with nothing changed when the characters or
    /// the tables cannot grow.
    OSStatus ReplaceTablesAndChars(SInt32 rangeStart, SInt32 oldLen, SInt32 extra, CAttrObject* inRuler,
        const TReplaceParams& params, UInt32 inSuiteFlags);
    /// The run table's part of an edit, then the paragraph table's (unless the rulers are kept): the paragraph table
    /// is readied first, so that the runs are the one change that can fail, and a failure changes neither table.
    /// The lengths are the paragraph table's.
    /// It is a template so that handing over the run table's change allocates nothing.
    template<typename ReplaceRuns>
    OSStatus ReplaceRunsAndRulers(SInt32 inStart, SInt32 inOldLength, SInt32 inNewLength, CAttrObject* inRuler,
        bool inReplacesRulers, ReplaceRuns&& inReplaceRuns)
    {
        CAttrObject* copy = nullptr;
        if (inReplacesRulers) {
            if (const OSStatus readied = ReadyRulersReplace(inNewLength, inRuler, &copy); readied != noErr)
                return readied;
        }
        const ScopeExit freeUnused([&] {
            if (copy != nullptr)
                copy->Free();
        });
        if (const OSStatus runs = inReplaceRuns(); runs != noErr)
            return runs;
        if (!inReplacesRulers)
            return noErr;
        return ReplaceReadiedRulers(inStart, inOldLength, inNewLength, inRuler, std::exchange(copy, nullptr));
    }
    /// Makes room in the paragraph table for an edit to a new length, with the copy of the ruler that it takes, or
    /// null when the table shares an equal one.
    OSStatus ReadyRulersReplace(SInt32 inNewLength, CAttrObject* inRuler, CAttrObject** outCopy);
    /// The paragraph table's part of an edit that was readied, taking the ruler's copy when there is one.
    OSStatus ReplaceReadiedRulers(
        SInt32 inStart, SInt32 inOldLength, SInt32 inNewLength, CAttrObject* inRuler, CAttrObject* inCopy);
    /// Holds a range to the text, in order; returns its length.
    SInt32 ClampToText(SInt32* ioStart, SInt32* ioEnd) const;
    /// Turns every line terminator of the new text into a space.
    void ReplaceLineTerminators(SInt32 inStart, SInt32 inLength);
    CRunObject* ReplaceRunFor(SInt32 rangeStart, const TReplaceParams& params, Boolean* outTakeCopy);

    CDozaziruduDisplay* fDisplay = nullptr;
    CSelection* fSelection = nullptr;
    CFormatter* fFormatter = nullptr;
    CFrameFormatter* fFrameFormatter = nullptr;
    CRulersRanges* fRulersRanges = nullptr;
    CRunObject* fPendingRun = nullptr;
    CRunObject* fLocalDefaultRun = nullptr;
    Boolean fIsVisible = true;
    Boolean fIsNotEdit = false;
    Boolean fSingleLineSel = false;
    Boolean fMonostyledText = false;
    Boolean fUserCannotModify = false;
    Boolean fAutoIndent = false;
    Boolean fFlattenMovies = false;
    Boolean fDrawSelectionWhenInactive = true;
    Boolean fSingleLineOnly = false;
    Boolean fSingleLineOnlyWithWidth = false;
    SInt32 fSelectedFontSupported = 0;
    Boolean fSingleLevelUndo = false;
    Boolean fIsPxTextView = false;
    Boolean fIsPxTextViewAdm = false;
    Boolean fScrollFrame = true;
    Rect fLocalView {};
    RUVInvalidationProcPtr fRUVInvalidationUPP = nullptr;
    PxRefCon fInvalidationRefCon = 0;
    RUVMouseLocationProcPtr fRUVMouseLocationUPP = nullptr;
    PxRefCon fMouseLocationRefCon = 0;
    RUVScrollProcPtr fRUVScrollUPP = nullptr;
    PxRefCon fScrollRefCon = 0;
    Boolean fIsGroupUndo = false;
    bool fLastUpdateRestyled = false;
    RUVTalvinEventInfo fTalvinEventInfo {};
    CTalvinEventHandler* fTalvinEventHandler = nullptr;
    Boolean fDisableKeyboardSync = false;
    HyperLinkAttributeRecord fNotPressedYetStyle {};
    HyperLinkAttributeRecord fWasPressedButNotPressedNowStyle {};
    HyperLinkAttributeRecord fTrackingStyle {};
    MenuRef fContextualMenu = nullptr;
    CSpellChecker* fSpellChecker = nullptr;
    Boolean fKyPSupport = false;
    Boolean fKyPUpdating = false;
    CCommandObject* fCommandHandler = nullptr;
    RUVMenuSetupProcPtr fMenuSetupCallBack = nullptr;
    OpaqueRUVObject* fRUVDocumentObject = nullptr;
    void* fMenuSetupCallBackData = nullptr;
    RUVActionKeyMapperProcPtr fActionKeyMapperCallback = nullptr;
    void* fActionKeyMapperData = nullptr;
    RUVShouldChangeProcPtr fShouldChangeCallback = nullptr;
    const void* fShouldChangeData = nullptr;
    Boolean fChangeRefused = false;
    RUVDidChangeProcPtr fDidChangeCallback = nullptr;
    const void* fDidChangeData = nullptr;
    /// The frames the text flows into; the display may make them.
    CFrames* fFrames = nullptr;

    static CDozaziruduScrap* fLocalScrap;
};

/// The contextual menu of the library's interface file, made once for the process; null when it cannot be.
MenuRef GetContextualMenuFromBrev();
/// Takes the spelling items and their separators out of a contextual menu, from the last item to the first.
void RemoveSpellCheckingItemsFromContextualMenu(MenuRef inMenu);
