// TCP streams as the station's ports: a connection to host:port behaves
// like a serial line (reads never block, the count of bytes waiting, a
// descriptor to wait on) and tells when the far end has gone. Making the
// connection never holds the caller either: the name is looked up on a
// worker thread and the connect runs on a non-blocking socket, both moved on
// by each look at the port (Connecting) until the stream is up or has
// failed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"

struct addrinfo;

namespace zolt::platform {

// Error numbers of a failed connection, as the station's error handler knows
// them (the serial numbers where they mean the same).
namespace socket_error {
constexpr int kBadAddress = serial_error::kBadName;         // no "host:port", or a host that has no address
constexpr int kRefused = serial_error::kDeviceUnavailable;  // nothing listens there, or no answer in time
}  // namespace socket_error

// The failure of a connection whose peer left the station's writes unread
// until the port's outgoing buffer was full.
constexpr std::string_view kStoppedReading = "stopped reading";

// "host:port" split; a text without ":PORT" takes `default_port`. Returns
// false for an empty host or a port outside 1..65535.
bool SplitHostPort(std::string_view text, int default_port, std::string& host, int& port);

// A name lookup in getaddrinfo's form (its list freed by freeaddrinfo). It
// runs on a worker thread; a test may put a slow or silent resolver here.
using NameLookup =
    std::function<int(const char* host, const char* service, const addrinfo* hints, addrinfo** found)>;
NameLookup SystemNameLookup();

// Starts a connection to host:port and returns its port at once, still
// connecting (see SerialPort::Connecting). A numeric address is connected
// to at once; a name is looked up by `lookup` first. An attempt that has no
// connection within timeout_s fails: the port is then Lost, with its
// FailureReason ("unknown host", "refused", "timed out", ...).
// `error_number` is kNone: every failure shows on the port.
std::unique_ptr<SerialPort> ConnectTcp(const std::string& host, int port, double timeout_s, int& error_number,
                                       NameLookup lookup = SystemNameLookup());

}  // namespace zolt::platform
