// Font-file look-up: a TrueType file is preferred to an OpenType one, and the system's font
// folders to the program's own "fonts" folder. A folder that happens to carry a font's file
// name is passed over, so that it cannot hide the real file further down the list.
#include "text/FontFiles.h"

#include "frame/Paths.h"

static bool isFontFile(const std::wstring& path) {
    return fileExists(path) && !isDirectory(path);
}

std::wstring findFontFile(const std::wstring& name, const std::vector<std::wstring>& systemFolders,
                          const std::wstring& programFontFolder) {
    if (name.empty()) return L"";
    for (const wchar_t* extension : {L".ttf", L".otf"}) {
        const std::wstring fileName = name + extension;
        // An unknown folder ("") is passed over: joined with the name it would point into
        // the file system's root.
        for (const std::wstring& folder : systemFolders) {
            if (folder.empty()) continue;
            const std::wstring candidate = joinPath(folder, fileName);
            if (isFontFile(candidate)) return candidate;
        }
        if (programFontFolder.empty()) continue;
        const std::wstring own = joinPath(programFontFolder, fileName);
        if (isFontFile(own)) return own;
    }
    return L"";
}

std::wstring findFontFile(const std::wstring& name) {
    return findFontFile(name, fontFolders(), besideProgram(L"fonts"));
}
