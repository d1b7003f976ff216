#pragma once
// The user defaults of the page, kept by the browser so they outlive it, in two places so that
// nothing large can crowd the settings out:
// - every value up to kInlineBytes (the settings, a short list) is one localStorage entry under
//   a prefix of the page's ("kids-doctor:" by default), tagged with its type ("b:1", "i:42",
//   "s:text"); localStorage is written at once, so such a set is kept when it returns;
// - a longer string (the lists of a large promotion feed) goes to the browser's IndexedDB,
//   whose room is far larger and apart from localStorage's; its localStorage entry becomes "x:"
//   once IndexedDB has it (a moment later), and until then the last value kept stays the one a
//   reload finds. Values found inline above the limit (kept so by an older page) are moved there.
// A value of another type than asked for, or one that is damaged, reads as the default with one
// log line per key, as the native store does.
//
// Writes the browser refuses (storage full or blocked) are kept in memory, where reads find
// them, with one log line; retryPending() tries them again at most once every kRetrySeconds of
// the clock it is given, and once they are kept the store says so in one more line.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/services/UserDefaults.h"

namespace engine {

class WebStore final : public UserDefaults {
  public:
    static constexpr size_t kInlineBytes = 4096;
    static constexpr double kRetrySeconds = 60;

    explicit WebStore(std::string prefix = "kids-doctor:");
    ~WebStore() override;
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // Reads what IndexedDB keeps for the page, then calls `ready`: the page starts the game
    // only then, so the first read finds every value.
    static void openLargeValues(void (*ready)());

    bool getBool(const std::string& key) override;
    int32_t getInt(const std::string& key) override;
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void flush() override {}
    void retryPending(double now) override;

    // Values set but not yet kept by the browser (being written, or refused and waiting).
    size_t unsavedCount() const { return unsaved_.size(); }

    // IndexedDB's answer for the write numbered `generation` (WebStore.js).
    static void largeValueWritten(int generation, bool kept, const char* why);

  private:
    // The stored value of `key` without its tag when the tag is `type`, else nullopt (logged
    // once per key when there is a value of another type).
    std::optional<std::string> lookUp(const std::string& key, char type);
    void store(const std::string& key, char type, const std::string& value);
    // Starts writing the large value the page holds for `key` to IndexedDB.
    void writeLarge(const std::string& key);
    void written(int generation, bool kept, const std::string& why);
    // A refusal by localStorage (inline) or IndexedDB (large): one line, and from then on that
    // storage is asked again only by retryPending().
    void refused(const std::string& key, const std::string& why, bool* flag);
    void keptAgainIfAllKept();
    void moveLargeInlineValues();

    std::string prefix_;
    // What reads find before the browser's storage: values not yet kept, tagged as stored
    // ("x:" for a large value, whose text the page holds).
    std::map<std::string, std::string> unsaved_;
    std::map<int, std::string> writing_;  // IndexedDB writes under way, by generation
    std::map<std::string, int> latest_;   // the newest large write of each key
    int nextGeneration_ = 1;
    bool inlineRefused_ = false;
    bool largeRefused_ = false;
    bool refusedSinceKept_ = false;  // the line that all is kept again is due
    double now_ = 0;
    double lastTry_ = 0;
    std::set<std::string> mismatchLogged_;
};

}  // namespace engine
