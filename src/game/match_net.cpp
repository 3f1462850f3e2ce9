/*
 * MatchNet connects a Match to a RelayClient. The constructor installs the client's hooks and the
 * destructor clears them, so incoming rosters, shots, match frames and block batches reach this
 * object only while it exists. Each networkTick replays terrain to newcomers when hosting, drains
 * the match's outgoing edits, claims and death notes, sends a state batch once per state tick and
 * applies the latest remote states. movePuppets then places remote bodies from their buffered
 * snapshots. Member bodies use ids 1 to 100, the host alone simulates ids above 100, and ids of
 * 200 and up become creature puppets on demand.
 */
#include "game/match_net.hpp"

#include <algorithm>
#include <cmath>

#include "config/network_limits.hpp"
#include "config/coop_modes.hpp"
#include "core/json_fields.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

// The materials a held crafted tool may show; anything else shows none.
constexpr std::string_view kToolMaterials[] = {"wood", "stone", "iron", "gold", "diamond", "netherite", "obsidian"};

// An empty optional or any name outside the list gives false, so applyState stores no material for
// it.
bool knownMaterial(const std::optional<std::string>& m) {
  return m && std::find(std::begin(kToolMaterials), std::end(kToolMaterials), *m) != std::end(kToolMaterials);
}

// The terrain log as the room needs it: each cell's last block only, in the order of those
// last writes, so a newcomer ends where the host is with the fewest edits.
std::vector<WireEdit> compactLog(const std::deque<BlockEdit>& log) {
  // Maps each cell to the index of its last write. For example, the log STONE at (1,2,3), DIRT at
  // (4,5,6), AIR at (1,2,3) compacts to DIRT at (4,5,6) then AIR at (1,2,3).
  std::map<std::tuple<int, int, int>, std::size_t> last;
  for (std::size_t i = 0; i < log.size(); ++i) last[{log[i].x, log[i].y, log[i].z}] = i;
  std::vector<WireEdit> out;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const BlockEdit& e = log[i];
    if (last[{e.x, e.y, e.z}] == i) out.push_back({e.x, e.y, e.z, static_cast<int>(e.b)});
  }
  return out;
}

}  // namespace

// The hooks capture this, which is why the destructor must null every one of them. The closing
// syncRoster builds puppets for members already in the room before any roster callback arrives.
MatchNet::MatchNet(Match& match, RelayClient& client) : match_(match), client_(client) {
  match_.setLocalMemberId(client_.localId());
  match_.setNetwork(this);
  RelayClientHooks& hooks = client_.hooks();
  hooks.onRoster = [this](const std::vector<RoomMember>& members) { syncRoster(members); };
  hooks.onRemoteShot = [this](const RemoteStates::Shot& shot) { shots_.push_back(shot); };
  hooks.onMatchFrame = [this](const Json& frame, int sender) { onMatchFrame(frame, sender); };
  hooks.onDeployResult = [this](bool ok) { match_.deployAnswer(ok); };
  client_.setBlocksHandler(
      [this](int, const std::string&, const std::vector<WireEdit>& edits, bool full) { onBlocks(edits, full); });
  syncRoster(client_.members());
}

// Detaches in the reverse direction of the constructor, so neither the match nor the relay client
// holds a path back into this object after it is destroyed.
MatchNet::~MatchNet() {
  match_.setNetwork(nullptr);
  RelayClientHooks& hooks = client_.hooks();
  hooks.onRoster = nullptr;
  hooks.onRemoteShot = nullptr;
  hooks.onMatchFrame = nullptr;
  hooks.onDeployResult = nullptr;
  client_.setBlocksHandler(nullptr);
}

// The order list keeps every member, including the local one and spectators, while playing holds
// only non-spectating others. A remote non-bot body takes its member's current name. A missing
// member gets a puppet at the match's fallback start with the match's full health.
void MatchNet::syncRoster(const std::vector<RoomMember>& members) {
  const int me = client_.localId();
  match_.setLocalMemberId(me);
  std::set<int> playing;
  std::vector<int> order;
  for (const RoomMember& m : members) {
    order.push_back(m.id);
    if (m.id == me) continue;
    if (Player* body = match_.playerById(m.id); body && body->netRemote && !body->isBot) body->name = m.name;
    if (m.spec) continue;
    playing.insert(m.id);
    if (!match_.playerById(m.id))
      match_.addPuppet(m.id, m.name, PuppetKind::member, match_.fallbackStart(), kMatch.maxHealth);
  }
  match_.setRoomMembers(order);
  // The host replays its terrain to anyone new since the last roster.
  std::set<int> ids(order.begin(), order.end());
  if (client_.hosting()) {
    // The |= keeps a pending replay set across several rosters until networkTick sends it. On the
    // first roster knownMembers_ is empty, so any other member present triggers a replay.
    for (const int id : ids) replayPending_ |= id != me && !knownMembers_.contains(id);
  }
  if (members.size() != memberCount_) packer_.reset();
  memberCount_ = members.size();
  knownMembers_ = std::move(ids);
  // Members who left or sat down to watch take their bodies with them.
  std::vector<int> gone;
  for (const auto& p : match_.players()) {
    // Only remote non-bot bodies in the member id range are candidates, so bots and creature
    // puppets are never removed by a roster change.
    if (p->netRemote && !p->isBot && p->id > 0 && p->id <= 100 && !playing.contains(p->id)) gone.push_back(p->id);
  }
  for (const int id : gone) {
    match_.removeBody(id);
    tracks_.erase(id);
    applied_.erase(id);
  }
}

// Work runs in a fixed order: a pending full replay, then outgoing edits and notes, seat counts,
// deploy requests, a throttled state send and finally applying remote states.
void MatchNet::networkTick(double dt) {
  if (replayPending_) {
    replayPending_ = false;
    client_.sendBlocks(compactLog(match_.edits().terrainLog()), true);
    ++tally_.replaysSent;
  }
  sendOwn();
  match_.setRoomSeats({client_.playerCount(), RelayClient::roomMax(), client_.freeSlots()});
  for (int asks = match_.takeDeployRequests(); asks > 0; --asks) client_.requestDeploy();
  sinceSend_ += dt;
  // The 1e-9 absorbs rounding in the accumulated dt. The leftover is capped at one tick, so a long
  // frame sends once and is followed by at most one more send. With a 0.05 s tick and 0.17 s
  // accumulated, one batch goes out and 0.05 s remains, not 0.12 s.
  if (sinceSend_ + 1e-9 >= kStateTickSec) {
    sinceSend_ = std::min(sinceSend_ - kStateTickSec, kStateTickSec);
    sendStates();
  }
  applyStates();
}

// Each queue is drained by a take call. Block edits go out as one batch, while each block damage
// note, damage claim and death note is its own match frame.
void MatchNet::sendOwn() {
  std::vector<WireEdit> edits;
  for (const BlockEdit& e : match_.edits().takeOutgoingEdits()) edits.push_back({e.x, e.y, e.z, static_cast<int>(e.b)});
  if (!edits.empty()) client_.sendBlocks(edits);
  for (const BlockDamageNote& d : match_.edits().takeOutgoingDamage())
    client_.sendMatch("bdmg", {{"x", d.cell.x}, {"y", d.cell.y}, {"z", d.cell.z}, {"hp", d.hp}});
  for (const DamageClaim& c : match_.takeDamageClaims())
    client_.sendMatch("claim", {{"from", c.attacker}, {"to", c.target}, {"dmg", c.amount}, {"weapon", c.weapon}});
  for (const DeathNote& d : match_.takeDeathNotes())
    client_.sendMatch("death", {{"victim", d.victim}, {"killer", d.killer}, {"weapon", d.weapon}, {"cause", d.cause}});
}

RemoteState MatchNet::stateOf(const Player& p) const {
  RemoteState s;
  s.id = match_.wireIdOf(p);
  s.name = p.name;
  s.x = p.body.pos.x;
  s.y = p.body.pos.y;
  s.z = p.body.pos.z;
  s.vx = p.body.vel.x;
  s.vy = p.body.vel.y;
  s.vz = p.body.vel.z;
  s.yaw = p.yaw;
  s.pitch = p.pitch;
  s.alive = p.alive;
  // Health is rounded up and floored at zero, so 0.2 is sent as 1 and a negative value as 0.
  s.health = static_cast<int>(std::ceil(std::max(0.0, p.health)));
  s.kills = p.stats.kills;
  s.deaths = p.stats.deaths;
  s.slot = p.weapons.slotIndex;
  s.st = p.stanceBits();
  s.gear = p.gearMask();
  s.rocketAmmo = p.weapons.rocketAmmo;
  s.tm = p.teamBits();
  if (p.team == kTeamResidents) s.ek = "resident";
  if (!p.weapons.specialKind.empty()) s.sp = p.weapons.specialKind;
  s.sk = p.weapons.pendingShot;
  s.shr = p.weapons.pendingShotRay;
  return s;
}

// The local body always goes out and is marked urgent, unless it is spectating. When hosting,
// every locally simulated body with an id above 100 is added, and is urgent only while it carries
// a pending shot.
void MatchNet::sendStates() {
  std::vector<RemoteState> states;
  std::set<int> urgent;
  const Player& me = match_.local();
  if (!me.spectator) {
    states.push_back(stateOf(me));
    urgent.insert(states.back().id);
  }
  if (client_.hosting()) {
    for (const auto& p : match_.players()) {
      if (p.get() == &me || p->netRemote || p->id <= 100) continue;
      states.push_back(stateOf(*p));
      if (p->weapons.pendingShot) urgent.insert(p->id);
    }
  }
  if (auto out = packer_.pack(states, replClock_, urgent)) {
    client_.sendStates(*out);
    tally_.statesSent += out->size();
  }
  // The replication clock advances on every call, even when the packer returns nothing to send.
  replClock_ += kStateTickSec;
  // Pending shots are cleared on every locally simulated body after packing, so each shot rides in
  // at most one batch.
  for (const auto& p : match_.players()) {
    if (p->netRemote) continue;
    p->weapons.pendingShot.reset();
    p->weapons.pendingShotRay.reset();
  }
}

// Returns null once the remote creature count reaches kMatchTraffic.creaturePuppets. A resident
// puppet starts with its reported health, kept between 1 and residentMaxHealth.
Player* MatchNet::creaturePuppet(int id, const RemoteState& s) {
  int creatures = 0;
  for (const auto& p : match_.players()) creatures += p->netRemote && p->id >= 200;
  if (creatures >= kMatchTraffic.creaturePuppets) return nullptr;
  const glm::dvec3 at{s.x, s.y, s.z};
  if (s.ek == "resident")
    return match_.addPuppet(id, s.name, PuppetKind::resident, at,
                            std::min<double>(kReplication.residentMaxHealth, std::max(1, s.health)));
  // Every hostile kind fights with the zombie's hit points until the kinds have their own rows.
  return match_.addPuppet(id, s.name, PuppetKind::hostile, at, kSiege.hostileHp);
}

void MatchNet::applyStates() {
  const RemoteStates& states = client_.remoteStates();
  const bool host = client_.hosting();
  for (const int id : states.ids()) {
    const std::uint64_t stamp = states.version(id);
    // applied_ records the version before the host and state checks, so an unchanged or ignored
    // state is skipped cheaply on later ticks.
    if (applied_[id] == stamp) continue;
    applied_[id] = stamp;
    // The host runs everything above 100 itself.
    if (host && id > 100) continue;
    const std::optional<RemoteState> s = states.state(id);
    if (!s) continue;
    // The local id never maps to a body, so our own echoed state is dropped.
    Player* body = id == client_.localId() ? nullptr : match_.playerById(id);
    if (!body && id >= 200) body = creaturePuppet(id, *s);
    // States of members not yet in the roster wait for it; bodies simulated here ignore them.
    if (!body || !body->netRemote) continue;
    applyState(*body, *s);
  }
  // Shots are drawn once their shooter's body exists here.
  for (const RemoteStates::Shot& shot : std::exchange(shots_, {})) {
    Player* body = shot.id == client_.localId() ? nullptr : match_.playerById(shot.id);
    if (body && body->netRemote && !(host && shot.id > 100)) match_.fireRemoteShot(*body, shot.weapon, shot.ray);
  }
  // Tower defence: hostiles the host stopped talking about are gone.
  if (match_.rules() == "td") {
    std::vector<int> silent;
    for (const auto& p : match_.players()) {
      if (!p->netRemote || p->team != kTeamHostiles) continue;
      const auto t = tracks_.find(p->id);
      // A hostile with no track at all counts as silent at once, as does one whose last state is
      // older than hostileSilenceSec.
      if (t == tracks_.end() || match_.clockT() - t->second.netSeen > kReplication.hostileSilenceSec) silent.push_back(p->id);
    }
    for (const int id : silent) {
      match_.removeBody(id);
      tracks_.erase(id);
    }
  }
}

// Life transitions run before health is copied, so a respawn's full health is then overwritten by
// the reported value. A body that is not alive keeps its health untouched. Team, stats, gear and
// stance bits are overwritten outright, while position only enters the snapshot buffer in
// milliseconds for movePuppets to sample.
void MatchNet::applyState(Player& body, const RemoteState& s) {
  Track& track = tracks_[body.id];
  track.netSeen = match_.clockT();
  if (!s.name.empty() && s.name != body.name) body.name = s.name;
  if (s.alive && !body.alive) {
    body.respawnAt(body.body.pos, body.maxHealth);
  } else if (!s.alive && body.alive) {
    body.withdraw();
  }
  track.snaps.push({match_.clockT() * 1000, s.x, s.y, s.z, s.yaw, s.pitch});
  body.body.vel = {s.vx, s.vy, s.vz};
  // The slot is clamped into the weapon cell range, so an out-of-range index from the wire cannot
  // select a missing cell.
  body.weapons.slotIndex = std::clamp(s.slot, 0, kWeaponCells - 1);
  track.toolMaterial = knownMaterial(s.mt) ? s.mt : std::nullopt;
  body.body.onGround = (s.st & kStanceOnGround) != 0;
  body.crouching = (s.st & kStanceCrouching) != 0;
  body.sliding = (s.st & kStanceSliding) != 0;
  body.sprinting = (s.st & kStanceSprinting) != 0;
  body.stats.kills = s.kills;
  body.stats.deaths = s.deaths;
  body.setGearMask(s.gear);
  track.special = s.sp;
  track.emote = s.em;
  body.weapons.rocketAmmo = s.rocketAmmo;
  if (body.alive) body.health = std::clamp<double>(s.health, 0, body.maxHealth);
  body.team = s.tm;
}

void MatchNet::movePuppets() {
  const double now = match_.clockT() * 1000;
  for (auto& [id, track] : tracks_) {
    Player* body = match_.playerById(id);
    if (!body || !body->netRemote) continue;
    // With no sample available the body keeps its previous pose.
    const std::optional<Snapshot> pose = track.snaps.sample(now);
    if (!pose) continue;
    body->body.pos = {pose->x, pose->y, pose->z};
    body->yaw = pose->yaw;
    body->pitch = pose->pitch;
  }
}

void MatchNet::onBlocks(const std::vector<WireEdit>& edits, bool full) {
  std::vector<RawEdit> raw;
  raw.reserve(edits.size());
  for (const WireEdit& e : edits) raw.push_back({double(e.x), double(e.y), double(e.z), double(e.b)});
  // applyRemoteEdits is given kSecurity.blockEditsPerFrame as its cap, and its return value is
  // added to the applied tally. A full batch is also counted as a replay taken, with all its edits
  // counted.
  tally_.editsApplied += match_.edits().applyRemoteEdits(raw, static_cast<std::size_t>(kSecurity.blockEditsPerFrame));
  if (full) {
    ++tally_.replaysTaken;
    tally_.replayEdits += edits.size();
  }
}

// Frames are dispatched on the string field t. Each branch drops the frame if a required field is
// missing or not numeric, and unknown types are ignored.
void MatchNet::onMatchFrame(const Json& frame, int sender) {
  const std::string t = stringField(frame, "t");
  if (t == "claim") {
    // A claim speaks for the attacker its sender simulates.
    const auto from = intField(frame, "from");
    const auto to = intField(frame, "to");
    const auto dmg = frame.find("dmg");
    if (!from || !to || dmg == frame.end() || !dmg->is_number()) return;
    // Only claims that applyClaim reports true for are counted in claimKills.
    if (match_.applyClaim(*to, dmg->get<double>(), stringField(frame, "weapon"), *from)) ++tally_.claimKills;
    return;
  }
  if (t == "death") {
    const auto victim = intField(frame, "victim");
    if (!victim) return;
    const Player* body = match_.bodyByWireId(*victim);
    // A death is only taken for a body that is remote here, so a report about a body this peer
    // simulates is ignored.
    if (!body || !body->netRemote) return;
    match_.applyDeathEvent(*victim, intField(frame, "killer").value_or(0), stringField(frame, "weapon"),
                           stringField(frame, "cause"));
    ++tally_.deathsTaken;
    return;
  }
  if (t == "bdmg") {
    const auto x = intField(frame, "x"), y = intField(frame, "y"), z = intField(frame, "z");
    const auto hp = frame.find("hp");
    if (x && y && z && hp != frame.end() && hp->is_number()) match_.edits().applyRemoteBlockDamage(*x, *y, *z, hp->get<double>());
    return;
  }
  (void)sender;
}

}  // namespace cf
