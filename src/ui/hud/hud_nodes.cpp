/*
 * Keeps one record per element id in a map sorted by id, plus the set of ids changed since the
 * last takeChanged. Every setter goes through at(), which creates an empty record the first time
 * an id is used. A setter writes and marks the id only when the new value differs, so repeating
 * the same write marks nothing.
 */
#include "ui/hud/hud_nodes.hpp"

namespace cf {

HudNode& HudNodes::at(const std::string& id) {
  auto it = nodes_.find(id);
  if (it == nodes_.end()) {
    // A new id counts as changed even if the write that follows changes nothing, so the page still
    // learns of the element.
    it = nodes_.emplace(id, HudNode{}).first;
    changed_.insert(id);
  }
  return it->second;
}


void HudNodes::set(const std::string& id, HudNode node) {
  HudNode& n = at(id);
  if (n == node) return;
  n = std::move(node);
  changed_.insert(id);
}

void HudNodes::text(const std::string& id, std::string text) {
  HudNode& n = at(id);
  if (n.text == text) return;
  n.text = std::move(text);
  changed_.insert(id);
}

void HudNodes::cls(const std::string& id, std::string cls) {
  HudNode& n = at(id);
  if (n.cls == cls) return;
  n.cls = std::move(cls);
  changed_.insert(id);
}

void HudNodes::hidden(const std::string& id, bool hidden) {
  HudNode& n = at(id);
  if (n.hidden == hidden) return;
  n.hidden = hidden;
  changed_.insert(id);
}

void HudNodes::style(const std::string& id, std::vector<std::pair<std::string, std::string>> style) {
  HudNode& n = at(id);
  if (n.style == style) return;
  n.style = std::move(style);
  changed_.insert(id);
}

void HudNodes::rows(const std::string& id, std::vector<HudRow> rows) {
  HudNode& n = at(id);
  // Rows that were never set differ from any list, including an empty one.
  if (n.rows && *n.rows == rows) return;
  n.rows = std::move(rows);
  changed_.insert(id);
}

const HudNode* HudNodes::find(std::string_view id) const {
  const auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<std::string> HudNodes::takeChanged() {
  std::vector<std::string> out(changed_.begin(), changed_.end());
  changed_.clear();
  return out;
}

}  // namespace cf
