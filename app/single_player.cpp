// A single-player game from the command line's seed, level and options.
#include <algorithm>
#include <memory>

#include "app/app.h"
#include "app/random_seed.h"
#include "net/names.h"

void App::startSingle() {
  zor::WorldConfig config;
  // The seed comes from the options only when one was given, else from randomSeed.
  config.seed = options.seedGiven ? options.seed : randomSeed();
  // A level of 0 or below starts at 1.
  config.startLevel = std::max(1, options.level);
  config.nextLevelDelay = 10;
  config.envEnabled = 1;
  config.online = 0;
  config.gen.secretBoss = options.secretBoss ? 1 : 0;
  config.gen.noRandomSecret = 0;
  auto session = std::make_unique<zor::LocalSession>(config, zor::sanitizeName(name));
  zor::Player* own = session->world.player(session->ownId);
  if (options.god && own) own->immortal = 1;
  // The set-ups act on the session before it becomes game, and enterGame then starts on it.
  setUpSingle(*session);
  game = std::move(session);
  demoBot = zor::Bot{};
  enterGame();
}
