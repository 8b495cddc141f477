// The prompt box, typed answers, the one-key menu with its 20-second wait
// and boxed notices.
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include "../base/test_host.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::ui {
namespace {

using platform::host;
using testing::FramedRowShows;
using testing::InstallTestHost;
using testing::LineHasColour;
using testing::ShowsText;
using testing::TypeKeys;

constexpr int kYellow = 14;

// Sets the host's text rows first and then copies the resulting row height into the station, so
// the two agree. Call it after InstallTestHost and after any SetMode, since the height depends on
// the mode: 14 pixel lines at 25 EGA rows, 8 at 43.
void UseTextRows(int rows) {
  host().ega.SetTextRows(rows);
  station.bottom_row = rows;
  station.row_height = host().ega.row_height();
}

TEST(PromptBox, FramesTheRowTwoAboveTheBottomInYellow) {
  // Row r covers lines (r-1)*height to r*height-1, and the frame runs one line outside it. Row 23
  // at height 14 gives 22*14-1 = 307 and 23*14 = 322; row 41 at height 8 gives 319 and 328.
  struct Case {
    int rows, prompt_row, frame_top_y, frame_bottom_y;
  } const cases[] = {{25, 23, 307, 322}, {43, 41, 319, 328}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    InstallTestHost();
    UseTextRows(c.rows);
    host().ega.Locate(c.prompt_row, 1);
    host().ega.Print(std::string(80, 'X'));  // old text on the row
    PromptBox();
    EXPECT_EQ(PromptRow(), c.prompt_row);
    const auto& page = host().ega.page(0);
    EXPECT_TRUE(LineHasColour(page, c.frame_top_y, 0, 639, kYellow));
    EXPECT_TRUE(LineHasColour(page, c.frame_bottom_y, 0, 639, kYellow));
    // Three lines below the top edge, only the frame's sides can have coloured these pixels.
    EXPECT_EQ(page.At(0, c.frame_top_y + 3), kYellow);
    EXPECT_EQ(page.At(639, c.frame_top_y + 3), kYellow);
    EXPECT_TRUE(ShowsText(c.prompt_row, 1, std::string(79, ' ')));
    // The question is printed from this cursor position, which is why the echo tests look for it
    // from column 2.
    EXPECT_EQ(host().ega.cursor_row(), c.prompt_row);
    EXPECT_EQ(host().ega.cursor_column(), 2);
  }
}

TEST(PromptBox, DrawsOnTheDrawingPageAndLeavesTheMapPageAlone) {
  InstallTestHost();
  UseTextRows(25);
  host().ega.SetPages(1, 1);
  host().ega.FilledBox(0, 0, 639, 349, 2);  // the map on page 1
  const auto map_pixels = host().ega.page(1).pixels();
  host().ega.SetPages(0, 0);  // a list screen on page 0
  PromptBox();
  EXPECT_EQ(host().ega.page(1).pixels(), map_pixels);
  EXPECT_TRUE(LineHasColour(host().ega.page(0), 307, 0, 639, kYellow));
}

// The question as Ask puts it, for a look at the echo before Enter.
std::string AnswerAfter(std::string_view question, int max_chars = 78) {
  PromptBox();
  host().ega.Print(question);
  // Reading starts right behind the question. Ask would also blank the row and its frame
  // afterwards, leaving no echo to check.
  return ReadAnswer(max_chars);
}

TEST(Ask, EchoesEditsAndCutsTheAnswer) {
  InstallTestHost();
  UseTextRows(25);
  // Control characters and extended keys are not taken; Backspace takes the
  // last character back; the answer stops at 5 characters.
  TypeKeys("ab\x01");
  host().keyboard.Push(platform::ExtendedKey(platform::scan::kUp));
  // With the limit of 5, "ab" stands, "c" is typed and taken back, "def" fills the answer to
  // "abdef", "g" and "h" no longer fit, Escape is dropped and Enter ends it.
  TypeKeys("c\bdefgh\x1b\r");
  EXPECT_EQ(AnswerAfter("Name?", 5), "abdef");
  // The two blanks at the end show that the refused "g" and "h" were not echoed either.
  EXPECT_TRUE(ShowsText(23, 2, "Name?abdef  "));
  EXPECT_EQ(station.last_answer, "abdef");
}

TEST(Ask, BackspaceOnAnEmptyAnswerKeepsTheQuestion) {
  InstallTestHost();
  UseTextRows(25);
  // Two Backspaces meet an empty answer, the third removes "x" and the fourth meets an empty
  // answer again, so only "y" is left.
  TypeKeys("\b\bx\b\by\r");
  EXPECT_EQ(AnswerAfter("Q?"), "y");
  EXPECT_TRUE(ShowsText(23, 2, "Q?y "));
}

// Once answered, neither the question nor its frame stays: the station
// must not look as if it still waits.
TEST(Ask, AnsweredQuestionAndMenuLeaveNoBoxBehind) {
  InstallTestHost();
  UseTextRows(25);
  TypeKeys("120\r");
  EXPECT_EQ(Ask("Enter cycle period"), "120");
  const auto& page = host().ega.page(0);
  EXPECT_TRUE(ShowsText(23, 1, std::string(80, ' ')));
  EXPECT_TRUE(LineHasColour(page, 307, 0, 639, 0));
  EXPECT_TRUE(LineHasColour(page, 322, 0, 639, 0));
  TypeKeys("h");
  EXPECT_EQ(MenuPrompt("HELPs:  AEA Digi Files Help"), "H");
  EXPECT_TRUE(ShowsText(25, 1, std::string(80, ' ')));
  EXPECT_TRUE(LineHasColour(page, 335, 0, 639, 0));
}

TEST(Ask, WaitsThroughTheDriverAndGivesNothingWhenQuitIsAsked) {
  auto& driver = InstallTestHost();
  UseTextRows(25);
  TypeKeys("ab");
  // No Enter was typed, so the read runs out of keys and idles; the quit request then ends it, and
  // the "ab" already typed is discarded.
  driver.on_idle = [] { host().quit_requested = true; };
  EXPECT_EQ(Ask("Call?"), "");
  EXPECT_GE(driver.idle_calls, 1);
}

TEST(Ask, AnswerTypedWhileWaitingIsRead) {
  auto& driver = InstallTestHost();
  UseTextRows(25);
  driver.on_idle = [&] {
    // Typed on the third idle call only, so the answer enters the queue once. Unlike a menu key,
    // it keeps its lower case.
    if (driver.idle_calls == 3) TypeKeys("w1abc\r");
  };
  EXPECT_EQ(Ask("Call?"), "w1abc");
}

TEST(KeyWait, GivesNothingAfterTwentySecondsWithoutAKey) {
  auto& driver = InstallTestHost();
  const double start_s = host().clock->NowSeconds();
  // A stale key, so that the check below proves the timeout clears last_key and does not merely
  // leave it alone.
  station.last_key = "Z";
  EXPECT_EQ(KeyWait(), "");
  const double waited_s = host().clock->NowSeconds() - start_s;
  EXPECT_GE(waited_s, 20.0);
  EXPECT_LT(waited_s, 20.6);
  EXPECT_EQ(station.last_key, "");
  EXPECT_GT(driver.idle_calls, 1);
}

TEST(KeyWait, UpperCasesAnOrdinaryKeyAndCountsEnterAsNone) {
  struct Case {
    platform::Key key, result;
  } const cases[] = {
      {"q", "Q"},
      {"7", "7"},
      {"\r", ""},
      // The scan code of an extended key is not a letter to upper-case.
      {platform::ExtendedKey('b'), platform::ExtendedKey('b')},
  };
  for (const auto& c : cases) {
    InstallTestHost();
    host().keyboard.Push(c.key);
    EXPECT_EQ(KeyWait(), c.result);
    EXPECT_EQ(station.last_key, c.result);
  }
}

TEST(KeyWait, TakesAKeyThatComesWithinTheLimit) {
  auto& driver = InstallTestHost();
  const double start_s = host().clock->NowSeconds();
  driver.on_idle = [&] {
    // 19 seconds is just inside the 20-second limit, so the key must still be taken.
    if (host().clock->NowSeconds() - start_s > 19.0) host().keyboard.Push("s");
  };
  EXPECT_EQ(KeyWait(), "S");
}

TEST(MenuPrompt, ShowsTheMenuOnTheBottomRowAndBlanksItAfterTheAnswer) {
  auto& driver = InstallTestHost();
  UseTextRows(25);
  bool shown = false;
  bool framed = false;
  // The menu can only be seen while it waits, because its row is blank again once MenuPrompt
  // returns. The hook therefore records what is shown and then supplies the key that ends the
  // wait.
  driver.on_idle = [&] {
    shown = FramedRowShows(25, 1, " FILE CMDs: Append, Load ? _" + std::string(40, ' '));
    framed = LineHasColour(host().ega.page(0), 24 * 14 - 1, 0, 639, kYellow);
    host().keyboard.Push("l");
  };
  EXPECT_EQ(MenuPrompt("FILE CMDs: Append, Load"), "L");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(framed);
  EXPECT_TRUE(ShowsText(25, 1, std::string(80, ' ')));
}

TEST(MenuPrompt, NoKeyWithinTwentySecondsGivesNoAnswer) {
  InstallTestHost();
  UseTextRows(43);
  // The row is blanked after a timeout just as after an answer.
  EXPECT_EQ(MenuPrompt("PLOTS:  CAP, DF"), "");
  EXPECT_TRUE(ShowsText(43, 1, std::string(80, ' ')));
}

TEST(BoxedNotice, PrintsTheTextAndFramesItsRowInTheNoticeColour) {
  InstallTestHost();
  UseTextRows(25);
  BoxedNotice(25, 12, " **|  Packet Processing is SUSPENDED");
  EXPECT_TRUE(FramedRowShows(25, 1, " **|  Packet Processing is SUSPENDED"));
  EXPECT_TRUE(LineHasColour(host().ega.page(0), 24 * 14 - 1, 0, 639, 12));

  // The last two arguments are the frame's left and right pixel columns. Row 22 has its top edge
  // at 21*14-1 = 293, and pixel 129, one past the right end, must stay black.
  BoxedNotice(22, 10, "Nothing found...", 0, 128);
  EXPECT_TRUE(LineHasColour(host().ega.page(0), 21 * 14 - 1, 0, 128, 10));
  EXPECT_EQ(host().ega.page(0).At(129, 21 * 14 - 1), 0);

  // The text starts at the frame's left edge: pixel 416 is 52 characters of 8 pixels, hence column
  // 53.
  BoxedNotice(25, 4, "Track Memory is", 416, 639);
  EXPECT_TRUE(FramedRowShows(25, 53, "Track Memory is"));
}

// A page whose text rows fill it has no pixel line below its bottom row:
// the frames there close on the page's last line instead of off the page.
TEST(FrameRows, FramesOnTheBottomRowStayWithinThePage) {
  // The bottom edge would fall on rows*height: 25*14 = 350 is past the last EGA line, so 349 is
  // used, and 25*8 = 200 on CGA becomes 199. With 43 rows, 43*8 = 344 still fits and is kept.
  struct Case {
    platform::DisplayMode mode;
    int rows, frame_top_y, frame_bottom_y;
  } const cases[] = {
      {platform::DisplayMode::kEga, 25, 335, 349},
      {platform::DisplayMode::kEga, 43, 335, 344},
      {platform::DisplayMode::kCga, 25, 191, 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    SCOPED_TRACE(c.frame_bottom_y);
    auto& driver = InstallTestHost();
    host().ega.SetMode(c.mode);
    UseTextRows(c.rows);
    const auto& page = host().ega.page(0);
    BoxedNotice(c.rows, 12, " **|  Packet Processing is SUSPENDED");
    EXPECT_TRUE(LineHasColour(page, c.frame_top_y, 0, 639, 12));
    EXPECT_TRUE(LineHasColour(page, c.frame_bottom_y, 0, 639, 12));
    // One line above the bottom edge, the sides must still be drawn, so the frame is closed at
    // both corners.
    EXPECT_EQ(page.At(0, c.frame_bottom_y - 1), 12);
    EXPECT_EQ(page.At(639, c.frame_bottom_y - 1), 12);

    ClearFramedRow(c.rows);
    // Clearing has to find the bottom edge where the frame was really drawn, or a coloured line
    // would stay behind.
    EXPECT_TRUE(LineHasColour(page, c.frame_bottom_y, 0, 639, 0));

    bool menu_framed = false;
    driver.on_idle = [&] {
      menu_framed = LineHasColour(page, c.frame_bottom_y, 0, 639, kYellow);
      host().keyboard.Push("l");
    };
    EXPECT_EQ(MenuPrompt("FILE CMDs: Append, Load"), "L");
    EXPECT_TRUE(menu_framed);

    // Two rows framed together, down to the bottom row (the beacon text).
    FrameRows(c.rows - 1, c.rows, 10);
    EXPECT_TRUE(LineHasColour(page, c.frame_bottom_y, 0, 639, 10));
    // A two-row frame starts one row height higher than the single-row one, for example at 335-14
    // = 321 with 25 EGA rows.
    EXPECT_EQ(page.At(0, c.frame_top_y - host().ega.row_height()), 10);
  }
}

}  // namespace
}  // namespace zolt::ui
