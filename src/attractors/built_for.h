#pragma once

// Each family's file is built once for each platform type the engine draws on,
// one library a type (the list is in CMakeLists.txt: the Platform interface
// for tests, traces and the icon; WindowCanvas, 32-bit colours, for the show's
// window; PictureCanvas, palette indices, for pictures; DensityCanvas, hit
// counts and colour sums, for density renders in the points' colours;
// CountsCanvas, hit counts alone, for density renders through a colour map;
// AnimationCanvas, the colour now and the colour last shown, for animations),
// with ATTRACTORS_BUILT_FOR naming the type. A program links the types it
// draws on.

#include "frame.h"

#ifndef ATTRACTORS_BUILT_FOR
#error "ATTRACTORS_BUILT_FOR names the platform type this file is built for"
#endif

// Builds a procedure, in its family's file, for that type.
#define ATTRACTORS_BUILD_PROCEDURE(procedure) \
  template void procedure(BasicShow<ATTRACTORS_BUILT_FOR>&)
