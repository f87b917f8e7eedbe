// Lists made while memory runs short: a list is made whole, with the record that keeps what the public one has no
// room for, or none is made, also when the table of those records must grow for it.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

#include <vector>

namespace {

/// More than a small list asks for.
constexpr std::size_t kMostAllowed = 1 << 14;
/// As many lists as the table of their records has room for once it has grown a few times.
constexpr std::size_t kListsAtOnce = 64;
constexpr Rect kBounds { 100, 100, 300, 400 };
constexpr Rect kView { 10, 10, 110, 210 };
constexpr ListBounds kCells { 0, 0, 3, 2 };
constexpr Point kCellSize { 16, 100 };
constexpr Cell kCell { 1, 1 };

/// A list of either kind, or null.
ListHandle MakeList(bool inModern, WindowRef inWindow)
{
    if (!inModern)
        return LNew(&kView, &kCells, kCellSize, 0, inWindow, false, false, false, false);
    ListHandle list = nullptr;
    return NewListRef(&kView, &kCells, &kCellSize, nullptr, inWindow, false, false, false, false, 0, &list) == noErr
        ? list
        : nullptr;
}

/// Whether a cell of the list keeps what it is given and is selected when asked.
bool Works(ListHandle inList)
{
    LSetCell("abc", 3, kCell, inList);
    char data[8] {};
    SInt16 length = sizeof data;
    LGetCell(data, &length, kCell, inList);
    LSetSelect(true, kCell, inList);
    Cell selected { 0, 0 };
    return length == 3 && LGetSelect(true, &selected, inList) && selected.v == kCell.v && selected.h == kCell.h;
}

}

TEST(ListCreationMemoryTest, AListIsMadeWholeOrNotAtAllWhenTheTableOfListsMustGrow)
{
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &window), noErr);
    SetPortWindowPort(window);
    for (const bool modern : { false, true }) {
        // The table of the lists' own records grows as it fills: the next list is the one that makes it grow.
        std::vector<ListHandle> kept;
        for (size_t count = 0; count < kListsAtOnce; ++count)
            kept.push_back(MakeList(modern, window));
        SweepFailingAllocations(
            "making a list", kMostAllowed,
            [&](FailingRun& inRun) {
                const ListHandle list = inRun.During([&] { return MakeList(modern, window); });
                if (list == nullptr)
                    return;
                EXPECT_TRUE(Works(list)) << "a list made after " << inRun.Allowed() << " does not work";
                LDispose(list);
            },
            FailingAllocations::Failures::kOne);
        for (const ListHandle list : kept)
            LDispose(list);
    }
    DisposeWindow(window);
}
