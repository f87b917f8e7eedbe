// A help tag that an application displays while memory runs short: it is shown whole, or nothing is shown and the
// text is held no more than before.

#include "Foundation/FailingAllocations.h"
#include "HelpTags/HelpTagEngine.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

/// More than displaying a tag asks for.
constexpr std::size_t kMostAllowed = 600;

}

TEST(HelpTagMemoryTest, ATagThatMemoryCannotShowWholeShowsNothingAndHoldsNoText)
{
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Éléments à venir")));
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.absHotRect = { 300, 300, 320, 380 };
    content.content[0].contentType = kHMKyStringContent;
    const KyStringRef shown = text.Get();
    std::memcpy(&content.content[0].u.tagKyString, &shown, sizeof(shown));
    content.content[1].contentType = kHMNoContent;
    const KyIndex before = KyGetRetainCount(text);

    SweepFailingAllocations("A displayed tag", kMostAllowed, [&](FailingRun& ioRun) {
        const OSStatus status = ioRun.During([&] { return HMDisplayTag(&content); });
        if (status == noErr) {
            ASSERT_NE(CurrentHelpTag(), nullptr) << "after " << ioRun.Allowed();
            EXPECT_EQ(HMHideTag(), noErr);
        } else {
            // A text that memory cannot make is no text, which the engine answers with paramErr.
            EXPECT_TRUE(status == memFullErr || status == paramErr) << status << " after " << ioRun.Allowed();
        }
        EXPECT_EQ(CurrentHelpTag(), nullptr) << "after " << ioRun.Allowed();
        EXPECT_EQ(KyGetRetainCount(text), before) << "after " << ioRun.Allowed();
    });
}
