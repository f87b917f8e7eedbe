// A view's values, title, features, properties and part shapes.
#include "Controls/Source/PxViewInternal.h"
#include "Controls/ViewTest.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TBObjects/PxObjectInternal.h"

#include <cstring>
#include <functional>
#include <vector>

using ViewAttributesTest = ViewTest;

// Gives the title as a std::string so that comparisons and their failure messages show plain text.
// The status of the copy is not looked at here; the callers judge the text alone.
static std::string TitleOf(ControlRef inControl)
{
    Ref<KyStringRef> title;
    CopyControlTitleAsKyString(inControl, title.Out());
    return ToStdString(title);
}

// A part whose shape is refused gives back the zeroed rectangle, so a refusal and an empty shape
// look alike to the caller. Where the difference matters, call PxViewCopyShape and look at its
// status, as the loop over parts in PlainViewHasOnlyItsMetaParts does.
static PxRect BoundsOfPart(PxViewRef inView, PxViewPartCode inPart)
{
    Ref<PxShapeRef> shape;
    PxRect bounds {};
    return PxViewCopyShape(inView, inPart, shape.Out()) == noErr ? *PxShapeGetBounds(shape, &bounds) : bounds;
}

namespace {

/// The guard words found among an object's bytes, in the order they lie.
std::vector<UInt32> GuardWordsIn(const void* inMemory, std::size_t inSize)
{
    // The first two words mark a living view and the last two a destroyed one. Looking for all
    // four in one scan also catches a view that is half way, with one word of each pair.
    constexpr UInt32 kGuards[] = { 'PxVW', 'pxvw', 'DEAD', 'END ' };
    std::vector<UInt32> found;
    // The words are sought at aligned offsets, and the sum in the condition keeps the last read
    // inside the object: for 10 bytes the offsets are 0 and 4, since 8 + 4 would pass the end.
    for (std::size_t at = 0; at + sizeof(UInt32) <= inSize; at += alignof(UInt32)) {
        UInt32 word = 0;
        // Copying the bytes avoids reading them through a UInt32 pointer, which matters most in
        // operator delete, where no object lives in this memory any longer.
        std::memcpy(&word, static_cast<const std::byte*>(inMemory) + at, sizeof word);
        if (std::ranges::find(kGuards, word) != std::end(kGuards))
            found.push_back(word);
    }
    return found;
}

/// A view that looks over its memory once every destructor has run, before the memory is freed.
class GuardedView : public PxView {
public:
    using PxView::PxView;
    static KyStringRef GetClassID() { return RegisteredClassID<GuardedView, PxView>(KYSTR("test.guardedview")); }
    // Deleting the object picks this member over the global operator, and its second parameter
    // tells the scan where to stop. The words must be gathered before the memory goes back,
    // because nothing may read it afterwards.
    static void operator delete(void* inMemory, std::size_t inSize)
    {
        sLastWords = GuardWordsIn(inMemory, inSize);
        ::operator delete(inMemory);
    }

    // Static, because the result has to outlive the object it describes. Each deletion of a
    // GuardedView replaces what the one before it left.
    static inline std::vector<UInt32> sLastWords;
};

}

TEST_F(ViewAttributesTest, AViewKeepsItsGuardWordsWhileItLivesAndMarksThemDeadWhenDestroyed)
{
    PxObjectRef object = nullptr;
    ASSERT_EQ(CreateObjectOfOwnClass(GuardedView::GetClassID(), nullptr, &object), noErr);
    const auto* view = FindObject<GuardedView>(object);
    ASSERT_NE(view, nullptr);
    // The whole list is compared, so a missing word, a repeated one, the wrong order or an early
    // dead mark would each fail.
    EXPECT_EQ(GuardWordsIn(view, sizeof(GuardedView)), (std::vector<UInt32> { 'PxVW', 'pxvw' }));
    // The next check counts on this being the last reference: sLastWords is filled in by operator
    // delete, so a view still held elsewhere would leave the list empty.
    KyRelease(object);
    EXPECT_EQ(GuardedView::sLastWords, (std::vector<UInt32> { 'DEAD', 'END ' }));
}

TEST_F(ViewAttributesTest, ValueIsClampedAndReadsAsFifteenBitsAndASign)
{
    // The second and third rows have a minimum above their maximum, which shows the order of the
    // two limits. 7 lies below the minimum 10 and becomes 10, although it is also above the
    // maximum 5; 12 passes the minimum and is then cut to 5.
    const struct {
        SInt32 minimum, maximum, set, value;
        // The narrow reading keeps the low fifteen bits and the sign. 40000 is 0x9C40, whose low
        // fifteen bits are 0x1C40, or 7232. -65541 is 0xFFFEFFFB, whose low bits 0x7FFB with the
        // sign set make 0xFFFB, or -5.
        SInt16 narrow;
    } cases[] = { { 0, 10, 11, 10, 10 }, { 10, 5, 7, 10, 10 }, { 10, 5, 12, 5, 5 }, { 0, 99999, 40000, 40000, 7232 },
        { -99999, 0, -65541, -65541, -5 } };
    for (const auto& row : cases) {
        const PxViewRef view = Make(nullptr);
        // The limits are set before the value so that the value meets this row's range. The view
        // is new for each row, so no range or value carries over.
        PxViewSetMaximum(view, row.maximum);
        PxViewSetMinimum(view, row.minimum);
        PxViewSetValue(view, row.set);
        EXPECT_EQ(PxViewGetValue(view), row.value);
        EXPECT_EQ(GetControlValue(view), row.narrow);
    }
}

TEST_F(ViewAttributesTest, ValueCallsWithoutAViewReportTheirOwnLabelAndStatus)
{
    // The PxView calls report InvalidView and the classic Control calls InvalidControl. The
    // reported status follows what the call can return: the one that returns an OSStatus reports
    // the error, while those that return a number or nothing report noErr.
    const struct {
        const char* call;
        std::function<void()> run;
        const char* label;
        OSStatus status;
    } cases[] = {
        { "PxViewGetMaximum", [] { EXPECT_EQ(PxViewGetMaximum(nullptr), 0); }, "InvalidView", noErr },
        { "PxViewSetViewSize", [] { EXPECT_EQ(PxViewSetViewSize(nullptr, 1), kInvalidViewErr); }, "InvalidView",
            kInvalidViewErr },
        { "GetControl32BitMinimum", [] { EXPECT_EQ(GetControl32BitMinimum(nullptr), 0); }, "InvalidControl", noErr },
        { "SetControlValue", [] { SetControlValue(nullptr, 1); }, "InvalidControl", noErr },
    };
    for (const auto& row : cases) {
        // A log of its own for each row makes the count of one belong to that call alone.
        const ReportLog log;
        row.run();
        // An assertion rather than an expectation, because the lines below index the first report.
        ASSERT_EQ(log.Reports().size(), 1u) << row.call;
        EXPECT_EQ(log.Reports()[0].label, row.label) << row.call;
        EXPECT_EQ(log.Reports()[0].status, row.status) << row.call;
    }
}

TEST_F(ViewAttributesTest, AHiddenRootTurnsLatentAndOnlyAWholeLatentLineIsPendingVisible)
{
    const PxViewRef root = Make(nullptr), parent = Make(root), child = Make(parent);
    // Being pending is asked of the internal object, found through the view's reference.
    const auto pending = [](PxViewRef inView) { return PxView::FindPxView(inView)->IsPendingVisible(); };

    // The child's own visibility is still on and only its parent keeps it from showing, which is
    // what makes it latent. The parent is hidden by its own setting, so the line up to the root is
    // broken there.
    PxViewSetVisible(parent, false);
    EXPECT_TRUE(PxViewIsLatentlyVisible(child) && !PxViewIsVisible(child));
    EXPECT_FALSE(pending(child)) << "its parent is hidden, not latent";

    {
        // The log covers just the two refusals, so that the labels can be compared as a whole list
        // and in order: a view with a parent is told apart from no view at all, though both answer
        // paramErr.
        const ReportLog log;
        EXPECT_EQ(_PxViewSetPendingVisible(parent), paramErr);
        EXPECT_EQ(_PxViewSetPendingVisible(nullptr), paramErr);
        std::vector<std::string> labels;
        for (const ReportLog::Report& report : log.Reports())
            labels.push_back(report.label);
        EXPECT_EQ(labels, (std::vector<std::string> { "NotTheRoot", "InvalidControl" }));
    }
    EXPECT_FALSE(PxViewIsLatentlyVisible(parent)) << "a subview is left as it was";

    // The parent must be shown again before the root is hidden. Otherwise its own setting would
    // still break the line, and neither it nor the child could be pending below.
    PxViewSetVisible(parent, true);
    PxViewSetVisible(root, false);
    ASSERT_EQ(_PxViewSetPendingVisible(root), noErr);
    EXPECT_TRUE(PxViewIsLatentlyVisible(root) && !PxViewIsVisible(root));
    // Marking the root alone is enough: the parent and the child are hidden by nothing but the
    // root, so the whole line counts as pending with it.
    EXPECT_TRUE(pending(root) && pending(parent) && pending(child));
}

TEST_F(ViewAttributesTest, OnlyASuspendedAncestorMakesALayoutLatent)
{
    const PxViewRef parent = Make(nullptr), view = Make(parent);
    EXPECT_FALSE(PxViewIsLayoutLatentlyActive(view)) << "an active layout is not latent";
    // Suspension makes the layouts below latent and not the suspended view's own: the parent is
    // itself the cause, so it answers false.
    PxViewSuspendLayout(parent);
    EXPECT_TRUE(PxViewIsLayoutLatentlyActive(view));
    EXPECT_FALSE(PxViewIsLayoutLatentlyActive(parent));

    // Opened after the calls above, so the one report counted can come only from asking about no
    // view.
    const ReportLog log;
    EXPECT_FALSE(PxViewIsLayoutLatentlyActive(nullptr));
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].text, "Plexa: inView != NULL");
    EXPECT_EQ(log.Reports()[0].label, "BadParam");
}

TEST_F(ViewAttributesTest, OnlyAChangeIsAnnouncedAndOnlyARadioTellsItsParent)
{
    const PxViewRef parent = Make(nullptr), plain = Make(parent), radio = Make(parent, {}, kControlHasRadioBehavior);
    Note(parent, kEventControlSubValueChanged, "parent");
    Note(plain, kEventControlValueFieldChanged, "plain");
    Note(radio, kEventControlValueFieldChanged, "radio");
    // The plain view is given the same maximum twice, and the second time nothing changes, so it
    // is noted once. The radio is noted on itself first and then through its parent, which hears
    // nothing of the plain view.
    for (const PxViewRef view : { plain, plain, radio })
        SetControlMaximum(view, 1);
    EXPECT_EQ(fLog, (Log { "plain", "radio", "parent" }));
}

TEST_F(ViewAttributesTest, InitialisesFromACollection)
{
    const Owned<Collection, DisposeCollection> data(NewCollection());
    // The value lies beyond the maximum, so the new view must clamp it: 20 becomes 9.
    const SInt32 maximum = 9, value = 20, refCon = -3;
    // Two bytes where four are expected. The item is passed over rather than read as 4 or failing
    // the creation, which is why the minimum is still 0 below.
    const SInt16 tooShort = 4;
    // Longer than the 255 characters that the view keeps of a classic title, so the end is cut
    // off.
    const std::string title(300, 'x');
    AddCollectionItem(data, kControlCollectionTagMaximum, 0, sizeof(maximum), &maximum);
    AddCollectionItem(data, kControlCollectionTagValue, 0, sizeof(value), &value);
    AddCollectionItem(data, kControlCollectionTagMinimum, 0, sizeof(tooShort), &tooShort);
    AddCollectionItem(data, kControlCollectionTagRefCon, 0, sizeof(refCon), &refCon);
    AddCollectionItem(data, kControlCollectionTagTitle, 0, title.size(), title.data());

    const PxViewRef parent = Make(nullptr);
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    PxObjectRef object = nullptr;
    // The parent goes in as an initialisation parameter, and the new view becomes its subview
    // without a further call; it is then found as the parent's first subview.
    ASSERT_EQ(PxObjectCreate(kPxViewClassID,
                  event.With(kEventParamInitCollection, data).With(kEventParamControlRef, parent), &object),
        noErr);
    const PxViewRef view = PxViewGetFirstSubview(parent);
    EXPECT_EQ(PxViewGetMinimum(view), 0);
    EXPECT_EQ(PxViewGetValue(view), maximum);
    EXPECT_EQ(GetControlReference(view), refCon);
    EXPECT_EQ(TitleOf(view), title.substr(0, 255));

    // A Unicode title, when there is one, stands alone.
    const auto unicode =
        Adopted(KyStringCreateExternalRepresentation(nullptr, KYSTR("Ünicode"), kKyStringEncodingUnicode, 0));
    // Added to the same collection, which still holds the classic title, so the second view is
    // offered both. The length is that of the encoded bytes, not of the characters.
    AddCollectionItem(data, kControlCollectionTagUnicodeTitle, 0, static_cast<SInt32>(KyDataGetLength(unicode)),
        KyDataGetBytePtr(unicode));
    ASSERT_EQ(PxObjectCreate(kPxViewClassID,
                  event.With(kEventParamInitCollection, data).With(kEventParamControlRef, parent), &object),
        noErr);
    // Two views now lie in the parent, and the one made last is its first subview.
    EXPECT_EQ(TitleOf(PxViewGetFirstSubview(parent)), "Ünicode");
}

TEST_F(ViewAttributesTest, AUnicodeTitleReadsInTheOrderOfItsMarkAndBigEndianWithout)
{
    // The same three letters in each row, two bytes to a letter. The last row has no mark: 0x00
    // 0x41 read with the high byte first is 0x0041, the letter A, where the other order would give
    // 0x4100.
    const std::vector<UInt8> items[] = {
        { 0xFF, 0xFE, 'A', 0, 'b', 0, 0xE9, 0 },
        { 0xFE, 0xFF, 0, 'A', 0, 'b', 0, 0xE9 },
        { 0, 'A', 0, 'b', 0, 0xE9 },
    };
    const PxViewRef parent = Make(nullptr);
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    for (const std::vector<UInt8>& bytes : items) {
        const Owned<Collection, DisposeCollection> data(NewCollection());
        AddCollectionItem(data, kControlCollectionTagUnicodeTitle, 0, static_cast<SInt32>(bytes.size()), bytes.data());
        PxObjectRef object = nullptr;
        ASSERT_EQ(PxObjectCreate(kPxViewClassID,
                      event.With(kEventParamInitCollection, data).With(kEventParamControlRef, parent), &object),
            noErr);
        // The first byte is converted to int so that a failure prints it as a number and not as a
        // raw character.
        EXPECT_EQ(TitleOf(PxViewGetFirstSubview(parent)), "Abé") << int(bytes[0]);
        // Each view goes before the next is made, so that the parent's first subview is the one
        // from the current row.
        DisposeControl(PxViewGetFirstSubview(parent));
    }
}

namespace {

// Two bits that the subclass claims. The data access bit is left out, so that the test can check
// that it has not been added to the subclass's answer.
constexpr UInt32 kOwnClassicFeatures = kControlSupportsFocus | kControlHasSpecialBackground;

/// The handler of a view subclass that answers the view's initialisation in its own words, or lets it pass.
template<bool kAnswers>
OSStatus SubclassHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    switch (GetEventKind(inEvent)) {
    // Construction hands in the new object's reference and takes back a pointer to the subclass's
    // instance data. This class has no data of its own, so the reference itself is given back.
    case kEventPxObjectConstruct: {
        const auto object = GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance);
        return ::SetParam(inEvent, kEventParamPxObjectInstance, static_cast<void*>(object));
    }
    // Nothing was allocated at construction, so there is nothing to free.
    case kEventPxObjectDestruct: return noErr;
    // With kAnswers false the event goes on to the view's own definition. With it true the event
    // ends here, and both parameters differ from what the plain view gives: other features, and 0
    // instead of 1 for the newer messages.
    case kEventControlInitialize:
        if (!kAnswers)
            return eventNotHandledErr;
        ::SetParam(inEvent, kEventParamControlFeatures, kOwnClassicFeatures);
        return ::SetParam(inEvent, kEventParamControlSupportsNewMessages, SInt32 { 0 });
    default: return eventNotHandledErr;
    }
}

struct Initialised {
    UInt32 features;
    UInt8 newMessages;
};

// Makes an object of the class and reads what its initialisation settled on. Both answers have to
// be read before the release, which gives up the reference that keeps the view alive.
Initialised InitialisationOf(KyStringRef inClassID)
{
    PxObjectRef object = nullptr;
    EXPECT_EQ(PxObjectCreate(inClassID, NewEvent(kEventClassPxObject, kEventPxObjectInitialize), &object), noErr);
    const auto view = reinterpret_cast<PxViewRef>(object);
    Initialised answer { 0, 0 };
    GetControlFeatures(view, &answer.features);
    answer.newMessages = PxView::FindPxView(view)->GetSupportsNewMessages();
    KyRelease(object);
    return answer;
}

// Being installed is what counts, so there is nothing to do when called.
void NoteNothing(EventLoopObserverTime, EventRef, void*) { }

}

// The view's own definition answers its initialisation with the features of its behaviours and the newer messages,
// whether it is asked by event or, when nothing else would see the event, directly; a subclass that takes the event
// answers for itself, and one that passes it leaves the answer to the view.
TEST_F(ViewAttributesTest, TheDefinitionThatTakesTheInitialisationGivesTheFeatures)
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectDestruct }, { kEventClassControl, kEventControlInitialize } };
    // Held in a static so that the two classes are registered once, even if the test runs again in
    // the same process. The second registration is tried only when the first has succeeded.
    static const bool registered = PxObjectRegisterSubclass(KYSTR("test.ownfeatures"), kPxViewClassID, 0,
                                       SubclassHandler<true>, std::size(kEvents), kEvents, nullptr, nullptr)
            == noErr
        && PxObjectRegisterSubclass(KYSTR("test.passedfeatures"), kPxViewClassID, 0, SubclassHandler<false>,
               std::size(kEvents), kEvents, nullptr, nullptr)
            == noErr;
    ASSERT_TRUE(registered);

    const Initialised direct = InitialisationOf(kPxViewClassID);
    EXPECT_NE(direct.features, 0U);
    EXPECT_EQ(direct.newMessages, 1);
    // An observer of sending sees every definition event, so the view is asked by event.
    ASSERT_EQ(_InstallEventLoopObserver(NoteNothing, kEventLoopObserveEventSending, nullptr), noErr);
    const Initialised asked = InitialisationOf(kPxViewClassID);
    // The observer must be off again before the subclasses are tried, and so that it does not stay
    // on for later tests.
    EXPECT_EQ(_RemoveEventLoopObserver(NoteNothing), noErr);
    EXPECT_EQ(asked.features, direct.features);
    EXPECT_EQ(asked.newMessages, direct.newMessages);

    const Initialised own = InitialisationOf(KYSTR("test.ownfeatures"));
    // Masked, because other bits may be set beside the two that the subclass asked for.
    EXPECT_EQ(own.features & kOwnClassicFeatures, kOwnClassicFeatures);
    EXPECT_EQ(own.features & kControlSupportsDataAccess, 0U);
    EXPECT_EQ(own.newMessages, 0);
    const Initialised passed = InitialisationOf(KYSTR("test.passedfeatures"));
    EXPECT_EQ(passed.features, direct.features);
    EXPECT_EQ(passed.newMessages, 1);
}

// Memory too short for the Unicode title's bytes is the failure of its data, as when the data itself cannot be made:
// the view is not made.
TEST_F(ViewAttributesTest, AUnicodeTitleWithoutMemoryForItsDataFailsAsItsData)
{
    FailingAllocations::LoadTheUnwinder();
    const Owned<Collection, DisposeCollection> data(NewCollection());
    // 2048 equal bytes make 1024 two-byte characters, the length expected further down of a view
    // that is made whole.
    const std::vector<UInt8> bytes(2048, 'a');
    AddCollectionItem(data, kControlCollectionTagUnicodeTitle, 0, static_cast<SInt32>(bytes.size()), bytes.data());
    NewEvent initialise(kEventClassPxObject, kEventPxObjectInitialize);
    // The event is filled before the sweep, so that the allocations that fail belong to making the
    // view and not to preparing the call.
    ASSERT_EQ(::SetParam(initialise, kEventParamInitCollection, Collection(data)), noErr);
    int shortOfData = 0;
    SweepFailingAllocations(
        "a view with a Unicode title", 2000,
        [&](FailingRun& ioRun) {
            ioRun.Watch("Plexa: titleData != NULL");
            PxObjectRef object = nullptr;
            const OSStatus status = ioRun.During([&] { return PxObjectCreate(kPxViewClassID, initialise, &object); });
            // The status is pinned down only for the runs in which the data was the thing that
            // could not be made. Other shortages may end otherwise, as long as the object and the
            // status agree.
            if (ioRun.WatchedWasReported()) {
                ++shortOfData;
                EXPECT_EQ(status, kybaseUnknownErr) << ioRun.Allowed();
            }
            EXPECT_EQ(object == nullptr, status != noErr) << ioRun.Allowed();
            if (object != nullptr) {
                Ref<KyStringRef> title;
                CopyControlTitleAsKyString(reinterpret_cast<ControlRef>(object), title.Out());
                EXPECT_EQ(KyStringGetLength(title), KyIndex(bytes.size() / 2)) << ioRun.Allowed();
                KyRelease(object);
            }
        },
        FailingAllocations::Failures::kOne);
    // Without this the sweep could pass without having once met the failure that the test is
    // about.
    EXPECT_GT(shortOfData, 0);
}

TEST_F(ViewAttributesTest, TextGoesToTheDataOrElseToTheTitle)
{
    // When the handler refuses the data, the text becomes the title. When it takes the data, the
    // title stays empty. The caller gets noErr both times.
    for (const OSStatus answer : { OSStatus { kDataNotSupportedErr }, OSStatus { noErr } }) {
        const PxViewRef view = Make(nullptr);
        On(view, kEventControlSetData, [answer](EventRef) { return answer; });
        EXPECT_EQ(PxViewSetText(view, KYSTR("Hello")), noErr);
        EXPECT_EQ(TitleOf(view), answer == noErr ? "" : "Hello");
    }
}

TEST_F(ViewAttributesTest, RefusesBitsThatAreNotTheCallersToChange)
{
    const PxViewRef view = Make(nullptr);
    UInt32 refused = 0, refusedAttributes = 0;
    // One bit at a time, through all 32: shifting the top bit of an unsigned value out leaves 0,
    // which ends the loop.
    for (UInt32 bit = 1; bit != 0; bit <<= 1) {
        refused |= PxViewChangeFeatures(view, 0, bit) == paramErr ? bit : 0;
        refusedAttributes |= PxViewChangeAttributes(view, 0, bit) == paramErr ? bit : 0;
    }
    EXPECT_EQ(refused, 0x047FB2FCu);
    // The complement is 0x0200001F: the low five bits and bit 25 may be cleared and the rest are
    // refused. Comparing whole masks also catches a bit that is newly let through.
    EXPECT_EQ(refusedAttributes, 0xFDFFFFE0u);
    EXPECT_EQ(PxViewChangeAttributes(view, kPxViewAttributeTracksDrags, kPxViewAttributeTracksDrags), paramErr);
}

TEST_F(ViewAttributesTest, PropertiesKeepTheirBytesAndPersistence)
{
    constexpr OSType kCreator = 'test', kTag = 'note';
    const PxViewRef view = Make(nullptr);
    char text[8] {};
    UInt32 size = 0, attributes = 1;
    EXPECT_EQ(GetControlPropertySize(view, kCreator, kTag, &size), controlPropertyNotFoundErr);
    EXPECT_EQ(SetControlProperty(view, kControlSystemCreator, kTag, 1, text), kReservedViewPropertyErr);

    SetControlProperty(view, kCreator, kTag, 2, "ab");
    SetControlProperty(view, kCreator, kTag, 5, "hello");
    // The second value has replaced the first. A buffer of 3 receives the first three of its five
    // bytes, while the size tells the full 5, so a short read can be noticed. The zeroed array
    // supplies the terminator for the comparison.
    EXPECT_EQ(GetControlProperty(view, kCreator, kTag, 3, &size, text), noErr);
    EXPECT_STREQ(text, "hel");
    EXPECT_EQ(size, 5u);
    // The creator is part of the key, so the same tag under the system's creator is a different
    // property, and is absent.
    EXPECT_EQ(GetControlSystemPropertySize(view, kTag, &size), controlPropertyNotFoundErr);

    // The steps build on one another. Bits 6 are dropped, bit 1 is kept, setting nothing changes
    // nothing, and a bit both set and cleared ends up cleared.
    const struct {
        OptionBits set, clear, after;
    } steps[] = { { 6, 0, 0 }, { 1, 0, 1 }, { 0, 0, 1 }, { 1, 1, 0 } };
    for (const auto& step : steps) {
        ChangeControlPropertyAttributes(view, kCreator, kTag, step.set, step.clear);
        GetControlPropertyAttributes(view, kCreator, kTag, &attributes);
        EXPECT_EQ(attributes, step.after);
    }
    EXPECT_EQ(RemoveControlProperty(view, kCreator, kTag), noErr);
    // Changing attributes does not bring a removed property back.
    EXPECT_EQ(ChangeControlPropertyAttributes(view, kCreator, kTag, 1, 0), controlPropertyNotFoundErr);
}

TEST_F(ViewAttributesTest, APropertysSizeAndAttributesAreReadWithoutTheDataAndTheReservedCreatorIsRefusedFirst)
{
    constexpr OSType kCreator = 'test';
    const ReportLog log;
    UInt32 size = 7, attributes = 7;
    // Both arguments are wrong here, and the status tells which is looked at first: the reserved
    // creator wins over the null view. With an ordinary creator the view is what is refused.
    EXPECT_EQ(GetControlPropertySize(nullptr, kControlSystemCreator, 'note', &size), kReservedViewPropertyErr);
    EXPECT_TRUE(log.HasLabel("GetControlPropertySize_RestrictedCreatorPassed"));
    EXPECT_EQ(GetControlPropertySize(nullptr, kCreator, 'note', &size), kInvalidViewErr);

    const PxViewRef view = Make(nullptr);
    EXPECT_EQ(GetControlSystemPropertySize(view, 'note', &size), controlPropertyNotFoundErr);
    ASSERT_EQ(SetControlProperty(view, kCreator, 'note', 5, "hello"), noErr);
    // A property of no bytes still exists: its size reads as 0 with noErr, where an absent one
    // gives controlPropertyNotFoundErr.
    ASSERT_EQ(SetControlProperty(view, kCreator, 'none', 0, ""), noErr);
    EXPECT_EQ(GetControlPropertySize(view, kCreator, 'note', &size), noErr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(GetControlPropertySize(view, kCreator, 'none', &size), noErr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GetControlPropertySize(view, kCreator, 'note', nullptr), paramErr);

    EXPECT_EQ(GetControlPropertyAttributes(view, kCreator, 'note', &attributes), noErr);
    EXPECT_EQ(attributes, 0u) << "a new property does not persist unless asked";
    // Set to a value that no lookup here would give, so that the check below can tell that a
    // failed lookup leaves the caller's variable alone.
    attributes = 7;
    EXPECT_EQ(GetControlPropertyAttributes(view, kCreator, 'gone', &attributes), controlPropertyNotFoundErr);
    EXPECT_EQ(attributes, 7u);
    EXPECT_TRUE(log.HasLabel("GetControlPropertyPersistence_GetCollectionItemInfoFailed"));
    EXPECT_EQ(GetControlPropertyAttributes(view, kControlSystemCreator, 'note', &attributes), kReservedViewPropertyErr);
    EXPECT_EQ(RemoveControlProperty(view, kControlSystemCreator, 'note'), kReservedViewPropertyErr);
    EXPECT_EQ(GetControlPropertySize(view, kCreator, 'note', &size), noErr) << "a refusal changes nothing";
}

TEST_F(ViewAttributesTest, OnlyTheCollectionsPersistenceBitBecomesAPropertyAttribute)
{
    // Bit 30 of the collection's attributes becomes bit 0 of the property's. The last row shows
    // that the collection's own bit 0 is not carried across, and -1, with all bits set, still
    // gives just 1.
    const struct {
        SInt32 collection;
        OptionBits property;
    } cases[] = { { 0, 0 }, { 1 << 30, kControlPropertyPersistent }, { ~(1 << 30), 0 }, { -1, 1 }, { 1, 0 } };
    for (const auto& each : cases)
        EXPECT_EQ(TranslateCollectionAttributesToControlPropertyAttributes(each.collection), each.property)
            << each.collection;
}

TEST_F(ViewAttributesTest, ShapeComesFromHandlersForRegionsAndForShapes)
{
    const PxViewRef view = Make(nullptr);
    // Part 1 draws into the region that the event brings, part 2 puts a shape of its own into the
    // event, and other parts are refused. Both kinds of answer must reach the caller as a shape.
    On(view, kEventControlGetPartRegion, [](EventRef inEvent) -> OSStatus {
        const PxRect second = Box(20, 0, 10, 10);
        switch (GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart)) {
        case 1: SetRectRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamControlRegion), 0, 0, 10, 10); return noErr;
        case 2: return SetParam(inEvent, kEventParamShape, Adopted(PxShapeCreateWithRect(&second)));
        default: return kInvalidPartCodeErr;
        }
    });
    EXPECT_EQ(BoundsOfPart(view, 1), Box(0, 0, 10, 10));
    EXPECT_EQ(BoundsOfPart(view, 2), Box(20, 0, 10, 10));

    Ref<PxShapeRef> shape;
    PxRect bounds {};
    // The range includes both ends. The parts span 0 to 10 and 20 to 30, so the bounds of the two
    // together run from 0 to 30 across the gap.
    ASSERT_EQ(_PxViewCopyPartRangeShape(view, 1, 2, shape.Out()), noErr);
    EXPECT_EQ(*PxShapeGetBounds(shape, &bounds), Box(0, 0, 30, 10));
    // One refused part fails the whole range, although parts 1 and 2 have shapes.
    EXPECT_EQ(_PxViewCopyPartRangeShape(view, 1, 3, shape.Out()), kInvalidPartCodeErr);
}

TEST_F(ViewAttributesTest, PlainViewHasOnlyItsMetaParts)
{
    const PxViewRef view = Make(nullptr, Box(5, 5, 30, 20));
    // Shapes are in the view's own coordinates, so the frame's offset of 5, 5 does not show.
    EXPECT_EQ(BoundsOfPart(view, kControlStructureMetaPart), Box(0, 0, 30, 20));
    SizeControl(view, 40, 20);
    EXPECT_EQ(BoundsOfPart(view, kControlStructureMetaPart), Box(0, 0, 40, 20));
    EXPECT_EQ(BoundsOfPart(view, kControlClickableMetaPart), Box(0, 0, 40, 20));
    PxViewChangeFeatures(view, kPxViewIgnoresClicks, 0);
    EXPECT_TRUE(DwRectIsEmpty(BoundsOfPart(view, kControlClickableMetaPart)));

    Ref<PxShapeRef> shape;
    for (const PxViewPartCode part : { 0, 1, 256, -5 })
        EXPECT_EQ(PxViewCopyShape(view, part, shape.Out()), kInvalidPartCodeErr);
}

TEST_F(ViewAttributesTest, BestSizeIsTheHandlersOrElseTheFrame)
{
    // The right edge of the frame is 5 + 30 = 35, which is the answer expected while no handler
    // gives a size.
    const PxViewRef view = Make(nullptr, Box(5, 7, 30, 20));
    Rect best {};
    SInt16 baseline = 1;
    EXPECT_EQ(GetBestControlRect(view, &best, &baseline), noErr);
    EXPECT_TRUE(best.right == 35 && baseline == 0);
    EXPECT_EQ(PxViewGetSizeConstraints(view, nullptr, nullptr), eventNotHandledErr);

    // The handler answers with an origin of 0, 0 and the caller gets 5, 7: the size is the
    // handler's, the place is the frame's. The baseline goes in as a SInt16 and comes out as a
    // float.
    On(view, kEventControlGetOptimalBounds, [](EventRef inEvent) {
        SetParam(inEvent, kEventParamControlOptimalBaselineOffset, SInt16 { -4 });
        return SetParam(inEvent, kEventParamControlOptimalBounds, Box(0, 0, 120, 22));
    });
    PxRect bounds {};
    float offset = 0;
    EXPECT_EQ(PxViewGetOptimalBounds(view, &bounds, &offset), noErr);
    EXPECT_EQ(bounds, Box(5, 7, 120, 22));
    EXPECT_EQ(offset, -4);
}

TEST_F(ViewAttributesTest, SizeConstraintsAndChildLayoutAskAHandlerOnlyWhenOneIsThere)
{
    const PxViewRef view = Make(nullptr);
    // A size that no answer here contains, so that an output left untouched can be told from one
    // that was written.
    constexpr PxSize kUnset { -1, -1 };
    const auto sizes = [](const PxSize& inSize) { return std::tuple(inSize.width, inSize.height); };
    PxSize minimum = kUnset;
    PxSize maximum = kUnset;
    EXPECT_EQ(PxViewGetSizeConstraints(view, &minimum, &maximum), eventNotHandledErr);
    EXPECT_EQ(sizes(minimum), sizes(kUnset));
    EXPECT_EQ(sizes(maximum), sizes(kUnset));
    // Unlike the size constraints, the frame metrics have an answer without a handler: noErr, with
    // the four values overwritten by zero.
    PxViewFrameMetrics metrics { 1, 2, 3, 4 };
    EXPECT_EQ(_PxViewGetFrameMetrics(view, &metrics), noErr);
    EXPECT_EQ(std::tuple(metrics.top, metrics.left, metrics.bottom, metrics.right), std::tuple(0, 0, 0, 0));

    On(view, kEventControlGetSizeConstraints, [](EventRef inEvent) {
        return SetParam(inEvent, kEventParamMaximumSize, PxSize { 200, 50 });
    });
    EXPECT_EQ(PxViewGetSizeConstraints(view, &minimum, &maximum), noErr);
    EXPECT_EQ(sizes(minimum), sizes(kUnset)) << "a size that the handler leaves out stays as it was";
    EXPECT_EQ(sizes(maximum), std::tuple(200, 50));

    int layouts = 0;
    On(view, kEventControlLayoutChildren, [&](EventRef) {
        ++layouts;
        return OSStatus { paramErr };
    });
    // The handler's error does not come back from LayoutChildren; the count shows that it was
    // asked once all the same.
    EXPECT_EQ(PxView::FindPxView(view)->LayoutChildren(), noErr);
    EXPECT_EQ(layouts, 1);

    PxSize optimal = kUnset;
    On(view, kEventControlGetOptimalBounds, [](EventRef) { return OSStatus { paramErr }; });
    // Here the handler's error does reach the caller, and the size is cleared to 0, 0 rather than
    // left at -1, -1.
    EXPECT_EQ(_PxViewGetOptimalSize(view, &optimal), paramErr);
    EXPECT_EQ(sizes(optimal), std::tuple(0, 0));
}

TEST_F(ViewAttributesTest, MessageCarriesAWholePointerAndTakesANarrowResult)
{
    const PxViewRef view = Make(nullptr);
    // The handler writes through the parameter to the caller's variable, which works only if the
    // address arrives with all its bits.
    On(view, kEventControlArbitraryMessage, [](EventRef inEvent) {
        *reinterpret_cast<int*>(GetParamOrZero<PxRefCon>(inEvent, kEventParamControlParam)) = 1;
        // The result is put in as 32 bits, and its sign must survive the way back to the sender.
        return SetParam(inEvent, kEventParamControlResult, SInt32 { -7 });
    });
    int touched = 0;
    EXPECT_EQ(SendControlMessage(view, kControlMsgIdle, &touched), -7);
    EXPECT_EQ(touched, 1);
}

TEST_F(ViewAttributesTest, TheBaseViewAnswersTheClassicMessagesItKnowsAndNamesTheOthersItIgnores)
{
    const PxViewRef view = Make(nullptr);
    ControlCalcSizeRec size { 1, 2, 3 };
    ControlKeyDownRec key { 0, 12, 'q' };
    // Messages that the view does not know are named on the error output. Those that it knows are
    // silent, even where it leaves them unhandled.
    const struct {
        ControlDefProcMessage message;
        void* param;
        OSStatus status;
        const char* printed;
    } cases[] = {
        { -1, nullptr, eventNotHandledErr, "Ignoring kEventControlArbitraryMessage (-1)!\n" },
        { 46, nullptr, eventNotHandledErr, "Ignoring kEventControlArbitraryMessage (46)!\n" },
        { kControlMsgDrag, nullptr, eventNotHandledErr, "" },
        { kControlMsgIdle, nullptr, noErr, "" },
        { kControlMsgCalcBestRect, &size, eventNotHandledErr, "" },
        { kControlMsgKeyDown, &key, eventNotHandledErr, "" },
    };
    for (const auto& c : cases) {
        NewEvent message(kEventClassControl, kEventControlArbitraryMessage);
        message.With(kEventParamDirectObject, ControlRef { view }).With(kEventParamControlMessage, c.message);
        const auto param = reinterpret_cast<PxRefCon>(c.param);
        SetEventParameter(message, kEventParamControlParam, typeSInt32, sizeof(param), &param);
        testing::internal::CaptureStderr();
        // Without propagation the status is that of this target alone and not of anything above
        // it.
        EXPECT_EQ(message.Send(PxViewGetEventTarget(view), kEventTargetDontPropagate), c.status) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.message;
    }
    EXPECT_TRUE(size.height == 1 && size.width == 2 && size.baseLine == 3) << "a view without an optimal size";
}

TEST_F(ViewAttributesTest, PrintoutsNameTheViewByItsReferenceUntilItIsRenamed)
{
    const PxViewRef view = Make(nullptr);
    // Only the first line names the target, so the rest of the printout is dropped before
    // comparing.
    const auto printed = [&] {
        testing::internal::CaptureStdout();
        PrintEventHandlers(PxViewGetEventTarget(view), false);
        const std::string text = testing::internal::GetCapturedStdout();
        return text.substr(0, text.find('\n'));
    };
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Displaying handlers for target control 0x%lX",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(view)));
    EXPECT_EQ(printed(), expected);

    SetEventTargetDebugName(PxViewGetEventTarget(view), KYSTR("Renamed"));
    EXPECT_EQ(printed(), "Displaying handlers for target Renamed");
}
