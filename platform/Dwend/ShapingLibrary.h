// The shaping library, loaded the first time that one of its calls is made: a program whose start sets only the text
// that the faces' own tables shape, with their own characters, advances and ink, does not map it.
#pragma once

#include "Kybase/LazyLibrary.h"

#include "Support/Ref.h"

#include <hb-ot.h>
#include <hb.h>

namespace Shaping {

/// The address of the library's call of that name, which loads the library the first time. Without the library or
/// the call this reports what is missing and ends the program: no text can be set without it. When memory is too
/// short to load the library it throws std::bad_alloc, for the call of the interface to answer its memory failure,
/// and a later call loads it.
void* Resolve(const char* inName);

template<typename Function>
using Call = Kybase::LibraryCall<Function, Resolve>;

/// The only owner of one of the library's objects: `Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy>`.
template<typename Object, const auto& inDestroy>
using Owned = ::Owned<Object, Kybase::Disposer<inDestroy>>;

// Each stands for the library's call of the same name.
#define PX_SHAPING_CALL(inCall)                                                                                        \
    inline constinit const Call<decltype(::inCall)> inCall                                                             \
    {                                                                                                                  \
#inCall                                                                                                        \
    }

PX_SHAPING_CALL(hb_blob_create);
PX_SHAPING_CALL(hb_blob_create_from_file);
PX_SHAPING_CALL(hb_blob_destroy);
PX_SHAPING_CALL(hb_blob_get_data);
PX_SHAPING_CALL(hb_blob_get_length);
PX_SHAPING_CALL(hb_blob_reference);
PX_SHAPING_CALL(hb_buffer_add_utf16);
PX_SHAPING_CALL(hb_buffer_add_utf8);
PX_SHAPING_CALL(hb_buffer_allocation_successful);
PX_SHAPING_CALL(hb_buffer_create);
PX_SHAPING_CALL(hb_buffer_destroy);
PX_SHAPING_CALL(hb_buffer_get_glyph_infos);
PX_SHAPING_CALL(hb_buffer_get_glyph_positions);
PX_SHAPING_CALL(hb_buffer_guess_segment_properties);
PX_SHAPING_CALL(hb_buffer_set_direction);
PX_SHAPING_CALL(hb_buffer_set_script);
PX_SHAPING_CALL(hb_face_collect_unicodes);
PX_SHAPING_CALL(hb_face_create);
PX_SHAPING_CALL(hb_face_create_for_tables);
PX_SHAPING_CALL(hb_face_destroy);
PX_SHAPING_CALL(hb_face_get_empty);
PX_SHAPING_CALL(hb_face_get_glyph_count);
PX_SHAPING_CALL(hb_face_get_upem);
PX_SHAPING_CALL(hb_face_reference_table);
PX_SHAPING_CALL(hb_face_set_glyph_count);
PX_SHAPING_CALL(hb_face_set_upem);
PX_SHAPING_CALL(hb_font_create);
PX_SHAPING_CALL(hb_font_destroy);
PX_SHAPING_CALL(hb_font_funcs_create);
PX_SHAPING_CALL(hb_font_funcs_get_empty);
PX_SHAPING_CALL(hb_font_funcs_make_immutable);
PX_SHAPING_CALL(hb_font_funcs_set_glyph_extents_func);
PX_SHAPING_CALL(hb_font_funcs_set_glyph_h_advance_func);
PX_SHAPING_CALL(hb_font_funcs_set_nominal_glyph_func);
PX_SHAPING_CALL(hb_font_get_empty);
PX_SHAPING_CALL(hb_font_get_face);
PX_SHAPING_CALL(hb_font_get_glyph_extents);
PX_SHAPING_CALL(hb_font_get_glyph_h_advance);
PX_SHAPING_CALL(hb_font_get_nominal_glyph);
PX_SHAPING_CALL(hb_font_make_immutable);
PX_SHAPING_CALL(hb_font_set_funcs);
PX_SHAPING_CALL(hb_font_set_var_named_instance);
PX_SHAPING_CALL(hb_language_get_default);
PX_SHAPING_CALL(hb_ot_layout_collect_lookups);
PX_SHAPING_CALL(hb_ot_layout_has_positioning);
PX_SHAPING_CALL(hb_ot_layout_has_substitution);
PX_SHAPING_CALL(hb_ot_layout_lookup_collect_glyphs);
PX_SHAPING_CALL(hb_ot_layout_lookups_substitute_closure);
PX_SHAPING_CALL(hb_ot_layout_table_get_feature_tags);
PX_SHAPING_CALL(hb_ot_metrics_get_position);
PX_SHAPING_CALL(hb_ot_metrics_get_position_with_fallback);
PX_SHAPING_CALL(hb_ot_name_get_utf8);
PX_SHAPING_CALL(hb_ot_shape_plan_collect_lookups);
PX_SHAPING_CALL(hb_ot_var_get_axis_count);
PX_SHAPING_CALL(hb_ot_var_get_axis_infos);
PX_SHAPING_CALL(hb_ot_var_get_named_instance_count);
PX_SHAPING_CALL(hb_ot_var_named_instance_get_design_coords);
PX_SHAPING_CALL(hb_ot_var_named_instance_get_subfamily_name_id);
PX_SHAPING_CALL(hb_set_add);
PX_SHAPING_CALL(hb_set_copy);
PX_SHAPING_CALL(hb_set_create);
PX_SHAPING_CALL(hb_set_destroy);
PX_SHAPING_CALL(hb_set_has);
PX_SHAPING_CALL(hb_set_intersect);
PX_SHAPING_CALL(hb_set_is_empty);
PX_SHAPING_CALL(hb_set_is_equal);
PX_SHAPING_CALL(hb_set_next);
PX_SHAPING_CALL(hb_set_next_range);
PX_SHAPING_CALL(hb_set_subtract);
PX_SHAPING_CALL(hb_set_union);
PX_SHAPING_CALL(hb_shape);
PX_SHAPING_CALL(hb_shape_plan_create_cached);
PX_SHAPING_CALL(hb_shape_plan_destroy);
PX_SHAPING_CALL(hb_unicode_funcs_get_default);
PX_SHAPING_CALL(hb_unicode_script);

#undef PX_SHAPING_CALL

}
