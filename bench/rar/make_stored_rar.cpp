// make_stored_rar OUT.RAR DIR: writes every regular file below DIR into a RAR 5 archive of stored members
// (paths relative to DIR), the corpus of the extraction benchmark. No RAR writer is installed here, so the
// tests' block-by-block builder makes it.
#include "tests/rar/rar_builders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_stored_rar OUT.RAR DIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(argv[2]))
        if (e.is_regular_file() && !e.is_symlink())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    rartest::Rar5Builder builder;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        builder.file(fs::relative(f, argv[2]).string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::ofstream out(argv[1], std::ios::binary);
    const std::string bytes = builder.bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout << files.size() << " files, " << bytes.size() << " bytes\n";
    return out ? 0 : 1;
}
