// The Unicode engine inside a text object: a string replaces the selection as one undoable edit and is selected.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include <Plexa/UnicodeTextObjects.h>

#include <Platform/Memory.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeEngineObjectTest, AStringReplacesTheSelectionAndIsSelected)
{
    const PxRect frame { { 0, 0 }, { 400, 300 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
    const std::u16string text = u"hello world";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetSelection(object, 0, 5), noErr);
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(object->fDozazirudu);
    ASSERT_NE(engine, nullptr);
    TCharOffsetRange inserted {};
    engine->ReplaceSelectionWithKyString(KYSTR("howdy there"), &inserted);
    EXPECT_EQ(inserted.Start(), 0);
    EXPECT_EQ(inserted.End(), 11);
    Handle data = nullptr;
    ASSERT_EQ(RUVGetData(object, 0, kRUVEndOffset, &data), noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t)),
        u"howdy there world");
    DisposeHandle(data);
    RUVOffset start = -1, end = -1;
    RUVGetSelection(object, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 11);
    RUVDeleteObject(object);
}

}
