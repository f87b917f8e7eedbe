// The object that owns a store of rows, and follows the links from a row to another element.
#pragma once

#include "Menus/Source/Element/RowStore.h"
#include "TBObjects/PxObjectInternal.h"

class MenuElement final : public PxObject {
public:
    using PxObject::PxObject;

    static KyStringRef GetClassID();
    static OSStatus GetInitEvent(KyAllocatorRef inAllocator, KyStringRef inIdentifier,
        const MenuElementCallBacks* inCallbacks, EventRef* outEvent);

    /// Null for what is no element, or a damaged one.
    static MenuElement* FromRef(MenuElementRef inRef);

    RowStore& Store() { return fStore; }

    /// The store that holds a row's values, with the row's index there; without an index, row 0. Null for a bad link.
    RowStore* ResolveStore(KyIndex* ioIndex = nullptr, KyStringRef inKey = nullptr);

    KyStringRef CopyDescription() override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus Destruct() override;

private:
    static constexpr OSType kMenuElementDebugStart = 'meds';
    static constexpr OSType kMenuElementDebugEnd = 'mede';

    OSType fDebugStart = kMenuElementDebugStart;
    RowStore fStore;
    OSType fDebugEnd = kMenuElementDebugEnd;
};
