// The simulated TNC in KISS mode: the station sends KISS frames, the model
// takes the UI frames among them as packets (reported as monitor lines,
// "SRC>DEST,DIGI:info"), notes the parameter frames, and sends every line
// heard on the channel to the station as a UI frame. It is the station's
// peer in the tests, written apart from the station's own KISS code so that
// a mistake made in one is caught by the other.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zolt::tncsim {

class KissModel {
 public:
  struct Hooks {
    std::function<void(std::string_view bytes)> print;             // to the station
    std::function<void(const std::string& monitor_line)> transmit;  // a UI frame the station sent
    std::function<void(const std::string& note)> log;              // a parameter, a bad frame
  };

  explicit KissModel(Hooks hooks) : hooks_(std::move(hooks)) {}

  void Input(std::string_view bytes);
  // A monitor line heard: sent to the station as a UI frame. "*" marks the
  // last digipeater that has repeated it. Lines that are no packet (a
  // connect notice) are not sent.
  void Heard(const std::string& line);

 private:
  void Frame(const std::string& frame);

  Hooks hooks_;
  std::string frame_;
  bool in_escape_ = false;
};

// The copy of a sent monitor line that the first digipeater repeats: its
// first digipeater marked "*"; empty when the line has none.
std::string DigipeatedCopy(const std::string& line);

}  // namespace zolt::tncsim
