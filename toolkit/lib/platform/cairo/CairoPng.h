#pragma once

// The Linux implementation of PngCodec.h. Decoding gives cairo's ARGB32
// layout (native 32-bit words, alpha premultiplied) with cairo's own
// rounding, but reads straight into the buffer with libpng: the editor
// decodes megabytes of artwork when it opens, and cairo's reader costs three
// extra image copies.
#include "../PngCodec.h"
