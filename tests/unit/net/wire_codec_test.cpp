/*
 * Checks the frame codec against its own table, kWireKinds. For each kind, a sample of in-range
 * values is encoded, checked after a JSON round trip and compared. Then each field takes every bad
 * value of its type, and both checkWire and encodeWire must refuse and name that field. Separate
 * tests cover unknown types, the nonce range and senderMay, which limits whom a sender may speak
 * for.
 */
#include "net/wire_codec.hpp"

#include <gtest/gtest.h>


namespace cf {
namespace {

using Json = nlohmann::json;

// A value of the field's kind within its limits.
Json goodValue(const WireField& f) {
  // An integer uses its lowest allowed value and a number its highest, so both limits are
  // inclusive. A string fills its cap, or uses 3 characters when most is 0.
  switch (f.type) {
    case WireType::integer: return static_cast<long long>(std::ceil(f.lo));
    case WireType::number: return f.hi;
    case WireType::boolean: return true;
    case WireType::string: return std::string(f.most == 0 ? 3 : f.most, 'a');
    case WireType::list: return Json::array({1});
    case WireType::object: return Json::object({{"k", 1}});
    case WireType::any: return "x";
  }
  return nullptr;
}

// Values the field must refuse, with what each is.
std::vector<std::pair<const char*, Json>> badValues(const WireField& f) {
  switch (f.type) {
    case WireType::integer:
      // Each bad number lies one unit outside a limit; a fraction is half past lo.
      return {{"a string", "1"}, {"a fraction", f.lo + 0.5}, {"below", f.lo - 1}, {"above", f.hi + 1}, {"null", nullptr}};
    case WireType::number: return {{"a string", "1"}, {"below", f.lo - 1}, {"above", f.hi + 1}, {"a boolean", true}};
    case WireType::boolean: return {{"a number", 1}, {"a string", "true"}};
    case WireType::string: {
      std::vector<std::pair<const char*, Json>> out = {{"a number", 5}, {"null", nullptr}};
      if (f.most > 0) out.push_back({"one unit too long", std::string(f.most + 1, 'a')});
      return out;
    }
    case WireType::list: return {{"an object", Json::object()}, {"a string", "[]"}};
    case WireType::object: return {{"a list", Json::array()}, {"a number", 3}};
    // A field of any kind accepts everything, so it has no bad values.
    case WireType::any: return {};
  }
  return {};
}

Json sample(const WireKind& kind) {
  Json fields = Json::object();
  for (const WireField& f : kind.fields) {
    // Fields with an empty name are skipped as padding in the table.
    if (!f.name.empty()) fields[std::string(f.name)] = goodValue(f);
  }
  return fields;
}

TEST(WireCodec, EveryKindRoundTripsAndRefusesEachBadField) {
  for (const WireKind& kind : kWireKinds) {
    const std::string t(kind.t);
    // 12345 is the nonce; it appears as "n" only for kinds whose nonce flag is set.
    const auto encoded = encodeWire(kind.t, sample(kind), 12345);
    ASSERT_TRUE(encoded) << t;
    EXPECT_EQ(encoded->contains("n"), kind.nonce) << t;
    // Parsing the dump compares what the receiver would really see after a JSON round trip.
    Json received = Json::parse(encoded->dump());
    received["rf"] = 2;  // the relay's mark is no field of the row and is kept
    const WireVerdict v = checkWire(received);
    EXPECT_TRUE(v.ok) << t << ": " << v.field;
    EXPECT_EQ(received.value("rf", 0), 2) << t;
    received.erase("rf");
    // A valid frame comes out of checkWire with its contents intact.
    EXPECT_EQ(received, *encoded) << t;

    for (const WireField& f : kind.fields) {
      // The first empty name ends the kind's fields.
      if (f.name.empty()) break;
      const std::string name(f.name);
      for (const auto& [what, bad] : badValues(f)) {
        Json frame = *encoded;
        frame[name] = bad;
        const WireVerdict verdict = checkWire(frame);
        EXPECT_FALSE(verdict.ok) << t << "." << name << " as " << what;
        EXPECT_EQ(verdict.field, name) << t << "." << name << " as " << what;
        Json fields = sample(kind);
        fields[name] = bad;
        EXPECT_FALSE(encodeWire(kind.t, fields, 1)) << t << "." << name << " as " << what;
      }
      // A missing required field is named in the verdict, while a missing optional one passes.
      if (f.required) {
        Json frame = *encoded;
        frame.erase(name);
        EXPECT_EQ(checkWire(frame).field, name) << t << " without " << name;
      } else {
        Json frame = *encoded;
        frame.erase(name);
        EXPECT_TRUE(checkWire(frame).ok) << t << " without the optional " << name;
      }
      // On receipt an over-long list is cut to its cap and passes, but encodeWire refuses even one
      // element over.
      if (f.type == WireType::list && f.most > 0) {
        Json frame = *encoded;
        frame[name] = Json(std::vector<int>(f.most + 3, 7));
        EXPECT_TRUE(checkWire(frame).ok) << t << "." << name;
        EXPECT_EQ(frame[name].size(), f.most) << t << "." << name << ": a long list is cut to its cap";
        Json fields = sample(kind);
        fields[name] = Json(std::vector<int>(f.most + 1, 7));
        EXPECT_FALSE(encodeWire(kind.t, fields, 1)) << t << "." << name << ": no sender goes past the cap";
      }
    }
  }
}

TEST(WireCodec, TypesAndNonces) {
  Json unknown = {{"t", "nuke"}};
  // An unknown or missing t is reported as field t.
  EXPECT_EQ(checkWire(unknown).field, "t");
  Json noType = {{"x", 1}};
  EXPECT_EQ(checkWire(noType).field, "t");
  Json notObject = Json::array();
  EXPECT_FALSE(checkWire(notObject).ok);
  // Both -1 and 2147483647 fall outside the allowed nonce range.
  Json badNonce = {{"t", "rosterReq"}, {"n", -1}};
  EXPECT_EQ(checkWire(badNonce).field, "n");
  Json bigNonce = {{"t", "rosterReq"}, {"n", 2147483647}};
  EXPECT_EQ(checkWire(bigNonce).field, "n");
  // Fields that are not an object cannot be encoded.
  EXPECT_FALSE(encodeWire("chat", Json::array(), 1));
  // The n given among the fields is dropped for hello.
  EXPECT_EQ(encodeWire("hello", {{"id", 3}, {"n", 9}}, 1)->contains("n"), false) << "hello carries no nonce";
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

// A guest may name only itself in the from, victim, by and owner fields. The host, id 1, may also
// name bodies above 100. Bank and welcome, and here roster and flags, are refused from these
// members.
TEST(WireCodec, ASenderSpeaksOnlyForItselfAndTheHostAlsoForItsBodies) {
  struct Case {
    const char* frame;
    int sender;
    bool ok;
  };
  const Case cases[] = {
      {R"({"t":"claim","from":2,"to":1,"dmg":10,"weapon":"smg"})", 2, true},
      {R"({"t":"claim","from":3,"to":1,"dmg":10,"weapon":"smg"})", 2, false},
      {R"({"t":"claim","from":101,"to":2,"dmg":10,"weapon":"smg"})", 1, true},   // the host's bot
      {R"({"t":"claim","from":101,"to":1,"dmg":10,"weapon":"smg"})", 2, false},  // a guest posing as a bot
      {R"({"t":"death","victim":2,"killer":1})", 2, true},
      {R"({"t":"death","victim":101,"killer":2})", 2, false},
      {R"({"t":"death","victim":205,"killer":2})", 1, true},
      {R"({"t":"bankReq","delta":1,"by":4})", 4, true},
      {R"({"t":"bankReq","delta":1,"by":5})", 4, false},
      {R"({"t":"streak","owner":3,"kind":"uav","x":0,"y":0,"z":0})", 2, false},
      {R"({"t":"take","id":"d7","by":2})", 2, true},
      {R"({"t":"chat","text":"hi"})", 6, true},  // names nobody
      {R"({"t":"bank","red":3,"blue":1})", 1, true},
      {R"({"t":"bank","red":3,"blue":1})", 2, false},  // the host's alone
      {R"({"t":"roster","members":[]})", 2, false},
      {R"({"t":"flags","f":[]})", 3, false},
      {R"({"t":"welcome","id":2,"host":false})", 1, false},  // the relay's own, never a member's
      {R"({"t":"blocks","edits":[]})", 5, true},
  };
  for (const Case& c : cases) {
    Json frame = Json::parse(c.frame);
    // Every frame is first made to pass checkWire, so senderMay is judged only on well-formed
    // frames.
    ASSERT_TRUE(checkWire(frame).ok) << c.frame;
    EXPECT_EQ(senderMay(frame, c.sender), c.ok) << c.frame << " from " << c.sender;
  }
}

}  // namespace
}  // namespace cf
