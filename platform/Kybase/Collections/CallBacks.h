// How a collection treats its keys or its values.
#pragma once

#include "Kybase/Runtime.h"

#include <Platform/KyCallBacks.h>

#include <string>

namespace Kybase {

const void* RetainObject(KyAllocatorRef, const void* inObject);
void ReleaseObject(KyAllocatorRef, const void* inObject);

constexpr KyValueCallBacks kObjectValueCallBacks = { 0, RetainObject, ReleaseObject, KyCopyDescription, KyEqual };
constexpr KyKeyCallBacks kObjectKeyCallBacks = { 0, RetainObject, ReleaseObject, KyCopyDescription, KyEqual, KyHash };

/// A client's callbacks, with the plain behaviour in place of each one that is missing.
class CallBacks {
public:
    CallBacks() = default;
    CallBacks(const KyKeyCallBacks* inCallBacks);
    CallBacks(const KyValueCallBacks* inCallBacks);

    const void* Retain(const void* inValue) const
    {
        return fCalls.retain != nullptr ? fCalls.retain(nullptr, inValue) : inValue;
    }

    void Release(const void* inValue) const
    {
        if (fCalls.release != nullptr)
            fCalls.release(nullptr, inValue);
    }

    bool Equal(const void* inLeft, const void* inRight) const
    {
        return inLeft == inRight || (fCalls.equal != nullptr && fCalls.equal(inLeft, inRight));
    }

    KyHashCode Hash(const void* inValue) const
    {
        return fCalls.hash != nullptr ? fCalls.hash(inValue) : reinterpret_cast<KyHashCode>(inValue);
    }

    /// Whether values under these callbacks can be compared with values under the others.
    bool ComparesLike(const CallBacks& inOther) const { return fCalls.equal == inOther.fCalls.equal; }

    std::string Describe(const void* inValue) const;

private:
    KyKeyCallBacks fCalls {};
};

}
