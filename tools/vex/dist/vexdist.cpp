// vexdist: builds the self-extracting distribution of the Vex archiver: the extractor stub with an
// appended archive holding the read-me (method 10), the archiver program, its manual and the short text
// files (method 11), all with one date and time, and an archive comment drawn as a box of code-page-437
// line characters around the product banner.
//
//   vexdist <stub> <archiver program> <directory of the text files> <output>
#include "sfx/vex_self_extracting.h"
#include "tools/vex/archive_file.h"
#include "tools/vex/member_codec.h"
#include "tools/vex/vex_tool.h"
#include "vexformat/archive/archive_format.h"
#include "vexformat/archive/crc16.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Text files of the distribution are DOS text: CR LF line ends.
std::vector<std::uint8_t> dosText(const std::vector<std::uint8_t>& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::uint8_t> manual() {
    std::string s = "VEX 2.51 - the Vex archiver: manual\n"
                    "===================================\n\n"
                    "VEX keeps files in .VEX archives. Every member is stored with the\n"
                    "smallest method that gives it back exactly: 10 (dictionary coding with\n"
                    "a run-length stage), 11 (sliding window with a code tree) or 2 (stored\n"
                    "as it is). Each member carries its DOS name, date, time, size and a\n"
                    "CRC-16 of its bytes; comments and stored paths follow the members.\n\n"
                    "An archive being changed is written to a temporary file first, and\n"
                    "takes the place of the old one only when it is complete.\n\n"
                    "Paths name DOS drives and directories (C:\\DOCS\\CARTAS.VEX); a path\n"
                    "without a drive is taken from the current directory.\n\n";
    for (const std::string& line : vextool::usageText())
        s += line + "\n";
    return dosText(std::vector<std::uint8_t>(s.begin(), s.end()));
}

// The archive comment: five lines, a double-line box (code page 437) around the banner.
std::string bannerBox() {
    const std::vector<std::string> text = {"   VEX 2.51  -  the Vex archiver",
                                           "   Self-extracting distribution",
                                           "   VEX251 [target] [/W] [/P] [/N]"};
    const std::size_t width = 40;
    const std::string top = "\xC9" + std::string(width, '\xCD') + "\xBB";
    const std::string bottom = "\xC8" + std::string(width, '\xCD') + "\xBC";
    std::string s = top + "\r\n";
    for (const std::string& t : text)
        s += "\xBA" + t + std::string(width - t.size(), ' ') + "\xBA\r\n";
    s += bottom;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: vexdist <stub> <archiver program> <text directory> <output>\n";
        return 1;
    }
    const fs::path stub = argv[1], program = argv[2], texts = argv[3], output = argv[4];
    struct Item {
        const char* dosName;
        std::uint8_t method;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    std::vector<Item> items;
    auto text = [&](const char* name) {
        auto b = readFile(texts / name);
        return b ? std::optional(dosText(*b)) : std::nullopt;
    };
    items.push_back({"READ.ME", vex::kMethodLzw, text("READ.ME")});
    items.push_back({"VEX.EXE", vex::kMethodWindow, readFile(program)});
    items.push_back({"VEX.DOC", vex::kMethodWindow, manual()});
    for (const char* name : {"WHATSNEW.TXT", "ORDER.TXT", "FILE_ID.DIZ"})
        items.push_back({name, vex::kMethodWindow, text(name)});

    vextool::Archive archive;
    archive.comment = bannerBox();
    for (Item& it : items) {
        if (!it.bytes) {
            std::cerr << "vexdist: cannot read the file for " << it.dosName << "\n";
            return 1;
        }
        if (it.bytes->size() > vex::kMaxMemberSize) {
            std::cerr << "vexdist: " << it.dosName << " is too large for an archive member\n";
            return 1;
        }
        auto packed = vextool::packWith(it.method, *it.bytes);
        if (!packed) {
            std::cerr << "vexdist: method " << int(it.method) << " does not give " << it.dosName << " back\n";
            return 1;
        }
        vextool::Member m;
        m.name = it.dosName;
        m.method = packed->method;
        m.setPacked(std::move(packed->bytes));
        m.size = static_cast<std::uint32_t>(it.bytes->size());
        m.crc = vex::crc16Update(it.bytes->data(), it.bytes->size(), 0);
        // One date and time for the whole distribution, so that the build gives the same file each time.
        m.date = vex::dosDate(2026, 12, 20);
        m.time = vex::dosTime(2, 51, 0);
        m.hasPath = true; // an empty stored path for every member
        archive.members.push_back(std::move(m));
    }
    std::string why;
    if (!vex::makeSelfExtracting(stub, vextool::serializeArchive(archive), output, &why)) {
        std::cerr << "vexdist: " << why << "\n";
        return 1;
    }
    return 0;
}
