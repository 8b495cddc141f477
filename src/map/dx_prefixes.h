// The DX prefix page: the names of the call-prefix table written over the
// map at their places.
#pragma once

namespace zolt::map {

// Alt-A: the names of the prefix table written over the map.
void DXall();

}  // namespace zolt::map
