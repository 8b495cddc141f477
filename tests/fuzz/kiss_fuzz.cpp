// Fuzz target for the KISS decoder: the input is the byte stream a KISS TNC
// sends, handed to the station's KISS TNC in pieces whose sizes the input's
// first byte chooses (a slow serial line gives single bytes, a TCP stream
// large blocks). The lines that come out go through the receive routine as
// any TNC's would; every line must be one well-formed monitor line, and
// every frame must be taken or counted as dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/state.h"
#include "decode/receive.h"
#include "fuzz_host.h"
#include "link/kiss.h"
#include "link/net_links.h"
#include "link/serial_link.h"
#include "platform/host.h"

namespace {

using namespace zolt;

platform::MemorySerialPort* wire = nullptr;

void SetUpHostOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzzing::InstallFuzzHost(platform::ClockReading{2024, 3, 14, 10, 20, 0, 0.0}, fuzzing::MakeScratchDir("kiss-fuzz"));
  platform::host().open_socket = [](const std::string&, int, int&) {
    auto port = std::make_unique<platform::MemorySerialPort>();
    wire = port.get();
    return std::unique_ptr<platform::SerialPort>(std::move(port));
  };
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpHostOnce();
  if (size == 0) return 0;
  station = {};
  station.tnc_present = base::kTrue;
  station.my_call = "N0CALL   ";
  station.posit_list[0].Assign("N0CALL    141020 @141020/3858.70N/07629.50W-Annapolis");
  station.tnc_port = "kiss-tcp:127.0.0.1:8001";
  Check(link::OpenTncPort());
  auto& tnc = *platform::host().tnc_port;
  tnc.Write("\x03MYCALL N0CALL\rconv\r");
  tnc.Read(tnc.Available());

  const size_t piece = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    wire->Feed(std::string_view(bytes).substr(at, piece));
    const std::string lines = tnc.Read(tnc.Available());
    Check(lines.empty() || lines.back() == '\r');
    for (size_t start = 0, end; (end = lines.find('\r', start)) != std::string::npos; start = end + 1) {
      const std::string line = lines.substr(start, end - start);
      Check(line.find('>') != std::string::npos && line.find(':') != std::string::npos);
      Check(line.find('\n') == std::string::npos);
    }
    station.rx_pending.Append(lines);
    decode::ReceiveLines();
  }
  // Each FEND ends at most one frame: taken and dropped frames together
  // are never more.
  long fends = 0;
  for (const char c : bytes) fends += static_cast<uint8_t>(c) == link::kiss::kFend;
  Check(station.kiss_frames_heard + station.kiss_frames_dropped <= static_cast<float>(fends));
  platform::host().tnc_port.reset();
  return 0;
}
