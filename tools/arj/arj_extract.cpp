#include "tools/arj/arj_extract.h"

#include "tools/arj/arj_decoder.h"
#include "tools/standin/names.h"

#include <sys/stat.h>

namespace arj {

std::string hostName(const Header& h, const std::string& codePage) {
    std::string name = memberPath(h);
    if (h.hostOs == kHostUnix && standin::isUtf8(name))
        return name;
    if (auto decoded = standin::decodeName(name, codePage))
        return *decoded;
    return name;
}

namespace {

// The mode a file gets: the stored UNIX permissions, or read-only for a DOS file with that attribute.
mode_t fileMode(const Header& h) {
    if (h.hostOs == kHostUnix)
        return static_cast<mode_t>(h.accessMode & 0777);
    return (h.accessMode & 0x01) ? 0444 : 0666;
}

} // namespace

ExtractSummary extractAll(const ByteSource& src, const Archive& archive, const standin::ExtractTarget* target,
                          const ExtractOptions& options, standin::Console& console) {
    ExtractSummary sum;
    bool always = options.overwrite == Overwrite::Always;
    for (const Entry& e : archive.members) {
        const Header& h = e.header;
        const std::string name = hostName(h, options.codePage);
        if (h.fileType == FileType::VolumeLabel || h.fileType == FileType::Chapter)
            continue;
        if (h.flags & (kFlagVolume | kFlagExtFile)) {
            console.error(name + ": continues in another volume; not extracted");
            ++sum.failed;
            continue;
        }
        if (h.flags & kFlagGarbled) {
            console.error(name +
                          ": garbled with a password, which this extractor does not take; not extracted");
            ++sum.failed;
            continue;
        }
        std::string why;
        auto parts = standin::safeComponents(name, why);
        if (!parts) {
            console.error(name + ": " + why + "; not extracted");
            ++sum.failed;
            continue;
        }
        if (!options.withPaths) {
            if (h.fileType == FileType::Directory)
                continue;
            parts = std::vector<std::string>{parts->back()};
        }
        if (h.fileType == FileType::Directory) {
            if (options.testOnly)
                continue;
            if (!target->makeDirectory(*parts, why)) {
                console.error(name + ": " + why);
                ++sum.failed;
            } else {
                ++sum.written;
            }
            continue;
        }
        if (h.fileType != FileType::Binary && h.fileType != FileType::Text) {
            console.error(name + ": a member of a kind this extractor does not know; not extracted");
            ++sum.failed;
            continue;
        }

        std::optional<standin::PendingFile> out;
        if (!options.testOnly) {
            const standin::Existing now = target->existing(*parts);
            if (now == standin::Existing::Directory || now == standin::Existing::Link ||
                now == standin::Existing::Other) {
                console.error(name + ": a directory or link of that name is in the way; not extracted");
                ++sum.failed;
                continue;
            }
            if (now == standin::Existing::File && !always) {
                bool yes = false;
                if (options.overwrite == Overwrite::Ask)
                    yes = console.askYesNo(name + " exists. Overwrite?", options.keyFd);
                if (!yes) {
                    console.line("Skipping   " + name);
                    ++sum.skipped;
                    continue;
                }
            }
            auto created = target->createFile(*parts, why);
            if (!created) {
                console.error(name + ": " + why);
                ++sum.failed;
                continue;
            }
            out.emplace(std::move(*created));
        }
        console.part((options.testOnly ? "Testing    " : "Extracting ") + name);
        std::string writeWhy;
        const DecodeResult r = decodeMember(src, e, [&](const std::uint8_t* p, std::size_t n) {
            return !out || out->write(std::string_view(reinterpret_cast<const char*>(p), n), writeWhy);
        });
        if (r.status == DecodeStatus::SinkFailed) {
            console.line("");
            console.error(name + ": " + writeWhy + "; not extracted");
            ++sum.failed;
            continue;
        }
        if (r.status == DecodeStatus::UnknownMethod) {
            console.line("");
            console.error(name + ": packed with method " + std::to_string(h.method) +
                          ", which this extractor does not know; not extracted");
            ++sum.failed;
            continue;
        }
        if (r.status != DecodeStatus::Ok || r.crc != h.crc || r.produced != h.originalSize) {
            console.line("  CRC error!");
            console.error(name + ": damaged (bad data or CRC); not extracted");
            ++sum.failed;
            continue;
        }
        if (out) {
            out->setMode(fileMode(h));
            out->setModified(static_cast<std::time_t>(stampSeconds(h)));
            if (!out->commit(why)) {
                console.line("");
                console.error(name + ": " + why);
                ++sum.failed;
                continue;
            }
        }
        console.line("  OK");
        ++sum.written;
    }
    return sum;
}

} // namespace arj
