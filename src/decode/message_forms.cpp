/*
 * Recognises message forms by plain string tests without shared state; the ID parser tries the
 * one-character number first, then holds longer IDs and reply IDs to one common rule.
 */
#include "decode/message_forms.h"

#include <algorithm>

namespace zolt::decode {
namespace {

constexpr size_t kLongestId = 5;

bool IsIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsId(std::string_view id) {
  return !id.empty() && id.size() <= kLongestId && std::all_of(id.begin(), id.end(), IsIdCharacter);
}

bool IsTodaysMessage(std::string_view info) { return info.size() >= 11 && info[0] == ':' && info[10] == ':'; }

std::string MessageId(std::string_view text, std::string* answered) {
  if (answered) answered->clear();
  // This character is returned unchecked, so "Hi{-" gives "-", which IsId would refuse.
  if (text.size() >= 2 && text[text.size() - 2] == '{') return std::string(1, text.back());
  const size_t brace = text.rfind('{');
  if (brace == std::string_view::npos) return "";
  std::string_view id = text.substr(brace + 1);
  std::string_view reply;
  if (const size_t close = id.find('}'); close != std::string_view::npos) {
    reply = id.substr(close + 1);
    id = id.substr(0, close);
    // An empty reply, as in "{MM}", is accepted; a malformed one voids the whole ID and leaves
    // `answered` empty.
    if (!reply.empty() && !IsId(reply)) return "";
  }
  if (!IsId(id)) return "";
  if (answered) *answered = std::string(reply);
  return std::string(id);
}

}  // namespace zolt::decode
