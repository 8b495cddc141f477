// The places where the station asks the user something: the yellow-framed
// prompt row above the status rows for typed answers, the one-key menu on the
// bottom row with its 20-second wait, and boxed notices framed in a colour
// that says what kind of notice they are.
//
// While a prompt waits, the main loop does not run: the prompt pumps the
// driver (window events or a script) and returns an empty answer as soon as
// the program is asked to quit. Text goes to the current drawing page.
#pragma once

#include <string>
#include <string_view>

namespace zolt::ui {

// Shows what was drawn (the driver presents the display; nothing without one).
void PresentDisplay();

// The text row of the prompt box: BottomRow - 2 (23 on 25 rows, 41 on 43).
int PromptRow();

// Blanks the prompt row, frames it in yellow one pixel outside the row and
// leaves the text cursor at its column 2 for the question.
void PromptBox();

// Reads a typed line at the text cursor: characters are echoed, Backspace
// takes back the last one, Enter ends the line. Control characters and
// extended keys are not taken; the answer stops growing at max_chars.
// Returns "" when quit is requested while waiting. The answer is also kept
// as the last prompt answer (shown by the error handler's dump).
std::string ReadAnswer(int max_chars = 78);

// PromptBox, the question from column 2, then ReadAnswer; the answered
// prompt row is cleared with its frame, the text cursor left at its column 2.
std::string Ask(std::string_view question, int max_chars = 78);

// Blanks a text row and its frame (drawn in the text background colour).
void ClearFramedRow(int row);

// The one-key menu on the bottom row: " " + text + " ? _" in a yellow frame,
// KeyWait, then the row and its frame are cleared. Returns the key (upper
// case) or "".
std::string MenuPrompt(std::string_view text);

// Waits at most 20 seconds of the station clock for one key. An ordinary key
// is upper-cased; Enter counts as no key; no key gives "". The result is
// stored as LastKey.
std::string KeyWait();

// Prints text at column 1 of a row and frames the row, one pixel outside it,
// in `colour` from x_from to x_to.
void BoxedNotice(int row, int colour, std::string_view text, int x_from = 0, int x_to = 639);

// Frames a text row (one pixel outside it) without printing.
void FrameRow(int row, int colour, int x_from = 0, int x_to = 639);

// Frames text rows first..last, one pixel outside them. On the last row of
// a page whose rows fill it (25 rows of 14 or 8 pixels) there is no pixel
// line below the row: the frame's bottom edge is then the page's last line,
// so that the frame stays whole.
void FrameRows(int first, int last, int colour, int x_from = 0, int x_to = 639);

// The readouts of the top row (a station's weather, a device's message)
// start at this column.
constexpr int kReadoutColumn = 17;
// Prints a readout at the top row from kReadoutColumn, framed in `colour`.
void ShowReadout(std::string_view text, int colour);

// The status field of the top row (row 1 from column 60) with a text, framed.
void ShowStatusField(std::string_view text, int frame_colour);

// Frames the status band (the last VIEW line and the status row) in a
// colour: the VIEW screen's mark of how a line was taken.
void FrameStatusBand(int colour);

}  // namespace zolt::ui
