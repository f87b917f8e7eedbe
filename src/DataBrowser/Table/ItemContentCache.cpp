// The content objects that an item keeps for its cells, one per property, in its container.
#include "DataBrowser/Core/Container.h"
#include "DataBrowser/Table/ContentObjects.h"

#include <Platform/KyDictionary.h>

namespace {

// Keeps each item's laid-out content objects in a dictionary keyed by property, created at the
// first store. The dictionary holds one reference to each object through these callbacks, while
// the getter hands out a borrowed pointer. A lookup also weeds out objects that are no newer than
// the container's cache stamp.
const KyDictionaryValueCallBacks kContentCallBacks = {
    0,
    RetainReferenceCountedObject,
    ReleaseReferenceCountedObject,
    nullptr,
    nullptr,
};

const void* PropertyKey(BrowserPropertyID inProperty)
{
    // The dictionary has no key callbacks, so the number itself, cast to a pointer, is the key and
    // nothing is allocated.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(inProperty));
}

const void* AsValue(BrowserObj* inObject)
{
    // The callbacks see only an untyped pointer to the counted base, so the value goes in as that
    // base, and AsObject must come back through it.
    return static_cast<ReferenceCountedObject*>(inObject);
}

BrowserObj* AsObject(const void* inValue)
{
    return static_cast<BrowserObj*>(static_cast<ReferenceCountedObject*>(const_cast<void*>(inValue)));
}

} // namespace

BrowserObj* TContainer::ListItemRef::ItemProperty(BrowserPropertyID inProperty) const
{
    if (!Valid())
        return nullptr;
    ItemData& data = Data();
    if (data.cache == nullptr)
        return nullptr;
    BrowserObj* object = AsObject(KyDictionaryGetValue(data.cache, PropertyKey(inProperty)));
    if (object == nullptr)
        return nullptr;
    // An object laid out before the container dropped its contents is stale: the client's value may have changed.
    if (object->TimeStamp() <= parent->CacheTimeStamp()) {
        // Removal drops the dictionary's reference and may delete the object, so it is not touched
        // afterwards.
        KyDictionaryRemoveValue(data.cache, PropertyKey(inProperty));
        return nullptr;
    }
    return object;
}

void TContainer::ListItemRef::ItemProperty(BrowserPropertyID inProperty, BrowserObj* inData)
{
    if (!Valid())
        return;
    ItemData& data = Data();
    if (inData == nullptr) {
        if (data.cache == nullptr)
            return;
        if (inProperty == kDataBrowserNoProperty)
            KyDictionaryRemoveAllValues(data.cache);
        else
            KyDictionaryRemoveValue(data.cache, PropertyKey(inProperty));
        return;
    }
    if (data.cache == nullptr)
        data.cache = KyDictionaryCreateMutable(nullptr, 0, nullptr, &kContentCallBacks);
    KyDictionarySetValue(data.cache, PropertyKey(inProperty), AsValue(inData));
}
