// The station's tables and settings as text, for scripted runs and for
// looking at a running station: one item a line, "Name=value" for a scalar
// and "Name[i]=value" for a table entry, records exactly as stored.
#pragma once

#include <string>

namespace zolt::core {

std::string DumpText();

}  // namespace zolt::core
