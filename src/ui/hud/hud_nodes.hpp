// The HUD as data: one record per page element (by its id) holding what the element shows. The
// view model writes records; the page adapter copies only the records that changed into their
// elements, every text as text.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cf {

struct HudSpan {
  std::string cls;
  std::string text;
  friend bool operator==(const HudSpan&, const HudSpan&) = default;
};

// A child row: its classes and its spans.
struct HudRow {
  std::string cls;
  std::vector<HudSpan> spans;
  int action = 0;  // what a tap on the row asks for (hudAction); 0: nothing
  friend bool operator==(const HudRow&, const HudRow&) = default;
};

// What a tap on a HUD row asks for, as one number: kind × 1000 + index.
enum class HudActionKind : int { none = 0, close = 1, tab = 2, equip = 3, use = 4, block = 5 };
constexpr int hudAction(HudActionKind kind, int index = 0) { return static_cast<int>(kind) * 1000 + index; }
constexpr HudActionKind hudActionKind(int action) {
  const int k = action / 1000;
  return k >= 1 && k <= 5 ? static_cast<HudActionKind>(k) : HudActionKind::none;
}
constexpr int hudActionIndex(int action) { return action % 1000; }

struct HudNode {
  std::optional<std::string> text;  // the element's whole text (leaf elements only)
  std::string cls;   // classes beside the element's own (tones, states), space separated
  bool hidden = false;
  std::vector<std::pair<std::string, std::string>> style;  // CSS properties and variables
  std::optional<std::vector<HudRow>> rows;                 // the element's children, as rows
  friend bool operator==(const HudNode&, const HudNode&) = default;
};

class HudNodes {
 public:
  // Replaces the element's record; marks it changed only when it differs.
  void set(const std::string& id, HudNode node);
  // Shorthands that keep the rest of the record.
  void text(const std::string& id, std::string text);
  void cls(const std::string& id, std::string cls);
  void hidden(const std::string& id, bool hidden);
  void style(const std::string& id, std::vector<std::pair<std::string, std::string>> style);
  void rows(const std::string& id, std::vector<HudRow> rows);

  const HudNode* find(std::string_view id) const;
  // The ids changed since the last call, in id order.
  std::vector<std::string> takeChanged();
  std::size_t size() const { return nodes_.size(); }

 private:
  HudNode& at(const std::string& id);

  std::map<std::string, HudNode, std::less<>> nodes_;
  std::set<std::string> changed_;
};

}  // namespace cf
