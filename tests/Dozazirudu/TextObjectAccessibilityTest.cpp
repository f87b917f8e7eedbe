// The accessibility object of a text object that no view owns: its attributes, with and without a parameter.

#include "Accessibility/AccessibilityServer.h"
#include "Dozazirudu/Document/ObjectAccessibility.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "TextObjectFixture.h"

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/DwColor.h>
#include <Platform/KyArray.h>
#include <Platform/KyAttributedString.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>

#include <string>
#include <vector>

namespace {

// The two parameter names that the helpers below use beside the named constants: this one carries
// the argument of a parameterized attribute into Get, the other brings back the reply that
// Settable reads.
constexpr EventParamName kParamParameter = 'atpa';
constexpr EventParamName kParamSettable = 'atst';

// Converts through a 256-byte buffer that also holds the terminator, so a string may take up at
// most 255 bytes in UTF-8. That suits the short names and texts compared here, not the long text
// of the far-down test.
std::string Utf8(KyStringRef inString)
{
    char buffer[256] = {};
    KyStringGetCString(inString, buffer, sizeof(buffer), kKyStringEncodingUTF8);
    return buffer;
}

// Each helper builds an event with Request, adds its own parameters and sends it to the adapter's
// event target. So the tests exercise the handlers through the event interface and not by direct
// calls.
struct TextObjectAccessibilityTest : TextObjectFixtureBase {
    void SetUp() override
    {
        // The base comes first because the adapter is asked for from fObject. The ASSERT macros
        // end SetUp at the first failure, so no element is made from a null adapter.
        TextObjectFixtureBase::SetUp();
        ASSERT_EQ(RUVGetAccessibilityPxObject(fObject, &fAdapter), noErr);
        ASSERT_NE(fAdapter, nullptr);
        // The identifier 0 goes with the adapter wherever an element is made here, so the
        // notification test can build a second element for the same object.
        fElement = AXUIElementCreateWithPxObjectAndIdentifier(fAdapter, 0);
    }
    void TearDown() override
    {
        // The fixture owns the element but releases no adapter: RUVGetAccessibilityPxObject hands
        // out the same one on each call for an object, and no test here releases it.
        KyRelease(fElement);
        TextObjectFixtureBase::TearDown();
    }

    /// An accessibility request to the adapter, as the bridge sends it.
    NewEvent Request(UInt32 inKind)
    {
        // Names only the element concerned. The attribute name, value or parameter is added by the
        // caller, since each kind of request needs different ones.
        NewEvent event(kEventClassAccessibility, inKind);
        event.With(kEventParamAccessibleObject, typeAccessibleObjectRef, fElement);
        return event;
    }

    // Returns the names in the order in which the handler gave them, so comparing the result with
    // a vector checks the order as well as the contents.
    std::vector<std::string> Names(UInt32 inKind)
    {
        KyMutableArrayRef names = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
        NewEvent event = Request(inKind);
        // The answer comes back in the caller's own array, which the handler fills. Nothing is
        // read from the event afterwards.
        event.With(kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names);
        EXPECT_EQ(event.Send(PxObjectGetEventTarget(fAdapter)), noErr);
        std::vector<std::string> result;
        for (KyIndex i = 0; i < KyArrayGetCount(names); ++i)
            result.push_back(Utf8(static_cast<KyStringRef>(KyArrayGetValueAtIndex(names, i))));
        KyRelease(names);
        return result;
    }

    /// Asks for an attribute, with a parameter when one is given; the answer is retained for the caller.
    OSStatus Get(KyStringRef inName, KyTypeRef* outValue, KyTypeRef inParameter = nullptr)
    {
        NewEvent event = Request(kEventAccessibleGetNamedAttribute);
        // WithIf leaves the parameter out altogether when none is given, so the handler sees a
        // plain request and not one with a null parameter.
        event.With(kEventParamAccessibleAttributeName, typeKyStringRef, inName)
            .WithIf(inParameter != nullptr, kParamParameter, typeKyTypeRef, inParameter);
        const OSStatus status = event.Send(PxObjectGetEventTarget(fAdapter));
        *outValue = nullptr;
        // A failure leaves outValue null, and so does a success that carries no value, so callers
        // test the pointer before they use or release it. The retain lets the value outlive the
        // event, which goes away when this method returns.
        if (status == noErr) {
            if (const auto value = GetParam<KyTypeRef>(event, kEventParamAccessibleAttributeValue, typeKyTypeRef))
                *outValue = KyRetain(*value);
        }
        return status;
    }

    // Releases the answer itself and returns a copy. A success without a value reads as "", just
    // as an empty string does; use Get where the two must be told apart.
    std::string GetText(KyStringRef inName, KyTypeRef inParameter = nullptr)
    {
        KyTypeRef value = nullptr;
        EXPECT_EQ(Get(inName, &value, inParameter), noErr);
        const std::string text = value != nullptr ? Utf8(static_cast<KyStringRef>(value)) : "";
        if (value != nullptr)
            KyRelease(value);
        return text;
    }

    SInt32 GetNumber(KyStringRef inName, KyTypeRef inParameter = nullptr)
    {
        KyTypeRef value = nullptr;
        EXPECT_EQ(Get(inName, &value, inParameter), noErr);
        // Stays -1 when there is no number to read. No line number or index expected here is
        // negative, so a missing answer can't pass for a right one.
        SInt32 number = -1;
        // The null test must come first: it keeps a missing answer from reaching KyNumberGetValue
        // and turns it into a failed expectation.
        EXPECT_TRUE(
            value != nullptr && KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberSInt32Type, &number));
        if (value != nullptr)
            KyRelease(value);
        return number;
    }

    KyRange GetRange(KyStringRef inName, KyTypeRef inParameter = nullptr)
    {
        KyTypeRef value = nullptr;
        EXPECT_EQ(Get(inName, &value, inParameter), noErr);
        // A location and length of -1 mark a range that was never filled in. AXValueGetValue fills
        // it only if the value really holds a range.
        KyRange range { -1, -1 };
        EXPECT_TRUE(value != nullptr && AXValueGetValue(static_cast<AXValueRef>(value), kAXValueKyRangeType, &range));
        if (value != nullptr)
            KyRelease(value);
        return range;
    }

    // Hands back the bare status, without an expectation of its own, because several tests want
    // the request refused. The value still belongs to the caller, who releases it after the call
    // if it was created.
    OSStatus SetAttribute(KyStringRef inName, KyTypeRef inValue)
    {
        NewEvent event = Request(kEventAccessibleSetNamedAttribute);
        event.With(kEventParamAccessibleAttributeName, typeKyStringRef, inName)
            .With(kEventParamAccessibleAttributeValue, typeKyTypeRef, inValue);
        return event.Send(PxObjectGetEventTarget(fAdapter));
    }

    // An event that nobody answers has no reply parameter, and GetParamOrZero then gives false. So
    // outSettable is written in every case, also when the status is an error.
    OSStatus Settable(KyStringRef inName, Boolean* outSettable)
    {
        NewEvent event = Request(kEventAccessibleIsNamedAttributeSettable);
        event.With(kEventParamAccessibleAttributeName, typeKyStringRef, inName);
        const OSStatus status = event.Send(PxObjectGetEventTarget(fAdapter));
        *outSettable = GetParamOrZero<Boolean>(event, kParamSettable);
        return status;
    }

    // Turns drawing off at the selection handler directly. The offsets of the selection are not
    // touched, yet the adapter then treats its selection attributes as having no value.
    void HideSelection() { fObject->fDozazirudu->GetSelectionHandler()->DisableDrawing(); }

    PxObjectRef fAdapter = nullptr;
    AXUIElementRef fElement = nullptr;
};

// The caller releases the result. The numbers are not checked, so that tests can hand the adapter
// a range that it must refuse, such as one at -1.
KyTypeRef NewRange(KyIndex inLocation, KyIndex inLength)
{
    const KyRange range { inLocation, inLength };
    return reinterpret_cast<KyTypeRef>(AXValueCreate(kAXValueKyRangeType, &range));
}

// The caller releases the result. It serves both as a line or character index and as a value of
// the wrong type where a string or range is due.
KyTypeRef NewNumber(int inValue)
{
    return KyNumberCreate(nullptr, kKyNumberIntType, &inValue);
}

}

TEST_F(TextObjectAccessibilityTest, IsMadeOnceUnderItsClassAndKeptByTheDocument)
{
    EXPECT_TRUE(PxObjectIsOfClass(fAdapter, KYSTR("orvel.ZorePxObjectAdapter")));
    // Equal pointers on a second request show that the object keeps one adapter and does not make
    // another. Without an object the call answers paramErr.
    PxObjectRef again = nullptr;
    ASSERT_EQ(RUVGetAccessibilityPxObject(fObject, &again), noErr);
    EXPECT_EQ(again, fAdapter);
    EXPECT_EQ(RUVGetAccessibilityPxObject(nullptr, &again), paramErr);
}

TEST_F(TextObjectAccessibilityTest, ListsTheSelectionAttributesOnlyWhileTheSelectionIsShown)
{
    const std::vector<std::string> always { "AXFocused", "AXValue", "AXNumberOfCharacters" };
    // The selection attributes come after the lasting ones, and the comparison depends on that
    // order.
    std::vector<std::string> shown = always;
    shown.insert(shown.end(), { "AXSelectedText", "AXSelectedTextRange", "AXInsertionPointLineNumber" });
    EXPECT_EQ(Names(kEventAccessibleGetAllAttributeNames), shown);
    // From here on the three selection names are gone from the list, and asking for one by name
    // answers kAXErrorNoValue. The parameterized names are asked for in this state too and are all
    // still there.
    HideSelection();
    EXPECT_EQ(Names(kEventAccessibleGetAllAttributeNames), always);
    KyTypeRef value = nullptr;
    EXPECT_EQ(Get(KYSTR("AXSelectedText"), &value), kAXErrorNoValue);
    EXPECT_EQ(Get(KYSTR("AXInsertionPointLineNumber"), &value), kAXErrorNoValue);
    EXPECT_EQ(Names(kEventAccessibleGetAllParameterizedAttributeNames),
        (std::vector<std::string> { "AXLineForIndex", "AXRangeForLine", "AXStringForRange", "AXRangeForPosition",
            "AXRangeForIndex", "AXBoundsForRange", "AXStyleRangeForIndex", "AXAttributedStringForRange" }));
}

TEST_F(TextObjectAccessibilityTest, AnswersTheValueLengthAndSelection)
{
    KyTypeRef value = nullptr;
    EXPECT_EQ(GetText(KYSTR("AXValue")), "");
    ASSERT_EQ(Set(u"Hello, world"), noErr);
    // The object takes a start and an end, accessibility a location and a length: 7 to 12 selects
    // "world" and comes back as location 7 with length 12 - 7 = 5.
    ASSERT_EQ(RUVSetSelection(fObject, 7, 12), noErr);
    EXPECT_EQ(GetText(KYSTR("AXValue")), "Hello, world");
    EXPECT_EQ(GetText(KYSTR("AXSelectedText")), "world");
    const KyRange selected = GetRange(KYSTR("AXSelectedTextRange"));
    EXPECT_EQ(selected.location, 7);
    EXPECT_EQ(selected.length, 5);
    // A line number is given only for an insertion point. Here five characters are selected, so
    // there is no value; the caret at 14 in the test of lines below does get one.
    EXPECT_EQ(Get(KYSTR("AXInsertionPointLineNumber"), &value), kAXErrorNoValue);
    // Passed on to the object's own handler, which answers the role.
    EXPECT_EQ(Get(KYSTR("AXRole"), &value), noErr);
    KyRelease(value);
}

TEST_F(TextObjectAccessibilityTest, CountsCharactersAsUtf16Units)
{
    // Built by hand because the count is read as a plain typeUInt32, whereas Get reads a
    // typeKyTypeRef. The same event is sent again after the text changes, and the second answer
    // replaces the first.
    NewEvent event = Request(kEventAccessibleGetNamedAttribute);
    event.With(kEventParamAccessibleAttributeName, typeKyStringRef, KYSTR("AXNumberOfCharacters"));
    ASSERT_EQ(event.Send(PxObjectGetEventTarget(fAdapter)), noErr);
    // The fallback 99 is neither expected count, so a reply without the parameter fails instead of
    // passing for zero.
    EXPECT_EQ(GetParam<UInt32>(event, kEventParamAccessibleAttributeValue, typeUInt32).value_or(99), 0U);
    ASSERT_EQ(Set(u"ab\U0001F600"), noErr);
    ASSERT_EQ(event.Send(PxObjectGetEventTarget(fAdapter)), noErr);
    // U+1F600 lies outside the basic plane and takes a surrogate pair, so two letters and one
    // emoji make 2 + 2 = 4 units.
    EXPECT_EQ(GetParam<UInt32>(event, kEventParamAccessibleAttributeValue, typeUInt32).value_or(99), 4U);
}

TEST_F(TextObjectAccessibilityTest, SetsTheSelectionTheSelectedTextAndTheValue)
{
    ASSERT_EQ(Set(u"abcdefgh"), noErr);
    // Location 2 with length 3 becomes a selection from 2 to 5, which covers "cde".
    KyTypeRef range = NewRange(2, 3);
    EXPECT_EQ(SetAttribute(KYSTR("AXSelectedTextRange"), range), noErr);
    KyRelease(range);
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 2U);
    EXPECT_EQ(end, 5U);
    // Replaces what the step above selected: "cde" gives way to "XY" and the rest of the text
    // stays, so this must follow the setting of the range.
    EXPECT_EQ(SetAttribute(KYSTR("AXSelectedText"), reinterpret_cast<KyTypeRef>(KYSTR("XY"))), noErr);
    EXPECT_EQ(Text(), u"abXYfgh");
    // Setting the value replaces the whole text, whatever is selected.
    EXPECT_EQ(SetAttribute(KYSTR("AXValue"), reinterpret_cast<KyTypeRef>(KYSTR("new text"))), noErr);
    EXPECT_EQ(Text(), u"new text");
    // A negative location, and below it a number where a string is due, must both be refused as
    // illegal arguments.
    range = NewRange(-1, 3);
    EXPECT_EQ(SetAttribute(KYSTR("AXSelectedTextRange"), range), kAXErrorIllegalArgument);
    KyRelease(range);
    const KyTypeRef number = NewNumber(3);
    EXPECT_EQ(SetAttribute(KYSTR("AXValue"), number), kAXErrorIllegalArgument);
    KyRelease(number);
}

TEST_F(TextObjectAccessibilityTest, ASelectionThatChangesIsPostedForTheObjectsElement)
{
    // Ignores which element and notification it was called for and only adds one to the int that
    // was given to AXObserverCreate.
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    // Notifications arrive through the run loop. Each pass handles at most one source and does not
    // wait, so the loop ends once nothing is pending; a count read without this could be too low.
    const auto deliver = [] {
        while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
    };
    int posted = 0;
    LazyInitializeAccessibility();
    ASSERT_EQ(Set(u"abcdefgh"), noErr);
    // Makes a first selection and drains its notification before the observer exists, so that the
    // steps below count from zero.
    ASSERT_EQ(RUVSetSelection(fObject, 1, 2), noErr);
    deliver();
    PxObjectRef view = nullptr;
    ASSERT_EQ(RUVGetAccessibilityPxObject(fObject, &view), noErr);
    AXObserverRef observer = AXObserverCreate(count, &posted);
    AXUIElementRef element = AXUIElementCreateWithPxObjectAndIdentifier(view, 0);
    ASSERT_EQ(AXObserverAddNotification(observer, element, KYSTR("AXSelectedTextChanged")), noErr);

    // The posted numbers are running totals. Going from 1-2 to 2-5 posts once, repeating 2-5 posts
    // nothing, going to the caret 3-3 makes two, and repeating that stays at two.
    const struct {
        RUVOffset start, end;
        int posted;
    } steps[] = { { 2, 5, 1 }, { 2, 5, 1 }, { 3, 3, 2 }, { 3, 3, 2 } };
    for (const auto& step : steps) {
        ASSERT_EQ(RUVSetSelection(fObject, step.start, step.end), noErr);
        deliver();
        EXPECT_EQ(posted, step.posted) << step.start << "-" << step.end;
    }
    AXObserverRemoveNotification(observer, element, KYSTR("AXSelectedTextChanged"));
    KyRelease(element);
    KyRelease(observer);
}

TEST_F(TextObjectAccessibilityTest, TellsWhichAttributesAreSettable)
{
    struct Case {
        KyStringRef name;
        OSStatus status;
        Boolean settable;
    };
    // AXNumberOfCharacters is left unhandled, and its false comes from the helper's default.
    // AXRole is answered, with a real false.
    const Case cases[] = {
        { KYSTR("AXFocused"), noErr, true },
        { KYSTR("AXSelectedText"), noErr, true },
        { KYSTR("AXSelectedTextRange"), noErr, true },
        { KYSTR("AXNumberOfCharacters"), eventNotHandledErr, false },
        { KYSTR("AXRole"), noErr, false },
    };
    for (const Case& item : cases) {
        // Begins as the opposite of the expected answer, so a variable that was left untouched
        // could not pass.
        Boolean settable = !item.settable;
        EXPECT_EQ(Settable(item.name, &settable), item.status) << Utf8(item.name);
        EXPECT_EQ(settable, item.settable) << Utf8(item.name);
    }
    Boolean settable = true;
    // With the selection hidden the question is still answered with noErr; only the answer
    // changes, from the true seen in the cases above to false.
    HideSelection();
    EXPECT_EQ(Settable(KYSTR("AXSelectedText"), &settable), noErr);
    EXPECT_FALSE(settable);
}

TEST_F(TextObjectAccessibilityTest, AClientChangesNoTextThatTheUserMayNotChange)
{
    ASSERT_EQ(Set(u"abcdefgh"), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 2, 5), noErr);
    // The text and the selection are put in place first, since the object is to refuse changes
    // from here on.
    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    Boolean settable = true;
    EXPECT_EQ(Settable(KYSTR("AXValue"), &settable), noErr);
    EXPECT_FALSE(settable);
    for (const KyStringRef name : { KYSTR("AXValue"), KYSTR("AXSelectedText") }) {
        // Any error will do as the refusal. What counts is that neither the whole value nor the
        // selected "cde" is replaced.
        EXPECT_NE(SetAttribute(name, reinterpret_cast<KyTypeRef>(KYSTR("XY"))), noErr) << Utf8(name);
        EXPECT_EQ(Text(), u"abcdefgh") << Utf8(name);
    }
}

TEST_F(TextObjectAccessibilityTest, AnswersLinesRangesStringsAndBounds)
{
    ASSERT_EQ(Set(u"first\rsecond\rthird"), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 14, 14), noErr);
    EXPECT_EQ(GetNumber(KYSTR("AXInsertionPointLineNumber")), 2);

    KyTypeRef index = NewNumber(8);
    EXPECT_EQ(GetNumber(KYSTR("AXLineForIndex"), index), 1);
    KyRelease(index);
    KyTypeRef line = NewNumber(1);
    const KyRange second = GetRange(KYSTR("AXRangeForLine"), line);
    KyRelease(line);
    EXPECT_EQ(second.location, 6);
    // The return belongs to the line it ends: six letters and the return make seven. The string
    // asked for below takes only six and so leaves the return out.
    EXPECT_EQ(second.length, 7);
    line = NewNumber(99);
    KyTypeRef value = nullptr;
    EXPECT_EQ(Get(KYSTR("AXRangeForLine"), &value, line), kAXErrorIllegalArgument);
    KyRelease(line);

    KyTypeRef range = NewRange(6, 6);
    EXPECT_EQ(GetText(KYSTR("AXStringForRange"), range), "second");
    ASSERT_EQ(Get(KYSTR("AXBoundsForRange"), &value, range), noErr);
    DwRect bounds {};
    ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(value), kAXValueDwRectType, &bounds));
    KyRelease(value);
    EXPECT_GT(bounds.size.width, 0);
    EXPECT_GT(bounds.size.height, 0);
    EXPECT_EQ(Get(KYSTR("AXRangeForIndex"), &value, range), eventNotHandledErr);
    KyRelease(range);
}

TEST_F(TextObjectAccessibilityTest, BoundsOfTextFarDownAreNotPinnedToShortCoordinates)
{
    // Enough lines that the last ones lie below the largest short coordinate.
    constexpr int kLines = 4000;
    // Four letters and a return. Line n therefore starts at n * 5, and the whole text is 20000
    // characters long.
    constexpr int kLineLength = 5;
    std::u16string text(size_t { kLines * kLineLength }, u'x');
    // Puts returns at 4, 9, 14 and so on, the last character of each line.
    for (size_t end = kLineLength - 1; end < text.size(); end += kLineLength)
        text[end] = u'\r';
    ASSERT_EQ(Set(text), noErr);
    const auto boundsOfLine = [&](int inLine) {
        // Leaves out the return, so each range holds the same four letters and the widths of two
        // lines can be compared.
        KyTypeRef range = NewRange(inLine * kLineLength, kLineLength - 1);
        KyTypeRef value = nullptr;
        EXPECT_EQ(Get(KYSTR("AXBoundsForRange"), &value, range), noErr);
        KyRelease(range);
        DwRect bounds {};
        EXPECT_TRUE(value != nullptr && AXValueGetValue(static_cast<AXValueRef>(value), kAXValueDwRectType, &bounds));
        if (value != nullptr)
            KyRelease(value);
        return bounds;
    };
    const DwRect first = boundsOfLine(0);
    const DwRect last = boundsOfLine(kLines - 1);
    ASSERT_GT(first.size.height, 0);
    // The object shows wherever its text was scrolled to; the lines stand apart by their heights all the same.
    EXPECT_GT(last.origin.y - first.origin.y, INT16_MAX);
    // There are 3999 line heights between the first and the last line. At 9 units or more to a
    // line that is beyond 32767, so a coordinate squeezed into 16 bits could not give this
    // distance.
    EXPECT_EQ(last.origin.y - first.origin.y, (kLines - 1) * first.size.height);
    EXPECT_EQ(last.size.height, first.size.height);
    EXPECT_EQ(last.size.width, first.size.width);
}

namespace {

/// The client's view lies this far right of and below the screen's origin.
constexpr SInt16 kClientShiftH = 100;
constexpr SInt16 kClientShiftV = 50;

// Adds the shift on the way to the screen and takes it off on the way back: a local h of 30
// becomes 130, and 130 becomes 30 again. Point lists v before h, so the order of the initializers
// matters.
Point ShiftedForClient(Boolean inGlobalToLocal, Point inPoint)
{
    const SInt16 sign = inGlobalToLocal ? -1 : 1;
    return { static_cast<SInt16>(inPoint.v + sign * kClientShiftV),
        static_cast<SInt16>(inPoint.h + sign * kClientShiftH) };
}

}

TEST_F(TextObjectAccessibilityTest, ACompositingObjectsBoundsAreInTheScreenCoordinatesItsClientGives)
{
    // The client hands its answer back to the object, as the text views do.
    ASSERT_EQ(Set(u"alpha beta"), noErr);
    Point local {};
    // Offset 6 is the "b" of "beta". Its point is taken before the client's callback is
    // registered, so it is in the object's own coordinates.
    ASSERT_EQ(RUVOffsetToPoint(fObject, 6, &local), noErr);
    // A lambda without captures converts to the plain function pointer wanted here, so the object
    // has to travel through the reference constant. The callback gives its answer by calling
    // RUVSetMouseLocation, as it returns nothing.
    RUVRegisterMouseLocationProc(
        fObject,
        [](Boolean inGlobalToLocal, Point inPoint, PxRefCon inObject) {
            RUVSetMouseLocation(reinterpret_cast<RUVObject>(inObject), ShiftedForClient(inGlobalToLocal, inPoint));
        },
        reinterpret_cast<PxRefCon>(fObject));
    KyTypeRef range = NewRange(6, 4);
    KyTypeRef value = nullptr;
    ASSERT_EQ(Get(KYSTR("AXBoundsForRange"), &value, range), noErr);
    KyRelease(range);
    DwRect bounds {};
    ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(value), kAXValueDwRectType, &bounds));
    KyRelease(value);
    EXPECT_EQ(bounds.origin.x, local.h + kClientShiftH);
    EXPECT_GT(bounds.size.width, 0);
    RUVRegisterMouseLocationProc(fObject, nullptr, 0);
}

TEST_F(TextObjectAccessibilityTest, BoundsOfARangeLieWhereItsTextIsInAFrameAwayFromTheCorner)
{
    // Three cases: a frame at the corner, one moved to 30, 40, and one just 60 high, too low for
    // the eight lines, so that the text can be scrolled by a line.
    const struct {
        PxRect frame;
        SInt32 scrolled;
    } cases[] = { { { { 0, 0 }, { kWidth, kHeight } }, 0 }, { { { 30, 40 }, { 300, 200 } }, 0 },
        { { { 30, 40 }, { 300, 60 } }, 1 } };
    for (const auto& [frame, scrolled] : cases) {
        SCOPED_TRACE(scrolled != 0 ? "scrolled" : "not scrolled");
        // The element belongs to the adapter of the object that MakeObject is about to replace.
        // The new one is stored in fElement again, so TearDown releases the last.
        KyRelease(fElement);
        MakeObject(frame);
        ASSERT_EQ(RUVGetAccessibilityPxObject(fObject, &fAdapter), noErr);
        fElement = AXUIElementCreateWithPxObjectAndIdentifier(fAdapter, 0);
        ASSERT_EQ(Set(u"alpha beta\rgamma delta\rone\rtwo\rthree\rfour\rfive\rsix"), noErr);
        RUVShowOffset(fObject, 0);
        // Goes in as the number of lines wanted and is read again after the call. The assertion on
        // it below makes sure that the scrolled case did scroll and the others did not.
        SInt32 lines = scrolled;
        SInt32 across = 0;
        ASSERT_EQ(RUVScroll(fObject, kRUVScrollByLines, kRUVScrollByPixels, &lines, &across), noErr);
        ASSERT_EQ(lines != 0, scrolled != 0);
        RUVRegisterMouseLocationProc(
            fObject,
            [](Boolean inGlobalToLocal, Point inPoint, PxRefCon inObject) {
                RUVSetMouseLocation(reinterpret_cast<RUVObject>(inObject), ShiftedForClient(inGlobalToLocal, inPoint));
            },
            reinterpret_cast<PxRefCon>(fObject));
        // "alpha beta" and its return take 11 characters and "gamma " six more, so "delta" starts
        // at 17 on the second line.
        constexpr RUVOffset kDelta = 17;
        Point local {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, kDelta, &local), noErr);
        KyTypeRef range = NewRange(kDelta, 5);
        KyTypeRef value = nullptr;
        ASSERT_EQ(Get(KYSTR("AXBoundsForRange"), &value, range), noErr);
        KyRelease(range);
        DwRect bounds {};
        ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(value), kAXValueDwRectType, &bounds));
        KyRelease(value);
        EXPECT_EQ(bounds.origin.x, local.h + kClientShiftH) << "frame at " << frame.origin.x;
        // The left edge must match exactly, but the point's v need only lie between the top and
        // the bottom of the bounds.
        EXPECT_LE(bounds.origin.y, local.v + kClientShiftV) << "frame at " << frame.origin.x;
        EXPECT_GE(bounds.origin.y + bounds.size.height, local.v + kClientShiftV) << "frame at " << frame.origin.x;
        RUVRegisterMouseLocationProc(fObject, nullptr, 0);
    }
}

namespace {

/// The legacy style bit of underlined text.
constexpr UInt32 kUnderlineFace = 4;

/// The attributes of an attributed string at an index, and the stretch they cover.
struct Stretch {
    KyRange run;
    double size;
    std::string family;
    // Borrowed from the attributed string, so it is good only until that string is released.
    DwColorRef color;
    SInt32 underline;
};

Stretch StretchAt(KyAttributedStringRef inString, KyIndex inIndex)
{
    // These values stand for whatever the string does not say: no font leaves the size 0 and the
    // family empty, and no color leaves null. The picture test relies on the empty family.
    Stretch stretch { { -1, -1 }, 0, {}, nullptr, kAXUnderlineStyleNone };
    const KyDictionaryRef attributes = KyAttributedStringGetAttributes(inString, inIndex, &stretch.run);
    if (attributes == nullptr)
        return stretch;
    const auto font = static_cast<KyDictionaryRef>(KyDictionaryGetValue(attributes, kAXFontTextAttribute));
    if (font != nullptr) {
        KyNumberGetValue(
            static_cast<KyNumberRef>(KyDictionaryGetValue(font, kAXFontSizeKey)), kKyNumberDoubleType, &stretch.size);
        stretch.family = Utf8(static_cast<KyStringRef>(KyDictionaryGetValue(font, kAXFontFamilyKey)));
    }
    stretch.color =
        static_cast<DwColorRef>(const_cast<void*>(KyDictionaryGetValue(attributes, kAXForegroundColorTextAttribute)));
    // A missing key leaves kAXUnderlineStyleNone, the same as a key that says none. A test that
    // needs the difference must look in the dictionary itself.
    if (const void* underline = KyDictionaryGetValue(attributes, kAXUnderlineTextAttribute))
        KyNumberGetValue(static_cast<KyNumberRef>(underline), kKyNumberSInt32Type, &stretch.underline);
    return stretch;
}

}

TEST_F(TextObjectAccessibilityTest, AnswersTheAttributedStringOfARangeRunByRun)
{
    ASSERT_EQ(Set(u"plain bold tail"), noErr);
    RGBColor red { 65535, 0, 0 };
    RUVTypeAttributes styles[3] {};
    styles[0].tag = kRUVSizeAttribute;
    styles[0].size = sizeof(UInt32);
    // The size is a fixed-point number with 16 bits of fraction, so 20 << 16 means 20.0, the size
    // expected back below.
    styles[0].data.dataValue = 20U << 16;
    styles[1].tag = kRUVStyleAttribute;
    styles[1].size = sizeof(UInt32);
    styles[1].data.dataValue = kUnderlineFace;
    styles[2].tag = kRUVColorAttribute;
    // A color doesn't go into the data value like the two attributes above; it is passed by
    // pointer, so red must live until the call returns.
    styles[2].size = sizeof(red);
    styles[2].data.dataPtr = &red;
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 3, styles, 6, 10), noErr);

    // Covers offsets 3 to 12, which starts inside "plain" and ends inside " tail". The styled
    // "bold" at 6 to 10 lies wholly within it.
    KyTypeRef range = NewRange(3, 9);
    KyTypeRef value = nullptr;
    ASSERT_EQ(Get(KYSTR("AXAttributedStringForRange"), &value, range), noErr);
    KyRelease(range);
    ASSERT_NE(value, nullptr);
    const auto answer = static_cast<KyAttributedStringRef>(value);
    EXPECT_EQ(Utf8(KyAttributedStringGetString(answer)), "in bold t");

    // The run before the range is clipped to its start; each run has a font of its own size.
    const Stretch before = StretchAt(answer, 0);
    EXPECT_EQ(before.run.location, 0);
    EXPECT_EQ(before.run.length, 3);
    EXPECT_EQ(before.underline, kAXUnderlineStyleNone);
    EXPECT_FALSE(before.family.empty());
    // Indexes count from the start of the answer: "bold" at 6 in the text is at 6 - 3 = 3 here.
    // The last run starts at 7 and has only " t" left of it.
    const Stretch styled = StretchAt(answer, 3);
    EXPECT_EQ(styled.run.location, 3);
    EXPECT_EQ(styled.run.length, 4);
    EXPECT_EQ(styled.size, 20.0);
    EXPECT_NE(styled.size, before.size);
    EXPECT_EQ(styled.underline, kAXUnderlineStyleSingle);
    ASSERT_NE(styled.color, nullptr);
    const float* components = DwColorGetComponents(styled.color);
    // The red of 65535, the largest 16-bit value, comes back as 1.0; the fourth component is the
    // opacity.
    EXPECT_EQ(components[0], 1.0F);
    EXPECT_EQ(components[1], 0.0F);
    EXPECT_EQ(components[3], 1.0F);
    EXPECT_EQ(StretchAt(answer, 7).run.length, 2);
    KyRelease(value);

    // A negative location, a length that runs past the text and a value that is no range at all
    // are each refused. Get sets value to null on failure, so nothing is left to release.
    for (const KyTypeRef bad : { NewRange(-1, 3), NewRange(2, kRUVEndOffset), NewNumber(3) }) {
        EXPECT_EQ(Get(KYSTR("AXAttributedStringForRange"), &value, bad), kAXErrorIllegalArgument);
        KyRelease(bad);
    }
}

// An answer that memory ran short for is a failure, never a string without the range's characters.
TEST_F(TextObjectAccessibilityTest, AnAttributedStringThatMemoryRunsShortForIsAnsweredWholeOrNotAtAll)
{
    ASSERT_EQ(Set(u"plain bold tail"), noErr);
    KyTypeRef range = NewRange(3, 9);
    SweepFailingAllocations(
        "an attributed string", 2000,
        [&](FailingRun& inRun) {
            KyTypeRef value = nullptr;
            // Only the request runs inside During; the checks and the release stay outside. The
            // range is made once before the sweep and shared by its runs.
            const OSStatus status =
                inRun.During([&] { return Get(KYSTR("AXAttributedStringForRange"), &value, range); });
            // A failure status is accepted as it is. An answer of noErr, however, must come with
            // all nine characters.
            if (status == noErr) {
                ASSERT_NE(value, nullptr) << "after " << inRun.Allowed();
                EXPECT_EQ(Utf8(KyAttributedStringGetString(static_cast<KyAttributedStringRef>(value))), "in bold t")
                    << "after " << inRun.Allowed();
            }
            if (value != nullptr)
                KyRelease(value);
        },
        FailingAllocations::Failures::kOne);
    KyRelease(range);
}

TEST_F(TextObjectAccessibilityTest, AnUnderlineAnswersItsKindAndNoUnderlineNoKey)
{
    constexpr RunaAttributeTag kUnderlineTag = 258;
    constexpr RunaAttributeTag kUnderlineKindTag = 290;
    // Kind 2 answers double, while 1 and 3 both answer single.
    const struct {
        UInt16 kind;
        SInt32 answer;
    } cases[] = { { 2, kAXUnderlineStyleDouble }, { 1, kAXUnderlineStyleSingle }, { 3, kAXUnderlineStyleSingle } };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u"plain tail"), noErr);
        const Boolean on = true;
        const RUVRunaAttributeTagData underline { kUnderlineTag, sizeof(on), &on };
        const RUVRunaAttributeTagData kind { kUnderlineKindTag, sizeof(c.kind), &c.kind };
        for (const RUVRunaAttributeTagData* attribute : { &underline, &kind }) {
            // The data is reached in two steps: the typed attribute points to the tag record, and
            // that points to the Boolean or the kind. All of them are locals that outlive the
            // call.
            RUVTypeAttributes typed { kRUVRunaAttributeAttribute, sizeof(*attribute), {} };
            typed.data.dataPtr = const_cast<RUVRunaAttributeTagData*>(attribute);
            ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &typed, 6, 10), noErr);
        }
        KyTypeRef range = NewRange(0, 10);
        KyTypeRef value = nullptr;
        ASSERT_EQ(Get(KYSTR("AXAttributedStringForRange"), &value, range), noErr);
        KyRelease(range);
        const auto answer = static_cast<KyAttributedStringRef>(value);
        EXPECT_EQ(StretchAt(answer, 6).underline, c.answer) << "kind " << c.kind;
        KyRange plain {};
        const KyDictionaryRef attributes = KyAttributedStringGetAttributes(answer, 0, &plain);
        ASSERT_NE(attributes, nullptr);
        // Looked up directly, because StretchAt reports a missing key and a key that says none
        // alike.
        EXPECT_EQ(KyDictionaryGetValue(attributes, kAXUnderlineTextAttribute), nullptr);
        KyRelease(value);
    }
}

// A picture is one character of the text, the object replacement character, wherever a range starts or ends.
TEST_F(TextObjectAccessibilityTest, APictureAmongLettersIsReadAsTheObjectCharacter)
{
    ASSERT_EQ(Set(u"ab\u05D0\u05D1"), noErr);
    RegisterEmbeddedRunPrototypes(kUsageImages);
    // Equal start and end offsets insert without replacing, so the picture goes between the two
    // Hebrew letters and the text grows from four units to five.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 3, 3), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 3, 5), noErr);
    // Utf8 returns bytes, so the expected texts are spelled in UTF-8: U+FFFC is EF BF BC, and the
    // two letters are D7 90 and D7 91.
    const std::string picture = "\xEF\xBF\xBC";
    EXPECT_EQ(GetText(KYSTR("AXValue")), "ab\xD7\x90" + picture + "\xD7\x91");
    EXPECT_EQ(GetText(KYSTR("AXSelectedText")), picture + "\xD7\x91");
    // The ranges take in the whole text, start with the picture, end with it and hold nothing
    // else. Each contains offset 3, which the index worked out below needs.
    const struct {
        KyIndex location;
        KyIndex length;
        std::string text;
    } cases[] = { { 0, 5, "ab\xD7\x90" + picture + "\xD7\x91" }, { 3, 2, picture + "\xD7\x91" },
        { 1, 3, "b\xD7\x90" + picture }, { 3, 1, picture } };
    for (const auto& c : cases) {
        KyTypeRef range = NewRange(c.location, c.length);
        EXPECT_EQ(GetText(KYSTR("AXStringForRange"), range), c.text) << c.location << " " << c.length;
        KyTypeRef value = nullptr;
        EXPECT_EQ(Get(KYSTR("AXAttributedStringForRange"), &value, range), noErr) << c.location << " " << c.length;
        KyRelease(range);
        if (value == nullptr)
            continue;
        const auto answer = static_cast<KyAttributedStringRef>(value);
        EXPECT_EQ(Utf8(KyAttributedStringGetString(answer)), c.text) << c.location << " " << c.length;
        // The letters keep their fonts beside the picture, which has none.
        const KyIndex pictureAt = 3 - c.location;
        // Checks both ways at once: the family must be empty at the picture and must not be empty
        // at any letter.
        for (KyIndex index = 0; index < c.length; ++index)
            EXPECT_EQ(StretchAt(answer, index).family.empty(), index == pictureAt) << c.location << " " << index;
        KyRelease(value);
    }
}
