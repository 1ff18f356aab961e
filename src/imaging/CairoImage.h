#pragma once
/// Pictures handed to cairo for drawing.

class CQN_Image;
typedef struct _cairo_surface cairo_surface_t;

/// A cairo image of the picture's 8-, 24- or 32-bit pixels (red first;
/// alpha premultiplied); null for no usable pixels. The caller destroys it.
[[nodiscard]] cairo_surface_t* CreateCairoSurface(const CQN_Image& image);
