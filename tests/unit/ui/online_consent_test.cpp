/*
 * Unit tests for the online-consent helpers: readConsent parses a stored string, onlineGate picks
 * the next step from network availability and consent, and multiplayerNote builds the menu note
 * and dimming flag.
 */
#include "ui/online_consent.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(OnlineConsent, StoredAnswersAndTheGate) {
  EXPECT_EQ(readConsent("online"), Consent::online);
  EXPECT_EQ(readConsent("offline"), Consent::offline);
  // Only the exact words "online" and "offline" are answers; anything else, or nothing stored, is
  // unknown.
  EXPECT_EQ(readConsent("yes"), Consent::unknown) << "a stored yes is no answer";
  EXPECT_EQ(readConsent(std::nullopt), Consent::unknown);
  EXPECT_EQ(consentText(Consent::online), "online");

  // A missing network wins over any consent, and a stored "offline" still leads back to the
  // consent question.
  const struct {
    bool network;
    Consent consent;
    GateStep step;
  } gate[] = {
      {false, Consent::online, GateStep::noNetwork},
      {true, Consent::unknown, GateStep::askConsent},
      {true, Consent::offline, GateStep::askConsent},
      {true, Consent::online, GateStep::goAhead},
  };
  for (const auto& g : gate) EXPECT_EQ(onlineGate(g.network, g.consent), g.step);

  EXPECT_EQ(multiplayerNote(true, Consent::online).note, "");
  EXPECT_FALSE(multiplayerNote(true, Consent::online).dimOnline);
  // Without consent, only offline play is described. Without a network, the note starts with "NO
  // CONNECTION".
  EXPECT_EQ(multiplayerNote(true, Consent::unknown).note, "OFFLINE ONLY — solo and same-device rooms still work.");
  EXPECT_TRUE(multiplayerNote(false, Consent::online).dimOnline);
  EXPECT_EQ(multiplayerNote(false, Consent::online).note.rfind("NO CONNECTION", 0), 0u);
}

}  // namespace
}  // namespace cf
