// The first installation of a handler in a process, which registers the standard event classes, while memory runs
// short: it works whole, or it fails and leaves nothing behind.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than the first installation asks for.
constexpr std::size_t kMostAllowed = 400;
/// Room for the name of an event type.
constexpr std::size_t kNameRoom = 256;

constexpr OSType kStandardClasses[] = {
    kEventClassMouse,
    kEventClassKeyboard,
    kEventClassTextInput,
    kEventClassControl,
    kEventClassWindow,
    kEventClassApplication,
    kEventClassMenu,
    kEventClassCommand,
    kEventClassSystem,
    kEventClassVolume,
};

OSStatus PassesOn(EventHandlerCallRef, EventRef, void*)
{
    return eventNotHandledErr;
}

std::array<bool, std::size(kStandardClasses)> RegisteredClasses()
{
    std::array<bool, std::size(kStandardClasses)> registered {};
    std::ranges::transform(
        kStandardClasses, registered.begin(), [](OSType inClass) { return GetEventClassRef(inClass) != nullptr; });
    return registered;
}

TEST(EventClassesMemoryTest, TheFirstInstallationWorksWholeOrFailsAndLeavesNothing)
{
    // The standard classes are registered once in a process, at its first installation.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    EventTargetRef target = CreateEventTarget();
    ASSERT_NE(target, nullptr);
    const auto before = RegisteredClasses();
    ASSERT_FALSE(std::ranges::all_of(before, std::identity {})) << "the classes were registered before";
    // The menu class watches this type: a key search asks its handlers only once the class has heard of one.
    const EventTypeSpec watched { kEventClassMenu, kEventMenuMatchKey };
    bool installed = false;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && !installed; ++allowed) {
        EventHandlerRef handler = nullptr;
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed);
            status = InstallEventHandler(target, PassesOn, 1, &watched, nullptr, &handler);
        }
        installed = status == noErr;
        if (!installed) {
            EXPECT_EQ(status, memFullErr) << "after " << allowed << " allocations";
            EXPECT_EQ(handler, nullptr) << "after " << allowed << " allocations";
            // The classes are registered whole or not at all: memory may run out after them.
            const auto registered = RegisteredClasses();
            EXPECT_TRUE(registered == before || std::ranges::all_of(registered, std::identity {}))
                << "after " << allowed << " allocations";
            continue;
        }
        EXPECT_TRUE(std::ranges::all_of(RegisteredClasses(), std::identity {}))
            << "after " << allowed << " allocations";
        std::array<char, kNameRoom> name {};
        GetEventNameByTypeSpec(&watched, name.data());
        EXPECT_STREQ(name.data(), "kEventMenuMatchKey") << "after " << allowed << " allocations";
        EXPECT_EQ(RemoveEventHandler(handler), noErr);
    }
    EXPECT_TRUE(installed);
    ReleaseEventTarget(target);
}

}
