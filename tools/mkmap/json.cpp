// Recursive-descent JSON reader (RFC 8259) with position-aware errors.
#include "json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zolt::mkmap {

// Turns JSON text into a tree of JsonValue nodes and answers lookups on that tree. ParseJson gives
// the text to a Parser, where Document calls Value, which picks a reader from the next character;
// Object and Array call Value again one level deeper for what they hold. The readers share one
// cursor, pos_: each starts on the first character of its construct and, on success, leaves the
// cursor just past the last. A failure returns false through all callers, and the message of the
// first Fail is the one reported.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::kObject) return nullptr;
  // Members are searched in file order and duplicates are kept, so for {"a":1,"a":2} this finds
  // the 1. The result points into this object's own storage and lasts only as long as that does.
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

std::string JsonValue::AsText() const {
  switch (kind) {
    case Kind::kString:
      return text;
    case Kind::kBool:
      return boolean ? "true" : "false";
    case Kind::kNumber: {
      char buf[32];
      // Fifteen significant digits hide binary rounding noise: 12.0 prints as "12" and 0.1 as
      // "0.1". The longest result, such as a negative number with a three-digit exponent, has 22
      // characters, so it fits the buffer.
      std::snprintf(buf, sizeof buf, "%.15g", number);
      return buf;
    }
    default:
      return "";
  }
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Document(JsonValue& out, std::string& error) {
    SkipSpace();
    if (!Value(out, 0)) {
      error = error_;
      return false;
    }
    SkipSpace();
    // A document is exactly one value, so "{} x" fails here with the cursor on the x.
    if (pos_ != text_.size()) {
      Fail("unexpected text after the end of the document");
      error = error_;
      return false;
    }
    return true;
  }

 private:
  // Returns false in both cases, so a reader can end with "return Fail(...)". The place reported
  // is pos_, which must therefore stand at the fault when this is called.
  bool Fail(std::string_view what) {
    if (!error_.empty()) return false;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(what);
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  bool Literal(std::string_view word) {
    // Near the end of the text substr returns a shorter piece, so "tru" simply compares unequal.
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown word (expected a value)");
    pos_ += word.size();
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    // Bounds the recursion through Object and Array, and so the stack. The root has depth 0, so a
    // value at depth 256 is still read and one at 257 is refused.
    if (depth > kMaxJsonDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("unexpected end of the document (expected a value)");
    const char c = text_[pos_];
    switch (c) {
      case '{':
        return Object(out, depth);
      case '[':
        return Array(out, depth);
      case '"':
        out.kind = JsonValue::Kind::kString;
        return String(out.text);
      case 't':
        out.kind = JsonValue::Kind::kBool;
        out.boolean = true;
        return Literal("true");
      case 'f':
        // The flag is not set because it is false by default; this relies on callers passing a
        // freshly built value.
        out.kind = JsonValue::Kind::kBool;
        return Literal("false");
      case 'n':
        out.kind = JsonValue::Kind::kNull;
        return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Fail(std::string("unexpected character '") + c + "' (expected a value)");
    }
  }

  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kObject;
    ++pos_;
    SkipSpace();
    // An empty object is accepted only here. After a comma the loop insists on another name, so
    // {"a":1,} is an error.
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a member name in double quotes");
      std::string name;
      if (!String(name)) return false;
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':' after a member name");
      ++pos_;
      SkipSpace();
      // The member is added first and its value parsed in place, which avoids copying a subtree.
      // The reference stays valid because nested calls grow only the vectors inside that value.
      out.members.push_back(JsonMember{std::move(name), JsonValue{}});
      if (!Value(out.members.back().value, depth + 1)) return false;
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or '}' in an object");
    }
  }

  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kArray;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipSpace();
      // As in Object, the element is built in place. For [1,] Value meets the bracket and fails.
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or ']' in an array");
    }
  }

  bool Number(JsonValue& out) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    auto digits = [&] {
      const std::size_t first = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > first;
    };
    if (!digits()) return Fail("malformed number");
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("malformed number (no digits after the point)");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("malformed number (no digits in the exponent)");
    }
    // strtod needs a terminated string, which a view into the middle of the text is not, so the
    // literal is copied.
    const std::string literal(text_.substr(start, pos_ - start));
    out.kind = JsonValue::Kind::kNumber;
    out.number = std::strtod(literal.c_str(), nullptr);
    if (!std::isfinite(out.number)) {
      // An overflowing literal such as 1e999 becomes infinity. Moving back makes the error point
      // at the start of the number.
      pos_ = start;
      return Fail("number out of range");
    }
    return true;
  }

  // Writes one to four bytes by the size of the code. For 0xE9, the top bits 3 give 0xC3 and the
  // low six bits 0x29 give 0xA9. String replaces surrogates before calling this.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(unsigned& code) {
    // This check covers all four digits, so the loop can index without testing for the end.
    if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else return Fail("bad hexadecimal digit in a \\u escape");
    }
    return true;
  }

  // Appends to `out`, so callers pass an empty string. Serves both member names and string values.
  bool String(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= text_.size()) return Fail("unterminated string");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character inside a string");
      if (c != '\\') {
        out += c;
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= text_.size()) return Fail("unterminated string");
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            unsigned low = 0;
            if (!Hex4(low)) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            else code = 0xFFFD;
          } else if (code >= 0xD800 && code < 0xE000) {
            // Half of a pair on its own has no valid UTF-8 form, so the replacement character
            // stands in.
            code = 0xFFFD;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          // Steps back so that the error points at the escape letter.
          --pos_;
          return Fail("unknown escape in a string");
      }
    }
  }

  std::string_view text_;
  // Index of the next unread byte; equal to the text's size at the end.
  std::size_t pos_ = 0;
  // Empty until the first failure; Fail tests this to keep the earliest message.
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
  // The readers append to vectors and strings and rely on default values, so they need an empty
  // root.
  out = JsonValue{};
  Parser parser(text);
  if (parser.Document(out, error)) return true;
  // Drops the half-built tree, so a failed parse leaves a null value.
  out = JsonValue{};
  return false;
}

}  // namespace zolt::mkmap
