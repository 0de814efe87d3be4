// Report: the one way the program says something on standard error.
//
// The rule for failures, written once here for every part of the program:
// - A failure is said in one line, "Tundrelix: " and what happened, in plain words, naming the
//   file, name or value at fault and what the program does instead ("...; it is ignored",
//   "...; playing silently", "...; nothing is made for it").
// - Then the program goes on without that thing: a missing or bad file, an unknown name, a
//   device that does not open or a save that fails never stops the game. Only what leaves no
//   game to play ends the program after its line, with exit status 1: no platform, no window,
//   a replay asked for that cannot be played or that parts from its recording, a lost display.
// - A line that could come again and again (an unknown name asked for on every frame) is said
//   once per key, through a `Report::Once` kept by whatever asks; a file that could be full of
//   faults names the first few and counts the rest; a save that keeps failing for one reason
//   is said again only when the reason changes.
// - Standard output is for what a program was asked for, never for a failure: the game's
//   usage and version texts, the replay verifier's verdicts.
//
// Every line goes through `say` (or `sayAsIs` for the lines whose text has no title in front:
// the synthesiser's parameter count and a debug build's GL errors). A test catches the lines
// with a `Report::Capture` in place of standard error.
#pragma once

#include <set>
#include <string>

class Report {
public:
    // Writes "Tundrelix: <what>" and a line feed on standard error, flushed at once.
    static void say(const std::string& what);
    // Writes the line as it stands (no title in front) and a line feed.
    static void sayAsIs(const std::string& line);

    // The keys already said by one owner: each key's line is said the first time only.
    class Once {
    public:
        // Says `what` as `say` does unless this object has said something under `key`
        // before; true when it was said now.
        bool say(const std::string& key, const std::string& what);

    private:
        std::set<std::string> saidKeys;
    };

    // While one lives, every line goes into it in place of standard error (the latest
    // made takes them; the one before gets them back when it goes). For tests.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        // Every line caught since it was made or last taken, each ending in a line feed; the
        // capture is empty afterwards.
        std::string take();

    private:
        std::string caught;
        Capture* previous = nullptr;
        friend class Report;
    };
};
