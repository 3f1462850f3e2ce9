// The chat panel of a room: the last 60 lines, the draft, unread lines and mentions, the text
// size, the compose box and its counter, quick chat on touch devices. A view model: the page
// mirrors it, and every line is set as text.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum class ChatKind : std::uint8_t { chat, action, system };

struct ChatLine {
  std::string name;
  std::string text;
  ChatKind kind = ChatKind::chat;
  bool mention = false;  // it names the local player (set by the panel)
};

enum class ChatPlace : std::uint8_t { match, buildRoom };

class ChatPanel {
 public:
  // The local callsign (for mentions and for telling one's own lines apart) and what a sent
  // message does.
  ChatPanel(std::function<std::string()> localName, std::function<void(const std::string&)> onSubmit);

  void setPlace(ChatPlace place) { place_ = place; }
  void setTouch(bool touch) { touch_ = touch; }
  void setTeam(std::optional<std::string> label) { team_ = std::move(label); }

  // Opening restores the draft (a prefill such as "/" replaces an empty one), marks everything
  // read and scrolls to the newest line.
  void openBox(std::optional<std::string> prefill = std::nullopt);
  // Closing keeps the draft, and says so when there is one.
  void closeBox();
  void toggle();
  bool isOpen() const { return open_; }

  // The compose box: at most 240 characters; sending a non-blank draft clears it, closes the box
  // and hands the text on.
  void setDraft(std::string text);
  void send();
  void clearDraft();
  const std::string& draft() const { return draft_; }
  std::string counter() const;  // "{left} / 240 characters left"
  bool nearLimit() const;

  void push(ChatLine line);
  void clear();
  // Whether the list is scrolled to its newest line (within 24 px, as the page reports it).
  void setAtBottom(bool atBottom);

  void biggerText();
  void smallerText();
  int textSizeIndex() const { return sizeIndex_; }
  void setTextSizeIndex(int index);
  std::string textSizeLabel() const;  // "120%"

  const std::deque<ChatLine>& lines() const { return lines_; }
  // "»", the bare name, or "name:".
  static std::string speaker(const ChatLine& line);
  std::string unreadText() const;  // "" when nothing is unread
  std::string hint() const;        // "T TO CHAT · 2 new messages" / "T TO CHAT · /HELP"
  std::string badge() const;       // the unread text or "NO NEW MESSAGES"
  const std::string& status() const { return status_; }
  std::vector<std::string> quickChat() const;  // touch devices only
  std::string composeHint() const;
  const std::optional<std::string>& team() const { return team_; }
  int unread() const { return unread_; }
  int mentions() const { return mentions_; }

 private:
  bool fromSomeoneElse(const ChatLine& line) const;
  bool mentionsMe(const ChatLine& line) const;

  std::function<std::string()> localName_;
  std::function<void(const std::string&)> onSubmit_;
  std::deque<ChatLine> lines_;
  std::string draft_;
  std::string status_;
  std::optional<std::string> team_;
  ChatPlace place_ = ChatPlace::match;
  bool touch_ = false;
  bool open_ = false;
  bool atBottom_ = true;
  int unread_ = 0;
  int mentions_ = 0;
  int sizeIndex_ = 0;
};

}  // namespace cf
