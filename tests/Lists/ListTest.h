// What the list tests share: a window, lists made in it and their cells as text.
#pragma once

#include "Lists/ListInternal.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ListsPrivate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Gives each list test a shown window to hold its lists, and clears up after it. SetUp makes the
// window the current port; Make and MakeModern put lists in it and note them in fLists, and
// TearDown disposes of those lists while their window still exists. Set, Get, Cells and Letters
// move text between strings and cells. Cells and Letters read the bounds from the list itself, so
// they follow rows and columns that a test adds or deletes.
class ListTest : public ::testing::Test {
protected:
    static constexpr Rect kContent { 100, 100, 340, 420 };

    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &fWindow), noErr);
        ShowWindow(fWindow);
        SetPortWindowPort(fWindow);
    }

    void TearDown() override
    {
        for (const ListHandle list : fLists)
            LDispose(list);
        DisposeWindow(fWindow);
    }

    // Rectangles run top, left, bottom, right and a point has its height first, so the defaults
    // give cells 16 high and 50 wide in a view of 100 by 100: two columns and six whole rows.
    ListHandle Make(SInt16 inRows, SInt16 inColumns, Rect inView = { 10, 10, 110, 110 }, Point inCell = { 16, 50 },
        bool inScrollVert = false, SInt16 inDefinition = kTextLDEF)
    {
        const ListBounds bounds { 0, 0, inRows, inColumns };
        const ListHandle list = LNew(&inView, &bounds, inCell, inDefinition, fWindow, true, false, false, inScrollVert);
        EXPECT_NE(list, nullptr);
        // A list that could not be made stays out of fLists, so TearDown has no null to dispose
        // of.
        if (list != nullptr)
            fLists.push_back(list);
        return list;
    }

    ListHandle MakeModern(SInt16 inRows, SInt16 inColumns, UInt16 inOrientation = 0)
    {
        const Rect view { 10, 10, 110, 110 };
        const ListBounds bounds { 0, 0, inRows, inColumns };
        const Point cell { 16, 50 };
        ListHandle list = nullptr;
        EXPECT_EQ(
            NewListRef(&view, &bounds, &cell, nullptr, fWindow, true, false, false, true, inOrientation, &list), noErr);
        fLists.push_back(list);
        return list;
    }

    // For a test that disposes of a list itself: without this TearDown would dispose of it a
    // second time.
    void Forget(ListHandle inList) { std::erase(fLists, inList); }

    static void Set(ListHandle inList, Cell inCell, const std::string& inText)
    {
        LSetCell(inText.data(), static_cast<SInt16>(inText.size()), inCell, inList);
    }

    static std::string Get(ListHandle inList, Cell inCell)
    {
        char buffer[256];
        // Goes in as the room in the buffer and comes back as the number of bytes copied, so the
        // text needs no closing zero.
        SInt16 length = sizeof(buffer);
        LGetCell(buffer, &length, inCell, inList);
        return std::string(buffer, length);
    }

    /// Every cell row by row, "|" between rows and "*" after a selected cell.
    static std::string Cells(ListHandle inList)
    {
        std::string text;
        const ListBounds& bounds = (**inList).dataBounds;
        // The bottom and right bounds are exclusive. Two rows of two lettered cells with the
        // second cell selected give "a,b*|c,d".
        for (SInt16 row = bounds.top; row < bounds.bottom; ++row) {
            if (row > bounds.top)
                text += "|";
            for (SInt16 column = bounds.left; column < bounds.right; ++column) {
                if (column > bounds.left)
                    text += ",";
                text += Get(inList, Cell { row, column });
                if (CellIsSelected(Cell { row, column }, inList))
                    text += "*";
            }
        }
        return text;
    }

    /// Fills rows of single letters from 'a'.
    static void Letters(ListHandle inList)
    {
        char letter = 'a';
        const ListBounds& bounds = (**inList).dataBounds;
        for (SInt16 row = bounds.top; row < bounds.bottom; ++row)
            for (SInt16 column = bounds.left; column < bounds.right; ++column)
                Set(inList, Cell { row, column }, std::string(1, letter++));
    }

    WindowRef fWindow = nullptr;
    std::vector<ListHandle> fLists;
};
