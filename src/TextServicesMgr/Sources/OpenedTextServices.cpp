// Text services that an application lists and opens in a document itself, and the character palette that its menu
// opens.

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServices.h"
#include "InputServices/KeyboardMenuServices.h"
#include "Keyboards/Source/KeyboardMenu.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Memory.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

Size ListSizeFor(SInt16 inEntries)
{
    return static_cast<Size>(
        offsetof(TextServiceList, fServices) + sizeof(TextServiceInfo) * static_cast<size_t>(inEntries));
}

// A caller's block may be smaller than the list's header, so every write into it first makes room.
OSErr MakeRoomForEntries(TextServiceListHandle ioList, SInt16 inEntries)
{
    const auto handle = reinterpret_cast<Handle>(ioList);
    const Size needed = ListSizeFor(inEntries);
    if (GetHandleSize(handle) >= needed)
        return noErr;
    SetHandleSize(handle, needed);
    return MemError();
}

OSErr utMakeRoom4SInfoHandle(TextServiceListHandle ioList, SInt16 inIndex)
{
    return MakeRoomForEntries(ioList, static_cast<SInt16>(inIndex + 1));
}

OSErr AppendServicesOfType(OSType inType, TextServiceListHandle ioList, Handle ioName)
{
    ComponentDescription wanted { inType, 0, 0, 0, 0 };
    const SInt32 count = CountComponents(&wanted);
    Component component = nullptr;
    for (SInt32 index = 0; index < count; ++index) {
        component = FindNextComponent(component, &wanted);
        if (component == nullptr)
            return tsmTextServiceNotFoundErr;
        if (GetComponentInfo(component, nullptr, ioName, nullptr, nullptr) != noErr)
            continue;
        const SInt16 entry = (*ioList)->fTextServiceCount;
        PX_PROPAGATE(utMakeRoom4SInfoHandle(ioList, entry));
        TextServiceInfo& info = (*ioList)->fServices[entry];
        info.fComponent = component;
        std::memset(info.fItemName, 0, sizeof(info.fItemName));
        std::memcpy(info.fItemName, *ioName, std::min<size_t>(GetHandleSize(ioName), sizeof(info.fItemName)));
        ++(*ioList)->fTextServiceCount;
    }
    return noErr;
}

CIListRec* FindOpenedService(TSMDocumentRecord& inRecord, auto inMatches)
{
    CIListRec* entry = inRecord.iDocCIHead;
    for (SInt16 index = 0; entry != nullptr && index < inRecord.iDocOpenTextServiceN; ++index) {
        if (inMatches(*entry))
            return entry;
        entry = entry->ciNextCIListRec;
    }
    return nullptr;
}

void utAppendTS2Document(TSMDocumentRecord& ioRecord, CIListRec* inEntry)
{
    CIListRec** link = &ioRecord.iDocCIHead;
    while (*link != nullptr)
        link = &(*link)->ciNextCIListRec;
    *link = inEntry;
    ++ioRecord.iDocOpenTextServiceN;
}

void Unlink(TSMDocumentRecord& ioRecord, CIListRec* inEntry)
{
    for (CIListRec** link = &ioRecord.iDocCIHead; *link != nullptr; link = &(*link)->ciNextCIListRec) {
        if (*link == inEntry) {
            *link = inEntry->ciNextCIListRec;
            --ioRecord.iDocOpenTextServiceN;
            return;
        }
    }
}

}

void ShowServiceMenu(CIListRec& ioEntry)
{
    if (ioEntry.ciServiceMenu == nullptr)
        return;
    InsertMenu(ioEntry.ciServiceMenu, kKeyboardMenuID);
    DrawMenuBar();
    ioEntry.ciMenuVisibleP = true;
}

void HideServiceMenu(CIListRec& ioEntry)
{
    if (ioEntry.ciServiceMenu == nullptr || !ioEntry.ciMenuVisibleP
        || GetMenuID(ioEntry.ciServiceMenu) == kSystemInputMethodMenuID)
        return;
    DeleteMenu(GetMenuID(ioEntry.ciServiceMenu));
    ioEntry.ciMenuVisibleP = false;
}

void DisposeServiceMenu(CIListRec& ioEntry)
{
    if (ioEntry.ciServiceMenu == nullptr || GetMenuID(ioEntry.ciServiceMenu) == kSystemInputMethodMenuID)
        return;
    HideServiceMenu(ioEntry);
    DisposeMenu(ioEntry.ciServiceMenu);
    ioEntry.ciServiceMenu = nullptr;
}

OSErr GetServiceList(
    SInt16 inInterfaceCount, const OSType* inInterfaceTypes, TextServiceListHandle* ioServiceInfo, SInt32* outSeedValue)
try {
    if (inInterfaceCount <= 0 || inInterfaceTypes == nullptr || ioServiceInfo == nullptr)
        return paramErr;
    const std::span types(inInterfaceTypes, static_cast<size_t>(inInterfaceCount));
    if (std::ranges::any_of(types, [](OSType inType) { return inType != kTextServiceDocumentInterfaceType; }))
        return tsmUnsupportedTypeErr;
    const Handle name = NewHandle(sizeof(Str255));
    if (name == nullptr)
        return memFullErr;
    // The system's own services are registered once, before anything lists them: the first list asked for holds
    // them as every later one does.
    CallRegisterSystemComponents();
    if (*ioServiceInfo == nullptr)
        *ioServiceInfo = reinterpret_cast<TextServiceListHandle>(NewHandleClear(ListSizeFor(1)));
    OSErr result = *ioServiceInfo != nullptr ? MakeRoomForEntries(*ioServiceInfo, 0) : OSErr { memFullErr };
    if (result == noErr)
        (**ioServiceInfo)->fTextServiceCount = 0;
    for (size_t index = 0; result == noErr && index < types.size(); ++index)
        result = AppendServicesOfType(types[index], *ioServiceInfo, name);
    if (result == noErr && outSeedValue != nullptr)
        *outSeedValue = GetComponentListModSeed();
    DisposeHandle(name);
    return result;
}
PX_CATCH(memFullErr)

OSErr OpenTextService(TSMDocumentID inDocument, Component inComponent, ComponentInstance* outInstance)
try {
    PX_REQUIRE(outInstance != nullptr, "OpenTextService_NoOutInstance", OSErr { paramErr });
    *outInstance = nullptr;
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    TSMDocumentRecord& record = RecordOf(inDocument);
    ComponentInstance instance = nullptr;
    bool alreadyOpen = false;
    if (const CIListRec* open = FindOpenedService(
            record, [&](const CIListRec& inEntry) { return inEntry.ciTheComponent == inComponent; })) {
        instance = open->ciTS;
        alreadyOpen = true;
    } else {
        ComponentDescription description {};
        PX_PROPAGATE(GetComponentInfo(inComponent, &description, nullptr, nullptr, nullptr));
        instance = OpenComponent(inComponent);
        if (instance == nullptr)
            return tsmCantOpenComponentErr;
        TextServiceTextType type = TextServiceTextType::Legacy;
        ScriptLanguageRecord language {};
        OSType tsClass = description.componentSubType;
        if (const OSErr err = GetComponentTSMInfo(instance, &description, &type, &language, &tsClass); err != noErr) {
            CloseComponent(instance);
            return err;
        }
        std::unique_ptr<CIListRec> entry(new (std::nothrow) CIListRec { nullptr, inComponent, instance, language,
            (description.componentFlags & kTextServiceTakesActiveInputMask) != 0, false, nullptr });
        if (entry == nullptr) {
            CloseComponent(instance);
            return memFullErr;
        }
        // Until the document keeps it, a failure takes the menu away and closes the instance again.
        ScopeExit closeUnlessKept([&] {
            DisposeServiceMenu(*entry);
            CloseComponent(instance);
        });
        if (MenuRef menu = nullptr; GetTextServiceMenu(instance, &menu) == noErr && menu != nullptr) {
            entry->ciServiceMenu = menu;
            InsertMenu(menu, 0);
            DrawMenuBar();
            entry->ciMenuVisibleP = true;
        }
        // Recorded first, as the table may have to grow: a table that cannot closes the instance again. The append
        // cannot fail.
        PX_PROPAGATE(SetComponentInstanceElemInfo(instance, inComponent, language, type, inDocument, tsClass));
        utAppendTS2Document(record, entry.release());
        closeUnlessKept.Dismiss();
    }
    *outInstance = instance;
    InitiateTextService(instance);
    const auto activated = static_cast<OSErr>(ActivateTextService(instance));
    return alreadyOpen ? OSErr { tsmComponentAlreadyOpenErr } : activated;
}
PX_CATCH(memFullErr)

ComponentResult CloseTextService(TSMDocumentID inDocument, ComponentInstance inInstance)
try {
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    TSMDocumentRecord& record = RecordOf(inDocument);
    CIListRec* entry = FindOpenedService(record, [&](const CIListRec& inEntry) { return inEntry.ciTS == inInstance; });
    if (entry == nullptr)
        return tsmNoOpenTSErr;
    Unlink(record, entry);
    DisposeServiceMenu(*entry);
    delete entry;
    DeactivateTextService(inInstance);
    RemoveAllCompInlineHoles(inInstance);
    RemoveComponentInstanceElem(inInstance);
    return CloseComponent(inInstance);
}
PX_CATCH(memFullErr)

OSStatus LaunchOrvelCharacterPalette()
{
    constexpr OSType kPaletteClass = 'cplt', kPaletteManufacturer = 'oset';
    const OSType interfaceType = kTextServiceDocumentInterfaceType;
    TextServiceListHandle list = nullptr;
    Component palette = nullptr;
    if (GetServiceList(1, &interfaceType, &list, nullptr) == noErr && list != nullptr) {
        for (SInt16 entry = 0; entry < (*list)->fTextServiceCount && palette == nullptr; ++entry) {
            const Component component = (*list)->fServices[entry].fComponent;
            ComponentDescription description {};
            if (GetComponentInfo(component, &description, nullptr, nullptr, nullptr) == noErr
                && description.componentSubType == kPaletteClass
                && description.componentManufacturer == kPaletteManufacturer)
                palette = component;
        }
    }
    if (list != nullptr)
        DisposeHandle(reinterpret_cast<Handle>(list));
    if (palette == nullptr)
        return tsmTextServiceNotFoundErr;
    PX_PROPAGATE(EnableTextService(palette));
    return SelectTextService(palette);
}
