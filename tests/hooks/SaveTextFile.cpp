// SaveTextFile: a program that saves one text file the way the game saves its files, for tests
// that watch a real save from outside the process (with a preloaded hook).
//
//   tundrelix-save-text-file FILE TEXT   writes TEXT to FILE through TextFile; status 0 when
//                                        the save succeeded, 1 when it failed, 2 on bad use
#include <cstdio>

#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE TEXT\n", argv[0]);
        return 2;
    }
    TextFile file(fromUtf8(argv[1]));
    file.writeText(fromUtf8(argv[2]));
    return file.close() ? 0 : 1;
}
