// What the dialog tests share: dialogs made from item lists on the in-memory screen, and their items.
#pragma once

#include "Support/Desk.h"
#include "Support/ItemLists.h"
#include "Support/ReportLog.h"
#include "Support/SystemResources.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/DialogsPrivate.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/// How many references the holders of the application's icon have, counted by giving them all back and taking them
/// again. The icon is one of the system's, which keeps a last reference of its own that cannot be given back.
inline int ApplicationIconHolders()
{
    IconRef application = nullptr;
    if (GetCurrentAppIcon(&application) != noErr)
        return -1;
    int held = 0;
    while (ReleaseIconRef(application) == noErr)
        ++held;
    for (int i = 0; i < held; ++i)
        AcquireIconRef(application);
    return IsValidIconRef(application) ? held : -1;
}

class DialogTest : public ::testing::Test {
protected:
    static constexpr Rect kBounds { 100, 100, 300, 420 };
    static inline const auto kInFront = reinterpret_cast<WindowRef>(-1);

    void TearDown() override
    {
        for (const DialogRef dialog : fDialogs)
            DisposeDialog(dialog);
    }

    DialogRef Make(const ItemListWriter& inItems, UInt32 inFlags = 0, SInt16 inProcID = 1, bool inVisible = true)
    {
        const Handle items = inItems.MakeHandle();
        const DialogRef dialog = inFlags == 0
            ? NewDialog(nullptr, &kBounds, CountedString("Dialog"), inVisible, inProcID, kInFront, false, 0, items)
            : NewFeaturesDialog(
                nullptr, &kBounds, CountedString("Dialog"), inVisible, inProcID, kInFront, false, 0, items, inFlags);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr)
            fDialogs.push_back(dialog);
        return dialog;
    }

    void Forget(DialogRef inDialog) { std::erase(fDialogs, inDialog); }

    static Handle ItemHandle(
        DialogRef inDialog, SInt16 inItem, DialogItemType* outType = nullptr, Rect* outRect = nullptr)
    {
        DialogItemType type = 0;
        Handle handle = nullptr;
        GetDialogItem(inDialog, inItem, &type, &handle, outRect);
        if (outType != nullptr)
            *outType = type;
        return handle;
    }

    static Rect ItemRect(DialogRef inDialog, SInt16 inItem)
    {
        Rect rect {};
        ItemHandle(inDialog, inItem, nullptr, &rect);
        return rect;
    }

    static std::string ItemText(DialogRef inDialog, SInt16 inItem)
    {
        Str255 text {};
        GetDialogItemText(ItemHandle(inDialog, inItem), text);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }

    /// A global point inside an item.
    static Point InItem(DialogRef inDialog, SInt16 inItem)
    {
        const Rect rect = ItemRect(inDialog, inItem);
        Point where { static_cast<SInt16>((rect.top + rect.bottom) / 2),
            static_cast<SInt16>((rect.left + rect.right) / 2) };
        const GrafPtr port = GetDialogPort(inDialog);
        SkLocalToGlobalPoint(port, &where);
        return where;
    }

    static Rect BoundsOf(GrafPtr inPort)
    {
        Rect bounds {};
        return *GetPortBounds(inPort, &bounds);
    }

    Desk fDesk;
    std::vector<DialogRef> fDialogs;
};
