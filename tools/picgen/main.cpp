// picgen: draws every built-in picture of the game and writes them as PNG files.
//
//   picgen [--font FILE] [--preview FOLDER] OUTPUT_FOLDER
//
// Everything is drawn by this program's own code from fixed seeds, so running it again
// writes the same files byte for byte. The banner words are shaped with FreeType from the
// game's display font (FILE, by default the installed Bebas Neue Bold).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BackgroundPainter.h"
#include "BannerPainter.h"
#include "Canvas.h"
#include "IconPainter.h"
#include "ScenePreview.h"
#include "SpriteAtlasPainter.h"
#include "picgen/PngEncoder.h"

static const char* const defaultFontPath = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf";

// The soft-edged band of the default line texture: 8 × 8 white pixels whose alpha across
// every row is fixed.
static std::vector<std::uint8_t> lineImage() {
    static const std::uint8_t alphaAcross[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            rgba.insert(rgba.end(), {255, 255, 255, alphaAcross[x]});
        }
    }
    return rgba;
}

static bool writeCanvas(const std::string& folder, const char* name, const Canvas& canvas) {
    std::string path = folder + "/" + name;
    if (PngEncoder::write(path, canvas.width(), canvas.height(), canvas.rgbaBytes())) return true;
    std::fprintf(stderr, "picgen: cannot write %s\n", path.c_str());
    return false;
}

static int usage() {
    std::fprintf(stderr, "usage: picgen [--font FILE] [--preview FOLDER] OUTPUT_FOLDER\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string fontPath = defaultFontPath;
    std::string folder;
    std::string previewFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontPath = argv[++i];
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            previewFolder = argv[++i];
        } else if (argv[i][0] == '-' || !folder.empty()) {
            return usage();
        } else {
            folder = argv[i];
        }
    }
    if (folder.empty()) return usage();
    for (const std::string& target : {folder, previewFolder}) {
        std::error_code error;
        if (target.empty() || std::filesystem::is_directory(target, error)) continue;
        std::fprintf(stderr, "picgen: no such folder: %s\n", target.c_str());
        return 1;
    }

    // Everything is drawn before anything is written, so that a run that fails (a missing
    // font) leaves the folder as it was instead of half updated.
    Canvas banners = BannerPainter::paint(fontPath);
    if (banners.width() == 0) {
        std::fprintf(stderr, "picgen: cannot read the font %s\n", fontPath.c_str());
        return 1;
    }
    Canvas atlas = SpriteAtlasPainter::paint();
    Canvas layer1 = BackgroundPainter::paintFirst();
    Canvas layer2 = BackgroundPainter::paintSecond();

    bool ok = PngEncoder::write(folder + "/DefaultLine.png", 8, 8, lineImage());
    if (!ok) std::fprintf(stderr, "picgen: cannot write %s/DefaultLine.png\n", folder.c_str());
    ok = writeCanvas(folder, "MainAtlas.png", atlas) && ok;
    ok = writeCanvas(folder, "EventAtlas.png", banners) && ok;
    ok = writeCanvas(folder, "BackgroundTriangles1.png", layer1) && ok;
    ok = writeCanvas(folder, "BackgroundTriangles2.png", layer2) && ok;
    for (int size : {256, 48, 32, 16}) {
        std::string name = "Icon" + std::to_string(size) + ".png";
        ok = writeCanvas(folder, name.c_str(), IconPainter::paint(size)) && ok;
    }
    if (!previewFolder.empty()) {
        ok = writeCanvas(previewFolder, "MainAtlasPreview.png", SpriteAtlasPainter::preview(atlas)) && ok;
        ok = writeCanvas(previewFolder, "TitleScreenPreview.png",
                         ScenePreview::titleScreen(banners, layer1, layer2)) &&
             ok;
        ok = writeCanvas(previewFolder, "PlayPreview.png",
                         ScenePreview::play(atlas, banners, layer1, layer2)) &&
             ok;
    }
    return ok ? 0 : 1;
}
