/*
 * Performs sign-in and leaderboard work at the moment of the call against a lazily opened store,
 * then queues the outcome instead of calling back. Operations that take a completion end in
 * complete(), which stamps the entry with the current frame, and beginFrame() hands it over once
 * the frame counter has moved on. The queue also carries the sign-in state: authenticated_ and
 * user_ change at delivery, not in authenticate(). activate() has to come before authenticate(),
 * and a delivered sign-in before reportScore(), while reading a leaderboard needs neither.
 */
#include "engine/services/local_game_services.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/services/services_store.h"

namespace pz {

namespace {

// A leaderboard id is a short configuration string; anything longer is a mistake, not an id.
constexpr std::size_t kMaxLeaderboardIdLength = 256;

long long secondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LocalGameServices::LocalGameServices(Engine& engine)
    : LocalGameServices(engine, engine.persistentDataPath() / "services.db") {}

LocalGameServices::LocalGameServices(Engine& engine, std::filesystem::path storeFile)
    : engine_(engine), storeFile_(std::move(storeFile)) {}

// Defined here because ServicesStore is an incomplete type in the header, and the unique_ptr needs
// the full type to delete it.
LocalGameServices::~LocalGameServices() = default;

std::string LocalGameServices::localAccountName() {
  const char* user = std::getenv("USER");
  return user && *user ? std::string(user) : std::string("Player");
}

void LocalGameServices::info(const std::string& text) {
  if (debug_) engine_.log().info("game services: " + text);
}

void LocalGameServices::error(const std::string& text) { engine_.log().error("game services: " + text); }

// Three states: open, known to be unusable, or not tried yet. A failed opening is remembered, so
// later calls return null without touching the file or logging the reason again.
ServicesStore* LocalGameServices::store() {
  if (store_) return store_.get();
  if (storeFailed_) return nullptr;
  auto opened = std::make_unique<ServicesStore>(storeFile_);
  if (!opened->ok()) {
    // Said once; the file is left untouched for whoever wants to look at it.
    storeFailed_ = true;
    error("cannot use the store " + storeFile_.string() + ": " + opened->error());
    return nullptr;
  }
  store_ = std::move(opened);
  return store_.get();
}

// The frame number is taken at the call, so an entry queued in frame 10 is held until beginFrame()
// sees 11 or more.
void LocalGameServices::complete(Completion done, bool success, std::optional<std::string> signedInAs) {
  pending_.push_back({engine_.clock().frameCount, std::move(done), success, std::move(signedInAs)});
}

void LocalGameServices::activate() {
  active_ = true;
  info("active (local store " + storeFile_.string() + ")");
}

// The sign-in is saved at once but takes effect on delivery. A score reported in the same frame,
// right after this call, therefore still completes with false; callers should report from the
// completion or later.
void LocalGameServices::authenticate(Completion done) {
  if (!active_) {
    error("sign-in before activate()");
    return complete(std::move(done), false);
  }
  ServicesStore* s = store();
  if (!s) {
    error("sign-in failed: the store is not available");
    return complete(std::move(done), false);
  }
  const std::string user = localAccountName();
  if (!s->saveSignIn(user, secondsSinceEpoch())) {
    error("sign-in failed: " + s->error());
    return complete(std::move(done), false);
  }
  info("signing in " + user);
  complete(std::move(done), true, user);
}

void LocalGameServices::reportScore(long long score, const std::string& leaderboardId, Completion done) {
  if (!active_) {
    error("score reported before activate()");
    return complete(std::move(done), false);
  }
  if (!authenticated_) {
    error("cannot report a score before sign-in");
    return complete(std::move(done), false);
  }
  if (leaderboardId.empty() || leaderboardId.size() > kMaxLeaderboardIdLength) {
    // The id is cut to 40 characters to keep an overlong one from flooding the log.
    error("\"" + leaderboardId.substr(0, 40) + "\" is not a leaderboard id");
    return complete(std::move(done), false);
  }
  ServicesStore* s = store();
  // The null test comes first, so s is dereferenced only when a store exists; the message below
  // repeats the test to choose its reason.
  if (!s || !s->addScore(leaderboardId, user_, score, secondsSinceEpoch())) {
    error("cannot record score " + std::to_string(score) + " on " + leaderboardId + ": " +
          (s ? s->error() : std::string("the store is not available")));
    return complete(std::move(done), false);
  }
  info("score " + std::to_string(score) + " recorded on " + leaderboardId + " for " + user_);
  complete(std::move(done), true);
}

std::vector<LeaderboardEntry> LocalGameServices::topScores(const std::string& leaderboardId, int count) {
  ServicesStore* s = store();
  if (!s) return {};
  bool ok = false;
  auto entries = s->top(leaderboardId, count, ok);
  if (!ok) error("cannot read leaderboard " + leaderboardId + ": " + s->error());
  return entries;
}

void LocalGameServices::showLeaderboard(const std::string& leaderboardId) {
  constexpr int kShown = 10;
  const auto entries = topScores(leaderboardId, kShown);
  Log& log = engine_.log();
  if (entries.empty()) {
    log.info("leaderboard " + leaderboardId + ": no scores yet");
    return;
  }
  log.info("leaderboard " + leaderboardId + ":");
  for (const LeaderboardEntry& e : entries)
    log.info("  " + std::to_string(e.rank) + ". " + e.user + " " + std::to_string(e.score));
}

void LocalGameServices::beginFrame(Engine& engine) {
  if (pending_.empty()) return;
  // The queue is emptied before any completion runs, because a completion that calls back into
  // this object appends to pending_ and would invalidate a loop over it.
  const long long frame = engine.clock().frameCount;
  // Completions may start new operations; those land in the fresh list for a later frame.
  std::vector<Pending> due = std::exchange(pending_, {});
  std::vector<Pending> notYet;  // asked for earlier in this same frame
  for (Pending& p : due) {
    if (p.frame >= frame) {
      notYet.push_back(std::move(p));
      continue;
    }
    // State changes before the callback, so a completion already sees isAuthenticated() as true
    // and can report a score at once.
    if (p.signedInAs) {
      authenticated_ = true;
      user_ = *p.signedInAs;
      info("signed in as " + user_);
    }
    // An empty completion is allowed; the sign-in above has still taken effect, and calling an
    // empty std::function would throw.
    if (!p.done) continue;
    // One completion that throws a std::exception must not stop the rest of due, which has already
    // left the queue and would be lost.
    try {
      p.done(p.success);
    } catch (const std::exception& e) {
      error(std::string("a completion failed: ") + e.what());
    }
  }
  // Keep the order operations were asked in: the held-back ones came before any started just now.
  notYet.insert(notYet.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_ = std::move(notYet);
}

void LocalGameServices::shutdown(Engine&) {
  if (!pending_.empty()) info(std::to_string(pending_.size()) + " completions dropped at quit");
  pending_.clear();
}

GameServices& installLocalGameServices(Engine& engine) {
  return engine.add<GameServices>(std::make_unique<LocalGameServices>(engine));
}

}  // namespace pz
