// GameSession.h -- the game as main sets it up, for test and benchmark sources that include the game's main.cpp first
#pragma once

#include <SFML/Graphics.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

// Private to each source that includes it, like the game's own frame steps it uses.
namespace {

// The frame-loop state as the program starts with it, copied from the game's own globals. main.cpp comes first in
// every source that includes this header, so its globals are initialised before this copy is made, and that is
// before any test or benchmark runs a frame: a wrong start value in the game shows in every session.
struct StartState {
    MathUtil::Vector2 inputValue;
    int frameCount;
    int totalEnemiesSpawned;
    int totalEnemiesPassed;
    std::size_t enemies;  // in the list; enemies can't be copied back: a reset empties it
};

const StartState programStart = {inputValue, frameCount, totalEnemiesSpawned, totalEnemiesPassed, enemyList.size()};

// Puts the frame-loop state back as it is when the program starts.
void ResetGameState()
{
    enemyList.clear();
    inputValue = programStart.inputValue;
    frameCount = programStart.frameCount;
    totalEnemiesSpawned = programStart.totalEnemiesSpawned;
    totalEnemiesPassed = programStart.totalEnemiesPassed;
}

// What main builds before its loop, with a seeded spawn source so runs are comparable.
struct GameSession {
    GameSession(const sf::Font& font, std::uint32_t seed)
        : spawnSource(MakeSpawnSource(seed)), player(CreatePlayer()), scoreText(SfmlCompat::MakeText(font)), event{}
    {
        ResetGameState();
        SetUpScoreText(scoreText, font, *player);
    }

    ~GameSession() { ResetGameState(); }

    SpawnSource spawnSource;
    std::unique_ptr<Player> player;
    sf::Text scoreText;
    SfmlCompat::Event event;  // the last event polled; the benchmarks send none
};

}  // namespace
