// The rows that show what the station just took in: the status row's text
// and the list line of a record just stored.
#pragma once

#include <string_view>

namespace zolt::ui {

// Writes a text on the status row from `column` (blanking the row first
// when column > 2), unless a station is hooked or the VIEW screen is shown.
void ShowStatus(int column, std::string_view text);

// Shows a record that was just stored: on its row of the list screen, on the
// row above the status row, or as a coloured frame on the VIEW screen.
// `kind` is " Bcn" or " Pos"; `first_index` is the first entry on the page.
void RefreshListLine(std::string_view record, std::string_view kind, int first_index);

}  // namespace zolt::ui
