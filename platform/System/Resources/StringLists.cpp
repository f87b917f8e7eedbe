// String lists: a count, then that many counted strings, one after the other.

#include <Platform/Resources.h>

#include "Support/CallGuard.h"
#include "System/Bytes.h"

namespace {

// Finds one string in a list resource by walking past those before it, so index 3 skips two; an
// index below 1 or above the count leaves the caller's string empty.
constexpr ResType kStringListType = 'STR#';

}

void GetIndString(Str255 outString, ResID inListID, SInt16 inIndex)
try {
    if (outString == nullptr)
        return;
    outString[0] = 0;
    const Handle list = GetResource(kStringListType, inListID);
    if (list == nullptr || inIndex < 1)
        return;
    BigEndianReader reader(HandleBytes(list));
    if (inIndex > reader.Read<SInt16>())
        return;
    for (SInt16 entry = 1; entry < inIndex && reader.Ok(); ++entry)
        reader.Skip(reader.Read<UInt8>());
    // Read aside first, so that a list cut short leaves the string empty instead of half filled.
    Str255 found {};
    reader.ReadCountedString(found);
    if (reader.Ok())
        std::copy_n(found, found[0] + 1, outString);
}
PX_CATCH()
