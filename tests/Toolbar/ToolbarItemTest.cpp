// Toolbar items: which attributes change, their overrides in one window, texts, images and their notifications.

#include "Events/EventParameters.h"
#include "Toolbar/ToolbarFixture.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

namespace {

// Tests a single item against a window that is created but not shown. The constructor attaches two
// handlers to the item: one logs the event kinds in fKinds, the other logs in fWindows the window
// named by kinds 7 and 12. Both answer that they did not handle the event, so one does not keep it
// from the other. Tests call setters and compare these logs, clearing them first where earlier
// steps have already notified.
class ToolbarItemTest : public ToolbarFixture {
protected:
    ToolbarItemTest()
    {
        const Rect bounds { 100, 100, 300, 400 };
        CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &fWindow);
        fItem = MakeItem("item");
        RecordKinds(fItem, kEventClassToolbarItem, { 1, 2, 3, 4, 7, 12 });
        Listen(fItem, { { kEventClassToolbarItem, 7 }, { kEventClassToolbarItem, 12 } }, [this](EventRef inEvent) {
            WindowRef window = nullptr;
            GetEventParameter(inEvent, kEventParamWindowRef, typeWindowRef, nullptr, sizeof(window), nullptr, &window);
            fWindows.push_back(window);
            return eventNotHandledErr;
        });
    }

    ~ToolbarItemTest() override
    {
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
    }

    // Answers the attributes in force for the window, and through outMask the bits the window
    // overrides. A null window asks for the item's own attributes.
    OptionBits CombinedIn(WindowRef inWindow, OptionBits* outMask = nullptr)
    {
        OptionBits combined = 0;
        PxToolbarItemGetAttributesInWindow(fItem, inWindow, outMask, &combined);
        return combined;
    }

    WindowRef fWindow = nullptr;
    PxToolbarItemRef fItem = nullptr;
    std::vector<WindowRef> fWindows;
};

TEST_F(ToolbarItemTest, OnlyTheMutableAttributesChange)
{
    const ReportLog log;
    const struct {
        OptionBits set, clear;
        // The first four changes are refused: three name a bit that cannot be changed, and the
        // fourth sets and clears 0x40 at once. The others take the attributes from 0 to 0x02,
        // 0x42, 0x42 and back to 0x02, which is the value checked below.
        OSStatus result;
    } changes[] = { { 0x01, 0, paramErr }, { 0, 0x08, paramErr }, { 0x10, 0, paramErr }, { 0x40, 0x40, paramErr },
        { 0x02, 0, noErr }, { 0x40, 0, noErr }, { 0x40, 0, noErr }, { 0, 0x40, noErr } };
    for (const auto& change : changes)
        EXPECT_EQ(PxToolbarItemChangeAttributes(fItem, change.set, change.clear), change.result) << change.set;
    OptionBits attributes = 0;
    PxToolbarItemGetAttributes(fItem, &attributes);
    EXPECT_EQ(attributes, 0x02u);
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 7, 7 })) << "one notification for each real change";
    EXPECT_EQ(fWindows, (std::vector<WindowRef> { nullptr, nullptr }));
}

TEST_F(ToolbarItemTest, AWindowOverridesTheGlobalAttributesUntilItStopsOverriding)
{
    const ReportLog log;
    PxToolbarItemSetEnabled(fItem, false);
    // Disabling the item has already notified, so both logs are emptied to leave just what the
    // window's override sends.
    fKinds.clear();
    fWindows.clear();
    EXPECT_EQ(PxToolbarItemChangeAttributesInWindow(fItem, fWindow, 0, 0x40, 0), noErr);
    OptionBits mask = 0;
    EXPECT_EQ(CombinedIn(fWindow, &mask) & 0x40, 0u);
    EXPECT_EQ(mask, 0x40u);
    EXPECT_EQ(CombinedIn(nullptr) & 0x40, 0x40u);
    // The window clears 0x40 already, so this repeat succeeds without a second notification.
    EXPECT_EQ(PxToolbarItemChangeAttributesInWindow(fItem, fWindow, 0, 0x40, 0), noErr);
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 7 }));
    EXPECT_EQ(fWindows, (std::vector<WindowRef> { fWindow }));

    // Giving up an override with nothing to set or clear is refused, although the window does
    // override 0x40 at this point. The call below names the same bit among those to set as well
    // and is accepted, after which the mask is empty.
    EXPECT_EQ(PxToolbarItemChangeAttributesInWindow(fItem, fWindow, 0, 0, 0x40), paramErr);
    EXPECT_EQ(PxToolbarItemChangeAttributesInWindow(fItem, nullptr, 0x80, 0, 0x40), paramErr);
    EXPECT_EQ(PxToolbarItemChangeAttributesInWindow(fItem, fWindow, 0x40, 0, 0x40), noErr);
    EXPECT_EQ(CombinedIn(fWindow, &mask) & 0x40, 0x40u) << "the window follows the item again";
    EXPECT_EQ(mask, 0u);
}

TEST_F(ToolbarItemTest, ADisposedWindowTakesItsOverridesAlong)
{
    PxToolbarItemChangeAttributesInWindow(fItem, fWindow, 0x80, 0, 0);
    // Clears the member so that the destructor does not dispose of the window a second time. From
    // here on the old reference serves just as a key to look up overrides.
    const WindowRef gone = std::exchange(fWindow, nullptr);
    DisposeWindow(gone);
    // A window made later may have the freed reference: it must not inherit the selection.
    OptionBits mask = 1;
    CombinedIn(gone, &mask);
    EXPECT_EQ(mask, 0u);
}

TEST_F(ToolbarItemTest, TextsImagesAndCommandsNotifyWhenTheyChange)
{
    KyStringRef label = nullptr;
    PxToolbarItemCopyLabel(fItem, &label);
    EXPECT_TRUE(KyEqual(label, KYSTR("")));
    KyRelease(label);

    PxToolbarItemSetLabel(fItem, KYSTR("Go"));
    PxToolbarItemSetLabel(fItem, KYSTR("Go"));
    PxToolbarItemSetHelpText(fItem, KYSTR(""), KYSTR(""));
    PxToolbarItemSetCommandID(fItem, 'abcd');
    PxToolbarItemSetCommandID(fItem, 'abcd');
    KyStringRef help = nullptr;
    KyStringRef longHelp = nullptr;
    PxToolbarItemCopyHelpText(fItem, &help, &longHelp);
    EXPECT_TRUE(KyEqual(help, KYSTR("")));
    EXPECT_TRUE(KyEqual(longHelp, KYSTR("")));
    KyRelease(help);
    KyRelease(longHelp);

    IconRef icon = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kToolbarCustomizeIcon, &icon), noErr);
    PxToolbarItemSetIconRef(fItem, icon);
    DwImageRef image = nullptr;
    PxToolbarItemCopyImage(fItem, &image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(DwImageGetWidth(image), 32u);
    EXPECT_EQ(DwImageGetHeight(image), 32u);
    // This image was copied from the item while it had an icon. Setting it, and then the printer
    // picture, moves the item from an icon to an image of its own, which is why no icon is left to
    // copy afterwards.
    PxToolbarItemSetImage(fItem, image);
    const auto printer = Adopted(PlexkitGetFrameworkImage(KYSTR("PrintPanel"), KYSTR("png")));
    PxToolbarItemSetImage(fItem, printer);
    PxToolbarItemSetImage(fItem, printer);
    IconRef kept = nullptr;
    _PxToolbarItemCopyIconRef(fItem, &kept);
    EXPECT_EQ(kept, nullptr) << "an image replaces the icon";
    KyRelease(image);
    ReleaseIconRef(icon);
    // Nine setter calls were made and six notifications are expected, in the order of the calls,
    // so a repeated value does not have to notify.
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 2, 2, 3, 4, 1, 1 }));
}

TEST_F(ToolbarItemTest, EqualityIsByIdentifierAndOnlyBetweenItems)
{
    const PxToolbarItemRef same = MakeItem("item");
    const PxToolbarItemRef other = MakeItem("other");
    EXPECT_TRUE(KyEqual(fItem, same));
    EXPECT_FALSE(KyEqual(fItem, other));
    EXPECT_FALSE(KyEqual(fItem, MakeToolbar("item")));
}

TEST_F(ToolbarItemTest, TheDescriptionNamesTheWholeReferenceInCapitalsAndTheIdentifier)
{
    const auto description = Adopted(_PxObjectCopyDescription(fItem));
    const auto expected =
        FormatString(KYSTR("PxToolbarItem 0x%lX item"), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fItem)));
    EXPECT_TRUE(KyEqual(description, expected)) << ToStdString(description);
}

TEST_F(ToolbarItemTest, APlainItemAnswersNoRequestButItsMenuEntry)
{
    const ReportLog log;
    ControlRef view = nullptr;
    EXPECT_EQ(_PxToolbarItemCreateCustomView(fItem, &view), eventNotHandledErr);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(_PxToolbarItemPerformAction(fItem), eventNotHandledErr);

    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    const struct {
        const char* identifier;
        OptionBits attributes;
        MenuCommand command;
        bool enabled;
    } entries[] = { { "none", 0, 0, false }, { "cmd", 0, 'abcd', true }, { "sep", 0x08, 0, false } };
    for (const auto& entry : entries) {
        const PxToolbarItemRef item = MakeItem(entry.identifier, entry.attributes);
        PxToolbarItemSetCommandID(item, entry.command);
        NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem);
        request.With(kEventParamMenuRef, typeMenuRef, menu);
        // Sent straight to the item's own target and not passed on, so success means that the item
        // itself added the entry.
        EXPECT_EQ(request.Send(PxObjectGetEventTarget(item), kEventTargetDontPropagate), noErr);
        // The new entry is the last of the menu, so the count is its index. After the loop the
        // separator, made third, is therefore entry 3.
        const MenuItemIndex index = CountMenuItems(menu);
        EXPECT_EQ(IsMenuItemEnabled(menu, index), entry.enabled) << entry.identifier;
    }
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, 3, &attributes);
    EXPECT_NE(attributes & kMenuItemAttrSeparator, 0u);
    ReleaseMenu(menu);
}

}
