// What the game plays: the effects of real frames on the headless platform, where
// they come from, and how a source is placed for the listener.
#include "shell/game_fixture.h"
#include "shell/sound_cues.h"

#include <cmath>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using test::kSixtieth;

// One played effect as the runner prints it: "door-open@50,49".
std::string describe(const PlayedSound& sound) {
    char text[96];
    std::snprintf(text, sizeof text, "%s@%g,%g", soundEffectName(sound.effect),
                  static_cast<double>(sound.where.x), static_cast<double>(sound.where.y));
    return text;
}

class SoundCuesInGame : public test::GameFixture {
protected:
    // Runs frames and gathers what each played, checking on the way that the
    // platform got exactly those calls.
    void play(std::int32_t frames) {
        for (std::int32_t i = 0; i < frames; ++i) {
            platform.clearSoundCalls();
            runFrame();
            ++frameNumber;
            const SoundCues& cues = game->soundCues;
            ASSERT_EQ(platform.soundCallCount(), cues.playedCount());
            for (std::int32_t k = 0; k < cues.playedCount(); ++k) {
                EXPECT_EQ(platform.soundCall(k).effect, cues.played(k).effect);
                EXPECT_EQ(platform.soundCall(k).pan, cues.played(k).placement.pan);
                EXPECT_EQ(platform.soundCall(k).volume, cues.played(k).placement.volume);
                heard.push_back(describe(cues.played(k)));
                heardAtFrame.push_back(frameNumber);
            }
        }
    }

    void holdKey(std::int32_t key, std::int32_t frames) {
        platform.setKey(key, true);
        play(frames);
        platform.setKey(key, false);
    }

    // The effects heard so far whose names start with one of the prefixes.
    std::vector<std::string> heardOf(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> picked;
        for (const std::string& sound : heard) {
            for (const char* prefix : prefixes) {
                if (sound.rfind(prefix, 0) == 0) {
                    picked.push_back(sound);
                }
            }
        }
        return picked;
    }

    std::vector<std::string> heard;
    std::vector<std::int32_t> heardAtFrame;
    std::int32_t frameNumber = 0;
};

// A closed room around the start square (50, 50) with one square ahead of it, at
// (50, 49), holding `ahead`.
std::vector<std::uint8_t> roomWithAhead(const char* aheadRow) {
    return test::mapCodes({"#####", aheadRow, "#...#", "#...#", "#####"}, 48, 48);
}

TEST_F(SoundCuesInGame, NothingIsPlayedWhileNothingHappens) {
    ASSERT_TRUE(start(test::emptyRoom()));
    play(300);
    // Walking and turning in an empty room is silent too.
    platform.addMouseMotion(120);
    holdKey(VkW, 60);
    holdKey(VkD, 60);
    play(60);
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(SoundCuesInGame, ADoorOpensThenClosesThenComesToRestAtItsSquare) {
    ASSERT_TRUE(start(roomWithAhead("##-##")));
    holdKey(VkSpace, 1);
    play(400);
    const std::vector<std::string> expected = {"door-open@50,49", "door-close@50,49", "door-shut@50,49"};
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(heardAtFrame.size(), 3u);
    // It rests open for 150 door updates once fully open, and shuts when down again.
    EXPECT_GT(heardAtFrame[1] - heardAtFrame[0], 150);
    EXPECT_GT(heardAtFrame[2], heardAtFrame[1]);
    // Holding Space at a door already moving starts nothing new.
    heard.clear();
    holdKey(VkSpace, 1);
    holdKey(VkSpace, 60);
    EXPECT_EQ(heard, std::vector<std::string>{"door-open@50,49"});
}

TEST_F(SoundCuesInGame, FourHitsGiveThreeHitsAndOneDeathAndTheCorpseIsSilent) {
    // A creature five squares ahead, walking into the player's fire.
    ASSERT_TRUE(start(
        test::mapCodes({"#####", "#.M.#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}, 48, 44)));
    platform.setButton(true);
    play(300);
    platform.setButton(false);
    const std::vector<std::string> wounds = heardOf({"hit@", "death@"});
    ASSERT_EQ(wounds.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(wounds[i].rfind("hit@", 0), 0u) << wounds[i];
    }
    EXPECT_EQ(wounds[3].rfind("death@", 0), 0u) << wounds[3];
    // The player fired on after the death: the shots are heard, the corpse is not.
    EXPECT_GE(heardOf({"shot@"}).size(), 6u);
    EXPECT_LE(world().actors[1]->health, 0.0f);
}

TEST_F(SoundCuesInGame, ALockedDoorRefusesOncePerPressBeforeEmergencyPower) {
    ASSERT_TRUE(start(roomWithAhead("##=##")));
    holdKey(VkSpace, 45);
    EXPECT_EQ(heard, std::vector<std::string>{"refused@50,49"});
    play(1);
    holdKey(VkSpace, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"refused@50,49", "refused@50,49"}));
    EXPECT_EQ(world().cellAt(50, 49).doorClosure, 255.0f) << "refused and closed";
}

TEST_F(SoundCuesInGame, TheEmergencySwitchGivesTheClunkThePowerAndTheRadioOnce) {
    ASSERT_TRUE(start(roomWithAhead("##E##")));
    holdKey(VkSpace, 1);
    const std::vector<std::string> expected = {"switch@50,49", "power-up@50,49", "radio@50,49"};
    EXPECT_EQ(heard, expected);
    // The power and the radio are the whole complex's: heard at the centre, in full.
    const SoundCues& cues = game->soundCues;
    ASSERT_EQ(cues.playedCount(), 3);
    EXPECT_EQ(cues.played(1).placement.pan, 0.0f);
    EXPECT_EQ(cues.played(1).placement.volume, 1.0f);
    // A thrown switch stays thrown, and silent.
    holdKey(VkSpace, 30);
    EXPECT_EQ(heard, expected);
}

TEST_F(SoundCuesInGame, TheSelfDestructGivesTheAlarmTheExplosionAndTheLastMessage) {
    ASSERT_TRUE(start(roomWithAhead("##X##")));
    holdKey(VkSpace, 1);
    const std::vector<std::string> expected = {"switch@50,49", "alarm@50,49", "explosion@50,49",
                                               "radio@50,49"};
    EXPECT_EQ(heard, expected);
}

TEST_F(SoundCuesInGame, ThePdaChirpsInAndOutAndTicksForEveryCharacterTyped) {
    ASSERT_TRUE(start(test::emptyRoom()));
    holdKey(VkEscape, 1);
    play(120);
    ASSERT_EQ(game->mode, GameMode::PdaShown);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "pda-in@50.5,50.5");
    // The radio page types a character every few frames, each with its own tick.
    const std::int32_t typed = truncToInt(game->pdaView.typeProgress);
    EXPECT_GT(typed, 5);
    EXPECT_EQ(heardOf({"key@"}).size(), static_cast<std::size_t>(typed));
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(typed) + 1) << "nothing else plays";

    // The page slides out and back in with Enter, and the PDA out with Escape.
    heard.clear();
    holdKey(VkReturn, 1);
    play(60);
    holdKey(VkReturn, 1);
    play(2);
    EXPECT_EQ(heardOf({"pda-"}), (std::vector<std::string>{"pda-out@50.5,50.5", "pda-in@50.5,50.5"}));
    heard.clear();
    play(120);
    holdKey(VkEscape, 1);
    play(120);
    ASSERT_EQ(game->mode, GameMode::Playing);
    EXPECT_EQ(heardOf({"pda-"}), std::vector<std::string>{"pda-out@50.5,50.5"});
}

TEST_F(SoundCuesInGame, ACreatureClosingInGrowlsAtMostEveryFourSeconds) {
    // Nine squares up a corridor: it walks for eight seconds, then stands at the
    // player's side, and a standing creature keeps quiet.
    ASSERT_TRUE(start(test::mapCodes(
        {"###", "#M#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}, 49, 40)));
    play(60 * 14);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].rfind("growl@50.5,", 0), 0u) << heard[0];
    EXPECT_NEAR(heardAtFrame[1] - heardAtFrame[0], 240, 1);
    EXPECT_LT(heardAtFrame[1], 8 * 60) << "still walking";
}

TEST(SoundPlacement, PansByBearingAndFadesWithDistance) {
    struct Case {
        const char* name;
        Vec2 source;
        float angle;
        float pan;
        float volume;
    };
    const Vec2 listener{50.5f, 50.5f};
    const float north = 1.5707964f; // facing lower y
    // Volume is the square of the nearness, 1 - distance / 24.
    const auto at = [](float distance) { return (1.0f - distance / 24.0f) * (1.0f - distance / 24.0f); };
    const float near4 = at(4.0f);
    const std::vector<Case> cases = {
        {"ahead", {50.5f, 46.5f}, north, 0.0f, near4},
        {"to the right", {54.5f, 50.5f}, north, 1.0f, near4},
        {"to the left", {46.5f, 50.5f}, north, -1.0f, near4},
        {"behind", {50.5f, 54.5f}, north, 0.0f, near4},
        {"right when facing east", {50.5f, 54.5f}, 0.0f, 1.0f, near4},
        {"ahead and right, halfway", {52.5f, 48.5f}, north, 0.70710677f, at(2.8284271f)},
        {"beside the listener: near the centre", {50.75f, 50.5f}, north, 0.25f, at(0.25f)},
        {"where the listener stands", {50.5f, 50.5f}, north, 0.0f, 1.0f},
        {"at the edge of hearing", {50.5f, 26.5f}, north, 0.0f, 0.0f},
        {"beyond it", {90.5f, 50.5f}, north, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundPlacement placement = placeSound(listener, c.angle, c.source);
        EXPECT_NEAR(placement.pan, c.pan, 1e-5f);
        EXPECT_NEAR(placement.volume, c.volume, 1e-5f);
    }
}

TEST(GameEvents, AFullFrameDropsWhatComesPastItsCapacity) {
    GameEventList events;
    for (std::int32_t i = 0; i < GameEventList::kCapacity + 5; ++i) {
        events.add(GameEvent::ShotFired, Vec2{static_cast<float>(i), 0.0f});
    }
    ASSERT_EQ(events.size(), GameEventList::kCapacity);
    EXPECT_EQ(events[GameEventList::kCapacity - 1].where.x, static_cast<float>(GameEventList::kCapacity - 1));
    events.clear();
    EXPECT_EQ(events.size(), 0);
    events.addAtSquare(GameEvent::DoorOpening, cellIndex(50, 39), kGridSize);
    EXPECT_EQ(events[0].where.x, 50.0f);
    EXPECT_EQ(events[0].where.y, 39.0f);
    EXPECT_TRUE(events[0].onSquare);
}

} // namespace
} // namespace failsafe
