// Forgiving JSON reading for stored records and outside text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace cf {

// The text with every number too large for a double (1e400) written as null, so a reader can
// drop that one field and keep the rest; a strict parser refuses the whole text over it.
std::string nullOverflowingNumbers(std::string_view text);

// How deep arrays and objects nest in a text (brackets inside strings do not count), read without
// parsing: a reader can refuse a text before a parser or writer recurses through it.
std::size_t jsonNesting(std::string_view text);

// What a forgiving reader takes from a text at most.
struct JsonCaps {
  std::size_t maxBytes;  // a longer text is not read at all
  int maxDepth;          // arrays and objects nested deeper than this are not read (1: no nesting)
};

// The caps unless a reader asks for others. Stored records (settings, relay lists, room keys) and
// the other texts read this way are a few fields a level or two deep; past these caps a text was
// not written by the game.
inline constexpr JsonCaps kJsonReadCaps = {.maxBytes = 1 << 20, .maxDepth = 32};

namespace json_read_detail {

// Builds a value from parser events without recursion. An array or object that would open past
// maxDepth is skipped, and so is the innermost object field holding it, so that readers which
// read field by field keep the other fields; with no field around it, the whole text is dropped.
template <class JsonT>
class CappedBuilder {
 public:
  using number_integer_t = typename JsonT::number_integer_t;
  using number_unsigned_t = typename JsonT::number_unsigned_t;
  using number_float_t = typename JsonT::number_float_t;
  using string_t = typename JsonT::string_t;
  using binary_t = typename JsonT::binary_t;

  explicit CappedBuilder(int maxDepth) : maxDepth_(maxDepth < 1 ? 1 : static_cast<std::size_t>(maxDepth)) {}

  bool null() { return value(JsonT(nullptr)); }
  bool boolean(bool v) { return value(JsonT(v)); }
  bool number_integer(number_integer_t v) { return value(JsonT(v)); }
  bool number_unsigned(number_unsigned_t v) { return value(JsonT(v)); }
  bool number_float(number_float_t v, const string_t&) { return value(JsonT(v)); }
  bool string(string_t& v) { return value(JsonT(std::move(v))); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(JsonT::object()); }
  bool start_array(std::size_t) { return open(JsonT::array()); }
  bool key(string_t& k) {
    if (skipped_ == 0) frames_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    return false;
  }

  // The value read, or a discarded one when nothing could be kept.
  JsonT take() { return done_ ? std::move(root_) : JsonT(JsonT::value_t::discarded); }

 private:
  struct Frame {
    JsonT value;
    string_t key;        // the field the next value fills, in an object
    bool drop = false;   // something inside went past the cap
  };

  bool value(JsonT v) {
    if (skipped_ > 0) return true;
    if (frames_.empty()) {
      root_ = std::move(v);
      done_ = true;
    } else {
      place(std::move(v));
    }
    return true;
  }

  // A repeated field name keeps the last value, as JSON.parse does.
  void place(JsonT v) {
    Frame& top = frames_.back();
    if (top.value.is_object()) {
      top.value[top.key] = std::move(v);
    } else {
      top.value.push_back(std::move(v));
    }
  }

  bool open(JsonT container) {
    if (skipped_ == 0 && frames_.size() < maxDepth_) {
      frames_.push_back({std::move(container), {}, false});
      return true;
    }
    if (skipped_++ == 0) dropInnermostField();
    return true;
  }

  bool close() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    Frame top = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty()) {
      done_ = !top.drop;
      if (done_) root_ = std::move(top.value);
    } else if (!top.drop) {
      place(std::move(top.value));
    }
    return true;
  }

  // The skipped value is a field itself when it opens straight inside an object (skipping it
  // leaves the field out); otherwise the nearest enclosing field goes, or the whole text.
  void dropInnermostField() {
    if (frames_.back().value.is_object()) return;
    std::size_t k = frames_.size() - 1;
    while (k > 0 && !frames_[k - 1].value.is_object()) --k;
    frames_[k].drop = true;
  }

  std::size_t maxDepth_;
  std::vector<Frame> frames_;
  std::size_t skipped_ = 0;  // levels open inside a skipped value
  JsonT root_;
  bool done_ = false;
};

}  // namespace json_read_detail

// Parses forgivingly: overflowing numbers read as null; a text longer than caps.maxBytes, or one
// that is still not JSON, gives a discarded value (is_discarded()). Arrays and objects nested
// deeper than caps.maxDepth are left out with the innermost object field that holds them, so the
// other fields still read; with no such field the text gives a discarded value. Never throws, and
// never recurses however deep the text nests.
template <class JsonT = nlohmann::json>
JsonT parseJsonForgiving(std::string_view text, const JsonCaps& caps = kJsonReadCaps) {
  if (text.size() > caps.maxBytes) return JsonT(JsonT::value_t::discarded);
  json_read_detail::CappedBuilder<JsonT> builder(caps.maxDepth);
  if (!JsonT::sax_parse(nullOverflowingNumbers(text), &builder)) return JsonT(JsonT::value_t::discarded);
  return builder.take();
}

}  // namespace cf
