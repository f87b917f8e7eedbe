// Design files written by the test, and the windows built from them, which go with the test.
#pragma once

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class DesignFileFixture : public testing::Test {
protected:
    ~DesignFileFixture() override
    {
        for (const WindowRef window : fWindows) {
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        }
    }

    /// Opens a file of these objects, named in its name table.
    FwBrevRef Open(const std::string& inNameTable) { return OpenFile(NameTable(inNameTable), false); }

    /// Opens a file whose top object has these keys, as the design tool's simulator or as an application does.
    FwBrevRef OpenFile(const std::string& inKeys, bool inSimulator)
    {
        const std::string folder = TestFolder() + "/File" + std::to_string(++fFiles) + ".brev";
        std::filesystem::create_directories(folder);
        Write(inKeys);
        const auto url =
            Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
        FwBrevRef brev = nullptr;
        EXPECT_EQ(CreateBrevReferenceFromURLInSimulator(url, &brev, inSimulator), noErr);
        return fFileRefs.emplace_back(brev).Get();
    }

    /// Replaces the objects of the file opened last.
    void Rewrite(const std::string& inNameTable) const { Write(NameTable(inNameTable)); }

    static std::string NameTable(const std::string& inEntries)
    {
        return R"(<dictionary name="nameTable" count="9">)" + inEntries + "</dictionary>";
    }

    /// A file with one window "W" of these keys, whose root holds these subviews.
    FwBrevRef OpenWindow(const std::string& inSubviews, const std::string& inWindowKeys = "")
    {
        return Open(R"(<string>W</string><object class="FwTalvinWindow">
            <string name="windowRect">100 100 400 500</string>)"
            + inWindowKeys + R"(<object name="rootControl" class="FwTalvinRootControl">
            <array name="subviews" count="99">)"
            + inSubviews + "</array></object></object>");
    }

    /// The window of that name, disposed of with the test; null when none was built.
    WindowRef Build(FwBrevRef inBrev, KyStringRef inName = KYSTR("W"))
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateWindowFromBrev(inBrev, inName, &window), noErr);
        if (window != nullptr)
            fWindows.push_back(window);
        return window;
    }

    /// The views that the root of a window holds, in the order they were added.
    static std::vector<ControlRef> Views(WindowRef inWindow)
    {
        ControlRef root = nullptr;
        GetRootControl(inWindow, &root);
        return Subviews(root);
    }

    static std::vector<ControlRef> Subviews(ControlRef inParent)
    {
        std::vector<ControlRef> views;
        for (SInt32 i = 1; i <= PxViewCountSubviews(inParent); ++i) {
            PxViewRef view = nullptr;
            PxViewGetIndexedSubview(inParent, i, &view);
            views.push_back(view);
        }
        return views;
    }

    /// The one view of a window with one subview of these keys.
    ControlRef Single(const std::string& inObject)
    {
        const std::vector<ControlRef> views = Views(Build(OpenWindow(inObject)));
        EXPECT_EQ(views.size(), 1u) << inObject;
        return views.empty() ? nullptr : views.front();
    }

    static Rect BoundsOf(ControlRef inView)
    {
        Rect bounds {};
        GetControlBounds(inView, &bounds);
        return bounds;
    }

    template<typename T>
    static T DataOf(ControlRef inView, ResType inTag, ControlPartCode inPart = kControlNoPart)
    {
        T value {};
        EXPECT_EQ(GetControlData(inView, inPart, inTag, sizeof(T), &value, nullptr), noErr);
        return value;
    }

private:
    void Write(const std::string& inKeys) const
    {
        const std::string folder = TestFolder() + "/File" + std::to_string(fFiles) + ".brev";
        std::ofstream(folder + "/objects.xfw") << R"(<?xml version="1.0" standalone="yes"?>
<object class="BzFwObjectData">)" << inKeys << "</object>";
    }

    int fFiles = 0;
    std::vector<Owned<FwBrevRef, DisposeBrevReference>> fFileRefs;
    std::vector<WindowRef> fWindows;
};

inline bool operator==(const Rect& inLeft, const Rect& inRight)
{
    return inLeft.top == inRight.top && inLeft.left == inRight.left && inLeft.bottom == inRight.bottom
        && inLeft.right == inRight.right;
}

inline void PrintTo(const Rect& inRect, std::ostream* ioStream)
{
    *ioStream << "(" << inRect.top << ", " << inRect.left << ", " << inRect.bottom << ", " << inRect.right << ")";
}
