#pragma once
// The game's application object: the engine calls these, handing itself over, at launch and
// when the app leaves or returns to the foreground.

namespace engine {

class Engine;

class Application {
  public:
    virtual ~Application() = default;
    virtual bool onLaunch(Engine& engine) = 0;
    virtual void onBackground(Engine& engine) = 0;
    virtual void onForeground(Engine& engine) = 0;
};

}  // namespace engine
