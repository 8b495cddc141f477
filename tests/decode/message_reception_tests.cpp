// Message reception as the station receives: messages for this station
// stored and acknowledged, the own lines' acknowledgements and rejects,
// both forms of messages and IDs, bulletins filed in order, the MAIL ring.
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "decode/message_reception.h"
#include "message_fixture.h"
#include "screens/messages.h"

namespace zolt::decode::testing {
namespace {

using base::station;
using link::testing::AdvanceClock;
using link::testing::SecondsOfDay;

// Each case runs one packet through Receive and follows it to every place it shows up: the tag,
// the stored line, the packet sent back, the tone and the screen. The second case has a lower case
// addressee, which still matches N0CALL.
TEST_F(MessageTest, MessageForThisStationIsStoredShownAndAcknowledged) {
  struct Case {
    std::string line, stored, reply;
  } cases[] = {
      {"W3ABC>ZOLT,RELAY*:N0CALL   :hello there{5", "W3ABC    :hello there{5", "W3ABC    :ack5"},
      {"W3ABC-7>ZOLT:n0call   :lower case addressee{A", "W3ABC-7  :lower case addressee{A", "W3ABC-7  :ackA"},
      {"K1XY>ZOLT:N0CALL   :no number at all", "K1XY     :no number at all", "K1XY     :ack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases share one test body, so the station is set up anew for each. The counts below
    // expect exactly one stored message and one packet, which leftovers of the case before would
    // spoil.
    SetUp();
    Receive(c.line);
    EXPECT_EQ(station.last_tag, "Msg:");
    ASSERT_EQ(station.traffic_count, 1);
    // The stored line drops the path and the addressee: the sender is padded to nine columns, then
    // come the colon and the text with its number. The acknowledgement has the same nine columns
    // before its colon.
    EXPECT_EQ(station.traffic_lines[1], c.stored);
    // The stamp counts the repeats of a stored message, so a first copy has 0.
    EXPECT_EQ(station.traffic_stamps[1], 0);
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(packets()[0], c.reply);
    EXPECT_TRUE(Heard(1000, 3));
    EXPECT_TRUE(base::On(station.msgs_shown));
    // The screen shows the text without its number. A "{" in the last place but one marks a
    // one-character number, so "hello there{5" loses two characters, while "no number at all"
    // stays whole. A case with a longer number would need another cut here.
    const std::string fm = "Fm " + c.stored.substr(0, c.stored.size() - (c.stored[c.stored.size() - 2] == '{' ? 2 : 0));
    EXPECT_TRUE(zolt::testing::ShowsText(23, 1, fm)) << "on the row above the status rows";
  }
}

TEST_F(MessageTest, ReceivedMessageIsNotedInTheAllListWithoutItsNumber) {
  Receive("W3ABC>ZOLT:N0CALL   :meet at noon{4");
  ASSERT_EQ(station.all_count, 1);
  // The callsign fills ten columns here, one more than in traffic_lines.
  EXPECT_EQ(station.all_list[1].Trimmed(), "W3ABC     :meet at noon");
}

TEST_F(MessageTest, RepeatedMessageIsAcknowledgedEachTimeAndWarnsAfterTheThirdRepeat) {
  const std::string line = "W3ABC>ZOLT,RELAY*:N0CALL   :are you there{2";
  Receive(line);
  for (int repeat = 1; repeat <= 4; ++repeat) {
    SCOPED_TRACE(repeat);
    // Heard searches all tones recorded so far, so a warning once sounded is still found after
    // later lines. Taking the state before the receive lets the check below tell a new warning
    // from an old one.
    const bool warned_before = Heard(500, 2);
    Receive(line);
    EXPECT_EQ(station.traffic_count, 1);
    EXPECT_EQ(station.traffic_stamps[1], repeat);
    // The tag takes at most 70 characters of the raw line; this one has 43 and appears whole.
    EXPECT_EQ(station.last_tag, "DUPE[" + std::to_string(repeat) + "] " + line.substr(0, 70));
    EXPECT_EQ(Heard(500, 2), repeat == 4 || warned_before) << "the warning comes with the fourth repeat";
  }
  EXPECT_TRUE(zolt::testing::ShowsText(24, 1, "Your ACKS to W3ABC     may not be routed correctly."));
  // Five acknowledgements: one for the first copy and one for each of the four repeats, since the
  // sender repeats for want of one.
  EXPECT_EQ(packets(), std::vector<std::string>(5, "W3ABC    :ack2"));
}

TEST_F(MessageTest, FullIncomingBufferRejectsTheMessage) {
  station.out_msg_count = 2;
  station.traffic_count = 20;
  Receive("W3ABC>ZOLT:N0CALL   :one too many{8");
  EXPECT_EQ(station.traffic_count, 20);
  EXPECT_TRUE(station.traffic_lines[21].empty());
  ASSERT_EQ(packets().size(), 1u);
  EXPECT_EQ(packets()[0], "W3ABC    :rej8");
}

TEST_F(MessageTest, RejectOnlySoundsAndTheLineKeepsRepeating) {
  // The line is due 100 seconds ahead, so it does not go out by itself during the test, and any
  // packet recorded would be an answer to the reject.
  Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
  Receive("W3ABC>ZOLT:N0CALL   :rej3");
  // The three tones may come in any order, as Heard looks for each one separately.
  EXPECT_TRUE(Heard(800, 2) && Heard(1900, 2) && Heard(500, 2));
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    :hello{3");
  EXPECT_TRUE(packets().empty()) << "a reject is not answered";
  EXPECT_EQ(station.traffic_count, 0);
}

TEST_F(MessageTest, AcknowledgementMarksOnlyTheLineOfThatStationAndNumber) {
  struct Case {
    std::string line;
    bool marked;
  } cases[] = {
      {"W3ABC>ZOLT:N0CALL   :ack3", true},
      {"W3ABC>ZOLT:N0CALL   :ACK3", true},
      {"W3ABC>ZOLT:N0CALL   :ack4", false},  // the wrong number
      {"K1XY>ZOLT:N0CALL   :ack3", false},   // the wrong station
      {"W3ABC>ZOLT:K1XY     :ack3", false},  // an ack for someone else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
    Receive(c.line);
    // A marked line keeps its nine addressee columns and its number; only the colon and the text
    // give way to the mark.
    EXPECT_EQ(station.out_msg_lines[1], c.marked ? "W3ABC    *ACK* {3" : "W3ABC    :hello{3");
    EXPECT_EQ(station.traffic_count, 0) << "an ack is never stored";
    EXPECT_TRUE(packets().empty()) << "an ack is never answered";
  }
}

TEST_F(MessageTest, AckFromAStationNothingWasSentToMarksAndStoresNothing) {
  Receive("K9ZZ>ZOLT:N0CALL   :ack5");
  EXPECT_EQ(station.traffic_count, 0);
  EXPECT_EQ(station.all_count, 0);
  EXPECT_TRUE(packets().empty());
}

TEST_F(MessageTest, SecondMessageToAStationGoesOutWhenTheFirstIsAcknowledged) {
  // All three lines are already overdue, so the due time cannot be what holds one back.
  const float now = SecondsOfDay();
  Queue("W3ABC    :first{1", now - 1);
  Queue("W3ABC    :second{2", now - 1);
  Queue("K1XY     :other{3", now - 1);
  screens::RunMessageScheduler();
  // One line per station is outstanding at a time: the second to W3ABC waits for the first, while
  // the line to K1XY is not held up by either.
  EXPECT_EQ(packets(), (std::vector<std::string>{"W3ABC    :first{1", "K1XY     :other{3"}));
  AdvanceClock(1);
  Receive("W3ABC>ZOLT:N0CALL   :ack1");
  // The scheduler is not called again here; receiving the acknowledgement is enough to send the
  // waiting line.
  ASSERT_EQ(packets().size(), 3u);
  EXPECT_EQ(packets()[2], "W3ABC    :second{2");
  // Queue gave the line an interval of 8; sending it once lengthened that to 14.
  EXPECT_EQ(station.msg_interval[2], 14) << "sent on the schedule, which moves on";
}

// Both forms are read; the answer carries the whole ID, in today's form only
// for a message in today's form while the setting is on.
TEST_F(MessageTest, MessagesOfBothFormsAreStoredAndAnsweredWithTheirWholeId) {
  // A leading colon in the info marks today's form. An ID has one to five characters: the six of
  // "{ABCDEF" count as no ID and get a bare ack, though the text is stored in full. In "{MM}AA"
  // only MM, before the brace, is the message's own ID and is answered.
  struct Case {
    const char* info;
    bool todays_on;
    const char* stored;
    const char* reply;
  } cases[] = {
      {":N0CALL   :hello{AB12", true, "W3ABC    :hello{AB12", ":W3ABC    :ackAB12"},
      {":N0CALL   :hello{AB12", false, "W3ABC    :hello{AB12", "W3ABC    :ackAB12"},
      {":N0CALL   :five{Zz9y8", true, "W3ABC    :five{Zz9y8", ":W3ABC    :ackZz9y8"},
      {":N0CALL   :one{7", true, "W3ABC    :one{7", ":W3ABC    :ack7"},
      {":N0CALL   :no id at all", true, "W3ABC    :no id at all", ":W3ABC    :ack"},
      {":N0CALL   :six is too long{ABCDEF", true, "W3ABC    :six is too long{ABCDEF", ":W3ABC    :ack"},
      {":N0CALL   :a reply{MM}AA", true, "W3ABC    :a reply{MM}AA", ":W3ABC    :ackMM"},
      {"N0CALL   :classic{5", true, "W3ABC    :classic{5", "W3ABC    :ack5"},
      {"N0CALL   :classic with an id{AB12", true, "W3ABC    :classic with an id{AB12", "W3ABC    :ackAB12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    // The setting is made after SetUp, so that nothing done there can override the case's choice.
    station.todays_forms = base::Flag(c.todays_on);
    Receive(std::string("W3ABC>ZOLT,WIDE1-1*:") + c.info);
    EXPECT_EQ(station.last_tag, "Msg:");
    ASSERT_EQ(station.traffic_count, 1);
    EXPECT_EQ(station.traffic_lines[1], c.stored);
    EXPECT_EQ(packets(), std::vector<std::string>{c.reply});
  }
}

TEST_F(MessageTest, AcknowledgementsOfEitherFormMatchTheWholeId) {
  struct Case {
    const char* info;
    bool marked, stored;
  } cases[] = {
      {":N0CALL   :ackAB12", true, false},
      {"N0CALL   :ackAB12", true, false},
      {":N0CALL   :ACKAB12", true, false},
      {":N0CALL   :ackAB1", false, false},   // a part of the ID
      {":N0CALL   :ackAB123", false, false}, // another ID
      {":N0CALL   :ack2", false, false},     // the last character alone
      {":N0CALL   :sure{XY}AB12", true, true},  // a reply answering AB12
      {":N0CALL   :sure{XY}AB99", false, true},
      {":K1XY     :ackAB12", false, false},  // for someone else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    Queue("W3ABC    :hello{AB12", SecondsOfDay() + 100);
    Receive(std::string("W3ABC>ZOLT:") + c.info);
    EXPECT_EQ(station.out_msg_lines[1], c.marked ? "W3ABC    *ACK* {AB12" : "W3ABC    :hello{AB12");
    // A reply with an ID after the brace is a message too, so it is stored whether or not that ID
    // matches an own line; a plain ack is not stored in either case.
    EXPECT_EQ(station.traffic_count, c.stored ? 1 : 0);
  }
  // A classic one-character number is still matched by the last character.
  SetUp();
  Queue("W3ABC    :hello{3", SecondsOfDay() + 100);
  // The first colon ends the packet's path, the second opens today's form. The queued line is a
  // classic one, so the two forms mix here.
  Receive("W3ABC>ZOLT::N0CALL   :ack3");
  EXPECT_EQ(station.out_msg_lines[1], "W3ABC    *ACK* {3");
}

TEST_F(MessageTest, BulletinsOfUpToSixCharactersAfterBlnAreFiledAndNotAcknowledged) {
  Receive("W3ABC>ZOLT::BLNWXALRT:storm coming");
  Receive("K1XY>ZOLT::BLN1     :club meeting{AB1");
  EXPECT_TRUE(packets().empty()) << "bulletins are not acknowledged";
  ASSERT_EQ(station.bulletin_count, 2);
  // A record keeps the last four characters of the sender and of the identifier: W3ABC becomes
  // 3ABC and BLNWXALRT becomes ALRT. Shorter ones such as K1XY and BLN1 stay whole, and the
  // message ID is cut off.
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>ALRT:storm coming");
  EXPECT_EQ(station.bulletin_list[2].Trimmed(), "K1XY>BLN1:club meeting");
}

TEST_F(MessageTest, BulletinsStaySortedWithOneRecordPerSenderAndIdentifier) {
  Receive("W3ABC>ZOLT:BLN2     :second bulletin{7");
  Receive("K1XY>ZOLT:BLN1     :from k1xy");
  Receive("W3ABC>ZOLT:BLN1     :first bulletin");
  EXPECT_TRUE(packets().empty()) << "bulletins are not acknowledged";
  ASSERT_EQ(station.bulletin_count, 3);
  // The order is by the shortened sender, then by identifier, not by arrival: 3ABC comes before
  // K1XY because digits sort before letters, and BLN1 before BLN2 although it came later.
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>BLN1:first bulletin");
  EXPECT_EQ(station.bulletin_list[2].Trimmed(), "3ABC>BLN2:second bulletin");
  EXPECT_EQ(station.bulletin_list[3].Trimmed(), "K1XY>BLN1:from k1xy");
  EXPECT_TRUE(base::On(station.new_bulletin));

  // The same sender and identifier replace the older text.
  Receive("W3ABC>ZOLT:BLN1     :first bulletin, corrected");
  EXPECT_EQ(station.bulletin_count, 3);
  EXPECT_EQ(station.bulletin_list[1].Trimmed(), "3ABC>BLN1:first bulletin, corrected");

  // A repeat changes nothing, not even the new-bulletin flag.
  station.new_bulletin = 0;
  // The number differs from the first copy's, 8 instead of 7, but it is no part of the record, so
  // this still counts as a repeat.
  Receive("W3ABC>ZOLT:BLN2     :second bulletin{8");
  EXPECT_EQ(station.bulletin_count, 3);
  EXPECT_FALSE(base::On(station.new_bulletin));
}

TEST_F(MessageTest, FullBulletinListLosesItsLastRecord) {
  // The senders run from W3BB to W3BX, 23 in all, which fills the list. Four characters each, they
  // are kept whole and differ only in the last letter, which alone decides the order.
  for (int i = 0; i < 23; ++i) FileBulletin("W3B" + std::string(1, static_cast<char>('B' + i)), "BLN1", "BLN1     :text");
  ASSERT_EQ(station.bulletin_count, 23);
  // W3BA sorts before all the others, so each record moves down one place and the last one falls
  // off the end.
  FileBulletin("W3BA", "BLN1", "BLN1     :text");
  EXPECT_EQ(station.bulletin_count, 23);
  EXPECT_EQ(station.bulletin_list[1].Get(1, 4), "W3BA");
  EXPECT_EQ(station.bulletin_list[23].Get(1, 4), "W3BW") << "W3BX, the last, was lost";
  FileBulletin("W3BZ", "BLN1", "BLN1     :text");
  EXPECT_EQ(station.bulletin_list[23].Get(1, 4), "W3BW") << "a record after the last is the one lost";
}

TEST_F(MessageTest, OverheardMessagesGoToTheMailRingButNotAcksOrRepeats) {
  Receive("W3ABC>ZOLT:K1XY     :see you at the hamfest{3");
  Receive("K1XY>ZOLT:W3ABC    :ack3");
  Receive("W3ABC>ZOLT:K1XY     :see you at the hamfest{3");
  EXPECT_TRUE(packets().empty());
  EXPECT_EQ(station.traffic_count, 0);
  EXPECT_EQ(station.mail_ring_index, 1);
  // The ring's record shortens the sender like a bulletin's but keeps the message number.
  EXPECT_EQ(station.mail_ring[1].Trimmed(), "3ABC>K1XY:see you at the hamfest{3");
  // The next slot is checked as well as the index, so neither the ack nor the repeat can have been
  // written without being counted.
  EXPECT_TRUE(station.mail_ring[2].IsBlank());
}

}  // namespace
}  // namespace zolt::decode::testing
