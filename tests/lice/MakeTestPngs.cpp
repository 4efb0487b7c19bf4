// Writes the LICE tests' resources into the folder given: strip.png (3 x 6, three stacked frames of
// 3 x 2 in red, green and blue, with one half-transparent pixel), tiny.png (7 bytes of a PNG's
// signature) and damaged.png (strip.png cut in half).
#include "lice.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);

    LICE_MemBitmap strip(3, 6);
    const LICE_pixel colors[3] = {LICE_RGBA(255, 0, 0, 255), LICE_RGBA(0, 255, 0, 255),
                                  LICE_RGBA(0, 0, 255, 255)};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            strip.getBits()[y * 3 + x] = colors[y / 2];
    strip.getBits()[0] = LICE_RGBA(10, 20, 30, 128);
    const std::string stripPath = folder + "/strip.png";
    if (!LICE_WritePNG(stripPath.c_str(), &strip))
        return 1;

    std::ifstream in(stripPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(folder + "/tiny.png", std::ios::binary).write(bytes.data(), 7);
    std::ofstream(folder + "/damaged.png", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    return 0;
}
