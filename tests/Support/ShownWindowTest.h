// A fixture for the sweeps of failing allocations over what a window and its views answer: a shown window, on a desk
// whose event loop has run once. Its program links the failing allocations.
#pragma once

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

/// Only what is shown is a child of the window, and the loop's first run hands the accessibility client library the
/// bridge. The unwinder is loaded first, so that a sweep's first failing allocation does not meet its loading.
class ShownWindowTest : public testing::Test {
protected:
    static constexpr Rect kShownWindowBounds { 100, 100, 300, 400 };

    explicit ShownWindowTest(const Rect& inBounds = kShownWindowBounds)
    {
        FailingAllocations::LoadTheUnwinder();
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &inBounds, &fWindow), noErr);
        ShowWindow(fWindow);
        fDesk.Run();
    }
    ~ShownWindowTest() override { DisposeWindow(fWindow); }

    Desk fDesk;
    WindowRef fWindow = nullptr;
};
