/*
 * A view model for a room's chat box: it keeps the recent lines, the draft, unread and mention
 * counts and a text-size step, and builds the strings the page shows. Lines arrive through push,
 * which tags mentions and counts unread lines only while the box is closed or scrolled up.
 * openBox, and setAtBottom while the box is open, clear those counts. send hands a non-blank draft
 * to the submit callback. The local name is read through a callback at each use, so a rename takes
 * effect on the next line.
 */
#include "ui/chat_panel.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "config/network_limits.hpp"
#include "core/utf16.hpp"

namespace cf {
namespace {

// push drops the oldest lines once more than this many are held.
constexpr std::size_t kLinesKept = 60;
// nearLimit turns true once this many UTF-16 units or fewer remain; with the 240-unit limit, a
// draft of 216 units is the first to trip it.
constexpr std::size_t kNearLimit = 24;
// Indexed by sizeIndex_, which setTextSizeIndex clamps to 0..2.
constexpr std::array<double, 3> kTextScales = {1, 1.2, 1.4};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Word characters bound a mention, so the name "bob" is not found inside "bobby" or "x_bob".
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// An empty draft also counts as blank, because all_of over no characters is true.
bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string plural(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

ChatPanel::ChatPanel(std::function<std::string()> localName, std::function<void(const std::string&)> onSubmit)
    : localName_(std::move(localName)), onSubmit_(std::move(onSubmit)) {}

// A prefill only fills an empty draft, so a kept draft is never overwritten by "/".
void ChatPanel::openBox(std::optional<std::string> prefill) {
  open_ = true;
  if (prefill && draft_.empty()) draft_ = *prefill;
  atBottom_ = true;
  unread_ = 0;
  mentions_ = 0;
}

void ChatPanel::closeBox() {
  open_ = false;
  if (!draft_.empty()) status_ = "Draft saved. Reopen chat to continue or clear it.";
}

void ChatPanel::toggle() {
  if (open_) {
    closeBox();
  } else {
    openBox();
  }
}

void ChatPanel::setDraft(std::string text) {
  // Cut by UTF-16 units, the same measure counter uses, so the page's count and the stored draft
  // agree.
  draft_ = truncateUtf16(text, static_cast<std::size_t>(kSecurity.chatChars));
}

void ChatPanel::send() {
  if (blank(draft_)) return;
  // The draft is emptied before onSubmit runs, so the callback sees an empty draft.
  const std::string text = std::exchange(draft_, {});
  open_ = false;
  status_ = "Message sent.";
  if (onSubmit_) onSubmit_(text);
}

void ChatPanel::clearDraft() {
  draft_.clear();
  status_ = "Draft cleared.";
}

std::string ChatPanel::counter() const {
  // The min keeps the unsigned subtraction from wrapping if a draft were ever longer than the
  // limit.
  const std::size_t left = static_cast<std::size_t>(kSecurity.chatChars) - std::min<std::size_t>(utf16Length(draft_), kSecurity.chatChars);
  return std::to_string(left) + " / " + std::to_string(kSecurity.chatChars) + " characters left";
}

bool ChatPanel::nearLimit() const {
  return static_cast<std::size_t>(kSecurity.chatChars) - std::min<std::size_t>(utf16Length(draft_), kSecurity.chatChars) <=
         kNearLimit;
}

bool ChatPanel::fromSomeoneElse(const ChatLine& line) const {
  // Names compare case-insensitively; with no name callback, every non-system line counts as
  // someone else's.
  return line.kind != ChatKind::system && (!localName_ || lower(line.name) != lower(localName_()));
}

bool ChatPanel::mentionsMe(const ChatLine& line) const {
  if (!localName_ || !fromSomeoneElse(line)) return false;
  const std::string me = lower(localName_());
  if (me.empty()) return false;
  const std::string text = lower(line.text);
  // The search resumes one past each hit, so a later whole-word match is found after a failed one:
  // "bobby, bob" finds "bob" at 7.
  for (std::size_t at = text.find(me); at != std::string::npos; at = text.find(me, at + 1)) {
    const bool before = at == 0 || !wordChar(text[at - 1]);
    const bool after = at + me.size() >= text.size() || !wordChar(text[at + me.size()]);
    if (before && after) return true;
  }
  return false;
}

void ChatPanel::push(ChatLine line) {
  line.mention = mentionsMe(line);
  if (line.mention) status_ = "Mention from " + line.name + ": " + line.text;
  // System lines and other players' lines count as unread; the local player's own lines never do.
  const bool counts = line.kind == ChatKind::system || fromSomeoneElse(line);
  // Unread lines are only counted while the newest line is out of sight: the box is closed or
  // scrolled up.
  if ((!open_ || !atBottom_) && counts) {
    unread_ += 1;
    if (line.mention) mentions_ += 1;
  }
  lines_.push_back(std::move(line));
  while (lines_.size() > kLinesKept) lines_.pop_front();
}

void ChatPanel::clear() {
  lines_.clear();
  unread_ = 0;
  mentions_ = 0;
}

// Reaching the bottom of an open box clears the counts; scrolling up leaves them as they are.
void ChatPanel::setAtBottom(bool atBottom) {
  atBottom_ = atBottom;
  if (open_ && atBottom_) {
    unread_ = 0;
    mentions_ = 0;
  }
}

void ChatPanel::setTextSizeIndex(int index) { sizeIndex_ = std::clamp(index, 0, static_cast<int>(kTextScales.size()) - 1); }
void ChatPanel::biggerText() { setTextSizeIndex(sizeIndex_ + 1); }
void ChatPanel::smallerText() { setTextSizeIndex(sizeIndex_ - 1); }

std::string ChatPanel::textSizeLabel() const {
  // The 0.5 rounds the scaled value, so 1.2 gives 120.5, which becomes "120%".
  return std::to_string(static_cast<int>(kTextScales[static_cast<std::size_t>(sizeIndex_)] * 100 + 0.5)) + "%";
}

std::string ChatPanel::speaker(const ChatLine& line) {
  switch (line.kind) {
    case ChatKind::system: return "»";
    case ChatKind::action: return line.name;
    case ChatKind::chat: break;
  }
  return line.name + ":";
}

std::string ChatPanel::unreadText() const {
  if (unread_ == 0) return "";
  std::string s = plural(unread_, "new message");
  if (mentions_ > 0) s += ", including " + plural(mentions_, "mention");
  return s;
}

std::string ChatPanel::hint() const {
  const std::string lead = touch_ ? "TAP TO CHAT" : "T TO CHAT";
  // The unread text takes the place of the /HELP tip while anything is unread.
  return lead + " · " + (unread_ > 0 ? unreadText() : std::string("/HELP"));
}

std::string ChatPanel::badge() const { return unread_ > 0 ? unreadText() : "NO NEW MESSAGES"; }

std::vector<std::string> ChatPanel::quickChat() const {
  if (!touch_) return {};
  // A build room offers its own commands; every other place gets the match phrases.
  if (place_ == ChatPlace::buildRoom) return {"/HERE", "/HELP", "/WHO"};
  return {"/HELP", "FOLLOW ME", "ENEMY FLAG", "PUSH MID"};
}

std::string ChatPanel::composeHint() const {
  return place_ == ChatPlace::buildRoom ? "MESSAGE · /HELP · /HERE · /WHO" : "MESSAGE · /HELP · /TELEPORT · /PLAYER";
}

}  // namespace cf
