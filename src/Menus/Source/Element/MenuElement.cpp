// The element class: its making, its links and its debug output.
#include "Menus/Source/Element/MenuElement.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/PxDebugLog.h"

#include <Plexa/Private/PxTypePrivate.h>
#include <Plexa/PxObject.h>

#include <typeinfo>

namespace {

enum : OSType {
    kEventParamElementAllocator = 'elal',
    kEventParamElementIdentifier = 'elid',
    kEventParamElementCallbacks = 'elcb',
    typeElementAllocator = 'allc',
    typeElementCallbacks = 'calb',
};

OSStatus DescribeValue(
    KyIndex, OptionBits, KyStringRef inKey, OSType inType, ByteCount inSize, const void* inData, void* ioLines)
{
    const Ref<KyStringRef> description = Adopted(_PxTypeCopyDescription(inType, inSize, inData));
    static_cast<std::vector<Ref<KyStringRef>>*>(ioLines)->push_back(
        FormatString(KYSTR("%-40s: %s\n"), ToStdString(inKey).c_str(), ToStdString(description).c_str()));
    return noErr;
}

PxObject* ConstructElement(PxObjectRef inRef)
{
    PxObject* element = ConstructObject<MenuElement>(inRef);
    if (element == nullptr)
        PX_REPORT("element != NULL", "exception_MenuElementCreate_CouldntConstruct", memFullErr);
    return element;
}

}

KyStringRef MenuElement::GetClassID()
{
    const KyStringRef classID = KYSTR("orvel.pxobject.element");
    PxObject::RegisterSubclass(classID, ConstructElement, PxObject::GetClassID());
    return classID;
}

OSStatus MenuElement::GetInitEvent(
    KyAllocatorRef inAllocator, KyStringRef inIdentifier, const MenuElementCallBacks* inCallbacks, EventRef* outEvent)
{
    return NewEvent(kEventClassPxObject, kEventPxObjectInitialize)
        .With(kEventParamElementAllocator, typeElementAllocator, inAllocator)
        .With(kEventParamElementIdentifier, inIdentifier)
        .With(kEventParamElementCallbacks, typeElementCallbacks, inCallbacks)
        .HandOver(outEvent);
}

MenuElement* MenuElement::FromRef(MenuElementRef inRef)
{
    PxObject* object = inRef != nullptr ? GetPxObjectFromRef(inRef) : nullptr;
    if (object == nullptr || typeid(*object) != typeid(MenuElement))
        return nullptr;
    auto* element = static_cast<MenuElement*>(object);
    const bool intact = element->fDebugStart == kMenuElementDebugStart && element->fDebugEnd == kMenuElementDebugEnd;
    return intact ? element : nullptr;
}

OSStatus MenuElement::Initialize(EventRef inEvent)
{
    PX_TRY(PxObject::Initialize(inEvent), "exception_MenuElementInitialize_CouldntInitBaseClass");
    const auto allocator = GetParam<KyAllocatorRef>(inEvent, kEventParamElementAllocator, typeElementAllocator);
    const auto callbacks =
        GetParam<const MenuElementCallBacks*>(inEvent, kEventParamElementCallbacks, typeElementCallbacks);
    PX_TRY(fStore.Initialize(GetEncodedRef(), allocator.value_or(nullptr), callbacks.value_or(nullptr)),
        "exception_MenuElementInitialize_CouldntInit");
    PX_TRY(fStore.InsertRows(0, 1), "exception_MenuElementInitialize_CouldntInsertRow");

    const auto identifier = GetParamOrZero<KyStringRef>(inEvent, kEventParamElementIdentifier);
    if (identifier == nullptr)
        return noErr;
    return fStore.SetData(0, AsElementKey(kMenuElementKeyIdentifier),
        { typeKyStringRef, sizeof(identifier), &identifier }, kMenuElementRetainData);
}

// The rows go while the reference still resolves, for the callbacks that use it.
OSStatus MenuElement::Destruct()
{
    if (fStore.GetCount() != 0)
        fStore.DeleteRows(0, fStore.GetCount());
    return PxObject::Destruct();
}

RowStore* MenuElement::ResolveStore(KyIndex* ioIndex, KyStringRef inKey)
{
    const KyStringRef linkKey = AsElementKey(kMenuElementKeyIndirect);
    if (!fStore.HasIndirect() || fStore.GetCount() == 0 || inKey == linkKey)
        return &fStore;

    const KyIndex index = ioIndex != nullptr ? *ioIndex : 0;
    RowStore* store = index != 0 ? ResolveStore() : &fStore;
    MenuElementRef link = nullptr;
    if (store != nullptr && store->HasRow(index))
        store->GetData(index, linkKey, { typeMenuElementRef, nullptr, sizeof(link), nullptr, &link });
    if (link == nullptr)
        return store;

    MenuElement* linked = FromRef(link);
    PX_REQUIRE(linked != nullptr, "exception_ResolveStore_InvalidElement", nullptr);
    if (ioIndex != nullptr)
        *ioIndex = 0;
    return linked->ResolveStore(ioIndex, inKey);
}

KyStringRef MenuElement::CopyDescription()
{
    const auto address = reinterpret_cast<uintptr_t>(GetEncodedRef());
    Ref<KyStringRef> identifier;
    if (_MenuElementCopyIdentifier(GetEncodedRef(), 0, identifier.Out()) != noErr)
        return FormatString(KYSTR("MenuElement 0x%08lX"), address).Leak();
    return FormatString(KYSTR("MenuElement 0x%08lX %@"), address, identifier.Get()).Leak();
}

void MenuElement::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write(FormatString(KYSTR("MenuElement 0x%08lX\n"), reinterpret_cast<uintptr_t>(GetEncodedRef())).Get());
    for (ItemCount row = 0; row < _MenuElementGetCount(GetEncodedRef()); ++row) {
        std::vector<Ref<KyStringRef>> lines;
        _MenuElementApplyFunction(GetEncodedRef(), static_cast<KyIndex>(row), 1, 0, DescribeValue, &lines);
        if (lines.empty())
            continue;
        ioLog.Write(FormatString(KYSTR("row %d:\n"), row).Get());
        ioLog.IncrementIndent();
        for (const auto& line : lines)
            ioLog.Write(line.Get());
        ioLog.DecrementIndent();
    }
    PxObject::PrintDebugInfo(ioLog);
}
