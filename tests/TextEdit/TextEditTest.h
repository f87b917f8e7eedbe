// What the tests of edit records share: a port to draw in and records made in it.
#pragma once

#include "Support/PortFixture.h"
#include "Support/Ref.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using OwnedTE = Owned<TEHandle, TEDispose>;

class TextEditTest : public ::testing::Test {
protected:
    static constexpr Rect kDest { 10, 10, 110, 210 };
    static constexpr Rect kView { 10, 10, 110, 210 };

    // Gives each record a cleared world to draw in. The caller owns the result, and TEDispose runs
    // when its OwnedTE goes.
    OwnedTE Make(std::string_view inText, bool inStyled = false, const Rect& inDest = kDest, const Rect& inView = kView)
    {
        fWorld.Clear();
        OwnedTE record(inStyled ? TEStyleNew(&inDest, &inView) : TENew(&inDest, &inView));
        // EXPECT rather than ASSERT, because ASSERT_* returns no value and so does not compile in
        // a function that returns one.
        EXPECT_NE(record.Get(), nullptr);
        TESetText(inText.data(), static_cast<SInt32>(inText.size()), record);
        return record;
    }

    static std::string TextOf(TEHandle inTE)
    {
        // The text in the handle has no terminating zero, so its length comes from the handle's
        // size.
        const Handle text = TEGetText(inTE);
        return std::string(*text, static_cast<size_t>(GetHandleSize(text)));
    }

    static std::vector<SInt16> LinesOf(TEHandle inTE)
    {
        // One entry more than there are lines: the last is the end of the text, so three lines
        // give four numbers.
        return std::vector<SInt16>((**inTE).lineStarts, (**inTE).lineStarts + (**inTE).nLines + 1);
    }

    static std::pair<SInt16, SInt16> Selection(TEHandle inTE) { return { (**inTE).selStart, (**inTE).selEnd }; }

    static void Type(TEHandle inTE, std::string_view inText)
    {
        // The cast keeps characters above 0x7F from turning negative where char is signed.
        for (const char character : inText)
            TEKey(static_cast<UInt8>(character), inTE);
    }

    static SInt16 Width(std::string_view inText)
    {
        // Measures with the current port's font settings, not with a record's styles.
        return TextWidth(inText.data(), 0, static_cast<SInt16>(inText.size()));
    }

    PortTest::World fWorld { 400, 300 };
};
