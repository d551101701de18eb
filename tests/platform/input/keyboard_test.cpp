// The polled keyboard fed by injected key events: the release rule, -1, a failed examination
// and the set-1 scan-code table.
#include "platform/input/input.h"
#include "platform/input/scan_codes.h"
#include "tests/platform/screen/screen_test_support.h"

#include <string>
#include <vector>

namespace {

// Each test starts with the keyboard initialised on the window that WindowScreenTest has opened.
// SetUp calls the base class first because init_keyboard returns 0 when no screen service is
// running, as NeedsTheScreenService checks. TearDown releases in the reverse order.
class KeyboardTest : public WindowScreenTest {
  protected:
    void SetUp() override {
        WindowScreenTest::SetUp();
        ASSERT_EQ(init_keyboard(), 1);
    }
    void TearDown() override {
        release_keyboard();
        WindowScreenTest::TearDown();
    }
};

// One frame of a script: key events before the examination, then queries with their results.
struct Frame {
    // Key changes as push_key takes them, pressed when the flag is true. They are queued, and take
    // effect only at the examination that follows in the loop.
    std::vector<std::pair<SDL_Scancode, bool>> events;
    // The queries run in order, and the order matters because a query that returns 1 clears the
    // flag. In the first script, key_s answers 1 and then 0 in the same frame.
    std::vector<std::pair<int, int>> queries; // scan code, expected key_released
};

struct Script {
    const char* name;
    std::vector<Frame> frames;
};

// A key press as the desktop sends it: a first press or a repeat, with the modifiers held.
void key_event(SDL_Scancode key, bool repeat, uint16_t mod) {
    // The event is built by hand rather than through push_key so that a test can set the repeat
    // flag and the modifier mask, which key_presses and key_press_in_order read back.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// The scripts show a release counting only for a code that was queried while the key was down at
// an examination, either by its own code or by -1. A query of -1 arms every held key and answers
// for any of them, as the fourth script traces. A key pressed and let go between two examinations
// is never seen down, so it never counts.
TEST_F(KeyboardTest, ReleaseCountsOnceAfterAKeySeenDownIsLetGo) {
    const auto S = SDL_SCANCODE_S;
    const auto M = SDL_SCANCODE_M;
    const Script scripts[] = {
        {"held over frames, then let go",
         {{{{S, true}}, {{key_s, 0}}},
          {{}, {{key_s, 0}}},
          {{}, {{key_s, 0}}},
          {{{S, false}}, {{key_s, 1}, {key_s, 0}}},
          {{}, {{key_s, 0}}}}},
        {"never queried while down", {{{{S, true}}, {{key_m, 0}}}, {{{S, false}}, {{key_s, 0}}}}},
        {"pressed and let go between examinations",
         {{{{S, true}, {S, false}}, {{key_s, 0}}}, {{}, {{key_s, 0}}}}},
        {"-1 sees any key and clears its flag",
         {{{{S, true}, {M, true}}, {{-1, 0}}},
          {{{S, false}}, {{-1, 1}, {key_s, 0}, {key_m, 0}}},
          {{{M, false}}, {{key_m, 1}, {-1, 0}}}}},
        {"each code keeps its own flag",
         {{{{S, true}, {M, true}}, {{key_s, 0}}},
          {{{S, false}, {M, false}}, {{key_m, 0}, {key_s, 1}}}}},
        {"codes out of range", {{{{S, true}}, {{255, 0}, {256, 0}, {-2, 0}, {key_s, 0}}}}},
    };
    // Each script starts from a freshly initialised keyboard, so no flag armed by one script leaks
    // into the next.
    for (const Script& script : scripts) {
        release_keyboard();
        ASSERT_EQ(init_keyboard(), 1);
        for (size_t f = 0; f < script.frames.size(); ++f) {
            for (auto [key, down] : script.frames[f].events) push_key(key, down);
            ASSERT_EQ(examine_keyboard(), 1);
            for (auto [code, expected] : script.frames[f].queries)
                EXPECT_EQ(key_released(code), expected)
                    << script.name << ", frame " << f << ", code " << code;
        }
        // Any key a script left held is let go, so the next script does not begin with S or M
        // already down.
        for (SDL_Scancode key : {S, M}) push_key(key, false);
    }
}

// The release of Escape arrives in the same batch as the focus loss, so the failed examination
// sees both. While it fails, every query answers 0, -1 included. The armed flag is kept and
// reported after the next successful examination.
TEST_F(KeyboardTest, AFailedExaminationGivesZeroUntilTheNextSucceeds) {
    push_key(SDL_SCANCODE_ESCAPE, true);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_pushed(key_escape), 1);
    EXPECT_EQ(key_released(key_escape), 0);

    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    push_key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(examine_keyboard(), 0);
    EXPECT_EQ(key_released(key_escape), 0);
    EXPECT_EQ(key_released(-1), 0);

    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_released(key_escape), 1) << "the flag survived the failed frame";
}

// key_presses counts only the presses of the latest examination. A second argument of 1 includes
// the desktop's repeats, and a third argument of 1 counts only presses made with Shift.
TEST_F(KeyboardTest, PressesCountTapsRepeatsAndShiftOfOneExamination) {
    // A tap let go before the examination still counts as a press.
    push_key(SDL_SCANCODE_UP, true);
    push_key(SDL_SCANCODE_UP, false);
    ASSERT_EQ(examine_keyboard(), 1);
    // The tap counts as a press, but key_pushed reports 0 because Up is already up when the
    // examination runs.
    EXPECT_EQ(key_presses(key_up, 0), 1);
    EXPECT_EQ(key_pushed(key_up), 0);

    // The desktop's repeats count only when asked for; each examination starts from nothing.
    key_event(SDL_SCANCODE_RIGHT, false, KMOD_NONE);
    key_event(SDL_SCANCODE_RIGHT, true, KMOD_NONE);
    key_event(SDL_SCANCODE_RIGHT, true, KMOD_NONE);
    ASSERT_EQ(examine_keyboard(), 1);
    // The first RIGHT event is the press and the other two are repeats, so the count is 1 without
    // repeats and 3 with them.
    EXPECT_EQ(key_presses(key_right, 0), 1);
    EXPECT_EQ(key_presses(key_right, 1), 3);
    // Up's tap belonged to the previous examination, so it has already been cleared.
    EXPECT_EQ(key_presses(key_up, 1), 0);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_presses(key_right, 1), 0);

    // Shift+Tab is told from Tab; keypad Enter from Enter.
    key_event(SDL_SCANCODE_TAB, false, KMOD_LSHIFT);
    key_event(SDL_SCANCODE_KP_ENTER, false, KMOD_NONE);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_presses(key_tab, 0), 1);
    // The third argument restricts the count to shifted presses. Tab counts because it was sent
    // with KMOD_LSHIFT.
    EXPECT_EQ(key_presses(key_tab, 0, 1), 1);
    // Keypad Enter has its own set-1 code, 156 against Return's 28 in the table below, so Return
    // sees no press.
    EXPECT_EQ(key_presses(key_pad_enter, 0), 1);
    EXPECT_EQ(key_presses(key_return, 0), 0);
    // Unlike key_released, key_presses treats -1 as out of range rather than as "any key", just as
    // it does 256.
    EXPECT_EQ(key_presses(-1, 1), 0);
    EXPECT_EQ(key_presses(256, 1), 0);

    // Presses made while the window lacks the focus are dropped.
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    key_event(SDL_SCANCODE_DOWN, false, KMOD_NONE);
    EXPECT_EQ(examine_keyboard(), 0);
    // The press made without the focus is missing from both the failed examination and the next
    // successful one.
    EXPECT_EQ(key_presses(key_down, 1), 0);
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_presses(key_down, 1), 0);
    for (SDL_Scancode key :
         {SDL_SCANCODE_RIGHT, SDL_SCANCODE_TAB, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_DOWN})
        push_key(key, false);
}

// key_press_in_order(i, &shifted) returns the code of the i-th press and sets shifted to 1 or 0.
// Past the last press it returns 0 and sets shifted to -1. Because the unknown key is left out,
// Tab sits at index 3 and index 4 is the end.
TEST_F(KeyboardTest, PressesOfOneExaminationKeepTheirOrder) {
    // Repeats are in the list; a key without a set-1 code is left out.
    key_event(SDL_SCANCODE_UP, false, KMOD_NONE);
    key_event(SDL_SCANCODE_RIGHT, false, KMOD_NONE);
    key_event(SDL_SCANCODE_RIGHT, true, KMOD_NONE);
    key_event(SDL_SCANCODE_UNKNOWN, false, KMOD_NONE);
    key_event(SDL_SCANCODE_TAB, false, KMOD_RSHIFT);
    ASSERT_EQ(examine_keyboard(), 1);
    const std::pair<int, int> expected[] = {
        {key_up, 0}, {key_right, 0}, {key_right, 0}, {key_tab, 1}, {0, -1}};
    for (int i = 0; i < 5; ++i) {
        int shifted = -1;
        EXPECT_EQ(key_press_in_order(i, &shifted), expected[i].first) << i;
        EXPECT_EQ(shifted, expected[i].second) << i;
    }
    // A negative index returns 0, and the shifted pointer may be omitted.
    EXPECT_EQ(key_press_in_order(-1), 0);

    // The list is the last examination's; a frame's presses past its room still count.
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_press_in_order(0), 0);
    // The first event is a fresh press and the other 69 are repeats.
    for (int i = 0; i < 70; ++i) key_event(SDL_SCANCODE_DOWN, i > 0, KMOD_NONE);
    ASSERT_EQ(examine_keyboard(), 1);
    // The list holds 64 entries, indices 0 to 63. key_presses still counts all 70 presses.
    EXPECT_EQ(key_press_in_order(63), key_down);
    EXPECT_EQ(key_press_in_order(64), 0);
    EXPECT_EQ(key_presses(key_down, 1), 70);

    // None while the window lacks the focus.
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    key_event(SDL_SCANCODE_LEFT, false, KMOD_NONE);
    EXPECT_EQ(examine_keyboard(), 0);
    EXPECT_EQ(key_press_in_order(0), 0);
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(examine_keyboard(), 1);
    EXPECT_EQ(key_press_in_order(0), 0) << "a press made without the focus came back";
    for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_TAB,
                             SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT})
        push_key(key, false);
}

// Without the WindowScreenTest fixture there is no screen, so init_keyboard fails. Examination
// then fails, and queries answer 0.
TEST(KeyboardService, NeedsTheScreenService) {
    EXPECT_EQ(init_keyboard(), 0);
    EXPECT_EQ(examine_keyboard(), 0);
    EXPECT_EQ(key_released(-1), 0);
}

TEST(ScanCodes, SdlKeyPositionsMapToSetOneCodes) {
    const struct {
        int sdl;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},
        {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_NONUSBACKSLASH, 86},
        {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219},
        {SDL_SCANCODE_UNKNOWN, 0},
        {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    // The unknown key and the values outside SDL's range, -1 and SDL_NUM_SCANCODES, all map to 0,
    // which means "no code".
    for (const auto& c : cases) EXPECT_EQ(scan_code_from_sdl(c.sdl), c.code) << c.sdl;

    // Every letter and digit has its own code.
    std::vector<int> seen;
    // SDL numbers the letters A to Z and then the digits 1 to 9 and 0 contiguously, so this loop
    // covers all 36 keys. Each must get a positive code that no earlier key has.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) {
        int code = scan_code_from_sdl(sc);
        EXPECT_GT(code, 0) << sc;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), code), 0) << sc;
        seen.push_back(code);
    }
}

} // namespace
