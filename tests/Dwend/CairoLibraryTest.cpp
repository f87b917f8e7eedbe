// cairo, loaded at its first call: a library or a call that is not there fails the drawing as cairo's own shortage of
// memory does, rather than ending the program.

#include "Dwend/CairoLibrary.h"

#include <gtest/gtest.h>

#include <new>

TEST(CairoLibraryTest, AMissingLibraryOrCallIsRefusedAsMemoryIsAndAPresentCallIsFound)
{
    Kybase::LazyLibrary missing("libnothing-by-this-name.so.0");
    for (int time = 0; time < 2; ++time)
        EXPECT_THROW(Cairo::FindIn(missing, "cairo_create"), std::bad_alloc) << "time " << time;

    Kybase::LazyLibrary present("libcairo.so.2");
    EXPECT_THROW(Cairo::FindIn(present, "cairo_no_call_by_this_name"), std::bad_alloc);
    EXPECT_EQ(Cairo::FindIn(present, "cairo_create"), reinterpret_cast<void*>(&::cairo_create));
    EXPECT_EQ(Cairo::cairo_create.Get(), &::cairo_create);
}
