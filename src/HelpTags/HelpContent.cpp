// Help content of views, windows, menu items and menu titles: stored as the objects' own properties or supplied by
// callbacks, handed to the tag engine with a provider that knows where to give it back, and turned into text.

#include "HelpTags/HelpContent.h"
#include "Events/EventParameters.h"
#include "HelpTags/HelpTagEngine.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/KyBundle.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/International.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuProperties.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <cstring>

namespace {

// The first four constants are the tags of the properties kept on the objects. 'help' holds a
// whole HMHelpContentRec. 'hcal' holds the callback of a view, a window or a menu title. 'hcmi'
// holds a menu's item callback under a tag of its own, because title and item callbacks both sit
// on item 0 and would overwrite each other. 'hevt' holds the dispose handler and so marks it as
// installed.
constexpr OSType kHelpContentTag = 'help';
constexpr OSType kHelpCallbackTag = 'hcal';
constexpr OSType kHelpMenuItemCallbackTag = 'hcmi';
constexpr OSType kHelpEventHandlerTag = 'hevt';
constexpr ResType kStringListType = 'STR#';
constexpr ResType kStringType = 'STR ';
constexpr ResType kTextType = 'TEXT';
// Item 0 stands for the menu itself. The title's content, both menu callbacks and the dispose
// handler record are stored there, so setting help content for item 0 sets the content of the
// title.
constexpr MenuItemIndex kTitleItem = 0;
constexpr Point kNoMouse { 0, 0 };

/// The object that content belongs to.
struct HelpObject {
    // Decides which of the other fields counts. The property methods below treat any kind but view
    // and window as a menu, so an object made with the menu title kind works on `menu` and `item`
    // too.
    UInt32 kind;
    ControlRef control = nullptr;
    WindowRef window = nullptr;
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;

    static HelpObject Control(ControlRef inControl) { return { kHelpProviderControl, inControl }; }
    static HelpObject Window(WindowRef inWindow) { return { kHelpProviderWindow, nullptr, inWindow }; }
    static HelpObject MenuItem(MenuRef inMenu, MenuItemIndex inItem)
    {
        return { kHelpProviderMenuItem, nullptr, nullptr, inMenu, inItem };
    }

    // Fails when the object has no such property, which callers take as "nothing stored". The size
    // has to be that of the type stored under the tag.
    OSStatus Get(OSType inTag, ByteCount inSize, void* outData) const
    {
        switch (kind) {
        case kHelpProviderControl: return GetControlSystemProperty(control, inTag, UInt32(inSize), nullptr, outData);
        case kHelpProviderWindow: return GetWindowSystemProperty(window, inTag, inSize, nullptr, outData);
        default: return GetMenuItemSystemProperty(menu, item, inTag, inSize, nullptr, outData);
        }
    }

    OSStatus Set(OSType inTag, ByteCount inSize, const void* inData) const
    {
        switch (kind) {
        case kHelpProviderControl: return SetControlSystemProperty(control, inTag, UInt32(inSize), inData);
        case kHelpProviderWindow: return SetWindowSystemProperty(window, inTag, inSize, inData);
        default: return SetMenuItemSystemProperty(menu, item, inTag, inSize, inData);
        }
    }

    OSStatus Remove(OSType inTag) const
    {
        switch (kind) {
        case kHelpProviderControl: return RemoveControlSystemProperty(control, inTag);
        case kHelpProviderWindow: return RemoveWindowSystemProperty(window, inTag);
        default: return RemoveMenuItemSystemProperty(menu, item, inTag);
        }
    }

    // Adds the persistent attribute and clears none. The result is not looked at: content that was
    // stored stays stored even if the attribute could not be changed.
    void MarkPersistent(OSType inTag) const
    {
        switch (kind) {
        case kHelpProviderControl:
            ChangeControlSystemPropertyAttributes(control, inTag, kControlPropertyPersistent, 0);
            break;
        case kHelpProviderWindow:
            ChangeWindowSystemPropertyAttributes(window, inTag, kWindowPropertyPersistent, 0);
            break;
        default: ChangeMenuItemSystemPropertyAttributes(menu, item, inTag, kMenuPropertyPersistent, 0); break;
        }
    }

    template<typename T>
    T GetPointer(OSType inTag) const
    {
        // A property that is missing or cannot be read comes back as null, so callers test the
        // pointer and need no status. The second T {} also drops anything a failed read may have
        // left in `value`.
        T value {};
        return Get(inTag, sizeof(value), &value) == noErr ? value : T {};
    }

    /// The object for the tag's provider test: item menus count as their menu.
    void* Identity() const
    {
        return kind == kHelpProviderControl ? static_cast<void*>(control)
            : kind == kHelpProviderWindow   ? static_cast<void*>(window)
                                            : static_cast<void*>(menu);
    }
};

KyStringRef StringAt(const HMHelpContent& inSlot)
{
    KyStringRef string = nullptr;
    // Copying the bytes works at any alignment of the field in the record. The reference is
    // borrowed: it is not retained here, and the record keeps whatever claim it had on the string.
    memcpy(&string, &inSlot.u.tagKyString, sizeof(string));
    return string;
}

void SetStringAt(HMHelpContent& ioSlot, KyStringRef inString)
{
    memcpy(&ioSlot.u.tagKyString, &inString, sizeof(inString));
}

// These two types carry a string reference that has to be copied, retained and released with the
// record. The test guards the string accessors, since the same bytes of the union mean something
// else for other types.
bool HoldsString(const HMHelpContent& inSlot)
{
    return inSlot.contentType == kHMKyStringContent || inSlot.contentType == kHMKyStringLocalizedContent;
}

// Tells content that may need disposing from content that does not. Strings and edit records refer
// to memory outside the record, while Pascal strings and resource numbers lie within it. One such
// slot is enough to make the whole record dynamic.
bool IsDynamicContent(const HMHelpContentRec& inContent)
{
    for (const HMHelpContent& slot : inContent.content) {
        if (HoldsString(slot) || slot.contentType == kHMTEHandleContent)
            return true;
    }
    return false;
}

KyStringRef TextFromBytes(const UInt8* inBytes, size_t inCount)
{
    // The bytes are read in the application's text encoding. The new string belongs to the caller,
    // and it is null if the bytes cannot be converted.
    return KyStringCreateWithBytes(nullptr, inBytes, KyIndex(inCount), GetApplicationTextEncoding(), false);
}

/// Locks a handle for the conversion and puts its state back.
template<typename Read>
KyStringRef FromHandle(Handle inHandle, Read inRead)
{
    // A handle can be valid and still point to nothing, as a purged or emptied one does, so both
    // levels are tested. This also lets callers pass the result of GetResource straight in.
    if (inHandle == nullptr || *inHandle == nullptr)
        return nullptr;
    // Creating a string allocates memory, which could move an unlocked block and leave `bytes`
    // pointing at its old place. Restoring the saved state, instead of simply unlocking, keeps a
    // handle locked that was locked before the call.
    const SInt8 state = HGetState(inHandle);
    HLock(inHandle);
    const ByteSpan bytes(reinterpret_cast<const UInt8*>(*inHandle), size_t(GetHandleSize(inHandle)));
    KyStringRef text = inRead(bytes);
    HSetState(inHandle, state);
    return text;
}

/// A length-prefixed string, cut to the bytes that there are.
KyStringRef PascalText(ByteSpan inBytes)
{
    if (inBytes.empty())
        return nullptr;
    // The length byte may claim more than the block holds. For the three bytes 5, 'H', 'i' the
    // length is min(5, 2) = 2 and the text is "Hi".
    const size_t length = std::min<size_t>(inBytes[0], inBytes.size() - 1);
    return TextFromBytes(inBytes.data() + 1, length);
}

/// Entry `inIndex`, from 1, of a string list: a count, then length-prefixed strings.
KyStringRef StringListEntry(ByteSpan inBytes, SInt16 inIndex)
{
    BigEndianReader reader(inBytes);
    const UInt16 count = reader.Read<UInt16>();
    // An index below 1 or above the count gives no text. The Ok() test comes first because a block
    // shorter than the two count bytes leaves no usable count.
    if (!reader.Ok() || inIndex < 1 || inIndex > count)
        return nullptr;
    // Steps over the entries before the wanted one by reading a length byte and then that many
    // bytes. For index 3 the loop runs for entries 1 and 2 and leaves the reader at the length
    // byte of the third. A list that ends early stops the walk.
    for (SInt16 entry = 1; entry < inIndex; ++entry) {
        reader.ReadBytes(reader.Read<UInt8>());
        if (!reader.Ok())
            return nullptr;
    }
    const UInt8 length = reader.Read<UInt8>();
    const ByteSpan text = reader.ReadBytes(length);
    // One test covers both the length and the text read above, so an entry that runs past the end
    // of the resource gives null and not a shortened string. PascalText, in contrast, cuts.
    return reader.Ok() ? TextFromBytes(text.data(), text.size()) : nullptr;
}

KyStringRef EditRecordText(TEHandle inRecord)
{
    if (inRecord == nullptr || *inRecord == nullptr)
        return nullptr;
    // The record's own length decides how much of the text handle counts, held between zero and
    // the handle's size. With a 32-byte handle, a teLength of 10 gives 10 bytes, 40 gives 32, and
    // -1 gives an empty string.
    const SInt16 length = (**inRecord).teLength;
    return FromHandle((**inRecord).hText, [&](ByteSpan inBytes) {
        return TextFromBytes(inBytes.data(), std::min<size_t>(size_t(std::max<SInt16>(length, 0)), inBytes.size()));
    });
}

// Gives a new string that the caller must release, or null when the slot has no text or a type not
// handled here. Stored strings are copied and not handed out, so the result outlives the content
// record.
KyStringRef SlotText(const HMHelpContent& inSlot)
{
    switch (inSlot.contentType) {
    case kHMKyStringContent:
        return StringAt(inSlot) != nullptr ? KyStringCreateCopy(nullptr, StringAt(inSlot)) : nullptr;
    case kHMKyStringLocalizedContent:
        if (StringAt(inSlot) == nullptr)
            return nullptr;
        // The string serves both as the key and as the fallback value, so a key without a
        // translation in the main bundle is shown as it stands.
        return KyBundleCopyLocalizedString(KyBundleGetMainBundle(), StringAt(inSlot), StringAt(inSlot), nullptr);
    case kHMPascalStrContent: return TextFromBytes(inSlot.u.tagString + 1, inSlot.u.tagString[0]);
    case kHMStringResContent: {
        HMStringResType entry {};
        memcpy(&entry, &inSlot.u.tagStringRes, sizeof(entry));
        // A list that is not found arrives as a null handle, which FromHandle turns into no text.
        // The handle is not released here, as it belongs to the resource file it came from.
        return FromHandle(GetResource(kStringListType, entry.hmmResID),
            [&](ByteSpan inBytes) { return StringListEntry(inBytes, entry.hmmIndex); });
    }
    case kHMStrResContent: {
        SInt16 id = 0;
        memcpy(&id, &inSlot.u.tagStrRes, sizeof(id));
        return FromHandle(GetResource(kStringType, id), PascalText);
    }
    case kHMTextResContent: {
        SInt16 id = 0;
        memcpy(&id, &inSlot.u.tagTextRes, sizeof(id));
        const Handle text = GetResource(kTextType, id);
        PX_REQUIRE(text != nullptr, "CreateHelpText_NoTextResource", KyStringRef { nullptr });
        return FromHandle(text, [](ByteSpan inBytes) { return TextFromBytes(inBytes.data(), inBytes.size()); });
    }
    case kHMTEHandleContent: {
        TEHandle record = nullptr;
        memcpy(&record, &inSlot.u.tagTEHandle, sizeof(record));
        return EditRecordText(record);
    }
    default: return nullptr;
    }
}

bool IsMenuKind(UInt32 inKind)
{
    return inKind == kHelpProviderMenuTitle || inKind == kHelpProviderMenuItem;
}

/// Whether the tag on screen belongs to the object; item and title tags of one menu both belong to it.
bool IsTagForProviderVisible(UInt32 inKind, void* inObject)
{
    const HMContentProviderRef current = HMGetCurrentTagProvider();
    if (current == nullptr)
        return false;
    // The base kind is compared, without the from-property flag, so a tag is recognized whether
    // its content came from a callback or from the stored property.
    const UInt32 kind = ProviderBaseKind(current);
    // Menus are compared without their item number. If item 5 of a menu shows its tag, a question
    // about item 2 of that menu is answered with true as well.
    if (IsMenuKind(inKind))
        return IsMenuKind(kind) && current->data.menuProvider.menu == inObject;
    if (inKind == kHelpProviderWindow)
        return kind == kHelpProviderWindow && current->data.window == inObject;
    return kind == kHelpProviderControl && current->data.control == inObject;
}

void HideTagForProvider(UInt32 inKind, void* inObject)
{
    if (IsTagForProviderVisible(inKind, inObject))
        HMHideTag();
}

// The record that comes back holds the same string references as the stored property, not retained
// ones. Releasing its strings therefore releases the object's own, which may be done once and only
// when the property is being replaced, removed or going away.
std::optional<HMHelpContentRec> StoredContent(const HelpObject& inObject)
{
    HMHelpContentRec content {};
    if (inObject.Get(kHelpContentTag, sizeof(content), &content) != noErr)
        return std::nullopt;
    return content;
}

// Gives up the strings but leaves the property in place, now with stale references. It is meant
// for an object on its way out, as in the dispose handlers below. Replacing content goes through
// SetContent.
void ReleaseStoredStrings(const HelpObject& inObject)
{
    if (const auto content = StoredContent(inObject))
        ReleaseContentStrings(*content);
}

OSStatus ViewDisposed(EventHandlerCallRef, EventRef inEvent, void*)
{
    ControlRef control = nullptr;
    if (PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typeControlRef, control)) == noErr) {
        // The tag is hidden while the view and its strings still exist, and the strings are
        // released after that. The answer below is eventNotHandledErr, so that disposal goes on to
        // the other handlers.
        HideTagForProvider(kHelpProviderControl, control);
        ReleaseStoredStrings(HelpObject::Control(control));
    }
    return eventNotHandledErr;
}

OSStatus WindowClosed(EventHandlerCallRef, EventRef inEvent, void*)
{
    WindowRef window = nullptr;
    if (PX_VERIFY(ReadParam(inEvent, kEventParamDirectObject, typeWindowRef, window)) == noErr) {
        HideTagForProvider(kHelpProviderWindow, window);
        ReleaseStoredStrings(HelpObject::Window(window));
    }
    return eventNotHandledErr;
}

OSStatus MenuDestroyed(EventHandlerCallRef, EventRef, void* inMenu)
{
    // The menu comes from the handler's user data, set at installation, and not from the event.
    // The walk starts at 0 so that the title's content is released along with that of the items.
    const auto menu = static_cast<MenuRef>(inMenu);
    HideTagForProvider(kHelpProviderMenuItem, menu);
    for (const MenuItemIndex item : Through<MenuItemIndex>(0, CountMenuItems(menu)))
        ReleaseStoredStrings(HelpObject::MenuItem(menu, item));
    return eventNotHandledErr;
}

/// Installed once per object, below the application's handlers, so that the owned strings go with the object. A
/// handler that cannot be installed or recorded answers its status: content stored without it would never be given
/// back.
OSStatus InstallDisposeHandler(const HelpObject& inObject)
{
    // A menu needs one handler for all its items, as MenuDestroyed walks them itself. Setting
    // content on items 2 and 5 records a single handler on item 0. A title object already names
    // item 0 and finds the same record.
    const HelpObject holder =
        inObject.kind == kHelpProviderMenuItem ? HelpObject::MenuItem(inObject.menu, kTitleItem) : inObject;
    // The recorded handler is the mark that the work is done. Requests come here again and again
    // for the same object, and a second handler would release the stored strings a second time on
    // disposal.
    if (holder.GetPointer<EventHandlerRef>(kHelpEventHandlerTag) != nullptr)
        return noErr;
    static constexpr EventTypeSpec kViewDispose { kEventClassControl, kEventControlDispose };
    static constexpr EventTypeSpec kWindowClose { kEventClassWindow, kEventWindowClosed };
    static constexpr EventTypeSpec kMenuDestruct { kEventClassPxObject, kEventPxObjectDestruct };
    EventHandlerRef handler = nullptr;
    OSStatus status = noErr;
    switch (holder.kind) {
    case kHelpProviderControl:
        status = InstallToolboxEventHandler(
            GetControlEventTarget(holder.control), ViewDisposed, 1, &kViewDispose, nullptr, &handler);
        break;
    case kHelpProviderWindow:
        status = InstallToolboxEventHandler(
            GetWindowEventTarget(holder.window), WindowClosed, 1, &kWindowClose, nullptr, &handler);
        break;
    default:
        status = InstallToolboxEventHandler(
            GetMenuEventTarget(holder.menu), MenuDestroyed, 1, &kMenuDestruct, holder.menu, &handler);
        break;
    }
    // An installation that reports success but yields no handler counts as out of memory, since
    // there would be nothing to record under the tag.
    if (status != noErr || handler == nullptr)
        return status != noErr ? status : memFullErr;
    // Without the record a later call would install another handler, so one that cannot be
    // recorded is taken out again.
    if (const OSStatus stored = holder.Set(kHelpEventHandlerTag, sizeof(handler), &handler); stored != noErr) {
        RemoveEventHandler(handler);
        return stored;
    }
    return noErr;
}

// Replaces the stored content, or removes it when `inContent` is null. The object gets its own
// copies of the strings and the caller keeps its own. On failure the earlier content stays stored
// and its strings stay alive.
OSStatus SetContent(const HelpObject& inObject, const HMHelpContentRec* inContent)
{
    // Both are read before anything changes: after Set or Remove the property no longer tells
    // which strings the object used to own.
    const std::optional<HMHelpContentRec> earlier = StoredContent(inObject);
    const bool tagShowing = IsTagForProviderVisible(inObject.kind, inObject.Identity());
    if (inContent != nullptr) {
        StartObservingEvents();
        // The handler comes before the copy, so that a failure here leaves no strings to release.
        if (const OSStatus status = InstallDisposeHandler(inObject); status != noErr) {
            PX_REPORT("SetContent_CannotWatchDisposal", nullptr, status);
            return status;
        }
        HMHelpContentRec copy {};
        if (!CopyHelpContent(*inContent, copy))
            return memFullErr;
        if (const OSStatus status = inObject.Set(kHelpContentTag, sizeof(copy), &copy); status != noErr) {
            PX_REPORT("SetContent_CannotStore", nullptr, status);
            ReleaseContentStrings(copy);
            return status;
        }
        inObject.MarkPersistent(kHelpContentTag);
        // A view's visible tag is updated in place. The rectangle is filled in on the local copy
        // after the content was stored, so the property keeps its zero rectangle and later
        // requests work out the view's bounds afresh.
        if (inObject.kind == kHelpProviderControl && tagShowing) {
            NormalizeHotRect(inObject.control, copy.absHotRect);
            UpdateCurrentHelpTagContent(copy);
        }
    } else {
        const OSStatus status = inObject.Remove(kHelpContentTag);
        // Removing content that was not there counts as success, so clearing an object twice does
        // no harm.
        if (status != noErr && status != controlPropertyNotFoundErr)
            return status;
        if (inObject.kind == kHelpProviderControl && tagShowing)
            HMHideTag();
    }
    // Released last, once the new content is in place. A caller may pass back a record it got from
    // GetContent, whose strings are these very ones, and they must live until they have been
    // copied.
    if (earlier)
        ReleaseContentStrings(*earlier);
    return noErr;
}

OSStatus GetContent(const HelpObject& inObject, HMHelpContentRec* outContent)
{
    if (outContent == nullptr)
        return paramErr;
    // The strings in the result still belong to the object and are not retained. The caller must
    // not release them, and must retain or copy those it wants to keep beyond the next change of
    // the content or the end of the object.
    return inObject.Get(kHelpContentTag, sizeof(*outContent), outContent);
}

template<typename Callback>
OSStatus InstallCallback(const HelpObject& inObject, OSType inTag, Callback inProc)
{
    StartObservingEvents();
    if (inProc == nullptr) {
        // A null callback uninstalls the present one. The current tag is disposed of first, so
        // that content supplied by the outgoing callback does not stay on screen.
        DisposeCurrentHelpTag(true, 0);
        const OSStatus status = inObject.Remove(inTag);
        return status == controlPropertyNotFoundErr ? OSStatus(noErr) : status;
    }
    return inObject.Set(inTag, sizeof(inProc), &inProc);
}

template<typename Callback>
OSStatus GetCallback(const HelpObject& inObject, OSType inTag, Callback* outProc)
{
    // An object without a callback gives null together with noErr, so callers have to test the
    // pointer and not the status.
    PX_REQUIRE(outProc != nullptr, "GetCallback_NullOutput", OSStatus { paramErr });
    *outProc = inObject.GetPointer<Callback>(inTag);
    return noErr;
}

/// The outputs start as nothing provided; a missing one is refused.
bool StartRequest(HMContentProviderRef* outProvider, HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
{
    if (!PX_CHECK(outProvider != nullptr && outProvided != nullptr && outContent != nullptr))
        return false;
    *outProvider = nullptr;
    *outProvided = kHMContentNotProvided;
    return true;
}

/// Gives content back by the provider's kind exactly: content read from a property still belongs to its object.
void GiveContentBack(const OpaqueHMContentProviderRef* inProvider, HMHelpContentRec* ioContent)
{
    if (IsDynamicContent(*ioContent)) {
        HMContentProvidedType provided = kHMContentNotProvided;
        // The switch is on the full kind. A view's content read from its property has the
        // from-property flag set, matches no case and is left alone, because its strings are still
        // the stored ones. Content from a callback goes back to that callback with
        // kHMDisposeContent.
        switch (inProvider->kind) {
        case kHelpProviderMenuTitle:
            if (inProvider->callback.menuTitle != nullptr)
                inProvider->callback.menuTitle(
                    inProvider->data.menuProvider.menu, kHMDisposeContent, &provided, ioContent);
            break;
        case kHelpProviderMenuItem:
            if (inProvider->callback.menuItem != nullptr) {
                // The item callback takes tracking data, which the provider does not keep, so the
                // menu is asked for its present state. The structure starts zeroed in case the
                // menu cannot answer.
                MenuTrackingData tracking {};
                GetMenuTrackingData(inProvider->data.menuProvider.menu, &tracking);
                inProvider->callback.menuItem(&tracking, kHMDisposeContent, &provided, ioContent);
            }
            break;
        case kHelpProviderWindow:
            if (inProvider->callback.window != nullptr)
                inProvider->callback.window(inProvider->data.window, kNoMouse, kHMDisposeContent, &provided, ioContent);
            break;
        case kHelpProviderControl:
            if (inProvider->callback.control != nullptr)
                inProvider->callback.control(
                    inProvider->data.control, kNoMouse, kHMDisposeContent, &provided, ioContent);
            break;
        // Such a provider has no callback to ask. The strings are released directly, so whoever
        // attaches this kind to content must own a reference to each string in it.
        case kHelpProviderDisplayTag: ReleaseContentStrings(*ioContent); break;
        default: break;
        }
    }
}

OpaqueHMContentProviderRef ProviderFor(UInt32 inKind, const HelpObject& inObject, void* inCallback)
{
    OpaqueHMContentProviderRef provider { inKind, 1, {}, {} };
    // Chosen by the object's kind, since `inKind` may carry the from-property flag and would then
    // match no case.
    switch (inObject.kind) {
    case kHelpProviderControl: provider.data.control = inObject.control; break;
    case kHelpProviderWindow: provider.data.window = inObject.window; break;
    default: provider.data.menuProvider = { inObject.menu, inObject.item }; break;
    }
    // The pointer is written through the `control` member whatever the kind, and GiveContentBack
    // reads it through the member for its own kind. This depends on the callback members sharing
    // their storage.
    provider.callback.control = reinterpret_cast<HMControlContentUPP>(inCallback);
    return provider;
}

/// Makes the provider of content that was provided, or gives the content back when it cannot be made.
OSStatus FinishRequest(UInt32 inKind, const HelpObject& inObject, void* inCallback, HMContentProviderRef* outProvider,
    HMHelpContentRec* ioContent)
{
    // Built as a local first, so that there is a provider to give the content back through even
    // when the allocation fails. The heap copy uses malloc because _HMReleaseProvider uses free.
    const OpaqueHMContentProviderRef made = ProviderFor(inKind, inObject, inCallback);
    auto* provider = static_cast<HMContentProviderRef>(malloc(sizeof(OpaqueHMContentProviderRef)));
    if (provider == nullptr) {
        PX_REPORT("FinishRequest_NoMemory", nullptr, memFullErr);
        GiveContentBack(&made, ioContent);
        return memFullErr;
    }
    // An object with nothing but a callback has had no handler installed by SetContent. It needs
    // one now, because the provider points at the object and the tag must be hidden when the
    // object goes.
    if (const OSStatus status = InstallDisposeHandler(inObject); status != noErr) {
        free(provider);
        GiveContentBack(&made, ioContent);
        return status;
    }
    *provider = made;
    *outProvider = provider;
    return noErr;
}

/// Falls back on the stored content when the callback gave none.
void ReadStored(
    const HelpObject& inObject, UInt32& ioKind, HMContentProvidedType* ioProvided, HMHelpContentRec* outContent)
{
    // Any answer other than "not provided" stands, so a callback can also keep the stored content
    // from being used.
    if (*ioProvided != kHMContentNotProvided)
        return;
    if (inObject.Get(kHelpContentTag, sizeof(*outContent), outContent) != noErr)
        return;
    // The flag records that the strings belong to the object. Without it GiveContentBack would ask
    // the callback to dispose of content that it did not supply.
    ioKind |= kHelpProviderFromProperty;
    *ioProvided = kHMContentProvided;
}

bool IsZero(const Rect& inRect);

/// What every request does: ask the callback, fall back on the stored content, give a zero hot rectangle the
/// object's own, and make the provider.
template<typename Callback, typename Ask, typename Normalize>
OSStatus Request(const HelpObject& inStore, const HelpObject& inOwner, UInt32 inKind, Callback inCallback, Ask inAsk,
    Normalize inNormalize, HMContentProviderRef* outProvider, HMContentProvidedType* outProvided,
    HMHelpContentRec* outContent)
{
    if (!StartRequest(outProvider, outProvided, outContent))
        return paramErr;
    // A local copy, because ReadStored may add the from-property flag, and the provider made at
    // the end has to carry it.
    UInt32 kind = inKind;
    if (inCallback != nullptr)
        PX_TRY(inAsk(), "Request_CallbackFailed");
    ReadStored(inStore, kind, outProvided, outContent);
    // Having no help is not an error: the caller gets noErr with a null provider, and there is
    // nothing to release.
    if (*outProvided != kHMContentProvided)
        return noErr;
    const auto callback = reinterpret_cast<void*>(inCallback);
    if (IsZero(outContent->absHotRect)) {
        // On failure the caller gets no provider, so it could not return the content itself. A
        // temporary provider gives it back here, with the flag in `kind` still protecting stored
        // strings.
        if (const OSStatus status = inNormalize(outContent->absHotRect); status != noErr) {
            const OpaqueHMContentProviderRef stand = ProviderFor(kind, inOwner, callback);
            GiveContentBack(&stand, outContent);
            return status;
        }
    }
    return FinishRequest(kind, inOwner, callback, outProvider, outContent);
}

Rect ViewGlobalBounds(ControlRef inControl)
{
    Rect bounds {};
    if (_IsControlCompositingEnabled(inControl)) {
        PxRect frame {};
        PxViewGetBounds(inControl, &frame);
        // With no target view the conversion ends in window coordinates, which the
        // window-to-global step below expects.
        PxViewConvertRect(&frame, inControl, nullptr);
        // Rect runs top, left, bottom, right. A frame at x 10, y 20 with width 100 and height 30
        // becomes 20, 10, 50, 110.
        bounds = { ToCoordinate(frame.origin.y), ToCoordinate(frame.origin.x),
            ToCoordinate(frame.origin.y + frame.size.height), ToCoordinate(frame.origin.x + frame.size.width) };
        PlexkitWindowToGlobalRect(GetControlOwner(inControl), &bounds);
        return bounds;
    }
    // Without compositing the bounds are in the coordinates of the port the view draws in, so that
    // port converts them. If there is no port they are returned unconverted.
    GetControlBounds(inControl, &bounds);
    GrafPtr port = nullptr;
    _PxViewGetSkPort(inControl, &port);
    if (port != nullptr)
        SkLocalToGlobalRect(port, &bounds);
    return bounds;
}

bool IsZero(const Rect& inRect)
{
    // Stands for "no hot rectangle given". An empty rectangle elsewhere, such as 5, 5, 5, 5, does
    // not count and is kept as supplied.
    return inRect.top == 0 && inRect.left == 0 && inRect.bottom == 0 && inRect.right == 0;
}

} // namespace

void NormalizeHotRect(ControlRef inControl, Rect& ioHotRect)
{
    if (IsZero(ioHotRect))
        ioHotRect = ViewGlobalBounds(inControl);
}

// On true, `outCopy` owns its strings and must be paired with ReleaseContentStrings. On false, its
// strings are already released and it must not be used. Other slot types are copied bit by bit, so
// an edit record handle is shared with the source. The two records must be distinct, as the check
// compares them.
bool CopyHelpContent(const HMHelpContentRec& inSource, HMHelpContentRec& outCopy)
{
    memcpy(&outCopy, &inSource, sizeof(outCopy));
    for (HMHelpContent& slot : outCopy.content) {
        if (HoldsString(slot) && StringAt(slot) != nullptr)
            SetStringAt(slot, KyStringCreateCopy(nullptr, StringAt(slot)));
    }
    // A string that memory could not copy would leave the content without its text.
    const auto lost = [&](size_t inSlot) {
        return HoldsString(inSource.content[inSlot]) && StringAt(inSource.content[inSlot]) != nullptr
            && StringAt(outCopy.content[inSlot]) == nullptr;
    };
    if (!lost(kHMMinimumContentIndex) && !lost(kHMMaximumContentIndex))
        return true;
    // If one slot was copied and the other was not, this releases the one that succeeded. The null
    // left by the failed copy is skipped.
    ReleaseContentStrings(outCopy);
    return false;
}

// Shares the strings instead of copying them, for a second holder of the same record. It is
// balanced by one call to ReleaseContentStrings.
void RetainContentStrings(const HMHelpContentRec& inContent)
{
    for (const HMHelpContent& slot : inContent.content) {
        if (HoldsString(slot) && StringAt(slot) != nullptr)
            KyRetain(StringAt(slot));
    }
}

void ReleaseContentStrings(const HMHelpContentRec& inContent)
{
    // The record is not changed, so its references are stale if this was the last claim. A second
    // call needs a second claim.
    for (const HMHelpContent& slot : inContent.content) {
        if (HoldsString(slot) && StringAt(slot) != nullptr)
            KyRelease(StringAt(slot));
    }
}

UInt32 ProviderBaseKind(HMContentProviderRef inProvider)
{
    return inProvider->kind & ~UInt32(kHelpProviderFromProperty);
}

WindowRef ProviderOwningWindow(HMContentProviderRef inProvider)
{
    switch (ProviderBaseKind(inProvider)) {
    case kHelpProviderWindow: return inProvider->data.window;
    case kHelpProviderControl: return GetControlOwner(inProvider->data.control);
    default: return nullptr;
    }
}

HMContentProviderRef CreateDisplayTagProvider()
{
    // Zeroed memory leaves the object and callback fields null. The single reference belongs to
    // the caller, who gives it up with _HMReleaseProvider. The result is null when memory runs
    // out.
    auto* provider = static_cast<HMContentProviderRef>(calloc(1, sizeof(OpaqueHMContentProviderRef)));
    if (provider != nullptr) {
        provider->kind = kHelpProviderDisplayTag;
        provider->refcount = 1;
    }
    return provider;
}

KyStringRef CreateHelpText(const HMHelpContentRec* inContent, UInt32 inSlot)
{
    // The slot is unsigned, so the upper bound is the only one to test. The string returned
    // belongs to the caller.
    if (inContent == nullptr || inSlot > kHMMaximumContentIndex)
        return nullptr;
    return SlotText(inContent->content[inSlot]);
}

OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec* inContent)
try {
    PX_REQUIRE(inControl != nullptr, "HMSetControlHelpContent_NullView", OSStatus { paramErr });
    return SetContent(HelpObject::Control(inControl), inContent);
}
PX_CATCH(memFullErr)

OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec* outContent)
try {
    if (outContent == nullptr || inControl == nullptr)
        return paramErr;
    return GetContent(HelpObject::Control(inControl), outContent);
}
PX_CATCH(memFullErr)

OSStatus HMSetWindowHelpContent(WindowRef inWindow, const HMHelpContentRec* inContent)
try {
    PX_REQUIRE(inWindow != nullptr, "HMSetWindowHelpContent_NullWindow", OSStatus { paramErr });
    return SetContent(HelpObject::Window(inWindow), inContent);
}
PX_CATCH(memFullErr)

OSStatus HMGetWindowHelpContent(WindowRef inWindow, HMHelpContentRec* outContent)
try {
    if (inWindow == nullptr)
        return paramErr;
    return GetContent(HelpObject::Window(inWindow), outContent);
}
PX_CATCH(memFullErr)

OSStatus HMSetMenuItemHelpContent(MenuRef inMenu, MenuItemIndex inItem, const HMHelpContentRec* inContent)
try {
    if (inMenu == nullptr)
        return menuInvalidErr;
    return SetContent(HelpObject::MenuItem(inMenu, inItem), inContent);
}
PX_CATCH(memFullErr)

OSStatus HMGetMenuItemHelpContent(MenuRef inMenu, MenuItemIndex inItem, HMHelpContentRec* outContent)
try {
    if (inMenu == nullptr)
        return menuInvalidErr;
    return GetContent(HelpObject::MenuItem(inMenu, inItem), outContent);
}
PX_CATCH(memFullErr)

OSStatus HMInstallControlContentCallback(ControlRef inControl, HMControlContentUPP inProc)
try {
    return InstallCallback(HelpObject::Control(inControl), kHelpCallbackTag, inProc);
}
PX_CATCH(memFullErr)

OSStatus HMInstallWindowContentCallback(WindowRef inWindow, HMWindowContentUPP inProc)
try {
    return InstallCallback(HelpObject::Window(inWindow), kHelpCallbackTag, inProc);
}
PX_CATCH(memFullErr)

OSStatus HMInstallMenuItemContentCallback(MenuRef inMenu, HMMenuItemContentUPP inProc)
try {
    // Stored on the menu, not on the single item: one callback serves all items and learns from
    // the tracking data which one is meant.
    return InstallCallback(HelpObject::MenuItem(inMenu, kTitleItem), kHelpMenuItemCallbackTag, inProc);
}
PX_CATCH(memFullErr)

OSStatus HMInstallMenuTitleContentCallback(MenuRef inMenu, HMMenuTitleContentUPP inProc)
try {
    return InstallCallback(HelpObject::MenuItem(inMenu, kTitleItem), kHelpCallbackTag, inProc);
}
PX_CATCH(memFullErr)

OSStatus HMGetControlContentCallback(ControlRef inControl, HMControlContentUPP* outProc)
try {
    return GetCallback(HelpObject::Control(inControl), kHelpCallbackTag, outProc);
}
PX_CATCH(memFullErr)

OSStatus HMGetWindowContentCallback(WindowRef inWindow, HMWindowContentUPP* outProc)
try {
    return GetCallback(HelpObject::Window(inWindow), kHelpCallbackTag, outProc);
}
PX_CATCH(memFullErr)

OSStatus HMGetMenuItemContentCallback(MenuRef inMenu, HMMenuItemContentUPP* outProc)
try {
    return GetCallback(HelpObject::MenuItem(inMenu, kTitleItem), kHelpMenuItemCallbackTag, outProc);
}
PX_CATCH(memFullErr)

OSStatus HMGetMenuTitleContentCallback(MenuRef inMenu, HMMenuTitleContentUPP* outProc)
try {
    return GetCallback(HelpObject::MenuItem(inMenu, kTitleItem), kHelpCallbackTag, outProc);
}
PX_CATCH(memFullErr)

void DisposeAnyHelpTagForControl(ControlRef inControl)
{
    HideTagForProvider(kHelpProviderControl, inControl);
    // Takes away the stored content and its strings. A callback installed on the view stays and
    // can still supply help later.
    PX_VERIFY(SetContent(HelpObject::Control(inControl), nullptr));
}

// Help from balloon resources is not kept: tags take their content from the objects themselves.
OSStatus DoMenuBalloons(MenuRef, SInt16)
{
    return noErr;
}

OSStatus DoDialogBalloons(DialogRef, SInt16, SInt16)
{
    return noErr;
}

OSStatus HMSetMenuHelpFromBalloonRsrc(MenuRef inMenu, SInt16 inResID)
{
    // The answer is noErr whatever the menu and resource number, so the status does not tell the
    // caller that nothing was attached.
    return DoMenuBalloons(inMenu, inResID);
}

OSStatus HMSetDialogHelpFromBalloonRsrc(DialogRef inDialog, SInt16 inResID, SInt16 inFirstItem)
{
    return DoDialogBalloons(inDialog, inResID, inFirstItem);
}

OSStatus _HMRequestControlHelpContent(ControlRef inControl, Point inGlobalMouse, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
try {
    const HelpObject object = HelpObject::Control(inControl);
    const auto callback = object.GetPointer<HMControlContentUPP>(kHelpCallbackTag);
    // The view is both the place to look for stored content and the owner named in the provider.
    // Request calls the first lambda only when `callback` is not null, so the lambda need not test
    // it.
    return Request(
        object, object, kHelpProviderControl, callback,
        [&] { return callback(inControl, inGlobalMouse, kHMSupplyContent, outProvided, outContent); },
        [&](Rect& ioHot) {
            ioHot = ViewGlobalBounds(inControl);
            return OSStatus(noErr);
        },
        outProvider, outProvided, outContent);
}
PX_CATCH(memFullErr)

OSStatus _HMRequestWindowHelpContent(WindowRef inWindow, Point inGlobalMouse, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
try {
    const HelpObject object = HelpObject::Window(inWindow);
    const auto callback = object.GetPointer<HMWindowContentUPP>(kHelpCallbackTag);
    return Request(
        object, object, kHelpProviderWindow, callback,
        [&] { return callback(inWindow, inGlobalMouse, kHMSupplyContent, outProvided, outContent); },
        [&](Rect& ioHot) { return GetWindowBounds(inWindow, kWindowContentRgn, &ioHot); }, outProvider, outProvided,
        outContent);
}
PX_CATCH(memFullErr)

OSStatus _HMRequestMenuTitleHelpContent(
    MenuRef inMenu, HMContentProviderRef* outProvider, HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
try {
    // Built by hand because HelpObject::MenuItem would set the item kind, and GiveContentBack
    // would then call the title callback with an item callback's arguments.
    const HelpObject object { kHelpProviderMenuTitle, nullptr, nullptr, inMenu, kTitleItem };
    const auto callback = object.GetPointer<HMMenuTitleContentUPP>(kHelpCallbackTag);
    return Request(
        object, object, kHelpProviderMenuTitle, callback,
        [&] { return callback(inMenu, kHMSupplyContent, outProvided, outContent); },
        [&](Rect& ioHot) {
            PX_PROPAGATE(_GetMenuTitleBounds(nullptr, inMenu, &ioHot));
            // Stretches the hot rectangle to the top edge of the screen coordinates, so a title
            // from 2 to 20 gets one from 0 to 20. The pointer can then rest above the title's own
            // bounds without leaving it.
            ioHot.top = 0;
            return OSStatus(noErr);
        },
        outProvider, outProvided, outContent);
}
PX_CATCH(memFullErr)

OSStatus _HMRequestMenuItemHelpContent(const MenuTrackingData* inItem, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
try {
    if (inItem == nullptr)
        return paramErr;
    // Two objects are needed: the callback is kept on item 0, while stored content and the
    // provider belong to the item under the mouse. With the mouse over item 4, the callback is
    // read from item 0 and the fallback content from item 4.
    const HelpObject menu = HelpObject::MenuItem(inItem->menu, kTitleItem);
    const HelpObject object = HelpObject::MenuItem(inItem->menu, inItem->itemUnderMouse);
    const auto callback = menu.GetPointer<HMMenuItemContentUPP>(kHelpMenuItemCallbackTag);
    return Request(
        object, object, kHelpProviderMenuItem, callback,
        [&] { return callback(inItem, kHMSupplyContent, outProvided, outContent); },
        [&](Rect& ioHot) {
            ioHot = inItem->itemRect;
            return OSStatus(noErr);
        },
        outProvider, outProvided, outContent);
}
PX_CATCH(memFullErr)

OSStatus _HMReleaseHelpContent(HMContentProviderRef inProvider, HMHelpContentRec* ioContent)
try {
    if (inProvider == nullptr || ioContent == nullptr)
        return paramErr;
    // The content goes first, since giving it back needs the callback and object in the provider,
    // which the next call may free. The content is given back even if others still hold the
    // provider, so this is called once for each content. Further holders use _HMReleaseProvider.
    GiveContentBack(inProvider, ioContent);
    _HMReleaseProvider(inProvider);
    return noErr;
}
PX_CATCH(memFullErr)

HMContentProviderRef _HMRetainProvider(HMContentProviderRef inProvider)
try {
    if (inProvider != nullptr)
        ++inProvider->refcount;
    return inProvider;
}
PX_CATCH(nullptr)

void _HMReleaseProvider(HMContentProviderRef inProvider)
try {
    // Frees the provider's own memory and leaves the content alone. A new provider has a count of
    // 1. One retain makes it 2, and the second release after that brings it to 0 and frees it.
    if (inProvider != nullptr && --inProvider->refcount == 0)
        free(inProvider);
}
PX_CATCH()

Boolean _HMAreProvidersEqual(HMContentProviderRef inFirst, HMContentProviderRef inSecond)
try {
    PX_REQUIRE(inFirst != nullptr && inSecond != nullptr, "_HMAreProvidersEqual_NullProvider", Boolean { false });
    // Full kinds are compared, so content from a view's callback and content from its property
    // count as different providers. The switch can then use the base kind, as the flags are known
    // to agree.
    if (inFirst->kind != inSecond->kind)
        return false;
    switch (ProviderBaseKind(inFirst)) {
    case kHelpProviderMenuTitle: return inFirst->data.menuProvider.menu == inSecond->data.menuProvider.menu;
    case kHelpProviderMenuItem:
        return inFirst->data.menuProvider.menu == inSecond->data.menuProvider.menu
            && inFirst->data.menuProvider.item == inSecond->data.menuProvider.item;
    case kHelpProviderWindow: return inFirst->data.window == inSecond->data.window;
    case kHelpProviderControl: return inFirst->data.control == inSecond->data.control;
    // Display tag providers name no object to compare, so two of them are unequal, even when both
    // arguments are the same provider.
    default: return false;
    }
}
PX_CATCH(false)
