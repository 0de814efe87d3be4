// HeavyArena: a play state holding the heaviest arena the game is built for (96 enemies,
// 64 mines, 1500 debris shards, 400 player bullets, 60 enemy bullets) in a steady state:
// nothing touches the player, nothing leaves or dies, the director, the pickups and the
// player's gun wait. Used to measure and guard the cost of a frame.
#pragma once

#include <memory>

class Application;
class GamePlayState;
class TundrelixSounder;

std::shared_ptr<GamePlayState> makeHeavyArena(Application* application,
                                              std::shared_ptr<TundrelixSounder> sounder);
