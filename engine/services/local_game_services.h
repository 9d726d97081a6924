#pragma once
// LocalGameServices: the built-in game services. Signs in the local user (named by $USER, or
// "Player") and keeps the profile and the leaderboards in SQLite, in services.db in the persistent
// folder. Each reported score is one leaderboard entry, so the local table reads like an arcade's.
//
// The work is done at the call, on the main thread (a local file is quick); the completion is held
// and delivered at the start of the next frame. Completions still held when the game quits are
// dropped. A store that cannot be opened (a damaged file, no room, no permission) is left as it is:
// one error line says why, and every operation completes with false.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/game_services.h"

namespace pz {

class Engine;
class ServicesStore;

class LocalGameServices : public GameServices {
 public:
  /// The store is engine.persistentDataPath() / "services.db", opened on first use.
  explicit LocalGameServices(Engine& engine);
  LocalGameServices(Engine& engine, std::filesystem::path storeFile);
  ~LocalGameServices() override;

  void setDebugLogging(bool on) override { debug_ = on; }
  void activate() override;
  bool isActive() const override { return active_; }

  void authenticate(Completion done) override;
  bool isAuthenticated() const override { return authenticated_; }
  std::string localUserName() const override { return authenticated_ ? user_ : std::string(); }

  void reportScore(long long score, const std::string& leaderboardId, Completion done) override;
  /// Works whether or not anyone has signed in: the table is on this machine.
  std::vector<LeaderboardEntry> topScores(const std::string& leaderboardId, int count) override;
  void showLeaderboard(const std::string& leaderboardId) override;

  /// Delivers the completions of operations started in earlier frames.
  void beginFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  const std::filesystem::path& storeFile() const { return storeFile_; }
  /// The name sign-in uses: $USER, or "Player" when it is unset or empty.
  static std::string localAccountName();

 private:
  struct Pending {
    long long frame;  ///< frame of the call; delivered in a later one
    Completion done;
    bool success;
    std::optional<std::string> signedInAs;  ///< set: a sign-in that takes effect on delivery
  };

  /// The open store, or null (one error line, the first time) when it cannot be used.
  ServicesStore* store();
  void complete(Completion done, bool success, std::optional<std::string> signedInAs = std::nullopt);
  void info(const std::string& text);
  void error(const std::string& text);

  Engine& engine_;
  std::filesystem::path storeFile_;
  std::unique_ptr<ServicesStore> store_;
  bool storeFailed_ = false;
  bool debug_ = false;
  bool active_ = false;
  bool authenticated_ = false;
  std::string user_;
  std::vector<Pending> pending_;
};

/// Installs LocalGameServices as the engine's game services, found as engine.get<GameServices>().
GameServices& installLocalGameServices(Engine& engine);

}  // namespace pz
