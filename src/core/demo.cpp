// The demonstration station's answers.
#include "core/demo.h"

#include "base/state.h"
#include "base/tables.h"
#include "link/todays_forms.h"

namespace zolt::core {

using base::Fit;
using base::MakeStamps;
using base::kFalse;
using base::kTrue;
using base::kVersion;

void DemoStation() {
  auto& s = station;
  s.my_call = Fit("N0ZLT", 9);
  // COM1: is mapped to the simulator's terminal, so a configuration saved
  // in the demonstration stays valid on the next run.
  s.tnc_port = "COM1:";
  s.tnc_baud = "9600";
  s.tnc_present = kTrue;
  s.link_mode = "TNC";
  s.todays_forms = kTrue;
  s.unproto_path = std::string(link::kTodaysPath);
  s.hf_band = kFalse;
  s.aea_tnc = s.kam_tnc = kFalse;
  s.time_zone = -5;
  s.zulu_clock = kFalse;
  s.aux_port = "NONE";
  s.screen_name = "MAP";
  MakeStamps();
  std::string head = s.my_call;
  head += ' ';
  head += s.stamp_recv;
  head += s.stamp_posit;
  s.posit_list[0].Assign(head + "3858.70N/07629.50W-ZOLT demonstration station");
  s.latest_list[0].Assign(head + "ZOLT " + kVersion + " on line.  Demonstration.");
  // Centred on the demonstration area, between Annapolis and Baltimore.
  s.view_lat = 39.1f;
  s.view_long = 76.55f;
  s.view_range = 32;
  s.own_pos_unset = kFalse;
}

}  // namespace zolt::core
