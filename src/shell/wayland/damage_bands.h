#pragma once

#include <vector>

#include "layer_events.h"

namespace wayland_layer {

// The damage a frame tells the compositor, in few rectangles: the picture
// cut into `bands` bands of whole rows of tiles (`tile` pixels high), and in
// each band one rectangle of its full height from the leftmost to the
// rightmost change in it. Every changed pixel is inside one of them. The
// same bands every frame keep the compositor's sum of two frames' damage
// to at most two rectangles a band, where a compositor that redraws a
// buffer's last two frames would give up on a long list of scattered
// rectangles and redraw their bounding box, most of the output.
std::vector<Rect> DamageBands(const std::vector<Rect>& changed, int width, int height, int bands,
                              int tile);

}  // namespace wayland_layer
