// Label texts for the station's 12-character label field: plain ASCII (the
// station's font has no use for UTF-8), no commas (the map file separates
// fields with them), no leading "$" (which would make the label a symbol),
// and long names shortened.
#pragma once

#include <string>
#include <string_view>

namespace zolt::mkmap {

// The label text for a feature name, at most `width` characters; empty when
// nothing printable is left.
std::string LabelText(std::string_view name, std::size_t width = 12);

}  // namespace zolt::mkmap
