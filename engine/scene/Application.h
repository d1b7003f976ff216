#pragma once
// The game's application object: the engine calls these at launch and when the app leaves or
// returns to the foreground.

namespace engine {

class Application {
  public:
    virtual ~Application() = default;
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

}  // namespace engine
