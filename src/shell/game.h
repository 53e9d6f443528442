#pragma once

#include "display/display.h"
#include "pda/pda_screen.h"
#include "platform/platform.h"
#include "shell/frame_clock.h"
#include "shell/input_devices.h"
#include "shell/sound_cues.h"
#include "world/rules.h"
#include "world/vector_math.h"

#include <cstdint>
#include <memory>

namespace failsafe {

class DataFolder;
class Renderer;
class World;

enum class GameMode : std::int32_t { Playing = 0, PdaShown = 1, PdaOpening = 2, PdaClosing = 3 };

// Slide units per tick at slide position s: fast at first, settling near 720.
float slideSpeed(float s);

inline constexpr float kMaxFrameTime = 0.033333335f; // 1/30 second

// The step a frame takes for the seconds the clock measured.
float frameTimeOf(double elapsedSeconds);
inline constexpr float kStartAngle = kHalfPi; // facing lower y
inline constexpr Vec2 kStartPosition{50.5f, 50.5f};
// From here on the selected page is fully open.
inline constexpr float kPageOpenSlide = 720.0f;

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // World, renderer (with the display), input and clock; false on the first step
    // that fails, which has said on stderr what failed.
    // The picture is drawn at the given shape; the game's rules never see it.
    bool init(Platform& platform, const DataFolder& data, const RenderShape& shape = {});
    // One turn of the main loop; false when the program is to end.
    bool frame();
    // The platform the game was started on, which it hands to each part it drives.
    Platform& host() const { return *platform; }

    bool updatePlaying(float dt);
    void updatePdaNavigation(float t);

    GameMode mode = GameMode::Playing;
    float fadeLevel = 0.0f;
    PdaView pdaView{};
    std::int32_t slideDirection = 0;
    float keyRepeatTimer = 0.0f;
    float slidePosition = 0.0f;
    FrameClock clock{};
    float angle = kStartAngle;
    float angularVelocity = 0.0f; // radians per 1/60 second
    Vec2 velocity{};              // map units per 1/60 second
    Vec2 position = kStartPosition;
    bool firing = false;
    float fireCooldown = 0.0f; // ticks
    float health = kFullHealth;
    float brightness = 1.0f;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<World> world;
    std::unique_ptr<InputDevices> input;
    SoundCues soundCues;

private:
    bool advanceFrame();
    void handleEscape();
    bool updatePdaOpening(float t);
    bool updatePdaShown(float t);
    bool updatePdaClosing(float t);
    void enterPda();
    void recomputeMapBounds();
    void updateWeapon(float dt);
    void useSquareAhead();
    void steer(float dt, std::int32_t mouseMotion);
    void fadeOutAfterDeath(float dt);
    void navigateOpenPage(float t);
    void navigateTabColumn(float t);
    bool keyDown(std::int32_t virtualKey) const { return platform->keyDown(virtualKey); }
    void showPda(std::int32_t slide, float textAdvance);

    // Kept here alone: the renderer, the input and the clock are handed it.
    Platform* platform = nullptr;
    // Set at the Escape press, so that the entry set-up runs once per opening at any
    // frame rate.
    bool pdaEntryPending = false;
};

// One turn of every loop that drives the game, the desktop's and the browser's
// alike: what the window system has sent, then one frame. False when the game is
// to end.
bool stepGame(Game& game);

// Runs turns back to back until one says the game is to end.
void runMainLoop(Game& game);

} // namespace failsafe
