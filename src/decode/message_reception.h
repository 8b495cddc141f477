// Message reception: one-line messages for this station (acknowledged at
// once and stored), acknowledgements and rejects of the own messages,
// bulletins ("BLN" plus up to six characters) filed in text order, and the
// messages overheard between other stations kept in the MAIL ring; and the
// message tables' reading that reception and the message screens share.
// What must show goes through the station events (the message window, the
// own line due at once, the MAIL page).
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

namespace zolt::decode {

// Characters 10-15 of an acknowledged outgoing line.
inline constexpr std::string_view kAckMark = "*ACK* ";
// The longest text sent; the longest information part stored.
constexpr int kTextLength = 67;

// The outgoing lines, the incoming lines and the bulletins in use.
int OutCount();
int TrafficCount();
int BulletinCount();

// A tone of the message signals on the speaker (none without one).
void MessageSound(double hz, double ticks);

// The own callsign: the first 9 characters of the own PositList record.
std::string OwnCall();
// The first 9 characters of a line or callsign field, blank padded.
std::string CallField(std::string_view text);
// A line without its trailing "{" and message number or ID.
std::string_view WithoutNumber(std::string_view line);
// Whether an outgoing line is acknowledged.
bool IsAcknowledged(std::string_view line);

// Outgoing line i due now, at the first repeat interval.
void MakeDueNow(int i);

// A text noted in the ALL list (not in DX mode).
void NoteInAllList(std::string_view text);

// One received packet whose information field has ":" as its tenth
// character, or a message in today's form (":" before the 9-character
// addressee and after it). `line` is the whole monitor line, `colon` the
// column of the ":" that ends its header, `source` the 10-character
// blank-padded sender. A message in today's form is taken as the classic
// message after its data type, and answered in today's form while the
// setting is on.
void ReceiveMessage(const std::string& line, int colon, const std::string& source);

// Files a bulletin line (information field: addressee, ":", text, maybe
// "{" and number) from `sender` into BulletinList in text order, one record
// per sender and bulletin identifier.
void FileBulletin(std::string_view sender, std::string_view addressee, std::string_view info);

}  // namespace zolt::decode
