// 'KCHR' key-translation data in a handle, as a resource comes, with every key code translated through it.

#include "FuzzTarget.h"

#include <Plexa/ClassicEvents.h>
#include <Plexa/KeyboardLayouts.h>

namespace {

constexpr size_t kTableCountOffset = 258;

void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    const Handle data = NewHandleWith(inInput);
    UInt32 state = 0;
    for (UInt32 code = 0; code <= UINT16_MAX; ++code)
        KeyTranslate(*data, static_cast<UInt16>(code), &state);
    DisposeHandle(data);
}

std::vector<std::vector<UInt8>> Seeds()
{
    KeyboardLayoutRef layout = nullptr;
    const void* data = nullptr;
    const void* size = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(0, &layout) != noErr
        || KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &data) != noErr
        || KLGetKeyboardLayoutProperty(layout, kKLKCHRSize, &size) != noErr || data == nullptr)
        return {};
    const auto* bytes = static_cast<const UInt8*>(data);
    std::vector<UInt8> whole(bytes, bytes + reinterpret_cast<intptr_t>(size));
    // With no tables, the dead keys' counts would be read from the first table.
    std::vector<UInt8> noTables = whole;
    if (noTables.size() > kTableCountOffset + 1)
        noTables[kTableCountOffset] = noTables[kTableCountOffset + 1] = 0;
    return { whole, noTables };
}

}

PLEXA_FUZZ_TARGET(KeyTranslation, Run, Seeds);
