/*
 * Cleans player text in UTF-16: control characters dropped, white-space runs collapsed and
 * trimmed, length cut, and blocked words found. Each blocked word is held as one character set per
 * letter, built once from a rot-13 table and look-alike sets. matchFrom walks those sets
 * recursively: a letter may repeat, up to two non-alphanumeric characters may sit between letters,
 * and a match must begin and end on a word boundary. cleanText masks each match in place,
 * cleanName swaps in a fallback on any match, and callsign applies both collapsing and name
 * cleaning.
 */
#include "net/text_filter.hpp"

#include <algorithm>
#include <vector>

#include "config/blocked_words.hpp"
#include "core/utf16.hpp"

namespace cf {
namespace {

bool isAlnum(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Only ASCII and Latin-1 capitals change; every other character comes back as it is.
char16_t lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  // Latin-1 capitals with accents lower by 0x20 (À..Þ but ×).
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  return c;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

std::u16string lookAlikes(char letter) {
  for (const LookAlike& l : kLookAlikes) {
    if (l.letter == letter) return std::u16string(l.chars);
  }
  // A letter with no look-alike row matches only itself.
  return std::u16string(1, static_cast<char16_t>(letter));
}

const std::vector<std::vector<std::u16string>>& blockedPatterns() {
  // Built on first use and then shared by every later call.
  static const std::vector<std::vector<std::u16string>> patterns = [] {
    std::vector<std::vector<std::u16string>> out;
    for (const std::string_view rot : kBlockedWordsRot13) {
      std::vector<std::u16string> letters;
      for (char c : rot) {
        // Shifts each stored a–z letter 13 places around the alphabet, wrapping: 'a' gives 'n' and
        // 'n' gives 'a'.
        const char plain = static_cast<char>((c - 'a' + 13) % 26 + 'a');
        letters.push_back(lookAlikes(plain));
      }
      out.push_back(std::move(letters));
    }
    return out;
  }();
  return patterns;
}

// Only the character is lowered, not the set.
bool inSet(const std::u16string& set, char16_t c) { return set.find(lower(c)) != std::u16string::npos; }

// The end of a match of `word` from `k`-th letter at `pos`, or npos; tries longer runs first.
std::size_t matchFrom(const std::u16string& s, const std::vector<std::u16string>& word, std::size_t k, std::size_t pos) {
  const std::u16string& set = word[k];
  std::size_t run = pos;
  while (run < s.size() && inSet(set, s[run])) ++run;
  // Backs off one character at a time, so a run that also holds the next letter's start can still
  // match.
  for (std::size_t end = run; end > pos; --end) {
    if (k + 1 == word.size()) {
      // The last letter matches only when no letter or digit follows, so a blocked word inside a
      // longer word is passed over.
      if (end >= s.size() || !isAlnum(s[end])) return end;
      continue;
    }
    // Up to two characters that are no letter or digit between two letters.
    for (std::size_t gap = 0; gap <= 2 && end + gap <= s.size(); ++gap) {
      // Stops once a skipped character is a letter or digit; only punctuation and spaces may be
      // bridged.
      if (gap > 0 && isAlnum(s[end + gap - 1])) break;
      const std::size_t next = matchFrom(s, word, k + 1, end + gap);
      if (next != std::u16string::npos) return next;
    }
  }
  return std::u16string::npos;
}

// Tab, newline and the other white space only mark a pending space; other control characters are
// dropped without ending the run. A space is written only before a later character and never at
// the start, so "  a \x01 b  " becomes "a b".
std::u16string collapse(std::u16string_view in, bool allControls) {
  std::u16string out;
  bool space = false;
  for (char16_t c : in) {
    const bool control = c < 0x20 || c == 0x7f;
    if (isSpace(c)) {
      space = true;
      continue;
    }
    if (control && (allControls || !(c == u'\t' || c == u'\n'))) continue;
    if (space && !out.empty()) out += u' ';
    space = false;
    out += c;
  }
  return out;
}

// The cap counts UTF-16 units, not characters.
std::u16string cut(const std::u16string& s, std::size_t max) { return s.size() > max ? s.substr(0, max) : s; }

bool anyBlocked(const std::u16string& s) {
  for (const auto& word : blockedPatterns()) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      // A match may start only where no letter or digit comes before.
      if (i > 0 && isAlnum(s[i - 1])) continue;
      if (matchFrom(s, word, 0, i) != std::u16string::npos) return true;
    }
  }
  return false;
}

}  // namespace

CleanText cleanText(std::string_view text, std::size_t max) {
  std::u16string s = cut(collapse(utf8ToUtf16(text), false), max);
  bool blocked = false;
  for (const auto& word : blockedPatterns()) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i > 0 && isAlnum(s[i - 1])) continue;
      const std::size_t end = matchFrom(s, word, 0, i);
      if (end == std::u16string::npos) continue;
      const std::size_t len = end - i;
      for (std::size_t j = i; j < end; ++j) {
        // The length includes any bridged gap characters: a four-unit match "abcd" becomes "a**d",
        // and a two-unit match becomes "**".
        if (len <= 2 || (j != i && j != end - 1)) s[j] = u'*';
      }
      blocked = true;
      // Scanning resumes just after the match, once the loop has stepped on.
      i = end - 1;
    }
  }
  return {utf16ToUtf8(s), blocked};
}

std::string cleanName(std::string_view text, std::string_view fallback, std::size_t max) {
  const std::u16string s = cut(collapse(utf8ToUtf16(text), false), max);
  // Any match replaces the whole name, not just the word.
  if (anyBlocked(s)) return std::string(fallback);
  return utf16ToUtf8(s);
}

std::string callsign(std::string_view text) {
  // Cut to 14 here, then collapsed and cut again by cleanName's own default of 14.
  const std::u16string s = cut(collapse(utf8ToUtf16(text), true), 14);
  if (s.empty()) return "";
  return cleanName(utf16ToUtf8(s));
}

}  // namespace cf
