// GlobalData: data that outlives a single game state, owned by the application.
//
// The application knows only this base; the game supplies its own through the createGlobalData
// hook and states reach it through globalData() and a downcast.
#pragma once

class GlobalData {
public:
    virtual ~GlobalData() = default;
    // Writes what it keeps to its files now, as it does when it is released; false when a
    // file could not be written (said on standard error). Nothing to write by default.
    virtual bool save() { return true; }
};
