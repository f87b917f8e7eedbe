// Plug-ins and their factories.

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/UUID.h"
#include "Support/CallGuard.h"

#include <Platform/KyPlugIn.h>

using namespace Kybase;

namespace {

std::mutex gFactoriesLock;

// From a factory's identifier to its plug-in. The lock is held.
KyMutableDictionaryRef Factories()
{
    static const KyMutableDictionaryRef sFactories = MakeDictionary().Leak();
    return sFactories;
}

/// A table of the plug-in's information. The tables are never localized, and reading them needs no memory, so that
/// a plug-in without one is one that names none.
KyDictionaryRef InfoTable(KyPlugInRef inPlugIn, KyStringRef inKey)
{
    return AsDictionary(KyDictionaryGetValue(KyBundleGetInfoDictionary(inPlugIn), inKey));
}

KyDictionaryRef FactoryTable(KyPlugInRef inPlugIn)
{
    return InfoTable(inPlugIn, KYSTR("KyPlugInFactories"));
}

Ref<KyUUIDRef> ToUUID(KyTypeRef inText)
{
    return UUIDFromText(AsString(inText));
}

// The keys are identifiers as text, in either case.
KyTypeRef ValueFor(KyDictionaryRef inTable, KyUUIDRef inIdentifier)
{
    for (const auto& [key, value] : PairsOf(inTable)) {
        if (KyEqual(ToUUID(key), inIdentifier))
            return value;
    }
    return nullptr;
}

KyPlugInRef PlugInOf(KyUUIDRef inFactory)
{
    const std::lock_guard lock(gFactoriesLock);
    return static_cast<KyPlugInRef>(const_cast<void*>(KyDictionaryGetValue(Factories(), inFactory)));
}

}

KyPlugInRef KyPlugInCreate(KyAllocatorRef inAllocator, KyURLRef inURL)
try {
    auto plugIn = Adopted(KyBundleCreate(inAllocator, inURL));
    if (FactoryTable(plugIn) == nullptr)
        return nullptr;
    const std::lock_guard lock(gFactoriesLock);
    for (const auto& [key, function] : PairsOf(FactoryTable(plugIn))) {
        if (const auto factory = ToUUID(key))
            SetOrThrow(Factories(), factory, plugIn);
    }
    return plugIn.Leak();
}
PX_CATCH(nullptr)

KyArrayRef KyPlugInFindFactoriesForPlugInTypeInPlugIn(KyUUIDRef inType, KyPlugInRef inPlugIn)
try {
    const KyDictionaryRef types = InfoTable(inPlugIn, KYSTR("KyPlugInTypes"));
    auto factories = MakeArray();
    for (const KyTypeRef text : ValuesOf(AsArray(ValueFor(types, inType)))) {
        if (const auto factory = ToUUID(text))
            AppendOrThrow(factories, factory);
    }
    return factories.Leak();
}
PX_CATCH(nullptr)

void* KyPlugInInstanceCreate(KyAllocatorRef inAllocator, KyUUIDRef inFactory, KyUUIDRef inType)
try {
    const KyPlugInRef plugIn = PlugInOf(inFactory);
    const KyStringRef name = AsString(ValueFor(FactoryTable(plugIn), inFactory));
    const auto factory = reinterpret_cast<KyPlugInFactoryFunction>(KyBundleGetFunctionPointerForName(plugIn, name));
    return factory != nullptr ? factory(inAllocator, inType) : nullptr;
}
PX_CATCH(nullptr)
