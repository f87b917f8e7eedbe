// The component registry: finding components by description, opening instances and dispatching requests.

#include "System/Fixtures.h"

namespace {

constexpr OSType kType = 'test';
constexpr SInt16 kEchoSelector = 5;
constexpr SInt16 kUnknownSelector = 9;

struct Calls {
    std::vector<SInt16> selectors;
    std::vector<intptr_t> words;
    bool refuseOpen = false;
};

// Entry is a plain function and cannot reach the fixture, so what it records and how it should
// answer live here; SetUp clears them before each test.
Calls gCalls;

ComponentResult Entry(ComponentParameters* inParams, Handle)
{
    // Recorded before the answer is chosen, so that a refused opening is listed too.
    gCalls.selectors.push_back(inParams->what);
    switch (inParams->what) {
    case kComponentOpenSelect: return gCalls.refuseOpen ? -1 : 0;
    // The first word is the selector being asked about; the comparison turns into the 1 or 0 that
    // ComponentFunctionImplemented is expected to return.
    case kComponentCanDoSelect: return inParams->params[0] == kEchoSelector;
    case kEchoSelector:
        // The size is in bytes: two words of 8 bytes make 16, and 16 / 8 copies two. The instance
        // that follows the arguments is left out.
        gCalls.words.assign(inParams->params, inParams->params + inParams->paramSize / sizeof(intptr_t));
        return static_cast<ComponentResult>(inParams->params[0] + inParams->params[1]);
    default: return noErr;
    }
}

OwnedHandle NameHandle(std::string_view inName)
{
    // The length takes a single byte, so a name may have at most 255 characters.
    std::string bytes(1, static_cast<char>(inName.size()));
    bytes += inName;
    return HandleWith(bytes);
}

class ComponentManagerTest : public testing::Test {
protected:
    void SetUp() override { gCalls = {}; }
    // The registry outlasts a test, and components left in it would turn up in the searches of the
    // next one. The results are not checked, so a test must close its instances itself: a
    // component with open ones stays registered.
    void TearDown() override
    {
        for (Component c : fRegistered)
            UnregisterComponent(c);
    }

    Component Register(OSType inSubType, UInt32 inFlags, std::string_view inName = "Service")
    {
        const ComponentDescription description { kType, inSubType, 'plex', inFlags, 0 };
        const OwnedHandle name = NameHandle(inName);
        fRegistered.push_back(RegisterComponent(&description, Entry, 0, name, nullptr, nullptr));
        return fRegistered.back();
    }

    std::vector<Component> fRegistered;
};

}

// A zero code in the description matches any value, and flags count only where the mask has bits.
// With mask 0x7F00, c's 0x0201 leaves 0x0200, which is not the wanted 0x0100, while b's 0x0101
// leaves 0x0100 and matches.
TEST_F(ComponentManagerTest, ADescriptionFindsByCodesAndMaskedFlags)
{
    const Component a = Register('aaaa', 0x0100);
    const Component b = Register('bbbb', 0x0101);
    const Component c = Register('aaaa', 0x0201);
    const struct {
        ComponentDescription wanted;
        std::vector<Component> found;
    } cases[] = {
        { { kType, 0, 0, 0, 0 }, { a, b, c } },
        { { kType, 'aaaa', 0, 0, 0 }, { a, c } },
        { { kType, 0, 0, 0x0100, 0x7F00 }, { a, b } },
        { { kType, 0, 0, 0x0001, 0x000F }, { b, c } },
        { { kType, 0, 'othr', 0, 0 }, {} },
    };
    for (const auto& test : cases) {
        std::vector<Component> found;
        // Each search goes on from the component found last, so the list also checks that matches
        // come in the order of registration.
        for (Component it = FindNextComponent(nullptr, &test.wanted); it != nullptr;
             it = FindNextComponent(it, &test.wanted))
            found.push_back(it);
        EXPECT_EQ(found, test.found) << std::hex << test.wanted.componentSubType;
        EXPECT_EQ(CountComponents(&test.wanted), static_cast<SInt32>(test.found.size()));
    }
}

TEST_F(ComponentManagerTest, InfoGivesTheDescriptionAndALengthPrefixedName)
{
    const Component c = Register('aaaa', 0x0100, "Kana Input");
    ComponentDescription description {};
    // Starts empty, so the name read back below can only come from the call, which has to resize
    // the handle.
    const OwnedHandle name = HandleWith("");
    ASSERT_EQ(GetComponentInfo(c, &description, name, nullptr, nullptr), noErr);
    EXPECT_EQ(description.componentSubType, 'aaaa');
    EXPECT_EQ(TextOf(name), std::string("\x0A") + "Kana Input");
    EXPECT_EQ(GetComponentInfo(nullptr, &description, nullptr, nullptr, nullptr), invalidComponentID);
}

TEST_F(ComponentManagerTest, InstancesAreCountedAndKeepTheirComponentRegistered)
{
    const Component c = Register('aaaa', 0);
    // Taken after registering, so it shows that opening and closing instances leave the seed alone
    // while unregistering changes it.
    const SInt32 seed = GetComponentListModSeed();
    const ComponentInstance first = OpenComponent(c);
    const ComponentInstance second = OpenComponent(c);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(CountComponentInstances(c), 2);
    EXPECT_EQ(GetComponentFromInstance(first), c);
    // Refused while instances are open, and the component stays usable: both instances can still
    // be closed.
    EXPECT_EQ(UnregisterComponent(c), validInstancesExist);
    EXPECT_EQ(CloseComponent(first), noErr);
    EXPECT_EQ(CloseComponent(first), invalidComponentID);
    EXPECT_EQ(CloseComponent(second), noErr);
    EXPECT_EQ(CountComponentInstances(c), 0);
    // Two closings for three calls of CloseComponent: the repeated one failed without reaching
    // Entry.
    EXPECT_EQ(gCalls.selectors,
        (std::vector<SInt16> {
            kComponentOpenSelect, kComponentOpenSelect, kComponentCloseSelect, kComponentCloseSelect }));
    EXPECT_EQ(GetComponentListModSeed(), seed);
    EXPECT_EQ(UnregisterComponent(c), noErr);
    // The component is already gone, so TearDown must not unregister it again.
    fRegistered.clear();
    EXPECT_NE(GetComponentListModSeed(), seed);
    // An unregistered component gives an error here, not a count of 0.
    EXPECT_EQ(CountComponentInstances(c), invalidComponentID);
}

TEST_F(ComponentManagerTest, AComponentThatRefusesToOpenLeavesNoInstance)
{
    const Component c = Register('aaaa', 0);
    gCalls.refuseOpen = true;
    ComponentInstance instance = nullptr;
    // The result that Entry returned for the open request comes back to the caller unchanged.
    EXPECT_EQ(OpenAComponent(c, &instance), -1);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(CountComponentInstances(c), 0);
}

TEST_F(ComponentManagerTest, ARequestReachesItsInstanceWithItsWords)
{
    const ComponentInstance instance = OpenComponent(Register('aaaa', 0));
    ComponentParameters params {};
    params.what = kEchoSelector;
    params.paramSize = 2 * sizeof(intptr_t);
    params.params[0] = 40;
    params.params[1] = 2;
    // The instance stands in the word right after the arguments, found through paramSize: two
    // words of arguments put it at index 2.
    params.params[2] = reinterpret_cast<intptr_t>(instance);
    EXPECT_EQ(GetComponentParametersInstance(&params), instance);
    EXPECT_EQ(CallComponentDispatch(&params), 42);
    EXPECT_EQ(gCalls.words, (std::vector<intptr_t> { 40, 2 }));
    EXPECT_EQ(ComponentFunctionImplemented(instance, kEchoSelector), 1);
    EXPECT_EQ(ComponentFunctionImplemented(instance, kUnknownSelector), 0);
    CloseComponent(instance);
    // The parameters still name the closed instance, so the dispatcher has to notice that it is
    // gone.
    EXPECT_EQ(CallComponentDispatch(&params), badComponentInstance);
}
