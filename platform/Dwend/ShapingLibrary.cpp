// Loading the shaping library when it is first needed.

#include "Dwend/ShapingLibrary.h"

#include "Dwend/Font.h"
#include "Support/ScopeGuard.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Shaping {

namespace {

constexpr const char* kLibraryName = "libharfbuzz.so.0";

[[noreturn]] void Missing(const char* inCall, const char* inReason)
{
    std::fprintf(stderr, "Plexa: %s cannot be loaded (%s): %s\n", kLibraryName, inCall,
        inReason != nullptr ? inReason : "not found");
    std::abort();
}

/// The library while it is being loaded, on the thread that loads it, whose warm-ups call it before any other thread
/// is given it.
thread_local void* tLoading = nullptr;

// The library makes its tables of the process (font functions, character properties, shapers) at their first use,
// and keeps one that memory ran short for as empty for good: they are made as soon as it is loaded, by shaping a
// letter in the empty font, and so are the functions that faces without tables are read with.
bool MakeTables(void* inLibrary)
{
    tLoading = inLibrary;
    ScopeExit loaded([] { tLoading = nullptr; });
    const Owned<hb_font_t*, hb_font_destroy> font(hb_font_create(hb_face_get_empty()));
    const Owned<hb_buffer_t*, hb_buffer_destroy> buffer(hb_buffer_create());
    hb_buffer_add_utf8(buffer, "a", 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    std::ignore = DwFont::UntabledFunctions();
    return true;
}

constinit Kybase::LazyLibrary sLibrary { kLibraryName, MakeTables };

}

void* Resolve(const char* inName)
{
    void* const library = tLoading != nullptr ? tLoading : sLibrary.Get();
    if (library == nullptr)
        Missing(inName, "not found");
    void* const address = dlsym(library, inName);
    if (address == nullptr)
        Missing(inName, dlerror());
    return address;
}

}
