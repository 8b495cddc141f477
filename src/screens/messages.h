// The message screens and the own messages: the outgoing lines repeated on
// a growing interval until acknowledged, the message window of own and
// received lines, the bulletin page (bulletins kept sorted), the MAIL page
// of the messages overheard between other stations, and the new-bulletin
// notice. Reception (decode/message_reception.h) stores the lines they show.
#pragma once

#include <string>
#include <string_view>

namespace zolt::screens {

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

}  // namespace zolt::screens
