// Windows built from the window objects of a design file while memory runs short: the next build is whole again.

#include "DesignFileFixture.h"
#include "Foundation/FailingAllocations.h"

namespace {

/// A window "W" with a user pane holding a check box, a button with a property, and a pop-up button with its menu.
const std::string kViews =
    R"(<object class="FwTalvinUserPane"><int name="controlID">1</int><int name="featureBits">2</int>
      <array name="subviews" count="1"><object class="FwTalvinCheckBox"><int name="controlID">11</int></object></array>
    </object>
    <object class="FwTalvinButton"><int name="controlID">2</int><string name="title">OK</string>
      <dictionary name="auxiliaryDictionary" count="4">
        <string>creators</string><array count="1"><string>test</string></array>
        <string>tags</string><array count="1"><string>size</string></array>
        <string>types</string><array count="1"><string>6</string></array>
        <string>values</string><array count="1"><string>12</string></array></dictionary></object>
    <object class="FwTalvinPopupButton"><int name="controlID">3</int>
      <object name="menu" class="FwTalvinMenu"><array name="items" count="1">
        <object class="FwTalvinMenuItem"><string name="title">One</string></object></array></object></object>)";

}

class WindowObjectMemoryTest : public DesignFileFixture {
protected:
    /// The control ids of the views, each view's subviews in braces after it.
    static std::string Tree(const std::vector<ControlRef>& inViews)
    {
        std::string tree;
        for (const ControlRef view : inViews) {
            ControlID id {};
            GetControlID(view, &id);
            tree += " " + std::to_string(id.id);
            if (const auto subviews = Subviews(view); !subviews.empty())
                tree += " {" + Tree(subviews) + " }";
        }
        return tree;
    }
};

TEST_F(WindowObjectMemoryTest, ABuildThatMemoryCutsShortLeavesTheNextOneWhole)
{
    const FwBrevRef brev = OpenWindow(kViews);
    FailingAllocations::LoadTheUnwinder();
    const std::string whole = Tree(Views(Build(brev)));
    ASSERT_EQ(whole, " 1 { 11 } 2 3");
    constexpr std::size_t kMostAllocations = 5000;
    SweepFailingAllocations("a window", kMostAllocations, [&](FailingRun& inRun) {
        WindowRef window = nullptr;
        const OSStatus status = inRun.During([&] { return CreateWindowFromBrev(brev, KYSTR("W"), &window); });
        const std::string when = "after " + std::to_string(inRun.Allowed()) + " allocations";
        if (status == noErr && window != nullptr)
            DisposeWindow(window);
        else
            EXPECT_EQ(window, nullptr) << when;
        EXPECT_EQ(Tree(Views(Build(brev))), whole) << when;
    });
}
