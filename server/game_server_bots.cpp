// Where the companion bots meet the game server: the roles they take and
// their one input per tick. Until the bots think, they hold the roles they
// were given and stand still.
#include "server/game_server.h"

namespace zor {

void GameServer::assignBotRoles(int) {}

void GameServer::driveBots() {}

}  // namespace zor
