// LastSight: what a test that waits for a program's window to show something saw last, said
// when the wait fails.
//
// A waiter hands every picture it reads to `saw`; when the time is up, `report` keeps the last
// one as <build>/artefacts/last-seen/<test>-<what>.png and prints, and returns, one text:
// what was waited for, where the picture is (or that none was read), whether the program
// still runs or how it ended, and its standard error so far.
#pragma once

#include <string>
#include <vector>

class ProgramRunner;

class LastSight {
public:
    // Remembers a picture: RGB rows from the top.
    void saw(const std::vector<unsigned char>& rgb, int width, int height);
    // Keeps the last picture and says on standard error, in the test's output, what the wait
    // for `what` ended on; the same text is returned for a failure message.
    std::string report(ProgramRunner& runner, const std::string& what) const;

private:
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
};
