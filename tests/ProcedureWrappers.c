// The wrappers of the procedure types as an application written in C reaches them through the public headers: each
// kind of procedure is wrapped with its New call, called through its Invoke call and let go with its Dispose call.
// The procedure hears its first and last arguments as given, and its result comes back through Invoke.

#include <Plexa/Plexa.h>

#include <stdint.h>
#include <stdio.h>

// Runs one small test for each kind of procedure pointer and exits with 1 if one of them fails.
// Every test pairs a procedure with a Try function: the Try function wraps the procedure, invokes
// it with marked first and last arguments and disposes of the wrapper, while the procedure reports
// what it received to Heard. Heard stores this in three static variables, and CalledWith compares
// them with what was sent and clears them for the next test. The kKinds table lists the tests, and
// main runs them in order and names those that fail.
enum {
    // Small enough to pass unchanged through SInt16, OSErr, OSStatus and float, and not 0, so a
    // result of noErr or a cleared argument cannot be mistaken for it.
    kNumber = 41,
    // Differs from kNumber for the test that sends kNumber as an argument and needs another value
    // as its result.
    kOtherNumber = 42
};

// Only the addresses of these two matter. They are distinct and not null, so they can stand in for
// any pointer or reference type, as long as the procedures compare them and do not follow them.
static char sFirstMark;
static char sLastMark;
#define FIRST ((void*)&sFirstMark)
#define LAST ((void*)&sLastMark)

// Counted rather than flagged, so that a procedure called twice fails as surely as one that is not
// called.
static int sCalls = 0;
static intptr_t sFirst = 0;
static intptr_t sLast = 0;

// Each procedure calls this exactly once. A second call would overwrite the arguments of the
// first, but the count would still give it away.
static void Heard(intptr_t inFirst, intptr_t inLast)
{
    ++sCalls;
    sFirst = inFirst;
    sLast = inLast;
}

/// True when the procedure was called once, with these first and last arguments, and its result came back.
static int CalledWith(int inResultCameBack, intptr_t inFirst, intptr_t inLast)
{
    // Evaluated before the reset below, which runs on failure too, so that one failing test does
    // not spoil the next.
    const int passed = inResultCameBack && sCalls == 1 && sFirst == inFirst && sLast == inLast;
    sCalls = 0;
    sFirst = sLast = 0;
    return passed;
}

// Turns pointers and numbers alike into intptr_t, so that one pair of variables serves every
// signature.
#define MARK(value) ((intptr_t)(value))

static Boolean ModalFilter(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit)
{
    (void)ioEvent;
    // The event between the two is passed as NULL and not looked at. Arguments in the middle are
    // mostly left unchecked in this way.
    Heard(MARK(inDialog), MARK(ioItemHit));
    return true;
}

static int TryModalFilter(void)
{
    // The order here holds for all the Try functions: the result is saved before the wrapper is
    // disposed of, and the wrapper is not used afterwards. CalledWith comes last because it clears
    // the record.
    ModalFilterUPP upp = NewModalFilterUPP(ModalFilter);
    const Boolean result = InvokeModalFilterUPP((DialogRef)FIRST, NULL, (DialogItemIndex*)LAST, upp);
    DisposeModalFilterUPP(upp);
    return CalledWith(result == true, MARK(FIRST), MARK(LAST));
}

static OSErr DragInput(Point* ioMouse, SInt16* ioModifiers, void* inRefCon, DragRef inDrag)
{
    (void)ioModifiers, (void)inRefCon;
    Heard(MARK(ioMouse), MARK(inDrag));
    // As an error code 41 is not noErr, so an Invoke call that dropped the result and gave 0 would
    // fail the test.
    return kNumber;
}

static int TryDragInput(void)
{
    DragInputUPP upp = NewDragInputUPP(DragInput);
    const OSErr result = InvokeDragInputUPP((Point*)FIRST, NULL, NULL, (DragRef)LAST, upp);
    DisposeDragInputUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static OSErr DragDrawing(SInt16 inMessage, RgnHandle inShowRegion, Point inShowOrigin, RgnHandle inHideRegion,
    Point inHideOrigin, void* inRefCon, DragRef inDrag)
{
    (void)inShowRegion, (void)inShowOrigin, (void)inHideRegion, (void)inRefCon;
    // Adds a field of the second Point to the message, so that one number vouches for both. The
    // message is 41 and h is 1, which makes 42.
    Heard(inMessage + inHideOrigin.h, MARK(inDrag));
    return kNumber;
}

static int TryDragDrawing(void)
{
    // Point lists v first, so this is v 0 and h 1. Had the two fields changed places on the way,
    // the sum in DragDrawing would be 41 and not the expected 42.
    const Point origin = { 0, 1 };
    DragDrawingUPP upp = NewDragDrawingUPP(DragDrawing);
    const OSErr result = InvokeDragDrawingUPP(kNumber, NULL, origin, NULL, origin, NULL, (DragRef)LAST, upp);
    DisposeDragDrawingUPP(upp);
    return CalledWith(result == kNumber, kNumber + 1, MARK(LAST));
}

static OSStatus ControlContent(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent)
{
    (void)inGlobalMouse, (void)inRequest, (void)outContentProvided;
    // The mouse position is a structure passed by value between the two marked arguments, so the
    // last one arrives intact only if the Point takes up its proper place.
    Heard(MARK(inControl), MARK(ioHelpContent));
    return kNumber;
}

static int TryControlContent(void)
{
    const Point mouse = { 0, 0 };
    HMControlContentUPP upp = NewHMControlContentUPP(ControlContent);
    // NULL goes in for the provided type, which is fine here because ControlContent does not write
    // to it.
    const OSStatus result =
        InvokeHMControlContentUPP((ControlRef)FIRST, mouse, kHMSupplyContent, NULL, (HMHelpContentRec*)LAST, upp);
    DisposeHMControlContentUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static OSStatus WindowContent(WindowRef inWindow, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent)
{
    (void)inGlobalMouse, (void)inRequest, (void)outContentProvided;
    // Same shape as ControlContent but with a window in front, and wrapped by calls of its own, so
    // it needs its own test.
    Heard(MARK(inWindow), MARK(ioHelpContent));
    return kNumber;
}

static int TryWindowContent(void)
{
    const Point mouse = { 0, 0 };
    HMWindowContentUPP upp = NewHMWindowContentUPP(WindowContent);
    const OSStatus result =
        InvokeHMWindowContentUPP((WindowRef)FIRST, mouse, kHMSupplyContent, NULL, (HMHelpContentRec*)LAST, upp);
    DisposeHMWindowContentUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static OSStatus MenuTitleContent(MenuRef inMenu, HMContentRequest inRequest, HMContentProvidedType* outContentProvided,
    HMHelpContentRec* ioHelpContent)
{
    (void)inRequest, (void)outContentProvided;
    // Menu titles get no mouse position, so this procedure has four parameters where the control
    // and window ones have five.
    Heard(MARK(inMenu), MARK(ioHelpContent));
    return kNumber;
}

static int TryMenuTitleContent(void)
{
    HMMenuTitleContentUPP upp = NewHMMenuTitleContentUPP(MenuTitleContent);
    const OSStatus result =
        InvokeHMMenuTitleContentUPP((MenuRef)FIRST, kHMSupplyContent, NULL, (HMHelpContentRec*)LAST, upp);
    DisposeHMMenuTitleContentUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static OSStatus MenuItemContent(const MenuTrackingData* inTrackingData, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent)
{
    (void)inRequest, (void)outContentProvided;
    // The tracking data is a bare marker, not a filled structure, so only its address may be used.
    Heard(MARK(inTrackingData), MARK(ioHelpContent));
    return kNumber;
}

static int TryMenuItemContent(void)
{
    HMMenuItemContentUPP upp = NewHMMenuItemContentUPP(MenuItemContent);
    const OSStatus result = InvokeHMMenuItemContentUPP(
        (const MenuTrackingData*)FIRST, kHMSupplyContent, NULL, (HMHelpContentRec*)LAST, upp);
    DisposeHMMenuItemContentUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static void ListDefinition(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell inCell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList)
{
    (void)inSelected, (void)inRect, (void)inDataOffset, (void)inDataLength;
    // The message and the row of the cell are added, 41 + 1 = 42, to check a number and a
    // structure passed by value in one go.
    Heard(inMessage + inCell.v, MARK(inList));
}

static int TryListDefinition(void)
{
    // A Cell is laid out like a Point, v first, so this is row 1 and column 0. DragDrawing checks
    // h in the same way, this one v.
    const Cell cell = { 1, 0 };
    ListDefUPP upp = NewListDefUPP(ListDefinition);
    InvokeListDefUPP(kNumber, false, NULL, cell, 0, 0, (ListHandle)LAST, upp);
    DisposeListDefUPP(upp);
    // The procedure returns nothing, so there is no result to compare and true is passed in its
    // place. The other void procedures do the same.
    return CalledWith(true, kNumber + 1, MARK(LAST));
}

static Boolean ListClickLoop(void)
{
    // There are no arguments to hear. Since 0 is also what the cleared record holds, this test
    // rests on the call count and the result alone.
    Heard(0, 0);
    return true;
}

static int TryListClickLoop(void)
{
    ListClickLoopUPP upp = NewListClickLoopUPP(ListClickLoop);
    const Boolean result = InvokeListClickLoopUPP(upp);
    DisposeListClickLoopUPP(upp);
    return CalledWith(result == true, 0, 0);
}

static SInt16 ListSearch(Ptr inCellData, Ptr inPattern, SInt16 inCellLength, SInt16 inPatternLength)
{
    (void)inPattern, (void)inCellLength;
    // The last argument is a length and not a pointer, so it is heard as a plain number.
    Heard(MARK(inCellData), inPatternLength);
    return kOtherNumber;
}

static int TryListSearch(void)
{
    ListSearchUPP upp = NewListSearchUPP(ListSearch);
    // Sends 41 as the pattern length and expects 42 back, so a wrapper that handed back its
    // argument as the result would be noticed.
    const SInt16 result = InvokeListSearchUPP((Ptr)FIRST, NULL, 0, kNumber, upp);
    DisposeListSearchUPP(upp);
    return CalledWith(result == kOtherNumber, MARK(FIRST), kNumber);
}

static ControlKeyFilterResult KeyFilter(
    ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode, EventModifiers* ioModifiers)
{
    (void)ioKeyCode, (void)ioCharCode;
    Heard(MARK(inControl), MARK(ioModifiers));
    // The result is an enumerated value, and TryKeyFilter compares it with the same constant
    // instead of kNumber.
    return kControlKeyFilterPassKey;
}

static int TryKeyFilter(void)
{
    ControlKeyFilterUPP upp = NewControlKeyFilterUPP(KeyFilter);
    const ControlKeyFilterResult result =
        InvokeControlKeyFilterUPP((ControlRef)FIRST, NULL, NULL, (EventModifiers*)LAST, upp);
    DisposeControlKeyFilterUPP(upp);
    return CalledWith(result == kControlKeyFilterPassKey, MARK(FIRST), MARK(LAST));
}

static void TextValidation(ControlRef inControl)
{
    // The only argument is both the first and the last, so it is heard twice and TryTextValidation
    // expects FIRST in both places.
    Heard(MARK(inControl), MARK(inControl));
}

static int TryTextValidation(void)
{
    ControlEditTextValidationUPP upp = NewControlEditTextValidationUPP(TextValidation);
    InvokeControlEditTextValidationUPP((ControlRef)FIRST, upp);
    DisposeControlEditTextValidationUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(FIRST));
}

static Boolean UnicodePostUpdate(UniCharArrayHandle inUniText, UniCharCount inUniTextLength,
    UniCharArrayOffset inIHiliteStart, UniCharArrayOffset inIHiliteEnd, PxRefCon inRefCon)
{
    (void)inUniTextLength, (void)inIHiliteStart, (void)inIHiliteEnd;
    // The reference constant is a number type, so it needs no MARK here. The caller does need one,
    // to turn the LAST pointer into a number.
    Heard(MARK(inUniText), inRefCon);
    return true;
}

static int TryUnicodePostUpdate(void)
{
    EditUnicodePostUpdateUPP upp = NewEditUnicodePostUpdateUPP(UnicodePostUpdate);
    const Boolean result = InvokeEditUnicodePostUpdateUPP((UniCharArrayHandle)FIRST, 0, 0, 0, MARK(LAST), upp);
    DisposeEditUnicodePostUpdateUPP(upp);
    return CalledWith(result == true, MARK(FIRST), MARK(LAST));
}

static void PreUpdate(struct TERec** inTextH, PxRefCon inRefCon)
{
    // The text handle is only compared. There is no text record behind it.
    Heard(MARK(inTextH), inRefCon);
}

static int TryPreUpdate(void)
{
    TSMTEPreUpdateUPP upp = NewTSMTEPreUpdateUPP(PreUpdate);
    InvokeTSMTEPreUpdateUPP((struct TERec**)FIRST, MARK(LAST), upp);
    DisposeTSMTEPreUpdateUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static void PostUpdate(struct TERec** inTextH, SInt32 inFixLength, SInt32 inInputAreaStart, SInt32 inInputAreaEnd,
    SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inRefCon)
{
    (void)inFixLength, (void)inInputAreaStart, (void)inInputAreaEnd, (void)inPinStart;
    // Adds the last of the five lengths and positions to the reference constant. Both have to
    // arrive in their own places for the sum to be right.
    Heard(MARK(inTextH), inRefCon + inPinEnd);
}

static int TryPostUpdate(void)
{
    TSMTEPostUpdateUPP upp = NewTSMTEPostUpdateUPP(PostUpdate);
    InvokeTSMTEPostUpdateUPP((struct TERec**)FIRST, 0, 0, 0, 0, kNumber, MARK(LAST), upp);
    DisposeTSMTEPostUpdateUPP(upp);
    // The sum is made on integers, after MARK, and so matches the one in PostUpdate: the address
    // of the last marker plus 41.
    return CalledWith(true, MARK(FIRST), MARK(LAST) + kNumber);
}

static void ButtonDraw(const Rect* inBounds, ThemeButtonKind inKind, const PxThemeButtonDrawInfo* inInfo,
    PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice, DwContextRef inContext)
{
    (void)inKind, (void)inInfo, (void)inUserData, (void)inDepth, (void)inIsColorDevice;
    // The user data comes before the context in this signature. It is sent as 0 and ignored, and
    // the context is the marked last argument.
    Heard(MARK(inBounds), MARK(inContext));
}

static int TryButtonDraw(void)
{
    ThemeButtonDrawWithContextUPP upp = NewThemeButtonDrawWithContextUPP(ButtonDraw);
    InvokeThemeButtonDrawWithContextUPP((const Rect*)FIRST, 0, NULL, 0, 0, false, (DwContextRef)LAST, upp);
    DisposeThemeButtonDrawWithContextUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

/// The menu item, menu title and window title procedures have one shape.
static void TitleDraw(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext)
{
    (void)inDepth, (void)inIsColorDevice, (void)inUserData;
    // Three Try functions wrap this procedure, each through another set of New, Invoke and Dispose
    // calls. A change to its parameters has to suit all three types.
    Heard(MARK(inBounds), MARK(inContext));
}

static int TryMenuItemDraw(void)
{
    MenuItemDrawingWithContextUPP upp = NewMenuItemDrawingWithContextUPP(TitleDraw);
    InvokeMenuItemDrawingWithContextUPP((const Rect*)FIRST, 0, false, 0, (DwContextRef)LAST, upp);
    DisposeMenuItemDrawingWithContextUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static int TryMenuTitleDraw(void)
{
    MenuTitleDrawingWithContextUPP upp = NewMenuTitleDrawingWithContextUPP(TitleDraw);
    InvokeMenuTitleDrawingWithContextUPP((const Rect*)FIRST, 0, false, 0, (DwContextRef)LAST, upp);
    DisposeMenuTitleDrawingWithContextUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static int TryWindowTitleDraw(void)
{
    WindowTitleDrawingWithContextUPP upp = NewWindowTitleDrawingWithContextUPP(TitleDraw);
    InvokeWindowTitleDrawingWithContextUPP((const Rect*)FIRST, 0, false, 0, (DwContextRef)LAST, upp);
    DisposeWindowTitleDrawingWithContextUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static void TabTitleDraw(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection, SInt16 inDepth,
    Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext)
{
    (void)inStyle, (void)inDirection, (void)inDepth, (void)inIsColorDevice, (void)inUserData;
    // Tabs add a style and a direction after the bounds, which is why TitleDraw cannot serve here
    // as well.
    Heard(MARK(inBounds), MARK(inContext));
}

static int TryTabTitleDraw(void)
{
    ThemeTabTitleDrawWithContextUPP upp = NewThemeTabTitleDrawWithContextUPP(TabTitleDraw);
    InvokeThemeTabTitleDrawWithContextUPP((const Rect*)FIRST, 0, 0, 0, false, 0, (DwContextRef)LAST, upp);
    DisposeThemeTabTitleDrawWithContextUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static KyStringRef ActionKeyMapper(KyStringRef iActionKey, UInt32 iCommandID, void* iUserData)
{
    (void)iCommandID;
    Heard(MARK(iActionKey), MARK(iUserData));
    // Returns a marker and not a real string, so the result may be compared but not used or
    // released. It differs from the first argument, so an Invoke call that handed back the action
    // key would fail.
    return (KyStringRef)LAST;
}

static int TryActionKeyMapper(void)
{
    RUVActionKeyMapperUPP upp = NewRUVActionKeyMapperUPP(ActionKeyMapper);
    const KyStringRef result = InvokeRUVActionKeyMapperUPP((KyStringRef)FIRST, 0, LAST, upp);
    DisposeRUVActionKeyMapperUPP(upp);
    return CalledWith(result == (KyStringRef)LAST, MARK(FIRST), MARK(LAST));
}

static Boolean DataFilter(RUVDataType iDataType, RUVOffset iStartOffset, RUVOffset iEndOffset, RUVObject iRUVObject,
    UInt32 iDataReference, RUVDataSource iDataSource, const EventRecord* iEvent, RUVObjectRefcon iObjectRefCon)
{
    (void)iStartOffset, (void)iEndOffset, (void)iRUVObject, (void)iDataReference, (void)iDataSource, (void)iEvent;
    // The first argument is a type code, so kNumber stands in for it and is heard as a number.
    Heard(iDataType, MARK(iObjectRefCon));
    return true;
}

static int TryDataFilter(void)
{
    RUVIncomingDataFilterUPP upp = NewRUVIncomingDataFilterUPP(DataFilter);
    const Boolean result = InvokeRUVIncomingDataFilterUPP(kNumber, 0, 0, NULL, 0, 0, NULL, LAST, upp);
    DisposeRUVIncomingDataFilterUPP(upp);
    return CalledWith(result == true, kNumber, MARK(LAST));
}

static void Invalidation(const Rect* iInvalidatedArea, PxRefCon iRefCon)
{
    // The area is passed by pointer and only its address is heard, so no rectangle is needed in
    // the test.
    Heard(MARK(iInvalidatedArea), iRefCon);
}

static int TryInvalidation(void)
{
    RUVInvalidationUPP upp = NewRUVInvalidationUPP(Invalidation);
    InvokeRUVInvalidationUPP((const Rect*)FIRST, MARK(LAST), upp);
    DisposeRUVInvalidationUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static void MouseLocation(Boolean isGlobalToLocal, Point iPoint, PxRefCon iRefCon)
{
    (void)iPoint;
    // Hears the flag as a number: true is expected as 1, and a false that slipped in would be
    // heard as 0.
    Heard(isGlobalToLocal, iRefCon);
}

static int TryMouseLocation(void)
{
    RUVMouseLocationUPP upp = NewRUVMouseLocationUPP(MouseLocation);
    const Point where = { 0, 0 };
    InvokeRUVMouseLocationUPP(true, where, MARK(LAST), upp);
    DisposeRUVMouseLocationUPP(upp);
    return CalledWith(true, true, MARK(LAST));
}

static void Scroll(float iHPix, float iVPix, const DwRect* iScrollRect, PxRefCon iRefCon)
{
    (void)iVPix, (void)iScrollRect;
    // The cast cuts off any fraction, but 41 has an exact float form, so it comes back as 41.
    Heard((intptr_t)iHPix, iRefCon);
}

static int TryScroll(void)
{
    RUVScrollUPP upp = NewRUVScrollUPP(Scroll);
    // The marked reference constant follows two floats and a pointer, so this test mixes
    // floating-point and integer arguments in one call.
    InvokeRUVScrollUPP((float)kNumber, 0.0f, NULL, MARK(LAST), upp);
    DisposeRUVScrollUPP(upp);
    return CalledWith(true, kNumber, MARK(LAST));
}

static void ScrollInfo(SInt32 iValue, SInt32 iMaximumValue, UInt32 iScrollBarOrientation, PxRefCon iRefCon)
{
    (void)iMaximumValue, (void)iScrollBarOrientation;
    // A signed value leads here. It is 41 again, and the maximum and the orientation are sent as 0
    // and ignored.
    Heard(iValue, iRefCon);
}

static int TryScrollInfo(void)
{
    RUVScrollInfoUPP upp = NewRUVScrollInfoUPP(ScrollInfo);
    InvokeRUVScrollInfoUPP(kNumber, 0, 0, MARK(LAST), upp);
    DisposeRUVScrollInfoUPP(upp);
    return CalledWith(true, kNumber, MARK(LAST));
}

static const UniChar* ShouldChange(SInt32 inStart, SInt32 inEnd, const UniChar* inCandidateText, SInt32 inCharCount,
    const void* inRefcon, SInt32* outCharCount, Boolean* outCancelEdit)
{
    (void)inEnd, (void)inCharCount, (void)inRefcon, (void)outCharCount;
    Heard(inStart, MARK(outCancelEdit));
    // Hands back the third argument, so the result also shows that this middle one arrived.
    // TryShouldChange sends FIRST there and 41 as the start.
    return inCandidateText;
}

static int TryShouldChange(void)
{
    RUVShouldChangeInRangeUPP upp = NewRUVShouldChangeInRangeUPP(ShouldChange);
    // The last argument is the marker in the guise of a Boolean pointer, so ShouldChange compares
    // it and must not write a cancel flag through it.
    const UniChar* result =
        InvokeRUVShouldChangeInRangeUPP(kNumber, 0, (const UniChar*)FIRST, 0, NULL, NULL, (Boolean*)LAST, upp);
    DisposeRUVShouldChangeInRangeUPP(upp);
    return CalledWith(result == (const UniChar*)FIRST, kNumber, MARK(LAST));
}

static void DidChange(const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart, SInt32 inInlineEnd,
    const void* inRefcon)
{
    (void)inCharCount, (void)inInlineStart, (void)inInlineEnd;
    // This reference constant is a pointer to const, not a number, so it takes MARK here and LAST
    // is passed without one.
    Heard(MARK(inUnconfirmedText), MARK(inRefcon));
}

static int TryDidChange(void)
{
    RUVDidChangeUPP upp = NewRUVDidChangeUPP(DidChange);
    InvokeRUVDidChangeUPP((const UniChar*)FIRST, 0, 0, 0, LAST, upp);
    DisposeRUVDidChangeUPP(upp);
    return CalledWith(true, MARK(FIRST), MARK(LAST));
}

static OSStatus Find(const RUVMatchTextRecord* iMatchData, RUVDataType iDataType, RUVMatchOptions iMatchOptions,
    const UniChar* iSearchTextPtr, TextEncoding iEncoding, RUVOffset iAbsStartOffset, UniCharCount iLength,
    RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset, Boolean* oFound, PxRefCon iRefCon)
{
    (void)iDataType, (void)iMatchOptions, (void)iSearchTextPtr, (void)iEncoding, (void)iAbsStartOffset;
    (void)iLength, (void)oStartMatchOffset, (void)oEndMatchOffset, (void)oFound;
    // The reference constant is the last of eleven parameters, the longest list in these tests, so
    // it shows that arguments far down the list keep their places.
    Heard(MARK(iMatchData), iRefCon);
    return kNumber;
}

static int TryFind(void)
{
    RUVFindUPP upp = NewRUVFindUPP(Find);
    // The three output pointers are NULL, so Find must return without reporting a match.
    const OSStatus result =
        InvokeRUVFindUPP((const RUVMatchTextRecord*)FIRST, 0, 0, NULL, 0, 0, 0, NULL, NULL, NULL, MARK(LAST), upp);
    DisposeRUVFindUPP(upp);
    return CalledWith(result == kNumber, MARK(FIRST), MARK(LAST));
}

static const struct {
    // Used only in the failure message, so it names the procedure type and not the Try function.
    const char* name;
    // Gives nonzero for success, the reverse of an exit status. A new Try function needs a row
    // below, or main does not run it.
    int (*run)(void);
} kKinds[] = {
    { "ModalFilter", TryModalFilter },
    { "DragInput", TryDragInput },
    { "DragDrawing", TryDragDrawing },
    { "HMControlContent", TryControlContent },
    { "HMWindowContent", TryWindowContent },
    { "HMMenuTitleContent", TryMenuTitleContent },
    { "HMMenuItemContent", TryMenuItemContent },
    { "ListDef", TryListDefinition },
    { "ListClickLoop", TryListClickLoop },
    { "ListSearch", TryListSearch },
    { "ControlKeyFilter", TryKeyFilter },
    { "ControlEditTextValidation", TryTextValidation },
    { "EditUnicodePostUpdate", TryUnicodePostUpdate },
    { "TSMTEPreUpdate", TryPreUpdate },
    { "TSMTEPostUpdate", TryPostUpdate },
    { "ThemeButtonDrawWithContext", TryButtonDraw },
    { "MenuItemDrawingWithContext", TryMenuItemDraw },
    { "MenuTitleDrawingWithContext", TryMenuTitleDraw },
    { "ThemeTabTitleDrawWithContext", TryTabTitleDraw },
    { "WindowTitleDrawingWithContext", TryWindowTitleDraw },
    { "RUVActionKeyMapper", TryActionKeyMapper },
    { "RUVIncomingDataFilter", TryDataFilter },
    { "RUVInvalidation", TryInvalidation },
    { "RUVMouseLocation", TryMouseLocation },
    { "RUVScroll", TryScroll },
    { "RUVScrollInfo", TryScrollInfo },
    { "RUVShouldChangeInRange", TryShouldChange },
    { "RUVDidChange", TryDidChange },
    { "RUVFind", TryFind },
};

int main(void)
{
    int failures = 0;
    // Goes on after a failure, so a single run names every kind that fails. The length comes from
    // the table itself, and new rows need no change here.
    for (size_t i = 0; i < sizeof kKinds / sizeof kKinds[0]; ++i) {
        if (!kKinds[i].run()) {
            fprintf(stderr, "procedure wrappers: %s is not called as given\n", kKinds[i].name);
            ++failures;
        }
    }
    // The count is reduced to 0 or 1 for the exit status. How many failed can be told from the
    // lines on stderr.
    return failures == 0 ? 0 : 1;
}
