// Prompt box, one-key menu and boxed notices; see prompt.h. Every wait goes
// through the host's driver, so the window keeps being drawn and a scripted
// run advances its virtual clock while the user "thinks".
#include "ui/prompt.h"

#include <algorithm>
#include <string>

#include "base/number.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::ui {
namespace {

using base::RowTop;
using platform::host;

using namespace platform::colour;
constexpr double kKeyWaitLimit_s = 20.0;
// Longest single wait between looks at the keyboard and the quit request.
constexpr double kPollWait_s = 0.5;

// The next key, waiting through the driver; "" when quit is requested (or
// nothing drives the machine, so no key can ever come).
platform::Key NextKey() {
  for (;;) {
    if (host().quit_requested) return "";
    platform::Key key = host().keyboard.Read();
    if (!key.empty()) return key;
    if (!host().driver) return "";
    host().driver->Idle(kPollWait_s);
  }
}

bool IsEnter(const platform::Key& key) { return key == "\r" || key == "\n"; }
bool IsBackspace(const platform::Key& key) { return key == "\b" || key == "\x7f"; }
bool IsTypable(const platform::Key& key) {
  return key.size() == 1 && key[0] >= ' ' && key[0] <= '~';
}

using platform::PrintInRow;

}  // namespace

void PresentDisplay() {
  if (host().driver) host().driver->Present();
}

int PromptRow() { return station.bottom_row - 2; }

void FrameRow(int row, int colour, int x_from, int x_to) { FrameRows(row, row, colour, x_from, x_to); }

void FrameRows(int first, int last, int colour, int x_from, int x_to) {
  auto& ega = host().ega;
  ega.Box(x_from, RowTop(first) - 1, x_to, std::min(RowTop(last + 1), ega.height() - 1), colour);
}

void PromptBox() {
  const int row = PromptRow();
  PrintInRow(row, 1, std::string(79, ' '));
  FrameRow(row, kYellow);
  host().ega.Locate(row, 2);
  PresentDisplay();
}

namespace {
// Marks the keyboard as taking typed text for as long as a prompt reads.
struct TextWanted {
  TextWanted() { host().keyboard.set_text_wanted(true); }
  ~TextWanted() { host().keyboard.set_text_wanted(false); }
};
}  // namespace

std::string ReadAnswer(int max_chars) {
  const TextWanted text_wanted;
  auto& ega = host().ega;
  const int row = ega.cursor_row();
  const int first_column = ega.cursor_column();
  std::string answer;
  for (;;) {
    const platform::Key key = NextKey();
    if (key.empty()) {  // quit requested
      answer.clear();
      break;
    }
    if (IsEnter(key)) break;
    if (IsBackspace(key)) {
      if (answer.empty()) continue;
      answer.pop_back();
      PrintInRow(row, first_column + static_cast<int>(answer.size()), " ");
    } else if (IsTypable(key) && static_cast<int>(answer.size()) < max_chars) {
      PrintInRow(row, first_column + static_cast<int>(answer.size()), key);
      answer += key;
    } else {
      continue;
    }
    ega.Locate(row, std::min(first_column + static_cast<int>(answer.size()), platform::Ega::kColumns));
    PresentDisplay();
  }
  station.last_answer = answer;
  return answer;
}

void ClearFramedRow(int row) {
  PrintInRow(row, 1, std::string(platform::Ega::kColumns, ' '));
  FrameRow(row, station.text_background);
}

std::string Ask(std::string_view question, int max_chars) {
  PromptBox();
  PrintInRow(PromptRow(), 2, question);
  const int column = 2 + static_cast<int>(question.size());
  host().ega.Locate(PromptRow(), std::min(column, platform::Ega::kColumns));
  PresentDisplay();
  std::string answer = ReadAnswer(max_chars);
  // An answered question leaves no box behind: the station must not look
  // as if it still waits.
  ClearFramedRow(PromptRow());
  host().ega.Locate(PromptRow(), 2);
  PresentDisplay();
  return answer;
}

std::string KeyWait() {
  auto& clock = *host().clock;
  const double deadline_s = clock.NowSeconds() + kKeyWaitLimit_s;
  std::string result;
  for (;;) {
    if (host().quit_requested) break;
    const platform::Key key = host().keyboard.Read();
    if (!key.empty()) {
      // Only an ordinary key is upper-cased: the second byte of an extended
      // key is a scan code, not a letter.
      if (!IsEnter(key)) result = key.size() == 1 ? base::Upper(key) : key;
      break;
    }
    const double remaining_s = deadline_s - clock.NowSeconds();
    if (remaining_s <= 0 || !host().driver) break;
    host().driver->Idle(std::min(remaining_s, kPollWait_s));
  }
  station.last_key = result;
  return result;
}

std::string MenuPrompt(std::string_view text) {
  const int row = station.bottom_row;
  const std::string line = base::Fit(" " + std::string(text) + " ? _" + std::string(40, ' '), 80);
  PrintInRow(row, 1, line);
  FrameRow(row, kYellow);
  PresentDisplay();
  const std::string key = KeyWait();
  ClearFramedRow(row);
  PresentDisplay();
  return key;
}

void BoxedNotice(int row, int colour, std::string_view text, int x_from, int x_to) {
  // The text starts at the left edge of its frame (column 1 for x 0).
  PrintInRow(row, std::max(x_from, 0) / 8 + 1, text);
  FrameRow(row, colour, x_from, x_to);
  PresentDisplay();
}

void ShowReadout(std::string_view text, int colour) {
  PrintInRow(1, kReadoutColumn, text);
  const int x_from = (kReadoutColumn - 1) * 8 - 1;
  const int end_column =
      std::min<int>(kReadoutColumn - 1 + static_cast<int>(text.size()), platform::Ega::kColumns);
  ui::FrameRow(1, colour, x_from, std::min(end_column * 8, platform::Ega::kWidth - 1));
}

void ShowStatusField(std::string_view text, int frame_colour) {
  PrintInRow(1, 60, text);
  FrameRow(1, frame_colour, 59 * 8 - 1, platform::Ega::kWidth - 1);
  PresentDisplay();
}

void FrameStatusBand(int colour) {
  auto& ega = host().ega;
  const int height = ega.row_height();
  const int bottom = station.bottom_row;
  ega.Box(0, (bottom - 2) * height - 1, platform::Ega::kWidth - 1, bottom * height - 1, colour);
}

}  // namespace zolt::ui
