// Help content stored and a help tag displayed while memory runs short: each is done whole, or it leaves what was
// there and holds the text no more than before.

#include "Foundation/FailingAllocations.h"
#include "HelpTags/HelpTagEngine.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

/// More than displaying a tag or storing content asks for.
constexpr std::size_t kMostAllowed = 600;

HMHelpContentRec StringContent(KyStringRef inText)
{
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.content[0].contentType = kHMKyStringContent;
    std::memcpy(&content.content[0].u.tagKyString, &inText, sizeof(inText));
    content.content[1].contentType = kHMNoContent;
    return content;
}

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

TEST(HelpContentMemoryTest, ContentThatMemoryCannotStoreLeavesTheEarlierContentAndHoldsNoText)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    const Rect viewBounds { 10, 10, 50, 90 };
    ControlRef view = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &viewBounds, 0, &view), noErr);
    const HMHelpContentRec first = StringContent(KYSTR("Premier"));
    ASSERT_EQ(HMSetControlHelpContent(view, &first), noErr);
    const Ref<KyMutableStringRef> text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Deuxième")));
    const HMHelpContentRec second = StringContent(text);
    const KyIndex before = KyGetRetainCount(text);

    SweepFailingAllocations("help content", kMostAllowed, [&](FailingRun& ioRun) {
        const OSStatus status = ioRun.During([&] { return HMSetControlHelpContent(view, &second); });
        HMHelpContentRec stored {};
        ASSERT_EQ(HMGetControlHelpContent(view, &stored), noErr) << ioRun.Allowed();
        KyStringRef storedText = nullptr;
        std::memcpy(&storedText, &stored.content[0].u.tagKyString, sizeof(storedText));
        char buffer[64] {};
        KyStringGetCString(storedText, buffer, sizeof(buffer), kKyStringEncodingUTF8);
        if (status == noErr) {
            EXPECT_STREQ(buffer, "Deuxième") << "after " << ioRun.Allowed();
            ASSERT_EQ(HMSetControlHelpContent(view, &first), noErr);
        } else {
            EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
            EXPECT_STREQ(buffer, "Premier") << ioRun.Allowed();
        }
        EXPECT_EQ(KyGetRetainCount(text), before) << ioRun.Allowed();
    });
    DisposeWindow(window);
}
