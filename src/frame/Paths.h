// Paths: path building, the per-user save folder, the program's folder and folder listing.
//
// Paths are wide strings joined with "/". The save folder is the per-user data folder
// ($XDG_DATA_HOME, else $HOME/.local/share) plus the title; config.txt, keyconfig.txt and
// highScores.txt live in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// a + "/" + b, also when a is empty.
std::wstring joinPath(const std::wstring& a, const std::wstring& b);
// $XDG_DATA_HOME when set to an absolute path (a relative value is ignored), else
// home/.local/share, the home folder being $HOME or, when that is unset or empty, the user
// database's entry for the user; "" when neither is known.
std::wstring appDataFolder();
// appDataFolder() + "/" + the title; "" when the data folder is unknown.
std::wstring saveFolder();
// Why there is no save folder, in words for the player; "" when there is one.
std::string saveFolderUnknownReason();
// The folder of the running program file (from /proc/self/exe), or "" when unknown.
std::wstring exeFolder();
// exeFolder() + "/" + name: a file or folder that ships beside the program ("fonts",
// "pitches"); "" when the program's folder is unknown, so that nothing is looked up in the
// file system's root instead.
std::wstring besideProgram(const std::wstring& name);
// The text before the last "/"; the whole path when it has none.
std::wstring parentFolder(const std::wstring& path);
// The text after the last "/", cut before its last "." (kept whole without a ".").
std::wstring fileStem(const std::wstring& path);
// "" for an empty path or a directory; otherwise the text after the last "." (the whole
// path when it contains no ".").
std::wstring fileExtension(const std::wstring& path);
// True when a file or folder exists at the path; false for "".
bool fileExists(const std::wstring& path);
// True only for an existing folder; false for "".
bool isDirectory(const std::wstring& path);
// Why `path` cannot be read as a regular file of at most `largestBytes` bytes, in words that
// follow "it ..." or stand alone ("there is no such file", "it is a folder", "it is a loop of
// symbolic links", "it is not a regular file (...)", "it cannot be read: <reason>", "it is
// larger than ..."); "" when it can. A pipe or a device is never opened, so nothing waits.
std::string regularFileProblem(const std::wstring& path, std::uint64_t largestBytes);
// Creates one folder; true on success.
bool makeDirectory(const std::wstring& path);
// Creates the folder a file at `path` would live in, with all its missing parents; true
// when the folder exists afterwards.
bool ensureParentFolder(const std::wstring& path);
// Number of entries in a folder, "." and ".." not counted; 0 for "" or a non-folder.
int countEntries(const std::wstring& folder);
// joinPath(folder, name) of the entry with this zero-based index in listing order, "." and
// ".." skipped; "" when there is no such entry.
std::wstring entryPath(const std::wstring& folder, int index);
// The folders searched for font files, in order of preference: $XDG_DATA_HOME/fonts (or
// ~/.local/share/fonts, by the same rules as appDataFolder), ~/.fonts, /usr/local/share/fonts,
// /usr/share/fonts.
std::vector<std::wstring> fontFolders();
// saveFolder() + "/" + fileName, or "" when the save folder is unknown (so that nothing is
// ever read from or written to a folder that was not meant).
std::wstring saveFilePath(const std::wstring& fileName);
