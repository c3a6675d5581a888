#pragma once
// What assistive technology hears of a window's live readings (controls with
// AccessibleLive) while they change by themselves: one combined sentence,
// "name value, name value", of the readings that changed, at a calm pace,
// and always the last values once they stop changing. Every backend presents
// the same sentences at the same moments: the form gets chAnnounce with
// Announcement() set, and each reading in it gets chAnnounce too.
#include "forms/Timer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class TControl;
class TForm;

class TAnnouncer {
public:
    explicit TAnnouncer(TForm& form);
    ~TAnnouncer();
    TAnnouncer(const TAnnouncer&) = delete;
    TAnnouncer& operator=(const TAnnouncer&) = delete;

    // A live reading's text changed.
    void Changed(const TControl& reading);
    // The sentence last announced (Windows-1250).
    const std::string& Announcement() const { return FText; }

    // Never more often than this; a longer sentence waits about as long
    // as a brisk voice takes to say it (a screen reader cuts a sentence off
    // for the next), but never longer than MaxPauseMs.
    static constexpr std::int64_t CalmMs = 1000;
    static constexpr std::int64_t MsPerCharacter = 40;
    static constexpr std::int64_t MaxPauseMs = 3000;

private:
    void Announce();
    void Wake(TObject*);
    TForm& FForm;
    std::string FText;
    std::map<const TControl*, std::string> FTold;  // what was heard of each reading
    std::set<const TControl*> FChanged;            // since the last sentence
    std::int64_t FLastNs = 0;
    std::int64_t FPauseMs = 0;  // after the last sentence
    bool FSpoken = false;
    std::unique_ptr<TTimer> FTimer;  // the announcement owed after a pause
};
