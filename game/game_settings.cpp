#include "game/game_settings.h"

namespace zorvane {

void ReadGameSettings(Door& /*door*/) {}

}  // namespace zorvane
