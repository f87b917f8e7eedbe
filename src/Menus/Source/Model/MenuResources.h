// The resources that describe menus.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>

enum : ResType {
    kMenuResType = 'MENU',
    kExtendedMenuResType = 'xmnu',
    kMenuBarResType = 'MBAR',
    kMenuColorResType = 'mctb',
};

/// A resource's data, loaded again if it was purged; empty when there is none.
inline ByteSpan BytesOfResource(ResType inType, SInt16 inResourceID)
{
    const Handle resource = GetResource(inType, inResourceID);
    if (resource != nullptr && *resource == nullptr)
        LoadResource(resource);
    if (resource == nullptr || *resource == nullptr)
        return {};
    return { reinterpret_cast<const UInt8*>(*resource), static_cast<size_t>(GetHandleSize(resource)) };
}
