// Where the companion bots meet the game server: the roles they take and
// their one input per tick, right before the world steps.
#include "server/game_server.h"

namespace zor {

void GameServer::assignBotRoles(int reservedClass) { zor::assignBotRoles(world, bots, reservedClass); }

void GameServer::driveBots() { zor::driveBots(world, bots, snap); }

}  // namespace zor
