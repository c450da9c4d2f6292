// FrameTest.cpp -- the game's frames one at a time on a real window: settings, spawning, catching, scoring,
// the end banner and the steering input, with a seeded random engine so every game replays the same.
//
// The game's main source file is compiled into this test with its entry point renamed, so the frame steps
// and the game state below are the very ones the game runs.
#define main PelmoraMain
#include "main.cpp"  // NOLINT(bugprone-suspicious-include): the seam described above
#undef main

#include "Driver.h"
#include "GameSession.h"
#include "HeldClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

// GLX's own declaration, without its headers and their macros: the X connection of the current GL context.
extern "C" struct _XDisplay* glXGetCurrentDisplay();

namespace {

using namespace std::chrono_literals;

const std::uint32_t seed = 20261211;

// Loads the font the build staged beside the game.
sf::Font StagedFont()
{
    sf::Font font;
    if (!SfmlCompat::LoadFont(font, PELMORA_FONT_PATH))
        throw std::runtime_error("no font at " PELMORA_FONT_PATH);
    return font;
}

// A picture the test draws itself with the graphics library, on black, the size of the game's window.
sf::Image Drawing(const std::function<void(sf::RenderTarget&)>& draw)
{
    sf::RenderTexture target;
    if (!SfmlCompat::Resize(target, screenWidth, screenHeight))
        throw std::runtime_error("cannot make a render texture");
    target.clear(sf::Color::Black);
    draw(target);
    target.display();
    return target.getTexture().copyToImage();
}

// Pixels of a box where a picture read back differs from one drawn by the test.
struct Differences {
    int count = 0;
    int x = -1, y = -1;  // the first one, row by row
    xdriver::Rgb shown = {}, expected = {};
};

Differences Compare(const xdriver::Image& shown, const sf::Image& expected, const xdriver::Box& box)
{
    Differences found;
    for (int py = box.top; py <= box.bottom; ++py) {
        for (int px = box.left; px <= box.right; ++px) {
            const sf::Color colour = SfmlCompat::PixelAt(expected, static_cast<unsigned>(px), static_cast<unsigned>(py));
            const xdriver::Rgb want = {colour.r, colour.g, colour.b};
            if (shown.At(px, py) == want)
                continue;
            if (++found.count == 1) {
                found.x = px;
                found.y = py;
                found.shown = shown.At(px, py);
                found.expected = want;
            }
        }
    }
    return found;
}

xdriver::Image FromLibrary(const sf::Image& image)
{
    xdriver::Image copy(static_cast<int>(image.getSize().x), static_cast<int>(image.getSize().y));
    for (int py = 0; py < copy.Height(); ++py) {
        for (int px = 0; px < copy.Width(); ++px) {
            const sf::Color colour = SfmlCompat::PixelAt(image, static_cast<unsigned>(px), static_cast<unsigned>(py));
            copy.Set(px, py, {colour.r, colour.g, colour.b});
        }
    }
    return copy;
}

std::ostream& operator<<(std::ostream& out, const Differences& found)
{
    out << found.count << " pixels differ";
    if (found.count > 0)
        out << ", first at " << found.x << "," << found.y << ": " << xdriver::ToString(found.shown) << " instead of "
            << xdriver::ToString(found.expected);
    return out;
}

// Every number of the game's state after a frame, exactly: the player, the frame-loop state, each enemy.
std::string GameState(const Player& player)
{
    std::ostringstream state;
    state << std::setprecision(9) << "player at " << player.posX << "," << player.posY << " moving "
          << player.rigidbody->velocity.x << "," << player.rigidbody->velocity.y << ", " << player.points
          << " points; input " << inputValue.x << ", " << totalEnemiesSpawned << " released, " << totalEnemiesPassed
          << " finished, next in " << frameCount;
    for (const std::unique_ptr<Enemy>& enemy : enemyList)
        state << "; enemy at " << enemy->posX << "," << enemy->posY << " moving " << enemy->rigidbody->velocity.x
              << "," << enemy->rigidbody->velocity.y;
    return state.str();
}

// A game as main builds it, on the game's own window with the frame-rate limit lifted so tests run at full speed.
class GameFrames : public ::testing::Test {
protected:
    GameFrames()
        : font(StagedFont()),
          game(font, seed),
          playArea(GamePlayArea()),
          spawnSource(game.spawnSource),
          player(game.player),
          scoreText(game.scoreText),
          event(game.event)
    {
        playArea.frameRate = 0;
        playArea.Open(window, SfmlCompat::DesktopSize());
        handle = SfmlCompat::NativeHandle(window);
        // The window's own X connection, which its GL context shares.
        if (!window.setActive(true))
            throw std::runtime_error("cannot activate the window's OpenGL context");
        connection = glXGetCurrentDisplay();
    }

    void Frame() { RunFrame(window, playArea, event, *player, spawnSource, scoreText); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // An enemy placed by hand that moves straight down 10 pixels in its next update. One placed with its top
    // at the bottom edge (posY 800) falls out in that update.
    Enemy& PlaceEnemy(float posX, float posY)
    {
        enemyList.push_back(std::make_unique<Enemy>(enemyStartXpos, enemyStartYpos, enemySize, 0.0f, screenWidth,
                                                    screenHeight, 50.0f, 0.5f, 8.0f, 10.0f));
        Enemy& enemy = *enemyList.back();
        enemy.posX = posX;
        enemy.posY = posY;
        return enemy;
    }

    // The player standing still at its start, its centre known as after any update.
    void PlayerAtRest()
    {
        player->Draw();
        ASSERT_EQ(400, player->centerX);
        ASSERT_EQ(750, player->centerY);
    }

    std::string ScoreString() const { return scoreText.getString().toAnsiString(); }

    // Waits until the window is on the screen, uncovered, so what it shows can be read back.
    void ShowWindow()
    {
        ASSERT_TRUE(xdriver::PollUntil([&] { return x.IsShown(handle); }, xdriver::Limit(5s))) << "the window never showed";
        x.BringIntoView(handle);
    }

    // Waits until the events of everything sent so far have reached the game's connection, so its next poll
    // drains them all.
    void Deliver() { x.Deliver(connection, handle, xdriver::Limit(5s)); }

    xdriver::Driver x;

    sf::RenderWindow window;
    sf::Font font;
    GameSession game;
    PlayArea playArea;
    SpawnSource& spawnSource;
    std::unique_ptr<Player>& player;
    sf::Text& scoreText;
    SfmlCompat::Event& event;
    xdriver::WindowId handle = 0;
    struct _XDisplay* connection = nullptr;
};

}  // namespace

// One setting and the value the game's design gives it, typed in here rather than read from the game: a test that
// takes its expected value from the game's own constant can't catch a wrong one.
struct Setting {
    const char* name;
    double value;
    double designed;
};

template <typename T>
Setting Int(const char* name, const T& value, int designed)
{
    static_assert(std::is_same_v<T, int>, "an int setting");
    return {name, static_cast<double>(value), static_cast<double>(designed)};
}

template <typename T>
Setting Float(const char* name, const T& value, double designed)
{
    static_assert(std::is_same_v<T, float>, "a float setting");
    // As the design has it: the float nearest the number written.
    return {name, static_cast<double>(value), static_cast<double>(static_cast<float>(designed))};
}

TEST(Settings, EveryValueAsDesigned)
{
    EXPECT_EQ("Pelmora", gameName);
    const Setting settings[] = {
        Int("totalEnemiesToSpawn", totalEnemiesToSpawn, 100),
        Int("totalPointsNeeded", totalPointsNeeded, 80),
        Int("maxFrameRate", maxFrameRate, 60),
        Int("screenWidth", screenWidth, 800),
        Int("screenHeight", screenHeight, 800),
        Float("playerSpeed", playerSpeed, 700.0),
        Float("playerMass", playerMass, 75.0),
        Float("playerElasticity", playerElasticity, 0.2),
        Int("playerSize", playerSize, 50),
        Int("maxPlayerSpeedX", maxPlayerSpeedX, 10),
        Int("maxPlayerSpeedY", maxPlayerSpeedY, 0),
        Int("minEnemySpeed", minEnemySpeed, 200),
        Int("maxEnemySpeed", maxEnemySpeed, 800),
        Int("maxEnemySpeedX", maxEnemySpeedX, 8),
        Int("maxEnemySpeedY", maxEnemySpeedY, 10),
        Int("minEnemyMass", minEnemyMass, 20),
        Int("maxEnemyMass", maxEnemyMass, 150),
        Int("minEnemyElasticity", minEnemyElasticity, 0),
        Int("maxEnemyElasticity", maxEnemyElasticity, 10),
        Int("enemySize", enemySize, 25),
        Int("enemyStartYpos", enemyStartYpos, -500),
        Int("standardFontSize", standardFontSize, 50),
        Int("minFramesBetweenEnemies", minFramesBetweenEnemies, 20),
        // Derived before main: 800 / 2 - 50, 800 - 50 * 2, 800 / 2 - 25.
        Int("playerStartXpos", playerStartXpos, 350),
        Int("playerStartYpos", playerStartYpos, 700),
        Int("enemyStartXpos", enemyStartXpos, 375),
    };
    for (const Setting& setting : settings)
        EXPECT_EQ(setting.designed, setting.value) << setting.name;
}

TEST(Settings, StartPositionsTruncateTowardZero)
{
    EXPECT_EQ(350, CenteredStartX(801, 50)) << "350.5";
    EXPECT_EQ(0, CenteredStartX(1, 1)) << "-0.5";
    EXPECT_EQ(-1, CenteredStartX(1, 2)) << "-1.5";
    EXPECT_EQ(699, BottomStartY(799, 50));
}

TEST(Settings, ScoreLine)
{
    EXPECT_EQ("Points: 0/80", ScoreLine(0));
    EXPECT_EQ("Points: 17/80", ScoreLine(17));
    EXPECT_EQ("Points: 100/80", ScoreLine(100));
}

// With the clock held still, a frame takes no time, so display() sleeps for all of a frame at the limit.
TEST(Window, DisplayKeepsToSixtyFramesASecond)
{
    sf::RenderWindow window;
    PlayArea playArea = GamePlayArea();
    playArea.Open(window, SfmlCompat::DesktopSize());
    std::vector<long long> sleeps;
    {
        pacing::HeldClock clock;
        window.display();  // the limiter's clock starts again at the held instant
        window.display();
        sleeps = clock.Sleeps();
    }
    ASSERT_FALSE(sleeps.empty()) << "display() never slept: no frame-rate limit";
    EXPECT_EQ(sf::seconds(1.0f / 60).asMicroseconds(), sleeps.back()) << "microseconds slept for one frame";
    EXPECT_EQ(sf::Vector2u(800, 800), window.getSize());
}

TEST_F(GameFrames, FirstFrameShowsTheScoreLineAndReleasesTheFirstEnemy)
{
    ShowWindow();
    Frame();
    EXPECT_EQ("Points: 0/80", ScoreString());
    ASSERT_EQ(1u, enemyList.size());
    EXPECT_EQ(-490.0f, enemyList[0]->posY) << "released and updated in the same frame";
    EXPECT_EQ(1, totalEnemiesSpawned);
    EXPECT_EQ(minFramesBetweenEnemies, frameCount);
    EXPECT_EQ(700.0f, player->posY);

    const xdriver::Image shown = x.Capture(handle);
    ASSERT_EQ(800, shown.Width());
    ASSERT_EQ(800, shown.Height());
    EXPECT_EQ(xdriver::blue, shown.At(400, 750));
    EXPECT_EQ(xdriver::black, shown.At(400, 400));
    EXPECT_EQ(xdriver::black, shown.At(799, 0));
    int white = 0;
    for (int py = 0; py < shown.Height(); ++py) {
        for (int px = 0; px < shown.Width(); ++px) {
            if (shown.At(px, py) == xdriver::white) {
                ++white;
                ASSERT_TRUE(px < 400 && py < 80) << "white outside the score line at " << px << "," << py;
            }
        }
    }
    EXPECT_GT(white, 200) << "the score line's letters";

    // Above the player, exactly the score line for no points as the test draws it: at the top-left corner, size 50.
    sf::Text line = SfmlCompat::MakeText(font, "Points: 0/80", 50);
    line.setFillColor(sf::Color::White);
    const sf::Image expected = Drawing([&](sf::RenderTarget& target) { target.draw(line); });
    EXPECT_EQ(0, Compare(shown, expected, {0, 0, 799, 699}).count) << Compare(shown, expected, {0, 0, 799, 699});
}

// The first frames of a game from the program's own start. frameCount starts at 0, so the countdown has already run
// out in frame 1, which releases the first enemy; each minFramesBetweenEnemies (20) frames after it release the
// next: frames 1, 21, 41. Every enemy starts at enemyStartYpos (-500) and falls maxEnemySpeedY (10) in each update,
// the first in the frame that releases it. The first one's bottom edge comes down to the window's top in frame 45
// (-500 + 45 x 10 + 2 x 25 = 0), so until then each frame shows only the score line for no points and the player
// where it starts.
TEST_F(GameFrames, TheFirstFramesFromTheProgramsOwnStart)
{
    struct Row {
        int frame;  // frames run so far
        const char* what;
    };
    const Row rows[] = {
        {0, "the program's start, before any frame"},
        {1, "the first release, updated in its own frame"},
        {2, "the countdown running"},
        {20, "the last frame before the second release"},
        {21, "the second release"},
        {22, "two enemies falling"},
        {41, "the third release"},
        {45, "the first enemy's bottom edge on the window's top"},
    };
    ShowWindow();
    sf::CircleShape playerAtStart(static_cast<float>(playerSize));
    playerAtStart.setPosition({static_cast<float>(playerStartXpos), static_cast<float>(playerStartYpos)});
    playerAtStart.setFillColor(sf::Color::Blue);
    sf::Text noPoints = SfmlCompat::MakeText(font, "Points: 0/80", static_cast<unsigned>(standardFontSize));
    noPoints.setFillColor(sf::Color::White);
    const sf::Image expected = Drawing([&](sf::RenderTarget& target) {
        target.draw(playerAtStart);
        target.draw(noPoints);
    });

    int frame = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "after frame " << row.frame << ": " << row.what);
        for (; frame < row.frame; ++frame)
            Frame();
        // The program starts with nothing released and the countdown at 0; after that, one release in frame 1 and
        // one every minFramesBetweenEnemies frames, the countdown starting again from there.
        const int released = row.frame == 0 ? 0 : 1 + (row.frame - 1) / minFramesBetweenEnemies;
        const int framesLeft = row.frame == 0 ? 0 : minFramesBetweenEnemies - (row.frame - 1) % minFramesBetweenEnemies;
        EXPECT_EQ(released, totalEnemiesSpawned);
        EXPECT_EQ(framesLeft, frameCount) << "frames left until the next release";
        EXPECT_EQ(0, totalEnemiesPassed);
        EXPECT_EQ(0.0f, inputValue.x);
        EXPECT_EQ(0.0f, inputValue.y);
        if (row.frame == 0) {
            EXPECT_EQ(0u, programStart.enemies) << "enemies in the list as the program starts";
        }
        ASSERT_EQ(static_cast<std::size_t>(released), enemyList.size());
        for (std::size_t k = 0; k < enemyList.size(); ++k) {
            const int updates = row.frame - static_cast<int>(k) * minFramesBetweenEnemies;
            EXPECT_EQ(static_cast<float>(enemyStartYpos + maxEnemySpeedY * updates), enemyList[k]->posY)
                << "enemy " << k + 1 << " after " << updates << " updates";
        }
        EXPECT_EQ("Points: 0/80", ScoreString());
        EXPECT_EQ(static_cast<float>(playerStartXpos), player->posX);
        EXPECT_EQ(static_cast<float>(playerStartYpos), player->posY);
        if (row.frame > 0) {
            const Differences found = Compare(x.Capture(handle), expected, {0, 0, 799, 799});
            EXPECT_EQ(0, found.count) << found;
        }
    }
}

// In the pass, the score line goes down right after the enemy that scored, over the enemies before it and under
// those after it; the end of the frame draws it on top again.
TEST_F(GameFrames, AScoreLineDrawnMidPassLiesBetweenTheEnemiesBeforeAndAfterTheScorer)
{
    PlayerAtRest();
    // Both land in the top row, over the line's letters; the scorer falls out of view.
    Enemy& before = PlaceEnemy(0, -10);
    PlaceEnemy(50, 800);
    Enemy& after = PlaceEnemy(150, -10);
    const sf::Image drawn = Drawing([&](sf::RenderTarget& target) { EnemyPass(target, *player, scoreText); });
    ASSERT_EQ("Points: 1/80", ScoreString());
    ASSERT_EQ(0.0f, before.posY);
    ASSERT_EQ(0.0f, after.posY);

    const sf::Image expected = Drawing([&](sf::RenderTarget& target) {
        target.draw(before.shape);
        target.draw(scoreText);
        target.draw(after.shape);
    });
    const Differences found = Compare(FromLibrary(drawn), expected, {0, 0, 799, 799});
    EXPECT_EQ(0, found.count) << found;
}

TEST_F(GameFrames, EnemiesAreReleasedEveryTwentyFramesAndNoMoreThanAHundred)
{
    std::vector<int> releases;
    for (int frame = 1; frame <= 2400; ++frame) {
        const int before = totalEnemiesSpawned;
        Frame();
        if (totalEnemiesSpawned != before)
            releases.push_back(frame);
    }
    ASSERT_EQ(100u, releases.size());
    for (size_t i = 0; i < releases.size(); ++i)
        ASSERT_EQ(1 + 20 * static_cast<int>(i), releases[i]) << "release " << i + 1;
    EXPECT_EQ(1981, releases.back());
    EXPECT_EQ(100, totalEnemiesSpawned);
    EXPECT_EQ(minFramesBetweenEnemies, frameCount) << "the countdown stops with the last release";
}

TEST_F(GameFrames, HowManyAreAliveNeverShiftsARelease)
{
    // Every enemy is destroyed the moment it appears; the countdown goes on regardless.
    std::vector<int> releases;
    for (int frame = 1; frame <= 200; ++frame) {
        const int before = totalEnemiesSpawned;
        SpawningStep(spawnSource);
        if (totalEnemiesSpawned != before)
            releases.push_back(frame);
        enemyList.clear();
    }
    EXPECT_EQ((std::vector<int>{1, 21, 41, 61, 81, 101, 121, 141, 161, 181}), releases);
}

TEST_F(GameFrames, SpawnDrawsStayInTheirRangesAndReachEveryBound)
{
    std::set<float> speeds, masses, elasticities;
    for (int draw = 0; draw < 20000; ++draw) {
        frameCount = 0;
        totalEnemiesSpawned = 0;
        SpawningStep(spawnSource);
        const Enemy& enemy = *enemyList.back();
        speeds.insert(std::fabs(enemy.speed));
        masses.insert(enemy.rigidbody->mass);
        elasticities.insert(enemy.rigidbody->elasticity);
        EXPECT_EQ(375.0f, enemy.posX);
        EXPECT_EQ(-500.0f, enemy.posY);
        EXPECT_EQ(8.0f, enemy.rigidbody->maxSpeedX);
        EXPECT_EQ(10.0f, enemy.rigidbody->maxSpeedY);
        enemyList.clear();
    }
    EXPECT_EQ(200.0f, *speeds.begin());
    EXPECT_EQ(800.0f, *speeds.rbegin());
    EXPECT_EQ(601u, speeds.size());
    EXPECT_EQ(20.0f, *masses.begin());
    EXPECT_EQ(150.0f, *masses.rbegin());
    EXPECT_EQ(131u, masses.size());
    std::set<float> tenths;
    for (int i = 0; i <= 10; ++i)
        tenths.insert(static_cast<float>(i) / 10.0f);
    EXPECT_EQ(tenths, elasticities);
}

TEST_F(GameFrames, SameSeedReplaysTheSameGame)
{
    auto draws = [](SpawnSource source) {
        std::vector<float> values;
        for (int i = 0; i < 100; ++i) {
            frameCount = 0;
            totalEnemiesSpawned = 0;
            SpawningStep(source);
            values.push_back(std::fabs(enemyList.back()->speed));
            values.push_back(enemyList.back()->rigidbody->mass);
            values.push_back(enemyList.back()->rigidbody->elasticity);
        }
        enemyList.clear();
        return values;
    };
    EXPECT_EQ(draws(MakeSpawnSource(7)), draws(MakeSpawnSource(7)));
    EXPECT_NE(draws(MakeSpawnSource(7)), draws(MakeSpawnSource(8)));
}

TEST_F(GameFrames, CatchingRules)
{
    struct Case {
        const char* what;
        int centerX, centerY;  // the enemy's centre after its update
        bool hitBefore;
        bool caught;
    };
    // The player's centre is (400, 750), radius 50; an enemy's radius is 25. Its bottom must reach 700.
    const Case cases[] = {
        {"bottom a pixel above the line, right over the player", 400, 674, false, false},
        {"bottom exactly on the line, gap exactly the radius", 400, 675, false, true},
        {"beside the player, gap exactly the radius", 475, 750, false, true},
        {"beside the player, a pixel farther", 476, 750, false, false},
        {"diagonal, distance 74 after rounding down", 400 + 52, 750 - 53, false, true},
        {"already hit once", 400, 750, true, false},
        {"far to the left at the bottom", 100, 790, false, false},
        {"fallen out, just below the player", 400, 835, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameState();
        PlayerAtRest();
        Enemy& enemy = PlaceEnemy(static_cast<float>(c.centerX - 25), static_cast<float>(c.centerY - 25 - 10));
        enemy.hitPlayer = c.hitBefore;
        EnemyPass(window, *player, scoreText);
        ASSERT_EQ(c.centerX, enemy.centerX);
        ASSERT_EQ(c.centerY, enemy.centerY);
        EXPECT_EQ(c.caught || c.hitBefore, enemy.hitPlayer);
        EXPECT_EQ(!c.caught, enemy.awardsPoint);
        if (c.caught) {
            EXPECT_TRUE(enemy.markedForRemoval);
            EXPECT_EQ(1, totalEnemiesPassed);
            EXPECT_EQ(0, player->points);
        }
    }
}

// The player moves before the enemies are tested against it, and is drawn under them: an enemy is caught by where
// the player stands after this frame's move, not where it stood before. The player starts the frame centred at
// (400, 750), coasting with no key at a velocity the body keeps (0.016 x 0 is added, and 10 is the limit itself):
// 350 + 10 = 360, centre 410; or 350 - 10 = 340, centre 390. The enemy falls 10 to a centre at (x, 750). Radii 50
// and 25: caught when |x - player's centre x| - 25 <= 50.
TEST_F(GameFrames, EnemiesAreCaughtWhereThePlayerHasJustMoved)
{
    struct Case {
        const char* what;
        float velocity;
        int enemyCenterX;
        bool caught;
    };
    const Case cases[] = {
        {"standing still: 476 - 400 - 25 = 51", 0, 476, false},
        {"moving right: 476 - 410 - 25 = 41 (before its move: 51)", 10, 476, true},
        {"moving left: 475 - 390 - 25 = 60 (before its move: 50)", -10, 475, false},
    };
    ShowWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameState();
        player.reset(CreatePlayer());
        PlayerAtRest();
        player->rigidbody->velocity.x = c.velocity;
        const Enemy* placed = &PlaceEnemy(static_cast<float>(c.enemyCenterX - 25), 750 - 25 - 10);
        Frame();
        ASSERT_EQ(400 + static_cast<int>(c.velocity), player->centerX);
        // A caught enemy is counted without a point and gone by the end of the frame; the one released in this
        // frame is still far above.
        EXPECT_EQ(c.caught ? 1 : 0, totalEnemiesPassed);
        EXPECT_EQ(0, player->points);
        ASSERT_EQ(c.caught ? 1u : 2u, enemyList.size());
        if (c.caught) {
            // Where the two overlap, at x 451 to 459 on the row of their centres, the enemy lies on top.
            EXPECT_EQ(xdriver::red, x.Capture(handle).At(455, 750));
        } else {
            ASSERT_EQ(placed, enemyList.front().get());
            EXPECT_EQ(c.enemyCenterX, placed->centerX);
            EXPECT_EQ(750, placed->centerY);
            EXPECT_FALSE(placed->hitPlayer);
        }
    }
}

// With the server's autorepeat off, a held arrow key gives the game one press: the record keeps it, so the push
// goes on in every frame from the one that polls the press until another event comes. From rest, each frame adds
// 0.016 x (700 / 75) to the player's velocity while it is below the limit of 10; the body's worked values are
// 0.149333328 after one push, 0.298666656 after two, 9.85599899 after 66, and the 67th reaches 10.005332, set back
// to 10. Released before frame 68, the player coasts at 10.
TEST_F(GameFrames, AKeyHeldWithoutRepeatsPushesInEveryFrameUntilTheNextEvent)
{
    const std::map<int, float> worked = {{1, 0.149333328f}, {2, 0.298666656f}, {66, 9.85599899f}, {67, 10.0f}};
    ShowWindow();
    x.Focus(handle);
    x.SetAutoRepeat(false);
    Deliver();
    PollEvents(window, event, playArea);
    event = SfmlCompat::Event{};

    x.PressKey("Right");
    Deliver();
    float velocity = 0;
    for (int frame = 1; frame <= 67; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const float before = player->posX;
        Frame();
        velocity = 0.016f * (700.0f / 75.0f) + velocity;
        if (velocity > 10)
            velocity = 10;
        ASSERT_EQ(1.0f, player->input.x);
        ASSERT_EQ(velocity, player->rigidbody->velocity.x);
        if (worked.count(frame) != 0) {
            EXPECT_EQ(worked.at(frame), player->rigidbody->velocity.x);
        }
        ASSERT_GT(player->posX, before);
    }
    x.ReleaseKey("Right");
    Deliver();
    Frame();
    EXPECT_EQ(0.0f, player->input.x);
    EXPECT_EQ(10.0f, player->rigidbody->velocity.x) << "coasting";
    x.SetAutoRepeat(true);
}

TEST_F(GameFrames, AnEnemyFallingOutWhileTouchingThePlayerIsCaught)
{
    PlayerAtRest();
    // Its own update marks it fallen out and leaves its centre at (400, 835); a player centred 25 above
    // that touches it in the same frame.
    player->centerY = 810;
    Enemy& enemy = PlaceEnemy(375, 800);
    EnemyPass(window, *player, scoreText);
    EXPECT_TRUE(enemy.markedForRemoval);
    EXPECT_TRUE(enemy.hitPlayer);
    EXPECT_FALSE(enemy.awardsPoint);
    EXPECT_EQ(1, totalEnemiesPassed) << "counted once";
    EXPECT_EQ(0, player->points);
    EXPECT_EQ("Points: 0/80", ScoreString());
}

TEST_F(GameFrames, TwoEnemiesFinishingInOneFrameBothCountAndGo)
{
    PlayerAtRest();
    PlaceEnemy(50, 800);
    PlaceEnemy(400, 300);
    PlaceEnemy(700, 800);
    EnemyPass(window, *player, scoreText);
    EXPECT_EQ(2, totalEnemiesPassed);
    EXPECT_EQ(2, player->points);
    EXPECT_EQ("Points: 2/80", ScoreString());
    RemoveFinishedEnemies();
    ASSERT_EQ(1u, enemyList.size());
    EXPECT_EQ(310.0f, enemyList[0]->posY) << "the one still falling stays";
}

TEST_F(GameFrames, RemovalKeepsTheOrderOfTheRest)
{
    for (int i = 0; i < 6; ++i)
        PlaceEnemy(static_cast<float>(100 * i), 0).markedForRemoval = i % 2 == 0;
    RemoveFinishedEnemies();
    ASSERT_EQ(3u, enemyList.size());
    EXPECT_EQ(100.0f, enemyList[0]->posX);
    EXPECT_EQ(300.0f, enemyList[1]->posX);
    EXPECT_EQ(500.0f, enemyList[2]->posX);
}

TEST_F(GameFrames, ScoreLineCountsEveryPoint)
{
    PlayerAtRest();
    for (int point = 1; point <= 12; ++point) {
        PlaceEnemy(50, 800);
        EnemyPass(window, *player, scoreText);
        RemoveFinishedEnemies();
        EXPECT_EQ(ScoreLine(point), ScoreString());
    }
    EXPECT_EQ("Points: 12/80", ScoreString());
}

TEST_F(GameFrames, TheLastEnemyToFinishDecidesTheBanner)
{
    struct Case {
        const char* what;
        int pointsBefore;
        bool lastIsCaught;
        const char* words;
        xdriver::Banner banner;
    };
    using xdriver::Banner;
    const Case cases[] = {
        {"the 80th point on the last enemy", 79, false, "You win", Banner::win},
        {"the 79th point on the last enemy", 78, false, "You lose", Banner::lose},
        {"80 points and the last one caught", 80, true, "You win", Banner::win},
        {"79 points and the last one caught", 79, true, "You lose", Banner::lose},
        {"no points at all", 0, true, "You lose", Banner::lose},
    };
    ShowWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameState();
        totalEnemiesSpawned = totalEnemiesToSpawn;
        totalEnemiesPassed = totalEnemiesToSpawn - 1;
        player->points = c.pointsBefore;
        PlaceEnemy(c.lastIsCaught ? 375.0f : 50.0f, c.lastIsCaught ? 790.0f : 800.0f);
        Frame();
        EXPECT_EQ(totalEnemiesToSpawn, totalEnemiesPassed);
        EXPECT_EQ(c.words, ScoreString()) << "on the very frame the last enemy finishes";
        EXPECT_EQ(100u, scoreText.getCharacterSize());
        EXPECT_EQ(sf::Color::White, scoreText.getFillColor());

        const xdriver::Image shown = x.Capture(handle);
        int white = 0;
        for (int py = 0; py < shown.Height(); ++py) {
            for (int px = 0; px < shown.Width(); ++px)
                white += shown.At(px, py) == xdriver::white;
        }
        EXPECT_GT(white, 500) << "the words";
        // Every pixel the banner's colour but for the words in the top-left corner.
        EXPECT_EQ(c.banner, xdriver::ReadBanner(shown));

        // It stays: later frames draw it again, with nothing left to release or pass.
        Frames(3);
        EXPECT_EQ(c.words, ScoreString());
        EXPECT_TRUE(enemyList.empty());
        EXPECT_EQ(totalEnemiesToSpawn, totalEnemiesSpawned);
        SetUpScoreText(scoreText, font, *player);
    }
}

TEST_F(GameFrames, AWholeGameStandingStillEndsOnTheFrameTheHundredthFinishes)
{
    int frame = 0;
    int lastPassed = 0;
    int banner = 0;
    while (frame < 2500) {
        ++frame;
        Frame();
        if (totalEnemiesPassed == totalEnemiesToSpawn && banner == 0)
            banner = frame;
        if (banner == 0) {
            ASSERT_EQ(ScoreLine(player->points), ScoreString()) << "frame " << frame;
        } else {
            ASSERT_NE(std::string::npos, ScoreString().find("You ")) << "frame " << frame;
        }
        ASSERT_GE(totalEnemiesPassed, lastPassed);
        lastPassed = totalEnemiesPassed;
    }
    // The hundredth is released on frame 1981 and falls out in its 131st update unless caught earlier.
    EXPECT_GT(banner, 1981);
    EXPECT_LE(banner, 2111);
    EXPECT_EQ(player->points >= totalPointsNeeded ? "You win" : "You lose", ScoreString());
    EXPECT_EQ(100, totalEnemiesSpawned);
    EXPECT_EQ(700.0f, player->posY);
}

TEST_F(GameFrames, AllHundredFallingOutWinsAndAllCaughtLoses)
{
    struct Case {
        const char* what;
        bool chases;  // the player jumps under the lowest enemy before every frame
        int points;
        const char* words;
    };
    const Case cases[] = {{"a player out of reach", false, 100, "You win"}, {"a player under every enemy", true, 0, "You lose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameState();
        player.reset(CreatePlayer());
        SetUpScoreText(scoreText, font, *player);
        if (!c.chases)
            player->posY = 100000;
        int frame = 0;
        while (totalEnemiesPassed < totalEnemiesToSpawn && frame < 3000) {
            if (c.chases && !enemyList.empty())
                player->posX = enemyList.front()->posX - 25;
            ++frame;
            Frame();
        }
        EXPECT_EQ(c.points, player->points);
        EXPECT_EQ(c.words, ScoreString());
        if (!c.chases) {
            EXPECT_EQ(2111, frame) << "the hundredth falls out in its 131st update";
        }
    }
}

// Steering from real key presses and pointer moves through the X server, a frame at a time.
TEST_F(GameFrames, TheLastPolledEventSteers)
{
    enum Action { PressLeft, ReleaseLeft, PressRight, ReleaseRight, PressSpace, ReleaseSpace, MovePointer, MoveOutside };
    struct Step {
        std::vector<Action> actions;  // sent before the frame polls
        float input;                  // what the player is given in that frame
    };
    struct Case {
        const char* what;
        std::vector<Step> frames;
    };
    const Case cases[] = {
        {"no event ever", {{{}, 0}, {{}, 0}, {{}, 0}}},
        {"Left held across frames without events", {{{PressLeft}, -1}, {{}, -1}, {{}, -1}, {{ReleaseLeft}, 0}}},
        {"Right held", {{{PressRight}, 1}, {{}, 1}, {{ReleaseRight}, 0}, {{}, 0}}},
        {"Left, then the pointer moves", {{{PressLeft}, -1}, {{MovePointer}, 0}, {{}, 0}, {{ReleaseLeft}, 0}}},
        // Leaving the window is an event; moving about elsewhere on the screen is none of the window's.
        {"Left, with the pointer moving outside the window",
         {{{MoveOutside}, 0}, {{PressLeft}, -1}, {{MoveOutside}, -1}, {{MoveOutside, MoveOutside}, -1},
          {{ReleaseLeft}, 0}}},
        {"Right while Left is held, then a release",
         {{{PressLeft}, -1}, {{PressRight}, 1}, {{}, 1}, {{ReleaseLeft}, 0}, {{ReleaseRight}, 0}}},
        {"another key", {{{PressSpace}, 0}, {{ReleaseSpace, PressLeft}, -1}, {{PressSpace}, 0}}},
        {"press and release in one frame", {{{PressLeft, ReleaseLeft}, 0}, {{}, 0}}},
        {"Left then Right in one frame", {{{PressLeft, PressRight}, 1}, {{ReleaseLeft, ReleaseRight}, 0}}},
    };

    ShowWindow();
    x.Focus(handle);
    int pointer = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drain the focus change and anything else pending, then start from a fresh record.
        x.ReleaseHeldKeys();
        Deliver();
        PollEvents(window, event, playArea);
        event = SfmlCompat::Event{};
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame + 1);
            for (Action action : c.frames[frame].actions) {
                switch (action) {
                case PressLeft: x.PressKey("Left"); break;
                case ReleaseLeft: x.ReleaseKey("Left"); break;
                case PressRight: x.PressKey("Right"); break;
                case ReleaseRight: x.ReleaseKey("Right"); break;
                case PressSpace: x.PressKey("space"); break;
                case ReleaseSpace: x.ReleaseKey("space"); break;
                case MovePointer: x.MovePointer(handle, pointer += 7, 400); break;
                case MoveOutside: x.MovePointer(handle, -(pointer += 7), 400); break;
                }
            }
            Deliver();
            PollEvents(window, event, playArea);
            PlayerStep(window, event, *player);
            EXPECT_EQ(c.frames[frame].input, player->input.x);
            EXPECT_EQ(0.0f, player->input.y);
            EXPECT_EQ(0.0f, inputValue.x) << "reset after every player step";
        }
    }
}

TEST_F(GameFrames, ACloseRequestAmongOtherEventsStillCloses)
{
    ShowWindow();
    x.Focus(handle);
    x.PressKey("Left");
    x.ReleaseKey("Left");
    x.MovePointer(handle, 10, 10);
    x.RequestClose(handle);
    x.PressKey("Right");
    x.ReleaseKey("Right");
    Deliver();
    Frame();
    EXPECT_FALSE(window.isOpen());
    // Nothing is polled from a closed window: the record keeps the close request.
    EXPECT_TRUE(SfmlCompat::IsClosed(event));
}

// What a test does to the game's window before a frame.
using WindowChange = std::function<void(sf::RenderWindow&, PlayArea&)>;

// A whole game of its own, seeded as every other, in a window opened for a desktop of this size and changed before
// the frames named: the state after every frame, and the window as it ends.
struct Played {
    std::vector<std::string> states;
    sf::Vector2u windowSize;
    sf::FloatRect viewport;
    int finished;  // enemies, by the end
};

Played Play(const sf::Font& font, sf::Vector2u desktop, const std::map<int, WindowChange>& changes, int frames)
{
    GameSession session(font, seed);
    PlayArea playArea = GamePlayArea();
    playArea.frameRate = 0;
    sf::RenderWindow window;
    playArea.Open(window, desktop);
    Played played;
    for (int frame = 1; frame <= frames; ++frame) {
        if (const auto change = changes.find(frame); change != changes.end())
            change->second(window, playArea);
        // The frame as RunFrame runs it, but for each new enemy's side: it comes from a random device of the
        // enemy's own, which no seed replays, so every enemy here is pushed to the right.
        PollEvents(window, session.event, playArea);
        window.clear(sf::Color(0, 0, 0, 255));
        PlayerStep(window, session.event, *session.player);
        const int released = totalEnemiesSpawned;
        SpawningStep(session.spawnSource);
        if (totalEnemiesSpawned > released)
            enemyList.back()->speed = std::fabs(enemyList.back()->speed);
        EnemyPass(window, *session.player, session.scoreText);
        RemoveFinishedEnemies();
        EndOfGameStep(window, *session.player, session.scoreText);
        window.draw(session.scoreText);
        window.display();
        played.states.push_back(GameState(*session.player));
    }
    played.windowSize = window.getSize();
    played.viewport = window.getView().getViewport();
    played.finished = totalEnemiesPassed;
    return played;
}

// The game's state depends on nothing of its window: started on a small or a 4K screen, resized, or made fullscreen
// and back mid-game, it plays frame by frame as in the plain 800 x 800 window, while the window shows the play area
// square and whole at each size.
TEST_F(GameFrames, TheSameGameAtEveryWindowSize)
{
    const auto resize = [](unsigned width, unsigned height) -> WindowChange {
        return [=](sf::RenderWindow& window, PlayArea&) { window.setSize({width, height}); };
    };
    const WindowChange toggle = [](sf::RenderWindow& window, PlayArea& playArea) { playArea.ToggleFullscreen(window); };
    struct Case {
        const char* what;
        sf::Vector2u desktop;
        std::map<int, WindowChange> changes;
        sf::Vector2u windowAtEnd;
    };
    const Case cases[] = {
        {"started on a 1366 x 768 screen", {1366, 768}, {}, {668, 668}},
        {"started on a 4K screen", {3840, 2160}, {}, {1600, 1600}},
        {"resized mid-game", {1920, 1080}, {{150, resize(1000, 700)}, {300, resize(300, 900)}}, {300, 900}},
        {"fullscreen and back mid-game", {1920, 1080}, {{200, toggle}, {400, toggle}}, {800, 800}},
    };
    // Past the first points, and every window change above.
    const int frames = 600;
    const Played plain = Play(font, {1920, 1080}, {}, frames);
    ASSERT_EQ(sf::Vector2u(800, 800), plain.windowSize);
    ASSERT_GT(plain.finished, 0) << "nothing finished: the comparison would miss scoring";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played played = Play(font, c.desktop, c.changes, frames);
        for (int frame = 0; frame < frames; ++frame)
            ASSERT_EQ(plain.states[frame], played.states[frame]) << "after frame " << frame + 1;
        EXPECT_EQ(c.windowAtEnd, played.windowSize);
        EXPECT_EQ(Letterbox({800, 800}, c.windowAtEnd), played.viewport);
    }
}

// F11 from the keyboard: a press makes the game fullscreen and, like every event but an arrow key's press, ends a
// push; a second press while the key is still down (a repeat) changes nothing; the next press after its release
// brings back the window the game had.
TEST_F(GameFrames, F11TogglesFullscreenAndEndsAPush)
{
    ShowWindow();
    x.Focus(handle);
    // The server's own repeats of a key held this long (emulated, seconds) would come as a release and a press
    // where the library cannot pair them: the one repeat here is the test's.
    x.SetAutoRepeat(false);
    x.PressKey("Left");
    Deliver();
    Frame();
    ASSERT_EQ(-1.0f, player->input.x);

    x.PressKey("F11");
    Deliver();
    Frame();
    EXPECT_EQ(0.0f, player->input.x) << "F11 ended no push";
    ASSERT_TRUE(playArea.fullscreen);
    EXPECT_EQ(SfmlCompat::DesktopSize(), window.getSize());
    EXPECT_EQ(Letterbox({800, 800}, window.getSize()), window.getView().getViewport());

    // The library made a new window for it, which takes the keyboard focus itself.
    handle = SfmlCompat::NativeHandle(window);
    ASSERT_TRUE(xdriver::PollUntil([&] { return x.IsShown(handle) && x.HasFocus(handle); }, xdriver::Limit(5s)))
        << "the fullscreen window never showed with the focus";
    x.PressKey("F11");
    Deliver();
    Frame();
    EXPECT_TRUE(playArea.fullscreen) << "a repeat of F11 toggled";

    x.ReleaseKey("F11");
    x.PressKey("F11");
    Deliver();
    Frame();
    EXPECT_FALSE(playArea.fullscreen);
    EXPECT_EQ(sf::Vector2u(800, 800), window.getSize());
    EXPECT_EQ(SfmlCompat::Rect(0, 0, 1, 1), window.getView().getViewport());
    x.ReleaseHeldKeys();
    x.SetAutoRepeat(true);
}
