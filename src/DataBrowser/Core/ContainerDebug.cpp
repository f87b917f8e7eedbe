// The diagnostic dump and validation of a container and of a list of rows, printed to standard output.

#include "DataBrowser/Core/Container.h"

#include <cstdio>

namespace {

/// One entry of an index array, or "--" where the array is shorter.
void PrintEntry(TContainer::TypeSafeArray_StackIndex& inArray, UInt32 inIndex, const char* inEnd)
{
    // The ending is printed in both branches, so the tabs and line breaks of the dump's columns
    // stay in step where an array runs out.
    if (inIndex < inArray.NumElements())
        std::printf("%ld%s", static_cast<long>(*inArray[inIndex]), inEnd);
    else
        std::printf("--%s", inEnd);
}

/// Prints each ID that occurs at two different positions, once per ordered pair, under a heading.
template<typename IDAt>
void PrintDuplicates(UInt32 inCount, IDAt inIDAt, const char* inHeading)
{
    // The heading waits for the first match, so a list without duplicates prints nothing at all.
    bool headed = false;
    // Both loops run over the full range, so a pair is seen from either side: the IDs 5, 7, 5
    // print 5 twice, for positions 0 and 2 and again for 2 and 0. The cost grows with the square
    // of the count.
    for (UInt32 i = 0; i < inCount; ++i) {
        for (UInt32 j = 0; j < inCount; ++j) {
            if (i == j || inIDAt(i) != inIDAt(j))
                continue;
            if (!headed) {
                std::printf("%s", inHeading);
                headed = true;
            }
            std::printf("\t\t%lx\n", static_cast<unsigned long>(inIDAt(i)));
        }
    }
}

} // namespace

// A printed row joins two unrelated things. The left columns describe the item at stack position
// i, while the last four give entry number i of four separate arrays, each entry being a stack
// index. The right-hand values therefore do not belong to the item on their left.
void TContainer::DebugDump(TContainer* inContainer, ItemRefArray* inFlattenedTree)
{
    TContainer& c = *inContainer;
    // The lock spans the loop, which holds a reference into the stack's elements while it reads
    // the other arrays.
    const TArrayLock stackLock(c.fItemStack);
    const UInt32 count = c.fItemStack.NumElements();
    std::printf("TContainer %lx contains %ld items:\n",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inContainer)), static_cast<long>(count));
    std::printf("\tItem\tFlat\t\tID\tClient\tSelect\tDisclosed\n");
    std::printf("Index\tID\tIndex\t->\tOrder\tOrder\tList\tList\n");
    auto& selected = c.fSelectedItems.Entries(c);
    auto& disclosed = c.fDisclosedItems.Entries(c);
    for (UInt32 i = 0; i < count; ++i) {
        const ItemData& item = *c.fItemStack[i];
        // An asterisk after the index, as in "3*", marks an item that is flagged for removal but
        // still on the stack.
        std::printf("%ld%s\t", static_cast<long>(i), (item.state & kItemFlaggedForRemovalBit) != 0 ? "*" : "");
        std::printf("%lx\t", static_cast<unsigned long>(item.ID));
        std::printf("%ld\t", static_cast<long>(item.index));
        // A row index past the rows, as a broken container may hold, prints as missing rather than being read.
        if (inFlattenedTree != nullptr && item.index < inFlattenedTree->TrueNumElements())
            std::printf("%ld\t", static_cast<long>((*inFlattenedTree)[item.index]->GetStackIndex()));
        else
            std::printf("--\t");
        PrintEntry(c.fItemIDOrderArray, i, "\t");
        PrintEntry(c.fClientOrderArray, i, "\t");
        // Selected and disclosed items are subsets, so these columns usually run out early: with
        // two selected items among five, the last three rows show "--".
        PrintEntry(selected, i, "\t");
        PrintEntry(disclosed, i, "\n");
    }
}

// Findings are only printed: nothing is repaired or returned, and the closing line appears whether
// or not something was found. The title is printed as it is, without a line break of its own.
void TContainer::DebugValidate(TContainer* inContainer, const char* inTitleString, ItemRefArray*)
{
    TContainer& c = *inContainer;
    const UInt32 count = c.fItemStack.NumElements();
    if (inTitleString != nullptr)
        std::printf("%s", inTitleString);
    std::printf("Validating TContainer %lx with %ld items\n",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inContainer)), static_cast<long>(count));
    // Both order arrays must hold one entry for each item on the stack, so any difference counts.
    // The selected and disclosed lists further down may be shorter, and only an excess is
    // reported.
    if (c.fItemIDOrderArray.NumElements() != count)
        std::printf("\tfItemIDOrderArray has incorrect number of items: %ld\n",
            static_cast<long>(c.fItemIDOrderArray.NumElements()));
    if (c.fClientOrderArray.NumElements() != count)
        std::printf("\tfClientOrderArray has incorrect number of items: %ld\n",
            static_cast<long>(c.fClientOrderArray.NumElements()));
    auto& selected = c.fSelectedItems.Entries(c);
    auto& disclosed = c.fDisclosedItems.Entries(c);
    if (selected.NumElements() > count)
        std::printf("\tfSelectedItems has incorrect number of items: %ld\n", static_cast<long>(selected.NumElements()));
    if (disclosed.NumElements() > count)
        std::printf(
            "\tfDisclosedItems has incorrect number of items: %ld\n", static_cast<long>(disclosed.NumElements()));

    // A stack index past the end reads as ID 0 instead of reaching outside the stack. Two such
    // entries in one order array therefore show up as duplicates of 0.
    const auto idOfStack = [&](UInt32 inIndex) { return inIndex < count ? c.fItemStack[inIndex]->ID : 0; };
    PrintDuplicates(count, idOfStack, "\tDuplicate items found in fItemStack:\n");
    // Builds a lookup from a position in an order array to an ID, by way of the stack index stored
    // there. Comparing IDs rather than stack indices also catches two stack entries that carry the
    // same ID.
    const auto idOfOrder = [&](TypeSafeArray_StackIndex& inArray) {
        return [&](UInt32 inIndex) { return idOfStack(*inArray[inIndex]); };
    };
    PrintDuplicates(c.fItemIDOrderArray.NumElements(), idOfOrder(c.fItemIDOrderArray),
        "\tDuplicate items found in fItemIDOrderArray:\n");

    bool headed = false;
    // IDs must rise strictly, starting above 0, so an ID of 0 in first place is reported too.
    BrowserItemID lastID = 0;
    for (UInt32 i = 0; i < c.fItemIDOrderArray.NumElements(); ++i) {
        const BrowserItemID id = idOfStack(*c.fItemIDOrderArray[i]);
        if (id <= lastID) {
            if (!headed) {
                std::printf("\tfItemIDOrderArray out of order:\n");
                headed = true;
            }
            std::printf("\t\t%lx came after %lx\n", static_cast<unsigned long>(id), static_cast<unsigned long>(lastID));
        }
        // Each ID is compared with its direct predecessor, not with the highest so far: 3, 7, 5, 6
        // reports 5 after 7, and then accepts 6 after 5.
        lastID = id;
    }
    // The client order follows the client's own sorting, so it is checked for duplicates but not
    // for ascending IDs.
    PrintDuplicates(c.fClientOrderArray.NumElements(), idOfOrder(c.fClientOrderArray),
        "\tDuplicate items found in fClientOrderArray:\n");
    std::printf("... done\n\n");
}

void TContainer::ItemRefArray::DebugDump()
{
    std::printf("ItemRefArray %lx contains %ld items:\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)),
        static_cast<long>(NumElements()));
    std::printf("Index\tID\tParent\tStack Index\n");
    for (UInt32 i = 0; i < NumElements(); ++i) {
        // Invalid references are passed over, but they still use up an index, so gaps in the
        // printed first column show where they sit.
        ListItemRef& row = *(*this)[i];
        if (!row.Valid())
            continue;
        std::printf("%ld\t%lx\t%lx\t%ld\n", static_cast<long>(i), static_cast<unsigned long>(row.ItemID()),
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(row.Parent())),
            static_cast<long>(row.GetStackIndex()));
    }
}
