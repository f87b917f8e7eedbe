// A text object in a compositing view of its own, with its text set and read whole as UTF-16.
#pragma once

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"

#include <gtest/gtest.h>

#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>

#include <string>

/// Makes the range a link to the address, as one change.
inline OSStatus AttachLink(RUVObject inObject, const char* inAddress, RUVOffset inStart, RUVOffset inEnd)
{
    const KyStringRef address = KyStringCreateWithCString(nullptr, inAddress, kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithString(nullptr, address, nullptr);
    KyRelease(address);
    RUVTypeAttributes entry {};
    entry.tag = kRUVURLAttribute;
    entry.data.urlReference = url;
    const OSStatus status = RUVSetTypeAttributes(inObject, 1, &entry, inStart, inEnd);
    KyRelease(url);
    return status;
}

struct TextObjectFixtureBase : ::testing::Test {
    static constexpr SInt16 kWidth = 400;
    static constexpr SInt16 kHeight = 300;

    void SetUp() override { MakeObject(); }
    /// A new object in place of the one there is, in the frame given.
    void MakeObject(const PxRect& inFrame = PxRect { { 0, 0 }, { kWidth, kHeight } })
    {
        if (fObject != nullptr)
            RUVDeleteObject(fObject);
        fObject = nullptr;
        ASSERT_EQ(RUVCreateObject(&inFrame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &fObject), noErr);
        // As for a client that asked for images: the engine has started with the first object.
        RegisterEmbeddedRunPrototypes(kUsageImages);
    }
    void TearDown() override
    {
        // A test may have deleted the object itself.
        if (fObject != nullptr)
            RUVDeleteObject(fObject);
    }

    OSStatus Set(std::u16string_view inText, RUVOffset inStart = 0, RUVOffset inEnd = kRUVEndOffset)
    {
        return RUVSetData(fObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), inStart, inEnd);
    }
    /// The object's input and output privileges (read-only and the like).
    OSStatus SetPrivileges(UInt32 inPrivileges)
    {
        const RUVControlTag tag = kRUVIOPrivilegesTag;
        RUVControlData data {};
        data.uValue = inPrivileges;
        return RUVSetRUVObjectControls(fObject, false, 1, &tag, &data);
    }
    std::u16string Text() { return TextOf(fObject); }
    static std::u16string TextOf(RUVObject inObject)
    {
        Handle data = nullptr;
        EXPECT_EQ(RUVGetData(inObject, 0, kRUVEndOffset, &data), noErr);
        std::u16string text;
        if (data != nullptr)
            text.assign(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }

    RUVObject fObject = nullptr;
};
