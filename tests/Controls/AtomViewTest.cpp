// The atom view: its size from its text, its bubble, and the colour that follows the mouse.

#include "InputTest.h"

#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/AtomViewPrivate.h>

#include <map>

namespace {

// Runs the atom view in a composited and in a plain window, since each test is instantiated for
// both values of the parameter. Data builds the dictionary that describes an atom, and MakeAtom
// turns it into a visible view, noting the size that the view chose before giving it a frame.
// Tests then compare the noted sizes or pixels of the screen, and settle after drawing or moving
// the mouse, before they sample.
class AtomViewTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The base is built first, yet it can use the parameter: GetParam is static, and gtest sets
    // its value before it makes the fixture.
    AtomViewTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Without a value the key is left out altogether, so an absent flag and a false one can be
    // tested apart.
    static Ref<KyMutableDictionaryRef> Data(const char* inText, std::optional<bool> inQualified)
    {
        auto data = MakeMutableDictionary();
        KyDictionarySetValue(data, KYSTR("DescriptionString"), MakeString(inText));
        if (inQualified)
            KyDictionarySetValue(data, KYSTR("Qualified"), BooleanObject(*inQualified));
        return data;
    }

    PxViewRef MakeAtom(KyDictionaryRef inData, float inX = 20, float inY = 20)
    {
        PxViewRef atom = nullptr;
        EXPECT_EQ(_PxAtomViewCreate(inData, &atom), noErr);
        // The atom sizes its bounds; whoever lays it out gives it a frame of that size.
        fSizes[atom] = SizeOf(atom);
        EXPECT_EQ(PxViewAddSubview(fRoot, atom), noErr);
        PxViewSetVisible(atom, true);
        SetFrame(atom, { { inX, inY }, fSizes[atom] });
        return atom;
    }

    std::map<PxViewRef, PxSize> fSizes;

    static PxSize SizeOf(PxViewRef inAtom)
    {
        PxRect bounds {};
        PxViewGetBounds(inAtom, &bounds);
        return bounds.size;
    }
};

INSTANTIATE_TEST_SUITE_P(Compositing, AtomViewTest, testing::Bool());

TEST_P(AtomViewTest, AQualifiedAtomGrowsByItsEndCapsAndTheBubblesHeight)
{
    const PxViewRef plain = MakeAtom(Data("keyword", std::nullopt));
    const PxViewRef qualified = MakeAtom(Data("keyword", true), 20, 60);
    const PxSize text = fSizes[plain];
    EXPECT_GT(text.width, 0);
    EXPECT_EQ(fSizes[qualified].width, text.width + 30);
    EXPECT_EQ(fSizes[qualified].height, 16);
    // A flag that is present but false adds no end caps: the width is the plain atom's.
    EXPECT_EQ(fSizes[MakeAtom(Data("keyword", false), 20, 100)].width, text.width);

    ControlKind kind {};
    GetControlKind(qualified, &kind);
    EXPECT_EQ(kind.kind, kControlKindAtomView);
    EXPECT_NE(_PxAtomViewGetDataDictionary(qualified), nullptr);
    EXPECT_EQ(_PxAtomViewGetDataDictionary(fRoot), nullptr);
    EXPECT_EQ(_PxAtomViewCreate(nullptr, nullptr), paramErr);
}

TEST_P(AtomViewTest, TheBubbleDeepensWhileTheMouseIsOverIt)
{
    const PxViewRef plain = MakeAtom(Data("plain", std::nullopt));
    const PxViewRef atom = MakeAtom(Data("qualified", true), 20, 60);
    DrawControls(fWindow);
    Settle();
    // Just inside the end cap, where no text is.
    const UInt32 pale = PixelAt(25, 68);
    // The atoms lie 40 apart, so (25, 28) is as far into the plain one as (25, 68) is into the
    // qualified one; (5, 5) is bare window.
    EXPECT_EQ(PixelAt(25, 28), PixelAt(5, 5)) << "a plain atom has no bubble";
    EXPECT_NE(pale, PixelAt(5, 5));
    if (!GetParam())
        GTEST_SKIP() << "The mouse-over colour is followed in composited windows only.";
    fDesk.MoveTo(At(30, 68)).Run();
    Settle();
    const UInt32 deeper = PixelAt(25, 68);
    EXPECT_NE(deeper, pale);
    fDesk.MoveTo(At(300, 200)).Run();
    Settle();
    EXPECT_EQ(PixelAt(25, 68), pale);
    static_cast<void>(plain);
    static_cast<void>(atom);
}

TEST_P(AtomViewTest, AClickHitsTheBubblePart)
{
    const PxViewRef atom = MakeAtom(Data("click", true));
    Settle();
    ControlPartCode hit = kControlNoPart;
    // The handler only looks on: eventNotHandledErr lets the hit go on to the other handlers.
    On(atom, kEventControlHit, [&](EventRef inEvent) {
        hit = GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart);
        return OSStatus { eventNotHandledErr };
    });
    fDesk.Click(At(30, 28)).Run();
    EXPECT_EQ(hit, 100);
}

TEST_P(AtomViewTest, AnAtomFirstDrawnWhileInactiveResumesItsTrackingOnceActivated)
{
    const ReportLog reports;
    const PxViewRef atom = MakeAtom(Data("inactive", true));
    // Deactivated before anything is drawn, so that the first draw finds the atom inactive.
    DeactivateControl(atom);
    DrawControls(fWindow);
    Settle();
    for (int turn = 0; turn < 2; ++turn) {
        ActivateControl(atom);
        DeactivateControl(atom);
    }
    ActivateControl(atom);
    // The message calls front() only if the expectation fails, and then there is a report to show.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

}
