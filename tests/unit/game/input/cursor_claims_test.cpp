/*
 * Tests CursorClaims, which keeps a set of named claims that free the pointer while any claim is
 * held. The constructor's callback is told whether the pointer is free each time the set of owners
 * changes. An attached CursorHost, made of lock, unlock and a can-lock query, is called only when
 * freedom itself changes. attach applies held claims at once. detach drops the host and every
 * claim.
 */
#include "game/input/cursor_claims.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cf {
namespace {

// Everything the claims told the page, in order: "lock", "unlock", "cursor-mode on/off".
struct Page {
  // Log of every callback and host call, in the order they happened.
  std::vector<std::string> calls;
  // The host's can-lock lambda reads this on every call, so a test can change it at any time.
  bool canLock = true;
  // The callback fires on every change of the owner set, not only on changes of freedom, which is
  // why a second claim still logs "cursor-mode on".
  CursorClaims claims{[this](bool free) { calls.push_back(free ? "cursor-mode on" : "cursor-mode off"); }};

  CursorHost host() {
    // Builds the host from three lambdas: lock, unlock, and a query for whether locking is allowed
    // now.
    return {[this] { calls.push_back("lock"); }, [this] { calls.push_back("unlock"); },
            [this] { return canLock; }};
  }
  // Returns the log and empties it, so each step sees only the calls it caused.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST(CursorClaims, TheHostHearsOnlyChangesOfFreedom) {
  const struct {
    const char* name;
    std::function<void(CursorClaims&)> change;
    Calls expected;
  } steps[] = {
      {"first claim frees the pointer", [](CursorClaims& c) { c.claim("inventory"); },
       {"cursor-mode on", "unlock"}},
      {"claiming again changes nothing", [](CursorClaims& c) { c.claim("inventory"); }, {}},
      {"a second claim keeps it free", [](CursorClaims& c) { c.claim("chat"); }, {"cursor-mode on"}},
      {"releasing an unheld name changes nothing", [](CursorClaims& c) { c.release("chest"); }, {}},
      {"releasing one of two keeps it free", [](CursorClaims& c) { c.release("inventory"); },
       {"cursor-mode on"}},
      {"releasing the last takes the pointer back", [](CursorClaims& c) { c.release("chat"); },
       {"cursor-mode off", "lock"}},
      {"releasing twice changes nothing", [](CursorClaims& c) { c.release("chat"); }, {}},
  };
  Page page;
  page.claims.attach(page.host());
  EXPECT_EQ(page.take(), Calls{}) << "attaching with no claims does nothing";
  // The steps run in order on one object, so each step starts from the claims the earlier steps
  // left. The callback is always logged before the matching unlock or lock.
  for (const auto& s : steps) {
    s.change(page.claims);
    EXPECT_EQ(page.take(), s.expected) << s.name;
  }
}

TEST(CursorClaims, PointerIsRetakenOnlyWhenTheHostAllows) {
  Page page;
  // With locking refused, the last release tells the callback but calls no lock.
  page.canLock = false;  // a touch device, or no match playing and no editor
  page.claims.attach(page.host());
  page.claims.claim("scoreboard");
  page.claims.release("scoreboard");
  EXPECT_EQ(page.take(), (Calls{"cursor-mode on", "unlock", "cursor-mode off"}));
  // applied() reads false after the last release even though the pointer was never retaken.
  EXPECT_FALSE(page.claims.applied());
}

TEST(CursorClaims, AttachFreesAtOnceWhenClaimsAreHeld) {
  Page page;
  // A claim made before any host exists still counts as applied.
  page.claims.claim("editor");
  EXPECT_TRUE(page.claims.applied());
  page.claims.attach(page.host());
  // Attaching with a claim already held frees the pointer at once: the callback fires, then the
  // host's unlock.
  EXPECT_EQ(page.take(), (Calls{"cursor-mode on", "unlock"}));
}

TEST(CursorClaims, DetachDropsEveryClaimWithoutTellingTheHost) {
  Page page;
  page.claims.attach(page.host());
  page.claims.claim("editor");
  page.claims.claim("editor-blocks");
  page.take();
  // Detach clears every owner and reports "not free" through the callback only. The host hears
  // neither unlock nor lock.
  page.claims.detach();
  EXPECT_FALSE(page.claims.free());
  EXPECT_TRUE(page.claims.owners().empty());
  EXPECT_EQ(page.take(), Calls{"cursor-mode off"});
  page.claims.claim("chat");
  // After detach, a new claim reaches only the callback.
  EXPECT_EQ(page.take(), Calls{"cursor-mode on"}) << "no host any more";
}

TEST(CursorClaims, ReleaseAllRetakesThePointerOnce) {
  Page page;
  page.claims.attach(page.host());
  page.claims.claim("chest");
  page.claims.claim("scoreboard");
  // Owners are listed as chest then scoreboard, which here is both claim order and alphabetical
  // order.
  EXPECT_EQ(page.claims.owners(), (std::vector<std::string>{"chest", "scoreboard"}));
  EXPECT_TRUE(page.claims.has("chest"));
  page.take();
  page.claims.releaseAll();
  // Dropping two claims at once gives a single callback and a single lock, not one pair per claim.
  EXPECT_EQ(page.take(), (Calls{"cursor-mode off", "lock"}));
  EXPECT_FALSE(page.claims.has("chest"));
}

}  // namespace
}  // namespace cf
