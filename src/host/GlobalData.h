// GlobalData: data that outlives a single game state, owned by the application.
//
// The application knows only this base; the game supplies its own through the createGlobalData
// hook and states reach it through globalData() and a downcast.
#pragma once

class GlobalData {
public:
    virtual ~GlobalData() = default;
};
