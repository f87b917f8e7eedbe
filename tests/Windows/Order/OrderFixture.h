// Windows that are known by a letter, so that an order can be written as a word.
#pragma once

#include "Support/Desk.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class OrderFixture : public testing::Test {
protected:
    static constexpr Rect kBounds { 100, 100, 200, 300 };

    /// Until its loop has run the application counts as suspended, and its floating windows stay hidden.
    OrderFixture() { fDesk.Run(); }

    ~OrderFixture() override
    {
        for (const auto& [letter, window] : fWindows) {
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        }
        for (const WindowGroupRef group : fGroups)
            ReleaseWindowGroup(group);
    }

    /// Makes and shows windows that then stand in the order of their letters.
    void Open(std::string inLetters, WindowClass inClass = kDocumentWindowClass, WindowAttributes inAttributes = 0)
    {
        for (; !inLetters.empty(); inLetters.pop_back()) {
            WindowRef& window = fWindows[inLetters.back()];
            ASSERT_EQ(CreateNewWindow(inClass, inAttributes, &kBounds, &window), noErr) << inLetters.back();
            ShowWindow(window);
        }
    }

    WindowRef Window(char inLetter) const { return fWindows.at(inLetter); }
    DwSWindowID ServerWindow(char inLetter) const { return GetNativeWindowFromWindowRef(Window(inLetter)); }
    static WindowGroupRef Documents() { return GetWindowGroupOfClass(kDocumentWindowClass); }

    /// A group that the fixture releases. A null parent leaves it under the root.
    WindowGroupRef MakeGroup(WindowGroupAttributes inAttributes, WindowGroupRef inParent = Documents())
    {
        WindowGroupRef group = nullptr;
        EXPECT_EQ(CreateWindowGroup(inAttributes, &group), noErr);
        if (inParent != nullptr) {
            EXPECT_EQ(SetWindowGroupParent(group, inParent), noErr);
        }
        return fGroups.emplace_back(group);
    }

    void Release(WindowGroupRef inGroup)
    {
        std::erase(fGroups, inGroup);
        ReleaseWindowGroup(inGroup);
    }

    void Join(WindowGroupRef inGroup, const std::string& inLetters)
    {
        for (const char letter : inLetters)
            EXPECT_EQ(SetWindowGroup(Window(letter), inGroup), noErr) << letter;
    }

    /// Empty for a window that is not the fixture's.
    std::string LetterOf(WindowRef inWindow) const
    {
        for (const auto& [letter, window] : fWindows) {
            if (window == inWindow)
                return { letter };
        }
        return {};
    }

    std::string Active() const { return LetterOf(ActiveNonFloatingWindow()); }

    std::string ListedWhere(Boolean (*inTest)(WindowRef)) const
    {
        std::string letters;
        for (WindowRef window = GetFrontWindowOfClass(kAllWindowClasses, false); window != nullptr;
             window = GetNextWindowOfClass(window, kAllWindowClasses, false))
            letters += inTest(window) ? LetterOf(window) : "";
        return letters;
    }

    std::string OnScreen() const
    {
        constexpr SInt32 kCapacity = 64;
        DwSWindowID windows[kCapacity];
        SInt32 count = 0;
        DwSGetOnScreenWindowList(GetDwSConnectionID(), GetDwSConnectionID(), kCapacity, windows, &count);
        std::string letters;
        for (SInt32 index = 0; index < count; ++index)
            letters += LetterOf(GetWindowRefFromNativeWindow(windows[index]));
        return letters;
    }

    /// The visible windows, front to back. The server has to agree.
    std::string Order() const
    {
        const std::string listed = ListedWhere(IsWindowVisible);
        EXPECT_EQ(OnScreen(), listed) << "the screen does not match the list";
        return listed;
    }

    std::string Highlighted() const { return ListedWhere(IsWindowHilited); }

    Desk fDesk;
    std::map<char, WindowRef> fWindows;
    std::vector<WindowGroupRef> fGroups;
};
