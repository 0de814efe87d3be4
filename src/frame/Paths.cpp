// Paths: path helpers on "/"-separated wide paths, the save folder and folder listing.
#include "frame/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/AppTitle.h"
#include "frame/TextEncoding.h"

namespace {

std::wstring environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? fromNameBytes(value) : std::wstring();
}

// $HOME, else the home folder the user database gives the user (a session started without
// a login, such as a service or a cleared environment, may have no HOME); "" when neither
// names one.
std::wstring homeFolder() {
    std::wstring home = environmentValue("HOME");
    if (!home.empty()) return home;
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return {};
    return fromNameBytes(found->pw_dir);
}

// $XDG_DATA_HOME when it is an absolute path; the base directory rules say a relative one
// is ignored.
std::wstring dataHomeVariable() {
    std::wstring data = environmentValue("XDG_DATA_HOME");
    return !data.empty() && data[0] == L'/' ? data : std::wstring();
}

bool isListedEntry(const char* name) {
    // Refuses exactly "." and ".."; names such as ".fonts" or "..a" pass.
    return !(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)));
}

}  // namespace

std::string regularFileProblem(const std::wstring& path, std::uint64_t largestBytes) {
    const std::string narrow = toUtf8(path);
    struct stat info {};
    if (narrow.empty() || stat(narrow.c_str(), &info) != 0) {
        if (narrow.empty() || errno == ENOENT || errno == ENOTDIR) return "there is no such file";
        if (errno == ELOOP) return "it is a loop of symbolic links";
        return "it cannot be reached: " + std::string(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file (a pipe, a device or a socket)";
    if (static_cast<std::uint64_t>(info.st_size) > largestBytes)
        return "it is larger than it can be (" + std::to_string(info.st_size) + " bytes, at most " +
               std::to_string(largestBytes) + ")";
    // Opened without waiting, in case a pipe took the file's place since.
    const int fd = open(narrow.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "it cannot be read: " + std::string(std::strerror(errno));
    close(fd);
    return {};
}

std::wstring joinPath(const std::wstring& a, const std::wstring& b) {
    return a + L"/" + b;
}

std::wstring appDataFolder() {
    std::wstring data = dataHomeVariable();
    if (!data.empty()) return data;
    std::wstring home = homeFolder();
    if (home.empty()) return {};
    return joinPath(joinPath(home, L".local"), L"share");
}

std::wstring saveFolder() {
    std::wstring data = appDataFolder();
    return data.empty() ? std::wstring() : joinPath(data, appTitle);
}

std::string saveFolderUnknownReason() {
    if (!saveFolder().empty()) return {};
    return "HOME and XDG_DATA_HOME are not set and the user database names no home folder";
}

std::wstring saveFilePath(const std::wstring& fileName) {
    std::wstring folder = saveFolder();
    return folder.empty() ? std::wstring() : joinPath(folder, fileName);
}

std::wstring exeFolder() {
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    buffer.resize(static_cast<std::size_t>(length));
    std::wstring path = fromNameBytes(buffer);
    std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring besideProgram(const std::wstring& name) {
    const std::wstring folder = exeFolder();
    return folder.empty() ? std::wstring() : joinPath(folder, name);
}

std::wstring parentFolder(const std::wstring& path) {
    std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(0, slash);
}

std::wstring fileStem(const std::wstring& path) {
    std::size_t slash = path.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Only the last dot cuts: "a/b.tar.gz" gives "b.tar", and ".hidden" gives an empty stem.
    std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring fileExtension(const std::wstring& path) {
    // The file system is asked here, so a folder named "set.old" gives "", while a missing path of
    // that name gives "old".
    if (path.empty() || isDirectory(path)) return {};
    std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? path : path.substr(dot + 1);
}

bool fileExists(const std::wstring& path) {
    if (path.empty()) return false;
    std::string narrow = toUtf8(path);
    struct stat info;
    return !narrow.empty() && stat(narrow.c_str(), &info) == 0;
}

bool isDirectory(const std::wstring& path) {
    if (path.empty()) return false;
    std::string narrow = toUtf8(path);
    struct stat info;
    return !narrow.empty() && stat(narrow.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeDirectory(const std::wstring& path) {
    std::string narrow = toUtf8(path);
    // An existing folder also gives false, with errno EEXIST, which ensureParentFolder tells apart
    // from other failures.
    return !narrow.empty() && mkdir(narrow.c_str(), 0755) == 0;
}

bool ensureParentFolder(const std::wstring& path) {
    std::size_t slash = path.rfind(L'/');
    // A bare file name lives in the current folder, which exists.
    if (slash == std::wstring::npos) return true;
    std::wstring parent = path.substr(0, slash);
    if (parent.empty() || isDirectory(parent)) return true;
    // Make every missing folder from the top down: a fresh account may not even have the
    // data folder the save folder lives in.
    for (std::size_t end = parent.find(L'/', 1);; end = parent.find(L'/', end + 1)) {
        // For "/a/b/c.txt" the parent is "/a/b": searching from index 1 passes over the root
        // slash, so the levels are "/a" and then, with no slash left, "/a/b".
        std::wstring level = parent.substr(0, end);
        if (!level.empty() && !isDirectory(level)) {
            // Another process may create the level between the check and mkdir; a folder that
            // exists by then is as good as one made here.
            if (!makeDirectory(level) && !(errno == EEXIST && isDirectory(level))) return false;
        }
        if (end == std::wstring::npos) break;
    }
    return isDirectory(parent);
}

int countEntries(const std::wstring& folder) {
    if (!isDirectory(folder)) return 0;
    DIR* dir = opendir(toUtf8(folder).c_str());
    if (!dir) return 0;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (isListedEntry(entry->d_name)) ++count;
    closedir(dir);
    return count;
}

std::wstring entryPath(const std::wstring& folder, int index) {
    if (index < 0 || !isDirectory(folder)) return {};
    DIR* dir = opendir(toUtf8(folder).c_str());
    if (!dir) return {};
    std::wstring result;
    int position = 0;
    while (dirent* entry = readdir(dir)) {
        if (!isListedEntry(entry->d_name)) continue;
        if (position++ == index) {
            result = joinPath(folder, fromNameBytes(entry->d_name));
            break;
        }
    }
    closedir(dir);
    return result;
}

std::vector<std::wstring> fontFolders() {
    std::vector<std::wstring> folders;
    std::wstring data = dataHomeVariable();
    std::wstring home = homeFolder();
    // A usable XDG_DATA_HOME replaces ~/.local/share rather than adding to it. No folder in the
    // list is checked for existence.
    if (!data.empty())
        folders.push_back(joinPath(data, L"fonts"));
    else if (!home.empty())
        folders.push_back(home + L"/.local/share/fonts");
    if (!home.empty()) folders.push_back(joinPath(home, L".fonts"));
    folders.push_back(L"/usr/local/share/fonts");
    folders.push_back(L"/usr/share/fonts");
    return folders;
}
