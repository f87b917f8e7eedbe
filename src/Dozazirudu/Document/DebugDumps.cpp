// Dumps of a text object, its style runs, a line layout and a layout style to the debug log, for a developer at a
// debugger.

#include "Dozazirudu/Document/DebugDumps.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TBObjects/PxDebugLog.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Runa.h>

#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

// Writes the state of a text object, its style runs, a text layout or a single style as indented
// text. The object dump reads the options kept from creation, then asks the live object for its
// controls and rectangles through helpers that share one log by reference. The run dump and the
// layout dump walk their text run by run and hand each style, with their own log, to the style
// dump. That one fetches the attributes and passes each to the attribute printer. The log's indent
// is the state that these functions share, so a helper that raises it has to lower it again before
// it returns.
constexpr char kSeparator[] = "========================================\n";
constexpr char kRunSeparator[] = "==============\n";
constexpr char kStyleSeparator[] = "======\n";
// The same bit as the last entry of the name table below, so an object created with the system
// client option is the one reported as embedded in a control.
constexpr RUVFrameOptions kEmbeddedInControlBit = 1U << 31;
constexpr RUVFrameOptions kPxTextViewBit = 1U << 23;
// A Fixed holds 16 whole bits and 16 fraction bits, so dividing by 65536.0 gives its value as a
// double: 0x00018000 is 98304, which becomes 1.5.
constexpr double kFixedOne = 65536.0;
constexpr ItemCount kBreakMarkerEvery = 5;
constexpr ItemCount kBreakLineEvery = 20;

/// The frame options by bit, as they were passed at creation.
constexpr const char* kFrameOptionNames[32] = { "kRUVDrawGrowIconBit", "kRUVShowWindowBit", "kRUVWantHScrollBarBit",
    "kRUVWantVScrollBarBit", "kRUVNoTSMEverBit", "kRUVReadOnlyBit", "kRUVNoKeyboardSyncBit", "kRUVNoSelectionBit",
    "kRUVSaveStylesAsSTYLResourceBit", "kOutputTextInUnicodeEncodingBit", "kRUVDoNotInstallDragProcsBit",
    "kRUVAlwaysWrapAtViewEdgeBit", nullptr, "kRUVDontDrawSelectionWhenInactiveBit", "kRUVSingleLineOnlyBit",
    "kRUVDisableDragAndDropBit", "kRUVUseSkforImagingBit", "kRUVMonostyledTextBit", "kRUVDoSingleLineSelectionBit",
    "kRUVDoCompositingBit", "kRUVForceSelectionDrawingOnArrowKeyBit", "kRUVDontWordWrapBit",
    "kRUVDoFontSubstitutionBit", "kRUVPxTextViewBit", nullptr, nullptr, nullptr, "kRUVSystemWantMoviesBit",
    "kRUVSystemWantSoundBit", "kRUVSystemWantGraphicsBit", "kRUVSystemAlwaysUseSketchaTextBit", "kRUVSystemClientBit" };

/// A pointer-sized value as printed: never cut to fewer bits.
unsigned long Printed(const void* inValue)
{
    // The result is an unsigned long because the callers print it with %lx, %lX or %lu, and a
    // variadic call does not convert an argument to suit its format. A null pointer prints as 0.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inValue));
}

const char* Truth(bool inValue)
{
    return inValue ? "true" : "false";
}

// Takes doubles so that the 16-bit edges of a Rect and the edges of a TLongRect can share one
// format. It expects a width and a height, not right and bottom edges; the callers do that
// subtraction.
void WriteRect(PxDebugLog& ioLog, double inX, double inY, double inWidth, double inHeight)
{
    ioLog.Write("%.0f, %.0f, %.0f, %.0f\n", inX, inY, inWidth, inHeight);
}

void WriteRect(PxDebugLog& ioLog, const Rect& inRect)
{
    WriteRect(ioLog, inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

// Reads one control by its tag. Tags that answer with a whole structure, such as the clip bound
// and the margins, need inPointer to point to the caller's structure; the others answer in the
// returned data itself. The status is not passed on, so the data starts zeroed, and a value that
// the call leaves unset reads as 0.
RUVControlData Control(RUVObject inObject, RUVControlTag inTag, void* inPointer = nullptr)
{
    RUVControlData data {};
    data.pointerValue = inPointer;
    RUVGetRUVObjectControls(inObject, 1, &inTag, &data);
    return data;
}

// inYes belongs to a true test, so the order of the two names at a call must follow the sense of
// its test. DisableDragAndDrop, for example, tests for 0 and therefore gives the enabling name
// first.
void WriteChoice(PxDebugLog& ioLog, const char* inLabel, bool inFirst, const char* inYes, const char* inNo)
{
    ioLog.Write("%s%s\n", inLabel, inFirst ? inYes : inNo);
}

// Names the bits that are set, lowest first: options of 0x24 have bits 2 and 5, which gives
// kRUVWantHScrollBarBit and then kRUVReadOnlyBit. A set bit whose table entry is null is passed
// over without a line.
void DumpFrameOptions(PxDebugLog& ioLog, RUVFrameOptions inOptions)
{
    ioLog.Write("RUVFrameOptions passed to New/Create:\n");
    ioLog.IncrementIndent();
    // The index into the table is the bit number, so the table must keep its 32 entries in place,
    // nulls included. The shift is done on an unsigned 1 because bit 31 is tested too.
    for (UInt32 bit = 0; bit < 32; ++bit)
        if ((inOptions & (1U << bit)) != 0 && kFrameOptionNames[bit] != nullptr)
            ioLog.Write("%s\n", kFrameOptionNames[bit]);
    ioLog.DecrementIndent();
}

// Looks the value up in two parallel arrays, so a new justification must be added at the same
// position in both. A value that is not listed is printed as a number, which still completes the
// line begun by the label.
void DumpJustification(PxDebugLog& ioLog, SInt32 inValue)
{
    constexpr const char* kNames[] = { "kRUVFlushDefault", "kRUVCenter", "kRUVFlushRight", "kRUVFullJust",
        "kRUVFlushLeft", "kRUVForceFullJust" };
    constexpr SInt32 kValues[] = { kRUVFlushDefault, kRUVCenter, kRUVFlushRight, kRUVFullJust, kRUVFlushLeft,
        kRUVForceFullJust };
    ioLog.Write("Justification = ");
    for (size_t index = 0; index < std::size(kValues); ++index)
        if (kValues[index] == inValue) {
            ioLog.Write("%s\n", kNames[index]);
            return;
        }
    ioLog.Write("%d\n", static_cast<int>(inValue));
}

// Shows the settings as they are now, where the frame options show only what was asked for at
// creation. It uses the engine without testing it, so the caller must have made sure that there is
// one.
void DumpControls(PxDebugLog& ioLog, RUVObject inObject)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    ioLog.Write("RUVControlTags:\n");
    ioLog.IncrementIndent();
    WriteChoice(ioLog, "AutoIndentState = ", Control(inObject, kRUVAutoIndentStateTag).uValue == 1, "kRUVAutoIndentOn",
        "kRUVAutoIndentOff");
    // Zeroed before the call, so that a clip which the control does not fill in prints as four
    // zeros and not as stray memory.
    Rect clip {};
    Control(inObject, kRUVClipBoundTag, &clip);
    ioLog.Write("ClipBound (x,y,w,h) = ");
    WriteRect(ioLog, clip);
    ioLog.Write("Compositing = %s\n", Truth(Control(inObject, kRUVCompositingTag).uValue != 0));
    WriteChoice(ioLog, "DisableDragAndDrop = ", Control(inObject, kRUVDisableDragAndDropTag).uValue == 0,
        "kRUVEnableDragAndDrop", "kRUVDisableDragAndDrop");
    ioLog.Write("DoFontSubstitution = %s\n", Truth(Control(inObject, kRUVDoFontSubstitutionTag).uValue != 0));
    WriteChoice(ioLog, "DrawSelectionWhenInactive = ", Control(inObject, kRUVDrawSelectionWhenInactiveTag).uValue != 0,
        "kRUVDrawSelectionWhenInactive", "kRUVDontDrawSelectionWhenInactive");
    ioLog.Write("FlattenMovies = %s\n", Truth(Control(inObject, kRUVFlattenMoviesTag).uValue != 0));
    ioLog.Write("FontFallbacks = %lu\n", Printed(Control(inObject, kRUVFontFallbacksTag).pointerValue));
    WriteChoice(ioLog, "InlineState = ", Control(inObject, kRUVInlineStateTag).uValue == 0, "kRUVUseInline",
        "kRUVUseBottomline");
    const bool readWrite = Control(inObject, kRUVIOPrivilegesTag).uValue == kRUVReadWrite;
    WriteChoice(ioLog, "IOPrivileges = ", readWrite, "kRUVReadWrite", "kRUVReadOnly");
    DumpJustification(ioLog, Control(inObject, kRUVJustificationTag).sValue);
    WriteChoice(ioLog, "KeyboardSyncState = ", Control(inObject, kRUVKeyboardSyncStateTag).uValue == kRUVNoSyncKeyboard,
        "kRUVNoSyncKeyboard", "kRUVSyncKeyboard");
    WriteChoice(ioLog, "LineDirection = ", Control(inObject, kRUVLineDirectionTag).sValue == kRUVRightToLeft,
        "kRUVRightToLeft", "kRUVLeftToRight");
    RUVMargins margins {};
    Control(inObject, kRUVMarginsTag, &margins);
    ioLog.Write("Margins (t,l,b,r) = %d, %d, %d, %d\n", margins.topMargin, margins.leftMargin, margins.bottomMargin,
        margins.rightMargin);
    WriteChoice(ioLog, "NoUserIO = ", readWrite, "kRUVReadWrite", "kRUVReadOnly");
    ioLog.Write("RefCon = %lx\n", Printed(Control(inObject, kRUVRefConTag).pointerValue));
    WriteChoice(ioLog, "SelectionState = ", Control(inObject, kRUVSelectionStateTag).uValue == kRUVSelectionOn,
        "kRUVSelectionOn", "kRUVSelectionOff");
    ioLog.Write("SingleLevelUndo = %s\n", Truth(Control(inObject, kRUVSingleLevelUndoTag).uValue != 0));
    ioLog.Write("SingleLineOnly = %s\n", Truth(Control(inObject, kRUVSingleLineOnlyTag).uValue != 0));
    // The control's answer is taken as a tab record holding both the position and the type. Type
    // -1 prints as a right tab and 0 as a left tab; other types print as a center tab.
    const RUVTab tab = Control(inObject, kRUVTabSettingsTag).tabValue;
    ioLog.Write("TabSettings = ");
    ioLog.Write("value = %d, ", tab.value);
    ioLog.Write("tabType = %s\n",
        tab.tabType == -1      ? "kRUVRightTab"
            : tab.tabType == 0 ? "kRUVLeftTab"
                               : "kRUVCenterTab");
    ioLog.Write("Visibility = %s\n", engine->GetVisibilityState() ? "visible" : "NOT visible");
    WriteChoice(ioLog, "WordWrapState = ", Control(inObject, kRUVWordWrapStateTag).uValue == kRUVAutoWrap,
        "kRUVAutoWrap", "kRUVNoAutoWrap");
    ioLog.DecrementIndent();
}

// Prints each rectangle as origin and size, though the calls answer with edges: left 10 and right
// 110 come out as x 10 and width 100.
void DumpRects(PxDebugLog& ioLog, RUVObject inObject)
{
    ioLog.Write("Rects (PxRect format):\n");
    ioLog.IncrementIndent();
    Rect frame {};
    inObject->GetFrameRect(&frame);
    ioLog.Write("View Rect (x,y,w,h) = ");
    WriteRect(ioLog, frame);
    TLongRect destination {};
    inObject->fDozazirudu->GetFrames()->GetDestinationBounds(&destination);
    ioLog.Write("Destination Rect (x,y,w,h) = ");
    WriteRect(ioLog, destination.left, destination.top, destination.right - destination.left,
        destination.bottom - destination.top);
    TLongRect text {};
    // This rectangle's call returns a status. A failure prints the error number in place of the
    // rectangle, and the dump goes on with the scroll bars.
    if (const OSStatus status = inObject->GetTextRectBounds(&text); status == noErr) {
        ioLog.Write("Text Rect (x,y,w,h) = ");
        WriteRect(ioLog, text.left, text.top, text.right - text.left, text.bottom - text.top);
    } else {
        ioLog.Write("Error getting Text Rect = %d\n", static_cast<int>(status));
    }
    Rect view {};
    inObject->GetViewRect(&view);
    // The scroll bar rectangles are worked out, not asked for: a bar takes the strip between the
    // view's edge and the frame's. With a frame of 0, 0, 300, 200 and a view whose right edge is
    // 285, the vertical bar prints as 285, 0, 15, 200.
    Rect bar = frame;
    if (inObject->fHasVScrollBar) {
        bar.left = view.right;
        ioLog.Write("Vertical ScrollBar Rect (x,y,w,h) = ");
        WriteRect(ioLog, bar);
    } else {
        ioLog.Write("No Vertical ScrollBar\n");
    }
    // Starts again from the whole frame, since the vertical case may have moved the left edge.
    bar = frame;
    if (inObject->fHasHScrollBar) {
        bar.top = view.bottom;
        ioLog.Write("Horizontal ScrollBar Rect (x,y,w,h) = ");
        WriteRect(ioLog, bar);
    } else {
        ioLog.Write("No Horizontal ScrollBar\n");
    }
    ioLog.DecrementIndent();
}

// Writes the breaks as a list with a running count in brackets after every fifth and a new line
// after every twentieth. The count is written when the next break comes, so six breaks give "(5)"
// between the fifth and the sixth, while exactly five give no count. An empty list prints just the
// brackets.
void WriteBreaks(PxDebugLog& ioLog, const std::vector<UniCharArrayOffset>& inBreaks)
{
    ioLog.Write("[ ");
    for (ItemCount index = 0; index < inBreaks.size(); ++index) {
        if (index > 0) {
            if (index % kBreakMarkerEvery == 0)
                ioLog.Write(" (%u)", static_cast<unsigned>(index));
            ioLog.Write(", ");
            if (index % kBreakLineEvery == 0)
                ioLog.Write("\n");
        }
        ioLog.Write("%u", static_cast<unsigned>(inBreaks[index]));
    }
    ioLog.Write(" ]\n");
}

}

// Chooses the type to read from the tag alone, so value must point to a complete value of the type
// that belongs to that tag. The size in valueInfo is used only for tags that are not listed here.
void PrintRunaStyleAttribute(const RunaAttributeInfo* valueInfo, const void* value, PxDebugLog* log)
try {
    // The two readers are lambdas so that value is read as a Fixed or as a byte only once a case
    // has matched a tag of that type.
    const auto fixed = [value] { return *static_cast<const Fixed*>(value) / kFixedOne; };
    const auto byte = [value] { return static_cast<int>(*static_cast<const UInt8*>(value)); };
    switch (valueInfo->fTag) {
    case kRunaLineWidthTag: log->Write("kRunaLineWidthTag = %f\n", fixed()); break;
    case kRunaLineRotationTag: log->Write("kRunaLineRotationTag = %f\n", fixed()); break;
    case kRunaLineDirectionTag: log->Write("kRunaLineDirectionTag = %d\n", byte()); break;
    case kRunaSkBoldfaceTag: log->Write("kRunaSkBoldfaceTag = %d\n", byte()); break;
    case kRunaSkItalicTag: log->Write("kRunaSkItalicTag = %d\n", byte()); break;
    case kRunaSkUnderlineTag: log->Write("kRunaSkUnderlineTag = %d\n", byte()); break;
    case kRunaSkCondensedTag: log->Write("kRunaSkCondensedTag = %d\n", byte()); break;
    case kRunaSkExtendedTag: log->Write("kRunaSkExtendedTag = %d\n", byte()); break;
    case kRunaFontTag:
        log->Write("kRunaFontTag = %ld\n", static_cast<long>(*static_cast<const RunaFontID*>(value)));
        break;
    case kRunaSizeTag: log->Write("kRunaSizeTag = %f\n", fixed()); break;
    case kRunaColorTag: {
        const auto* colour = static_cast<const RGBColor*>(value);
        log->Write("kRunaColorTag = red: %d, green: %d, blue: %d\n", colour->red, colour->green, colour->blue);
        break;
    }
    case kRunaImposeWidthTag: log->Write("kRunaImposeWidthTag = %f\n", fixed()); break;
    case kRunaBeforeWithStreamShiftTag: log->Write("kRunaBeforeWithStreamShiftTag = %f\n", fixed()); break;
    case kRunaAscentTag: log->Write("kRunaAscentTag = %f\n", fixed()); break;
    default: {
        // Shows at most the first four bytes of an unknown value. A shorter one leaves the
        // remaining bytes zero, and copying bytes avoids assuming an alignment or a type. The
        // hexadecimal number follows the machine's byte order.
        UInt32 first = 0;
        std::memcpy(&first, value, std::min<size_t>(sizeof(first), valueInfo->fValueSize));
        log->Write("#Unknown attribute: tag = %ld, size = %ld value = 0x%lx\n", static_cast<long>(valueInfo->fTag),
            static_cast<long>(valueInfo->fValueSize), static_cast<unsigned long>(first));
        break;
    }
    }
}
// Completes the function's try block, so it must stay directly after the closing brace of the
// body.
PX_CATCH()

void ZOREDebug_DumpRunaiStyle(RunaStyle style, PxDebugLog* log)
try {
    PxDebugLog own;
    // A caller's log is used at its current indent, which places the attributes beneath the run or
    // offset they belong to. Without one, the local log serves for this call.
    PxDebugLog& out = log != nullptr ? *log : own;
    ItemCount count = 0;
    // Asked without a buffer, the call gives only the number of attributes; the second call fills
    // an array of that size. An array of zero elements is still not null, so the test below fails
    // for want of memory and not for an empty style.
    RunaGetAllAttributes(style, nullptr, 0, &count);
    // The buffers are had without throwing, so that a shortage is reported where it happens.
    const std::unique_ptr<RunaAttributeInfo[]> attributes(new (std::nothrow) RunaAttributeInfo[count]);
    PX_REQUIRE_AS(attributes != nullptr, "attributeInfoPtr != NULL", "EXIT");
    PX_REQUIRE_AS(
        RunaGetAllAttributes(style, attributes.get(), count, nullptr) == noErr, "status == 0 ", "EXIT_AND_RELEASE");
    for (const RunaAttributeInfo& attribute : std::span(attributes.get(), count)) {
        // Each attribute gets a buffer of the size reported for it, freed at the end of its pass,
        // on the skipping paths too. A buffer or a read that fails loses that one attribute, and
        // the loop goes on to the next.
        const std::unique_ptr<UInt8[]> value(new (std::nothrow) UInt8[attribute.fValueSize]);
        if (!PX_CHECK_AS(value != nullptr, "valuePtr != NULL", "LOOP"))
            continue;
        const OSStatus status = RunaGetAttribute(style, attribute.fTag, attribute.fValueSize, value.get(), nullptr);
        if (!PX_CHECK_AS(status == noErr, "status == 0 ", "LOOP_AND_FREE"))
            continue;
        PrintRunaStyleAttribute(&attribute, value.get(), &out);
    }
}
PX_CATCH()

void ZOREDebug_DumpObject(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != nil", "DumpObject_NilRUVObject");
    // The helpers called below use the engine without a test of their own and rely on this one.
    PX_REQUIRE_AS(iRUVObject->fDozazirudu != nullptr, "iRUVObject->fDozazirudu != nil", "DumpObject_NilfDozazirudu");
    PxDebugLog log;
    log.Write(kSeparator);
    log.Write("Dumping info for RUVObject 0x%lX\n", Printed(iRUVObject));
    log.IncrementIndent();
    // These are the options that SetUpFields saved when the object was created. The control bit is
    // tested first, so an object with both bits set is reported as embedded in a control.
    const RUVFrameOptions options = iRUVObject->fDebugSaveOptions;
    if ((options & kEmbeddedInControlBit) != 0) {
        log.Write("Object embedded in a STF or EUT control\n");
    } else if ((options & kPxTextViewBit) != 0) {
        log.Write("Object embedded in PxTextView\n");
    } else {
        log.Write("Standalone ZORE object\n");
        // The window may be null and then prints as 0x0: RUVCreateObject, for one, sets an object
        // up without a window.
        log.Write("Attached to WindowRef: 0x%lX\n", Printed(iRUVObject->GetDocumentWindowRef()));
    }
    log.Write("Number of characters: %d\n", static_cast<int>(iRUVObject->fDozazirudu->CountCharsBytes()));
    DumpFrameOptions(log, options);
    DumpControls(log, iRUVObject);
    DumpRects(log, iRUVObject);
    log.DecrementIndent();
    log.Write(kSeparator);
}
PX_CATCH()

void ZOREDebug_DumpRuns(RUVObject ruv)
try {
    PX_REQUIRE_AS(ruv != nullptr, "ruv != nil", "EXIT");
    PX_REQUIRE_AS(ruv->fDozazirudu != nullptr, "ruv->fDozazirudu != nil", "EXIT");
    PxDebugLog log;
    log.Write(kSeparator);
    log.Write("Dumping runs for RUVObject 0x%lX\n", Printed(ruv));
    log.IncrementIndent();
    CDozazirudu* engine = ruv->fDozazirudu;
    const SInt32 count = engine->CountCharsBytes();
    // The end offset is included, so an empty object is still asked once, at offset 0. With 10
    // characters in runs of 4 and 6, the offsets asked are 0, 4 and 10. A missing run or one
    // without length ends the walk.
    for (SInt32 offset = 0; offset <= count;) {
        SInt32 length = 0;
        CRunObject* run = engine->GetNextRun(offset, &length);
        if (run == nullptr)
            break;
        log.Write("Run: 0x%lx starts at: %ld has length: %ld\n", Printed(run), static_cast<long>(offset),
            static_cast<long>(length));
        log.Write(kRunSeparator);
        log.IncrementIndent();
        // A run without a layout style keeps its heading and separators, with nothing between
        // them.
        if (RunaStyle style = LayoutStyleOf(run); style != nullptr)
            ZOREDebug_DumpRunaiStyle(style, &log);
        log.DecrementIndent();
        log.Write(kRunSeparator);
        // Tested after the printing, so a run of no length is still shown. Going on would ask for
        // the same offset for ever.
        if (length <= 0)
            break;
        offset += length;
    }
    log.DecrementIndent();
    log.Write(kSeparator);
}
PX_CATCH()

void ZOREDebug_DumpLayout(RunaTextLayout layout)
try {
    PX_REQUIRE_AS(layout != nullptr, "layout != nil", "EXIT");
    PxDebugLog log;
    log.Write(kSeparator);
    log.Write("Dumping info for RunaTextLayout 0x%lx\n", Printed(layout));
    log.IncrementIndent();
    void* text = nullptr;
    Boolean inHandle = false;
    UniCharArrayOffset offset = 0;
    UniCharCount length = 0, total = 0;
    // Tells where the text lies and which part of it the layout covers. The offset and length
    // found here bound the text, the line breaks and the styles shown below, so nothing more can
    // be dumped if this fails.
    if (const OSStatus status = RunaGetTextLocation(layout, &text, &inHandle, &offset, &length, &total);
        status != noErr) {
        log.Write("## RunaGetTextLocation failed: %ld\n", static_cast<long>(status));
        log.DecrementIndent();
        log.Write(kSeparator);
        return;
    }
    log.Write("RunaGetTextLocation reports:\n");
    log.IncrementIndent();
    log.Write("storedInHandle: %s\n", Truth(inHandle));
    log.Write("offset: %ld\n", static_cast<long>(offset));
    log.Write("length: %ld\n", static_cast<long>(length));
    log.Write("total length: %ld\n", static_cast<long>(total));
    log.DecrementIndent();

    log.Write("Text:\n");
    log.IncrementIndent();
    // The text is a Handle only if inHandle says so; otherwise it is a plain pointer to the
    // characters, and this cast value must not be used.
    const auto handle = static_cast<Handle>(text);
    // The handle's state is saved and later restored, not simply unlocked, so that a handle which
    // its owner had locked stays locked.
    const SInt8 state = inHandle ? HGetState(handle) : 0;
    if (inHandle)
        HLock(handle);
    // The handle is followed only once it is locked, as an unlocked block may be moved and leave
    // this pointer stale. The offset added below counts UniChars from the start of the whole text,
    // not bytes.
    const auto* characters = static_cast<const UniChar*>(inHandle ? static_cast<void*>(*handle) : text);
    KyStringRef string = characters != nullptr
        ? KyStringCreateWithCharacters(nullptr, characters + offset, static_cast<KyIndex>(length))
        : nullptr;
    if (string != nullptr) {
        std::fputs("\t", stdout);
        // The text goes out through KyShow and not through the log. The tab is flushed first,
        // since it could otherwise sit in the stdout buffer and appear after the text.
        std::fflush(stdout);
        KyShow(string);
        KyRelease(string);
    } else {
        log.Write("## KyStringCreateWithCharactersNoCopy failed ##\n");
    }
    // Comes after the last use of the characters, because the block may move once its former state
    // is back.
    if (inHandle)
        HSetState(handle, state);
    log.DecrementIndent();

    log.Write("Line Width:\n");
    log.IncrementIndent();
    Fixed width = 0;
    // The width is a Fixed and is printed rounded to a whole number: 0x0264C000 is 612.75 and
    // prints as 613.
    if (RunaGetLayoutControl(layout, kRunaLineWidthTag, sizeof(width), &width, nullptr) == noErr)
        log.Write("kRunaLineWidthTag = %.0f\n", width / kFixedOne);
    else
        log.Write("## get line width failed ##\n");
    log.DecrementIndent();

    log.Write("Soft Line Breaks:\n");
    log.IncrementIndent();
    ItemCount breakCount = 0;
    std::vector<UniCharArrayOffset> breaks;
    // The layout answers only for its own stretch of the text: asked of the rest, it fails.
    OSStatus status = RunaGetSoftLineBreaks(layout, offset, length, 0, nullptr, &breakCount);
    // The first call gave only the count, which now sizes the vector and is passed as its
    // capacity. The status is overwritten by the second call, so the one test below covers a
    // failure of either.
    if (status == noErr) {
        breaks.resize(breakCount);
        status = RunaGetSoftLineBreaks(layout, offset, length, breakCount, breaks.data(), &breakCount);
    }
    if (status == noErr)
        WriteBreaks(log, breaks);
    else
        log.Write("## RunaGetSoftLineBreaks failed ##\n");
    log.DecrementIndent();

    log.Write("Styles:\n");
    log.IncrementIndent();
    bool first = true;
    // The offsets count from the start of the whole text, so the walk begins at the layout's own
    // offset and not at 0. An empty stretch prints no style. The step only clears the flag that
    // keeps a separator from preceding the first style; the body moves the offset.
    for (UniCharArrayOffset at = offset; at < offset + length; first = false) {
        if (!first)
            log.Write(kStyleSeparator);
        RunaStyle style = nullptr;
        UniCharArrayOffset start = 0;
        UniCharCount runLength = 0;
        status = RunaGetRunStyle(layout, at, &style, &start, &runLength);
        if (status != noErr) {
            log.Write(
                "## RunaGetRunStyle failed: %ld at offset: %ld\n", static_cast<long>(status), static_cast<long>(at));
            PX_REPORT("status == 0 ", "EXIT", status);
            return;
        }
        log.Write("At offset: %ld length: %ld\n", static_cast<long>(start), static_cast<long>(runLength));
        ZOREDebug_DumpRunaiStyle(style, &log);
        // A run that does not reach past the offset asked would be asked again and again.
        if (start + runLength <= at)
            break;
        // Counts on from the run's start and not from the offset asked, which may lie inside the
        // run: asked at 110, a run from 100 with length 20 leads to 120.
        at = start + runLength;
    }
    log.DecrementIndent();
    log.DecrementIndent();
    log.Write(kSeparator);
}
PX_CATCH()
