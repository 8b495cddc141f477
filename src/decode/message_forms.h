// The forms of a message's text that reception and the message pages both
// read: today's form and the message ID at the end of a text.
#pragma once

#include <string>
#include <string_view>

namespace zolt::decode {

// Whether an information field is a message in today's form: ":", the
// addressee and ":" as its eleventh character.
bool IsTodaysMessage(std::string_view info);

// The message ID at the end of a message text: the character after a "{"
// in the last place but one (the classic number), or "{" and 1-5 letters and
// digits, optionally followed by "}" and the ID of the message answered
// ({MM}AA). `answered` receives AA (empty when there is none).
std::string MessageId(std::string_view text, std::string* answered = nullptr);

// An ID of 1-5 letters and digits.
bool IsId(std::string_view id);

}  // namespace zolt::decode
