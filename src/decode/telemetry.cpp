// Telemetry: the channel definitions and the packets; see telemetry.h.
//
// A telemetry packet in an ALL list record (its information field starts at
// column 18): "T#" at 18-19, the serial at 20-22, "," at 23, analog
// readings 1-4 at 24-26, 28-30, 32-34 and 36-38, digital bits 1-5 at
// 40-44. The fifth analog column has no reading of its own: it shows the
// fourth through its own equation. Definition messages carry a keyword at
// columns 11-14 ("PARM", "UNIT", "EQNS", "BITS") and their list from 16.
#include "decode/telemetry.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "decode/message_forms.h"

namespace zolt::decode {
namespace {

using base::Mid;

constexpr int kChannels = TelemetryChannels::kChannels;
constexpr int kBits = TelemetryChannels::kBits;

struct Definitions {
  std::string names = "Analog1,Analog2,Anlog3,Anlog4,Reltv4,Digtl1,Digtl2,Digtl3,Dig4,Dig5";
  std::string units = "units1,units2,units3,units4,unts5,off,off,off,off,off";
  std::string equations = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
  std::string bits = "11111,DEFAULT TITLE";
};

// A definition sent with a message ID of today's (two to five characters)
// ends before its "{"; the classic one-character number is left for the
// list readers, which pass over it.
std::string_view WithoutLongId(std::string_view list) {
  if (MessageId(list).size() < 2) return list;
  return list.substr(0, list.rfind('{'));
}

// A MAIL record is blank padded: the list ends at its last character.
void TakeDefinition(std::string_view line, Definitions& d) {
  const std::string_view keyword = Mid(line, 11, 4);
  const std::string value(WithoutLongId(base::RTrim(base::MidFrom(line, 16))));
  if (keyword == "PARM") d.names = value;
  if (keyword == "UNIT") d.units = value;
  if (keyword == "EQNS") d.equations = value;
  if (keyword == "BITS") d.bits = value;
}

// The latest definitions: the overheard messages, then the own outgoing
// lines; the last one found wins.
Definitions LatestDefinitions() {
  const auto& s = station;
  Definitions d;
  for (int i = 1; i <= base::kMailRingSlots; ++i) TakeDefinition(s.mail_ring[i].view(), d);
  const int out_count = base::CountWithin(s.out_msg_count, base::kOutMsgBound);
  for (int i = 1; i <= out_count; ++i) TakeDefinition(s.out_msg_lines[i], d);
  if (d.bits.size() >= 2 && d.bits[d.bits.size() - 2] == '{') d.bits.resize(d.bits.size() - 2);
  return d;
}

TelemetryChannels ReadChannels(const Definitions& d) {
  TelemetryChannels c;
  int name_at = 1, unit_at = 1, equation_at = 1;
  for (int i = 0; i < kChannels; ++i) {
    c.names[i] = NextListField(d.names, name_at);
    c.units[i] = NextListField(d.units, unit_at);
  }
  for (auto& equation : c.equations)
    for (double& coefficient : equation) coefficient = base::Val(NextListField(d.equations, equation_at));
  for (int bit = 0; bit < kBits; ++bit) c.sense[bit] = base::Val(Mid(d.bits, bit + 1, 1));
  c.title = std::string(base::MidFrom(d.bits, 7));
  return c;
}

}  // namespace

std::string NextListField(std::string_view list, int& position) {
  int end = static_cast<int>(list.size());
  if (base::Right(list, 3).find('{') != std::string_view::npos) end -= 2;
  const std::string_view usable = list.substr(0, static_cast<std::size_t>(std::max(end, 0)));
  if (position < 1 || position > end) return {};
  const int comma = base::Instr(usable, position, ',');
  if (comma == 0) return std::string(Mid(usable, position, end - position + 1));
  std::string field(Mid(usable, position, comma - position));
  position = comma + 1;
  return field;
}

TelemetryChannels LatestTelemetryChannels() { return ReadChannels(LatestDefinitions()); }

bool IsTelemetry(const base::Record120& record) { return record.Get(18, 2) == "T#" && record.At(23) == ','; }

// Today's packets carry a fifth reading (at 40-42, "," at 43) and eight
// bits from column 44, of which the page shows the first five.
bool HasFifthReading(const base::Record120& record) { return record.At(39) == ',' && record.At(43) == ','; }

}  // namespace zolt::decode
