// One-line messages between stations: messages received for this station
// (acknowledged at once, stored and shown), acknowledgements and rejects of
// the own messages, the outgoing lines repeated on a growing interval until
// acknowledged, bulletins ("BLN" plus one character) kept sorted on the B
// page, and the messages overheard between other stations in the MAIL ring.
//
// Wire form of a message (information field, 1-based): addressee blank
// padded to 9 characters, ":" at position 10, the text, and optionally "{"
// and a one-character message number as the last two characters, or "{" and
// an ID of 1-5 letters and digits. Today's form puts a ":" before the
// addressee. An acknowledgement is a message whose text is "ack" + that
// number or ID; a reject has "rej". An outgoing line is acknowledged once
// its characters 10-15 read "*ACK* ".
#pragma once

#include <string>
#include <string_view>

namespace zolt::screens {

// Characters 10-15 of an acknowledged outgoing line.
inline constexpr std::string_view kAckMark = "*ACK* ";

// One received packet whose information field has ":" as its tenth
// character, or a message in today's form (":" before the 9-character
// addressee and after it). `line` is the whole monitor line, `colon` the
// column of the ":" that ends its header, `source` the 10-character
// blank-padded sender. A message in today's form is taken as the classic
// message after its data type, and answered in today's form while the
// setting is on.
void ReceiveMessage(const std::string& line, int colon, const std::string& source);

// Key S: asks for the addressee and the text and queues the message.
void ComposeMessage();

// Sends the outgoing lines that are due: the first unacknowledged line to
// each addressee, when its time has come (every one of them with LastKey
// "X", or "T" while the window is shown). Scheduled sends grow the
// interval to 2 + 1.5 x interval, at most MaxPeriod. Works while
// transmitting is enabled, or for the keys X and T.
void RunMessageScheduler();

// Earliest due time of the lines the scheduler would send next (the first
// unacknowledged line to each addressee); false when none is outstanding.
bool NextMessageDue(float& due);

// Key T: the due traffic sent now, then the message window.
void TransmitTraffic();

// Key E (while the window is shown): removes the first acknowledged
// outgoing line, else the first that is no bulletin, else line 1.
void EraseOutgoing();

// Key K (while the window is shown): removes the oldest incoming line.
void KillIncoming();

// The message window above the status rows: "To " lines, then the "Fm "
// lines, framed in magenta.
void ShowMessageWindow();

// Key B: the bulletin page.
void ShowBulletins();
// Alt-E on the bulletin page: all bulletins erased, the page shown again.
void EraseBulletins();

// Key R: the MAIL page, oldest record first.
void ShowMail();

// After every key: the new-bulletin notice, at most every 10 seconds.
void AnnounceNewBulletin();

// Files a bulletin line (information field: addressee, ":", text, maybe
// "{" and number) from `sender` into BulletinList in text order, one record
// per sender and bulletin identifier.
void FileBulletin(std::string_view sender, std::string_view addressee, std::string_view info);

}  // namespace zolt::screens
