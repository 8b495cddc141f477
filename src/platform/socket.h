// TCP streams as the station's ports: a connection to host:port behaves
// like a serial line (reads never block, the count of bytes waiting, a
// descriptor to wait on) and tells when the far end has gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace zolt::platform {

// Error numbers of a failed connection, as the station's error handler knows
// them (the serial numbers where they mean the same).
namespace socket_error {
constexpr int kRefused = serial_error::kDeviceUnavailable;  // nothing listens there
constexpr int kUnknownHost = 1001;                          // the host name has no address
constexpr int kTimedOut = 1002;                             // no answer in time
constexpr int kUnreachable = 1003;                          // no route to the host or its network
}  // namespace socket_error

// The error number of a connection that the system refused with errno
// `system_error` (ECONNREFUSED, ETIMEDOUT, ...).
int SocketErrorFrom(int system_error);

// "host:port" split; a text without ":PORT" takes `default_port`. Returns
// false for an empty host or a port outside 1..65535.
bool SplitHostPort(std::string_view text, int default_port, std::string& host, int& port);

// Connects to host:port within timeout_s. Returns null and sets
// `error_number` (see socket_error) when no connection was made.
std::unique_ptr<SerialPort> ConnectTcp(const std::string& host, int port, double timeout_s, int& error_number);

}  // namespace zolt::platform
