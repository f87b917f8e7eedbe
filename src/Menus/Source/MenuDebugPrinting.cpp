// Printing the bar, a menu or an item, for someone at a debugger.

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/System/StandardMenus.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Fonts.h>
#include <Platform/SketchaText.h>
#include <Plexa/PxObject.h>

#include <cinttypes>
#include <cstdio>

namespace {

/// By bit number, in the order of printing.
constexpr std::pair<int, const char*> kAttributeNames[] = { { 0, "ExcludesMarkColumn" }, { 2, "AutoDisable" },
    { 3, "UsePencilGlyph" }, { 4, "Hidden" }, { 5, "CondenseSeparators" }, { 6, "DoNotCacheImage" },
    { 7, "DoNotUseUserCommandKeys" }, { 31, "ReceivedInit" }, { 30, "InitFailed" }, { 29, "MenuIsOpen" },
    { 28, "InvalidRoot" }, { 27, "Dynamic" }, { 26, "TitleIconOwned" }, { 25, "CmdKeyMarker" },
    { 24, "CmdKeyCheckNeeded" }, { 23, "SavedAutoDisable" }, { 22, "SavedEnable" }, { 21, "InvalidEnabling" },
    { 20, "InvalidSubmenuEnabling" }, { 19, "CmdIDMarker" }, { 18, "CmdIDCheckNeeded" }, { 17, "Populating" },
    { 16, "ValidSize" }, { 15, "ValidCmdKeys" }, { 14, "CmdKeyEnabled" }, { 13, "Invalid" },
    { 12, "PopulateBeforePrecalc" }, { 11, "HasBeenSubmenu" } };

constexpr const char* kStyleNames[] = { "Bold ", "Italic ", "Underline ", "Outline ", "Shadow ", "Condense ",
    "Extend" };

volatile bool sWaitForGDB = true;

std::string MenuAttributesAsString(MenuAttributes inAttributes)
{
    std::string list;
    for (const auto& [bit, name] : kAttributeNames) {
        if (inAttributes >> bit & 1)
            list.append(list.empty() ? "" : ", ").append(name);
    }
    return inAttributes != 0 ? list : "<none>";
}

std::string NormalizeMenuTitle(MenuData* inMenu)
{
    if (IsGlobalOrvelMenu(inMenu))
        return "<Orvel>";
    const std::string title = ToStdString(inMenu->GetTitleString());
    return _IsOrvelMenu(inMenu) || title.starts_with(kSystemMenuTitleChar) ? ToStdString(GetCurrentAppNameAsKyString())
                                                                           : title;
}

uintptr_t Bits(const void* inReference)
{
    return reinterpret_cast<uintptr_t>(inReference);
}

char Printable(UInt32 inCharacter)
{
    return static_cast<char>(inCharacter) != 0 ? static_cast<char>(inCharacter) : ' ';
}

SInt32 PrintHMenuInfo(MenuData* inMenu, void* ioIsFirst)
{
    if (std::exchange(*static_cast<bool*>(ioIsFirst), false))
        std::fputs("<hierarchical menus>\n", stderr);
    std::fprintf(stderr, "\t   0x%08" PRIXPTR "  %6d  %s\n", Bits(inMenu->GetMenuRef()), inMenu->GetID(),
        NormalizeMenuTitle(inMenu).c_str());
    return noErr;
}

void WriteItemRow(PxDebugLog& ioLog, int inNumber, MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData data = inMenu->Item(inItem);
    const UInt8 key = data.GetItemCmd();
    const FourCharText command(data.GetCommandID());
    ioLog.Write("%.4d %.4d 0x%.2X '%c' 0x%.2X '%c'  %c%c%c%c %c %c %s\n", inNumber, data.GetItemIcon(), key,
        IsMetaCommandCode(key) ? ' ' : Printable(key), data.GetItemMark(), Printable(data.GetItemMark()),
        Printable(command.chars[0]), Printable(command.chars[1]), Printable(command.chars[2]),
        Printable(command.chars[3]), _IsMenuItemEnabled(inMenu, inItem) ? 'Y' : 'N',
        data.GetAttributes() & kMenuItemAttrHidden ? 'N' : 'Y', ToStdString(CopyItemText(inMenu, inItem)).c_str());
}

void PrintCharacter(const char* inLabel, UInt8 inCharacter)
{
    if (inCharacter == 0)
        std::fprintf(stderr, "%s<none>\n", inLabel);
    else
        std::fprintf(stderr, "%s%c (0x%.2X)\n", inLabel, inCharacter, inCharacter);
}

void PrintLooks(const MenuItemData& inData)
{
    PrintCharacter(" Mark:\t\t\t", inData.GetItemMark());
    PrintCharacter(" Cmd Key:\t\t ", inData.GetItemCmd());
    if (inData.GetItemIcon() == 0)
        std::fputs(" Icon:\t\t\t<none>\n", stderr);
    else
        std::fprintf(stderr, " Icon:\t\t\t0x%.2X\n", inData.GetItemIcon());
    std::fputs(inData.GetItemStyle() == 0 ? " Style Normal" : " Style:\t\t   ", stderr);
    for (size_t bit = 0; bit < std::size(kStyleNames); ++bit) {
        if (inData.GetItemStyle() >> bit & 1)
            std::fputs(kStyleNames[bit], stderr);
    }
    std::fputs("\n", stderr);
}

}

void DebugPrintMenuList()
try {
    std::fputs("Index  MenuRef\t   ID\tTitle\n-----  ----------  ------  -----\n", stderr);
    int index = 0;
    for (MenuWalk walk(nullptr, kMenuIterRetain); MenuData* menu = walk.Next();)
        std::fprintf(stderr, "%5d  0x%08" PRIXPTR "  %6d  %s\n", ++index, Bits(menu->GetMenuRef()), menu->GetID(),
            NormalizeMenuTitle(menu).c_str());
    bool isFirst = true;
    ForEachInstalledHMenuDo(PrintHMenuInfo, &isFirst);
}
PX_CATCH()

void DebugPrintMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "DebugPrintMenu");
    PxObjectPrintDebugInfo(reinterpret_cast<PxObjectRef>(inMenu));
}
PX_CATCH()

void MenuData::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("MenuRef:\t  0x%08" PRIXPTR "\n", Bits(GetMenuRef()));
    ioLog.IncrementIndent();
    ioLog.WriteProperty("Title", "%s", NormalizeMenuTitle(this).c_str());
    ioLog.WriteProperty("ID", "%d", fID);
    ioLog.WriteProperty("Width", "%d", fWidth);
    ioLog.WriteProperty("Height", "%d", fHeight);
    ioLog.WriteProperty("Enabled", "%s", fEnabled ? "true" : "false");
    ioLog.WriteProperty("Attributes", "%s", MenuAttributesAsString(fAttributes).c_str());
    ioLog.WriteProperty("Modal level", "%u", fModalLevel);
    ioLog.WriteProperty("Refcount", "%d", static_cast<int>(GetMenuRetainCount(GetMenuRef())));
    ioLog.WriteProperty("Element", "0x%08" PRIXPTR, Bits(fElement.Get()));
    ioLog.WriteProperty("Item Count", "%d", static_cast<int>(_CountLinkedMenuItems(this)));
    ioLog.Write("Item Icon  Cmd Key   Mark   CmdID E V Text\n");
    ioLog.Write("---- ---- -------- -------- ----- - - ----\n");
    int number = 0;
    for (MenuData* menu = this; menu != nullptr; menu = menu->GetNextMenu()) {
        for (const MenuItemIndex item : ItemsOf(menu))
            WriteItemRow(ioLog, ++number, menu, item);
    }
    ioLog.DecrementIndent();
    PxObject::PrintDebugInfo(ioLog);
}

void DebugPrintMenuItem(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_MENU(inMenu, "DebugPrintMenuItem");
    MenuItemIndex item = inItem;
    PX_REQUIRE(item >= 1 && ResolveLinkedMenuItem(&menuData, &item), "exception_DebugPrintMenuItem_ItemOutOfRange");
    const MenuItemData data = menuData->Item(item);
    const MenuID submenuID = _GetMenuItemHierarchicalID(menuData, item);
    const auto refCon = static_cast<intptr_t>(data.GetRefCon());
    Str255 font {};
    GetFontName(data.GetFontID(), font);

    std::fprintf(stderr, "Menu: 0x%.8" PRIXPTR " Item: %d Info:\n", Bits(inMenu), inItem);
    std::fprintf(stderr, " Text:\t\t\t%s\n", ToStdString(CopyItemText(menuData, item)).c_str());
    PrintLooks(data);
    std::fprintf(
        stderr, " Command ID:\t  %d (0x%.8X)\n", static_cast<SInt32>(data.GetCommandID()), data.GetCommandID());
    std::fprintf(stderr, " Modifiers:\t   0x%.2X\n", data.GetModifiers());
    std::fprintf(
        stderr, " Icon Type:\t   0x%.2X, Icon Handle: 0x%.8" PRIXPTR "\n", data.GetIconType(), Bits(data.GetIcon()));
    std::fprintf(
        stderr, " Text Encoding:   %d (0x%.2X)\n", static_cast<SInt32>(data.GetEncoding()), data.GetEncoding());
    std::fprintf(stderr, " Hierarchical ID: %d (0x%.4X)\n", submenuID, static_cast<UInt16>(submenuID));
    std::fprintf(stderr, " Font:\t\t\t%d %s\n", data.GetFontID(), Plexkitp2cstr(font));
    std::fprintf(stderr, " RefCon:\t\t  %" PRIdPTR " (0x%.8" PRIXPTR ")\n", refCon, static_cast<uintptr_t>(refCon));
    std::fprintf(stderr, " Key Glyph:\t   %d (0x%.4X)\n", data.GetGlyph(), static_cast<UInt16>(data.GetGlyph()));
    std::fprintf(stderr, " Enabled?:\t\t%s\n", _IsMenuItemEnabled(menuData, item) ? "Yes" : "No");
    std::fprintf(stderr, " Icon Enabled?:   %s\n", _IsMenuItemIconEnabled(menuData, item) ? "Yes" : "No");
}
PX_CATCH()

void DebugWaitForGDB(Boolean inReset)
try {
    while (sWaitForGDB) { }
    sWaitForGDB = inReset;
}
PX_CATCH()
