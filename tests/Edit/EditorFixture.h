// The editor on the in-memory screen: its menu bar and a first document window, a user at the desk who opens the
// menus and chooses their items, and what the tests read of a document's text, selection and styles.
#pragma once

#include "Editor.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The engine starts once in a process, as the program starts it.
        static const bool sStarted = (StartTextEngine(), true);
        ASSERT_TRUE(sStarted);
        InstallMenus();
        fDocument = Document::New();
        ASSERT_NE(fDocument, nullptr);
        fDesk.Run();
    }

    /// The font panel hides, and what is left closes without a question, its undo list with it. Nothing that the editor
    /// does is a failed precondition of the library.
    void TearDown() override
    {
        if (FPIsFontPanelVisible())
            FPShowHideFontPanel();
        const std::vector<Document*> left = Document::All();
        for (Document* document : left) {
            document->SaveTo(TestFolder() + "/left.rozo");
            document->Close();
        }
        fReports.ExpectOnly(fExpectedReports);
    }

    /// Reports that a test's steps make by design, besides those every test may see.
    void AlsoExpect(std::initializer_list<const char*> inReports)
    {
        fExpectedReports.insert(fExpectedReports.end(), inReports);
    }

    RUVObject Object() const { return fDocument->Object(); }

    void Set(std::u16string_view inText) const
    {
        RUVSetData(Object(), 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    }

    std::u16string TextOf() const { return TextOf(Object()); }

    static std::u16string TextOf(RUVObject inObject)
    {
        Handle data = nullptr;
        RUVGetData(inObject, 0, kRUVEndOffset, &data);
        std::u16string text(reinterpret_cast<const char16_t*>(*data), size_t(GetHandleSize(data)) / 2);
        DisposeHandle(data);
        return text;
    }

    std::pair<RUVOffset, RUVOffset> Selection() const
    {
        RUVOffset start = 0, end = 0;
        RUVGetSelection(Object(), &start, &end);
        return { start, end };
    }

    static void Command(UInt32 inCommand)
    {
        PxCommand command {};
        command.commandID = inCommand;
        ProcessPxCommand(&command);
    }

    /// An attribute of the text at the offset: its style, or its size in points.
    static UInt32 AttributeAt(RUVObject inObject, RUVTypeRunAttributes inTag, RUVOffset inOffset)
    {
        RUVTypeAttributes attribute = Attribute(inTag, 0);
        RUVOffset start = 0, end = 0;
        RUVDataType type = 0;
        RUVGetIndexedRunInfoFromRange(inObject, 0, inOffset, inOffset + 1, &start, &end, &type, 1, &attribute);
        return inTag == kRUVSizeAttribute ? attribute.data.dataValue >> kFixedShift : attribute.data.dataValue;
    }

    UInt32 StyleAt(RUVOffset inOffset) const { return AttributeAt(Object(), kRUVStyleAttribute, inOffset); }
    UInt32 SizeAt(RUVOffset inOffset) const { return AttributeAt(Object(), kRUVSizeAttribute, inOffset); }

    /// The sheet that hangs from the window, if any.
    static WindowRef SheetOf(WindowRef inParent)
    {
        for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
            WindowClass kind = 0;
            WindowRef parent = nullptr;
            if (IsWindowVisible(window) && GetWindowClass(window, &kind) == noErr && kind == kSheetWindowClass
                && GetSheetWindowParent(window, &parent) == noErr && parent == inParent)
                return window;
        }
        return nullptr;
    }

    /// What the user sees of a menu bar item while its menu is open.
    struct ItemLook {
        bool enabled = false;
        bool checked = false;
        Rect bounds {};
        std::string name;
    };

    /// Opens the menu of the item by a press on its title, looks at the item, and lets go away from the menu,
    /// which chooses nothing.
    ItemLook Look(MenuRef inMenu, MenuItemIndex inItem)
    {
        ItemLook look;
        fDesk.Press(TitleSpot(inMenu))
            .Wait(kMenuTime)
            .Then([&] { look = LookAt(inMenu, inItem); })
            .MoveTo(kAwayFromMenus)
            .Release()
            .Wait(kMenuTime)
            .Run();
        return look;
    }

    /// Opens the submenu of a menu bar menu's item by a press on the menu's title and a move onto the item, and
    /// looks at the submenu's items that are shown; then lets go away from the menus, which chooses nothing.
    std::vector<ItemLook> LookInSubmenu(MenuRef inMenu, MenuItemIndex inItem)
    {
        MenuRef submenu = nullptr;
        EXPECT_EQ(GetMenuItemHierarchicalMenu(inMenu, inItem, &submenu), noErr);
        std::vector<ItemLook> looks;
        OpenSubmenu(inMenu, inItem)
            .Then([&] {
                for (MenuItemIndex item = 1; item <= CountMenuItems(submenu); ++item) {
                    MenuItemAttributes attributes = 0;
                    GetMenuItemAttributes(submenu, item, &attributes);
                    if ((attributes & kMenuItemAttrHidden) == 0)
                        looks.push_back(LookAt(submenu, item));
                }
            })
            .MoveTo(kAwayFromMenus)
            .Release()
            .Wait(kMenuTime)
            .Run();
        return looks;
    }

    /// Chooses the item of the command from the submenu of a menu bar menu's item with the mouse; false if the
    /// submenu shows no such item enabled, which chooses nothing.
    bool ChooseInSubmenu(MenuRef inMenu, MenuItemIndex inItem, UInt32 inCommand)
    {
        MenuRef submenu = nullptr;
        EXPECT_EQ(GetMenuItemHierarchicalMenu(inMenu, inItem, &submenu), noErr);
        MenuItemIndex chosen = 0;
        if (GetIndMenuItemWithCommandID(submenu, inCommand, 1, nullptr, &chosen) != noErr)
            return false;
        ItemLook look;
        MenuItemAttributes attributes = 0;
        OpenSubmenu(inMenu, inItem)
            .Then([&] {
                look = LookAt(submenu, chosen);
                GetMenuItemAttributes(submenu, chosen, &attributes);
            })
            .MoveTo(kAwayFromMenus)
            .Release()
            .Wait(kMenuTime)
            .Run();
        if ((attributes & kMenuItemAttrHidden) != 0 || !look.enabled)
            return false;
        OpenSubmenu(inMenu, inItem).MoveTo(Middle(look.bounds)).Wait(kMenuTime).Release().Wait(kMenuTime).Run();
        return true;
    }

    ItemLook Look(UInt32 inCommand)
    {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, inCommand, 1, &menu, &item), noErr);
        return Look(menu, item);
    }

    /// Chooses the item from its menu with the mouse, as the user would; false if the item was disabled, which
    /// chooses nothing.
    bool Choose(MenuRef inMenu, MenuItemIndex inItem)
    {
        const ItemLook look = Look(inMenu, inItem);
        fDesk.Press(TitleSpot(inMenu))
            .Wait(kMenuTime)
            .MoveTo(Middle(look.bounds))
            .Wait(kMenuTime)
            .Release()
            .Wait(kMenuTime)
            .Run();
        return look.enabled;
    }

    bool Choose(UInt32 inCommand)
    {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, inCommand, 1, &menu, &item), noErr);
        return Choose(menu, item);
    }

    /// Presses the key with the command key held, and with the shift key too if asked.
    void Shortcut(UInt16 inKeyCode, bool inShift = false)
    {
        fDesk.Key(inKeyCode, DwSEventFlags(kDwSFlagCommand | (inShift ? DwSEventFlags(kDwSFlagShift) : 0))).Run();
    }

    ReportLog fReports;
    Desk fDesk;
    Document* fDocument = nullptr;

private:
    std::vector<const char*> fExpectedReports {
        // No input method of a class is installed on this machine.
        "Plexa: dict != NULL",
        // A plain-text file has no resource fork to look for its styles in.
        "FSpOpenResFile_failed",
    };

    static Point Middle(const Rect& inBounds)
    {
        return { SInt16((inBounds.top + inBounds.bottom) / 2), SInt16((inBounds.left + inBounds.right) / 2) };
    }

    /// What the user sees of an item of a menu that is open.
    static ItemLook LookAt(MenuRef inMenu, MenuItemIndex inItem)
    {
        ItemLook look;
        look.enabled = IsMenuItemEnabled(inMenu, inItem);
        CharParameter mark = 0;
        GetItemMark(inMenu, inItem, &mark);
        look.checked = mark == kCheckCharCode;
        GetMenuItemBounds(inMenu, inItem, &look.bounds);
        KyStringRef name = nullptr;
        CopyMenuItemTextAsKyString(inMenu, inItem, &name);
        look.name = name != nullptr ? ToStdString(name) : "<none>";
        if (name != nullptr)
            KyRelease(name);
        return look;
    }

    /// Presses on the menu's title and rests on its item, whose submenu opens: the script goes on from there, the
    /// mouse still down.
    Desk& OpenSubmenu(MenuRef inMenu, MenuItemIndex inItem)
    {
        const ItemLook parent = Look(inMenu, inItem);
        return fDesk.Press(TitleSpot(inMenu)).Wait(kMenuTime).MoveTo(Middle(parent.bounds)).Wait(kMenuTime);
    }

    static Point TitleSpot(MenuRef inMenu)
    {
        Rect title {};
        GetMenuTitleRect(GetMenuID(inMenu), &title);
        return { SInt16((title.top + title.bottom) / 2), SInt16((title.left + title.right) / 2) };
    }

    /// How long the user waits for a menu to open or a choice to take effect.
    static constexpr double kMenuTime = 0.3;
    /// Below and right of every menu.
    static constexpr Point kAwayFromMenus { 700, 1200 };
};
