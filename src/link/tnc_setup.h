// The TNC's set-up: the initialisation that gives the station what it
// relies on (monitor lines without time stamps, line feeds or headers, no
// echo, own packets to "ZOLT" via the unproto path, converse mode), the quit
// dialogue that gives the user's own TNC settings back from "RESTORE.TNC",
// and the information page on AEA TNCs.
#pragma once

#include <string>

namespace zolt::link {

// "UN ZOLT VIA " normally, "UN SPCL VIA " in special-event mode.
std::string UnprotoCommand();

// Initialises the TNC (TAPR-2, AEA or KAM; HF or VHF) and leaves it in
// converse mode. Opens the TNC port first when it is closed (the set-up
// menu's way of reconnecting a device that went away).
void InitTnc();

// The quit dialogue. Returns true when the user chose to quit; the TNC has
// then been given its beacon period and the lines of RESTORE.TNC.
bool QuitTnc();

// The AEA information page (help menu).
void ShowAeaNotes();

}  // namespace zolt::link
