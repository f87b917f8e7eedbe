// The callbacks of collections, and those for Kybase objects.

#include "Kybase/Collections/CallBacks.h"
#include "Kybase/Strings.h"

namespace Kybase {

// Adapts a client's key or value callbacks to one struct, which stays empty when the client passes
// null, so that the collection then handles bare pointers.
const void* RetainObject(KyAllocatorRef, const void* inObject)
{
    return KyRetain(inObject);
}

void ReleaseObject(KyAllocatorRef, const void* inObject)
{
    KyRelease(inObject);
}

CallBacks::CallBacks(const KyKeyCallBacks* inCallBacks)
{
    if (inCallBacks != nullptr)
        fCalls = *inCallBacks;
}

CallBacks::CallBacks(const KyValueCallBacks* inCallBacks)
{
    // Value callbacks bring no hash, so that member stays null and Hash would fall back to the
    // pointer itself.
    if (inCallBacks != nullptr)
        fCalls = { 0, inCallBacks->retain, inCallBacks->release, inCallBacks->copyDescription, inCallBacks->equal };
}

std::string CallBacks::Describe(const void* inValue) const
{
    if (fCalls.copyDescription != nullptr)
        return ToUTF8(Adopted(fCalls.copyDescription(inValue)));
    return ToUTF8(Adopted(KyStringCreateWithFormat(nullptr, nullptr, KYSTR("%p"), inValue)));
}

}
