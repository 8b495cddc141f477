// TNC initialisation, the quit dialogue with RESTORE.TNC, and the AEA
// information page; see tnc_setup.h. Each command goes out as text and a
// carriage return, followed by a short pause that lets a slow TNC keep up.
#include "link/tnc_setup.h"

#include <string_view>

#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "link/net_links.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "link/transmit.h"
#include "platform/files.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::link {
namespace {

using base::On;
using platform::host;
using namespace platform::colour;

constexpr float kCommandPause_s = 0.02f;
constexpr char kRestoreFile[] = "RESTORE.TNC";

using platform::PrintInRow;

void Present() {
  if (host().driver) host().driver->Present();
}

// A command and the pause after it.
void Command(std::string_view text) {
  SendTnc(text);
  TncPause(kCommandPause_s);
}

// Queries carry an east-positive longitude from April of any year, or from
// any year whose last digit is above 5.
void DecideQuerySignedLong() {
  const platform::ClockReading today = host().clock->Now();
  const std::string month = base::ZeroPad(today.month, 2);
  const char year_digit = static_cast<char>('0' + today.year % 10);
  station.query_signed_long = base::Flag(month > "03" || year_digit > '5');
}

void AeaModeCommands() {
  WriteTnc(std::string(2, kCtrlC));
  Pause(1.2f);
  for (const char* command : {"EXP on", "ALFP off", "ACRD 0", "ALFD off", "MON 2"}) Command(command);
}

void TaprModeCommands() {
  for (const char* command : {"EXP on", "SCR 0", "LFadd off", "AUTOLF off", "MCOM off", "MON ON"}) Command(command);
}

void CommonCommands() {
  for (const char* command : {"BBSMsgs ON", "Echo off", "FLow off", "PACLen 128", "MSTamp off", "NEWmode off",
                              "MRPT ON", "HEA off", "DIGi on", "B E 0"})
    Command(command);
  Command(UnprotoCommand() + station.unproto_path);
  Command("MYCALL " + std::string(base::RTrim(station.my_call)));
}

void BandCommands() {
  auto& s = station;
  if (On(s.hf_band)) {
    if (On(s.kam_tnc)) Command("~a");
    for (const char* command : {"MAX 1", "AX25 off", "TXD 50", "MYA echo"}) Command(command);
    s.my_alias = "ECHO";
  } else {
    if (On(s.kam_tnc)) Command("|a");
    Command("MYA RELAY");
    s.my_alias = "RELAY";
  }
}

// A digipeater alias "WIDE" in the own comment would be taken by others as
// a path request; it is blanked out to "....".
void MaskWideInOwnComment() {
  auto&& own = station.posit_list[0];
  for (const int column : {45, 53})
    if (base::Upper(own.Get(column, 4)) == "WIDE") own.Put(column, 4, "....");
}

// A text-mode TNC beacons by itself after the program has ended; over a
// KISS TNC or the feed the beacon is the station's own and ends with it.
bool TncHasItsOwnBeacon() { return On(station.tnc_present) && !IsLinkName(station.tnc_port); }

// Step 2 of the quit dialogue: true when the user typed Q.
bool ConfirmQuit() {
  auto& ega = host().ega;
  ega.Cls();
  for (int row = 1; const char* line :
                    {" All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
                     " command.  To also save a Track History and Beacon log, you must give a name",
                     " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
                     " and HST files are saved.  Filenames include the date/time as follows:",
                     "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST"})
    PrintInRow(row++, 1, line);
  const int question_row = static_cast<int>(0.4 * station.bottom_row);
  PrintInRow(question_row, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
  if (TncHasItsOwnBeacon() && !OwnPositionSet())
    PrintInRow(question_row + 2, 1,
               " Your own position is not set, so your TNC BEACON is left OFF (B E 0) at quit.");
  Present();
  // A quit asked for from outside (window closed, a signal) needs no answer.
  while (!host().quit_requested) {
    const platform::Key key = host().keyboard.Read();
    if (!key.empty()) return key == "Q" || key == "q";
    if (!host().driver) return true;
    host().driver->Idle(0.5);
  }
  return true;
}

// Step 3: the TNC's own beacon, 120 (20 minutes) unless the user says else.
void AskTncBeaconPeriod() {
  const int row = station.bottom_row - 4;
  host().speaker->Beep();
  PrintInRow(row, 1, "ZOLT has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  PrintInRow(row + 1, 1, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  host().ega.Box(0, (row - 1) * station.row_height - 1, platform::Ega::kWidth - 1,
                 (row + 2) * station.row_height, kYellow);
  host().ega.Locate(row + 2, 2);
  Present();
  std::string answer(base::Trim(ui::ReadAnswer(6)));
  if (answer.empty()) answer = "120";
  SendTnc("B E " + answer);
  TncPause(kCommandPause_s);
}

void ShowRestoreNotice() {
  const int row = station.bottom_row - 12;
  for (int i = 0; const char* line :
                  {" ZOLT  has modified the following TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW ",
                   " HEADERLINE, LFADD, SCRN, and  AUTOLF.   It will restore these to your settings ",
                   " as set in the  RESTORE.TNC file.   Use an EDITOR  to modify them  as you like. ",
                   " If you have an AEA TNC,  use the N command to see what AEA commands were used. "})
    PrintInRow(row + i++, 1, line);
  Present();
}

// Step 6: every line after the heading of RESTORE.TNC is a TNC command.
void SendRestoreLines(platform::TextFile& file) {
  std::string line;
  if (!file.Eof()) file.ReadLine(line);
  while (!file.Eof() && file.ReadLine(line) == 0) Command(line);
}

}  // namespace

std::string UnprotoCommand() { return On(station.spcl_mode) ? "UN SPCL VIA " : "UN ZOLT VIA "; }

void InitTnc() {
  auto& s = station;
  // 1.
  DecideQuerySignedLong();
  if (!On(s.tnc_present)) return;
  if (!host().tnc_port && !OpenTncPort()) return;
  // 2.
  ui::ShowStatusField(" * Initializing TNC *", kYellow);
  // 3.
  SendCtrlC();
  TncPause(0.04f);
  // 4.
  if (On(s.aea_tnc)) {
    AeaModeCommands();
  } else {
    TaprModeCommands();
  }
  // 5.-7.
  CommonCommands();
  BandCommands();
  Command("conv");
  // 8.
  ui::ShowStatusField(std::string(21, ' '), kYellow);
  // 9.
  MaskWideInOwnComment();
}

bool QuitTnc() {
  auto& s = station;
  // 1.
  platform::TextFile restore;
  const bool restore_found = host().dir && restore.Open(*host().dir, kRestoreFile, platform::FileMode::kInput) == 0;
  if (!restore_found) PrintInRow(s.bottom_row - 4, 2, "File RESTORE.TNC not found!...");
  // 2.
  if (!ConfirmQuit()) {
    ShowResumed();
    return false;
  }
  if (On(s.tnc_present)) {
    // 3.
    SendCtrlC();
    // Without an own position the TNC would go on sending 0 N 0 W after
    // the program has ended. A KISS TNC's beacon ends with the run.
    if (TncHasItsOwnBeacon() && OwnPositionSet()) {
      AskTncBeaconPeriod();
    } else if (TncHasItsOwnBeacon()) {
      Command("B E 0");
    }
    // 4.
    if (s.unproto_path.find("GATE") != std::string::npos) SendTnc("UN ZOLT VIA " + VhfDefaultPath());
    // 5., 6.
    ShowRestoreNotice();
    if (restore_found) SendRestoreLines(restore);
    // The line feeds InitTnc turned off come back with or without the file.
    WriteTnc(On(s.aea_tnc) ? "ALFD ON\r\n" : "AUTOLF ON\r\n");
  }
  // 7.
  restore.Close();
  RestoreBiosComTable();
  return true;
}

void ShowAeaNotes() {
  auto& ega = host().ega;
  // A text page: on page 0, so that the map keeps page 1.
  ega.SetPages(0, 0);
  ega.Cls();
  static constexpr const char* kLines[] = {
      " AEA TNC's are not TAPR-2 compatible.  ZOLT tries to set up your TNC for simple",
      " display of monitored packets as follows:  W3XYZ>ZOLT,DIGI1*,DIGI2:............",
      " therefore it turns off extra linefeeds, timestamps, and other special headers:",
      "",
      "    TAPR COMMAND   AEA PK-232 CMD   Function",
      "    MON ON         MON 1 (2 for DX) Sets up MONITOR function",
      "    SCR 0          ACRDISP 0        Turns off screen length limiter",
      "    LFADD off      ALFP off         Turns off outgoing Linefeeds",
      "    AUTOLF off     ALFD off         Turns off incomming LineFeeds",
      "    MST off        MST off          Turns Time Stamp off",
      "    HEA off        HEA off          Turns Header line off",
      "",
      " If you have your PK232 battry removed for PACKRAT,  you must first use the OPS",
      " COMM command to setup your TNC autobaud.  Hit several ***'s until the TNC res-",
      " ponds.  Then hit ESC to return to ZOLT. In ZOLT, hit alt-S and T to initialize",
      " the TNC.  Also AEA dualport TNCs toggle HF/VHF, so they will not switch bands.",
      " Some programs leave the AEA TNC in HOST mode.   This will not work with  ZOLT!",
      " Make your TNC work with any dumb-terminal program, and it will work with ZOLT!",
  };
  int row = 2;
  for (const char* line : kLines) PrintInRow(row++, 1, line);
  ega.Box(0, station.row_height - 1, platform::Ega::kWidth - 1, row * station.row_height, kWhite);
  Present();
}

}  // namespace zolt::link
