#include "tools/zip/zip_member.h"

#include "tools/standin/names.h"

#include <sys/stat.h>

namespace ziptool {

namespace {

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string decodeMemberName(std::string_view raw, bool markedUtf8, bool madeOnUnix,
                             std::string_view codePage) {
    if (markedUtf8 || isAscii(raw))
        return std::string(raw);
    if (madeOnUnix && standin::isUtf8(raw))
        return std::string(raw);
    if (auto decoded = standin::decodeName(raw, codePage))
        return *decoded;
    if (auto decoded = standin::decodeName(raw, standin::kDosCodePage))
        return *decoded;
    return std::string(raw);
}

// The members of an open archive as its directory holds them, names decoded. libzip counts the
// same entries in the same order (checked when the archive is opened).
std::vector<Member> membersOf(const Directory& d, std::string_view codePage, std::time_t archiveTime) {
    std::vector<Member> out;
    out.reserve(d.entries.size());
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        const DirectoryEntry& e = d.entries[i];
        Member m;
        m.index = i;
        m.rawName = e.rawName;
        const bool unix = hostSystem(e) == 3;
        const auto marked = markedUtf8Name(e);
        m.name = marked ? *marked : decodeMemberName(m.rawName, false, unix, codePage);
        for (char& c : m.name)
            if (c == '\\')
                c = '/'; // some DOS tools stored "\" between directories
        while (m.name.starts_with("./") && m.name.size() > 2)
            m.name.erase(0, 2); // bsdtar names members from "./"
        // A root ("/" or "\" first) is no part of the name: the member lands inside the target, as unzip
        // and 7-Zip put it. A drive letter stays, and the extraction refuses it.
        if (const auto start = m.name.find_first_not_of('/'); start != 0 && start != std::string::npos)
            m.name.erase(0, start);
        m.directory = isDirectoryEntry(e);
        if (m.directory && !m.name.empty() && m.name.back() != '/')
            m.name += '/'; // the DOS directory attribute on a name without its "/"
        if (unix) {
            m.unixMode = e.externalAttributes >> 16;
            m.symlink = (m.unixMode & S_IFMT) == S_IFLNK;
        }
        m.size = e.size;
        m.packedSize = e.packedSize;
        m.method = e.method;
        m.flags = e.flags;
        m.crc = e.crc;
        m.localOffset = e.localOffset;
        m.modified = entryTime(e).value_or(archiveTime);
        m.encrypted = (e.flags & 1) != 0;
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace ziptool
