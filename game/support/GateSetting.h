#pragma once
// The grown-ups' gate's setting, held by the application object: the app maker's switch (off
// unless the host turns it on, through the game's entry) and the question asked last in this run,
// so that the next opening asks another. The screens reach it through the running application.

#include <atomic>
#include <string>

namespace game {

class GateSetting {
  public:
    // The host may switch it from any thread, before or after the game starts; a way out reads
    // it when it is taken.
    void setOn(bool on) { on_.store(on); }
    bool isOn() const { return on_.load(); }

    const std::string& lastQuestion() const { return lastQuestion_; }
    void asked(const std::string& question) { lastQuestion_ = question; }
    // A new run has asked nothing yet.
    void newRun() { lastQuestion_.clear(); }

  private:
    std::atomic<bool> on_{false};
    std::string lastQuestion_;
};

// An application object that holds a gate setting.
class HoldsGateSetting {
  public:
    virtual GateSetting& gateSetting() = 0;

  protected:
    ~HoldsGateSetting() = default;
};

// The running application's setting; null when it holds none (no application, or a screen run on
// its own), and then every way out is open.
GateSetting* runningGateSetting();

}  // namespace game
