// LoadingScreen: the first game state, which works through the application's load list.
//
// It loads exactly one item per drawing (from `draw`, where the drawer is at hand) so that it
// can animate while loading: a 16 x 9 grid of squares in which a spiral of lit cells grows
// with the loaded fraction. When everything is loaded it fades to a flat colour and changes
// to the start state. The animation (the cells' dimming, the spiral's steps and the end
// fade) runs in `update`, so it keeps the pace of 60 updates a second however slowly the
// drawings come.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frame/ThreeFloats.h"
#include "host/GameState.h"

class Drawer;
class LoadList;
class Sounder;

class LoadingScreen : public GameState {
public:
    static constexpr int gridColumns = 16;
    static constexpr int gridRows = 9;
    // Phase number meaning nothing (left) to load.
    static constexpr int donePhase = 6;

    LoadingScreen(Application* application, std::shared_ptr<Sounder> sounder);
    ~LoadingScreen() override;

    // One frame of the animation: the cells dim, the spiral catches up with what the last
    // drawing loaded, and the end fade grows; once it is complete, changes to the start state.
    void update() override;
    // Counts the items on the first drawings, draws the grid, loads one item (which starts
    // the fade after the last) and draws the end fade.
    void draw(std::shared_ptr<Drawer> drawer) override;
    std::wstring name() override;

    // Background, lit-cell, dark-cell and fade colours, red, green and blue each.
    void setColours(float backgroundRed, float backgroundGreen, float backgroundBlue, float cellOnRed,
                    float cellOnGreen, float cellOnBlue, float cellOffRed, float cellOffGreen,
                    float cellOffBlue, float fadeRed, float fadeGreen, float fadeBlue);

    // Brightness of the cell at (row, column), 0 to 1.
    float& cell(int row, int column) { return cells[row * gridColumns + column]; }

    int total = 0;                     // number of items to load
    int loaded = 0;                    // items loaded so far
    int phase = donePhase;             // 0 atlases, 1 images, 2 image folders, 3 shaders, 4 fonts, 5 sounds
    int index = 0;                     // position in the list of the current phase
    int folderEntry = 0;               // entry number inside the current image folder
    std::shared_ptr<Sounder> sounder;  // receives loaded sound files
    ThreeFloats backgroundColour{0.0f, 0.0f, 0.0f};
    ThreeFloats cellOnColour{1.0f, 0.5f, 0.5f};         // a fully lit cell
    ThreeFloats cellOffColour{0.0f, 0.0f, 1.0f};        // a dark cell
    ThreeFloats fadeColour{0.0f, 0.0f, 0.0f};           // faded to at the end
    std::array<float, gridColumns * gridRows> cells{};  // row by row
    float shownProgress = 0.0f;                         // how far the spiral has been drawn, 0 to 1
    float fade = 0.0f;                                  // end fade, 0 to 1
    bool spiralDue = false;                             // an item was loaded since the spiral's last step

private:
    void countItems();
    void loadOneItem(Drawer& drawer);
    // One item of a plain list phase: `load` is given the item at `index` (empty entries are
    // passed over), then `index` advances and, after the list's last item, the phase moves on.
    template <class List, class Load>
    void loadListItem(const List& list, Load load);
    void advanceSpiral();
    // The first phase after `current` that has something to load, or `current` when none has.
    int nextPhase(int current);
    // Items of one phase's list (entries of all folders for the image folders).
    int itemsInPhase(int phaseNumber);
    // Moves `index` past image folders that have no entries.
    void skipEmptyFolders();
    void dimAllCells();
};
