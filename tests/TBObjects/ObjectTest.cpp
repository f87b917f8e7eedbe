// Classes, the life of their objects, and archives of them.

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TBObjects/ArchiveKeys.h"
#include "TBObjects/PxObjectClass.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The destruct event comes last on purpose: the registration test passes a count of 2 to leave it
// out, and is refused.
constexpr EventTypeSpec kLifeEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
    { kEventClassPxObject, kEventPxObjectInitialize }, { kEventClassPxObject, kEventPxObjectDestruct } };

// Shared by the handlers of all levels and of the toolbox classes, so a test clears it before the
// objects it wants to follow.
std::string sLog;

/// A client class that logs "+name" and "-name". Its instance data is the level itself.
struct Level {
    // The level passes its own address as the handler's data, so it must stay where it is while
    // the class is registered. A base has to be registered first and outlive its subclasses, which
    // declaring it first ensures. Without an identifier the name serves as one.
    Level(const char* inName, const Level* inBase = nullptr, KyStringRef inID = nullptr)
        : name(inName)
        , id(inID != nullptr ? Retained(inID) : MakeString(inName))
    {
        EXPECT_EQ(
            PxObjectRegisterSubclass(id, inBase ? inBase->id.Get() : nullptr, 0, Handle, 3, kLifeEvents, this, &ref),
            noErr);
    }
    // Unregistration is refused while instances or subclasses remain, and the status is dropped
    // here. Objects must therefore be gone before their level is.
    ~Level() { PxObjectUnregisterClass(ref); }

    static OSStatus Handle(EventHandlerCallRef, EventRef inEvent, void* inLevel)
    {
        const auto& level = *static_cast<Level*>(inLevel);
        const UInt32 kind = GetEventKind(inEvent);
        // Comes before the logging, so a construction made to fail leaves no "+name" behind.
        if (kind == level.failsAt)
            return ioErr;
        // Leaving initialization unhandled does not stop a creation; an error such as ioErr does.
        if (kind == kEventPxObjectInitialize)
            return eventNotHandledErr;
        sLog += (kind == kEventPxObjectConstruct ? "+" : "-") + level.name;
        // Makes the level's own address the instance data. Nothing is allocated, so destruction
        // has nothing to free.
        return SetParam(inEvent, kEventParamPxObjectInstance, inLevel);
    }

    std::string name;
    Ref<KyStringRef> id;
    PxObjectClassRef ref = nullptr;
    // The kind of event to refuse with ioErr; a test sets it after registration.
    UInt32 failsAt = 0;
};

// The key is signed while the field it serves is unsigned. 40000 does not fit an SInt16 and is
// -25536 in its sixteen bits, yet has to come back as 40000 in the field.
constexpr ArchiveKey<SInt16> kWidthKey { "Width" };
constexpr ArchiveKey<PxRect> kFrameKey { "Frame" };
constexpr ArchiveKey<PxObjectRef> kPeerKey { "Peer" };

class Plank : public PxObject {
public:
    static KyStringRef GetClassID() { return RegisteredClassID<Plank>(KYSTR("test.plank")); }

    explicit Plank(PxObjectRef inRef)
        : PxObject(inRef)
    {
        // Objects are left out of archives unless they say otherwise; without this line encoding a
        // plank would be refused, as it is for a plain level.
        SetArchivingIgnored(false);
    }

    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PxObject::Encode(inArchive);
        // A width of 7 is not written at all, so the reader has to supply that value itself.
        return ArchiveWriter(inArchive)
            .PutUnless(kWidthKey, fWidth, 7)
            .Put(kFrameKey, fFrame)
            .Put(kPeerKey, fPeer)
            .Status();
    }

    OSStatus InitializeFromArchive(EventRef, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        // A missing width leaves fWidth as it was, which is how the omitted 7 comes back.
        fPeer = reader.Get(kWidthKey, fWidth).Get(kFrameKey, fFrame).Find(kPeerKey);
        return reader.Status();
    }

    // Must stay equal to the default given to PutUnless in Encode; if only one of them changed,
    // planks with an omitted width would be read back wrong.
    UInt16 fWidth = 7;
    PxRect fFrame {};
    // A bare reference that Plank neither retains nor releases, so two planks may point at each
    // other without keeping each other alive.
    PxObjectRef fPeer = nullptr;
};

/// A class that claims an entry point that the registry does not have.
class Stray : public PxObject {
public:
    static KyStringRef GetClassID() { return RegisteredBuiltInClassID<Stray>(KYSTR("test.stray"), "Stray"); }

    using PxObject::PxObject;
};

/// One such class under two identifiers, as a view with two kinds may be.
class StrayTwins : public PxObject {
public:
    // Both identifiers go through the same template for one C++ class and differ only in the
    // strings given, which is what the check for each identifier has to cope with.
    static KyStringRef GetClassID(bool inSecond)
    {
        return inSecond ? RegisteredBuiltInClassID<StrayTwins>(KYSTR("test.stray.second"), "StraySecond")
                        : RegisteredBuiltInClassID<StrayTwins>(KYSTR("test.stray.first"), "StrayFirst");
    }

    using PxObject::PxObject;
};

// The caller owns the object, and a result that is not kept is destroyed at the end of its
// statement. A failed creation is recorded but does not end the test, and the reference is then
// null.
Ref<PxObjectRef> Create(KyStringRef inClassID)
{
    Ref<PxObjectRef> object;
    EXPECT_EQ(PxObjectCreate(inClassID, nullptr, object.Out()), noErr);
    return object;
}

class ArchiveTest : public testing::Test {
protected:
    ArchiveTest() { PxArchiveCreateForEncoding(fEncoder.Out()); }

    // The first call finishes the encoder, after which it refuses new values, so everything has to
    // be encoded before. The data is kept, and later calls can read the same archive with other
    // options.
    Ref<PxArchiveRef> Decoder(OptionBits inOptions = 0)
    {
        if (fData == nullptr)
            PxArchiveCopyEncodedData(fEncoder, fData.Out());
        Ref<PxArchiveRef> decoder;
        EXPECT_EQ(PxArchiveCreateForDecoding(fData, inOptions, decoder.Out()), noErr);
        return decoder;
    }

    Ref<PxArchiveRef> fEncoder;
    Ref<KyDataRef> fData;
    Ref<KyTypeRef> fValue;
    const KyStringRef fKey = KYSTR("key");
};

}

TEST(ObjectTest, LevelsAreBuiltBaseFirstAndDestroyedInReverse)
{
    sLog.clear();
    // The levels are destroyed in the opposite order, derived before base, as a base with
    // subclasses cannot be unregistered.
    Level base("A"), derived("B", &base), other("C");
    const ReportLog log;
    auto object = Create(derived.id);
    EXPECT_TRUE(log.Reports().empty()) << "each level's instance data is its handler's data already";
    // The cast gives the instance data of the level asked for. Here that is the address of the
    // Level, so each class in the chain is told apart by its pointer.
    EXPECT_EQ(PxObjectDynamicCast(object, base.id), &base);
    EXPECT_EQ(PxObjectDynamicCast(object, derived.id), &derived);
    EXPECT_EQ(PxObjectDynamicCast(object, other.id), nullptr);
    EXPECT_TRUE(PxObjectIsOfClass(object, base.id));
    EXPECT_FALSE(KyEqual(object, Create(Plank::GetClassID())));
    // Both refusals leave the classes registered: the derived one has a living object, and the
    // base has a subclass. The levels' destructors remove them later.
    EXPECT_EQ(PxObjectUnregisterClass(derived.ref), pxObjectClassHasInstancesErr);
    EXPECT_EQ(PxObjectUnregisterClass(base.ref), pxObjectClassHasSubclassesErr);

    // Kept only as a value to ask about: once the object is gone it must not be used for anything
    // but the validity check.
    const PxObjectRef stale = object;
    object.Reset();
    EXPECT_EQ(sLog, "+A+B-B-A");
    EXPECT_FALSE(PxObject::IsRefValid(stale));
}

TEST(ObjectTest, ObjectsOfOneClassAreEqualAsTheirClassSaysAndOfTwoClassesNever)
{
    // The three life events are repeated because registration requires them; the fourth is the
    // question of equality.
    static constexpr EventTypeSpec kEquality[] = { kLifeEvents[0], kLifeEvents[1], kLifeEvents[2],
        { kEventClassPxObject, kEventPxObjectIsEqual } };
    // Static, so that the handler can reach it without a capture. A lambda with captures would not
    // convert to the function pointer that registration takes.
    static PxObjectRef sAskedAbout;
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        if (GetEventKind(inEvent) != kEventPxObjectIsEqual)
            return GetEventKind(inEvent) == kEventPxObjectConstruct ? OSStatus { noErr } : eventNotHandledErr;
        // The direct object is the one compared with, the second argument of KyEqual, and not the
        // one whose handler is asked.
        sAskedAbout = GetParamOrZero<PxObjectRef>(inEvent, kEventParamDirectObject);
        return SetParam(inEvent, kEventParamResult, true);
    };
    const Ref<KyStringRef> id = MakeString("test.alike");
    PxObjectClassRef alike = nullptr;
    ASSERT_EQ(PxObjectRegisterSubclass(id, nullptr, 0, answer, 4, kEquality, nullptr, &alike), noErr);
    {
        // The inner block ends the lives of these objects before the class is unregistered, which
        // would be refused while instances exist.
        const auto first = Create(id), second = Create(id);
        EXPECT_TRUE(KyEqual(first, second)) << "the class's handler answers";
        EXPECT_EQ(sAskedAbout, second.Get());
        // The handler says yes to everything, so this "no" can only come from comparing the
        // classes before it is asked.
        EXPECT_FALSE(KyEqual(first, Create(Plank::GetClassID()))) << "a class of its own is never equal";
        const auto plank = Create(Plank::GetClassID());
        EXPECT_FALSE(KyEqual(plank, Create(Plank::GetClassID()))) << "by default only an object is itself";
        EXPECT_TRUE(_PxObjectIsEqual(plank, plank));
    }
    PxObjectUnregisterClass(alike);
}

// No one asks for a plain object's target, and none is made; one who watches sending still sees each object that
// is made and destroyed while it watches as though the target were there.
TEST(ObjectTest, AWatcherOfSendingSeesTheLifeOfObjectsWhoseTargetNoOneAskedFor)
{
    // Static for the observer, which cannot capture, and cleared because it would keep its
    // contents if the test ran again in one process.
    static std::vector<UInt32> sKinds;
    sKinds.clear();
    const auto note = [](EventLoopObserverTime, EventRef inEvent, void*) {
        if (GetEventClass(inEvent) == kEventClassPxObject)
            sKinds.push_back(GetEventKind(inEvent));
    };
    // Made before the observer is installed and destroyed under it, so only its destruction is
    // seen.
    auto before = Create(Plank::GetClassID());
    ASSERT_EQ(_InstallEventLoopObserver(note, kEventLoopObserveEventSending, nullptr), noErr);
    before.Reset();
    Create(Plank::GetClassID()).Reset();
    EXPECT_EQ(_RemoveEventLoopObserver(note), noErr);
    // The first entry is the end of the earlier object; the other two are the life of the second.
    // Its construct event is not among those the observer sees.
    EXPECT_EQ(
        sKinds, (std::vector<UInt32> { kEventPxObjectDestruct, kEventPxObjectInitialize, kEventPxObjectDestruct }));
}

TEST(ObjectTest, AClassRegisteredAgainUnderAConstantIdentifierIsTheOneMade)
{
    for (const char* name : { "A", "B" }) {
        // The level is unregistered at the end of each round, so the second one registers the same
        // constant string for another class. A look-up that remembered the class for that string
        // would log A again.
        const Level level(name, nullptr, KYSTR("test.again"));
        sLog.clear();
        // The result is dropped at once, so the log holds both construction and destruction before
        // the next line reads it.
        Create(level.id);
        EXPECT_EQ(sLog, std::string("+") + name + "-" + name);
    }
    const ReportLog log;
    PxObjectRef object = nullptr;
    EXPECT_EQ(PxObjectCreate(KYSTR("test.again"), nullptr, &object), paramErr) << "no class is left under it";
}

// A built-in identifier is registered by its entry point at its first lazy look-up, one that registers two classes
// registers both, and an identifier whose entry point the library lacks finds nothing.
TEST(ObjectTest, ALazyLookUpRegistersABuiltInClassByItsEntryPointAndTheRegistryPrintsIt)
{
    // The built-in classes are still unregistered only in a process of their own.
    if (RanInFreshProcess())
        return;
    // The look-up is not lazy here, so asking does not itself register the class.
    const auto registered = [](const char* inClassID) {
        return PxObjectClass::Lookup(MakeString(inClassID), false) != nullptr;
    };
    // If the class were registered already, the checks below would prove nothing, so the test ends
    // here.
    ASSERT_FALSE(registered("orvel.PxCheckBox"));
    EXPECT_EQ(PxObjectClass::Lookup(MakeString("orvel.PxCheckBoxGroup"), false), nullptr)
        << "not without a lazy search";
    EXPECT_NE(PxObjectClass::Lookup(MakeString("orvel.PxCheckBoxGroup"), true), nullptr);
    EXPECT_TRUE(registered("orvel.PxCheckBox")) << "the same entry point registers both";
    // The second name differs from the real one only in its capitals: identifiers are matched by
    // case.
    for (const char* none : { "orvel.PxOpenGLView", "orvel.pxcheckbox", "test.none" })
        EXPECT_EQ(PxObjectClass::Lookup(MakeString(none), true), nullptr) << none;

    testing::internal::CaptureStdout();
    _PxObjectClassPrintRegistry();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // output begins with the heading.
    EXPECT_EQ(printed.rfind("Printing PxObject Class Registry...\n", 0), 0u);
    EXPECT_NE(printed.find("  Class: orvel.pxview\n      Base Class: <none>\n"), std::string::npos) << printed;
    // The lazy look-up has also brought in the base class, which is printed above with no base of
    // its own.
    EXPECT_NE(printed.find("  Class: orvel.PxCheckBoxGroup\n      Base Class: orvel.pxview\n"
                           "      Num Subclasses: 0\n      Num Instances: 0\n"),
        std::string::npos)
        << printed;
}

TEST(ObjectTest, ABuiltInClassThatTheRegistryDoesNotKnowIsReportedOnceAndStillMade)
{
    // Once for the process: the classes are still unregistered only in a process of their own.
    if (RanInFreshProcess())
        return;
    const ReportLog log;
    // Asked twice for one report: the check against the registry happens at the first call only.
    EXPECT_TRUE(KyEqual(Stray::GetClassID(), KYSTR("test.stray")));
    EXPECT_TRUE(KyEqual(Stray::GetClassID(), KYSTR("test.stray")));
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].message, "Stray not in lazy values");
    EXPECT_TRUE(PxObjectIsOfClass(Create(KYSTR("test.stray")), KYSTR("test.stray")));

    // Each identifier comes up twice, yet only two reports are added to the first. A flag kept for
    // the C++ class alone would miss StraySecond, as both identifiers share one class.
    for (const bool second : { false, true, false, true })
        StrayTwins::GetClassID(second);
    ASSERT_EQ(log.Reports().size(), 3u) << "each identifier is checked once";
    EXPECT_EQ(log.Reports()[1].message, "StrayFirst not in lazy values");
    EXPECT_EQ(log.Reports()[2].message, "StraySecond not in lazy values");
}

TEST(ObjectTest, AFailedCreationDestroysWhatWasBuiltOnce)
{
    Level base("A"), derived("B", &base);
    // When B fails to construct, only A exists and only A is destroyed. When B fails to
    // initialize, both levels are already built and both are destroyed, B first. No level is
    // destroyed twice.
    for (const auto& [kind, log] :
        { std::pair { kEventPxObjectConstruct, "+A-A" }, { kEventPxObjectInitialize, "+A+B-B-A" } }) {
        sLog.clear();
        derived.failsAt = kind;
        PxObjectRef object = nullptr;
        EXPECT_EQ(PxObjectCreate(derived.id, nullptr, &object), ioErr);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(sLog, log);
    }
}

TEST(ObjectTest, RegistrationRefusesWhatCannotWork)
{
    Level taken("A");
    const KyStringRef id = KYSTR("test.other");
    PxObjectRef object = nullptr;
    // Refused for the identifier alone: the handler and its events are the ones accepted for the
    // level above.
    EXPECT_EQ(PxObjectRegisterSubclass(taken.id, nullptr, 0, Level::Handle, 3, kLifeEvents, nullptr, nullptr),
        pxObjectClassExistsErr);
    // A count of 2 leaves out the destruct event, so the class could build instances but not free
    // them.
    EXPECT_EQ(PxObjectRegisterSubclass(id, nullptr, 0, Level::Handle, 2, kLifeEvents, nullptr, nullptr), paramErr);
    EXPECT_EQ(
        PxObjectRegisterSubclass(id, KYSTR("orvel.PxOpenGLView"), 0, nullptr, 0, nullptr, nullptr, nullptr), paramErr);
    PxObjectClassRef abstract = nullptr;
    // A subclass of a view may be registered without handler or events, but it is abstract: the
    // refusal comes only when an object is asked for.
    EXPECT_EQ(PxObjectRegisterSubclass(id, KYSTR("orvel.pxview"), 0, nullptr, 0, nullptr, nullptr, &abstract), noErr);
    EXPECT_EQ(PxObjectCreate(id, nullptr, &object), pxObjectClassIsAbstractErr);
    PxObjectUnregisterClass(abstract);
}

TEST(ObjectTest, ToolboxClassesStackTheirHandlersAndStayWhileInUse)
{
    const EventTypeSpec type = { 'test', 1 };
    const auto log = [](EventHandlerCallRef, EventRef, void* inName) -> OSStatus {
        // Returning eventNotHandledErr passes the event on to the base class's handler, so one
        // event logs "own," and then "base".
        sLog += static_cast<const char*>(inName);
        return eventNotHandledErr;
    };
    char baseName[] = "base", ownName[] = "own,";
    sLog.clear();
    ToolboxObjectClassRef base = nullptr, own = nullptr, found = nullptr;
    ASSERT_EQ(RegisterToolboxObjectClass(KYSTR("base"), nullptr, 1, &type, log, baseName, &base), noErr);
    ASSERT_EQ(RegisterToolboxObjectClass(KYSTR("own"), base, 1, &type, log, ownName, &own), noErr);

    auto object = Create(KYSTR("own"));
    NewEvent(type.eventClass, type.eventKind).Send(PxObjectGetEventTarget(object));
    EXPECT_EQ(sLog, "own,base");
    // The first round unregisters while an object lives: the call answers noErr, but the class is
    // still found. The reset ends that object, and the second round removes the class for good.
    for (const ToolboxObjectClassRef expected : { own, ToolboxObjectClassRef {} }) {
        EXPECT_EQ(UnregisterToolboxObjectClass(own), noErr);
        FindToolboxObjectClass(KYSTR("own"), &found);
        EXPECT_EQ(found, expected);
        object.Reset();
    }
    const Level client("A");
    // A class registered as a subclass of PxObject is refused here, although it is a valid class
    // reference.
    EXPECT_EQ(UnregisterToolboxObjectClass(client.ref), paramErr);
    // The base goes last, once the class built on it is gone.
    EXPECT_EQ(UnregisterToolboxObjectClass(base), noErr);
}

// A class reference that no registered class has is refused as a bad one, never read.
TEST(ObjectTest, AMadeUpClassReferenceIsRefusedByEveryCallThatTakesOne)
{
    // The address belongs to no object, so a call that read through it would most likely crash
    // instead of answering paramErr.
    const auto madeUp = reinterpret_cast<PxObjectClassRef>(0x1234);
    const EventTypeSpec type = { 'test', 1 };
    const auto ignore = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    // The label is both the name of the case and the report that the call must leave, so each
    // refusal is traced to its own check.
    const struct {
        const char* label;
        std::function<OSStatus()> call;
    } cases[] = {
        { "InvalidClassRef", [&] { return PxObjectUnregisterClass(madeUp); } },
        { "RegisterToolboxObjectClass_InvalidBaseClass",
            [&] {
                ToolboxObjectClassRef made = nullptr;
                return RegisterToolboxObjectClass(KYSTR("test.onmadeup"), madeUp, 1, &type, ignore, nullptr, &made);
            } },
        { "UnregisterToolboxObjectClass_InvalidClassParam", [&] { return UnregisterToolboxObjectClass(madeUp); } },
        { "InvalidDefSpec",
            [&] {
                const Rect bounds { 0, 0, 20, 20 };
                const ControlDefSpec definition { kControlDefObjectClass, { .classRef = madeUp } };
                ControlRef control = nullptr;
                return PxViewCreateCustom(nullptr, &bounds, &definition, nullptr, &control);
            } },
    };
    for (const auto& [label, call] : cases) {
        SCOPED_TRACE(label);
        const ReportLog log;
        EXPECT_EQ(call(), paramErr);
        EXPECT_TRUE(log.HasLabel(label));
    }
    // The refused registration must not leave its identifier behind. An unknown identifier is no
    // error: the call answers noErr with a null class.
    ToolboxObjectClassRef found = nullptr;
    EXPECT_EQ(FindToolboxObjectClass(KYSTR("test.onmadeup"), &found), noErr);
    EXPECT_EQ(found, nullptr);
}

TEST(ObjectTest, AToolboxClassNeedsEventsAndIsLookedUpAmongAllClasses)
{
    const EventTypeSpec type = { 'test', 1 };
    const auto ignore = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    ToolboxObjectClassRef made = nullptr, found = nullptr;
    // The count decides, not the pointer: a list is given, but its length is 0.
    EXPECT_EQ(RegisterToolboxObjectClass(KYSTR("eventless"), nullptr, 0, &type, ignore, nullptr, &made), paramErr);
    EXPECT_EQ(FindToolboxObjectClass(KYSTR("eventless"), &found), noErr);
    EXPECT_EQ(found, nullptr);

    // The look-up is not limited to classes made through the toolbox call; it finds a built-in
    // view class as well.
    EXPECT_EQ(FindToolboxObjectClass(KYSTR("orvel.pxview"), &found), noErr);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(KyEqual(PxObjectClass::GetPxObjectClassFromRef(found)->GetClassID(), KYSTR("orvel.pxview")));
}

TEST(ObjectTest, AToolboxClassThatMemoryIsShortForIsReportedAndLeavesNothing)
{
    const EventTypeSpec type = { 'test', 1 };
    const auto ignore = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    const KyStringRef id = KYSTR("short");
    ToolboxObjectClassRef made = nullptr;
    // Not one allocation is allowed. The identifier is a constant made before the run, so the call
    // under test is the only one to run short.
    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
    EXPECT_EQ(run.During([&] { return RegisterToolboxObjectClass(id, nullptr, 1, &type, ignore, nullptr, &made); }),
        memFullErr);
    EXPECT_STREQ(run.LastLabel(), "RegisterToolboxObjectClass_CantAllocateClass");
    ToolboxObjectClassRef found = nullptr;
    FindToolboxObjectClass(id, &found);
    // A failure halfway must not leave the identifier taken by a class that was never completed.
    EXPECT_EQ(found, nullptr);
}

TEST(ObjectTest, AuxiliaryAttributesAreListedAndRead)
{
    const auto object = Create(Plank::GetClassID());
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(object, 0));
    // Sends an accessibility request to the object's target and returns the attribute value as
    // text. The value may be stored as a string or as a general type, so both are tried. For the
    // list of names the answer is in the array passed in, and the returned text is ignored.
    const auto ask = [&](UInt32 inKind, EventParamName inName, auto inValue) {
        NewEvent event(kEventClassAccessibility, inKind);
        event.With(kEventParamAccessibleObject, typeAccessibleObjectRef, element)
            .With(inName, inValue)
            .Send(PxObjectGetEventTarget(object));
        const auto text = GetParam<KyStringRef>(event, kEventParamAccessibleAttributeValue);
        return ToStdString(
            text.value_or(KyCast<KyStringRef>(GetParamOrZero<KyTypeRef>(event, kEventParamAccessibleAttributeValue))));
    };
    // Kept for identifier 0, the same one the element above was made with.
    PxObjectSetAuxiliaryAccessibilityAttribute(object, 0, KYSTR("AXHelp"), KYSTR("hint"));

    const auto names = MakeMutableArray();
    ask(kEventAccessibleGetAllAttributeNames, kEventParamAccessibleAttributeNames, names);
    EXPECT_TRUE(KyArrayContainsValue(names, WholeRange(names), KYSTR("AXHelp")));
    // A plain object has no role of its own and answers with the unknown one, beside the attribute
    // that was added.
    EXPECT_EQ(ask(kEventAccessibleGetNamedAttribute, kEventParamAccessibleAttributeName, KYSTR("AXRole")), "AXUnknown");
    EXPECT_EQ(ask(kEventAccessibleGetNamedAttribute, kEventParamAccessibleAttributeName, KYSTR("AXHelp")), "hint");
}

TEST(ObjectTest, FlagsAndCustomDataAreKeptOnAnObjectAndRefusedWithoutOne)
{
    const auto object = Create(Plank::GetClassID());
    const auto custom = MakeMutableDictionary();
    // The round without an object comes second, so the checks after the loop also show that it did
    // not disturb what the first one stored.
    for (const PxObjectRef target : { object.Get(), static_cast<PxObjectRef>(nullptr) }) {
        const OSStatus expected = target != nullptr ? noErr : paramErr;
        EXPECT_EQ(PxObjectSetArchivingIgnored(target, true), expected);
        EXPECT_EQ(PxObjectSetAccessibilityIgnored(target, true), expected);
        EXPECT_EQ(PxObjectSetCustomArchiveData(target, custom), expected);
    }
    EXPECT_TRUE(PxObjectIsArchivingIgnored(object));
    EXPECT_TRUE(PxObjectIsAccessibilityIgnored(object));
    Ref<KyDictionaryRef> kept;
    ASSERT_EQ(PxObjectCopyCustomArchiveData(object, kept.Out()), noErr);
    EXPECT_TRUE(KyEqual(kept, custom));
    // The flags have to go back as well as on, so both are cleared and read again.
    EXPECT_EQ(PxObjectSetArchivingIgnored(object, false), noErr);
    EXPECT_EQ(PxObjectSetAccessibilityIgnored(object, false), noErr);
    EXPECT_FALSE(PxObjectIsArchivingIgnored(object));
    EXPECT_FALSE(PxObjectIsAccessibilityIgnored(object));
}

TEST(ObjectTest, AnArchiveCursorReportsItsFirstFailureOnceWithTheTextItsOwnerGave)
{
    const ReportLog reports;
    // The cursor has no archive: noting a failure and keeping the first one needs only the status
    // passed in.
    Archiving::Cursor plain(nullptr);
    EXPECT_FALSE(plain.Note(paramErr, "Plain_First"));
    EXPECT_FALSE(plain.Note(memFullErr, "Plain_Second"));
    EXPECT_EQ(plain.Status(), paramErr) << "the first failure stays";
    // The owner's text replaces the default one in the report, so a cursor that tolerates a
    // missing key can state its own condition.
    Archiving::Cursor own(nullptr, "Plexa: err == noErr || err == pxArchiveKeyNotAvailableErr");
    EXPECT_TRUE(own.Note(noErr, "Own_Fine"));
    EXPECT_FALSE(own.Note(paramErr, "Own_Failed"));
    const auto& log = reports.Reports();
    // Three failures were noted but only two reported: the second one of the plain cursor neither
    // replaces the first nor is logged.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].label, "Plain_First");
    EXPECT_EQ(log[0].text, "Plexa: err == noErr");
    EXPECT_EQ(log[1].label, "Own_Failed");
    EXPECT_EQ(log[1].text, "Plexa: err == noErr || err == pxArchiveKeyNotAvailableErr");
}

TEST(ObjectTest, AContainmentOverrideEndsWithEitherObject)
{
    auto parent = Create(Plank::GetClassID()), first = Create(Plank::GetClassID()),
         second = Create(Plank::GetClassID());
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(parent, 0));
    PxObjectOverrideAccessibilityContainment(first, element, nullptr, nullptr);
    PxObjectOverrideAccessibilityContainment(second, element, nullptr, nullptr);
    // The end of a child takes it off its parent's list at once; of the two children one is left.
    first.Reset();
    EXPECT_EQ(PxObject::Find(parent)->GetExtraAccessibleChildren().size(), 1u);
    parent.Reset();
    // The end of the parent lifts the override of the child that outlives it, which would
    // otherwise refer to an object that is gone.
    EXPECT_FALSE(PxObject::Find(second)->HasAccessibilityContainmentOverride());
}

TEST_F(ArchiveTest, ObjectsKeepTheirOwnKeysAndTheirLinks)
{
    const auto first = Create(Plank::GetClassID()), second = Create(Plank::GetClassID());
    FindObject<Plank>(first)->fWidth = 40000;
    FindObject<Plank>(first)->fPeer = second;
    FindObject<Plank>(second)->fFrame = { { 1, 2 }, { 3, 4.5 } };
    FindObject<Plank>(second)->fPeer = first;
    // Only the first plank is given to the encoder; the second is reached through fPeer. As the
    // two point at each other, the encoder must not follow the links without end.
    ASSERT_EQ(PxArchiveEncodeKyType(fEncoder, fKey, first), noErr);

    const auto decoder = Decoder();
    ASSERT_EQ(PxArchiveCopyDecodedKyType(decoder, fKey, fValue.Out()), noErr);
    const Plank* copy = FindObject<Plank>(fValue);
    const Plank* peer = FindObject<Plank>(copy->fPeer);
    EXPECT_EQ(copy->fWidth, 40000);
    // The second plank kept the default width, which Encode leaves out, so the 7 comes from the
    // new object and not from the archive.
    EXPECT_EQ(peer->fWidth, 7);
    EXPECT_EQ(peer->fFrame.size.height, 4.5);
    // The link back leads to the decoded object itself and not to a second copy of it.
    EXPECT_EQ(peer->fPeer, fValue.Get());
}

TEST_F(ArchiveTest, EachCallAnswersForItsOwnValue)
{
    // The fixture's encoder keeps its objects beyond the test's body, so the class stays, under a name of its own.
    static const Level level("Kept");
    const auto ignored = Create(level.id);
    // One plank that can be archived beside an object that cannot: the whole call still reports
    // the refusal.
    const auto both = MakeMutableArray();
    KyArrayAppendValue(both, ignored);
    KyArrayAppendValue(both, Create(Plank::GetClassID()));
    EXPECT_EQ(PxArchiveEncodeKyType(fEncoder, KYSTR("one"), ignored), pxObjectIgnoresArchivingErr);
    EXPECT_EQ(PxArchiveEncodeKyType(fEncoder, KYSTR("both"), both), pxObjectIgnoresArchivingErr);

    // 70000 is above 32767, the most an SInt16 holds. Asking for the smaller type fails like a
    // missing key, and the caller's 5 is left alone.
    const SInt32 large = 70000;
    SInt16 small = 5;
    EXPECT_EQ(PxArchiveEncodeNumber(fEncoder, fKey, kKyNumberSInt32Type, &large), noErr);
    const auto decoder = Decoder();
    EXPECT_EQ(PxArchiveDecodeNumber(decoder, fKey, kKyNumberSInt16Type, &small), pxArchiveKeyNotAvailableErr);
    EXPECT_EQ(small, 5);
    EXPECT_EQ(PxArchiveCopyDecodedKyType(decoder, KYSTR("none"), fValue.Out()), pxArchiveKeyNotAvailableErr);
    // Making the decoder has finished the encoder, so it takes no more values. The decoder refuses
    // the same call for another reason: it is not an encoder.
    EXPECT_EQ(PxArchiveEncodeBoolean(fEncoder, fKey, true), pxArchiveEncodingCompleteErr);
    EXPECT_EQ(PxArchiveEncodeBoolean(decoder, fKey, true), pxArchiveTypeMismatchErr);
}

TEST_F(ArchiveTest, AnUnregisteredClassReturnsAsItsSuperclassOnRequest)
{
    const auto object = Create(Plank::GetClassID());
    const auto custom = MakeMutableDictionary();
    // The custom data names a class that is not registered, with Plank as its superclass, so the
    // archive stands for an object whose own class is gone.
    KyDictionarySetValue(custom, kPxObjectCustomDataClassIDKey, KYSTR("test.gone"));
    KyDictionarySetValue(custom, kPxObjectCustomDataSuperClassIDKey, Plank::GetClassID());
    PxObjectSetCustomArchiveData(object, custom);
    ASSERT_EQ(PxArchiveEncodeKyType(fEncoder, fKey, object), noErr);

    EXPECT_EQ(PxArchiveCopyDecodedKyType(Decoder(), fKey, fValue.Out()), paramErr);
    // Both decoders read the same data and only the option differs: with it the object comes back
    // as a plank, without it decoding fails with paramErr.
    ASSERT_EQ(PxArchiveCopyDecodedKyType(Decoder(kPxArchiveDecodeSuperclassForUnregisteredObjects), fKey, fValue.Out()),
        noErr);
    // The custom data survives the change of class, so the name of the missing class is not lost
    // with it.
    EXPECT_TRUE(KyEqual(Adopted(FindObject<Plank>(fValue)->CopyCustomArchiveData()), custom));
}
