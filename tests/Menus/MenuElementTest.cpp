// The table of rows behind a menu: rows moving when others come and go, rows that stand for other tables, and values
// that change their type.
#include "Menus/Source/Element/MenuElementInterface.h"
#include "Support/KyValues.h"

#include <Platform/KyBase.h>
#include <Platform/OvDescriptors.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/PxObjectPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/TypeCodes.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// Uses the default callbacks, since no table is passed. Failures are recorded with EXPECT because
// ASSERT would return without a value, which a function with a result cannot do.
Ref<MenuElementRef> NewElement(KyStringRef inIdentifier = nullptr)
{
    Ref<MenuElementRef> element;
    EXPECT_EQ(_MenuElementCreate(nullptr, inIdentifier, nullptr, element.Out()), noErr);
    return element;
}

/// The row's identifier, or "none" when it has none.
std::string IdentifierOf(MenuElementRef inElement, KyIndex inRow)
{
    KyStringRef identifier = nullptr;
    const OSStatus status = _MenuElementGetDataAtIndex(
        inElement, inRow, kMenuElementIdentifier, typeKyStringRef, nullptr, sizeof(identifier), nullptr, &identifier);
    // Only a missing value turns into "none". A row outside the element answers with another
    // status, so a wrong row number fails the test here instead of passing for an empty row.
    if (status == elementKeyNotFoundErr)
        return "none";
    EXPECT_EQ(status, noErr);
    return ToStdString(identifier);
}

// A failed ASSERT leaves this helper but not the test that called it, so the test goes on with the
// row unnamed.
void Name(MenuElementRef inElement, KyIndex inRow, KyStringRef inIdentifier)
{
    ASSERT_EQ(_MenuElementSetIdentifier(inElement, inRow, inIdentifier), noErr);
}

}

TEST(MenuElementTest, RowsKeepTheirValuesAsRowsAreInsertedAndDeletedAroundThem)
{
    const auto element = NewElement(KYSTR("menu"));
    EXPECT_EQ(_MenuElementGetCount(element), 1u);
    EXPECT_EQ(IdentifierOf(element, 0), "menu");

    // Rows inserted at 0 push the first row after them, although no other row holds anything yet.
    ASSERT_EQ(_MenuElementInsert(element, 0, 3), noErr);
    // The one row that a new element starts with plus the three inserted. The identifier moves
    // from row 0 to row 3.
    EXPECT_EQ(_MenuElementGetCount(element), 4u);
    EXPECT_EQ(IdentifierOf(element, 0), "none");
    EXPECT_EQ(IdentifierOf(element, 3), "menu");

    // From 5 rows with a value on row 3, deleting row 1 and then row 0 twice brings it down to row 0.
    const auto five = NewElement();
    // Four appended rows follow the one the element is created with, so the rows are 0 to 4 and
    // the named one has an empty row behind it.
    ASSERT_EQ(_MenuElementAppend(five, 4), noErr);
    Name(five, 3, KYSTR("three"));
    // The named row goes from 3 to 2 here, to 1 after the next deletion and to 0 after the last,
    // while the count goes 5, 4, 3, 2.
    ASSERT_EQ(_MenuElementDelete(five, 1, 1), noErr);
    EXPECT_EQ(IdentifierOf(five, 2), "three");
    ASSERT_EQ(_MenuElementDelete(five, 0, 1), noErr);
    EXPECT_EQ(IdentifierOf(five, 1), "three");
    // The row behind has to stay empty: a shift that left the old value in place would show
    // "three" twice.
    EXPECT_EQ(IdentifierOf(five, 2), "none");
    EXPECT_EQ(_MenuElementGetCount(five), 3u);
    ASSERT_EQ(_MenuElementDelete(five, 0, 1), noErr);
    EXPECT_EQ(IdentifierOf(five, 0), "three");
    EXPECT_EQ(_MenuElementGetCount(five), 2u);

    // Rows that were never written count, hold nothing and can be deleted.
    const auto four = NewElement();
    // The count runs 1 + 3 = 4, less 3 = 1, plus 3 = 4, less 1 = 3, plus 2 = 5, with no value
    // stored in any row on the way.
    ASSERT_EQ(_MenuElementAppend(four, 3), noErr);
    ASSERT_EQ(_MenuElementDelete(four, 1, 3), noErr);
    ASSERT_EQ(_MenuElementAppend(four, 3), noErr);
    ASSERT_EQ(_MenuElementDelete(four, 2, 1), noErr);
    ASSERT_EQ(_MenuElementAppend(four, 2), noErr);
    EXPECT_EQ(_MenuElementGetCount(four), 5u);
    EXPECT_EQ(IdentifierOf(four, 2), "none");
    EXPECT_EQ(IdentifierOf(four, 3), "none");
}

TEST(MenuElementTest, AnEmptiedElementRefusesEveryRowUntilRowsAreInsertedAgain)
{
    const auto element = NewElement(KYSTR("menu"));
    ASSERT_EQ(_MenuElementAppend(element, 2), noErr);
    // Takes all three rows, the first included, so an element can go down to no rows at all and
    // still be a valid object.
    ASSERT_EQ(_MenuElementDelete(element, 0, 3), noErr);
    EXPECT_EQ(_MenuElementGetCount(element), 0u);
    KyStringRef identifier = nullptr;
    // The status differs from the one for a row that exists without an identifier: paramErr speaks
    // of the row, elementKeyNotFoundErr of the value.
    EXPECT_EQ(_MenuElementGetDataAtIndex(element, 0, kMenuElementIdentifier, typeKyStringRef, nullptr,
                  sizeof(identifier), nullptr, &identifier),
        paramErr);
    EXPECT_EQ(_MenuElementSetIdentifier(element, 0, KYSTR("x")), paramErr);
    EXPECT_EQ(_MenuElementRemoveDataAtIndex(element, 0, kMenuElementIdentifier), paramErr);

    // Position 0 is a valid place to insert even when there is no row 0, which is how an emptied
    // element comes back into use.
    ASSERT_EQ(_MenuElementInsert(element, 0, 2), noErr);
    Name(element, 1, KYSTR("one"));
    EXPECT_EQ(IdentifierOf(element, 1), "one");
    EXPECT_EQ(_MenuElementSetIdentifier(element, 5, KYSTR("five")), paramErr);

    // Copying rows into the range that is being copied, or rows that the source does not hold, is refused and
    // changes nothing.
    EXPECT_EQ(_MenuElementCopy(element, 0, 2, element, 1), paramErr);
    // The source range is rows 0 and 1, and the target position 1 lies inside it. A count still at
    // 2 shows that no room was made before the refusal.
    EXPECT_EQ(_MenuElementGetCount(element), 2u);
    const auto other = NewElement();
    // Rows 1 to 5 are asked of an element that has rows 0 and 1. The next call starts at row 2,
    // which equals the count, so even a single row is one too many.
    EXPECT_EQ(_MenuElementCopy(element, 1, 5, other, 0), paramErr);
    EXPECT_EQ(_MenuElementDeepCopy(element, 2, 1, other, 1), paramErr);
    EXPECT_EQ(_MenuElementGetCount(other), 1u);
}

TEST(MenuElementTest, AnElementWhoseFirstRowStandsForAnotherActsForItThroughAChain)
{
    // The links will run from a to b and from b to c, so c holds the rows and the other two pass
    // everything on.
    const auto a = NewElement(), b = NewElement(), c = NewElement();
    ASSERT_EQ(_MenuElementAppend(c, 5), noErr);
    // Naming each row after its number lets the loop at the end prove that the right rows were
    // deleted, not merely the right number.
    for (KyIndex row = 0; row < 6; ++row)
        Name(c, row, MakeString("c" + std::to_string(row)));
    // The link is an ordinary value under the indirect key, written without a row number and so to
    // the first row. The data is the address of the reference, not the reference itself.
    const auto link = [](MenuElementRef inFrom, MenuElementRef inTo) {
        return _MenuElementSetData(inFrom, kMenuElementIndirect, typeMenuElementRef, sizeof(inTo), &inTo);
    };
    ASSERT_EQ(link(b, c), noErr);
    ASSERT_EQ(link(a, b), noErr);
    EXPECT_EQ(_MenuElementGetCount(a), 6u);
    EXPECT_EQ(_MenuElementGetCount(b), 6u);

    // Changes made directly in c have to show through both links: 6 + 2 = 8 rows from wherever
    // they are counted.
    ASSERT_EQ(_MenuElementInsert(c, 0, 2), noErr);
    EXPECT_EQ(_MenuElementGetCount(a), 8u);
    EXPECT_EQ(_MenuElementGetCount(b), 8u);
    // Row 1 lies between the two blank rows just inserted, so c now starts with 2 + 3 = 5 blank
    // rows, followed by c0 to c5.
    ASSERT_EQ(_MenuElementInsert(b, 1, 3), noErr);
    for (const MenuElementRef element : { a.Get(), b.Get(), c.Get() })
        EXPECT_EQ(_MenuElementGetCount(element), 11u);
    // Removes exactly the five blank rows, through two links. A deletion that touched a's own row
    // instead would leave the other counts at 11.
    ASSERT_EQ(_MenuElementDelete(a, 0, 5), noErr);
    for (const MenuElementRef element : { a.Get(), b.Get(), c.Get() })
        EXPECT_EQ(_MenuElementGetCount(element), 6u);
    for (KyIndex row = 0; row < 6; ++row)
        EXPECT_EQ(IdentifierOf(a, row), "c" + std::to_string(row)) << row;
}

TEST(MenuElementTest, ARowMadeIntoAnElementOfItsOwnIsReachedThroughTheRow)
{
    const auto element = NewElement();
    ASSERT_EQ(_MenuElementAppend(element, 2), noErr);
    Name(element, 2, KYSTR("item"));
    MenuElementRef link = nullptr;
    // The row exists but is still a plain row, so the question for its link finds no value rather
    // than a bad row.
    EXPECT_EQ(_MenuElementGetDataAtIndex(
                  element, 2, kMenuElementIndirect, typeMenuElementRef, nullptr, sizeof(link), nullptr, &link),
        elementKeyNotFoundErr);

    // Asking for the row's element is what creates it. The caller gets a reference of its own,
    // which the Ref gives back.
    Ref<MenuElementRef> own;
    ASSERT_EQ(_MenuElementCopyElementAtIndex(element, 2, own.Out()), noErr);
    ASSERT_EQ(_MenuElementGetDataAtIndex(
                  element, 2, kMenuElementIndirect, typeMenuElementRef, nullptr, sizeof(link), nullptr, &link),
        noErr);
    // The row links to the very object handed out, not to a copy. That identity is what lets a
    // later write through the row show up in it.
    EXPECT_EQ(link, own.Get());
    // The value that was on row 2 is now on row 0 of the new element, and reading row 2 of the
    // outer element still finds it by way of the link.
    EXPECT_EQ(IdentifierOf(own, 0), "item");
    EXPECT_EQ(IdentifierOf(element, 2), "item");
    Name(element, 2, KYSTR("renamed"));
    EXPECT_EQ(IdentifierOf(own, 0), "renamed");
}

TEST(MenuElementTest, AValueTakesTheTypeAndSizeOfEachWriteAndConvertsOnReading)
{
    const auto element = NewElement(KYSTR("menu"));
    // All writes but the point's go to this one key, so each has to replace the type and size that
    // the one before it left behind.
    const KyStringRef key = kMenuElementMenuModifiers;
    // Gathers status, stored type and size in one tuple, so that a single comparison covers all
    // three. Type and size start at 0 to show when a call leaves them unwritten.
    const auto read = [&](OSType inType, ByteCount inSize, void* outBuffer) {
        ByteCount size = 0;
        OSType type = 0;
        const OSStatus status = _MenuElementGetData(element, key, inType, &type, inSize, &size, outBuffer);
        return std::tuple { status, type, size };
    };

    UInt32 bits = shiftKey;
    ASSERT_EQ(_MenuElementSetData(element, key, typeUInt32, sizeof(bits), &bits), noErr);
    // The bits to set come first and the bits to clear second: shiftKey goes, optionKey comes, and
    // nothing else is left.
    ASSERT_EQ(_MenuElementChangeBitfieldData(element, key, optionKey, shiftKey), noErr);
    EXPECT_EQ(read(typeUInt32, sizeof(bits), &bits), std::tuple(noErr, typeUInt32, sizeof(bits)));
    EXPECT_EQ(bits, UInt32 { optionKey });

    const char letter = 'q';
    ASSERT_EQ(_MenuElementSetData(element, key, typeChar, 1, &letter), noErr);
    char buffer[8] {};
    // The buffer has room for 8 bytes, but the size reported is that of the value, 1.
    EXPECT_EQ(read(typeChar, sizeof(buffer), buffer), std::tuple(noErr, typeChar, ByteCount { 1 }));
    EXPECT_EQ(buffer[0], 'q');
    // The key now holds a character, and changing bits is refused for it although the same key
    // took such a change while it held an integer.
    EXPECT_EQ(_MenuElementChangeBitfieldData(element, key, 1, 0), -30591);

    const Rect rect { 1, 2, 3, 4 };
    ASSERT_EQ(_MenuElementSetData(element, key, typeSkRectangle, sizeof(rect), &rect), noErr);
    // Six of the eight bytes cover top, left and bottom. The stored value shrinks to that size
    // instead of keeping the right edge of the earlier write.
    ASSERT_EQ(_MenuElementSetData(element, key, typeSkRectangle, 6, &rect), noErr);
    // The nines mark what the read does not touch: three fields come back as 1, 2 and 3, and right
    // stays 9.
    Rect back { 9, 9, 9, 9 };
    EXPECT_EQ(read(typeSkRectangle, sizeof(back), &back), std::tuple(noErr, typeSkRectangle, ByteCount { 6 }));
    EXPECT_EQ(back.top, 1);
    EXPECT_EQ(back.bottom, 3);
    EXPECT_EQ(back.right, 9);

    // A point is converted to the floating form, and to a string not at all.
    const Point point { 3, 4 };
    const KyStringRef pointKey = KYSTR("test.point");
    ASSERT_EQ(_MenuElementSetData(element, pointKey, typeSkPoint, sizeof(point), &point), noErr);
    PxPoint floating {};
    ByteCount floatingSize = 0;
    ASSERT_EQ(_MenuElementGetData(element, pointKey, typePxPoint, nullptr, sizeof(floating), &floatingSize, &floating),
        noErr);
    EXPECT_EQ(floatingSize, sizeof(floating));
    // Point lists its vertical coordinate first, so { 3, 4 } is v = 3 and h = 4, and becomes x = 4
    // and y = 3.
    EXPECT_EQ(floating.x, 4);
    EXPECT_EQ(floating.y, 3);
    OSType stored = 0;
    // A wildcard with no buffer asks for the stored type alone. It is still the integer point, so
    // the converting read above did not rewrite the value.
    EXPECT_EQ(_MenuElementGetData(element, pointKey, typeWildCard, &stored, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(stored, OSType { typeSkPoint });
    KyStringRef text = nullptr;
    EXPECT_EQ(_MenuElementGetData(element, pointKey, typeKyStringRef, nullptr, sizeof(text), nullptr, &text), -1700);

    // The dedicated fields take no wildcard; a size query of one reports the field's width.
    KyStringRef identifier = nullptr;
    // This read is of the modifiers key, which is not a dedicated field, and there the wildcard is
    // accepted.
    EXPECT_EQ(std::get<0>(read(typeWildCard, 0, nullptr)), noErr);
    ByteCount size = 0;
    EXPECT_EQ(_MenuElementGetData(element, kMenuElementIdentifier, typeKyStringRef, nullptr, 0, &size, nullptr), noErr);
    EXPECT_EQ(size, sizeof(KyStringRef));
    EXPECT_EQ(_MenuElementGetData(
                  element, kMenuElementIdentifier, typeWildCard, nullptr, sizeof(identifier), nullptr, &identifier),
        -30591);
}

TEST(MenuElementTest, TheStandardRowCopyRefusesRowsThatNeitherElementHas)
{
    MenuElementCallBacks standard {};
    ASSERT_EQ(_MenuElementGetStdCallbacks(0, &standard), noErr);
    // After the append the source has rows 0 to 2, while the destination has row 0 only.
    const Ref<MenuElementRef> source = NewElement();
    const Ref<MenuElementRef> destination = NewElement();
    ASSERT_EQ(_MenuElementAppend(source, 2), noErr);
    Name(source, 1, KYSTR("one"));
    Name(source, 2, KYSTR("two"));
    struct Case {
        KyIndex first;
        ItemCount count;
        KyIndex at;
        OSStatus expected;
    };
    // Both ranges must exist already. The first case needs destination rows 0 and 1, the second
    // destination row 1, and the third source row 3; none of these is there. The last copies row 2
    // onto row 0, which both have.
    for (const Case& test : { Case { 1, 2, 0, paramErr }, Case { 1, 1, 1, paramErr }, Case { 2, 2, 0, paramErr },
             Case { 2, 1, 0, noErr } }) {
        EXPECT_EQ(standard.copyRowData(nullptr, source, test.first, test.count, destination, test.at, false, nullptr),
            test.expected)
            << test.first << "+" << test.count << " at " << test.at;
        // The entry is called directly and writes over existing rows. Making room for new ones is
        // not its job, so the count stays 1 even when it succeeds.
        EXPECT_EQ(_MenuElementGetCount(destination), 1u);
    }
    EXPECT_EQ(IdentifierOf(destination, 0), "two");
}

TEST(MenuElementTest, ADeletionAnswersTheFirstRemovalThatTheClientRefusesAndStillDeletesEveryRow)
{
    constexpr OSStatus kRefusal = -1;
    constexpr KyIndex kRefusedRow = 2;
    struct Told {
        std::vector<KyIndex> rows;
    } told;
    // The table is filled with the standard entries first and then changed in one place, so every
    // other operation keeps working as usual.
    MenuElementCallBacks table {};
    ASSERT_EQ(_MenuElementGetStdCallbacks(0, &table), noErr);
    table.refcon = &told;
    // A lambda without captures is needed to convert to a plain function pointer, so the record of
    // calls travels through the refcon. Casting const away is allowed because the record itself is
    // not const.
    table.removeRowData = [](KyAllocatorRef, MenuElementRef, KyIndex inIndex, const void* inTold) -> OSStatus {
        static_cast<Told*>(const_cast<void*>(inTold))->rows.push_back(inIndex);
        return inIndex >= kRefusedRow ? kRefusal : noErr;
    };
    // Declared after the record that its table points to, so it is destroyed first and a callback
    // made while it goes still finds the record.
    Ref<MenuElementRef> element;
    ASSERT_EQ(_MenuElementCreate(nullptr, nullptr, &table, element.Out()), noErr);
    ASSERT_EQ(_MenuElementAppend(element, 4), noErr);
    for (KyIndex row = 1; row <= 4; ++row)
        Name(element, row, MakeString("row " + std::to_string(row)));

    EXPECT_EQ(_MenuElementDelete(element, 1, 3), kRefusal);
    // The client hears the row numbers as they were before the deletion, in rising order. Row 1 is
    // accepted and row 2 refused, yet row 3 is still announced.
    EXPECT_EQ(told.rows, (std::vector<KyIndex> { 1, 2, 3 }));
    // Of five rows three are gone despite the refusal, and the former row 4 has moved up to row 1.
    EXPECT_EQ(_MenuElementGetCount(element), 2u);
    EXPECT_EQ(IdentifierOf(element, 1), "row 4");
}

namespace {

/// A client that keeps row 0's identifier itself and leaves every other value to the standard entries.
struct IdentifierKeeper {
    // Has to be filled before an element uses the callbacks below, since they forward through it.
    MenuElementCallBacks standard {};
    Ref<KyStringRef> identifier;
    // Every key that get, set and remove are asked about, in order, whether it is kept here or
    // forwarded.
    std::vector<std::string> keys;

    static IdentifierKeeper& From(const void* inRefcon)
    {
        return *static_cast<IdentifierKeeper*>(const_cast<void*>(inRefcon));
    }
    // Notes the key before deciding, so each callback must call this once per request. Keys are
    // compared by their text, and the identifier of any row but 0 is left to the standard entries.
    bool Keeps(KyIndex inIndex, KyStringRef inKey)
    {
        keys.push_back(ToStdString(inKey));
        return inIndex == 0 && ToStdString(inKey) == "orvel.pxelement.id";
    }

    static OSStatus Get(MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, OSType inType, OSType* outType,
        ByteCount inSize, ByteCount* outSize, void* outBuffer, const void* inRefcon)
    {
        IdentifierKeeper& keeper = From(inRefcon);
        if (!keeper.Keeps(inIndex, inKey))
            return keeper.standard.get(
                inElement, inIndex, inKey, inType, outType, inSize, outSize, outBuffer, inRefcon);
        // Saying that the value is missing, rather than succeeding with null, is the answer for
        // which the interface gives its caller an empty string.
        if (keeper.identifier == nullptr)
            return elementKeyNotFoundErr;
        // A plain reference is copied out so that memcpy moves the pointer itself. No reference is
        // added for the reader, in keeping with a get.
        const KyStringRef value = keeper.identifier;
        if (outType != nullptr)
            *outType = typeKyStringRef;
        if (outSize != nullptr)
            *outSize = sizeof(value);
        // Type and size are reported even without a buffer, which makes size queries work. A
        // buffer that is too small is left untouched.
        if (outBuffer != nullptr && inSize >= sizeof(value))
            std::memcpy(outBuffer, &value, sizeof(value));
        return noErr;
    }
    static OSStatus Set(KyAllocatorRef inAllocator, MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey,
        OSType inType, ByteCount inSize, const void* inData, OptionBits inMode, const void* inRefcon)
    {
        IdentifierKeeper& keeper = From(inRefcon);
        if (!keeper.Keeps(inIndex, inKey))
            return keeper.standard.set(
                inAllocator, inElement, inIndex, inKey, inType, inSize, inData, inMode, inRefcon);
        // The data points to a string reference that belongs to the caller, so one is taken here
        // to keep the string alive. Assigning drops the previous string.
        keeper.identifier = Retained(*static_cast<const KyStringRef*>(inData));
        return noErr;
    }
    static OSStatus Remove(
        KyAllocatorRef inAllocator, MenuElementRef inElement, KyIndex inIndex, KyStringRef inKey, const void* inRefcon)
    {
        IdentifierKeeper& keeper = From(inRefcon);
        if (!keeper.Keeps(inIndex, inKey))
            return keeper.standard.remove(inAllocator, inElement, inIndex, inKey, inRefcon);
        keeper.identifier.Reset();
        return noErr;
    }
    static OSStatus RemoveRowData(KyAllocatorRef, MenuElementRef, KyIndex inIndex, const void* inRefcon)
    {
        // Row 0 is the only row with anything kept here. Without this the string would outlive the
        // row it belonged to.
        if (inIndex == 0)
            From(inRefcon).identifier.Reset();
        return noErr;
    }
};

std::optional<std::string> CopiedIdentifier(MenuElementRef inElement, KyIndex inRow, OSStatus inExpected = noErr)
{
    // Starts as a visible text so that a call that fails to write its result shows up as "not
    // written" instead of passing for null.
    KyStringRef identifier = KYSTR("not written");
    EXPECT_EQ(_MenuElementCopyIdentifier(inElement, inRow, &identifier), inExpected);
    // The interface hands over a reference, which is adopted here and released on return. A null
    // result becomes nullopt, which callers can tell from an empty string.
    const Ref<KyStringRef> copy = Adopted(identifier);
    return copy != nullptr ? std::optional(ToStdString(copy)) : std::nullopt;
}

}

TEST(MenuElementTest, AClientTableTakesTheKeysItWantsByTheirNamesAndForwardsTheRestToTheStandardEntries)
{
    // Declared before the element because the element's last release calls back into it.
    IdentifierKeeper keeper;
    ASSERT_EQ(_MenuElementGetStdCallbacks(0, &keeper.standard), noErr);
    // The altered table is a copy. The untouched one stays in the keeper, so forwarding reaches
    // the standard entries and does not come back to these callbacks.
    MenuElementCallBacks table = keeper.standard;
    table.refcon = &keeper;
    table.get = IdentifierKeeper::Get;
    table.set = IdentifierKeeper::Set;
    table.remove = IdentifierKeeper::Remove;
    table.removeRowData = IdentifierKeeper::RemoveRowData;

    const Ref<KyStringRef> fruit = MakeString("Fruit");
    Ref<MenuElementRef> element;
    ASSERT_EQ(_MenuElementCreate(nullptr, fruit, &table, element.Out()), noErr);
    // The identifier given at creation goes through the client's set entry, so the keeper holds
    // the same object. It is the one key asked for so far.
    EXPECT_EQ(keeper.identifier.Get(), fruit.Get());
    EXPECT_EQ(keeper.keys, std::vector<std::string> { "orvel.pxelement.id" });

    // The copy of an unchanging string is the string itself, with a reference for the caller.
    KyStringRef copy = nullptr;
    // Counted after the keeper has taken its reference, so the one extra afterwards can only be
    // the caller's.
    const KyIndex held = KyGetRetainCount(fruit);
    ASSERT_EQ(_MenuElementCopyIdentifier(element, 0, &copy), noErr);
    EXPECT_EQ(copy, fruit.Get());
    EXPECT_EQ(KyGetRetainCount(fruit), held + 1);
    KyRelease(copy);

    // Other keys reach the element's own rows through the standard entries.
    ASSERT_EQ(_MenuElementSetLabel(element, 0, KYSTR("Label")), noErr);
    Ref<KyStringRef> label;
    ASSERT_EQ(_MenuElementCopyLabel(element, 0, label.Out()), noErr);
    EXPECT_EQ(ToStdString(label), "Label");
    EXPECT_EQ(keeper.keys.back(), "orvel.pxelement.label");

    // An empty identifier takes the client's away, and reading it then gives an empty string.
    ASSERT_EQ(_MenuElementSetIdentifier(element, 0, KYSTR("")), noErr);
    // Had the empty string gone to the set entry, the keeper would now hold it. Null shows that
    // the remove entry was called instead.
    EXPECT_EQ(keeper.identifier.Get(), nullptr);
    EXPECT_EQ(CopiedIdentifier(element, 0), "");

    // Puts a string back so that the release below has something to take away.
    ASSERT_EQ(_MenuElementSetIdentifier(element, 0, KYSTR("Again")), noErr);
    EXPECT_EQ(ToStdString(keeper.identifier), "Again");
    // Drops the last reference. The rows are removed with the element, and the client is told
    // about row 0 like in a deletion.
    element.Reset();
    EXPECT_EQ(keeper.identifier.Get(), nullptr) << "the element's rows went without telling the client";
}

TEST(MenuElementTest, TheInterfaceAnswersForVersionsMissingValuesAndWhatItDoesNotDo)
{
    MenuElementCallBacks table {};
    EXPECT_EQ(_MenuElementGetStdCallbacks(1, &table), paramErr);
    ASSERT_EQ(_MenuElementGetStdCallbacks(0, &table), noErr);
    EXPECT_EQ(table.version, 0);
    EXPECT_EQ(table.identifier, nullptr);
    EXPECT_NE(table.get, nullptr);

    // The entries are all still valid here, so the version number alone is what gets the table
    // refused.
    table.version = 1;
    MenuElementRef refused = nullptr;
    EXPECT_EQ(_MenuElementCreate(nullptr, nullptr, &table, &refused), paramErr);
    EXPECT_EQ(refused, nullptr);

    // The standard table and no table give the same answers.
    table.version = 0;
    Ref<MenuElementRef> standard;
    ASSERT_EQ(_MenuElementCreate(nullptr, KYSTR("id"), &table, standard.Out()), noErr);
    // The list holds plain references, so both elements give up their Ref here and each turn of
    // the loop adopts one again. The first has no table, the second the standard one.
    for (const MenuElementRef element : { NewElement(KYSTR("id")).Leak(), standard.Leak() }) {
        const Ref<MenuElementRef> owned = Adopted(element);
        ASSERT_EQ(_MenuElementAppend(element, 1), noErr);
        EXPECT_EQ(CopiedIdentifier(element, 0), "id");
        EXPECT_EQ(CopiedIdentifier(element, 1), "") << "a row without an identifier";
        // A missing flag reads as enabled, so a row needs a stored value only to be disabled.
        EXPECT_TRUE(_MenuElementIsEnabled(element, 1)) << "a flag that was never written";
        ASSERT_EQ(_MenuElementSetEnabled(element, 1, false), noErr);
        EXPECT_FALSE(_MenuElementIsEnabled(element, 1));

        KyStringRef shortText = KYSTR("not written");
        KyStringRef longText = KYSTR("not written");
        // At least one of the two outputs has to be given; with neither there is nothing to
        // answer.
        EXPECT_EQ(_MenuElementCopyHelpText(element, 1, nullptr, nullptr), paramErr);
        ASSERT_EQ(_MenuElementSetHelpText(element, 1, nullptr, KYSTR("Long")), noErr);
        EXPECT_EQ(_MenuElementCopyHelpText(element, 1, &shortText, &longText), noErr);
        // A missing help text comes back as null with noErr, unlike a missing identifier, which
        // comes back as an empty string.
        EXPECT_EQ(shortText, nullptr);
        EXPECT_EQ(ToStdString(Adopted(longText).Get()), "Long");

        EXPECT_EQ(_MenuElementFlatten(element), unimpErr);
        ASSERT_EQ(_MenuElementDelete(element, 0, 2), noErr);
        // The helper's placeholder text must be gone: even a refused copy sets its output to null.
        EXPECT_EQ(CopiedIdentifier(element, 0, paramErr), std::nullopt) << "an element without rows";
    }
    EXPECT_EQ(_MenuElementFlatten(nullptr), paramErr);
    // There is no status to return here, so a missing element simply counts as not enabled.
    EXPECT_FALSE(_MenuElementIsEnabled(nullptr, 0));
}

namespace {

/// The keys that a walk of a row shows, in order; the walk is refused at the given key.
struct KeyWalk {
    std::vector<std::string> keys;
    // The default is a count that no walk reaches, so the walk is not refused unless a test sets
    // this.
    std::size_t refuseAt = SIZE_MAX;

    static OSStatus Apply(KyIndex, OptionBits, KyStringRef inKey, OSType, ByteCount, const void*, void* inWalk)
    {
        auto& walk = *static_cast<KeyWalk*>(inWalk);
        // Tested before the key is recorded, so the list ends with exactly refuseAt keys. With 2,
        // the third key is the one refused.
        if (walk.keys.size() == walk.refuseAt)
            return userCanceledErr;
        walk.keys.push_back(ToStdString(inKey));
        return noErr;
    }
};

}

TEST(MenuElementTest, AWalkOfARowShowsItsFieldsThenItsSlotsThenItsOtherKeysAndStopsAtTheFirstRefusal)
{
    const auto element = NewElement();
    // Position 1 equals the count, so this adds a row behind the last one and leaves row 0 without
    // values for the check further down.
    ASSERT_EQ(_MenuElementInsert(element, 1, 1), noErr);
    const UInt32 bits = shiftKey;
    const PxRect bounds { { 1, 2 }, { 3, 4 } };
    // The values are written in roughly the reverse of the order expected from the walk, so the
    // result cannot come from the order of writing.
    ASSERT_EQ(_MenuElementSetDataAtIndex(element, 1, KYSTR("test.key"), typeUInt32, sizeof(bits), &bits), noErr);
    ASSERT_EQ(
        _MenuElementSetDataAtIndex(element, 1, kMenuElementMenuModifiers, typeUInt32, sizeof(bits), &bits), noErr);
    // Written as false on purpose: a disabled row shows this key, an enabled one does not.
    ASSERT_EQ(_MenuElementSetEnabled(element, 1, false), noErr);
    ASSERT_EQ(_MenuElementSetCommandID(element, 1, 'cmnd'), noErr);
    ASSERT_EQ(_MenuElementChangeAttributes(element, 1, bits, 0), noErr);
    ASSERT_EQ(_MenuElementSetBounds(element, 1, &bounds), noErr);
    ASSERT_EQ(_MenuElementSetLabel(element, 1, KYSTR("Label")), noErr);
    Name(element, 1, KYSTR("Row"));

    KeyWalk walk;
    ASSERT_EQ(_MenuElementApplyFunction(element, 1, 1, 0, KeyWalk::Apply, &walk), noErr);
    EXPECT_EQ(walk.keys,
        (std::vector<std::string> { "orvel.pxelement.id", "orvel.pxelement.label", "orvel.pxelement.attributes",
            "orvel.pxelement.commandid", "orvel.pxelement.bounds", "orvel.pxelement.enabled",
            "orvel.pxelement.menu.modifiers", "test.key" }));
    KeyWalk refused { {}, 2 };
    EXPECT_EQ(_MenuElementApplyFunction(element, 1, 1, 0, KeyWalk::Apply, &refused), userCanceledErr);
    EXPECT_EQ(refused.keys.size(), 2u);

    // An enabled row, and one that was never given a value, show nothing for it.
    ASSERT_EQ(_MenuElementRemoveDataAtIndex(element, 1, KYSTR("orvel.pxelement.enabled")), noErr);
    // Taking the stored flag away brings back the default, so the row disabled above is enabled
    // again.
    EXPECT_TRUE(_MenuElementIsEnabled(element, 1));
    KeyWalk rowZero;
    ASSERT_EQ(_MenuElementApplyFunction(element, 0, 1, 0, KeyWalk::Apply, &rowZero), noErr);
    EXPECT_TRUE(rowZero.keys.empty());

    // The keys of the callback table are not there without one, and never written.
    KyStringRef identifier = nullptr;
    const KyStringRef callbackID = KYSTR("orvel.pxelement.callback.id");
    EXPECT_EQ(_MenuElementGetDataAtIndex(
                  element, 0, callbackID, typeKyStringRef, nullptr, sizeof(identifier), nullptr, &identifier),
        elementKeyNotFoundErr);
    // Writing is refused as a bad parameter, whereas reading the same key above merely found no
    // value.
    EXPECT_EQ(
        _MenuElementSetDataAtIndex(element, 0, callbackID, typeKyStringRef, sizeof(identifier), &identifier), paramErr);
    // Row 1 does have a command ID, yet a bit change does not find it: such changes do not reach
    // this dedicated field.
    EXPECT_EQ(_MenuElementChangeBitfieldDataAtIndex(element, 1, KYSTR("orvel.pxelement.commandid"), 1, 0),
        elementKeyNotFoundErr);
}

TEST(MenuElementTest, AnElementIsDescribedByItsIdentifierAndPrintsTheValuesOfTheRowsThatHaveThem)
{
    Ref<MenuElementRef> element;
    ASSERT_EQ(_MenuElementCreate(nullptr, KYSTR("File"), nullptr, element.Out()), noErr);
    // Adds rows 1 and 2. Row 0 has the identifier and row 2 gets a label, which leaves row 1 as
    // the one without values.
    ASSERT_EQ(_MenuElementInsert(element, 1, 2), noErr);
    ASSERT_EQ(_MenuElementSetLabel(element, 2, KYSTR("Open")), noErr);
    const std::string description = ToStdString(Adopted(_PxObjectCopyDescription(element)));
    // The address in the middle differs from run to run, so only the two ends of the text are
    // compared.
    EXPECT_TRUE(description.starts_with("MenuElement 0x") && description.ends_with(" File")) << description;

    testing::internal::CaptureStdout();
    PxObjectPrintDebugInfo(element);
    // Ends the capture as well as returning the text, so it comes before the checks and their
    // messages reach the real output.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(printed.starts_with("MenuElement 0x")) << printed;
    EXPECT_NE(printed.find("row 0:\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("row 1:"), std::string::npos) << "a row without values is left out";
    const std::string label = "orvel.pxelement.label";
    EXPECT_NE(printed.find("row 2:\n"), std::string::npos) << printed;
    // Keys are padded to a column of 40: this one has 21 characters, so 19 spaces come before the
    // colon.
    EXPECT_NE(printed.find(label + std::string(40 - label.size(), ' ') + ": "), std::string::npos) << printed;
}
