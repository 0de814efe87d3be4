// Loading screen: phase order, one item per frame, the spiral, cell dimming and the end fade.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "audio/SoundFileLoader.h"
#include "audio/Sounder.h"
#include "audio/VorbisfileLoader.h"
#include "frame/GameRandom.h"
#include "frame/TextEncoding.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/TitleScreen.h"
#include "host/LoadList.h"
#include "render/SingleImage.h"
#include "support/OggVorbisWriter.h"
#include "support/RecordingDrawer.h"
#include "support/TestApplication.h"

// A 24-bit uncompressed BMP of the given size, all one grey, which the image decoders read.
static std::vector<unsigned char> makeBitmap(int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::vector<unsigned char> file(54 + pixelBytes, 0x80);
    auto put32 = [&](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    auto put16 = [&](int at, std::uint16_t value) {
        file[at] = static_cast<unsigned char>(value);
        file[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);
    put32(34, pixelBytes);
    put32(38, 2835);
    put32(42, 2835);
    put32(46, 0);
    put32(50, 0);
    return file;
}

// An atlas over a small bitmap with one region, named after the atlas.
class BitmapAtlas : public TextureAtlas {
public:
    BitmapAtlas(const std::wstring& regionName, int width, int height) : bytes(makeBitmap(width, height)) {
        region.name = regionName;
        region.width = 1.0f;
        region.height = 1.0f;
        imageData = bytes.data();
        imageSize = static_cast<int>(bytes.size());
        regionCount = 1;
        regions = &region;
    }

private:
    std::vector<unsigned char> bytes;
    AtlasRegion region;
};

// A single image over a small bitmap.
class BitmapImage : public SingleImage {
public:
    BitmapImage(std::wstring imageName, int width, int height)
        : imageName(std::move(imageName)), bytes(makeBitmap(width, height)) {
        imageData = bytes.data();
        imageSize = static_cast<int>(bytes.size());
    }
    std::wstring name() const override { return imageName; }

private:
    std::wstring imageName;
    std::vector<unsigned char> bytes;
};

// The game's sounder throws loaded sounds away, so the hand-off is watched with this one.
class SoundFileCatcher : public Sounder {
public:
    void render(const float*, float* output, int frameCount) override {
        for (int i = 0; i < frameCount * 2; ++i) output[i] = 0.0f;
    }
    void addSoundFile(std::shared_ptr<SoundFileLoader> loader) override { received.push_back(loader); }
    std::vector<std::shared_ptr<SoundFileLoader>> received;
};

// A folder of its own for image files, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tundrelix-loading-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    std::filesystem::path sub(const std::string& name) const {
        std::filesystem::path folder = std::filesystem::path(path) / name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::string path;
};

static void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The calls that load something, of one frame.
static std::vector<DrawerCall> loadCalls(const RecordingDrawer& drawer) {
    std::vector<DrawerCall> found;
    for (const DrawerCall& call : drawer.calls()) {
        if (call.operation == "createAtlasTextures" || call.operation == "createTexture" ||
            call.operation == "createShaderProgram" || call.operation == "loadFont") {
            found.push_back(call);
        }
    }
    return found;
}

// The cell squares of one frame: the fillRects after the background and before the fade.
static std::vector<DrawerCall> cellRects(const RecordingDrawer& drawer) {
    std::vector<DrawerCall> rects = drawer.callsOf("fillRect");
    if (rects.size() < 1 + 144) return {};
    return std::vector<DrawerCall>(rects.begin() + 1, rects.begin() + 1 + 144);
}

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        emptyList();
        app.registerState(L"TitleScreen", &titleCreator, true);
    }

    void emptyList() {
        LoadList& list = app.loadList();
        list.atlases.clear();
        list.images.clear();
        list.imageFolders.clear();
        list.shaders.clear();
        list.fonts.clear();
        list.soundFiles.clear();
    }

    void addFonts(int count) {
        for (int i = 0; i < count; ++i) {
            app.loadList().fonts.push_back(std::make_shared<LoadList::FontEntry>(LoadList::FontEntry{
                L"/fonts/F" + std::to_wstring(i) + L".otf", 10.0f, L"F" + std::to_wstring(i)}));
        }
    }

    // One frame as the application runs it, an update and then a drawing on a fresh
    // recording; false once the screen has asked for the start state (in the update, which
    // then has no drawing after it).
    bool frame() {
        drawer->clearCalls();
        const std::size_t changesBefore = app.stateChanges.size();
        screen->update();
        if (app.stateChanges.size() != changesBefore) return false;
        screen->draw(drawer);
        return true;
    }

    GameStateCreator<TitleScreen> titleCreator;
    TestApplication app;
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    std::shared_ptr<SoundFileCatcher> sounder = std::make_shared<SoundFileCatcher>();
    std::shared_ptr<LoadingScreen> screen = std::make_shared<LoadingScreen>(&app, sounder);
};

TEST_F(LoadingScreenTest, LoadsOneItemPerFrameInPhaseOrderEachListInItsOwnOrder) {
    ScratchFolder scratch;
    const std::filesystem::path pictures = scratch.sub("pictures");
    writeFile(pictures / "only.bmp", makeBitmap(3, 2));
    const std::filesystem::path none = scratch.sub("none");
    const std::filesystem::path sounds = scratch.sub("sounds");
    const std::filesystem::path tone = sounds / "first.ogg";
    ASSERT_TRUE(OggVorbisWriter::write(
        tone, OggVorbisWriter::sines(4410, 44100, {0.5f, 0.5f}, {440.0f, 660.0f}), 2, 44100));

    LoadList& list = app.loadList();
    // Registered in reverse phase order, so that the order of loading comes from the phases.
    list.soundFiles = {fromUtf8(tone.string()), fromUtf8((sounds / "second.wav").string())};
    list.fonts.push_back(
        std::make_shared<LoadList::FontEntry>(LoadList::FontEntry{L"/a/b/Big.otf", 64, L"Big"}));
    list.fonts.push_back(
        std::make_shared<LoadList::FontEntry>(LoadList::FontEntry{L"Small.ttf", 32, L"Small"}));
    list.shaders.push_back(
        std::make_shared<LoadList::ShaderEntry>(LoadList::ShaderEntry{L"glow", L"vs", L"fs"}));
    // An empty folder holds nothing to load and must not cost a frame.
    list.imageFolders = {fromUtf8(none.string()), fromUtf8(pictures.string())};
    list.images.push_back(std::make_shared<BitmapImage>(L"Picture1", 4, 4));
    list.images.push_back(std::make_shared<BitmapImage>(L"Picture2", 2, 8));
    list.atlases.push_back(std::make_shared<BitmapAtlas>(L"RegionA", 8, 4));
    list.atlases.push_back(std::make_shared<BitmapAtlas>(L"RegionB", 16, 16));

    struct Expected {
        const char* operation;
        std::wstring name;
        int width;
        int height;
    };
    const std::vector<Expected> expected = {
        {"createAtlasTextures", L"", 8, 4},   {"createAtlasTextures", L"", 16, 16},
        {"createTexture", L"Picture1", 4, 4}, {"createTexture", L"Picture2", 2, 8},
        {"createTexture", L"only", 3, 2},     {"createShaderProgram", L"glow", 0, 0},
        {"loadFont", L"Big", 0, 0},           {"loadFont", L"Small", 0, 0},
    };

    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        ASSERT_TRUE(frame());
        const std::vector<DrawerCall> loads = loadCalls(*drawer);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].operation, expected[i].operation);
        EXPECT_EQ(loads[0].name, expected[i].name);
        if (loads[0].operation == std::string("createAtlasTextures")) {
            EXPECT_EQ(loads[0].atlas, list.atlases[i].get());
        }
        if (expected[i].width > 0) {
            EXPECT_TRUE(loads[0].hadPixels);
            EXPECT_EQ(loads[0].width, expected[i].width);
            EXPECT_EQ(loads[0].height, expected[i].height);
        }
        EXPECT_EQ(screen->total, 10);
        EXPECT_EQ(screen->loaded, static_cast<int>(i) + 1);
        EXPECT_EQ(screen->fade, 0.0f);
    }

    // The shader came with both sources, the fonts by file stem with their sizes.
    drawer->clearCalls();
    EXPECT_NE(drawer->findTexture(L"RegionB"), nullptr);
    EXPECT_NE(drawer->findTexture(L"only"), nullptr);

    // The two sound files: one has a loader and reaches the sounder, the other has none.
    ASSERT_TRUE(frame());
    EXPECT_TRUE(loadCalls(*drawer).empty());
    ASSERT_EQ(sounder->received.size(), 1u);
    EXPECT_EQ(sounder->received[0]->soundName(), L"first");
    auto* vorbis = dynamic_cast<VorbisfileLoader*>(sounder->received[0].get());
    ASSERT_NE(vorbis, nullptr);
    EXPECT_TRUE(vorbis->opened());
    EXPECT_EQ(vorbis->totalFrames(), 4410);
    EXPECT_EQ(screen->fade, 0.0f);

    ASSERT_TRUE(frame());
    EXPECT_EQ(sounder->received.size(), 1u);
    EXPECT_EQ(screen->loaded, 10);
    EXPECT_EQ(screen->phase, LoadingScreen::donePhase);
    EXPECT_GT(screen->fade, 0.0f);

    // Once the fade runs nothing else is loaded.
    for (int i = 0; i < 200 && frame(); ++i) EXPECT_TRUE(loadCalls(*drawer).empty());
    EXPECT_EQ(app.stateChanges.size(), 1u);
}

TEST_F(LoadingScreenTest, HandsShaderSourcesAndFontStemsToTheDrawer) {
    LoadList& list = app.loadList();
    list.shaders.push_back(std::make_shared<LoadList::ShaderEntry>(
        LoadList::ShaderEntry{L"tint", L"vertex code", L"fragment code"}));
    list.fonts.push_back(std::make_shared<LoadList::FontEntry>(
        LoadList::FontEntry{L"/x/fonts/LeagueGothic.otf", 64, L"Font0"}));

    ASSERT_TRUE(frame());
    const std::vector<DrawerCall> shader = drawer->callsOf("createShaderProgram");
    ASSERT_EQ(shader.size(), 1u);
    EXPECT_EQ(shader[0].name, L"tint");
    EXPECT_EQ(shader[0].text, L"vertex code");
    EXPECT_EQ(shader[0].secondText, L"fragment code");

    ASSERT_TRUE(frame());
    const std::vector<DrawerCall> font = drawer->callsOf("loadFont");
    ASSERT_EQ(font.size(), 1u);
    EXPECT_EQ(font[0].text, L"LeagueGothic");
    EXPECT_EQ(font[0].value, 64.0f);
    EXPECT_EQ(font[0].name, L"Font0");
}

TEST_F(LoadingScreenTest, EmptyLoadListFadesFromTheFirstFrameWithADarkGrid) {
    ASSERT_TRUE(frame());
    EXPECT_EQ(screen->loaded, 1);
    EXPECT_EQ(screen->total, 1);
    EXPECT_EQ(screen->phase, LoadingScreen::donePhase);
    EXPECT_TRUE(loadCalls(*drawer).empty());

    // Background, 144 cells and the fade overlay, already on the first frame.
    const std::vector<DrawerCall> rects = drawer->callsOf("fillRect");
    ASSERT_EQ(rects.size(), 1u + 144u + 1u);
    EXPECT_FLOAT_EQ(rects.back().alpha, 0.02f);

    int frames = 1;
    do {
        for (const DrawerCall& cell : cellRects(*drawer)) {
            EXPECT_EQ(cell.alpha, 0.0f);
            EXPECT_EQ(cell.size, TwoFloats(0.0f, 0.0f));
        }
        ++frames;
        ASSERT_LT(frames, 200) << "the screen never left";
    } while (frame());
    EXPECT_EQ(app.stateChanges.back(), std::make_pair(std::wstring(L"-start state-"), std::wstring()));
    EXPECT_LE(frames, 51);
}

TEST_F(LoadingScreenTest, FadeGrowsEveryFrameAndEndsInTheStartState) {
    addFonts(2);
    screen->setColours(1, 1, 1, 1, 0.33f, 0.33f, 0.33f, 0.33f, 1, 0.33f, 0.5f, 0.66f);

    ASSERT_TRUE(frame());
    EXPECT_EQ(screen->fade, 0.0f);
    // Every frame starts with the background colour over the whole game area.
    const DrawerCall background = drawer->callsOf("fillRect").front();
    EXPECT_EQ(background.pos, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(background.size, TwoFloats(1280.0f, 720.0f));
    EXPECT_EQ(background.colour, ThreeFloats(1, 1, 1));
    EXPECT_EQ(background.alpha, 1.0f);

    ASSERT_TRUE(frame());  // the last item starts the fade
    std::vector<float> overlays;
    bool stillLoading = true;
    for (int i = 0; i < 200 && stillLoading; ++i) {
        const std::vector<DrawerCall> rects = drawer->callsOf("fillRect");
        ASSERT_EQ(rects.size(), 1u + 144u + 1u);
        EXPECT_EQ(rects.back().colour, ThreeFloats(0.33f, 0.5f, 0.66f));
        EXPECT_EQ(rects.back().size, TwoFloats(1280.0f, 720.0f));
        overlays.push_back(rects.back().alpha);
        stillLoading = frame();
    }
    ASSERT_FALSE(stillLoading);

    // The fade grows by a fiftieth per update, from the drawing that loaded the last item.
    ASSERT_GE(overlays.size(), 2u);
    EXPECT_FLOAT_EQ(overlays.front(), 0.02f);
    for (std::size_t i = 1; i < overlays.size(); ++i)
        EXPECT_NEAR(overlays[i] - overlays[i - 1], 0.02f, 1e-5f);
    // It switches in the first update whose fade reaches 1, not earlier: the last overlay
    // drawn is the one below 1.
    EXPECT_GE(overlays.back() + 0.02f, 1.0f);
    EXPECT_LT(overlays.back(), 1.0f);
    EXPECT_GE(screen->fade, 1.0f);

    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"-start state-");
    EXPECT_EQ(app.stateChanges[0].second, L"");
    ASSERT_NE(app.currentState(), nullptr);
    EXPECT_EQ(app.currentState()->name(), L"TitleScreen");
}

TEST_F(LoadingScreenTest, TheAnimationKeepsThePaceOfUpdatesHoweverFewDrawingsComeBetween) {
    // Drawings at 60, 30 and 15 a second (1, 2 or 4 updates before each): one item loads per
    // drawing, but the end fade lasts as many updates and a cell dims as fast per update.
    struct Case {
        int updatesPerDrawing;
        int drawings;  // until the switch
    };
    const std::vector<Case> cases = {{1, 51}, {2, 26}, {4, 14}};
    std::vector<int> fadeUpdates;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updatesPerDrawing);
        emptyList();
        addFonts(2);
        app.stateChanges.clear();
        screen = std::make_shared<LoadingScreen>(&app, sounder);
        int drawings = 0;
        int updatesOfTheFade = 0;
        bool switched = false;
        while (!switched && drawings < 200) {
            for (int i = 0; i < c.updatesPerDrawing && !switched; ++i) {
                const float before = screen->cell(8, 8);
                const bool fading = screen->fade > 0.0f;
                screen->update();
                switched = !app.stateChanges.empty();
                if (fading) ++updatesOfTheFade;
                // Once the spiral is complete, the last cell it lit dims by a fiftieth per update.
                if (fading && before > 0.0f && screen->shownProgress >= 1.0f && !switched) {
                    EXPECT_NEAR(screen->cell(8, 8), std::max(0.0f, before - 0.02f), 1e-5f);
                }
            }
            if (switched) break;
            drawer->clearCalls();
            screen->draw(drawer);
            ++drawings;
        }
        ASSERT_TRUE(switched);
        EXPECT_EQ(drawings, c.drawings);
        fadeUpdates.push_back(updatesOfTheFade);
    }
    // The fade takes the same number of updates, from the drawing that loaded the last item.
    EXPECT_EQ(fadeUpdates, std::vector<int>(cases.size(), fadeUpdates.front()));
    EXPECT_GE(fadeUpdates.front(), 49);
    EXPECT_LE(fadeUpdates.front(), 50);
}

TEST_F(LoadingScreenTest, SpiralStaysOnTheGridForAnyNumberOfItems) {
    for (int items : {1, 2, 3, 6, 7, 49, 50, 51, 120, 301}) {
        SCOPED_TRACE("items " + std::to_string(items));
        emptyList();
        addFonts(items);
        screen = std::make_shared<LoadingScreen>(&app, sounder);
        int frames = 0;
        while (screen->fade <= 0.0f) {
            ASSERT_TRUE(frame());
            ++frames;
            for (int row = 0; row < LoadingScreen::gridRows; ++row) {
                for (int column = 0; column < LoadingScreen::gridColumns; ++column) {
                    const float v = screen->cell(row, column);
                    ASSERT_GE(v, 0.0f);
                    ASSERT_LE(v, 1.0f);
                    // The spiral's cells lie in columns 3 to 12; their neighbours reach 2 and 13.
                    if (column < 2 || column > 13) {
                        ASSERT_EQ(v, 0.0f) << row << "," << column;
                    }
                }
            }
        }
        EXPECT_EQ(frames, items);
        // The next update takes the spiral's steps for the last item.
        screen->update();
        EXPECT_EQ(screen->shownProgress, 1.0f);
        // The spiral ends straight below the centre at its full radius: row 8, column 8,
        // lit in the last step and dimmed once since.
        EXPECT_NEAR(screen->cell(8, 8), 0.98f, 1e-5f);
        for (int row = 0; row < LoadingScreen::gridRows; ++row) {
            for (int column = 0; column < LoadingScreen::gridColumns; ++column) {
                EXPECT_LE(screen->cell(row, column), screen->cell(8, 8));
            }
        }
    }
}

TEST_F(LoadingScreenTest, SpiralStartsAtTheCentreOfTheGrid) {
    addFonts(100);
    ASSERT_TRUE(frame());
    screen->update();
    // One item in a hundred: one step of the spiral, at radius 0.02 * 4.41 from (8, 4.5).
    EXPECT_NEAR(screen->cell(4, 8), 0.98f, 1e-5f);
    EXPECT_NEAR(screen->cell(3, 8), 0.48f, 1e-5f);
    EXPECT_NEAR(screen->cell(5, 8), 0.48f, 1e-5f);
    EXPECT_NEAR(screen->cell(4, 7), 0.48f, 1e-5f);
    EXPECT_NEAR(screen->cell(4, 9), 0.48f, 1e-5f);
}

TEST_F(LoadingScreenTest, LitCellShrinksAndFadesByAFiftiethPerFrameInItsMixedColour) {
    // One item: after the first frame and the spiral's steps for it only the fade runs, so
    // the spiral lights nothing more.
    addFonts(1);
    screen->setColours(0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0);
    ASSERT_TRUE(frame());
    screen->update();
    screen->cells.fill(0.0f);
    screen->cell(2, 5) = 1.0f;
    screen->cell(0, 0) = 0.5f;
    // Drawn as it is before the next update dims it.
    drawer->clearCalls();
    screen->draw(drawer);

    const float cellWidth = 1280.0f / 16.0f;
    const float cellHeight = 720.0f / 9.0f;
    int frames = 0;
    bool more = true;
    while (more) {
        SCOPED_TRACE("frame " + std::to_string(frames));
        const float v = screen->cell(2, 5);
        EXPECT_NEAR(v, 1.0f - 0.02f * frames, 1e-5f);
        const std::vector<DrawerCall> cells = cellRects(*drawer);
        ASSERT_EQ(cells.size(), 144u);
        const DrawerCall& lit = cells[2 * 16 + 5];
        EXPECT_FLOAT_EQ(lit.alpha, v);
        EXPECT_FLOAT_EQ(lit.size.x, cellWidth * v);
        EXPECT_FLOAT_EQ(lit.size.y, cellHeight * v);
        // Centred in its slot.
        EXPECT_FLOAT_EQ(lit.pos.x + lit.size.x / 2, cellWidth * 5.5f);
        EXPECT_FLOAT_EQ(lit.pos.y + lit.size.y / 2, cellHeight * 2.5f);
        EXPECT_FLOAT_EQ(lit.colour.x, v);
        EXPECT_FLOAT_EQ(lit.colour.y, 0.0f);
        EXPECT_FLOAT_EQ(lit.colour.z, 1.0f - v);
        if (frames == 0) {
            EXPECT_EQ(cells[0].colour, ThreeFloats(0.5f, 0.0f, 0.5f));
            EXPECT_EQ(cells[0].alpha, 0.5f);
        }
        ++frames;
        ASSERT_LT(frames, 100);
        more = frame();
    }
    // The half-lit cell went dark after 25 frames; the fade outlasts that.
    EXPECT_GT(frames, 25);
    EXPECT_EQ(screen->cell(0, 0), 0.0f);
}

TEST_F(LoadingScreenTest, EverySpiralStepDimsTheWholeGridOnceMore) {
    // A thousand items: one spiral step per frame on top of the grid's own dimming.
    addFonts(1000);
    ASSERT_TRUE(frame());
    screen->cell(0, 0) = 1.0f;
    ASSERT_TRUE(frame());
    EXPECT_NEAR(screen->cell(0, 0), 0.96f, 1e-5f);
}

TEST_F(LoadingScreenTest, CellsNeverDimBelowZero) {
    addFonts(1);
    ASSERT_TRUE(frame());
    screen->update();  // the spiral's steps for the one item
    screen->cells.fill(0.01f);
    ASSERT_TRUE(frame());
    for (float v : screen->cells) EXPECT_EQ(v, 0.0f);
}

TEST_F(LoadingScreenTest, TheGamesLoadListTakesSixFramesAndLoadsEveryResource) {
    LoadList fresh;
    app.settings().fillLoadList(fresh);
    LoadList& list = app.loadList();
    list.atlases = fresh.atlases;
    list.images = fresh.images;
    list.fonts = fresh.fonts;

    std::vector<std::string> operations;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(frame());
        for (const DrawerCall& call : loadCalls(*drawer)) {
            operations.push_back(call.operation);
            if (call.operation != "loadFont") {
                EXPECT_TRUE(call.hadPixels) << call.operation;
            }
        }
    }
    EXPECT_EQ(operations,
              (std::vector<std::string>{"createAtlasTextures", "createAtlasTextures", "createTexture",
                                        "createTexture", "loadFont", "loadFont"}));
    EXPECT_GT(screen->fade, 0.0f);
    EXPECT_EQ(drawer->loadedFonts(), (std::set<std::wstring>{L"Font0", L"Font1"}));
}

TEST_F(LoadingScreenTest, MissingAndUndecodableEntriesLoadNothingButStillAdvance) {
    LoadList& list = app.loadList();
    list.atlases.push_back(nullptr);
    auto garbled = std::make_shared<BitmapAtlas>(L"Garbled", 4, 4);
    static const unsigned char notAnImage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    garbled->imageData = notAnImage;
    garbled->imageSize = sizeof notAnImage;
    list.atlases.push_back(garbled);
    list.images.push_back(nullptr);
    list.fonts.push_back(nullptr);
    list.shaders.push_back(nullptr);
    list.imageFolders = {L"", L"/no/such/folder"};
    list.soundFiles = {L""};

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(frame());
        for (const DrawerCall& call : loadCalls(*drawer)) EXPECT_FALSE(call.hadPixels) << call.operation;
        EXPECT_EQ(drawer->count("loadFont") + drawer->count("createShaderProgram"), 0);
    }
    EXPECT_EQ(screen->total, 6);
    EXPECT_GT(screen->fade, 0.0f);
    EXPECT_EQ(drawer->findTexture(L"Garbled"), nullptr);
    EXPECT_TRUE(sounder->received.empty());
    for (int i = 0; i < 200 && frame(); ++i) {
    }
    EXPECT_EQ(app.stateChanges.size(), 1u);
}
