// Each window system's keys as the show's, and what each key does where.

#include <gtest/gtest.h>

#include <string>

#include "shell/sdl/sdl_keys.h"
#include "shell/show/show_target.h"
#include "shell/wayland/layer_keys.h"

namespace shell {
namespace {

// Checks the show's keys in two steps, with no window open. The first test turns SDL key codes and
// xkb key names into ShowKey values, which must agree between the two systems. The second takes a
// ShowKey and the policy of a target and checks the KeyAction that comes out. A key unknown to the
// show is kOther, which is still a key: on some targets it acts like the rest.
TEST(ShowKeysTest, EachWindowSystemsKeysMapToTheShows) {
  const struct {
    ShowKey key;
    SDL_Keycode sdl;
    const char* keysym;
    const char* shifted_keysym;
  } cases[] = {
      {ShowKey::kEscape, SDLK_ESCAPE, "Escape", "Escape"},
      {ShowKey::kRight, SDLK_RIGHT, "Right", "Right"},
      {ShowKey::kSpace, SDLK_SPACE, "space", "space"},
      {ShowKey::kN, SDLK_n, "n", "N"},
      {ShowKey::kS, SDLK_s, "s", "S"},
      // Keys near the show's that are not theirs.
      {ShowKey::kOther, SDLK_LEFT, "Left", "Left"},
      {ShowKey::kOther, SDLK_m, "m", "M"},
      {ShowKey::kOther, SDLK_RETURN, "Return", "Return"},
      {ShowKey::kOther, SDLK_KP_6, "KP_Right", "KP_6"},
      {ShowKey::kOther, SDLK_UNKNOWN, "", ""},
  };
  // The shifted name must give the same key, so N works with Shift or Caps Lock. On the keypad, 6
  // and its arrow are both kOther, unlike the Right key proper.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keysym);
    EXPECT_EQ(ShowKeyOfSdl(c.sdl), c.key);
    EXPECT_EQ(ShowKeyOfKeysymName(c.keysym), c.key);
    EXPECT_EQ(ShowKeyOfKeysymName(c.shifted_keysym), c.key);
  }
  // The names are xkb's, which tell case apart.
  EXPECT_EQ(ShowKeyOfKeysymName("escape"), ShowKey::kOther);
  EXPECT_EQ(ShowKeyOfKeysymName("right"), ShowKey::kOther);
}

// The order matters: the action rows below are matched to these keys by position alone.
constexpr ShowKey kKeys[] = {ShowKey::kOther, ShowKey::kEscape, ShowKey::kRight,
                             ShowKey::kSpace, ShowKey::kN,      ShowKey::kS};

TEST(ShowKeysTest, OnlyTheTryOutWindowHasKeysOfItsOwn) {
  using A = KeyAction;
  const struct {
    TargetKind kind;
    // Sized by kKeys, but a row with too few entries would still compile and be filled up with the
    // enum's zero value, so a new key needs an entry in each row.
    KeyAction actions[std::size(kKeys)];  // in kKeys' order
  } cases[] = {
      {TargetKind::kFullScreen,
       {A::kToWindow, A::kToWindow, A::kToWindow, A::kToWindow, A::kToWindow, A::kToWindow}},
      {TargetKind::kIdleScreen,
       {A::kEndShow, A::kEndShow, A::kEndShow, A::kEndShow, A::kEndShow, A::kEndShow}},
      {TargetKind::kWindow,
       {A::kToWindow, A::kToWindow, A::kNextScene, A::kPause, A::kNextScene, A::kSavePicture}},
      {TargetKind::kHostWindow,
       {A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing}},
      {TargetKind::kRootWindow,
       {A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing}},
      {TargetKind::kWallpaper,
       {A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing}},
      {TargetKind::kDesktopWindow,
       {A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing}},
      {TargetKind::kHostWallpaper,
       {A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing, A::kNothing}},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      SCOPED_TRACE("target " + std::to_string(static_cast<int>(c.kind)) + ", key " +
                   std::to_string(static_cast<int>(kKeys[i])));
      // Goes through TargetPolicyOf, so the policy chosen for a kind of target is tested together
      // with the key's action.
      EXPECT_EQ(KeyActionOf(TargetPolicyOf(c.kind), kKeys[i]), c.actions[i]);
    }
  }
}

}  // namespace
}  // namespace shell
