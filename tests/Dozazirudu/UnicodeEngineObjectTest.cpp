// The Unicode engine inside a text object: a string replaces the selection as one undoable edit and is selected.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include <Plexa/UnicodeTextObjects.h>

#include <Platform/KyString.h>
#include <Platform/Memory.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each pass makes its own text object, so the long string starts from the same "hello world" with
// "hello" selected as the short one did. The edit goes straight to the engine, and the result is
// read back through the object's own calls, which shows that the two agree on text and selection.
TEST(UnicodeEngineObjectTest, AStringReplacesTheSelectionAndIsSelected)
{
    const PxRect frame { { 0, 0 }, { 400, 300 } };
    // A word and a string longer than the words copied on the stack.
    for (const std::u16string& word : { std::u16string(u"howdy there"), std::u16string(100, u'x') }) {
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&frame, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
        const std::u16string text = u"hello world";
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        ASSERT_EQ(RUVSetSelection(object, 0, 5), noErr);
        auto* engine = dynamic_cast<CUnicodeDozazirudu*>(object->fDozazirudu);
        ASSERT_NE(engine, nullptr);
        const KyStringRef string = KyStringCreateWithCharacters(
            nullptr, reinterpret_cast<const UniChar*>(word.data()), static_cast<KyIndex>(word.size()));
        TCharOffsetRange inserted {};
        engine->ReplaceSelectionWithKyString(string, &inserted);
        // Released before the text is read back, so by then the engine must hold the characters
        // itself.
        KyRelease(string);
        const auto length = static_cast<SInt32>(word.size());
        EXPECT_EQ(inserted.Start(), 0);
        EXPECT_EQ(inserted.End(), length);
        Handle data = nullptr;
        ASSERT_EQ(RUVGetData(object, 0, kRUVEndOffset, &data), noErr);
        // The handle's size is in bytes: for "howdy there" followed by " world" it is 34, which
        // halves to 17 units.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t)),
            word + u" world");
        DisposeHandle(data);
        RUVOffset start = -1, end = -1;
        RUVGetSelection(object, &start, &end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, length);
        RUVDeleteObject(object);
    }
}
}
