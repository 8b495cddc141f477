// The two status rows that sum up every setting and control (upper case on,
// lower case off), the on-screen help box of the map, the F1 help menu with
// its pages, the README text viewer, the VIEW screen of raw packets and the
// notice shown after a return from the shell or the TNC terminal.
#pragma once

#include <string>
#include <string_view>

namespace zolt::screens {

// The controls row (BottomRow - 1) and the settings row above it.
std::string ControlsLineText();
std::string SettingsLineText();
void ShowControlsLine();
void ShowStatusLines();
// Blanks the prompt row and erases its frame.
void ClearPromptRow();

// The on-screen help box: FillHelpItems fills its lines (start-up);
// ShowHelpBox(k) shows items k..k+2 at rows 1-3 (k 0: the box is off and the
// map cursor readout is shown instead). Out-of-range k wraps (below 0 to 31,
// above 33 to 1).
void FillHelpItems();
void ShowHelpBox(int k);
// Up and Down while the box is on step it by three items; any other extended
// key but F1 turns it off. Returns whether the key was taken by the box.
bool HelpBoxKey(int scan_code);

// F1 or "?": the menu of help topics.
void HelpMenu();
void HelpPage();
void SimplifiedHelp();
void InfoPages();
void DigiHelp();
// The U key: the digipeater page, then the unproto path.
void UnprotoKey();
// The name the viewer opens for an answer: ".TXT" is added to a name with no
// extension.
std::string ReadmeFileName(std::string_view answer);
void ReadmeViewer();

// The VIEW screen's notices; from the V key also the VIEW ring, oldest first.
void ViewScreen(bool from_view_key);
void ResumedNotice();

}  // namespace zolt::screens
