// Menus and items that come from outside the application: design files, services and plug-ins.

#include "Menus/MenuFixture.h"

#include "Foundation/FailingAllocations.h"
#include "Menus/Source/Plugins/ContextualMenuPlugins.h"
#include "Menus/Source/Plugins/PluginCommands.h"
#include "Menus/Source/System/Services.h"
#include "Support/DebugPrinting.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/SamplePlugin.h"
#include "Support/TestFolder.h"

#include <Platform/Platform.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// Missing parent folders are made and a file of the same name is overwritten. The result is the
// folder, not the file, as a bundle is opened by its folder.
std::string WriteFile(const std::string& inFolder, const char* inName, const std::string& inText)
{
    const std::string folder = TestFolder() + "/" + inFolder;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + inName) << inText;
    return folder;
}

using MenuSuppliersTest = MenuFixture;

TEST_F(MenuSuppliersTest, DesignFileGivesMenusAndBars)
{
    // The text tests what the reader puts up with: it breaks off inside a tag, its item count is
    // wrong, and its items include a null and a plain string. The menu with id 1 is defined under
    // "File" and used again by reference in "Bar".
    const std::string folder = WriteFile("Main.brev", "objects.xfw", R"(<object class="BzFwObjectData">
      <dictionary name="nameTable" count="3">
        <string>File</string><object class="BzMenu" id="1"><int name="menuID">7</int><array name="items" count="3">
          <null/>
          <object class="FwTalvinMenuItem"><string name="title">A &amp; <![CDATA[x]]>B</string>
            <string name="keyEquivalent">q</string><int name="keyEquivalentModifier">524288</int></object>
          <object class="FwTalvinMenuItem"><string name="keyEquivalent">Q</string><ostype name="command">ab</ostype></object>
          <string>not an item</string></array></object>
        <string>Owner</string><object class="BzCustomObject"/>
        <string>Bar</string><object class="FwTalvinMenu"><array name="items" count="1"><object class="FwTalvinMenuItem">
          <boolean name="disabled">true</boolean><reference name="submenu" idRef="1"/></object></array></object>
      </dictionary><unclosed)");
    Owned<FwBrevRef, DisposeBrevReference> brev;
    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(url, brev.Out(), false), noErr);

    MenuRef menu = nullptr;
    EXPECT_EQ(CreateMenuFromBrev(brev, KYSTR("Owner"), &menu), kFwRuntimeWrongObjectTypeErr);
    EXPECT_EQ(CreateMenuFromBrev(brev, KYSTR("None"), &menu), kFwRuntimeObjectNotFoundErr);
    ASSERT_EQ(CreateMenuFromBrev(brev, KYSTR("File"), &menu), noErr);
    // Two items remain of the four entries, as the null and the string are passed over. The
    // character section's x is left out of the first title, and the item without a title has an
    // empty one.
    EXPECT_EQ(Shown(Own(menu)), (Texts { "A & B", "" }));
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 'Q');
    // The case of the key matters only without modifiers in the file: the second item's capital Q
    // turns into Shift, while the first item's small q is stored as a capital, with the modifiers
    // that the file gives it.
    EXPECT_EQ(Read(GetMenuItemModifiers, menu, 1), kMenuOptionModifier | kMenuNoCommandModifier);
    EXPECT_EQ(Read(GetMenuItemModifiers, menu, 2), kMenuShiftModifier);
    // A command of two characters is filled up with spaces to four.
    EXPECT_EQ(Read(GetMenuItemCommandID, menu, 2), MenuCommand { 'ab  ' });

    Owned<MenuBarHandle, DisposeMenuBar> bar;
    ASSERT_EQ(CreateMenuBarFromBrev(brev, KYSTR("Bar"), bar.Out()), noErr);
    // A menu is found by its ID only through the current menu bar. Creating the bar does not make
    // it current, so the lookup fails until SetMenuBar.
    EXPECT_EQ(GetMenuHandle(7), nullptr);
    SetMenuBar(bar);
    ASSERT_NE(GetMenuHandle(7), nullptr);
    // Item 0 stands for the menu as a whole: the disabled item in the bar disables the menu that
    // hangs from it.
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(7), 0));
}

TEST_F(MenuSuppliersTest, MenusThatHangBelowThemselvesAreBuiltAndFreed)
{
    const std::string folder = WriteFile("Circle.brev", "objects.xfw", R"(<object class="BzFwObjectData">
      <dictionary name="nameTable" count="1"><string>File</string>
        <object class="BzMenu" id="1"><array name="items" count="2">
          <object class="FwTalvinMenuItem"><string name="title">Self</string><reference name="submenu" idRef="1"/></object>
          <object class="FwTalvinMenuItem"><string name="title">Other</string><object name="submenu" class="BzMenu">
            <array name="items" count="1"><object class="FwTalvinMenuItem"><string name="title">Back</string>
              <reference name="submenu" idRef="1"/></object></array></object></object>
        </array></object>
      </dictionary></object>)");
    Owned<FwBrevRef, DisposeBrevReference> brev;
    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(url, brev.Out(), false), noErr);

    MenuRef menu = nullptr;
    ASSERT_EQ(CreateMenuFromBrev(brev, KYSTR("File"), &menu), noErr);
    EXPECT_EQ(Shown(Own(menu)), (Texts { "Self", "Other" }));
    MenuRef submenu = nullptr;
    EXPECT_EQ(GetMenuItemHierarchicalMenu(menu, 1, &submenu), noErr);
    // A reference to a menu that is still being built is dropped: the item stays, without a
    // submenu, and asking for one succeeds with null. This holds for a menu's own item and for one
    // a level further down.
    EXPECT_EQ(submenu, nullptr);
    ASSERT_EQ(GetMenuItemHierarchicalMenu(menu, 2, &submenu), noErr);
    ASSERT_NE(submenu, nullptr);
    MenuRef below = nullptr;
    EXPECT_EQ(GetMenuItemHierarchicalMenu(submenu, 1, &below), noErr);
    EXPECT_EQ(below, nullptr);
}

// This is shared by the service tests of one process: a copy hands it out, and a paste replaces it
// with the provider's answer.
std::string sSelection = "quiet";

/// The requester's side of a service: a text selection, given to the provider and replaced by its answer.
OSStatus HandleServiceEvent(EventHandlerCallRef, EventRef inEvent, void*)
{
    // The value passed in is also the default: when the event lacks the parameter, the status is
    // ignored and the value comes back as it was given. The name decides the type, as only the
    // scrap is not an array.
    const auto parameter = [=]<typename T>(EventParamName inName, T outValue) {
        const EventParamType type = inName == kEventParamScrapRef ? typeScrapRef : typeKyMutableArrayRef;
        GetEventParameter(inEvent, inName, type, nullptr, sizeof(outValue), nullptr, &outValue);
        return outValue;
    };
    const UInt32 kind = GetEventKind(inEvent);
    if (kind == kEventServiceGetTypes) {
        // Text is added to both lists, so the focus can give a selection to a service and also
        // take its answer. Services for other types then remain unusable.
        for (const EventParamName name : { kEventParamServiceCopyTypes, kEventParamServicePasteTypes })
            KyArrayAppendValue(
                parameter(name, KyMutableArrayRef {}), Adopted(CreateTypeStringWithOSType(kScrapFlavorTypeText)));
        return noErr;
    }
    ScrapRef scrap = parameter(kEventParamScrapRef, ScrapRef {});
    if (kind != kEventServiceCopy) {
        char text[32];
        // The size goes in as the room in the buffer and comes back as the length of the text.
        // When the scrap has no text, the selection becomes empty instead of keeping its old
        // value.
        Size size = sizeof(text);
        sSelection.assign(text, GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, text) == noErr ? size : 0);
    }
    return kind == kEventServicePaste
        ? noErr
        : PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, static_cast<Size>(sSelection.size()), sSelection.data());
}

/// The handler stays unless its reference is asked for.
void InstallServiceHandler(EventHandlerRef* outHandler = nullptr)
{
    // HandleServiceEvent tells these kinds apart by elimination. A kind added here needs a branch
    // there, or its event would be handled as a paste and a copy at once.
    const EventTypeSpec events[] = { { kEventClassService, kEventServiceCopy },
        { kEventClassService, kEventServicePaste }, { kEventClassService, kEventServiceGetTypes } };
    InstallEventHandler(
        GetApplicationEventTarget(), HandleServiceEvent, std::size(events), events, nullptr, outHandler);
}

/// A service entry of the provider's bundle, with the keys that it gives in addition.
std::string ServiceEntry(const std::string& inPath, const std::string& inType, const std::string& inMore = "")
{
    // The service takes and gives the same type. A slash in the path puts the item in a submenu,
    // and the additional keys are raw XML, inserted as they are before the entry closes.
    const std::string types = "<array><string>" + inType + "</string></array>";
    return "<dict><key>BzMenuItem</key><dict><key>default</key><string>" + inPath + "</string></dict>"
        + "<key>BzMessage</key><string>shout</string><key>BzSendTypes</key>" + types + "<key>BzReturnTypes</key>"
        + types + inMore + "</dict>";
}

/// Starts the provider of the services, three by default, and returns once it listens. The main bundle and the first
/// event are each once per process, so the provider is a program of its own and not a copy of this one.
pid_t StartProvider(const std::string& inServices = ServiceEntry("Tools/Item 10", "BzTIFFPboardType")
        + ServiceEntry("Tools/Item 2", "BzStringPboardType") + ServiceEntry("Tools/Files", "BzFilenamesPboardType"))
{
    const std::string bundle = WriteFile("Provider.bundle", "Info.xml",
        "<plist><dict><key>KyBundleIdentifier</key><string>test.provider</string><key>BzServices</key><array>"
            + inServices + "</array></dict></plist>");
    // The pipe tells when the provider is ready. Its writing end stays open across execl and is
    // passed on as a number in the argument, and the provider closes it once it listens.
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    fflush(nullptr);
    const pid_t provider = fork();
    if (provider == 0) {
        // This runs in the child only, so the test's own environment keeps its value.
        setenv("PLEXA_MAIN_BUNDLE", bundle.c_str(), true);
        const std::string readyPipe = std::to_string(ready[1]);
        execl(SERVICE_PROVIDER_PATH, SERVICE_PROVIDER_PATH, readyPipe.c_str(), nullptr);
        // Reached only when execl fails. It leaves at once, without the exit handlers and buffered
        // output that the child has copied from the test.
        _exit(EXIT_FAILURE);
    }
    // The parent must give up its own writing end, or the read below would never see the end of
    // the pipe. No byte is expected: a result of 0 means that the last writer has closed it, which
    // also happens when the child exits early.
    close(ready[1]);
    char none = 0;
    EXPECT_EQ(read(ready[0], &none, 1), 0);
    close(ready[0]);
    // The caller has to wait for this process, after ending it with a signal if it has not served
    // a request that lets it finish by itself.
    return provider;
}

TEST_F(MenuSuppliersTest, ServiceOfAnotherProcessIsSortedEnabledAndRun)
{
    // The Services menu is built once per process, and the service's handler and selection stay with it.
    if (RanInFreshProcess())
        return;
    Desk desk;
    const pid_t provider = StartProvider();
    // The registry's change reaches a Services menu that is already built through the run loop.
    desk.Run();
    InstallServiceHandler();
    _SimulateMenuOpening(GetServicesMenu(), kMenuContextMenuBarTracking, nullptr);
    ASSERT_EQ(Shown(GetServicesMenu()), Texts { "Tools" });
    const MenuRef tools = Read(GetMenuItemHierarchicalMenu, GetServicesMenu(), 1);
    _SimulateMenuOpening(tools, kMenuContextMenuBarTracking, nullptr);
    // Numbers in titles sort by value, so 2 comes before 10. "Files" is item 1 but hidden, which
    // is why the visible "Item 2" is item 2 and "Item 10" is item 3. That one wants pictures,
    // which the focus does not offer, and so it is disabled.
    EXPECT_EQ(Shown(tools), (Texts { "Item 2", "Item 10" }));
    EXPECT_TRUE(IsMenuItemEnabled(tools, 2));
    EXPECT_FALSE(IsMenuItemEnabled(tools, 3));

    // Item 2 is the text service. The handler's copy hands "quiet" to the provider, and its paste
    // stores the answer, "quiet!".
    PxCommand command { kPxCommandFromMenu, 'serv', { { tools, 2 } } };
    EXPECT_EQ(ProcessPxCommand(&command), noErr);
    EXPECT_EQ(sSelection, "quiet!");
    int status = -1;
    waitpid(provider, &status, 0);
    EXPECT_EQ(status, 0) << "the provider failed";
    // The provider has ended after its one request, so the same command now finds nobody to handle
    // it.
    EXPECT_EQ(ProcessPxCommand(&command), eventNotHandledErr);
}

TEST_F(MenuSuppliersTest, AskingForATargetsServiceTypesThatMemoryRunsShortForFailsAndHandsOutNothing)
{
    FailingAllocations::LoadTheUnwinder();
    EventHandlerRef handler = nullptr;
    InstallServiceHandler(&handler);
    SweepFailingAllocations(
        "asking a target for its service types", 500,
        [&](FailingRun& inRun) {
            ServiceTypes types;
            const OSStatus status =
                inRun.During([&] { return CopyTargetCopyAndPasteTypes(GetApplicationEventTarget(), types); });
            // Success has to come with both lists and failure with at least one of them missing,
            // so a caller that gets noErr can use the two without a check.
            EXPECT_EQ(status == noErr, types.copyTypes != nullptr && types.pasteTypes != nullptr)
                << status << " with allocation " << inRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
    // The handler sits on the application's target, which outlives this test. Left there, it would
    // go on offering text to services in later tests of the process.
    RemoveEventHandler(handler);
}

TEST_F(MenuSuppliersTest, AServiceOfARestrictedApplicationStaysHiddenAndDisabledWhenTheFocusCouldUseIt)
{
    // The Services menu is built once per process.
    if (RanInFreshProcess())
        return;
    // The entry is the identifier that StartProvider writes into the provider's bundle. It is set
    // before the Services menu is first opened, as that is when the items are hidden and disabled.
    const auto denied = MakeMutableArray();
    KyArrayAppendValue(denied, KYSTR("test.provider"));
    KyPreferencesSetAppValue(KYSTR("DenyList"), denied, KYSTR("orvel.applicationaccess"));
    Desk desk;
    const pid_t provider = StartProvider();
    desk.Run();
    InstallServiceHandler();
    _SimulateMenuOpening(GetServicesMenu(), kMenuContextMenuBarTracking, nullptr);
    const MenuRef tools = Read(GetMenuItemHierarchicalMenu, GetServicesMenu(), 1);
    ASSERT_NE(tools, nullptr);
    _SimulateMenuOpening(tools, kMenuContextMenuBarTracking, nullptr);
    EXPECT_EQ(Shown(tools), Texts {}) << "the text service would suit the focus";
    // The items are still there, only hidden: item 2 is the text service, which the same provider
    // and focus leave enabled when nothing is denied.
    EXPECT_FALSE(IsMenuItemEnabled(tools, 2));
    // No service is run here, so the provider would go on listening. It is ended by a signal and
    // then waited for, so that no finished child stays behind.
    kill(provider, SIGTERM);
    waitpid(provider, nullptr, 0);
}

TEST_F(MenuSuppliersTest, AServiceThatCannotBeUsedStaysInSightOnlyWhenItTakesOrGivesAStandardType)
{
    // The Services menu is built once per process.
    if (RanInFreshProcess())
        return;
    // The rows are in the order in which the menu sorts its items, hidden ones included, so that
    // row 0 is item 1 and so on. A new row has to keep to that order, as the checks below go by
    // position.
    const struct {
        const char* name;
        const char* type;
        bool isStandard;
    } services[] = {
        { "Files", "BzFilenamesPboardType", false },
        { "PDF", "BzPDFPboardType", false },
        { "PICT", "BzPICTPboardType", true },
        { "RTF", "BzRTFPboardType", true },
        { "String", "BzStringPboardType", true },
        { "TIFF", "BzTIFFPboardType", true },
    };
    std::string entries;
    Texts standard;
    for (const auto& service : services) {
        entries += ServiceEntry(std::string("Kinds/") + service.name, service.type);
        if (service.isStandard)
            standard.emplace_back(service.name);
    }
    Desk desk;
    const pid_t provider = StartProvider(entries);
    desk.Run();
    // With no handler for the request of types the focus takes and gives nothing, so that no service can be used.
    _SimulateMenuOpening(GetServicesMenu(), kMenuContextMenuBarTracking, nullptr);
    const MenuRef kinds = Read(GetMenuItemHierarchicalMenu, GetServicesMenu(), 1);
    ASSERT_NE(kinds, nullptr);
    _SimulateMenuOpening(kinds, kMenuContextMenuBarTracking, nullptr);
    EXPECT_EQ(Shown(kinds), standard);
    for (MenuItemIndex item = 1; item <= std::size(services); ++item) {
        EXPECT_FALSE(IsMenuItemEnabled(kinds, item)) << services[item - 1].name;
        const KyDictionaryRef entry = GetServiceEntry(GetMenuData(kinds), item);
        EXPECT_EQ(DictionaryValue<KyBooleanRef>(entry, KYSTR("ServiceStandard")),
            BooleanObject(services[item - 1].isStandard))
            << services[item - 1].name;
    }
    kill(provider, SIGTERM);
    waitpid(provider, nullptr, 0);
}

TEST_F(MenuSuppliersTest, ServiceKeysAreTheDefaultOnesInTheMenuAndTheUsersInTheListOfKeys)
{
    // The port name is what the list of keys later gives as the provider's name. The keys come as
    // pairs of a language and a character, with "default" for every other language.
    const auto keyed = [](const std::string& inName, const std::string& inKeys) {
        return ServiceEntry("Keys/" + inName, "BzStringPboardType",
            "<key>BzPortName</key><string>Provider</string><key>BzKeyEquivalent</key><dict>" + inKeys + "</dict>");
    };
    Desk desk;
    // Keys that no other menu of the tests uses, as the Services menu stays in the process.
    // The menu keeps its key in the application's encoding, where an e with an acute accent is 0x8E.
    constexpr UInt16 kRomanEAcute = 0x8E;
    const pid_t provider = StartProvider(keyed("Lower", "<key>default</key><string>y</string>")
        + keyed("Upper", "<key>default</key><string>Y</string>")
        + keyed("Local", "<key>default</key><string>g</string><key>English</key><string>v</string>")
        + keyed("Accent", "<key>default</key><string>\u00E9</string>"));
    desk.Run();
    // After the registry's change the menu stays empty until it is populated, and a search for a command does not
    // count as that.
    EXPECT_EQ(CountMenuItems(GetServicesMenu()), 0);
    Populate(GetServicesMenu(), kMenuContextCommandIDSearch);
    EXPECT_EQ(CountMenuItems(GetServicesMenu()), 0);
    _SimulateMenuOpening(GetServicesMenu(), kMenuContextMenuBarTracking, nullptr);
    const Texts titles = Shown(GetServicesMenu());
    // The submenu is searched for by its title, as services registered by earlier tests may stand
    // beside it. The position found counts from 0 and items from 1, hence the added one.
    const auto keysItem = std::ranges::find(titles, "Keys");
    ASSERT_NE(keysItem, titles.end());
    const MenuRef keys =
        Read(GetMenuItemHierarchicalMenu, GetServicesMenu(), MenuItemIndex(keysItem - titles.begin() + 1));
    ASSERT_EQ(Shown(keys), (Texts { "Accent", "Local", "Lower", "Upper" }));
    const struct {
        UInt16 key;
        UInt8 modifiers;
    } inMenu[] = { { kRomanEAcute, kMenuNoModifiers }, { 'g', kMenuNoModifiers }, { 'y', kMenuNoModifiers },
        { 'Y', kMenuShiftModifier } };
    for (MenuItemIndex item = 1; item <= std::size(inMenu); ++item) {
        UInt16 key = 0;
        EXPECT_EQ(GetMenuItemCommandKey(keys, item, false, &key), noErr);
        EXPECT_EQ(key, inMenu[item - 1].key) << item;
        EXPECT_EQ(Read(GetMenuItemModifiers, keys, item), inMenu[item - 1].modifiers) << item;
    }

    Owned<KyArrayRef, KyRelease> list;
    ASSERT_EQ(CopyServicesMenuCommandKeys(list.Out()), noErr);
    std::set<std::tuple<std::string, int, std::string, std::string>> listed;
    for (const KyTypeRef value : ValuesOfArray(list)) {
        const auto entry = KyCast<KyDictionaryRef>(value);
        // With -1 as the start, an entry that lacks its modifiers cannot pass for one with none,
        // which is 0.
        SInt32 modifiers = -1;
        KyNumberGetValue(
            DictionaryValue<KyNumberRef>(entry, kPxServicesMenuKeyModifiers), kKyNumberSInt32Type, &modifiers);
        listed.emplace(ToStdString(DictionaryValue<KyStringRef>(entry, kPxServicesMenuCharCode)), modifiers,
            ToStdString(DictionaryValue<KyStringRef>(entry, kPxServicesMenuItemName)),
            ToStdString(DictionaryValue<KyStringRef>(entry, kPxServicesMenuProviderName)));
    }
    // The list gives the keys as capitals, so "y" and "Y" differ only in the modifiers, 0 and 1.
    // "Local" shows V from its English entry here, though the menu shows its default g. A set is
    // compared, so the order of the list is left open.
    EXPECT_EQ(listed,
        (decltype(listed) { { "V", 0, "Local", "Provider" }, { "Y", 0, "Lower", "Provider" },
            { "Y", 1, "Upper", "Provider" }, { "\u00C9", 0, "Accent", "Provider" } }));
    EXPECT_EQ(CopyServicesMenuCommandKeys(nullptr), paramErr);
    kill(provider, SIGTERM);
    waitpid(provider, nullptr, 0);
}

TEST_F(MenuSuppliersTest, AListOfServiceKeysThatMemoryRunsShortForFailsAsTheRegistryOrMemoryAndHandsOutNothing)
{
    constexpr OSStatus kNoServicesErr = -4960;
    Desk desk;
    // A key that no other menu of the tests uses: the provider's services stay in the registry after it ends, and
    // Quit's key, taken by a service, would no longer quit.
    const pid_t provider = StartProvider(ServiceEntry("Short/Keyed", "BzStringPboardType",
        "<key>BzKeyEquivalent</key><dict><key>default</key><string>t</string></dict>"));
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "listing the keys of the services", 500,
        [&](FailingRun& inRun) {
            Owned<KyArrayRef, KyRelease> list;
            const OSStatus status = inRun.During([&] { return CopyServicesMenuCommandKeys(list.Out()); });
            // A refused allocation can strike while the registry is read, which looks like having
            // no services, or while the list is built. It may also do no harm, and then the list
            // must be complete: its one entry needs its key, name and modifiers.
            EXPECT_TRUE(status == noErr || status == kNoServicesErr || status == memFullErr)
                << status << " with allocation " << inRun.Allowed() << " refused";
            ASSERT_EQ(status == noErr, list != nullptr) << "with allocation " << inRun.Allowed() << " refused";
            if (status != noErr)
                return;
            ASSERT_EQ(KyArrayGetCount(list), 1) << "with allocation " << inRun.Allowed() << " refused";
            const auto entry = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(list, 0));
            EXPECT_EQ(ToStdString(DictionaryValue<KyStringRef>(entry, kPxServicesMenuCharCode)), "T")
                << "with allocation " << inRun.Allowed() << " refused";
            EXPECT_EQ(ToStdString(DictionaryValue<KyStringRef>(entry, kPxServicesMenuItemName)), "Keyed")
                << "with allocation " << inRun.Allowed() << " refused";
            EXPECT_NE(DictionaryValue<KyNumberRef>(entry, kPxServicesMenuKeyModifiers), nullptr)
                << "with allocation " << inRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
    kill(provider, SIGTERM);
    waitpid(provider, nullptr, 0);
}

TEST_F(MenuSuppliersTest, ABundleIsSafeOnlyWhenNobodyButTheSuperuserCanChangeAnythingInIt)
{
    namespace fs = std::filesystem;
    // Builds a bundle with one code file and returns its top folder. The first permissions apply
    // to that folder alone and the second to the file, so each case departs from a sound bundle in
    // one place.
    const auto bundle = [](const std::string& inName, fs::perms inFolder, fs::perms inFile, bool inOwnedByRoot = true) {
        // A run before this one in the process left the bundle with its links.
        fs::remove_all(TestFolder() + "/" + inName + ".plugin");
        const std::string folder = WriteFile(inName + ".plugin/Contents/Code", "Plugin", "code");
        const std::string top = fs::path(folder).parent_path().parent_path();
        // The folders get their permissions explicitly, as those they are created with depend on
        // the process's mask, which could leave them writable by the group.
        for (const std::string& path : { top, top + "/Contents", folder })
            fs::permissions(path,
                fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                    | fs::perms::others_exec);
        fs::permissions(top, inFolder);
        fs::permissions(folder + "/Plugin", inFile);
        if (!inOwnedByRoot) {
            EXPECT_EQ(chown((folder + "/Plugin").c_str(), 4321, 4321), 0);
        }
        return top;
    };
    constexpr fs::perms kFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
        | fs::perms::others_read | fs::perms::others_exec;
    constexpr fs::perms kFile =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // A bundle that holds a link back to itself.
    const std::string linkedBack = bundle("LinkedBack", kFolder, kFile);
    fs::create_directory_symlink(linkedBack, linkedBack + "/Contents/Again");
    // A bundle that holds a link to nothing, which cannot be looked at.
    const std::string dangling = bundle("Dangling", kFolder, kFile);
    fs::create_symlink(TestFolder() + "/Nowhere", dangling + "/Contents/Code/Elsewhere");
    // Only the first row is expected to pass. The others differ in one thing each: who may write,
    // who owns the file, a path that is a file or missing, or a link inside the bundle.
    const struct {
        std::string path;
        bool unsafe;
    } cases[] = {
        { bundle("Sound", kFolder, kFile), false },
        { bundle("OpenFolder", kFolder | fs::perms::group_write, kFile), true },
        { bundle("OpenFile", kFolder, kFile | fs::perms::others_write), true },
        { bundle("Foreign", kFolder, kFile, false), true },
        { bundle("Plain", kFolder, kFile) + "/Contents/Code/Plugin", true },
        { TestFolder() + "/Missing.plugin", true },
        { linkedBack, true },
        { dangling, true },
    };
    // Everything that this test makes belongs to its own user.
    const bool isSuperuser = geteuid() == 0;
    for (const auto& row : cases)
        EXPECT_EQ(DirIsRootUnsafe(row.path), row.unsafe || !isSuperuser) << row.path;
}

/// Records the time it is given and the tick count when it is asked.
class TimedPlugin : public TAbstractPlugin {
public:
    // It adds no commands and uses up no time, so what the next plug-in is given depends only on
    // the ticks that pass by themselves.
    void ExamineContext(const OvDesc*, TPluginCommandList&, UInt32 inTimeOut, Boolean* outNeedMoreTime) override
    {
        fTime = inTimeOut;
        fAskedAt = TickCount();
        fHadFlag = outNeedMoreTime != nullptr;
    }
    OSStatus HandleSelection(const OvDesc*, SInt32) override { return noErr; }

    UInt32 fTime = 0;
    UInt32 fAskedAt = 0;
    bool fHadFlag = false;
};

TEST_F(MenuSuppliersTest, EachPluginHasItsShareOfTheTimeThatIsLeft)
{
    const std::vector<std::shared_ptr<TAbstractPlugin>> plugins { std::make_shared<TimedPlugin>(),
        std::make_shared<TimedPlugin>(), std::make_shared<TimedPlugin>() };
    const auto timed = [&](std::size_t inIndex) -> const TimedPlugin& {
        return static_cast<const TimedPlugin&>(*plugins[inIndex]);
    };
    const struct {
        UInt32 timeOut;
        // A share is what is left after keeping one tick for each plug-in still to come: 30 ticks
        // less 2 leave 28. With 2 ticks for three plug-ins that would be 0, so the share is raised
        // to 1, as 0 means no time-out.
        UInt32 firstTime; ///< When no tick passes before the first plug-in is asked.
    } cases[] = {
        { 30, 28 }, // 1 + 30 − 3
        { 2, 1 },   // fewer ticks than plug-ins: one tick, not none or years
        { 0, 0 },   // no time-out
    };
    for (const auto& c : cases) {
        OvDesc selection;
        OvInitializeDesc(&selection);
        TPluginCommandList commands;
        const UInt32 start = TickCount();
        TContextualMenuPluginList::ExamineEach(plugins, &selection, commands, c.timeOut);
        const TimedPlugin& first = timed(0);
        EXPECT_TRUE(first.fHadFlag);
        EXPECT_LE(first.fTime, c.firstTime) << c.timeOut;
        // Ticks that pass before the first plug-in is asked come off its share. If 2 pass, it gets
        // 26 of the 28, and adding the 2 back reaches the expected value again. The start is read
        // before the call, so the sum cannot fall short.
        EXPECT_GE(first.fTime + (first.fAskedAt - start), c.firstTime) << c.timeOut;
        // Without a time-out the later plug-ins are given 0 as well. With one, they may not both
        // get 0, or they would take it for unlimited time.
        EXPECT_EQ(c.timeOut == 0, timed(1).fTime == 0 && timed(2).fTime == 0) << c.timeOut;
    }
}

bool Traced(const std::string& inTraces, const std::string& inTrace)
{
    return inTraces.find(inTrace) != std::string::npos;
}

TEST_F(MenuSuppliersTest, FindingCheckingAndLoadingThePluginsIsTraced)
{
    const std::string folder = TestFolder() + "/data/plexa/Contextual Menu Items";
    // Making the object installs the sample plug-in and loads the plug-ins, so its whole life is
    // spent inside the call that collects the output.
    const auto loading = PrintedWhileDebugging([] { const InstalledSamplePlugin plugin; });
    for (const char* name : { "kLookInUserLibrary", "kLookInSystemLibrary", "kLookInLibrary" })
        EXPECT_TRUE(Traced(loading, std::string("Looking in ") + name + " (")) << name;
    // The user's folder is there: the found one is traced after it.
    EXPECT_TRUE(Traced(loading,
        "Looking in kLookInUserLibrary (0)\nTContextualMenuPluginList::FindPluginFolder found: " + folder + "\n"));
    EXPECT_TRUE(Traced(
        loading, "TContextualMenuPlugin::LoadContextualMenuPlugins is trying plug in: " + folder + "/Sample.plugin\n"));
    EXPECT_TRUE(Traced(loading, "Checking plugin security on '" + folder + "/Sample.plugin'\n"));
    EXPECT_TRUE(
        Traced(loading, "getuid(): " + std::to_string(getuid()) + " geteuid(): " + std::to_string(geteuid()) + "\n"));
    EXPECT_TRUE(Traced(loading, "Plugged in successfully.\n"));

    // The walk of a bundle names each entry, and why it stops.
    const std::string bundle = WriteFile("Open.plugin", "Plugin", "code");
    std::filesystem::permissions(
        bundle + "/Plugin", std::filesystem::perms::others_write, std::filesystem::perm_options::add);
    const auto walk = PrintedWhileDebugging([&] { EXPECT_TRUE(DirIsRootUnsafe(bundle)); });
    EXPECT_TRUE(Traced(walk, "Calling DirIsRootUnsafe on '" + bundle + "'\n"));
    // The walk writes its lines in pieces: after a skipped entry the next "Node:" follows without
    // a line break, and so does the reason for stopping after the entry that caused it.
    EXPECT_TRUE(Traced(walk, "Node: '..' (skipping)Node:"));
    EXPECT_TRUE(Traced(walk, "Node: 'Plugin'Unsafe because"));
    // Ownership is looked at before the permissions. The folder belongs to the user running the
    // test, so anyone but root is stopped by that first, and only root gets as far as the writable
    // file.
    EXPECT_TRUE(Traced(
        walk, geteuid() == 0 ? "Unsafe because file group or world writable\n" : "Unsafe because not owned by root\n"));
    const auto file = PrintedWhileDebugging([&] { EXPECT_TRUE(DirIsRootUnsafe(bundle + "/Plugin")); });
    EXPECT_TRUE(Traced(file, "Unsafe because couldn't scandir"));
}

/// The plug-ins' items for an empty selection, after the menu's own first item.
ContextualMenuItemsRef InsertPluginItems(MenuRef inMenu)
{
    // The items are inserted after item 1, so the menu needs an item of its own. The caller hands
    // the result to _ContextualMenuReleaseItems, which also takes the items out of the menu.
    OvDesc selection;
    OvInitializeDesc(&selection);
    UInt32 count = 0;
    ContextualMenuItemsRef items = nullptr;
    EXPECT_EQ(_ContextualMenuInsertItems(inMenu, 1, &selection, &count, &items), noErr);
    return items;
}

/// How many items the plug-ins add to a menu of one item, which has them no longer after.
size_t PluginCommandCount(MenuRef inMenu)
{
    const ContextualMenuItemsRef items = InsertPluginItems(inMenu);
    // The separator counts too: a plug-in with two commands gives 3. Without commands there is no
    // separator either, and the result is 0.
    const size_t added = CountMenuItems(inMenu) - 1;
    _ContextualMenuReleaseItems(items);
    return added;
}

TEST_F(MenuSuppliersTest, PluginCommandsFollowASeparatorAndGetTheirOwnID)
{
    const InstalledSamplePlugin plugin;
    const MenuRef menu = Make("Own");
    const ContextualMenuItemsRef items = InsertPluginItems(menu);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Shown(menu), (Texts { "Own", "-", "First", "Second" }));

    // Item 4 is "Second", after the menu's own item, the separator and "First". The plug-in is
    // told the ID that it gave the command, 22, and not the item's number. This has to happen
    // before the items are released.
    PxCommand command { kPxCommandFromMenu, 0, { { menu, 4 } } };
    ProcessPxCommand(&command);
    EXPECT_STREQ(getenv("SAMPLE_PLUGIN_CHOICE"), "22");
    _ContextualMenuReleaseItems(items);
    EXPECT_EQ(Shown(menu), Texts { "Own" });
}

TEST_F(MenuSuppliersTest, PluginTitlesComeInEachFormAndRecordsWithoutOneAreDropped)
{
    const InstalledSamplePlugin plugin;
    // The plug-in looks at this variable when it is asked for its commands, so it is set only
    // around the insertion. Left set, it would change what later tests see.
    setenv("SAMPLE_PLUGIN_MORE", "1", true);
    const MenuRef menu = Make("Own");
    const ContextualMenuItemsRef items = InsertPluginItems(menu);
    ASSERT_NE(items, nullptr);
    unsetenv("SAMPLE_PLUGIN_MORE");
    // Three characters of UTF-16; a separator kept without a title, and one whose title cannot be read, dropped as
    // a command whose title fails is; a record with neither title nor separator, and
    // a scripted text that is all script and language, dropped; then a scripted text with its bytes; then styled
    // texts under both of their types, with and without their script.
    EXPECT_EQ(Shown(menu), (Texts { "Own", "-", "First", "Second", "Tri", "", "Scr", "Sty", "Alt" }));
    EXPECT_TRUE(Attributes(menu, 6) & kMenuItemAttrSeparator);
    EXPECT_FALSE(Attributes(menu, 5) & kMenuItemAttrSeparator);
    _ContextualMenuReleaseItems(items);
    EXPECT_EQ(Shown(menu), Texts { "Own" });
}

TEST_F(MenuSuppliersTest, ABrokenBundleBesideAPluginIsPassedOverAndThePluginsStayLoaded)
{
    // Its information names a factory that its code does not hold.
    const std::string broken = TestFolder() + "/data/plexa/Contextual Menu Items/Broken.plugin";
    const std::string factory = "0B0B0B0B-0B0B-0B0B-0B0B-0B0B0B0B0B0B";
    std::filesystem::create_directories(broken);
    std::ofstream(broken + "/Info.xml")
        << "<plist><dict><key>KyBundleExecutable</key><string>Sample</string><key>KyPlugInFactories</key><dict><key>"
        << factory << "</key><string>MakeNothing</string></dict><key>KyPlugInTypes</key><dict>"
        << "<key>2F6522E9-3E66-11D5-80A7-003065B300BC</key><array><string>" << factory
        << "</string></array></dict></dict></plist>";
    // The code itself is that of the working sample, and only the factory's name does not match
    // it. The bundle must be complete before the next plug-in is installed, as that is when the
    // folder is searched.
    std::filesystem::copy_file(SAMPLE_PLUGIN_PATH, broken + "/Sample");
    const auto pluginCommands = [this] { return PluginCommandCount(Make("Own")); };
    const InstalledSamplePlugin plugin;
    const size_t commands = pluginCommands();
    EXPECT_GT(commands, 0u);
    // Loaded, the plug-ins are not looked for again: the one whose bundle has gone still offers its commands.
    std::filesystem::remove_all(plugin.fBundle);
    EXPECT_EQ(pluginCommands(), commands);
    // The folder is shared with the other plug-in tests, whose next reload would find this bundle
    // again.
    std::filesystem::remove_all(broken);
}

TEST_F(MenuSuppliersTest, PluginsStayLoadedUntilTheyAreReloaded)
{
    const auto pluginCommands = [this] { return PluginCommandCount(Make("Own")); };
    {
        const InstalledSamplePlugin plugin;
        EXPECT_GT(pluginCommands(), 0u);
    }
    // A plug-in has been loaded, so the reload that found none counts as loaded too: a plug-in installed after it
    // waits for the next reload.
    const InstalledSamplePlugin late(false);
    // False installs the bundle without a reload. The plug-ins found none when the first one was
    // removed, and that empty result is kept until ReloadContextualMenuPlugins searches the folder
    // again.
    EXPECT_EQ(pluginCommands(), 0u);
    ReloadContextualMenuPlugins();
    EXPECT_GT(pluginCommands(), 0u);
}

TEST_F(MenuSuppliersTest, TheHelpItemLeadsTheMenuAboveASeparatorOrFollowsItsItemsBelowOne)
{
    ContextualMenuHelp help;
    help.kyString = KYSTR("Guide");
    help.visible = true;
    const struct {
        bool hasItems;
        bool atTop;
        bool enabled;
        Texts shown;
        MenuItemIndex helpItem;
        // The prefix is the number of items put before the menu's own: the help item and its
        // separator make 2, the help item alone 1, and at the bottom it is 0. A separator is added
        // only when the menu has items to part from.
        UInt16 prefix;
    } cases[] = {
        { true, true, true, { "Guide", "-", "Own", "Other" }, 1, 2 },
        { false, true, true, { "Guide" }, 1, 1 },
        { true, false, false, { "Own", "Other", "-", "Guide" }, 4, 0 },
        { false, false, true, { "Guide" }, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasItems << c.atTop << c.enabled);
        const MenuRef menu = Own(NewMenu(0, Counted("")));
        if (c.hasItems)
            AppendMenu(menu, Counted("Own;Other"));
        const Texts before = Shown(menu);
        {
            // The block ends the object's life before the last check, as its destructor takes the
            // help item and the separator out and leaves the menu as it was.
            THelpMenuItems items;
            help.enabled = c.enabled;
            items.Add(menu, c.atTop, help);
            EXPECT_EQ(Shown(menu), c.shown);
            EXPECT_EQ(items.GetShowHelpItemNumber(), c.helpItem);
            EXPECT_EQ(items.GetPrefixItemCount(), c.prefix);
            EXPECT_EQ(IsMenuItemEnabled(menu, c.helpItem), c.enabled);
        }
        EXPECT_EQ(Shown(menu), before);
    }
}

}
