// All state of the station in one place: the station tables with their fixed
// bounds, the parallel numeric tables and the scalar settings and counters.
// Every subsystem reaches it the same way, through `zolt::station`.
//
// Conventions: tables never grow; index 0 of the station tables is the own
// station; entries 1..count are live. Counts are kept as numbers (float) and
// rounded on use. Flags hold -1 (true) or 0 (false). Times of day are seconds
// since midnight of the PC clock. Longitudes are positive WEST.
//
// Each subsystem keeps its own settings in the section named after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/pending_text.h"
#include "base/record.h"
#include "base/station_table.h"

namespace zolt::base {

constexpr int kPositCapacity = 78;   // highest live index of PositList
constexpr int kLatestCapacity = 78;  // highest live index of LatestList
constexpr int kAllCapacity = 79;     // highest live index of AllList
constexpr int kTrackCapacity = 200;  // records 0..199 of TrackBuffer
constexpr int kMapCapacity = 170;    // maps in the map list
constexpr int kStationBound = 80;    // station tables hold 0..80
constexpr int kHourColumns = 26;     // HeardCounts hour columns 0..25
constexpr int kMailRingSlots = 23;   // MailRing slots 1..23
constexpr int kBulletinBound = 24;   // BulletinList 0..24, 24 = work record
constexpr int kTrafficBound = 22;    // TrafficLines 0..22
constexpr int kOutMsgBound = 10;     // OutMsgLines 0..10
constexpr int kDigiPathCount = 13;   // DigiPaths 1..13
constexpr int kViewRingSlots = 13;   // ViewRing slots 0..12
constexpr int kViewKeyCount = 9;     // ViewKeys 1..9

constexpr float kTrue = -1.0f;
constexpr float kFalse = 0.0f;
inline bool On(float flag) { return flag != 0.0f; }
inline float Flag(bool b) { return b ? kTrue : kFalse; }

inline const char kVersion[] = "6.5";

struct ViewKey {
  float lat = 0, lon = 0, range = 0;
};

// How much a folder the station keeps writing into (track histories, beacon
// logs) may hold: at most `bytes` in all, or, when `days` is above 0, no
// file last written longer ago than that.
struct FolderBound {
  double bytes = 200e6;
  double days = 0;
};

struct State {
  // ---- Station tables ----
  // The tables that drop their oldest entry when full (StationTable, and
  // CallsignTable for the two looked up by callsign).
  CallsignTable<80, kStationBound + 1> posit_list{};
  CallsignTable<120, kStationBound + 1> latest_list{};
  StationTable<Record80, kStationBound + 1> header_list{};
  StationTable<Record120, kStationBound + 1> all_list{};
  // heard_counts[hour column][station row]; row 0 holds the hour of day.
  std::array<std::array<int16_t, kStationBound>, kHourColumns> heard_counts{};
  StationTable<float, kStationBound + 1> special_mark{};
  StationTable<float, kStationBound> next_xmit{};
  StationTable<float, kStationBound> xmit_interval{};
  std::array<Record80, kTrackCapacity> track_buffer{};
  float track_index = 0;

  std::array<Record80, kBulletinBound + 1> bulletin_list{};
  float bulletin_count = 0;
  std::array<Record80, kMailRingSlots + 1> mail_ring{};  // slots 1..23
  float mail_ring_index = 0;
  std::array<std::string, kTrafficBound + 1> traffic_lines{};
  std::array<float, kTrafficBound + 1> traffic_stamps{};
  float traffic_count = 0;
  std::array<std::string, kOutMsgBound + 1> out_msg_lines{};
  std::array<float, kOutMsgBound + 1> msg_next_xmit{};
  std::array<float, kOutMsgBound + 1> msg_interval{};
  float out_msg_count = 0;
  std::array<Record64, kDigiPathCount + 1> digi_paths{};  // 1..13
  std::array<std::string, kViewRingSlots> view_ring{};
  float view_ring_next = 0;
  std::array<ViewKey, kViewKeyCount + 1> view_keys{};  // 1..9

  // ---- Counts and indexes ----
  float posit_count = 0;
  float latest_count = 0;
  float all_count = 0;
  float hour_index = 0;
  float hooked_index = -1;
  float found_index = -1;
  float alarm_index = -1;
  float tracking_index = -1;  // TrackIndex: the station followed on the map

  // ---- Own station and ports ----
  std::string my_call = "NOCALL   ";
  std::string tnc_port = "NONE";
  std::string tnc_baud = "9600";
  float tnc_present = 0;
  std::string link_mode = "TNC";
  std::string aux_port = "NONE";
  std::string aux_baud = "4800";
  float gps_on = 0, loran_on = 0, wx_on = 0, df_on = 0, streets_on = 0, hsp_on = 0;
  float aux_interval = 30;
  float aux_xmit_period = 600;
  float hf_band = 0;
  float aea_tnc = 0, kam_tnc = 0;

  // ---- Transmission ----
  float xmt_on = kTrue;
  float uplinks_on = kTrue;
  float max_period = 750;
  float beacon_period = 120;
  float posit_period = 30;
  float next_beacon = 0, next_posit = 0, next_object = 0;
  std::string unproto_path = "RELAY";

  // ---- Clock and view ----
  float time_zone = -5;
  float zulu_clock = 0;
  float view_lat = 0, view_long = 0, view_range = 8192;
  std::string stamp_recv = "000000 ";
  std::string stamp_posit = "@000000/";
  int current_hour = 0;

  // ---- Start-up and screen ----
  std::string config_name = "\\CFIG63A.ZOL";
  std::string map_list_name = "MAPLIST.ZOL";
  std::string screen_mode = "EGA";
  int bottom_row = 25;
  int row_height = 14;
  int rows_43_ok = 25;
  int page_flip_ok = 1;
  std::string screen_name = "OTHR";
  std::string last_key;
  float own_pos_unset = 0;
  float vertical_centre = 175;
  float aspect = 1;
  int text_foreground = 15;
  int text_background = 0;
  float error_code = 0;

  // ---- core: start-up defaults and controls ----
  // Run-time error handler.
  float error_count = 0;          // ErrorCount: errors handled since start
  std::string current_file;       // name of the file being opened, for file messages
  float terminal_mode = 0;        // terminal marker: the TNC terminal mode is running
  float trapping_on = kTrue;      // cleared by the diagnostic wind-alarm setting
  std::string last_answer;        // the last typed prompt answer (for the dump)
  // Working numbers a long routine may note for the diagnostic dump
  // ("a,I,J,K,fdx,LDx"); zero when none were noted.
  std::array<float, 6> work_numbers{};
  float cga_monochrome = 0;       // CGA 16 colours refused: 640 x 200 monochrome
  // Start-up: settings that start-up gives their first values (each may be
  // replaced by the configuration or the first-run questions). They belong
  // to the Parts named; those Parts read and change them here.
  float log_on = kTrue;             // LogOn, control "loG": beacon logs written
  float query_count = 0;            // QueryCount: "?ZOLT?" queries still to send
  std::string query_text = "?ZOLT?";  // QueryText: the query the status step sends
  float fade_on = kTrue;            // FadeOn: old stations drawn faded
  float dr_on = kTrue;              // DrOn: dead reckoning of moving stations
  float just_symbols = kTrue;       // JustSymbols
  float cw_speed = 15;              // CwSpeed: Morse speed, words per minute
  float rain_gauge = 0;             // RainGauge: 100, 10 or 0 (none)
  float high_temp_limit = 120, low_temp_limit = -60;  // weather alarm limits
  float rain_limit = 99, wind_limit = 99, alarm_range = 1024;
  // Map feature switches All, Borders, Calls, Headings, Labels, Roads, Water
  // (all on at start-up), Dim and Tint (off).
  float feature_all = kTrue, feature_borders = kTrue, feature_calls = kTrue, feature_headings = kTrue;
  float feature_labels = kTrue, feature_roads = kTrue, feature_water = kTrue;
  float feature_dim = 0, feature_tint = 0;
  float border_threshold = 256;     // BorderThreshold: map-border size limit, miles
  float locked_slot = -1;           // LockedSlot: map slot the display is locked to
  float use_list_default = 0;       // UseListDefault: take the view from the map list
  float home_lat = 0, home_long = 0, home_range = 8192;  // the home view (End key)
  // Main loop, periodic tasks and command keys.
  float periodic_time = 0;          // PeriodicTime: last run of the periodic tasks
  float transmit_cycle_time = 0;    // clock at the last TransmitCycle (midnight test)
  float last_key_time = 0;          // LastKeyTime: clock time of the last key
  float screen_saver_on = 0;        // ScreenSaverOn
  float alarm_shown = 0;            // AlarmShown: the alarm station has been shown
  float netcon_next = 0;            // NetconNext: 0 = net control off
  float netcon_period = 0;          // NetconPeriod, seconds
  float netcon_time = 0;            // NetconTime: last net-control step
  float load_time = 0;              // LoadTime: start of the channel-load count
  float last_sent_time = 0;         // LastSentTime: last own transmission
  float fade_off_time = 0;          // FadeOffTime: when Fade was switched off
  float slowness_factor = 1;        // 2 on HF, else 1 (transmit pauses)
  float object_pending = 0;         // an own object is waiting (status line " O")
  // An NMEA position of another station waiting for its course sentence.
  float deferred_pos_time = 0;      // DeferredPosTime: 0 = none open
  float deferred_index = -1;        // DeferredIndex
  Record80 deferred_record{};       // DeferredRecord

  // ---- link ----
  // Serial ports and the shared GPS/TNC port.
  float mcr_port = 0;              // McrPort: modem control register address of the TNC port (0: not a COM port)
  float gps_via_tnc = 0;           // GpsViaTnc: GPS sentences arrive on the TNC port
  PendingText rx_pending;          // RxPending: TNC characters not yet part of a whole line
  PendingText aux_pending;         // auxiliary-port characters not yet part of a whole line
  bool rx_backlog = false;         // reception stopped at its bound per pass with lines still waiting
  float aux_last_read = 0;         // AuxLastRead: last auxiliary read (or return to the TNC side)
  float hsp_switch_time = 0;       // HspSwitchTime: last switch of the shared port to the GPS side
  float aux_poll_time = 0;         // AuxPollTime: last weather or DF poll
  // Low bytes of the BIOS COM1 and COM2 base addresses: 0xE8 while COM3
  // (COM4) is reached through the COM1 (COM2) driver, 0xF8 otherwise.
  std::array<uint8_t, 2> bios_com_low = {0xF8, 0xF8};
  // Network links: a KISS TNC or the feed as TncPort, gpsd as AuxPort, and
  // the internet feed beside a radio TNC.
  std::string feed_link = "NONE";      // FeedLink: "feed:host:port" beside the radio TNC, or "NONE"
  std::string feed_passcode = "-1";    // FeedPasscode: -1 receives only
  std::string feed_filter;             // FeedFilter: empty for the range around the map centre
  std::string feed_status;             // the feed server's last "#" line
  float todays_forms = 0;              // TodaysForms: own packets with today's leading data-type character
  std::string tnc_link_state;          // state of a KISS or feed TNC link, for the status screen
  std::string gps_link_state;          // state of a gpsd link
  std::string feed_link_state;         // state of the feed link
  float kiss_frames_heard = 0;         // KISS frames taken as monitor lines
  float kiss_frames_dropped = 0;       // KISS frames dropped as malformed
  // TNC set-up.
  std::string my_alias = "RELAY";  // MyAlias: "RELAY" on VHF, "ECHO" on HF
  // Own transmissions.
  std::string last_posit_text;     // LastPositText: the own position text last sent
  std::string tnc_beacon_text;     // TncBeaconText: "BT /..." waiting for the next beacon
  float amtor_mode = 0;            // AmtorMode: beacons and positions as plain text for AMTOR

  // ---- decode ----
  // Reception of monitor lines.
  std::string last_tag = "Hrd:";   // LastTag: tag of the last reception step
  std::string trace_text;          // TraceText: read by the run-time error handler
  float packet_count = 0;          // lines received (channel load)
  Record80 new_posit{};            // NewPosit: record left by a position decoder
  float posit_pending = 0;         // NewPosit is to be applied at found_index
  float beacon_pending = 0;        // the information text goes to LatestList
  std::string next_line;           // a line made by a decoder, processed next
  float today_form = 0;            // the line was rewritten from one of today's forms
  float emergency_heard = 0;       // the line was a destination-encoded emergency
  std::string dgps_bytes;          // a DGPS line's information field as received
  float arnav_marked = 0;          // the received line's field began with STX (ARNAV)
  Record80 update_record{};        // UpdateRecord: the record UpdateStation applies
  float sat_fac_heard = 0;         // time a "SATFAC..." station was last heard
  float latest_index = -1;         // LatestIndex: LatestList entry being worked on
  float last_digi_heard = 0;       // time an own packet was last heard back
  // Symbols implied by callsign SSIDs (1-based); a "!ZOLT1<" line or the map
  // list replaces it.
  std::string ssid_symbol_table = "aBfbYX's>SOjRkv";
  float alarm_raised = 0;          // the station at alarm_index moved or changed
  float page_mode = 0;             // PageMode: the map lives on page 1 behind text screens
  float dx_mode = 0;               // DxMode: HeaderList holds DX mail lines
  // DX cluster. DxUser is "xxxx" while no user line waits for its location.
  std::string dx_user = "xxxx";  // DxUser: callsign of the last "User" line
  float dx_mail_time = 0;        // DxMailTime: last new DX mail line; 0 once sorted
  static constexpr int kDxPrefixBound = 450;  // DxPrefixTable entries 1..450
  struct DxPrefix {
    Record<3> prefix;  // blank padded; "#" + digit a US call area, "*" + digit a Canadian one
    int16_t latitude = 0, longitude = 0;  // whole degrees, longitude WEST positive
  };
  std::array<DxPrefix, kDxPrefixBound + 1> dx_prefix_table{};
  float dx_prefix_count = 0;   // entries 1..count; loaded with the table
  float dx_prefixes_read = 0;  // "dxcalls.dat" has been read (or found missing) in this run
  // Reception settings (controls of the setup menus, saved in the configuration).
  float beacons_only = 0;          // accept only the beacon destination prefixes
  float spcl_mode = 0;             // special-event mode
  float hear_own = 0;              // process packets from the own callsign
  float grid_posits = 0;           // own positions sent as grid squares
  float pos_filter = 0;            // finer moved test
  float quiet_on = 0;              // no sounds
  float cw_enabled = 0;            // Morse announcements of new beacons
  float dgps_on = 0;               // pass DGPS corrections to the GPS
  float arnav_on = 0;              // ARNAV receiver in use
  float query_signed_long = 0;     // "?ZOLT?" queries give East-positive longitudes
  float log_request = 0;           // LogRequest: the ALL list overflowed; write the beacon log
  // First entries shown on the POSITS and LSL list screens (list paging).
  float posit_page = 1;
  float latest_page = 1;
  // Weather (U-II raw data, own weather). MetricWx is the configuration's
  // wx_metric_entry; the alarm limits and RainGauge are with the start-up
  // defaults above.
  std::string wx_text;             // WxText: the last weather text the U-II decoder made
  // RainTen: rain count at the end of each 10-minute slot 0-5 of the hour;
  // element 7 is the slot now running, 9 until the first reading.
  std::array<int32_t, 8> rain_ten = {0, 0, 0, 0, 0, 0, 0, 9};
  // RainHour: rain count at the end of each hour 0-23; element 26 is the
  // hour now running.
  std::array<int32_t, 27> rain_hour{};

  // ---- nav ----
  // NMEA decoding (the open fix itself is DeferredRecord above).
  Record80 commit_record{};        // CommitRecord: an earlier fix handed over for the station update
  float commit_index = -1;         // CommitIndex: PositList index for commit_record; -1 none
  float vtg_done = 0;              // VtgDone: DeferredRecord got its course and is to be applied now
  float gps_seen = 0;              // GpsSeen: a GGA, GLL or RMC sentence was read in this reading
  float info_gga = 0;              // InfoGga: show every GGA sentence above the status row
  float timesync = 0;              // Timesync: set the clock's minutes and seconds from the next GPS time
  // ARNAV bursts: the last latitude and longitude texts, kept between bursts.
  std::string arnav_lat = "0000.00N";   // ArnavLat: DDMM.mm + N/S
  std::string arnav_lon = "00000.00W";  // ArnavLon: DDDMM.mm + E/W

  // ---- map ----
  // Map list, map slots, projection and cursor (map_files, projection,
  // features). Longitudes are WEST positive, ranges in miles.
  static constexpr int kMapSlotCount = 4;
  static constexpr int kMapRecordBound = 3000;  // vector records 0..3000 of a slot
  static constexpr int kMapLabelBound = 99;     // labels 0..99 of a slot
  struct MapEntry {
    Record<12> name;  // map file name (8.3), blank padded
    float latitude = 0, longitude = 0, range = 0;
  };
  struct MapSlot {
    std::string loaded_name;  // list name of the map held; empty when none
    float origin_lat = 0, origin_long = 0, units_per_degree = 1, seventh_value = 0;
    float use_count = 0;
    float point_count = 0;  // vector records 1..point_count
    // x = 0 marks a segment header, whose y holds the colour; other y values
    // are already multiplied by the vertical screen factor.
    std::array<int16_t, kMapRecordBound + 1> x{}, y{};
    float label_count = 0;  // labels 1..label_count
    std::array<Record<12>, kMapLabelBound + 1> label_text{};
    std::array<float, kMapLabelBound + 1> label_lat{}, label_long{}, label_range{};
  };
  std::array<MapEntry, kMapCapacity + 1> map_list{};  // MapList, entries 1..map_count
  float map_count = 0;
  float current_map = 1, alt_map = 1;
  std::array<MapSlot, kMapSlotCount> map_slots{};
  float current_slot = 0, next_slot = 0;
  float map_ever_loaded = 0;
  // Projection of the present view (set by each redraw).
  float cos_view_lat = 1;
  float pixels_per_degree = 10000.0f / 8192.0f;
  float x_scale = 1.3714286f;
  float vertical_ppd = 1;  // vertical pixels per degree; 1 before the first redraw
  // Map cursor, its mark and its readout.
  float cursor_lat = 0, cursor_long = 0;
  int cursor_mark_x = -100, cursor_mark_y = -100;  // where the mark was last drawn
  std::string cursor_position_text;  // "DDMM.mmN/DDDMM.mmW" of the cursor
  float readout_pending = 0;         // ReadoutPending: the readout waits for the keys to pause
  float no_clear = 0;                // NoClear: the next redraw draws over the picture
  float map_page_visible = 0;
  // Vector drawing state kept from one segment header to the next (and
  // across redraws until the first header).
  float segment_shown = kTrue;
  int segment_colour = 15;
  uint16_t segment_pattern = 0xFFFF;
  float border_mode = 0, hierarchy_fill = 0;  // BorderMode, HierarchyFill
  float plot_mode = 0;                        // PlotMode of the DF and range plots
  float df_plot_on = 0;                       // the DF plot display is selected
  // DF and range plots (range_plots).
  float heard_filter = -1;                    // HeardFilter of the DF plot: -1 all, 1 heard only, 0 not heard only
  float fade_pass = 0, fade_point = 0;        // pass letter (1 = A) and point digit of the last fade point
  static constexpr int kChartBound = 36;      // charts 0..36 of "CAPGRID.dat"
  std::array<std::string, kChartBound + 1> chart_list{};  // one 24-character chart line each
  float beam_heading_time = 0;      // when a temporary DF beam heading was entered; 0 none
  // Station plotting and symbols (plot, symbols).
  float one_symbol_on = 0;          // the just-one-symbol display is on
  std::string filter_symbol;        // its symbol; "L" selects stations heard within 2 hours
  std::array<std::string, 22> glyph_table{};  // GlyphTable: digits 0-9, cross, A-J, diagonal cross
  // The last plotted station and the end of its heading line, erased by the
  // next plot that asks for it.
  float heading_from_x = 0, heading_from_y = 0, heading_to_x = 0, heading_to_y = 0;
  std::string hgdr_text;            // "HGDR=" figures of the last range circle, for the error report

  // ---- screens ----
  // List screens (posit_page and latest_page are with the decode settings).
  float all_page = 1;               // AllPage: first AllList entry shown
  float dx_mail_page = 1;           // DxMailPage: first DX mail line shown
  float dx_mail_count = 0;          // DxMailCount: DX mail lines in HeaderList
  std::string page_letter = "L";    // list named by the last paging key (L, H, D, P, A)
  // ListCursor: the mark on a list screen (pixels) and its pending move in rows.
  int list_cursor_x = 131, list_cursor_y = 63, list_cursor_move = 0;
  // Help: the on-screen help box (position 0 = off) and its lines (slots 0-39).
  int help_box_position = 0;
  std::array<std::string, 40> help_items{};
  // Hooked-station panel and commands.
  int ring_x = -100, ring_y = -100;  // centre of the station ring last drawn on the map
  float wx_scan_index = -1;          // NextWxStation: the weather station shown last
  float selected_types_shown = 0;    // POSITS shows only the chosen symbol types
  // Setup menus.
  float mag_var = 0;                // MagVar: whole degrees, west negative (DF headings only)
  // Messages and bulletins.
  float msg_number = 0;             // MsgNumber: number of the last outgoing message (1-9)
  float msgs_shown = 0;             // MsgsShown: the message window is on screen
  float new_bulletin = 0;           // NewBulletin: a bulletin came that the B page has not shown
  float bulletin_alert_time = 0;    // BulletinAlertTime: last new-bulletin notice
  float bulletin_separators = 0;    // blank lines the B page put between senders last time
  // Morse announcements waiting for the speaker: entries 0..count-1, the
  // first one being played from its character morse_next_character on.
  static constexpr int kMorseQueueBound = 4;
  std::array<std::string, kMorseQueueBound> morse_queue{};
  int morse_queue_count = 0;
  std::size_t morse_next_character = 0;
  float morse_dropped = 0;          // announcements dropped unplayed in this run

  // ---- files ----
  // Settings kept in the configuration file that no other section holds yet
  // (their Parts read and change them here).
  float cw_freq_on = 0;            // CwFreqOn: Morse announcements carry the DX frequency
  float dx_band = 0;               // DxBand: DX spots of 0 all bands, 1 HF, 2 VHF
  float wx_metric_entry = 0;       // own weather was entered in KPH or Celsius
  // Backups, track histories and beacon logs.
  std::string last_freq_file;      // last "FREQ..." or "HF..." backup loaded: FILE-Save's default name
  float beacon_logged = 0;         // a beacon log has been written in this run
  Record120 last_logged_record{};  // AllList(AllCount - 1) when the last beacon log was written
  FolderBound history_bound{};     // what HSTS may hold (command line)
  FolderBound log_bound{};         // what LOGS may hold (command line)
};

// The station's state for the whole run.
inline State station;

}  // namespace zolt::base

namespace zolt {
using base::station;
}  // namespace zolt
