/*
 * Two linear scans over raw JSON text that track only whether they are inside a string, skipping
 * the character after a backslash. One rewrites overflowing number tokens as null, and the other
 * measures bracket nesting depth.
 */
#include "core/json_read.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cf {
namespace {

bool startsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }
// This is broader than JSON's number grammar, so a malformed token is copied whole and left for
// the parser to reject.
bool inNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

}  // namespace

std::string nullOverflowingNumbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      out.push_back(c);
      if (c == '\\' && i + 1 < text.size()) {
        out.push_back(text[++i]);
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      out.push_back(c);
      continue;
    }
    if (!startsNumber(c)) {
      out.push_back(c);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && inNumber(text[end])) ++end;
    const std::string token(text.substr(i, end - i));
    char* stop = nullptr;
    const double value = std::strtod(token.c_str(), &stop);
    // Only a token that reads whole as an infinite number is replaced; anything else is left
    // for the parser to judge.
    if (stop == token.c_str() + token.size() && std::isinf(value)) {
      // Example: "1e400" and "-1e999" read whole as infinities and become null; "1.5e3" is kept as
      // written.
      out += "null";
    } else {
      out += token;
    }
    // Steps back one so the loop's increment lands on the first character after the token.
    i = end - 1;
  }
  return out;
}

std::size_t jsonNesting(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character so that an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Unmatched closers never take depth below zero.
      --depth;
    }
  }
  return deepest;
}

}  // namespace cf
