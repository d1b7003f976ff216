#pragma once
// The router of this game's screens: it knows every screen and builds the one asked for by
// name, handing itself to the new screen for the screens that follow.

#include "game/support/ScreenRouter.h"

namespace game {

class GameRouter final : public ScreenRouter {
  public:
    engine::Scene* build(ScreenName name) const override;
};

// The game's router. It keeps no state, so one serves every engine and every test.
const ScreenRouter& gameRouter();

}  // namespace game
