/*
 * Checks the chat panel's state: unread counts and mention detection, the hint and badge texts,
 * the cap on history, the draft box and its length limit, sending, text-size steps, and quick-chat
 * choices for touch devices by place. The panel takes two callbacks. One returns the local
 * player's name, which the panel uses to skip the player's own lines and to find mentions. The
 * other receives each message that is sent.
 */
#include "ui/chat_panel.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(ChatPanel, UnreadMentionsAndTheirTexts) {
  std::vector<std::string> sent;
  // The local name is "Ace", and every message the panel sends lands in `sent`.
  ChatPanel p([] { return std::string("Ace"); }, [&](const std::string& t) { sent.push_back(t); });
  EXPECT_EQ(p.hint(), "T TO CHAT · /HELP");
  EXPECT_EQ(p.badge(), "NO NEW MESSAGES");
  p.push({"Bo", "gg", ChatKind::chat});
  p.push({"Ace", "my own line", ChatKind::chat});  // one's own lines are never unread
  p.push({"", "ROOM LOCKED", ChatKind::system});
  // Bo's line and the system line count as unread, and the player's own line does not, giving 2.
  EXPECT_EQ(p.unreadText(), "2 new messages");
  // "ace," is a mention: the match ignores case and a comma ends the word.
  p.push({"Cy", "ace, over here", ChatKind::chat});
  EXPECT_TRUE(p.lines().back().mention);
  EXPECT_EQ(p.status(), "Mention from Cy: ace, over here");
  EXPECT_EQ(p.unreadText(), "3 new messages, including 1 mention");
  p.push({"Cy", "aces high", ChatKind::chat});
  EXPECT_FALSE(p.lines().back().mention) << "inside a longer word is no mention";
  p.push({"Cy", "ace_1 there", ChatKind::action});
  EXPECT_FALSE(p.lines().back().mention) << "an underscore joins the word";
  // Five unread lines: the first two plus Cy's three. Only one of them is a mention.
  EXPECT_EQ(p.hint(), "T TO CHAT · 5 new messages, including 1 mention");

  p.openBox();
  EXPECT_EQ(p.badge(), "NO NEW MESSAGES") << "opening reads everything";
  // Once the view is scrolled up, new lines stay unread even while the box is open.
  p.setAtBottom(false);
  p.push({"Bo", "one", ChatKind::chat});
  EXPECT_EQ(p.unreadText(), "1 new message") << "scrolled up, new lines wait";

  // A chat speaker gets a trailing colon, an action shows the bare name, and a system line shows a
  // marker instead of a name.
  EXPECT_EQ(ChatPanel::speaker({"Bo", "x", ChatKind::chat}), "Bo:");
  EXPECT_EQ(ChatPanel::speaker({"Bo", "waves", ChatKind::action}), "Bo");
  EXPECT_EQ(ChatPanel::speaker({"", "x", ChatKind::system}), "»");
  // History keeps only the newest 60 lines. After 70 more pushes, every earlier line and pushes 0
  // to 9 are gone, so the oldest line left is "10".
  for (int i = 0; i < 70; ++i) p.push({"Bo", std::to_string(i), ChatKind::chat});
  EXPECT_EQ(p.lines().size(), 60u);
  EXPECT_EQ(p.lines().front().text, "10");
}

TEST(ChatPanel, DraftCounterSendingAndTools) {
  std::vector<std::string> sent;
  ChatPanel p([] { return std::string("Ace"); }, [&](const std::string& t) { sent.push_back(t); });
  p.openBox("/");
  EXPECT_EQ(p.draft(), "/");
  // 230 of the 240 allowed characters leaves 10, which counts as near the limit. A 4-character
  // draft later does not.
  p.setDraft(std::string(230, 'x'));
  EXPECT_EQ(p.counter(), "10 / 240 characters left");
  EXPECT_TRUE(p.nearLimit());
  // A longer draft is cut to 240 characters rather than refused.
  p.setDraft(std::string(300, 'x'));
  EXPECT_EQ(p.draft().size(), 240u);
  p.setDraft("hold");
  EXPECT_FALSE(p.nearLimit());
  // Closing the box with text in it keeps the draft and says so in the status.
  p.closeBox();
  EXPECT_EQ(p.status(), "Draft saved. Reopen chat to continue or clear it.");
  p.openBox("/");
  EXPECT_EQ(p.draft(), "hold") << "a saved draft wins over the prefill";
  // A draft of spaces only is not handed to the send callback.
  p.setDraft("   ");
  p.send();
  EXPECT_TRUE(sent.empty()) << "blank is not sent";
  p.setDraft("push mid");
  // A real send hands the text to the callback, closes the box, clears the draft and sets the
  // status.
  p.send();
  EXPECT_EQ(sent, std::vector<std::string>{"push mid"});
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(p.status(), "Message sent.");
  EXPECT_TRUE(p.draft().empty());
  p.setDraft("x");
  p.clearDraft();
  EXPECT_EQ(p.status(), "Draft cleared.");

  EXPECT_EQ(p.textSizeLabel(), "100%");
  p.biggerText();
  p.biggerText();
  p.biggerText();
  EXPECT_EQ(p.textSizeLabel(), "140%");
  p.smallerText();
  EXPECT_EQ(p.textSizeIndex(), 1);

  // Quick chat is empty until touch is set. Touch also changes the hint's verb from T to TAP.
  EXPECT_TRUE(p.quickChat().empty()) << "quick chat on touch devices only";
  p.setTouch(true);
  EXPECT_EQ(p.quickChat(), (std::vector<std::string>{"/HELP", "FOLLOW ME", "ENEMY FLAG", "PUSH MID"}));
  EXPECT_EQ(p.hint(), "TAP TO CHAT · /HELP");
  // In the build room the quick-chat choices become slash commands, and the compose hint lists the
  // same commands.
  p.setPlace(ChatPlace::buildRoom);
  EXPECT_EQ(p.quickChat(), (std::vector<std::string>{"/HERE", "/HELP", "/WHO"}));
  EXPECT_EQ(p.composeHint(), "MESSAGE · /HELP · /HERE · /WHO");
}

}  // namespace
}  // namespace cf
