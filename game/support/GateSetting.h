#pragma once
// The grown-ups' gate's setting, held by the application object: the app maker's switch (off
// unless the host turns it on, through the game's entry), the question asked last in this run, so
// that the next opening asks another, and the pause after wrong answers. The screens reach it
// through the running application.
//
// Wrong answers count in a row across openings: only a right answer starts the count again (the
// close cross and the back key leave it as it is, so closing between tries gains a child
// nothing). The second wrong answer in a row shuts every way out for kLockSeconds of game time,
// and the count starts again.

#include <atomic>
#include <string>

namespace engine {
class Node;
}

namespace game {

class GateSetting {
  public:
    static constexpr double kLockSeconds = 10;
    static constexpr int kWrongAnswersToLock = 2;

    // The host may switch it from any thread, before or after the game starts; a way out reads
    // it when it is taken.
    void setOn(bool on) { on_.store(on); }
    bool isOn() const { return on_.load(); }

    const std::string& lastQuestion() const { return lastQuestion_; }
    void asked(const std::string& question) { lastQuestion_ = question; }

    // An answer given at `now` (the game's clock, in seconds); true when it starts the pause.
    bool answered(bool right, double now);
    // Whether the ways out are shut at `now`, and for how long still.
    bool isLocked(double now) const { return now < lockedUntil_; }
    double lockLeft(double now) const { return isLocked(now) ? lockedUntil_ - now : 0; }

    // A new run (a new clock from 0) has asked nothing yet and starts with no pause.
    void newRun();

  private:
    std::atomic<bool> on_{false};
    std::string lastQuestion_;
    int wrongInARow_ = 0;
    double lockedUntil_ = 0;
};

// An application object that holds a gate setting.
class HoldsGateSetting {
  public:
    virtual GateSetting& gateSetting() = 0;

  protected:
    ~HoldsGateSetting() = default;
};

// The setting of the application whose engine runs the node's scene; null when it holds none
// (no application, or a screen run on its own), and then every way out is open.
GateSetting* runningGateSetting(const engine::Node* node);

}  // namespace game
