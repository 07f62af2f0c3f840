#include "game/play_game.h"

// Placeholder until the games are played.
namespace zorvane {
void PlayGame(Door& /*door*/, i16 /*n*/) {}
}  // namespace zorvane
