// Text dump of the station state.
#include "core/dump.h"

#include <sstream>

#include "base/number.h"
#include "base/state.h"

namespace zolt::core {
namespace {

using base::Index;
using base::RTrim;
using base::Record;
using base::State;
using base::Str;
using base::Trim;
using base::ViewKey;
using base::kDigiPathCount;
using base::kHourColumns;
using base::kMailRingSlots;
using base::kMapCapacity;
using base::kStationBound;
using base::kViewKeyCount;
using base::kViewRingSlots;

// Renders the global station state as plain text, one "Name=value" or "Name[i]=value" line per
// item. DumpText creates one Dumper and passes it by reference through DumpTables, DumpSettings
// and DumpSubsystems, which read the state through a const reference and append to the same
// stream. The order of those calls and of the lines inside them is therefore the order of the
// output. Counts held in the state decide how far the counted tables are written, while tables
// without a count are scanned and their blank entries skipped.
class Dumper {
 public:
  void Scalar(const char* name, float value) { out_ << name << '=' << Trim(Str(value)) << '\n'; }
  // Overload choice depends on the field's type: a bool promotes to int and prints as 0 or 1,
  // while a double or long would not compile, being equally convertible to float and int.
  void Scalar(const char* name, int value) { out_ << name << '=' << value << '\n'; }
  // Written raw, without quotes or escapes, so a line break inside the value would split the item
  // over two lines.
  void Scalar(const char* name, const std::string& value) { out_ << name << '=' << value << '\n'; }
  template <typename T>
  void Entry(const char* name, int index, const T& value) {
    out_ << name << '[' << index << "]=" << Text(value) << '\n';
  }
  // Entries first..last of a table, clipped to its bounds.
  template <typename Table>
  void Entries(const char* name, const Table& table, int first, int last) {
    // Both ends are inclusive. With a count of 0, a table started at 1 writes nothing, while one
    // started at 0 still writes entry 0. A count beyond the table stops at its last element
    // instead of reading past it.
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(table.size()); ++i) Entry(name, i, table[i]);
  }
  std::string str() const { return out_.str(); }

 private:
  template <std::size_t N>
  static std::string Text(const Record<N>& r) { return r.str(); }
  static std::string Text(const std::string& s) { return s; }
  static std::string Text(float v) { return std::string(Trim(Str(v))); }
  std::ostringstream out_;
};

// HeaderList holds the raw headers of LatestList's entries, or in DX mode
// the DX mail lines, which need not stop at LatestCount: the dump shows
// every entry up to the last one that holds something.
int LastHeaderEntry(const State& s) {
  // Starting from the count means the entries belonging to LatestList are written even when their
  // headers are blank.
  int last = Index(s.latest_count);
  // The scan goes on past blanks, because a filled entry may follow a gap. With LatestCount 4 and
  // only entry 9 filled beyond it, the result is 9, and the blank entries 5 to 8 are written too.
  for (int i = last + 1; i <= kStationBound; ++i)
    if (!s.header_list[i].IsBlank()) last = i;
  return last;
}

void DumpTables(Dumper& d, const State& s) {
  d.Scalar("PositCount", s.posit_count);
  // Entry 0 is the station's own record, so it appears even when PositCount is 0. The parallel
  // tables below start at 1.
  d.Entries("PositList", s.posit_list, 0, Index(s.posit_count));
  d.Entries("SpecialMark", s.special_mark, 1, Index(s.posit_count));
  d.Entries("NextXmit", s.next_xmit, 1, Index(s.posit_count));
  d.Entries("XmitInterval", s.xmit_interval, 1, Index(s.posit_count));
  d.Scalar("LatestCount", s.latest_count);
  d.Entries("LatestList", s.latest_list, 0, Index(s.latest_count));
  d.Entries("HeaderList", s.header_list, 0, LastHeaderEntry(s));
  d.Scalar("AllCount", s.all_count);
  d.Entries("AllList", s.all_list, 1, Index(s.all_count));
  d.Scalar("TrackIndex", s.track_index);
  // Stops at TrackIndex; whatever the buffer holds above that index does not appear.
  d.Entries("TrackBuffer", s.track_buffer, 0, Index(s.track_index));
  d.Scalar("OutMsgCount", s.out_msg_count);
  // OutMsgCount bounds this table and the two after it, so equal indices can be read side by side.
  d.Entries("OutMsgLines", s.out_msg_lines, 1, Index(s.out_msg_count));
  d.Entries("MsgNextXmit", s.msg_next_xmit, 1, Index(s.out_msg_count));
  d.Entries("MsgInterval", s.msg_interval, 1, Index(s.out_msg_count));
  d.Scalar("TrafficCount", s.traffic_count);
  d.Entries("TrafficLines", s.traffic_lines, 0, Index(s.traffic_count));
  d.Scalar("BulletinCount", s.bulletin_count);
  d.Entries("BulletinList", s.bulletin_list, 0, Index(s.bulletin_count));
  d.Scalar("MailRingIndex", s.mail_ring_index);
  // Every slot is checked whatever MailRingIndex says, since used slots of a ring can lie on both
  // sides of its index. Skipped slots leave gaps in the numbering, so an index printed is the real
  // slot.
  for (int i = 1; i <= kMailRingSlots; ++i)
    if (!s.mail_ring[i].IsBlank()) d.Entry("MailRing", i, s.mail_ring[i]);
  for (int i = 1; i <= kDigiPathCount; ++i)
    if (!s.digi_paths[i].IsBlank()) d.Entry("DigiPaths", i, s.digi_paths[i]);
  d.Scalar("ViewRingNext", s.view_ring_next);
  // This ring counts its slots from 0, unlike MailRing, which counts from 1.
  for (int i = 0; i < kViewRingSlots; ++i)
    if (!s.view_ring[i].empty()) d.Entry("ViewRing", i, s.view_ring[i]);
  d.Scalar("HourIndex", s.hour_index);
  // The counts are indexed directly rather than through Entries, so row and column need their own
  // caps here.
  const int last_row = std::min(Index(s.latest_count), kStationBound - 1);
  // Zero counts are left out except in row 0, which shows that the column exists. With HourIndex
  // 1, LatestCount 3 and only [1][3] set, to 5, the lines are [0][0]=0, [1][0]=0 and [1][3]=5.
  for (int col = 0; col <= std::min(Index(s.hour_index), kHourColumns - 1); ++col)
    for (int row = 0; row <= last_row; ++row)
      if (s.heard_counts[col][row] != 0 || row == 0)
        d.Scalar(("HeardCounts[" + std::to_string(col) + "][" + std::to_string(row) + "]").c_str(),
                 static_cast<int>(s.heard_counts[col][row]));
  for (int k = 1; k <= kViewKeyCount; ++k) {
    const ViewKey& v = s.view_keys[k];
    // Skipped only when all three numbers are 0. RecallView in keys.cpp is stricter: it treats
    // latitude 0 alone as no saved view, so an entry printed here may still not be recalled by its
    // digit.
    if (v.lat != 0 || v.lon != 0 || v.range != 0)
      d.Entry("ViewKeys", k, std::string(Trim(Str(v.lat))) + "," + std::string(Trim(Str(v.lon))) + "," +
                                 std::string(Trim(Str(v.range))));
  }
}

void DumpSettings(Dumper& d, const State& s) {
  // -1 means no station is hooked; AfterCommand sets it after a key whenever the screen is not
  // MAP.
  d.Scalar("HookedIndex", s.hooked_index);
  d.Scalar("FoundIndex", s.found_index);
  d.Scalar("AlarmIndex", s.alarm_index);
  d.Scalar("TrackingIndex", s.tracking_index);
  d.Scalar("MyCall", s.my_call);
  d.Scalar("TncPort", s.tnc_port);
  d.Scalar("TncBaud", s.tnc_baud);
  d.Scalar("TncPresent", s.tnc_present);
  d.Scalar("LinkMode", s.link_mode);
  d.Scalar("FeedLink", s.feed_link);
  d.Scalar("FeedFilter", s.feed_filter);
  d.Scalar("TodaysForms", s.todays_forms);
  d.Scalar("AuxPort", s.aux_port);
  d.Scalar("AuxBaud", s.aux_baud);
  d.Scalar("GpsOn", s.gps_on);
  d.Scalar("LoranOn", s.loran_on);
  d.Scalar("WxOn", s.wx_on);
  d.Scalar("DfOn", s.df_on);
  d.Scalar("StreetsOn", s.streets_on);
  d.Scalar("HspOn", s.hsp_on);
  d.Scalar("AuxInterval", s.aux_interval);
  d.Scalar("AuxXmitPeriod", s.aux_xmit_period);
  d.Scalar("HfBand", s.hf_band);
  d.Scalar("AeaTnc", s.aea_tnc);
  d.Scalar("KamTnc", s.kam_tnc);
  d.Scalar("XmtOn", s.xmt_on);
  d.Scalar("UplinksOn", s.uplinks_on);
  d.Scalar("MaxPeriod", s.max_period);
  d.Scalar("BeaconPeriod", s.beacon_period);
  d.Scalar("PositPeriod", s.posit_period);
  d.Scalar("NextBeacon", s.next_beacon);
  d.Scalar("NextPosit", s.next_posit);
  d.Scalar("NextObject", s.next_object);
  d.Scalar("UnprotoPath", s.unproto_path);
  d.Scalar("TimeZone", s.time_zone);
  d.Scalar("ZuluClock", s.zulu_clock);
  d.Scalar("ViewLat", s.view_lat);
  d.Scalar("ViewLong", s.view_long);
  d.Scalar("ViewRange", s.view_range);
  d.Scalar("StampRecv", s.stamp_recv);
  d.Scalar("StampPosit", s.stamp_posit);
  d.Scalar("ConfigName", s.config_name);
  d.Scalar("MapListName", s.map_list_name);
  d.Scalar("ScreenMode", s.screen_mode);
  d.Scalar("BottomRow", s.bottom_row);
  d.Scalar("RowHeight", s.row_height);
  d.Scalar("Rows43Ok", s.rows_43_ok);
  d.Scalar("PageFlipOk", s.page_flip_ok);
  d.Scalar("ScreenName", s.screen_name);
  // Holds the key's raw bytes, not its name: Enter is a carriage return, and an extended key
  // carries its scan code in the second byte, so the line may contain unprintable characters.
  d.Scalar("LastKey", s.last_key);
  d.Scalar("OwnPosUnset", s.own_pos_unset);
  d.Scalar("ErrorCode", s.error_code);
}


// Settings and working state of the link, reception, navigation and map.
void DumpSubsystems(Dumper& d, const State& s) {
  d.Scalar("LogOn", s.log_on);
  d.Scalar("QueryCount", s.query_count);
  d.Scalar("QueryText", s.query_text);
  d.Scalar("FadeOn", s.fade_on);
  d.Scalar("DrOn", s.dr_on);
  d.Scalar("JustSymbols", s.just_symbols);
  d.Scalar("FeatureAll", s.feature_all);
  d.Scalar("FeatureBorders", s.feature_borders);
  d.Scalar("FeatureCalls", s.feature_calls);
  d.Scalar("FeatureHeadings", s.feature_headings);
  d.Scalar("FeatureLabels", s.feature_labels);
  d.Scalar("FeatureRoads", s.feature_roads);
  d.Scalar("FeatureWater", s.feature_water);
  d.Scalar("FeatureDim", s.feature_dim);
  d.Scalar("FeatureTint", s.feature_tint);
  d.Scalar("BorderThreshold", s.border_threshold);
  d.Scalar("LockedSlot", s.locked_slot);
  d.Scalar("UseListDefault", s.use_list_default);
  d.Scalar("HomeLat", s.home_lat);
  d.Scalar("HomeLong", s.home_long);
  d.Scalar("HomeRange", s.home_range);
  d.Scalar("PeriodicTime", s.periodic_time);
  d.Scalar("LastKeyTime", s.last_key_time);
  d.Scalar("NetconNext", s.netcon_next);
  // ToggleNetcon clears only NetconNext when it switches off, so an old period can remain here
  // while net control is off.
  d.Scalar("NetconPeriod", s.netcon_period);
  d.Scalar("LastSentTime", s.last_sent_time);
  d.Scalar("LastDigiHeard", s.last_digi_heard);
  d.Scalar("DeferredPosTime", s.deferred_pos_time);
  d.Scalar("DeferredIndex", s.deferred_index);
  // Scalar has no overload for records, and the Text conversions serve Entry only, hence the
  // explicit str().
  d.Scalar("DeferredRecord", s.deferred_record.str());
  d.Scalar("McrPort", s.mcr_port);
  d.Scalar("GpsViaTnc", s.gps_via_tnc);
  d.Scalar("AuxLastRead", s.aux_last_read);
  d.Scalar("MyAlias", s.my_alias);
  d.Scalar("AmtorMode", s.amtor_mode);
  d.Scalar("LastTag", s.last_tag);
  d.Scalar("PacketCount", s.packet_count);
  d.Scalar("BeaconsOnly", s.beacons_only);
  d.Scalar("SpclMode", s.spcl_mode);
  d.Scalar("HearOwn", s.hear_own);
  d.Scalar("GridPosits", s.grid_posits);
  d.Scalar("PosFilter", s.pos_filter);
  d.Scalar("QuietOn", s.quiet_on);
  d.Scalar("LogRequest", s.log_request);
  d.Scalar("PageMode", s.page_mode);
  d.Scalar("DxMode", s.dx_mode);
  d.Scalar("LatestIndex", s.latest_index);
  d.Scalar("LatestPage", s.latest_page);
  d.Scalar("PositPage", s.posit_page);
  d.Scalar("AllPage", s.all_page);
  d.Scalar("DxMailPage", s.dx_mail_page);
  d.Scalar("DxMailCount", s.dx_mail_count);
  d.Scalar("DxMailTime", s.dx_mail_time);
  d.Scalar("DxBand", s.dx_band);
  d.Scalar("DxUser", s.dx_user);
  d.Scalar("CwSpeed", s.cw_speed);
  d.Scalar("CwEnabled", s.cw_enabled);
  d.Scalar("CwFreqOn", s.cw_freq_on);
  d.Scalar("ArnavOn", s.arnav_on);
  d.Scalar("DgpsOn", s.dgps_on);
  d.Scalar("PageLetter", s.page_letter);
  d.Scalar("HelpBoxPosition", s.help_box_position);
  d.Scalar("MagVar", s.mag_var);
  d.Scalar("SsidSymbolTable", s.ssid_symbol_table);
  d.Scalar("CommitIndex", s.commit_index);
  d.Scalar("InfoGga", s.info_gga);
  d.Scalar("Timesync", s.timesync);
  d.Scalar("MapCount", s.map_count);
  // Maps are numbered from 1, and the cap keeps a count above kMapCapacity from indexing past the
  // list.
  for (int i = 1; i <= std::min(Index(s.map_count), kMapCapacity); ++i) {
    const auto& e = s.map_list[i];
    d.Entry("MapList", i, std::string(e.name.Trimmed()) + "," + std::string(Trim(Str(e.latitude))) + "," +
                              std::string(Trim(Str(e.longitude))) + "," + std::string(Trim(Str(e.range))));
  }
  d.Scalar("CurrentMap", s.current_map);
  d.Scalar("AltMap", s.alt_map);
  d.Scalar("CurrentSlot", s.current_slot);
  // Slots count from 0, and an empty loaded_name marks one to skip. The test comes before RTrim,
  // so a name made only of blanks would still give a line, with nothing before the first comma.
  for (int i = 0; i < State::kMapSlotCount; ++i)
    if (!s.map_slots[i].loaded_name.empty())
      d.Entry("MapSlot", i, std::string(RTrim(s.map_slots[i].loaded_name)) + "," + std::string(Trim(Str(s.map_slots[i].use_count))) +
                                "," + std::string(Trim(Str(s.map_slots[i].point_count))));
  d.Scalar("CursorLat", s.cursor_lat);
  d.Scalar("CursorLong", s.cursor_long);
  d.Scalar("BorderMode", s.border_mode);
  d.Scalar("HierarchyFill", s.hierarchy_fill);
  d.Scalar("OneSymbolOn", s.one_symbol_on);
  d.Scalar("FilterSymbol", s.filter_symbol);
  d.Scalar("PlotMode", s.plot_mode);
  d.Scalar("DfPlotOn", s.df_plot_on);
  d.Scalar("HeardFilter", s.heard_filter);
  d.Scalar("FadePass", s.fade_pass);
  d.Scalar("FadePoint", s.fade_point);
  d.Scalar("WxText", s.wx_text);
  d.Scalar("RainGauge", s.rain_gauge);
  // The label differs from the field, wx_metric_entry, so searching the code for the printed name
  // will not lead to it.
  d.Scalar("MetricWx", s.wx_metric_entry);
  d.Scalar("HighTempLimit", s.high_temp_limit);
  d.Scalar("LowTempLimit", s.low_temp_limit);
  d.Scalar("RainLimit", s.rain_limit);
  d.Scalar("WindLimit", s.wind_limit);
  d.Scalar("AlarmRange", s.alarm_range);
  d.Scalar("MsgNumber", s.msg_number);
  d.Scalar("MsgsShown", s.msgs_shown);
  d.Scalar("NewBulletin", s.new_bulletin);
}

}  // namespace

// Takes a snapshot: the text is a copy, and later changes to the station do not reach it. Time
// fields such as LastKeyTime can make two dumps differ even when the tables are the same.
std::string DumpText() {
  Dumper d;
  DumpTables(d, station);
  DumpSettings(d, station);
  DumpSubsystems(d, station);
  return d.str();
}

}  // namespace zolt::core
