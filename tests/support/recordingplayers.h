/*
 * Stands in for an external music player and for the starting of programs, so tests can check what
 * was asked for without either one. Requests are appended in call order to public lists, while
 * queries are answered from fields the test sets beforehand. No request changes those fields: the
 * double keeps a record, it does not simulate a player.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/playerdispatch.h"
#include "playback/playerlink.h"

namespace trackfold::testing {

// An external player that writes down every request as one line ("append <path>", "clear",
// "jump 100000", …) and answers queries from its public fields.
class RecordingLink : public PlayerLink {
  public:
    // Answers Discover, Found and PlayerName alike, so changing it in mid-test makes the player
    // appear or vanish for all three at once.
    bool present = false;
    int playState = kLinkStopped;
    std::int64_t lengthSeconds = 0;
    std::int64_t positionMs = -1;
    // Holds requests only; queries and discoveries leave no line here.
    std::vector<std::string> calls;
    int discoveries = 0;
    // Appends that cannot be delivered.
    bool refuseAppends = false;

    bool Discover() override {
        // Counted even when no player is present, so repeated searches show up.
        ++discoveries;
        return present;
    }
    bool Found() const override { return present; }
    std::string PlayerName() const override { return present ? "recording" : ""; }
    bool AppendFile(const std::string& path) override {
        // A refused append leaves no line in `calls`.
        if (refuseAppends) return false;
        calls.push_back("append " + path);
        return true;
    }
    void ClearPlaylist() override { calls.push_back("clear"); }
    void Start() override { calls.push_back("start"); }
    int PlayState() override { return playState; }
    std::int64_t SongLengthSeconds() override { return lengthSeconds; }
    std::int64_t PositionMs() override { return positionMs; }
    // positionMs stays as it was; a test that expects the jump to show must set it itself.
    void JumpTo(std::int64_t ms) override { calls.push_back("jump " + std::to_string(ms)); }
    void Previous() override { calls.push_back("previous"); }
    void Play() override { calls.push_back("play"); }
    void Pause() override { calls.push_back("pause"); }
    void Stop() override { calls.push_back("stop"); }
    void Next() override { calls.push_back("next"); }
    void Forward() override { calls.push_back("forward"); }
    void Rewind() override { calls.push_back("rewind"); }
    void Close() override { calls.push_back("close"); }
};

// Writes down what would have been started.
class RecordingLaunch : public PlayerLaunch {
  public:
    struct Start {
        std::string program;  // empty for the desktop's default program
        std::vector<std::string> arguments;
        std::string directory;
        // Compares all three members, so a test can check a whole start in one expectation.
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> starts;

    void OpenWithDesktop(const std::string& path, const std::string& directory) override {
        // The path becomes the only argument, and the empty program name tells this start from one
        // made by StartProgram.
        starts.push_back({"", {path}, directory});
    }
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) override {
        starts.push_back({program, arguments, directory});
    }
};

}  // namespace trackfold::testing
