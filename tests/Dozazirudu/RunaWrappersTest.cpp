// The engine's seam towards the layout service: drawing lands in the engine's port, clicks on cluster boundaries,
// styles go through handles whole, and legacy font numbers find the script's face.

#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Support/PortFixture.h"

#include <Plexa/ThemeText.h>

#include <gtest/gtest.h>

namespace {

using namespace PortTest;

using OwnedStyle = Owned<RunaStyle, RunaDisposeStyle>;
using OwnedLayout = Owned<RunaTextLayout, RunaDisposeTextLayout>;

// Checks the wrapper functions against real layouts, styles, handles and font numbers. Text holds
// characters and the layout made over them, and Engine gives the drawing wrappers the three
// answers they ask for, so a drawing test sets fields instead of starting an engine. Those tests
// switch the current port between small worlds and look at which one was marked, and
// ContextControl then tells whether the layout kept a drawing context. The constant is 1.0 in
// 16.16 fixed point, so 5 * kOne is five pixels.
constexpr Fixed kOne = 1 << 16;

/// What the drawing wrappers ask of the Unicode engine.
struct Engine {
    GrafPtr port = nullptr;
    bool hasContext = false;
    bool isSystem = false;

    Boolean IsDwContextAvailable() const { return hasContext; }
    Boolean IsSystemClient() const { return isSystem; }
    GrafPtr GetTextPort() const { return port; }
};

struct Text {
    explicit Text(std::u16string inText)
        : characters(std::move(inText))
    {
        RunaCreateTextLayoutWithTextPtrWrapper(reinterpret_cast<const UniChar*>(characters.data()), 0,
            characters.size(), characters.size(), 0, nullptr, nullptr, layout.Out());
    }
    OSStatus ContextControl(DwContextRef* outContext = nullptr) const
    {
        // Starts null, so a caller that asks for the context gets null when the call fails without
        // writing one.
        DwContextRef context = nullptr;
        const OSStatus status =
            RunaGetLayoutControlWrapper(layout, kRunaDwContextTag, sizeof context, &context, nullptr);
        if (outContext != nullptr)
            *outContext = context;
        return status;
    }

    // Declared before the layout, which is given a pointer into this buffer: members are destroyed
    // in reverse order, so the layout goes while its text still exists.
    std::u16string characters;
    OwnedLayout layout;
};

RunaStyleComparison Compare(RunaStyle inFirst, RunaStyle inSecond)
{
    // Starts as unequal, so a comparison that fails without an answer cannot pass for equality.
    RunaStyleComparison comparison = kRunaStyleUnequal;
    RunaCompareStylesWrapper(inFirst, inSecond, &comparison);
    return comparison;
}

TEST(RunaWrappersTest, DrawingLandsInTheEnginesPortAndLeavesNoContextBehind)
{
    const Text text(u"Drawn");
    const World elsewhere(60, 30);
    const World engines(60, 30);
    SetGWorld(elsewhere.port, nullptr);
    Engine engine { reinterpret_cast<GrafPtr>(engines.port.Get()) };
    ASSERT_EQ(RunaDrawTextWrapper(text.layout, 0, kRunaToTextEnd, 5 * kOne, 20 * kOne, &engine), noErr);
    EXPECT_EQ(text.ContextControl(), kRunaNotSetErr);
    // The world looked at here is still elsewhere, current since before the draw. A right edge of
    // 0 means that nothing was drawn there.
    EXPECT_EQ(BoundsOf(Marked()).right, 0);
    SetGWorld(engines.port, nullptr);
    EXPECT_GT(BoundsOf(Marked()).right, 5);

    // The system itself draws where the current port is, with no context of the engine's.
    engines.Clear();
    SetGWorld(elsewhere.port, nullptr);
    engine.isSystem = true;
    ASSERT_EQ(RunaHighlightTextWrapper(text.layout, 5 * kOne, 20 * kOne, 0, 3, &engine), noErr);
    EXPECT_GT(BoundsOf(Marked()).right, 5);
    SetGWorld(engines.port, nullptr);
    EXPECT_EQ(BoundsOf(Marked()).right, 0);
}

TEST(RunaWrappersTest, AnEngineWithAContextOfItsOwnKeepsItOnTheLayout)
{
    const Text text(u"Kept");
    const World world(60, 30);
    Ref<DwContextRef> context;
    ASSERT_EQ(CreateDwContextForPort(world.port, context.Out()), noErr);
    const RunaAttributeTag tag = kRunaDwContextTag;
    const ByteCount size = sizeof(DwContextRef);
    const DwContextRef value = context;
    const ConstRunaAttributeValuePtr values[] = { &value };
    RunaSetLayoutControlsWrapper(text.layout, 1, &tag, &size, values);
    Engine engine { reinterpret_cast<GrafPtr>(world.port.Get()), true };
    for (const auto draw : { RunaUnhighlightTextWrapper<Engine>, RunaHighlightInactiveTextWrapper<Engine> })
        ASSERT_EQ(draw(text.layout, 5 * kOne, 10 * kOne, 0, 4, &engine), noErr);
    DwContextRef kept = nullptr;
    EXPECT_EQ(text.ContextControl(&kept), noErr);
    EXPECT_EQ(kept, context.Get());
}

TEST(RunaWrappersTest, APointAlwaysGivesAClusterBoundary)
{
    // An e and its combining accent take two UTF-16 units, so the cluster boundaries are 0, 2, 4
    // and 6, and an odd offset would split a letter from its accent.
    const Text text(u"e\u0301e\u0301e\u0301");
    for (Fixed x = 0; x < 30 * kOne; x += kOne / 4) {
        UniCharArrayOffset offset = 0;
        Boolean leading = false;
        UniCharArrayOffset secondary = 0;
        ASSERT_EQ(RunaPositionToOffsetWrapper(text.layout, x, 0, &offset, &leading, &secondary), noErr);
        EXPECT_EQ(offset % 2, 0u) << x;
    }
}

TEST(RunaWrappersTest, AStyleComesBackFromAHandleAndAStreamOfNoStyleChangesNothing)
{
    OwnedStyle style;
    RunaCreateStyleWrapper(style.Out());
    const Fixed size = 30 * kOne;
    const Boolean italic = true;
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaSkItalicTag };
    const ByteCount sizes[] = { sizeof size, sizeof italic };
    const ConstRunaAttributeValuePtr values[] = { &size, &italic };
    RunaSetAttributesWrapper(style, 2, tags, sizes, values);
    const Owned<Handle, DisposeHandle> handle(NewHandle(0));
    ASSERT_EQ(RunaCopyToHandleWrapper(style, handle), noErr);
    OwnedStyle pasted;
    RunaCreateStyleWrapper(pasted.Out());
    ASSERT_EQ(RunaPasteFromHandleWrapper(pasted, handle), noErr);
    EXPECT_EQ(Compare(pasted, style), kRunaStyleEquals);
    // Bit 7 of a handle's state is its lock. It has to be clear again, as the handle is resized
    // below.
    EXPECT_EQ(HGetState(handle) & 0x80, 0);

    // The first call has no buffer and asks for the length alone; the second writes into the
    // handle once it has that size. The stream describes no runs and no styles, so pasted must
    // keep its size of 30 and its italics.
    ByteCount length = 0;
    RunaFlattenStyleRunsToStream(kRunaFlattenedStylesFormat, 0, 0, nullptr, 0, nullptr, 0, nullptr, &length);
    SetHandleSize(handle, length);
    RunaFlattenStyleRunsToStream(kRunaFlattenedStylesFormat, 0, 0, nullptr, 0, nullptr, length, *handle, nullptr);
    EXPECT_EQ(RunaPasteFromHandleWrapper(pasted, handle), noErr);
    EXPECT_EQ(Compare(pasted, style), kRunaStyleEquals);
}

TEST(RunaWrappersTest, ALegacyFontGivesTheViewsFontUnlessItsScriptHasAnApplicationFont)
{
    Str255 name {};
    SInt16 size = 0;
    ASSERT_EQ(GetViewsFont(smSystemScript, name, &size), noErr);
    SInt16 family = 0;
    GetFNum(name, &family);
    RunaFontID views = kInvalidFont;
    ASSERT_EQ(RunaFONDtoFontIDWrapper(family, kFacePlain, &views), noErr);

    RunaFontID font = kInvalidFont;
    EXPECT_EQ(MapSkSystemFontToRunaiFontID(&font, -1), noErr);
    EXPECT_EQ(font, views);
    constexpr SInt16 kFontOfAnotherScript = 0x5000;
    ASSERT_NE(GetScriptFromFont(kFontOfAnotherScript), smRoman);
    ASSERT_EQ(GetScriptVariable(GetScriptFromFont(kFontOfAnotherScript), smScriptEnabled), 0);
    // Reset, because the same font is expected again and a value left from the first call would
    // pass.
    font = kInvalidFont;
    EXPECT_EQ(MapSkSystemFontToRunaiFontID(&font, kFontOfAnotherScript), noErr);
    EXPECT_EQ(font, views);

    // A Roman font gives the Roman application font, whatever face the number itself names.
    RunaFontID application = kInvalidFont;
    RunaFONDtoFontIDWrapper(SInt16(GetScriptVariable(smRoman, smScriptAppFond)), kFacePlain, &application);
    EXPECT_EQ(MapSkSystemFontToRunaiFontID(&font, kOrvelSansFontFamily), noErr);
    EXPECT_EQ(font, application);
}

}
