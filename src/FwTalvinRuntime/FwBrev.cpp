// Opening a design file, and building its menus and menu bars.

#include "FwTalvinRuntime/FwTalvinMenu.h"
#include "FwTalvinRuntime/FwTalvinWindow.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/PxArchive.h>
#include <Plexa/Windows.h>

#include <memory>

/// A file holds its objects in an archive or else as XML, which is read when it is first needed.
struct FwBrev {
    FwBrev() = default;
    // Two copies would share one root object, and the first to go would unload it under the other.
    FwBrev(const FwBrev&) = delete;
    ~FwBrev()
    {
        // Objects that refer to each other in a circle would outlive the last reference to the
        // root, so they are made to let go first.
        if (brevObject != nullptr)
            brevObject->Unload();
    }

    // Set only when the archive could not be used; the decoder is then null. An archived file has
    // the decoder and no URL.
    Ref<KyURLRef> brevURL;
    Ref<FwTalvinBrev> brevObject;
    // Passed on to the load, and needed for listing the names of the objects.
    bool isRunningInSimulator = false;
    Ref<PxArchiveRef> decoder;
};

namespace {

OSStatus loadBrev(FwBrev& ioBrev)
{
    // An archived file has no URL and needs no load, and a file that is already loaded is not read
    // again.
    if (ioBrev.brevURL == nullptr || ioBrev.brevObject != nullptr)
        return noErr;
    return FwTalvinBrev::Load(ioBrev.brevURL, ioBrev.isRunningInSimulator, ioBrev.brevObject);
}

/// The named object of a kind. A file without a root object gives none, and no error.
template<typename Kind>
OSStatus FindObject(FwBrev& ioBrev, KyStringRef inName, Kind*& outObject)
{
    outObject = nullptr;
    PX_PROPAGATE(loadBrev(ioBrev));
    if (ioBrev.brevObject == nullptr)
        return noErr;
    // The object is borrowed from the loaded file, so callers must not release it.
    FwObject* object = ioBrev.brevObject->getObjectNamed(inName);
    if (object == nullptr)
        return kFwRuntimeObjectNotFoundErr;
    outObject = dynamic_cast<Kind*>(object);
    // An object that exists but is of another class is told apart from a missing name by its own
    // error.
    return outObject != nullptr ? OSStatus { noErr } : OSStatus { kFwRuntimeWrongObjectTypeErr };
}

/// The named object of an archived file, when the test finds it of the kind asked for; one of another kind is
/// released, as an XML file's would not be made.
template<typename Object>
OSStatus CopyDecodedOfKind(PxArchiveRef inDecoder, KyStringRef inName, Boolean (*inIsKind)(Object), Object* outObject)
{
    KyTypeRef decoded = nullptr;
    // The decoded object comes with a reference, which passes to the caller on success. A null
    // object is passed on as null without an error.
    PX_PROPAGATE(PxArchiveCopyDecodedKyType(inDecoder, inName, &decoded));
    const auto object = static_cast<Object>(const_cast<void*>(decoded));
    if (decoded != nullptr && !inIsKind(object)) {
        KyRelease(decoded);
        return kFwRuntimeWrongObjectTypeErr;
    }
    *outObject = object;
    return noErr;
}

/// Makes the named menu's submenus those of the bar. The bar counts as changed from the first step that may change
/// it, even when that step then fails.
OSStatus InstallMenuBar(FwBrev& ioBrev, KyStringRef inName, bool& outChanged)
{
    outChanged = false;
    if (ioBrev.decoder != nullptr) {
        Ref<MenuRef> root;
        // A failure here leaves the bar untouched, so the change is flagged only afterwards, just
        // before the call that replaces the root menu.
        PX_PROPAGATE(CreateMenuFromBrev(&ioBrev, inName, root.Out()));
        outChanged = true;
        return SetRootMenu(root);
    }

    FwTalvinMenu* top = nullptr;
    PX_PROPAGATE(FindObject(ioBrev, inName, top));
    if (top == nullptr)
        return noErr;
    outChanged = true;
    ClearMenuBar();
    for (UInt32 index = 0; index < top->getItemCount(); ++index) {
        const FwTalvinMenuItem* item = top->getItemAtIndex(index);
        // Items that are null or have no submenu are skipped, as they have nothing to show in the
        // bar.
        if (const Ref<MenuRef> menu = item != nullptr ? item->instantiateSubmenu() : nullptr) {
            // Item 0 stands for the menu as a whole, so a disabled item gives a disabled title.
            if (item->disabled())
                DisableMenuItem(menu, 0);
            // Inserting before menu ID 0 appends, which keeps the menus in the order of the file.
            InsertMenu(menu, 0);
        }
    }
    return noErr;
}

// The names of the file's root objects, limited to one type when a type is given. It answers only
// for an XML file in the simulator, and gives null in place of an empty array, so a caller that
// gets an array may read its first entry.
Ref<KyMutableArrayRef> CopyTopLevelNames(FwBrev& ioBrev, std::optional<FwObjectType> inType)
{
    if (loadBrev(ioBrev) != noErr || !ioBrev.isRunningInSimulator || ioBrev.brevObject == nullptr)
        return nullptr;
    const auto all = ioBrev.brevObject->getRootObjects();
    const auto names = MakeMutableArray();
    for (const KyTypeRef name : ValuesOfArray(all)) {
        // Without a type the object is not looked up at all.
        const bool wanted =
            !inType || ioBrev.brevObject->getObjectNamed(KyCast<KyStringRef>(name))->getObjectType() == *inType;
        if (wanted && !AppendValue(names, name))
            return nullptr;
    }
    return KyArrayGetCount(names) != 0 ? names : nullptr;
}

}

OSStatus CreateBrevReference(KyStringRef inBrevName, FwBrevRef* outBrevRef)
try {
    return CreateBrevReferenceWithKyBundle(KyBundleGetMainBundle(), inBrevName, outBrevRef);
}
PX_CATCH(memFullErr)

OSStatus CreateBrevReferenceWithKyBundle(KyBundleRef inBundle, KyStringRef inBrevName, FwBrevRef* outBrevRef)
try {
    // The "brev" resource is a folder, to whose URL the name of the archive or of the XML file is
    // appended later.
    const auto url = Adopted(KyBundleCopyResourceURL(inBundle, inBrevName, KYSTR("brev"), nullptr));
    return url != nullptr ? CreateBrevReferenceFromURLInSimulator(url, outBrevRef, false)
                          : kFwRuntimeBrevFileMissingErr;
}
PX_CATCH(memFullErr)

OSStatus CreateBrevReferenceFromURLInSimulator(KyURLRef inURL, FwBrevRef* outBrevRef, Boolean inSimulator)
try {
    *outBrevRef = nullptr;
    if (inURL == nullptr)
        return kFwRuntimeBrevFileMissingErr;
    const auto file = [=](KyStringRef inName) {
        return Adopted(KyURLCreateCopyAppendingPathComponent(nullptr, inURL, inName, false));
    };

    // A reference without the URL of either file would hold neither form: every later call would find nothing.
    const auto archiveURL = file(KYSTR("objects.afw"));
    if (archiveURL == nullptr)
        return memFullErr;
    auto brev = std::make_unique<FwBrev>();
    brev->isRunningInSimulator = inSimulator;
    Ref<KyDataRef> archive;
    SInt32 error = noErr;
    // Tries the archive first. Failing to read it and failing to decode it both lead to the XML
    // file.
    if (!KyURLCreateDataAndPropertiesFromResource(nullptr, archiveURL, archive.Out(), nullptr, nullptr, &error)
        || PxArchiveCreateForDecoding(archive, 0, brev->decoder.Out()) != noErr) {
        // Only the URL is noted here. Whether the XML can be read shows at the first call that
        // needs an object, and not in the result of this one.
        brev->brevURL = file(KYSTR("objects.xfw"));
        if (brev->brevURL == nullptr)
            return memFullErr;
    }
    *outBrevRef = brev.release();
    return noErr;
}
PX_CATCH(memFullErr)

void DisposeBrevReference(FwBrevRef inBrevRef)
{
    // A null reference is allowed, as deleting null does nothing. The destructor unloads the
    // objects of an XML file.
    delete inBrevRef;
}

OSStatus CreateWindowFromBrev(FwBrevRef inBrevRef, KyStringRef inName, WindowRef* outWindow)
try {
    *outWindow = nullptr;
    if (inBrevRef->decoder != nullptr)
        return CopyDecodedOfKind(inBrevRef->decoder, inName, IsValidWindowPtr, outWindow);
    FwTalvinWindow* window = nullptr;
    PX_PROPAGATE(FindObject(*inBrevRef, inName, window));
    // The caller becomes the owner of the new window. It stays null, without an error, when the
    // file has no root object.
    if (window != nullptr)
        *outWindow = window->instantiate().Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateMenuFromBrev(FwBrevRef inBrevRef, KyStringRef inName, MenuRef* outMenuRef)
try {
    *outMenuRef = nullptr;
    if (inBrevRef->decoder != nullptr)
        return CopyDecodedOfKind(inBrevRef->decoder, inName, IsValidMenu, outMenuRef);
    FwTalvinMenu* menu = nullptr;
    PX_PROPAGATE(FindObject(*inBrevRef, inName, menu));
    // Holds the menu until it is complete, so that a failure returns with the result still null.
    Ref<MenuRef> made;
    if (menu != nullptr)
        PX_PROPAGATE(menu->instantiate(made));
    *outMenuRef = made.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateMenuBarFromBrev(FwBrevRef inBrevRef, KyStringRef inName, MenuBarHandle* outMenuBar)
try {
    *outMenuBar = nullptr;
    // The file's bar is built in the live menu bar, since the steps work on that one. The current
    // list is therefore copied first and put back below; this copy is disposed of on return.
    const Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());
    bool changed = false;
    const OSStatus status = InstallMenuBar(*inBrevRef, inName, changed);
    if (changed) {
        // The new bar must be copied before the old one is restored, and only a complete one is
        // given out.
        if (status == noErr)
            *outMenuBar = GetMenuBar();
        // Runs after a failure too, as the bar may then be cleared or half filled.
        SetMenuBar(saved);
    }
    return status;
}
PX_CATCH(memFullErr)

OSStatus SetMenuBarFromBrev(FwBrevRef inBrevRef, KyStringRef inName)
try {
    bool changed = false;
    const OSStatus status = InstallMenuBar(*inBrevRef, inName, changed);
    // The bar is redrawn only when it was changed completely; a file without a root object leaves
    // it as it was.
    if (changed && status == noErr)
        DrawMenuBar();
    return status;
}
PX_CATCH(memFullErr)

KyArrayRef GetTopLevelObjectsFromBrevRef(FwBrevRef inBrevRef)
try {
    Ref<KyMutableArrayRef> names = CopyTopLevelNames(*inBrevRef, std::nullopt);
    // The result is already null in this case; the message only tells the developer why.
    if (!inBrevRef->isRunningInSimulator)
        PX_DEBUG_MESSAGE("GetTopLevelObjectsFromBrevRef not available outside of simulator");
    return names.Leak();
}
PX_CATCH(nullptr)

KyArrayRef GetWindowNamesFromBrevRef(FwBrevRef inBrevRef)
try {
    return CopyTopLevelNames(*inBrevRef, FwTalvinWindowType).Leak();
}
PX_CATCH(nullptr)

KyStringRef GetMainMenuNameFromBrevRef(FwBrevRef inBrevRef)
try {
    const auto names = CopyTopLevelNames(*inBrevRef, FwTalvinMenuType);
    // The main menu is simply the first root object that is a menu. Its name is retained because
    // the array that holds it is released on return.
    return names != nullptr ? Retained(KyCast<KyStringRef>(KyArrayGetValueAtIndex(names, 0))).Leak() : nullptr;
}
PX_CATCH(nullptr)
