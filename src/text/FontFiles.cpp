// Font-file look-up: a TrueType file is preferred to an OpenType one, and the system's font
// folders to the program's own "fonts" folder.
#include "text/FontFiles.h"

#include "frame/Paths.h"

std::wstring findFontFile(const std::wstring& name, const std::vector<std::wstring>& systemFolders,
                          const std::wstring& programFontFolder) {
    if (name.empty()) return L"";
    for (const wchar_t* extension : {L".ttf", L".otf"}) {
        const std::wstring fileName = name + extension;
        for (const std::wstring& folder : systemFolders) {
            const std::wstring candidate = joinPath(folder, fileName);
            if (fileExists(candidate)) return candidate;
        }
        const std::wstring own = joinPath(programFontFolder, fileName);
        if (fileExists(own)) return own;
    }
    return L"";
}

std::wstring findFontFile(const std::wstring& name) {
    return findFontFile(name, fontFolders(), joinPath(exeFolder(), L"fonts"));
}
