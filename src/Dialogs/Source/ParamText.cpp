// The parameter texts: four process-wide strings, each kept in a handle of its own.

#include "Dialogs/Source/ParamText.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Plexa/Dialogs.h>

#include <array>
#include <cstring>

namespace {

std::array<StringHandle, kParamTextCount>& ParamTexts()
{
    static auto* const sTexts = new std::array<StringHandle, kParamTextCount> {};
    return *sTexts;
}

/// A copy of the string in a new handle: its length byte and its text.
StringHandle NewStringHandle(ConstStr255Param inText)
{
    Handle handle = nullptr;
    if (PtrToHand(inText, &handle, Size { inText[0] } + 1) != noErr)
        return nullptr;
    return reinterpret_cast<StringHandle>(handle);
}

}

void ParamText(
    ConstStr255Param inParam0, ConstStr255Param inParam1, ConstStr255Param inParam2, ConstStr255Param inParam3)
try {
    const std::array<ConstStr255Param, kParamTextCount> params { inParam0, inParam1, inParam2, inParam3 };
    for (size_t index = 0; index < params.size(); ++index) {
        if (params[index] == nullptr)
            continue;
        StringHandle& stored = ParamTexts()[index];
        DisposeHandle(reinterpret_cast<Handle>(stored));
        stored = NewStringHandle(params[index]);
        PX_CHECK_AS(stored != nullptr, "LMGetDAStrings( index )");
    }
}
PX_CATCH()

void GetParamText(StringPtr outParam0, StringPtr outParam1, StringPtr outParam2, StringPtr outParam3)
try {
    const std::array<StringPtr, kParamTextCount> buffers { outParam0, outParam1, outParam2, outParam3 };
    for (size_t index = 0; index < buffers.size(); ++index) {
        if (buffers[index] == nullptr)
            continue;
        buffers[index][0] = 0;
        if (const StringHandle stored = ParamTexts()[index])
            std::memcpy(buffers[index], *stored, Size { (*stored)[0] } + 1);
    }
}
PX_CATCH()

StringHandle GetParamTextString(SInt16 inIndex)
{
    if (inIndex < 0 || inIndex >= kParamTextCount)
        return nullptr;
    return ParamTexts()[static_cast<size_t>(inIndex)];
}

void ForgetParamTexts()
{
    ParamTexts().fill(nullptr);
}
