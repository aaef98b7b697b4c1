/*
 * Builds a new archive from a list of kept and new members and puts it in place of the target. It
 * runs in two passes: first the kept members that cannot be copied are decoded and packed again in
 * memory, then everything is written in list order to a pending file. Nothing is created before
 * the first pass has succeeded, and the target is replaced only by the commit at the end.
 */
#include "tools/lha/archive_rewrite.h"

#include "tools/lha/lzh_member.h"
#include "tools/standin/safe_files.h"

#include <fstream>
#include <map>

namespace lha {

namespace {

// Packs an old member again from its decoded data, keeping its stored name, time and system.
std::optional<std::vector<std::uint8_t>> repack(LzhReader& reader, const MemberInfo& info, std::string& why) {
    // The reader must already stand on this member, since the data is read from its current
    // position in the walk; the caller's next() sees to that.
    std::vector<std::uint8_t> data;
    const DataResult r = reader.readData([&](std::span<const std::uint8_t> piece) {
        data.insert(data.end(), piece.begin(), piece.end());
        return true;
    });
    if (r != DataResult::Ok) {
        why = info.storedPath() + ": the member cannot be read back";
        return std::nullopt;
    }
    MemberFields f;
    f.fileName = info.fileName;
    std::string dir = info.path;
    // The stored path has its slashes turned into backslashes for the packer, so "a/b" is handed
    // over as "a\b".
    for (char& c : dir)
        if (c == '/')
            c = '\\';
    f.directory = dir;
    f.mtime = info.timestamp;
    f.osType = info.osType;
    f.dosAttributes = info.dosAttributes;
    return memberBytes(packMember(data, f, false));
}

} // namespace

bool writeArchive(const std::filesystem::path& target, const std::filesystem::path& oldArchive,
                  const ArchiveContents& old, const std::vector<OutputMember>& members, std::string& why) {
    // Old members that must be packed again, decoded in one walk before anything is written.
    std::map<std::size_t, std::vector<std::uint8_t>> repacked;
    // Indexing the map is enough to create an empty entry, which marks the member as work for the
    // walk below. An index listed twice gives one entry and is packed once.
    for (const OutputMember& m : members)
        if (const auto* c = std::get_if<CopiedMember>(&m); c && !old.members[c->index].info.copyable)
            repacked[c->index];
    if (!repacked.empty()) {
        std::unique_ptr<LzhReader> reader = LzhReader::open(oldArchive, &why);
        if (!reader)
            return false;
        // The reader only moves forward, so next() is called for unwanted members too; this keeps
        // i in step with the index in old.members.
        for (std::size_t i = 0; i < old.members.size(); ++i) {
            if (!reader->next()) {
                why = "the archive changed while it was read";
                return false;
            }
            auto it = repacked.find(i);
            if (it == repacked.end())
                continue;
            std::optional<std::vector<std::uint8_t>> bytes = repack(*reader, old.members[i].info, why);
            if (!bytes)
                return false;
            it->second = std::move(*bytes);
        }
    }

    std::optional<standin::PendingFile> out = standin::PendingFile::create(target, why);
    if (!out)
        return false;
    std::ifstream in;
    // With no old members the old archive is never opened, so it need not exist when a new archive
    // is made.
    if (!old.members.empty()) {
        in.open(oldArchive, std::ios::binary);
        if (!in) {
            why = "cannot read the archive back";
            return false;
        }
    }
    std::vector<char> buf(1 << 16);
    for (const OutputMember& m : members) {
        if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&m)) {
            if (!out->write(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                            why))
                return false;
            continue;
        }
        const std::size_t index = std::get<CopiedMember>(m).index;
        if (auto it = repacked.find(index); it != repacked.end()) {
            if (!out->write(
                    std::string_view(reinterpret_cast<const char*>(it->second.data()), it->second.size()),
                    why))
                return false;
            continue;
        }
        const MemberInfo& info = old.members[index].info;
        // A seek does nothing useful on a stream in a failed state, so the flags are cleared
        // before each one.
        in.clear();
        in.seekg(static_cast<std::streamoff>(info.offset));
        std::uint64_t left = info.length;
        // Copies in pieces of at most 65,536 bytes: a member of 150,000 goes out as 65,536, 65,536
        // and 18,928. A short read ends the whole rewrite instead of leaving a cut member.
        while (left > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
            if (!in.read(buf.data(), static_cast<std::streamsize>(n))) {
                why = "cannot read the archive back";
                return false;
            }
            if (!out->write(std::string_view(buf.data(), n), why))
                return false;
            left -= n;
        }
    }
    // The end mark is written once, after the last member, so an empty member list gives an
    // archive of this single byte.
    const char end = static_cast<char>(kEndOfArchive);
    if (!out->write(std::string_view(&end, 1), why))
        return false;
    return out->commit(why);
}

} // namespace lha
