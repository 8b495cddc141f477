// Code page 437 bitmap fonts, 8 pixels wide, generated at build time from the
// VGA console fonts (see tools/psf2c). Bit 7 of each row byte is the leftmost pixel.
#pragma once

#include <cstdint>

namespace zolt::platform {

extern const uint8_t kFont8x14[256][14];
extern const uint8_t kFont8x8[256][8];

}  // namespace zolt::platform
