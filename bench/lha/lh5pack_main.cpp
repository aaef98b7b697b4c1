// lh5pack: the -lh5- encoder as a command for the benchmark script: lh5pack IN OUT writes the raw
// compressed stream of IN (no archive header) to OUT, so it can be timed against gzip on the same file.
#include "tools/lha/lh5_encoder.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lh5pack IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::cerr << "lh5pack: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> packed = lha::encodeLh5(data);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    return out ? 0 : 1;
}
