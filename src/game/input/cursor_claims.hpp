// CursorClaims: the panels that want the mouse pointer free; while any holds a claim it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

inline constexpr std::string_view kScoreboardClaim = "scoreboard";  // scoreboard pinned open
inline constexpr std::string_view kChestClaim = "chest";
inline constexpr std::string_view kInventoryClaim = "inventory";
inline constexpr std::string_view kChatClaim = "chat";
inline constexpr std::string_view kEditorClaim = "editor";
inline constexpr std::string_view kEditorBlocksClaim = "editor-blocks";

// The application's side: take the pointer (lock), give it back (unlock), and whether taking it
// makes sense now (not on a touch device; a match playing or the editor open).
struct CursorHost {
  std::function<void()> lock;
  std::function<void()> unlock;
  std::function<bool()> canLock;
};

class CursorClaims {
 public:
  // showCursorMode mirrors free() onto the page (its "cursor-mode" class) after every change.
  explicit CursorClaims(std::function<void(bool free)> showCursorMode = {});

  // Both idempotent.
  void claim(std::string_view name);
  void release(std::string_view name);
  void releaseAll();
  bool has(std::string_view name) const;
  // Claim names in the order they were made.
  const std::vector<std::string>& owners() const { return claims_; }
  bool free() const { return !claims_.empty(); }
  // Whether the freed state is what the host was last told.
  bool applied() const { return applied_; }

  // Frees the pointer at once when claims are already held.
  void attach(CursorHost host);
  // Drops the host and every claim, without telling the host.
  void detach();

 private:
  void apply();

  std::function<void(bool)> showCursorMode_;
  std::vector<std::string> claims_;
  CursorHost host_;
  bool attached_ = false;
  bool applied_ = false;
};

}  // namespace cf
