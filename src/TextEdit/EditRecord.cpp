// Edit records made and disposed of, the brackets of every call that draws, the features and the process's hooks.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Compatibility.h>
#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <new>
#include <unordered_set>

namespace {

constexpr SInt32 kInitialLineStarts = 4;
constexpr SInt32 kOffScreenDrawingVersion = 0x1FF;
constexpr SInt16 kSplitCaretBit = 30;

/// A process-wide value made on first use; a value set before then, null too, is the one kept.
template<typename T>
struct LazyValue {
    T value = nullptr;
    // Kept apart from value because null may be set on purpose, so a null value can't tell whether
    // Get has still to make one.
    bool ready = false;

    template<typename Make>
    T Get(Make inMake)
    {
        if (!ready) {
            // If inMake throws, ready stays false and the next Get tries again.
            value = inMake();
            ready = true;
        }
        return value;
    }
    void Set(T inValue)
    {
        value = inValue;
        ready = true;
    }
};

struct ProcessState {
    LazyValue<Handle> scrap;
    SInt32 scrapLength = 0;
    LazyValue<TERecalcHook> recalc;
    LazyValue<TEDoTextHook> doText;
    LazyValue<TEFindWordHook> findWord;
    UInt8 wordRedraw = 0xFF;
    // Holds the records now alive: CommonNew adds a handle, ForgetTEHandle takes it out, and
    // IsLiveTEHandle and RecoverTEHandle search here.
    std::unordered_set<TEHandle> records;
};

ProcessState& State()
{
    static Immortal<ProcessState> sState;
    return *sState;
}

OSStatus RecordTEHandle(TEHandle inTE)
{
    PX_CHECK(!State().records.contains(inTE), "RecordTEHandle_AlreadyRecorded");
    try {
        State().records.insert(inTE);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

void ForgetTEHandle(TEHandle inTE)
{
    // The erase is the check's own expression, so the removal relies on PX_CHECK evaluating it.
    PX_CHECK(State().records.erase(inTE) == 1, "ForgetTEHandle_NotRecorded");
}

// Locks the record, its text and, for a styled record, the five style blocks, so that pointers
// into them stay good while other calls allocate memory. No count is kept: Unlock clears the same
// lock bits whoever set them.
void Lock(TEHandle inTE)
{
    HLock(reinterpret_cast<Handle>(inTE));
    HLock(Rec(inTE).hText);
    if (!IsStyledText(Rec(inTE)))
        return;
    const TEStyleHandle styles = GetStyleHandle(inTE);
    HLock(reinterpret_cast<Handle>(styles));
    HLock(reinterpret_cast<Handle>((**styles).styleTab));
    HLock(reinterpret_cast<Handle>((**styles).lhTab));
    HLock(reinterpret_cast<Handle>((**styles).nullStyle));
    HLock(reinterpret_cast<Handle>((**(**styles).nullStyle).nullScrap));
}

void UnlockHandle(Handle inHandle)
{
    // Writes the state back with just the lock bit cleared, so the handle's other state bits stay
    // as they were.
    HSetState(inHandle, static_cast<SInt8>(HGetState(inHandle) & ~kHandleLockedMask));
}

/// The record itself stays locked: StdExit gives back the state it had on entry.
void Unlock(TEHandle inTE)
{
    UnlockHandle(Rec(inTE).hText);
    if (!IsStyledText(Rec(inTE)))
        return;
    const TEStyleHandle styles = GetStyleHandle(inTE);
    UnlockHandle(reinterpret_cast<Handle>(styles));
    UnlockHandle(reinterpret_cast<Handle>((**styles).styleTab));
    UnlockHandle(reinterpret_cast<Handle>((**styles).lhTab));
    UnlockHandle(reinterpret_cast<Handle>((**styles).nullStyle));
    UnlockHandle(reinterpret_cast<Handle>((**(**styles).nullStyle).nullScrap));
}

// Each block is freed before the one that holds its handle, since that handle could not be read
// afterwards. A null inStyles is allowed, and so is a missing null style.
void FreeStyleData(TEStyleHandle inStyles)
{
    if (inStyles == nullptr)
        return;
    DisposeHandle(reinterpret_cast<Handle>((**inStyles).styleTab));
    DisposeHandle(reinterpret_cast<Handle>((**inStyles).lhTab));
    if (const NullSTHandle null = (**inStyles).nullStyle) {
        DisposeHandle(reinterpret_cast<Handle>((**null).nullScrap));
        DisposeHandle(reinterpret_cast<Handle>(null));
    }
    DisposeHandle(reinterpret_cast<Handle>(inStyles));
}

// Makes what TENew and TEStyleNew share: the record, its dispatch record, an empty text and the
// default hooks, bound to the current port. The record comes back locked, and both callers unlock
// it after filling in their fields. On null, the blocks made so far have been freed again.
TEHandle CommonNew(const Rect* inDestRect, const Rect* inViewRect)
{
    InstallTSMHandlers();
    const auto hTE = reinterpret_cast<TEHandle>(
        NewHandleClear(static_cast<Size>(kLineStartsOffset + kInitialLineStarts * sizeof(SInt16))));
    if (hTE == nullptr)
        return nullptr;
    // Once this succeeds, a later failure has to call ForgetTEHandle before it disposes of the
    // handle, or the set would keep a dead one.
    if (!PX_CHECK(RecordTEHandle(hTE) == noErr, "CommonNew_CantRecord")) {
        DisposeHandle(reinterpret_cast<Handle>(hTE));
        return nullptr;
    }
    const auto dispatch = reinterpret_cast<TEDispatchHandle>(NewHandleClear(sizeof(TEDispatchRec)));
    const Handle text = dispatch != nullptr ? NewHandle(0) : nullptr;
    if (text == nullptr) {
        DisposeHandle(reinterpret_cast<Handle>(dispatch));
        ForgetTEHandle(hTE);
        DisposeHandle(reinterpret_cast<Handle>(hTE));
        return nullptr;
    }
    // te is a reference into this block and calls below allocate memory; without the lock the
    // block could move away under it.
    HLock(reinterpret_cast<Handle>(hTE));
    TERec& te = Rec(hTE);
    te.destRect = *inDestRect;
    te.viewRect = *inViewRect;
    te.hText = text;
    te.hDispatchRec = dispatch;
    GetPort(&te.inPort);
    te.txMode = static_cast<SInt16>(GetPortPenMode(te.inPort));
    InitializeHooks(hTE);
    SettleTextBuffer(nullptr);
    Dispatch(hTE).twoByteCharBuffer = GetScriptManagerVariable(smHasTwoByteScript) != 0 ? 0 : -1;

    SInt32 version = 0;
    // A failed allocation is no error here: fOffScreenData stays null, and TEDispose passes over
    // it.
    if (Gestalt(gestaltSketchaVersion, &version) == noErr && version > kOffScreenDrawingVersion)
        Dispatch(hTE).fOffScreenData = NewHandleClear(sizeof(OffScreenDataRec));
    CheckHooks(*hTE);
    return hTE;
}

template<typename Record>
Handle NewCleared(Size inCount = 1)
{
    return NewHandleClear(static_cast<Size>(sizeof(Record) * inCount));
}

}

SInt32 LineCapacity(TEHandle inTE)
{
    // The line starts fill the end of the record's own block, two bytes each, so a block of
    // kLineStartsOffset + 8 bytes answers 4.
    return static_cast<SInt32>((GetHandleSize(reinterpret_cast<Handle>(inTE)) - kLineStartsOffset) / sizeof(SInt16));
}

TEHandle TENew(const Rect* inDestRect, const Rect* inViewRect)
try {
    PX_REQUIRE(inDestRect != nullptr && inViewRect != nullptr, "TENew_NoRectangles", TEHandle {});
    const TEHandle hTE = CommonNew(inDestRect, inViewRect);
    if (hTE == nullptr)
        return nullptr;
    TERec& te = Rec(hTE);
    FontInfo info;
    GetFontInfo(&info);
    te.fontAscent = info.ascent;
    te.lineHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
    te.txFont = GetPortTextFont(te.inPort);
    te.txFace = GetPortTextFace(te.inPort);
    // A record of one style never takes the size -1 that marks a record with styles, whatever the port has.
    te.txSize = std::max<SInt16>(GetPortTextSize(te.inPort), 0);
    MarkStyle(&te.txFacePad, te.txFont);
    UnlockHandle(reinterpret_cast<Handle>(hTE));
    return hTE;
}
PX_CATCH(nullptr)

TEHandle TEStyleNew(const Rect* inDestRect, const Rect* inViewRect)
try {
    PX_REQUIRE(inDestRect != nullptr && inViewRect != nullptr, "TEStyleNew_NoRectangles", TEHandle {});
    const TEHandle hTE = CommonNew(inDestRect, inViewRect);
    if (hTE == nullptr)
        return nullptr;
    // All five style blocks are made before one is attached, so a failure leaves a record that is
    // still unstyled.
    const auto styles = reinterpret_cast<TEStyleHandle>(
        NewHandleClear(static_cast<Size>(offsetof(TEStyleRec, runs) + 2 * sizeof(StyleRun))));
    const auto table = reinterpret_cast<STHandle>(NewCleared<STElement>());
    const auto heights = reinterpret_cast<LHHandle>(NewCleared<LHElement>());
    const auto null = reinterpret_cast<NullSTHandle>(NewCleared<NullStRec>());
    const auto scrap = reinterpret_cast<StScrpHandle>(
        NewHandleClear(static_cast<Size>(offsetof(StScrpRec, scrpStyleTab) + sizeof(ScrpSTElement))));
    if (styles == nullptr || table == nullptr || heights == nullptr || null == nullptr || scrap == nullptr) {
        for (const auto made : { reinterpret_cast<Handle>(styles), reinterpret_cast<Handle>(table),
                 reinterpret_cast<Handle>(heights), reinterpret_cast<Handle>(null), reinterpret_cast<Handle>(scrap) })
            DisposeHandle(made);
        // txSize is still 0 from the cleared block, so TEDispose takes the record for one without
        // styles and does not look for the blocks that the loop has dealt with.
        TEDispose(hTE);
        return nullptr;
    }
    TERec& te = Rec(hTE);
    // The -1 marks the record as styled, which GetStyleHandle checks, so it is set before
    // InitializeDefaultStyles works on the record.
    te.txSize = -1;
    te.lineHeight = -1;
    te.fontAscent = -1;
    te.clikStuff = kLeadingEdgeHigh;
    te.txStyle = styles;
    (**styles).styleTab = table;
    (**styles).lhTab = heights;
    (**styles).nullStyle = null;
    (**null).nullScrap = scrap;
    InitializeDefaultStyles(hTE);
    (**heights).lhHeight = (**table).stHeight;
    (**heights).lhAscent = (**table).stAscent;
    // Comes after InitializeDefaultStyles, so that the port's foreground colour is the one that
    // the first style keeps.
    GetForeColor(&(**table).stColor);
    UnlockHandle(reinterpret_cast<Handle>(hTE));
    return hTE;
}
PX_CATCH(nullptr)

void TEDispose(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEDispose_NoRecord");
    // Deactivating and settling the text buffer both take the record itself, so they come before
    // its blocks are freed.
    if (Rec(inTE).active != 0)
        DeactivateTE(inTE, true);
    if (CheckFlushTextBuffer(inTE))
        SettleTextBuffer(inTE);
    TEDispatchRec& dispatch = Dispatch(inTE);
    // Only a document marked as allocated for this record is deleted; one that was supplied from
    // elsewhere is left alone.
    if (dispatch.fAllocatedTSMDocument && dispatch.fTSMDocument != nullptr) {
        FixTSMDocument(dispatch.fTSMDocument);
        DeactivateTSMDocument(dispatch.fTSMDocument);
        DeleteTSMDocument(dispatch.fTSMDocument);
    }
    for (TEInlineHoleRec* hole = dispatch.fInlineHoleList; hole != nullptr;) {
        TEInlineHoleRec* next = hole->fNext;
        if (hole->fHiRangeSize > 0)
            DisposeHandle(hole->fHiliteRange);
        DisposePtr(reinterpret_cast<Ptr>(hole));
        hole = next;
    }
    if (IsStyledText(Rec(inTE)))
        FreeStyleData(GetStyleHandle(inTE));
    if (Dispatch(inTE).fOffScreenData != nullptr) {
        DisposeOffScrWorld(inTE);
        DisposeHandle(Dispatch(inTE).fOffScreenData);
    }
    DisposeHandle(reinterpret_cast<Handle>(Rec(inTE).hDispatchRec));
    DisposeHandle(Rec(inTE).hText);
    // Leaves the set before the block is freed: the Memory Manager may hand out the same handle
    // value again, and RecordTEHandle checks that a new one is not listed yet.
    ForgetTEHandle(inTE);
    DisposeHandle(reinterpret_cast<Handle>(inTE));
}
PX_CATCH()

bool IsLiveTEHandle(TEHandle inTE)
{
    // Compares the handle's value without dereferencing it, so it can be asked about a handle that
    // was already disposed of.
    return inTE != nullptr && State().records.contains(inTE);
}

void TEInit() { }

OSErr INIT_TextEditing(void*)
{
    return noErr;
}

void TERM_TextEditing()
try {
    DiscardTextBuffer();
}
PX_CATCH()

SInt16 TEFeatureFlag(SInt16 inFeature, SInt16 inAction, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr && inFeature >= 0 && inFeature < 32, "TEFeatureFlag_BadArgument", SInt16 {});
    // Read before the change, so the caller gets the old setting; an action other than set or
    // clear only asks.
    const bool before = GetFeatureFlag(inTE, inFeature);
    if (inAction == kTEFeatureSet || inAction == kTEFeatureClear)
        SetFeatureFlag(inTE, inFeature, inAction == kTEFeatureSet);
    return before;
}
PX_CATCH(SInt16 {})

bool GetFeatureFlag(TEHandle inTE, SInt16 inFeature)
{
    return (static_cast<UInt32>(Dispatch(inTE).newTEFlags) >> inFeature & 1) != 0;
}

void SetFeatureFlag(TEHandle inTE, SInt16 inFeature, bool inValue)
{
    auto flags = static_cast<UInt32>(Dispatch(inTE).newTEFlags);
    flags = inValue ? flags | 1u << inFeature : flags & ~(1u << inFeature);
    Dispatch(inTE).newTEFlags = static_cast<SInt32>(flags);
}

// Saves the port's settings and the record's handle state in theRecord, then makes the record's
// port current and limits drawing to viewRect. Each call needs one StdExit with the same
// theRecord; TEEntry pairs the two.
void StdEntry(TETempRecord* theRecord, bool inDoLock, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    GetPort(&theRecord->fCurrentPort);
    SetPort(te.inPort);
    theRecord->fCurClip = NewRgn();
    // Without a region to save the clip in, the clip is not changed, since StdExit could not put
    // it back.
    if (theRecord->fCurClip != nullptr) {
        GetClip(theRecord->fCurClip);
        if (const RgnHandle view = NewRgn()) {
            RectRgn(view, &te.viewRect);
            SectRgn(view, theRecord->fCurClip, view);
            SetClip(view);
            DisposeRgn(view);
        }
    }
    // Taken before Lock, so that StdExit gives back the state the caller had, locked or not.
    theRecord->fMemoryState = HGetState(reinterpret_cast<Handle>(inTE));
    GetForeColor(&theRecord->fForeColor);
    theRecord->fPortFont = GetPortTextFont(te.inPort);
    theRecord->fPortSize = GetPortTextSize(te.inPort);
    theRecord->fPortFace = GetPortTextFace(te.inPort);
    theRecord->fPortMode = GetPortTextMode(te.inPort);
    theRecord->fLocked = inDoLock;
    if (inDoLock)
        Lock(inTE);
    if (IsUnstyledText(te)) {
        TextFont(te.txFont);
        TextSize(te.txSize);
        TextFace(te.txFace);
    }
    // The text handle's size is the length, but a record holds at most kTEMaxLength bytes, counted in a signed
    // 16-bit field: a handle that the caller grew past that keeps its first kTEMaxLength bytes (the exit cuts it),
    // where the length would otherwise wrap to a negative count.
    te.teLength = static_cast<SInt16>(std::min<Size>(GetHandleSize(te.hText), kTEMaxLength));
    CleanupSelection(te);
}

void StdExit(TETempRecord* theRecord, TEHandle inTE)
{
    // These calls act on the current port, so they run while the record's port is still current;
    // the caller's port comes back last.
    TextFont(theRecord->fPortFont);
    TextSize(theRecord->fPortSize);
    TextFace(theRecord->fPortFace);
    TextMode(theRecord->fPortMode);
    RGBForeColor(&theRecord->fForeColor);
    if (theRecord->fCurClip != nullptr) {
        SetClip(theRecord->fCurClip);
        DisposeRgn(theRecord->fCurClip);
        theRecord->fCurClip = nullptr;
    }
    if (theRecord->fLocked)
        Unlock(inTE);
    HSetState(reinterpret_cast<Handle>(inTE), theRecord->fMemoryState);
    // Cuts the text handle to teLength, because the next StdEntry takes the length from the
    // handle's size again.
    ResizeKeepingState(Rec(inTE).hText, Rec(inTE).teLength);
    SetPort(theRecord->fCurrentPort);
}

void CheckHooks(TEPtr inTE)
{
    PX_CHECK(inTE != nullptr && inTE->hDispatchRec != nullptr, "CheckHooks_NoDispatchRecord");
    if (inTE == nullptr || inTE->hDispatchRec == nullptr)
        return;
    const TEDispatchRec& dispatch = **inTE->hDispatchRec;
    PX_CHECK(dispatch.eolHook != nullptr && dispatch.drawHook != nullptr && dispatch.widthHook != nullptr
            && dispatch.hitTestHook != nullptr && dispatch.nWidthHook != nullptr && dispatch.textWidthHook != nullptr,
        "CheckHooks_MissingHook");
}

TEEntry::TEEntry(TEHandle inTE, bool inLock)
    : fTE(inTE)
{
    // Tying the pair to a scope makes StdExit run after an early return or an exception too. The
    // record has to outlive this object, as the destructor still uses it.
    StdEntry(&fSaved, inLock, inTE);
}

TEEntry::~TEEntry()
{
    StdExit(&fSaved, fTE);
}

// Leaves 0 <= selStart <= selEnd <= teLength, so teLength has to be right beforehand. With a
// length of 10, a selection of -1 to -1 becomes 0 to 10, since a negative end means the end of the
// text; 8 to 3 becomes 3 to 8, and 20 to 25 becomes 10 to 10.
void CleanupSelection(TERec& ioTE)
{
    if (ioTE.selStart < 0)
        ioTE.selStart = 0;
    ioTE.selStart = std::min(ioTE.selStart, ioTE.teLength);
    if (ioTE.selEnd < 0)
        ioTE.selEnd = ioTE.teLength;
    ioTE.selEnd = std::min(ioTE.selEnd, ioTE.teLength);
    if (ioTE.selStart > ioTE.selEnd)
        std::swap(ioTE.selStart, ioTE.selEnd);
}

OSErr ResizeKeepingState(Handle ioHandle, Size inSize)
{
    const SInt8 state = HGetState(ioHandle);
    UnlockHandle(ioHandle);
    SetHandleSize(ioHandle, inSize);
    // Read before HSetState, which sets MemError itself.
    const OSErr err = MemError();
    HSetState(ioHandle, state);
    return err;
}

OSErr DoHandleSize(Handle ioHandle, Size inUsed, Size inMore, Size inSlack, bool inDoLock)
{
    // A handle that fits exactly is grown as well. With 100 used, 20 more and a slack of 64, a
    // size of 121 is left alone, while 120 is grown to 184.
    if (GetHandleSize(ioHandle) > inUsed + inMore)
        return noErr;
    if (inDoLock)
        UnlockHandle(ioHandle);
    SetHandleSize(ioHandle, inUsed + inMore + inSlack);
    const OSErr err = MemError();
    if (inDoLock)
        HLock(ioHandle);
    return err;
}

TEHandle RecoverTEHandle(TEPtr inTE)
{
    TEHandle found = nullptr;
    for (const TEHandle hTE : State().records) {
        // A TEPtr is the address in the handle's master pointer, so it has to be the record's
        // present one; an address kept from before the block moved matches no record here.
        if (*hTE == inTE)
            found = hTE;
    }
    return found != nullptr ? found : reinterpret_cast<TEHandle>(RecoverHandle(reinterpret_cast<Ptr>(inTE)));
}

TEStyleHandle GetStyleHandle(TEHandle inTE)
{
    PX_CHECK(IsStyledText(Rec(inTE)), "GetStyleHandle_Unstyled");
    return Rec(inTE).txStyle;
}

TEStyleRec& StyleRec(TEHandle inTE)
{
    return **GetStyleHandle(inTE);
}

STElement* GetStyleTable(TEStylePtr inStyles)
{
    return *inStyles->styleTab;
}

LHElement* GetLHTable(TEStylePtr inStyles)
{
    return *inStyles->lhTab;
}

STElement* StyleTable(TEHandle inTE)
{
    return GetStyleTable(&StyleRec(inTE));
}

LHElement* LineHeights(TEHandle inTE)
{
    return GetLHTable(&StyleRec(inTE));
}

StScrpHandle NullScrap(TEHandle inTE)
{
    return (**StyleRec(inTE).nullStyle).nullScrap;
}

void SetLeadingEdgeClick(TEHandle inTE, bool inIsLeadingEdge)
{
    TERec& te = Rec(inTE);
    // The high byte holds the edge of the last click; the low byte, which CallTEDoCaret sets for
    // the caret, is kept.
    te.clikStuff = static_cast<SInt16>((te.clikStuff & 0x00FF) | (inIsLeadingEdge ? kLeadingEdgeHigh : 0));
}

bool HadLeadingEdgeClick(TEHandle inTE)
{
    return (static_cast<UInt16>(Rec(inTE).clikStuff) >> 8) != 0;
}

bool UserWantsSplitCaret()
{
    return (static_cast<UInt64>(GetScriptManagerVariable(smGenFlags)) >> kSplitCaretBit & 1) != 0;
}

bool IsBidiSystem()
{
    return (GetScriptManagerVariable(smBidirect) & 0xFF) != 0;
}

Handle TEScrapHandle()
try {
    return State().scrap.Get([] { return NewHandle(0); });
}
PX_CATCH(nullptr)

bool HasTEScrapHandle()
{
    return State().scrap.value != nullptr;
}

Handle TEGetScrapHandle()
try {
    return TEScrapHandle();
}
PX_CATCH(nullptr)

void TESetScrapHandle(Handle inHandle)
try {
    // The former handle is not disposed of, and the scrap length stays as it was until
    // TESetScrapLength changes it.
    State().scrap.Set(inHandle);
}
PX_CATCH()

SInt32 TEGetScrapLength()
try {
    return State().scrapLength;
}
PX_CATCH(SInt32 {})

void TESetScrapLength(SInt32 inLength)
try {
    State().scrapLength = inLength;
}
PX_CATCH()

TERecalcHook TEGetRecalcHook()
try {
    return State().recalc.Get([] { return TERecalcHook { DefaultTERecalc }; });
}
PX_CATCH(nullptr)

void TESetRecalcHook(TERecalcHook inHook)
try {
    // Null is kept as null and not replaced by the default; CallTERecalc then runs the built-in
    // routine. The other two hooks set here work alike.
    State().recalc.Set(inHook);
}
PX_CATCH()

TEDoTextHook TEGetDoTextHook()
try {
    return State().doText.Get([] { return TEDoTextHook { DefaultTEDoText }; });
}
PX_CATCH(nullptr)

void TESetDoTextHook(TEDoTextHook inHook)
try {
    State().doText.Set(inHook);
}
PX_CATCH()

TEFindWordHook TEGetFindWordHook()
try {
    return State().findWord.Get([] { return TEFindWordHook { DefaultTEFindWord }; });
}
PX_CATCH(nullptr)

void TESetFindWordHook(TEFindWordHook inHook)
try {
    State().findWord.Set(inHook);
}
PX_CATCH()

UInt8 LMGetWordRedraw()
try {
    return State().wordRedraw;
}
PX_CATCH(UInt8 {})

void LMSetWordRedraw(UInt8 inValue)
try {
    State().wordRedraw = inValue;
}
PX_CATCH()
