// LoadingScreen: one load-list item per drawing, the growing spiral and the end fade.
#include "game/screens/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "atlas/TextureAtlas.h"
#include "audio/SoundFileLoader.h"
#include "audio/Sounder.h"
#include "frame/ImageData.h"
#include "frame/Paths.h"
#include "game/shared/StateNames.h"
#include "host/LoadList.h"
#include "host/StateRegistry.h"
#include "render/Drawer.h"
#include "render/SingleImage.h"

// Phases in loading order.
static constexpr int atlasPhase = 0;
static constexpr int imagePhase = 1;
static constexpr int imageFolderPhase = 2;
static constexpr int shaderPhase = 3;
static constexpr int fontPhase = 4;
static constexpr int soundPhase = 5;

// Change per update of the end fade and of a dimming cell: both take 50 updates.
static constexpr float fadeStepPerFrame = 0.02f;
static constexpr float cellDimPerFrame = 0.02f;
// The spiral is drawn in steps of this much progress.
static constexpr float spiralProgressStep = 0.02f;
// The spiral makes this many turns while its radius grows to spiralRadiusCells.
static constexpr float spiralTurns = 4.0f;
static constexpr float spiralRadiusCells = 4.41f;
// Grid coordinates of the spiral's centre (column, row).
static constexpr float spiralCentreColumn = 8.0f;
static constexpr float spiralCentreRow = 4.5f;
// Brightness a lit cell gives each of its four neighbours.
static constexpr float neighbourGlow = 0.5f;
static constexpr float twoPi = 6.2831853f;

LoadingScreen::LoadingScreen(Application* application, std::shared_ptr<Sounder> sounder)
    : GameState(application), sounder(std::move(sounder)) {}

LoadingScreen::~LoadingScreen() = default;

std::wstring LoadingScreen::name() {
    return loadingScreenName;
}

void LoadingScreen::setColours(float backgroundRed, float backgroundGreen, float backgroundBlue,
                               float cellOnRed, float cellOnGreen, float cellOnBlue, float cellOffRed,
                               float cellOffGreen, float cellOffBlue, float fadeRed, float fadeGreen,
                               float fadeBlue) {
    backgroundColour = ThreeFloats{backgroundRed, backgroundGreen, backgroundBlue};
    cellOnColour = ThreeFloats{cellOnRed, cellOnGreen, cellOnBlue};
    cellOffColour = ThreeFloats{cellOffRed, cellOffGreen, cellOffBlue};
    fadeColour = ThreeFloats{fadeRed, fadeGreen, fadeBlue};
}

int LoadingScreen::itemsInPhase(int phaseNumber) {
    LoadList& list = loadList();
    switch (phaseNumber) {
        case atlasPhase:
            return static_cast<int>(list.atlases.size());
        case imagePhase:
            return static_cast<int>(list.images.size());
        case imageFolderPhase: {
            int entries = 0;
            for (const std::wstring& folder : list.imageFolders) entries += countEntries(folder);
            return entries;
        }
        case shaderPhase:
            return static_cast<int>(list.shaders.size());
        case fontPhase:
            return static_cast<int>(list.fonts.size());
        case soundPhase:
            return static_cast<int>(list.soundFiles.size());
        default:
            return 0;
    }
}

void LoadingScreen::countItems() {
    total = 0;
    phase = donePhase;
    // The first phase with anything in it is where loading starts.
    for (int candidate = atlasPhase; candidate <= soundPhase; ++candidate) {
        total += itemsInPhase(candidate);
        if (total > 0 && phase == donePhase) phase = candidate;
    }
    if (phase == imageFolderPhase) skipEmptyFolders();
    if (phase == donePhase) {
        // Nothing at all to load: show a complete bar and start the fade at once.
        loaded = 1;
        total = 1;
        fade += fadeStepPerFrame;
    }
}

int LoadingScreen::nextPhase(int current) {
    for (int candidate = current + 1; candidate <= soundPhase; ++candidate) {
        if (itemsInPhase(candidate) > 0) return candidate;
    }
    return current;
}

void LoadingScreen::skipEmptyFolders() {
    const LoadList& list = loadList();
    while (index < static_cast<int>(list.imageFolders.size()) &&
           countEntries(list.imageFolders[index]) <= 0) {
        ++index;
    }
}

void LoadingScreen::dimAllCells() {
    for (float& v : cells) v = std::max(0.0f, v - cellDimPerFrame);
}

void LoadingScreen::update() {
    // In the order a frame of the rules has them after the cells are drawn: the cells dim,
    // then the spiral steps for the item loaded, then the fade grows.
    for (float& v : cells) {
        if (v > 0.0f) v = std::max(0.0f, v - cellDimPerFrame);
    }
    if (spiralDue) {
        spiralDue = false;
        advanceSpiral();
    }
    if (fade > 0.0f) fade += fadeStepPerFrame;
    if (fade >= 1.0f) {
        // The start state replaces this one once this update returns.
        changeState(StateRegistry::startStatePlaceholder, L"");
    }
}

void LoadingScreen::draw(std::shared_ptr<Drawer> drawer) {
    if (!drawer) return;
    const TwoFloats area = drawer->virtualSize();

    if (loaded <= 0) countItems();

    drawer->fillRect(TwoFloats{0.0f, 0.0f}, area, backgroundColour, 1.0f);

    // The grid: every cell a square of its brightness, centred in its slot.
    const TwoFloats cellSize{area.x / gridColumns, area.y / gridRows};
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const float v = cell(row, column);
            const ThreeFloats colour = cellOffColour * (1.0f - v) + cellOnColour * v;
            const TwoFloats size = cellSize * v;
            const TwoFloats centre{cellSize.x * (column + 0.5f), cellSize.y * (row + 0.5f)};
            drawer->fillRect(centre - size / 2.0f, size, colour, v);
        }
    }

    if (fade <= 0.0f) {
        loadOneItem(*drawer);
        ++loaded;
        if (loaded >= total) fade += fadeStepPerFrame;
        spiralDue = true;
    }

    if (fade > 0.0f) drawer->fillRect(TwoFloats{0.0f, 0.0f}, area, fadeColour, fade);
}

void LoadingScreen::advanceSpiral() {
    const float progress = total > 0 ? static_cast<float>(loaded) / static_cast<float>(total) : 1.0f;
    while (progress > shownProgress) {
        shownProgress = std::min(shownProgress + spiralProgressStep, progress);
        const float angle = shownProgress * twoPi * spiralTurns;
        const float radius = shownProgress * spiralRadiusCells;
        const int column = static_cast<int>(std::sin(angle) * radius + spiralCentreColumn);
        const int row = static_cast<int>(std::cos(angle) * radius + spiralCentreRow);
        cell(row, column) = 1.0f;
        if (row >= 1) cell(row - 1, column) = std::min(1.0f, cell(row - 1, column) + neighbourGlow);
        if (row <= gridRows - 2)
            cell(row + 1, column) = std::min(1.0f, cell(row + 1, column) + neighbourGlow);
        if (column >= 1) cell(row, column - 1) = std::min(1.0f, cell(row, column - 1) + neighbourGlow);
        if (column <= gridColumns - 2)
            cell(row, column + 1) = std::min(1.0f, cell(row, column + 1) + neighbourGlow);
        dimAllCells();
    }
}

// The item at `i` of a load list, or null for an empty entry.
template <class T>
static const T* itemAt(const std::vector<std::shared_ptr<T>>& list, int i) {
    return list[static_cast<std::size_t>(i)].get();
}
static const std::wstring* itemAt(const std::vector<std::wstring>& list, int i) {
    return &list[static_cast<std::size_t>(i)];
}

template <class List, class Load>
void LoadingScreen::loadListItem(const List& list, Load load) {
    const int count = static_cast<int>(list.size());
    if (index < count) {
        if (const auto* item = itemAt(list, index)) load(*item);
    }
    if (++index >= count) {
        // Sounds are the last phase: after them nothing is left.
        phase = phase == soundPhase ? donePhase : nextPhase(phase);
        index = 0;
    }
}

void LoadingScreen::loadOneItem(Drawer& drawer) {
    LoadList& list = loadList();
    switch (phase) {
        case atlasPhase:
            loadListItem(list.atlases, [&](const TextureAtlas& atlas) {
                ImageData image = decodeImage(atlas.imageData, static_cast<std::size_t>(atlas.imageSize));
                drawer.createAtlasTextures(image.pixels, image.width, image.height, atlas);
            });
            break;
        case imagePhase:
            loadListItem(list.images, [&](const SingleImage& picture) {
                ImageData image = decodeImage(picture.imageData, static_cast<std::size_t>(picture.imageSize));
                drawer.createTexture(image.pixels, image.width, image.height, picture.name());
            });
            break;
        case imageFolderPhase: {
            // Folders hold many items each: one entry per frame, then the next folder.
            skipEmptyFolders();
            if (index < static_cast<int>(list.imageFolders.size())) {
                const std::wstring& folder = list.imageFolders[index];
                const std::wstring path = entryPath(folder, folderEntry);
                ImageData image = loadImageFile(path);
                drawer.createTexture(image.pixels, image.width, image.height, fileStem(path));
                if (++folderEntry >= countEntries(folder)) {
                    ++index;
                    folderEntry = 0;
                    skipEmptyFolders();
                }
            }
            if (index >= static_cast<int>(list.imageFolders.size())) {
                phase = nextPhase(phase);
                index = 0;
            }
            break;
        }
        case shaderPhase:
            loadListItem(list.shaders, [&](const LoadList::ShaderEntry& shader) {
                drawer.createShaderProgram(shader.vertexSource, shader.fragmentSource, shader.name);
            });
            break;
        case fontPhase:
            loadListItem(list.fonts, [&](const LoadList::FontEntry& font) {
                drawer.loadFont(fileStem(font.path), font.size, font.name);
            });
            break;
        case soundPhase:
            loadListItem(list.soundFiles, [&](const std::wstring& path) {
                SoundFileLoader::Creator* creator = list.loaderFor(path);
                if (!creator) return;
                std::shared_ptr<SoundFileLoader> loader = creator->create(path);
                if (sounder && loader) sounder->addSoundFile(loader);
            });
            break;
        default:
            break;
    }
}
