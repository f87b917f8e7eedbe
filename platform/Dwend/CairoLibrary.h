// The vector drawing library, loaded the first time that one of its calls is made: a program whose drawing the layer's
// own raster engine does all of does not map it, nor the pixel library and the X libraries that it brings.
#pragma once

#include "Kybase/LazyLibrary.h"

#include <cairo-ft.h>
#include <cairo.h>

namespace Cairo {

/// The address of a call of a loaded library, or of the library that is loaded first. Where the library or the call
/// is not there, or memory is too short to load it, this throws std::bad_alloc, as the library's own shortage of
/// memory is met: the drawing call is cut short, and a later call tries again.
void* FindIn(Kybase::LazyLibrary& ioLibrary, const char* inName);

/// The address of the drawing library's call of that name, as FindIn finds it.
void* Resolve(const char* inName);

template<typename Function>
using Call = Kybase::LibraryCall<Function, Resolve>;

using Kybase::Disposer;

// Each stands for the library's call of the same name.
#define PX_CAIRO_CALL(inCall)                                                                                          \
    inline constinit const Call<decltype(::inCall)> inCall                                                             \
    {                                                                                                                  \
#inCall                                                                                                        \
    }

PX_CAIRO_CALL(cairo_append_path);
PX_CAIRO_CALL(cairo_arc);
PX_CAIRO_CALL(cairo_clip);
PX_CAIRO_CALL(cairo_clip_extents);
PX_CAIRO_CALL(cairo_close_path);
PX_CAIRO_CALL(cairo_create);
PX_CAIRO_CALL(cairo_destroy);
PX_CAIRO_CALL(cairo_fill);
PX_CAIRO_CALL(cairo_font_face_destroy);
PX_CAIRO_CALL(cairo_font_face_get_user_data);
PX_CAIRO_CALL(cairo_font_face_set_user_data);
PX_CAIRO_CALL(cairo_font_face_status);
PX_CAIRO_CALL(cairo_font_options_create);
PX_CAIRO_CALL(cairo_font_options_set_hint_metrics);
PX_CAIRO_CALL(cairo_font_options_set_hint_style);
PX_CAIRO_CALL(cairo_ft_font_face_create_for_pattern);
PX_CAIRO_CALL(cairo_get_source);
PX_CAIRO_CALL(cairo_get_target);
PX_CAIRO_CALL(cairo_image_surface_create);
PX_CAIRO_CALL(cairo_image_surface_create_for_data);
PX_CAIRO_CALL(cairo_image_surface_get_data);
PX_CAIRO_CALL(cairo_image_surface_get_stride);
PX_CAIRO_CALL(cairo_line_to);
PX_CAIRO_CALL(cairo_mask);
PX_CAIRO_CALL(cairo_mask_surface);
PX_CAIRO_CALL(cairo_move_to);
PX_CAIRO_CALL(cairo_new_path);
PX_CAIRO_CALL(cairo_new_sub_path);
PX_CAIRO_CALL(cairo_paint);
PX_CAIRO_CALL(cairo_paint_with_alpha);
PX_CAIRO_CALL(cairo_pattern_add_color_stop_rgba);
PX_CAIRO_CALL(cairo_pattern_create_for_surface);
PX_CAIRO_CALL(cairo_pattern_create_linear);
PX_CAIRO_CALL(cairo_pattern_create_radial);
PX_CAIRO_CALL(cairo_pattern_destroy);
PX_CAIRO_CALL(cairo_pattern_set_extend);
PX_CAIRO_CALL(cairo_pattern_set_filter);
PX_CAIRO_CALL(cairo_pattern_set_matrix);
PX_CAIRO_CALL(cairo_pop_group_to_source);
PX_CAIRO_CALL(cairo_push_group);
PX_CAIRO_CALL(cairo_rectangle);
PX_CAIRO_CALL(cairo_reference);
PX_CAIRO_CALL(cairo_reset_clip);
PX_CAIRO_CALL(cairo_restore);
PX_CAIRO_CALL(cairo_save);
PX_CAIRO_CALL(cairo_scale);
PX_CAIRO_CALL(cairo_scaled_font_get_font_face);
PX_CAIRO_CALL(cairo_select_font_face);
PX_CAIRO_CALL(cairo_set_antialias);
PX_CAIRO_CALL(cairo_set_dash);
PX_CAIRO_CALL(cairo_set_fill_rule);
PX_CAIRO_CALL(cairo_set_font_face);
PX_CAIRO_CALL(cairo_set_font_matrix);
PX_CAIRO_CALL(cairo_set_font_options);
PX_CAIRO_CALL(cairo_set_font_size);
PX_CAIRO_CALL(cairo_set_line_cap);
PX_CAIRO_CALL(cairo_set_line_join);
PX_CAIRO_CALL(cairo_set_line_width);
PX_CAIRO_CALL(cairo_set_matrix);
PX_CAIRO_CALL(cairo_set_miter_limit);
PX_CAIRO_CALL(cairo_set_operator);
PX_CAIRO_CALL(cairo_set_source);
PX_CAIRO_CALL(cairo_set_source_rgb);
PX_CAIRO_CALL(cairo_set_source_rgba);
PX_CAIRO_CALL(cairo_set_source_surface);
PX_CAIRO_CALL(cairo_show_glyphs);
PX_CAIRO_CALL(cairo_show_text);
PX_CAIRO_CALL(cairo_show_text_glyphs);
PX_CAIRO_CALL(cairo_status);
PX_CAIRO_CALL(cairo_stroke);
PX_CAIRO_CALL(cairo_surface_destroy);
PX_CAIRO_CALL(cairo_surface_mark_dirty);
PX_CAIRO_CALL(cairo_surface_set_device_offset);
PX_CAIRO_CALL(cairo_surface_status);
PX_CAIRO_CALL(cairo_surface_write_to_png);
PX_CAIRO_CALL(cairo_text_extents);
PX_CAIRO_CALL(cairo_transform);
PX_CAIRO_CALL(cairo_translate);
PX_CAIRO_CALL(cairo_user_font_face_create);
PX_CAIRO_CALL(cairo_user_font_face_set_render_glyph_func);

#undef PX_CAIRO_CALL

}
