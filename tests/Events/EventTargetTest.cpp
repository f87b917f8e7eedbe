// The order of handlers and the road of a send, in both storage modes.

#include "Events/EventFixtures.h"
#include "Events/EventTargetRec.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"

#include <array>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <map>

// Installs handlers that write letters into a string, sends events and compares the string with
// the expected order. The fixture's tests are listed once for each storage mode and work on a
// child target whose hook names the parent as the next target, so that a letter from the parent
// shows that a send went on. Logs() builds the handlers; Send() empties the log, sends to the
// child and returns what was written, leaving the status in fResult. Tests that replace the
// child's hooks cut it off from the parent. The plain tests at the end cover tracing, interrupting
// and the registry of event classes.
class EventTargetTest : public testing::TestWithParam<bool> {
protected:
    EventTargetTest()
    {
        // This has to come before the first CreateEventTarget() below: a change made after the
        // mode is settled would not be seen.
        if (IsIndexMode())
            setenv("PLEXA_WITHDRAWN_FIXES", "3985360", true);
        fChild = CreateEventTarget();
        fParent = CreateEventTarget();
        // The lambda captures nothing, so that it converts to the plain function pointer that the
        // hook takes; the parent reaches it as user data instead.
        const auto next = [](EventTargetRef, EventRef, void* inParent) {
            return static_cast<EventTargetRef>(inParent);
        };
        SetEventTargetHandlerHooks(fChild, nullptr, nullptr, next, fParent);
    }

    // The storage mode is chosen once for the process, at the first use of a target.
    void SetUp() override
    {
        // Asks which mode is really in force instead of relying on the parameter. When both
        // parameters run in one process, the first to create a target settles the mode and the
        // tests of the other are skipped, so covering both takes two processes.
        if (UsesHandlerIndexMode() != IsIndexMode())
            GTEST_SKIP() << "the other storage mode was chosen earlier in this process";
    }

    // The body runs before fLog is destroyed, which matters because the handlers made by Logs()
    // reach fLog through a pointer to this fixture.
    ~EventTargetTest() override
    {
        ReleaseEventTarget(fChild);
        ReleaseEventTarget(fParent);
    }

    static bool IsIndexMode() { return GetParam(); }

    // Builds a handler that appends its letter to fLog and answers inResult. The default answer
    // lets the send go on to the next handler, while noErr would end it there. The letter and the
    // result are copied, but fLog is reached through this, so the handler must not run once the
    // fixture has gone.
    HandlerFunction Logs(char inLetter, OSStatus inResult = eventNotHandledErr)
    {
        return [=, this](EventHandlerCallRef, EventRef) { return fLog += inLetter, inResult; };
    }

    // The log is emptied first, so that the returned copy speaks of this send alone. With no
    // options, an event that the child does not handle goes on to the parent;
    // kEventTargetDontPropagate keeps it in the child.
    std::string Send(UInt32 inKind = 1, EventTargetOptions inOptions = 0)
    {
        fLog.clear();
        fResult = SendEventToEventTargetWithOptions(TestEvent(inKind), fChild, inOptions);
        return fLog;
    }

    EventTargetRef fChild;
    EventTargetRef fParent;
    std::string fLog;
    // The status of the latest Send(), kept here because that call returns the log.
    OSStatus fResult = noErr;
};

// Bool() gives false and then true, so the tests whose names end in /0 are for list mode and those
// in /1 for index mode.
INSTANTIATE_TEST_SUITE_P(Modes, EventTargetTest, testing::Bool());

TEST_P(EventTargetTest, NewerHandlersRunFirstAndTheToolboxLast)
{
    InstallFunction(fChild, Logs('t'), kTestType, InstallToolboxEventHandler);
    // This handler is installed before B but gains kTestType after it, so that the time of
    // installation and the time of gaining the type disagree about its place.
    const EventHandlerRef late = InstallFunction(fChild, Logs('A'), { kTestClass, 2 });
    InstallFunction(fChild, Logs('B'));
    InstallFunction(fChild, Logs('u'), kTestType, InstallToolboxEventHandler);
    InstallFunction(fParent, Logs('P'));
    AddEventTypesToHandler(late, 1, &kTestType);
    // Index mode puts a type that a handler gains later at the front, so A runs before B. List
    // mode goes by installation, so A, installed earlier, runs after B. In both, the toolbox
    // handlers follow, newest first, which turns t and u into "ut", and the parent's P ends the
    // send.
    EXPECT_EQ(Send(),
        IsIndexMode() ? "ABut"
                        "P"
                      : "BAut"
                        "P");
    // This agrees with the order above: B comes before A in list mode, and nothing does in index
    // mode.
    EXPECT_EQ(IsHandlerOverridden(late, kTestClass, 1), !IsIndexMode());

    // The handler does not list kind 9. Naming it first shows that an absent type does not end the
    // removal: kTestType after it is still taken out, and A drops from the log.
    const EventTypeSpec absentFirst[] = { { kTestClass, 9 }, kTestType };
    RemoveEventTypesFromHandler(late, 2, absentFirst);
    EXPECT_EQ(Send(1, kEventTargetDontPropagate), "But");
}

// A target keeps its first few handlers in its own record and the rest apart; the order holds across the change.
TEST_P(EventTargetTest, HandlersKeepTheirOrderAsTheyComeAndGo)
{
    // No step below reuses a letter, so an entry left behind by a removal is not looked up again.
    std::map<char, EventHandlerRef> handlers;
    const auto install = [&](std::string_view inLetters) {
        for (const char letter : inLetters) {
            // A small letter means a toolbox handler, so that the two groups can be told apart in
            // the expected strings. The cast is needed because islower() is undefined for a
            // negative char.
            const bool toolbox = std::islower(static_cast<unsigned char>(letter)) != 0;
            handlers[letter] = InstallFunction(
                fChild, Logs(letter), kTestType, toolbox ? InstallToolboxEventHandler : InstallEventHandler);
        }
    };
    // Each row builds on the handlers that the rows before it left. With B and t in place,
    // installing C, u, D and v in turn gives "DCBvut": the ordinary handlers newest first, then
    // the toolbox ones newest first. That row takes the target from two handlers to six. The fifth
    // row empties it, so that the last one fills a target that has held handlers before.
    const struct {
        bool install;
        std::string_view letters;
        std::string_view order;
    } steps[] = {
        { true, "AtB", "BAt" },
        { false, "A", "Bt" },
        { true, "CuDv", "DCBvut" },
        { false, "Cu", "DBvt" },
        { false, "DBvt", "" },
        { true, "wE", "Ew" },
    };
    for (const auto& step : steps) {
        if (step.install) {
            install(step.letters);
        } else {
            for (const char letter : step.letters)
                RemoveEventHandler(handlers[letter]);
        }
        EXPECT_EQ(Send(1, kEventTargetDontPropagate), step.order) << step.letters;
    }
}

TEST_P(EventTargetTest, EveryTypeKeepsItsOwnOrderAsTheTargetGainsTypes)
{
    constexpr UInt32 kTypes = 5;
    // The target gains six handlers with each kind, thirty in the end, and the sends start only
    // after the last installation. An order upset in an early type by the arrival of a later one
    // would therefore show.
    for (UInt32 kind = 1; kind <= kTypes; ++kind) {
        const EventTypeSpec type { kTestClass, kind };
        for (const char letter : { 'a', 'b', 'c' })
            InstallFunction(fChild, Logs(letter), type);
        // The case of a letter says nothing in this test: t and u are toolbox handlers by their
        // installer alone. d is installed after them and still runs first, which gives "dcba" with
        // "ut" behind it.
        InstallFunction(fChild, Logs('t'), type, InstallToolboxEventHandler);
        InstallFunction(fChild, Logs('u'), type, InstallToolboxEventHandler);
        InstallFunction(fChild, Logs('d'), type);
    }
    for (UInt32 kind = 1; kind <= kTypes; ++kind)
        EXPECT_EQ(Send(kind, kEventTargetDontPropagate), "dcbaut") << kind;
}

TEST_P(EventTargetTest, AHookHearsOfATypesFirstHandlerAndItsLastOnly)
{
    // Static, so that hooks without captures can write to it. It outlives a single run of the test
    // and is therefore cleared at the start.
    static std::string sHooks;
    sHooks.clear();
    const auto installed = [](EventTargetRef, void*, OSType, UInt32 inKind) { sHooks += "+" + std::to_string(inKind); };
    const auto removed = [](EventTargetRef, void*, OSType, UInt32 inKind) { sHooks += "-" + std::to_string(inKind); };
    // This also replaces the fixture's hook that names the parent with none, so the child stands
    // alone from here on.
    SetEventTargetHandlerHooks(fChild, installed, removed, nullptr, nullptr);
    const EventHandlerRef first = InstallFunction(fChild, Logs('A'));
    const EventHandlerRef second = InstallFunction(fChild, Logs('B'));
    // A now lists the type twice. It is still called once in a send, and in index mode too it
    // stays behind B: a type that the handler already lists does not move to the front, unlike one
    // that is new to it.
    AddEventTypesToHandler(first, 1, &kTestType);
    EXPECT_EQ(sHooks, "+1");
    EXPECT_EQ(Send(1, kEventTargetDontPropagate), "BA");

    RemoveEventTypesFromHandler(first, 1, &kTestType);
    EXPECT_EQ(Send(1, kEventTargetDontPropagate), "BA") << "one installation is left";
    RemoveEventTypesFromHandler(first, 1, &kTestType);
    EXPECT_EQ(Send(1, kEventTargetDontPropagate), "B");
    // A has given up the type but B still takes it, so the hook has heard nothing more.
    EXPECT_EQ(sHooks, "+1");
    RemoveEventHandler(second);
    EXPECT_EQ(sHooks, IsIndexMode() ? "+1-1" : "+1") << "in list mode only a removed type tells the hook";
    // The answer does not hang on the hook: in list mode, too, the interest has ended, although no
    // removal was told.
    EXPECT_FALSE(IsTargetInterestedInEventType(fChild, kTestClass, 1));
}

// The standard handler is asked of the target alone: one without it answers that nothing took its removal, and
// installs it without a word.
TEST_P(EventTargetTest, TheStandardHandlerIsAskedOfTheTargetAlone)
{
    const EventTypeSpec install { kEventClassEventTarget, kEventTargetInstallStandardHandler };
    const EventTypeSpec remove { kEventClassEventTarget, kEventTargetRemoveStandardHandler };
    // The parent would answer both requests with noErr. If a request went on from the child, the
    // removal below would therefore succeed and the log would hold a P.
    InstallFunction(fParent, Logs('P', noErr), install);
    InstallFunction(fParent, Logs('P', noErr), remove);
    EXPECT_EQ(InstallStandardEventHandler(fChild), noErr);
    EXPECT_EQ(RemoveStandardEventHandler(fChild), eventNotHandledErr);
    EXPECT_EQ(fLog, "") << "the next target is not asked";

    // Once the child has a handler for the request itself, that handler's noErr becomes the result
    // of the call.
    InstallFunction(fChild, Logs('C', noErr), remove);
    EXPECT_EQ(RemoveStandardEventHandler(fChild), noErr);
    EXPECT_EQ(fLog, "C");
    EXPECT_EQ(InstallStandardEventHandler(nullptr), paramErr);
}

// An owner that counts what its hooks hear stays balanced when a handler lists a type more than once.
TEST_P(EventTargetTest, AHookHearsOfATypeOnceHoweverOftenItsHandlerListsIt)
{
    static std::string sHooks;
    const auto installed = [](EventTargetRef, void*, OSType, UInt32 inKind) { sHooks += "+" + std::to_string(inKind); };
    const auto removed = [](EventTargetRef, void*, OSType, UInt32 inKind) { sHooks += "-" + std::to_string(inKind); };
    const auto hear = [&](EventTargetRef inTarget) {
        sHooks.clear();
        SetEventTargetHandlerHooks(inTarget, installed, removed, nullptr, nullptr);
    };
    const EventTypeSpec twice[] = { kTestType, kTestType };

    hear(fChild);
    EventHandlerRef listedTwice = nullptr;
    // InstallEventHandler() is called directly because it takes a list, which can name the type
    // twice in a single installation.
    ASSERT_EQ(InstallEventHandler(
                  fChild, [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; }, 2, twice, nullptr,
                  &listedTwice),
        noErr);
    EXPECT_EQ(sHooks, "+1");
    // Each removal takes out one listing: going from two to one is silent, and going from one to
    // none tells the hook, in both storage modes.
    RemoveEventTypesFromHandler(listedTwice, 1, &kTestType);
    EXPECT_EQ(sHooks, "+1") << "one listing is left";
    RemoveEventTypesFromHandler(listedTwice, 1, &kTestType);
    EXPECT_EQ(sHooks, "+1-1");

    // The same balance is checked where the second listing came by AddEventTypesToHandler() and
    // both leave in one call: the hook must hear of one removal, not two.
    hear(fParent);
    const EventHandlerRef addedAgain = InstallFunction(fParent, Logs('A'));
    AddEventTypesToHandler(addedAgain, 1, &kTestType);
    RemoveEventTypesFromHandler(addedAgain, 2, twice);
    EXPECT_EQ(sHooks, "+1-1");
}

// Every change of a target's handlers counts once, an installation with its types too.
TEST_P(EventTargetTest, EachChangeOfTheHandlersCountsOnce)
{
    UInt32 count = GetEventTargetModificationCount(fChild);
    // Compares with the count after the step before and then takes over the new one, so that a
    // surplus in one step is not blamed on the next. The trace names the step that failed.
    const auto counted = [&](const char* inChange) {
        SCOPED_TRACE(inChange);
        const UInt32 now = GetEventTargetModificationCount(fChild);
        EXPECT_EQ(now, count + 1);
        count = now;
    };
    const EventHandlerRef handler = InstallFunction(fChild, Logs('A'));
    counted("installed with a type");
    EventHandlerRef bare = nullptr;
    // A handler without types receives no event, yet its installation and its removal each count
    // as a change.
    InstallEventHandler(
        fChild, [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; }, 0, nullptr, nullptr, &bare);
    counted("installed with no types");
    const EventTypeSpec other = { kTestClass, 2 };
    AddEventTypesToHandler(handler, 1, &other);
    counted("types added");
    RemoveEventTypesFromHandler(handler, 1, &other);
    counted("types removed");
    RemoveEventHandler(bare);
    counted("removed");
}

// A hook that sends while a handler is installed does not keep the target's handlers as they were before its types.
TEST_P(EventTargetTest, ASendFromTheInstallHookLeavesNoStaleListing)
{
    // Sends the very type that is being installed back to the same target, while the installing
    // call is still under way.
    const auto installed = [](EventTargetRef inTarget, void*, OSType, UInt32 inKind) {
        SendEventToEventTargetWithOptions(TestEvent(inKind), inTarget, kEventTargetDontPropagate);
    };
    SetEventTargetHandlerHooks(fChild, installed, nullptr, nullptr, nullptr);
    InstallFunction(fChild, Logs('A'));
    // By the time the hook is called, index mode can already reach the new handler and list mode
    // cannot. This has to be read before Send(), which empties the log.
    EXPECT_EQ(fLog, IsIndexMode() ? "A" : "") << "what the hook's send reached as the handler went in";
    // Whatever the nested send found, the next one has to see the finished installation.
    EXPECT_EQ(Send(1, kEventTargetDontPropagate), "A");
}

// Handlers installed with the same types share their lists, as the views of one class do; a change to one handler's
// types is its own.
// More classes than a target can tell apart at a glance, so that some share its quick answer.
TEST_P(EventTargetTest, ATargetIsInterestedInExactlyTheTypesItsHandlersTake)
{
    constexpr OSType kFirstClass = 'cl00';
    constexpr UInt32 kClasses = 100;
    std::vector<EventTypeSpec> types;
    // Taking the even indexes alone gives 50 types; index 2, for instance, gives class kFirstClass
    // + 14 with kind 2. The classes of the odd indexes lie between them and are not installed, so
    // the loop below asks for absent classes right beside present ones.
    for (UInt32 index = 0; index < kClasses; index += 2)
        types.push_back({ kFirstClass + index * 7, index });
    const auto handle = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(fChild, handle, UInt32(types.size()), types.data(), nullptr, &handler), noErr);
    const auto interested = [&](UInt32 inIndex, UInt32 inKind) {
        return IsTargetInterestedInEventType(fChild, kFirstClass + inIndex * 7, inKind) != 0;
    };
    for (UInt32 index = 0; index < kClasses; ++index) {
        EXPECT_EQ(interested(index, index), index % 2 == 0) << index;
        // For an even index the class is listed but this kind is not, so a match of the class
        // alone must not be enough.
        EXPECT_FALSE(interested(index, index + 1)) << index;
    }

    ASSERT_EQ(RemoveEventTypesFromHandler(handler, 1, &types.front()), noErr);
    EXPECT_FALSE(interested(0, 0));
    EXPECT_TRUE(interested(2, 2));
    // A type listed twice stays until it is taken out twice.
    ASSERT_EQ(AddEventTypesToHandler(handler, 1, &types[1]), noErr);
    // types[1] is the type of index 2. Index 4 is asked in each round to show that a removal does
    // not take a neighbour along.
    for (const bool stays : { true, false }) {
        ASSERT_EQ(RemoveEventTypesFromHandler(handler, 1, &types[1]), noErr);
        EXPECT_EQ(interested(2, 2), stays);
        EXPECT_TRUE(interested(4, 4));
    }
    RemoveEventHandler(handler);
    EXPECT_FALSE(interested(4, 4));
}

TEST_P(EventTargetTest, HandlersWithTheSameTypesKeepTheirChangesApart)
{
    const EventTypeSpec shared[] = { { kTestClass, 3 }, { kTestClass, 2 } };
    const EventTypeSpec more { kTestClass, 4 };
    std::vector<EventHandlerRef> handlers;
    // The letter is worked out before the push, from sizes 0, 1 and 2, so A and C go on the child
    // and B on the parent. Each of the three ends up with kinds 1, 3 and 2, gained in the same
    // steps.
    for (const EventTargetRef target : { fChild, fParent, fChild }) {
        handlers.push_back(InstallFunction(target, Logs(static_cast<char>('A' + handlers.size()))));
        AddEventTypesToHandler(handlers.back(), std::size(shared), shared);
    }
    // Each handler now gets a different change: A gains kind 4, B loses kind 1 and C loses kind 3.
    // In the table, "CA" for kind 1 in the child shows that B's loss stayed with B, and "B" for
    // kind 3 in the parent that C's loss stayed with C.
    AddEventTypesToHandler(handlers[0], 1, &more);
    RemoveEventTypesFromHandler(handlers[1], 1, &kTestType);
    RemoveEventTypesFromHandler(handlers[2], 1, &shared[0]);

    const struct {
        EventTargetRef target;
        UInt32 kind;
        const char* handled;
    } cases[] = { { fChild, 1, "CA" }, { fChild, 2, "CA" }, { fChild, 3, "A" }, { fChild, 4, "A" }, { fParent, 1, "" },
        { fParent, 2, "B" }, { fParent, 3, "B" }, { fParent, 4, "" } };
    for (const auto& c : cases) {
        // The log is emptied by hand because Send() reaches the child alone and half of the rows
        // are for the parent.
        fLog.clear();
        SendEventToEventTargetWithOptions(TestEvent(c.kind), c.target, kEventTargetDontPropagate);
        EXPECT_EQ(fLog, c.handled) << (c.target == fChild ? "child" : "parent") << ", kind " << c.kind;
        // An empty string begins with its terminator, so the first character tells whether a
        // handler is expected for the kind.
        EXPECT_EQ(IsTargetInterestedInEventType(c.target, kTestClass, c.kind), *c.handled != 0)
            << (c.target == fChild ? "child" : "parent") << ", kind " << c.kind;
    }

    // In the child, kind 3 was left to A alone, while C still takes kind 2.
    RemoveEventHandler(handlers[0]);
    EXPECT_FALSE(IsTargetInterestedInEventType(fChild, kTestClass, 3));
    EXPECT_TRUE(IsTargetInterestedInEventType(fChild, kTestClass, 2));
}

// A target with many handlers finds a duplicate as one with a few does.
TEST_P(EventTargetTest, AProcedureAndUserDataAreInstalledOnceHoweverManyHandlersThereAre)
{
    const auto handle = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    // The addresses alone matter here: each makes the one procedure a different handler. The
    // counts below must not exceed the size of this array.
    static int sData[40];
    for (const size_t count : { 2, 17, 40 }) {
        const EventTargetRef target = CreateEventTarget();
        std::vector<EventHandlerRef> handlers(count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(InstallEventHandler(target, handle, 1, &kTestType, &sData[i], &handlers[i]), noErr);
        // The first, the middle and the last handler are tried: 0, 8 and 16 of 17. With two
        // handlers, the middle and the last are both 1.
        for (const size_t i : { size_t { 0 }, count / 2, count - 1 }) {
            EXPECT_EQ(
                InstallEventHandler(target, handle, 1, &kTestType, &sData[i], nullptr), eventHandlerAlreadyInstalledErr)
                << i << " of " << count;
        }
        // Neither the kind nor the types make the same procedure and data another handler.
        constexpr EventTypeSpec kOtherType { kTestClass, 2 };
        EXPECT_EQ(InstallToolboxEventHandler(target, handle, 1, &kOtherType, &sData[0], nullptr),
            eventHandlerAlreadyInstalledErr)
            << count;
        // New user data is held to the same rule as an installation: handlers[1] already pairs
        // this procedure with sData[1].
        EXPECT_EQ(SetEventHandlerUserData(handlers[0], &sData[1]), eventHandlerAlreadyInstalledErr) << count;

        // With handlers[1] gone, the pair with sData[1] is free and handlers[0] can take it. This
        // frees the pair with sData[0] in its turn, so that of the two installations that follow
        // the first goes in and the second meets a duplicate.
        RemoveEventHandler(handlers[1]);
        EXPECT_EQ(SetEventHandlerUserData(handlers[0], &sData[1]), noErr) << count;
        EXPECT_EQ(InstallEventHandler(target, handle, 1, &kTestType, &sData[0], nullptr), noErr) << count;
        EXPECT_EQ(
            InstallEventHandler(target, handle, 1, &kTestType, &sData[1], nullptr), eventHandlerAlreadyInstalledErr)
            << count;
        ReleaseEventTarget(target);
    }
}

TEST_P(EventTargetTest, AHandlerIsAloneInASendOnlyWhereNoOtherHandlerOrWatcherWouldSeeIt)
{
    constexpr EventTypeSpec kOther { kTestClass, 2 };
    const EventHandlerRef older = InstallFunction(fChild, Logs('O'), kOther);
    const EventHandlerRef handler = InstallFunction(fChild, Logs('A'));
    const struct {
        EventTypeSpec type;
        bool toEveryHandler;
        SendAudience audience;
    } cases[] = {
        { kTestType, false, SendAudience::HandlerAlone },
        { kTestType, true, SendAudience::HandlerAlone },
        { { kTestClass, 3 }, true, SendAudience::Nobody },
        // The older handler would run after this one, and only in a send to every handler.
        { kOther, false, SendAudience::HandlerAlone },
        { kOther, true, SendAudience::Others },
    };
    // The handler now takes both types. For kind 2 it runs before the older one in either mode,
    // being both installed later and the last to gain the type.
    AddEventTypesToHandler(handler, 1, &kOther);
    for (const auto& row : cases)
        EXPECT_EQ(GetSendAudience(handler, row.type, row.toEveryHandler), row.audience) << row.type.eventKind;
    // The newer handler runs first for kind 2, so the older one is not alone even in a send that
    // may stop early.
    EXPECT_EQ(GetSendAudience(older, kOther, false), SendAudience::Others);
    // A handler is overridden where another comes before it, whether or not it takes the type itself.
    const struct {
        EventHandlerRef handler;
        EventTypeSpec type;
        bool overridden;
    } overrides[] = {
        { handler, kTestType, false },
        { older, kTestType, true },
        { older, { kTestClass, 3 }, false },
        { older, kOther, true },
        { handler, kOther, false },
    };
    for (const auto& row : overrides) {
        EXPECT_EQ(IsHandlerOverridden(row.handler, row.type.eventClass, row.type.eventKind), row.overridden)
            << (row.handler == older ? "older, " : "newer, ") << row.type.eventKind;
    }

    // B is newer and takes kTestType as well, which ends the HandlerAlone answer that the table
    // above gave for this type.
    InstallFunction(fChild, Logs('B'));
    EXPECT_EQ(GetSendAudience(handler, kTestType, false), SendAudience::Others);
    // Without a handler to speak of, the answer is Others and not a claim that the send would go
    // unseen.
    EXPECT_EQ(GetSendAudience(nullptr, kTestType, false), SendAudience::Others);

    // Both pointers are static, so that the lambdas in the table can use them without a capture.
    static constexpr EventLoopObserverUPP kWatcher = [](EventLoopObserverTime, EventRef, void*) {};
    static constexpr EventHandlerUPP kDefault = [](EventHandlerCallRef, EventRef, void*) { return OSStatus { noErr }; };
    // Each pair switches on and off one thing that makes a send matter even where no handler takes
    // the type: an observer of sending, the trace, the break on a handled event, and the target's
    // default handler.
    const struct {
        std::function<void()> watch, end;
    } watchers[] = {
        { [] { _InstallEventLoopObserver(kWatcher, kEventLoopObserveEventSending, nullptr); },
            [] { _RemoveEventLoopObserver(kWatcher); } },
        { [] { _SetEventTraceEnabled(true); }, [] { _SetEventTraceEnabled(false); } },
        { [] { DebugSetBreakOnHandled(true); }, [] { DebugSetBreakOnHandled(false); } },
        { [this] { SetEventTargetDefaultHandler(fChild, kDefault, nullptr); },
            [this] { SetEventTargetDefaultHandler(fChild, nullptr, nullptr); } },
    };
    // Kind 3 has no handler, so Others can come from the watcher alone, and Nobody has to return
    // once it is gone. Expectations that fail do not leave the loop, so end() still runs. That
    // matters because the first three settings belong to no target and would last into later
    // tests.
    for (const auto& watcher : watchers) {
        watcher.watch();
        EXPECT_EQ(GetSendAudience(older, { kTestClass, 3 }, true), SendAudience::Others) << &watcher - watchers;
        watcher.end();
        EXPECT_EQ(GetSendAudience(older, { kTestClass, 3 }, true), SendAudience::Nobody) << &watcher - watchers;
    }
}

// An owner's own calls take its handler's record; they answer as the calls by reference do, and once the handler has
// gone, as those do for a removed handler.
TEST_P(EventTargetTest, AnOwnersHandlerAnswersByItsRecordAsByItsReferenceUntilItGoes)
{
    constexpr EventTypeSpec kOther { kTestClass, 2 };
    InstallFunction(fChild, Logs('O'), kOther);
    // The log comes in as user data, because a lambda that captures nothing cannot reach fLog.
    const auto logsOwn = [](EventHandlerCallRef, EventRef, void* inLog) {
        *static_cast<std::string*>(inLog) += 'N';
        return OSStatus { eventNotHandledErr };
    };
    OwnEventHandler own;
    ASSERT_EQ(InstallOwnEventHandler(fChild, logsOwn, { &kTestType, 1 }, &fLog, &own), noErr);
    ASSERT_NE(own.Get(), nullptr);
    EXPECT_EQ(AddOwnHandlerTypes(own, { &kOther, 1 }), noErr);
    // The owner's handler is the newer one and also gained kind 2 after O had it, so N comes first
    // in both modes.
    EXPECT_EQ(Send(2), "NO");
    // The three types are one listed from the start, one gained later and one that no handler
    // takes. The two ways of asking are compared with each other, not with fixed answers.
    for (const EventTypeSpec type : { kTestType, kOther, EventTypeSpec { kTestClass, 3 } }) {
        for (const bool toEvery : { false, true }) {
            EXPECT_EQ(GetSendAudience(own, type, toEvery), GetSendAudience(own.Get(), type, toEvery))
                << type.eventKind << toEvery;
        }
        EXPECT_EQ(IsOwnHandlerOverridden(own, type), IsHandlerOverridden(own.Get(), type.eventClass, type.eventKind))
            << type.eventKind;
    }
    EXPECT_EQ(RemoveOwnHandlerTypes(own, { &kOther, 1 }), noErr);
    EXPECT_EQ(Send(2), "O");

    // The handler is removed by reference and not through its owner, so own still exists while its
    // handler has gone.
    ASSERT_EQ(RemoveEventHandler(own.Get()), noErr);
    // Set up before the calls that are meant to be refused, so that it is there to collect what
    // they report.
    const ReportLog reports;
    EXPECT_EQ(GetSendAudience(own, kTestType, false), SendAudience::Others);
    EXPECT_FALSE(IsOwnHandlerOverridden(own, kOther));
    EXPECT_EQ(AddOwnHandlerTypes(own, { &kOther, 1 }), paramErr);
    EXPECT_EQ(SetOwnHandlerDebugName(own, KYSTR("gone")), paramErr);
    // The refused calls changed nothing in the target: kind 2 still reaches O alone, and kind 1
    // reaches no handler.
    EXPECT_EQ(Send(2), "O");
    EXPECT_EQ(Send(1), "");
}

// An owner's handler is given its reference when someone first asks, by the owner or in a call to the handler: both
// name the one handler, and the reference leaves with it.
TEST_P(EventTargetTest, AnOwnersHandlerReferenceIsTheSameWhoeverAsksFirst)
{
    // Writes the reference that the call names into the user data, which is the address of a local
    // variable below. The handler must therefore be off the target before that variable goes out
    // of scope.
    const auto keepsRef = [](EventHandlerCallRef inCall, EventRef, void* outRef) {
        GetEventHandlerFromCallRef(inCall, static_cast<EventHandlerRef*>(outRef));
        return OSStatus { eventNotHandledErr };
    };
    for (const bool ownerFirst : { true, false }) {
        EventHandlerRef seen = nullptr;
        OwnEventHandler own;
        ASSERT_EQ(InstallOwnEventHandler(fChild, keepsRef, { &kTestType, 1 }, &seen, &own), noErr);
        // The owner asks before the send in the first round; in the second, the call to the
        // handler is the first to ask. The later comparison of asked with seen tells something in
        // the first round alone, since the second compares seen with itself.
        const EventHandlerRef asked = ownerFirst ? own.Get() : nullptr;
        Send();
        ASSERT_NE(seen, nullptr) << ownerFirst;
        EXPECT_EQ(own.Get(), seen) << ownerFirst;
        EXPECT_EQ(ownerFirst ? asked : seen, seen);
        // A removal by the reference that the handler saw takes off the owner's handler too, so
        // the owner's own reference is refused right after.
        EXPECT_EQ(RemoveEventHandler(seen), noErr) << ownerFirst;
        const ReportLog reports;
        EXPECT_EQ(RemoveEventHandler(own.Get()), paramErr) << ownerFirst;
    }
    // A handler that its owner takes off before anyone asked has a reference that names no handler. The target is
    // held by another as well, so that the handler does not merely go with the owner's release.
    EventHandlerRef seen = nullptr;
    OwnEventHandler unasked;
    ASSERT_EQ(InstallOwnEventHandler(fChild, keepsRef, { &kTestType, 1 }, &seen, &unasked), noErr);
    RetainEventTarget(fChild);
    LeaveEventTarget(fChild, unasked);
    ReleaseEventTarget(fChild);
    Send();
    // The handler would have written here if it had been called, so null shows that the send did
    // not reach it.
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(unasked.Installed(), nullptr);
    const ReportLog reports;
    EXPECT_EQ(RemoveEventHandler(unasked.Get()), paramErr);
}

TEST_P(EventTargetTest, ASendSkipsRemovedHandlersAndIgnoresNewOnes)
{
    EventHandlerRef victim = InstallFunction(fChild, Logs('A'));
    // Installed after the victim, this handler runs first and changes the target in the middle of
    // the send. It runs in the second send too, where the removal fails, and the check for noErr
    // keeps it from adding another N.
    InstallFunction(fChild, [&](EventHandlerCallRef, EventRef) {
        if (RemoveEventHandler(victim) == noErr)
            InstallFunction(fChild, Logs('N'));
        return eventNotHandledErr;
    });
    // A was removed before its turn came, and N arrived after the send had begun, so neither of
    // them writes. The next send finds N.
    EXPECT_EQ(Send(), "");
    EXPECT_EQ(Send(), "N");
}

TEST_P(EventTargetTest, CallingThroughRunsTheRestOnce)
{
    const auto byDefault = [](EventHandlerCallRef, EventRef, void* ioLog) -> OSStatus {
        return *static_cast<std::string*>(ioLog) += 'd', eventNotHandledErr;
    };
    SetEventTargetDefaultHandler(fChild, byDefault, &fLog);
    InstallFunction(fParent, Logs('P'));
    InstallFunction(fChild, Logs('A'));
    // CallNextEventHandler() is itself the newest handler and runs A and the default handler from
    // inside its own call. The send must not run them again on its way to the parent, or A and d
    // would stand in the log twice.
    InstallFunction(fChild, CallNextEventHandler);
    EXPECT_EQ(Send(), "AdP");
    // This refusal ends the event's stay in the child: the remaining handlers and the default one
    // are passed over, but the parent is still asked. The sender receives eventNotHandledErr,
    // which is P's answer, and not the refusal.
    InstallFunction(fChild, Logs('R', eventTargetRefusedErr));
    EXPECT_EQ(Send(), "RP");
    EXPECT_EQ(fResult, eventNotHandledErr);
}

TEST_P(EventTargetTest, SendingToAllKeepsTheStrongestResult)
{
    // The handlers pile up from row to row and the newest runs first, so the result is neither
    // simply the first answer nor the last. In the fourth row the new handler answers noErr, yet
    // the paramErr of an older one wins. In the sixth, memFullErr comes first and gives way to
    // userCanceledErr from the row before. The oldest handler answers last, with
    // eventNotHandledErr, and overrides none of them.
    const std::pair<OSStatus, OSStatus> steps[] = { { eventNotHandledErr, eventNotHandledErr }, { noErr, noErr },
        { paramErr, paramErr }, { noErr, paramErr }, { userCanceledErr, userCanceledErr },
        { memFullErr, userCanceledErr } };
    for (const auto& [added, expected] : steps) {
        InstallFunction(fChild, Logs('x', added));
        Send(1, kEventTargetSendToAllHandlers);
        EXPECT_EQ(fResult, expected) << "after " << added;
    }
}

TEST_P(EventTargetTest, AHandlerMayReleaseItsTarget)
{
    InstallFunction(fParent, Logs('P'));
    const EventHandlerRef older = InstallFunction(fChild, Logs('A'));
    // Runs before A and gives up the target while the send is still going through it.
    InstallFunction(
        fChild, [&](EventHandlerCallRef, EventRef) { return ReleaseEventTarget(fChild), eventNotHandledErr; });
    // A goes with its target and is not called, but the send still finds its way to the parent.
    EXPECT_EQ(Send(), "P");
    EXPECT_FALSE(IsEventTargetValid(fChild));
    // The reference of a handler that went with its target is refused.
    EXPECT_EQ(RemoveEventHandler(older), paramErr);
}

TEST_P(EventTargetTest, AnObserverOfSendingHearsOnlyOfSendsToALiveTarget)
{
    static int sHeard = 0;
    sHeard = 0;
    static constexpr EventLoopObserverUPP kCounter = [](EventLoopObserverTime, EventRef, void*) { ++sHeard; };
    ASSERT_EQ(_InstallEventLoopObserver(kCounter, kEventLoopObserveEventSending, nullptr), noErr);
    // The observer belongs to no target, so it would go on counting in later tests if a failed
    // assertion left this one early.
    const ScopeExit removed([] { _RemoveEventLoopObserver(kCounter); });

    const EventTargetRef gone = CreateEventTarget();
    ReleaseEventTarget(gone);
    EXPECT_EQ(SendEventToEventTarget(TestEvent(1), gone), paramErr);
    EXPECT_EQ(sHeard, 0) << "a send to a stale target never happens";
    // This send passes through the child and goes on to the parent, yet the observer hears of it
    // once.
    Send();
    EXPECT_EQ(sHeard, 1);
}

TEST_P(EventTargetTest, TheMemoryReportCountsEachTargetsHandlersAndTheListsThatKeepThem)
{
    InstallFunction(fChild, Logs('A'));
    InstallFunction(fChild, Logs('B'), { kTestClass, 2 });
    const auto report = [](EventTargetRef inTarget) {
        testing::internal::CaptureStdout();
        EventTargetPrintMemoryUsage(inTarget);
        return testing::internal::GetCapturedStdout();
    };
    // The sizes come from sizeof, so that the expected text follows the record when its layout
    // changes.
    const std::string handlers = "\n2 installedHandlers each at size " + std::to_string(sizeof(HandlerRec)) + " ("
        + std::to_string(2 * sizeof(HandlerRec)) + " total)\n";
    const std::string one = report(fChild);
    // A search with rfind() from position 0 can match only at the very start, so the report has to
    // begin with this text.
    EXPECT_EQ(one.rfind(handlers, 0), 0U) << one;
    // Two handlers with one type each make two entries in lists of their own in index mode. List
    // mode needs nothing beside the handler records, hence its 0 bytes.
    if (IsIndexMode()) {
        EXPECT_NE(one.find("2 entries in HandlerIndex list each at size "), std::string::npos) << one;
        EXPECT_NE(one.find("2 entries in stack pool each at size "), std::string::npos) << one;
        EXPECT_NE(one.find("\t1 entries in 2'th handler stack at size "), std::string::npos) << one;
        EXPECT_NE(
            one.find("we should only need " + std::to_string(2 * sizeof(HandlerEntry)) + " bytes"), std::string::npos)
            << one;
    } else {
        EXPECT_NE(one.find("\t1 entries in 2'th handler index at size "), std::string::npos) << one;
        EXPECT_NE(one.find("we should only need 0 bytes over and above the installedHandlers\n"), std::string::npos)
            << one;
    }
    EXPECT_NE(one.find("final total "), std::string::npos) << one;

    // Without a target, the report gives the totals of the process. Other targets may add to them,
    // so the figures are checked as lower bounds.
    const std::string all = report(nullptr);
    const std::string heading = "Event Target memory usage: ";
    const std::string middle = " bytes on EventHandlerRecs and ";
    // Both texts must be there before the numbers are read: if the second were missing, find()
    // would return npos and the position added up from it below would be meaningless.
    ASSERT_EQ(all.rfind(heading, 0), 0U) << all;
    ASSERT_NE(all.find(middle), std::string::npos) << all;
    // stoull() reads digits and stops at the first other character, so the rest of the line does
    // no harm.
    EXPECT_GE(std::stoull(all.substr(heading.size())), 2 * sizeof(HandlerRec)) << all;
    EXPECT_GT(std::stoull(all.substr(all.find(middle) + middle.size())), 0U) << all;
    EXPECT_NE(all.find(" bytes on other stacks, etc.\n"), std::string::npos) << all;
}

// In index mode a type's stack counts its handlers in 16 bits, as every compact list does.
TEST_P(EventTargetTest, HoldsMoreHandlersThanSixteenBitsCount)
{
    if (IsIndexMode())
        GTEST_SKIP() << "a stack of the index holds at most 65535 handlers";
    // This is more than 65535, the most that 16 bits can hold; cut to 16 bits, the count would be
    // 70000 - 65536 = 4464.
    constexpr size_t kCount = 70000;
    for (size_t i = 0; i < kCount; ++i)
        InstallFunction(fChild, Logs('x'));
    // Each handler writes one character, so the length of the log is the number of handlers that
    // ran.
    EXPECT_EQ(Send().size(), kCount);
}

TEST_P(EventTargetTest, AClassHearsOfTheFirstAndLastHandler)
{
    static std::string sChanges;
    sChanges.clear();
    const auto changed = [](UInt32, EventClassHandlerAction inAction) { sChanges += std::to_string(inAction); };
    const EventClassInfo info { kEventClassVersionOne, kTestClass, changed, &kTestType, 1 };
    EventClassRef registered = nullptr;
    ASSERT_EQ(RegisterEventClass(&info, &registered), noErr);
    EXPECT_EQ(RegisterEventClass(&info, &registered), eventClassAlreadyRegisteredErr);
    // The braces install both handlers before the loop takes anything away. The class hears 1 for
    // A and nothing for P, then nothing when A loses the type and 2 when P does. The count thus
    // runs across targets and not within each one.
    for (const EventHandlerRef handler : { InstallFunction(fChild, Logs('A')), InstallFunction(fParent, Logs('P')) })
        RemoveEventTypesFromHandler(handler, 1, &kTestType);
    EXPECT_EQ(sChanges, "12");
    EXPECT_EQ(UnregisterEventClass(registered), noErr);
}

// Whichever way the last installation of a watched type goes, the class hears of it, and only then.
TEST_P(EventTargetTest, AClassHearsOfTheLastHandlerHoweverItGoes)
{
    static std::string sChanges;
    const auto changed = [](UInt32, EventClassHandlerAction inAction) { sChanges += std::to_string(inAction); };
    const EventClassInfo info { kEventClassVersionOne, kTestClass, changed, &kTestType, 1 };
    EventClassRef registered = nullptr;
    ASSERT_EQ(RegisterEventClass(&info, &registered), noErr);
    const ScopeExit unregister([&] { UnregisterEventClass(registered); });

    // The three ways of removal share one signature, so that the table can hold them as function
    // pointers; each ignores the argument that it does not need.
    const auto removeWhole = [](EventTargetRef, EventHandlerRef inHandler) { RemoveEventHandler(inHandler); };
    const auto removeType = [](EventTargetRef, EventHandlerRef inHandler) {
        RemoveEventTypesFromHandler(inHandler, 1, &kTestType);
    };
    const auto releaseTarget = [](EventTargetRef inTarget, EventHandlerRef) { ReleaseEventTarget(inTarget); };
    const struct {
        const char* road;
        UInt32 listings;
        void (*remove)(EventTargetRef, EventHandlerRef);
        UInt32 removals;
    } cases[] = {
        { "handler removed", 1, removeWhole, 1 },
        { "handler listing the type twice removed", 2, removeWhole, 1 },
        { "type removed twice from a handler listing it twice", 2, removeType, 2 },
        { "target released", 1, releaseTarget, 1 },
        { "target released with a handler listing the type twice", 2, releaseTarget, 1 },
    };
    for (const auto& c : cases) {
        sChanges.clear();
        const EventTargetRef target = CreateEventTarget();
        const EventHandlerRef first = InstallFunction(target, Logs('A'));
        const EventHandlerRef second = InstallFunction(fParent, Logs('P'));
        // Counting starts at 1 because the installation already brought one listing, so a row with
        // two listings adds just one here.
        for (UInt32 listing = 1; listing < c.listings; ++listing)
            AddEventTypesToHandler(first, 1, &kTestType);
        // The second handler comes and goes while the first still has the type, and the class must
        // hear of neither.
        RemoveEventHandler(second);
        for (UInt32 removal = 0; removal < c.removals; ++removal)
            c.remove(target, first);
        EXPECT_EQ(sChanges, "12") << c.road;
        // Where the removal was the release of the target itself, a second release would be one
        // too many.
        if (c.remove != releaseTarget)
            ReleaseEventTarget(target);
    }
}

// The types of a list that no class watched are not counted again, until a class comes to watch one of them.
TEST_P(EventTargetTest, AClassRegisteredLaterHearsOfAListInstalledBefore)
{
    static std::string sChanges;
    sChanges.clear();
    constexpr OSType kClass = 'late';
    static constexpr EventTypeSpec kTypes[] = { { kEventClassControl, 1 }, { kClass, 7 } };
    const auto handle = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    // Different addresses let the same procedure go on one target twice; the values are not read.
    static int sData[3];
    ASSERT_EQ(InstallEventHandler(fChild, handle, std::size(kTypes), kTypes, &sData[0], nullptr), noErr);
    ASSERT_EQ(InstallEventHandler(fChild, handle, std::size(kTypes), kTypes, &sData[1], nullptr), noErr);

    const auto changed = [](UInt32 inKind, EventClassHandlerAction inAction) {
        sChanges += std::to_string(inKind) + ':' + std::to_string(inAction) + ' ';
    };
    const EventClassInfo info { kEventClassVersionOne, kClass, changed, &kTypes[1], 1 };
    EventClassRef registered = nullptr;
    ASSERT_EQ(RegisterEventClass(&info, &registered), noErr);
    const ScopeExit unregister([&] { UnregisterEventClass(registered); });
    // The list is the same as before the registration, so an answer remembered from then would
    // leave the string empty. The action is 1, as for a first handler, although two older handlers
    // have the type: they were installed while no class watched it.
    ASSERT_EQ(InstallEventHandler(fParent, handle, std::size(kTypes), kTypes, &sData[2], nullptr), noErr);
    EXPECT_EQ(sChanges, "7:1 ");
}

// A view's handler brings scores of types at once, most of them of classes that watch none. The class here watches
// the highest type there can be.
TEST_P(EventTargetTest, AClassHearsOfItsWatchedTypesAmongManyInstalledAtOnce)
{
    static std::string sChanges;
    sChanges.clear();
    const auto changed = [](UInt32 inKind, EventClassHandlerAction inAction) {
        sChanges += std::to_string(inKind) + ':' + std::to_string(inAction) + ' ';
    };
    constexpr OSType kClass = std::numeric_limits<OSType>::max();
    constexpr UInt32 kLastKind = std::numeric_limits<UInt32>::max();
    // Kinds 5 and kLastKind are part of the large installation below, while kind 0 is left out of
    // it and comes on its own at the end.
    const EventTypeSpec watched[] = { { kClass, 0 }, { kClass, 5 }, { kClass, kLastKind } };
    const EventClassInfo info { kEventClassVersionOne, kClass, changed, watched, std::size(watched) };
    EventClassRef registered = nullptr;
    ASSERT_EQ(RegisterEventClass(&info, &registered), noErr);
    const ScopeExit unregister([&] { UnregisterEventClass(registered); });

    // Near misses are put in on purpose: kind 5 of the next lower class, and the kind just below
    // the last. Kinds 1 to 8 bring in the watched 5, and the control class adds 20 kinds twice
    // over. Of the 51 entries, two are watched.
    std::vector<EventTypeSpec> types { { kClass - 1, 5 }, { kClass, kLastKind }, { kClass, kLastKind - 1 } };
    for (UInt32 kind = 1; kind < 9; ++kind)
        types.push_back({ kClass, kind });
    for (UInt32 kind = 0; kind < 40; ++kind)
        types.push_back({ kEventClassControl, kind % 20 });
    const auto handle = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(
        InstallEventHandler(fChild, handle, static_cast<UInt32>(types.size()), types.data(), nullptr, &handler), noErr);
    // The class is told in the order of the list, where the last kind stands before kind 5.
    EXPECT_EQ(sChanges, "4294967295:1 5:1 ");

    sChanges.clear();
    // Removing the whole list tells of the same two kinds in the same order, now with action 2.
    // Kind 0 is then heard as a first installation, which shows that it was not counted before.
    RemoveEventTypesFromHandler(handler, static_cast<UInt32>(types.size()), types.data());
    InstallFunction(fParent, Logs('P'), { kClass, 0 });
    EXPECT_EQ(sChanges, "4294967295:2 5:2 0:1 ");
}

TEST(EventTraceTest, EventDebugPrintsPostsAndIndentedSends)
{
    // The setting is read only before the first trace, so a test that runs later switches it itself.
    setenv("EventDebug", "1", true);
    // Programs that this one starts later, such as a death test's, are not to trace.
    const ScopeExit unset([] { unsetenv("EventDebug"); });
    _SetEventTraceEnabled(true);
    testing::internal::CaptureStdout();
    const EventTargetRef target = CreateEventTarget();
    SetEventTargetDebugName(target, KYSTR("Box"));
    InstallFunction(
        target, [](EventHandlerCallRef, EventRef) { return noErr; }, { kEventClassKeyboard, kEventRawKeyUp });
    const TestEvent event(kEventRawKeyUp, kEventClassKeyboard);
    Post(event);
    SendEventToEventTarget(event, target);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("Event Posted: Queue: "), trace.npos);
    // The line breaks and spaces are part of the check: the send is indented by four spaces, and
    // the handler called in it by eight.
    EXPECT_NE(trace.find("\n    Sending Event to Box: kEventRawKeyUp\n        Called handler"), trace.npos) << trace;

    _SetEventTraceEnabled(false);
    testing::internal::CaptureStdout();
    SendEventToEventTarget(event, target);
    // The captured text is compared as a whole, since nothing at all may be written once the trace
    // is off.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ReleaseEventTarget(target);
}

// A named function and not a lambda, because the test below has to know the address that the trace
// prints for a handler without a debug name.
OSStatus HandlesTheEvent(EventHandlerCallRef, EventRef, void*)
{
    return noErr;
}

// Each handler is traced under its name, or its procedure's address without one, with what it answered, and the
// target is left with the answer of the send.
TEST(EventTraceTest, ATracedDispatchTellsWhatEachHandlerAnswered)
{
    setenv("EventDebug", "1", true);
    const ScopeExit unset([] { unsetenv("EventDebug"); });
    const EventTargetRef target = CreateEventTarget();
    const ScopeExit release([target] { ReleaseEventTarget(target); });
    SetEventTargetDebugName(target, KYSTR("Box"));
    // This handler stays without a debug name. Passer is installed after it for the same type, so
    // it is called first, passes the event on, and leaves it for this one to handle.
    ASSERT_EQ(InstallEventHandler(target, HandlesTheEvent, 1, &kTestType, nullptr, nullptr), noErr);
    SetEventHandlerDebugName(
        InstallFunction(target, [](EventHandlerCallRef, EventRef) { return eventNotHandledErr; }), KYSTR("Passer"));
    SetEventHandlerDebugName(
        InstallFunction(target, [](EventHandlerCallRef, EventRef) { return OSStatus { paramErr }; }, { kTestClass, 2 }),
        KYSTR("Refuser"));

    _SetEventTraceEnabled(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SendEventToEventTarget(TestEvent(1), target), noErr);
    EXPECT_EQ(SendEventToEventTarget(TestEvent(2), target), paramErr);
    _SetEventTraceEnabled(false);
    const std::string trace = testing::internal::GetCapturedStdout();

    // The prefix, up to sixteen hexadecimal digits and the terminator take 19 characters, so 32
    // are enough.
    char unnamed[32];
    std::snprintf(
        unnamed, sizeof(unnamed), "0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(HandlesTheEvent)));
    const std::string lines[] = {
        "Sending Event to Box:",
        "Called handler Passer. Event was NOT handled\n",
        std::string("Called handler ") + unnamed + ". Event was handled\n",
        "Leaving target Box with result 0\n",
        "Sending Event to Box:",
        "Called handler Refuser. Error returned (-50)\n",
        "Leaving target Box with result -50\n",
    };
    // Each search starts where the last match ended, so the lines must come in this order, though
    // others may stand between them. It also keeps the second "Sending Event to Box:" from being
    // found in the place of the first.
    size_t at = 0;
    for (const std::string& line : lines) {
        at = trace.find(line, at);
        ASSERT_NE(at, trace.npos) << "no \"" << line << "\" in order in\n" << trace;
        at += line.size();
    }
}

// The process is interrupted for a handled event, but not for a target's answer to where the event goes next nor in
// a send to every handler.
TEST(EventTraceTest, BreakOnHandledInterruptsForAHandledEventOnly)
{
    static int sInterrupts = 0;
    sInterrupts = 0;
    // SIGINT would end the process by default, so it is caught and counted for as long as the test
    // runs; the guard below puts the earlier handler back.
    const auto oldHandler = std::signal(SIGINT, [](int) { ++sInterrupts; });
    const ScopeExit restore([oldHandler] { std::signal(SIGINT, oldHandler); });
    const EventTargetRef child = CreateEventTarget();
    const EventTargetRef parent = CreateEventTarget();
    const ScopeExit release([child, parent] {
        ReleaseEventTarget(child);
        ReleaseEventTarget(parent);
    });
    // Answers the question for the next target by storing the parent in the request. When
    // SetEventParameter() succeeds, this handler returns noErr and the request itself counts as
    // handled, which is the case that must not interrupt.
    InstallFunction(child,
        [parent](EventHandlerCallRef, EventRef inRequest) {
            EventTargetRef next = parent;
            return SetEventParameter(inRequest, kEventParamEventTarget, typeEventTargetRef, sizeof(next), &next);
        },
        { kEventClassEventTarget, kEventTargetGetNextTarget });
    InstallFunction(child, [](EventHandlerCallRef, EventRef) { return eventNotHandledErr; });
    InstallFunction(parent, [](EventHandlerCallRef, EventRef) { return noErr; });

    DebugSetBreakOnHandled(true);
    testing::internal::CaptureStderr();
    // The child's other handler passes the event on and the parent's handles it, so one interrupt
    // is expected, from the parent.
    EXPECT_EQ(SendEventToEventTarget(TestEvent(), child), noErr);
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sInterrupts, 1);
    EXPECT_NE(reported.find("  handler = 0x"), reported.npos) << reported;
    // The break is still switched on for this send, which the parent handles again, but a send to
    // every handler does not interrupt. Neither does the ordinary send after the break is switched
    // off, so the count stays at 1.
    SendEventToEventTargetWithOptions(TestEvent(), child, kEventTargetSendToAllHandlers);
    DebugSetBreakOnHandled(false);
    SendEventToEventTarget(TestEvent(), child);
    EXPECT_EQ(sInterrupts, 1);
}

// A class that asks to watch a type that another class watches already keeps the types listed before it, and leaves
// the other class its type when it goes.
TEST(EventClassRegistryTest, AClassThatListsATypeWatchedAlreadyKeepsTheTypesBeforeItAndLeavesTheOthers)
{
    static std::string sChanges;
    sChanges.clear();
    const auto changed = [](UInt32 inKind, EventClassHandlerAction inAction) {
        sChanges += std::to_string(inKind) + ':' + std::to_string(inAction) + ' ';
    };
    constexpr OSType kFirst = 'rgfi';
    constexpr OSType kSecond = 'rgse';
    static constexpr EventTypeSpec kSecondsType { kSecond, 2 };
    // The type of the other class stands in the middle, so that the list shows both what is kept,
    // kind 1 before it, and what is not, kind 3 after it.
    static constexpr EventTypeSpec kFirstsTypes[] = { { kFirst, 1 }, kSecondsType, { kFirst, 3 } };
    const EventClassInfo second { kEventClassVersionOne, kSecond, changed, &kSecondsType, 1 };
    const EventClassInfo first { kEventClassVersionOne, kFirst, changed, kFirstsTypes, std::size(kFirstsTypes) };
    EventClassRef registered[2] {};
    ASSERT_EQ(RegisterEventClass(&second, &registered[0]), noErr);
    const ReportLog log;
    // The clash is reported but not returned: the registration still answers noErr.
    ASSERT_EQ(RegisterEventClass(&first, &registered[1]), noErr);
    log.ExpectOnly(
        std::array { "Plexa: RegisterEventsWithEventRegistry( inClass->events, inClass->eventCount ) == 0 " });
    EXPECT_EQ(log.Reports().size(), 1u);

    const EventTargetRef target = CreateEventTarget();
    const auto handle = [](EventHandlerCallRef, EventRef) -> OSStatus { return eventNotHandledErr; };
    for (const EventTypeSpec type : kFirstsTypes)
        InstallFunction(target, handle, type);
    // Both classes share one callback, so the string shows kinds and actions but not which class
    // was told. Kind 1 is heard through the first class, kind 2 once through the second, and kind
    // 3 not at all.
    EXPECT_EQ(sChanges, "1:1 2:1 ");
    ReleaseEventTarget(target);

    // The class that goes takes only the types that it watched, and the other class goes on hearing of its own.
    ASSERT_EQ(UnregisterEventClass(registered[1]), noErr);
    // The release of the target wrote its removals to the string as well, so it is emptied before
    // the last check.
    sChanges.clear();
    const EventTargetRef later = CreateEventTarget();
    InstallFunction(later, handle, kSecondsType);
    EXPECT_EQ(sChanges, "2:1 ");
    ReleaseEventTarget(later);
    UnregisterEventClass(registered[0]);
}

// A class that watches without saying which types is reported as it comes and as it goes.
TEST(EventClassRegistryTest, AClassWatchingNoTypesIsReportedAsItComesAndGoes)
{
    const auto changed = [](UInt32, EventClassHandlerAction) {};
    static constexpr EventTypeSpec kType { 'rgnt', 1 };
    // Each row leaves out one half: a count without types, or types with a count of zero. Both
    // registrations are accepted with noErr, and the defect shows in the reports alone.
    const struct {
        EventClassInfo info;
        const char* registering;
        const char* unregistering;
    } cases[] = {
        { { kEventClassVersionOne, 'rgn1', changed, nullptr, 1 }, "Plexa: inClass->events != NULL",
            "Plexa: ptr->eventClass.events != NULL" },
        { { kEventClassVersionOne, 'rgn2', changed, &kType, 0 }, "Plexa: inClass->eventCount != 0",
            "Plexa: ptr->eventClass.eventCount != 0" },
    };
    for (const auto& c : cases) {
        // Each row gets a log of its own, so that the reports of one do not count in the next.
        const ReportLog log;
        EventClassRef registered = nullptr;
        ASSERT_EQ(RegisterEventClass(&c.info, &registered), noErr);
        EXPECT_EQ(UnregisterEventClass(registered), noErr);
        std::vector<std::string> texts;
        for (const auto& report : log.Reports())
            texts.push_back(report.text);
        // Comparing the whole list checks the number of reports and their order together: one on
        // registering, then one on unregistering.
        EXPECT_EQ(texts, (std::vector<std::string> { c.registering, c.unregistering }));
    }
}
