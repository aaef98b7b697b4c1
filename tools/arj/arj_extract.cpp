/*
 * Walks members in order and turns them into host files, directories or a test verdict, with one
 * Extraction object carrying the state. A stored name becomes a host name, then a list of checked
 * path components, and only then is the target touched. Data runs from the volume's source,
 * through GarbledSource if flagged, into one Decoder whose sink feeds the pending file. A file
 * split over volumes waits in open_ between calls of member(), so its pieces must arrive in order,
 * and finish() must come last to report a file still lacking its end.
 */
#include "tools/arj/arj_extract.h"

#include "tools/arj/arj_decoder.h"
#include "tools/standin/names.h"

#include <sys/stat.h>

namespace arj {

std::string hostName(const Header& h, const std::string& codePage) {
    // ARJ marks no encoding. A name that is well-formed UTF-8 is taken as such whatever the host (arj
    // -2d on a UTF-8 system writes DOS headers with UTF-8 names; a DOS code page name with letters beyond
    // ASCII is almost never well-formed UTF-8); any other is in the DOS code page.
    std::string name = memberPath(h);
    // Plain ASCII is well-formed UTF-8 too, so such a name leaves here whatever codePage says.
    if (standin::isUtf8(name))
        return name;
    if (auto decoded = standin::decodeName(name, codePage))
        return *decoded;
    // With no decoding to be had the stored bytes go out unchanged, so callers cannot count on the
    // result being UTF-8.
    return name;
}

std::optional<std::vector<std::string>> memberComponents(const Header& h, const std::string& codePage,
                                                         std::string& why) {
    std::string name = hostName(h, codePage);
    // Leading separators are cut as a run: "//usr/a" gives root 2 and leaves "usr/a". A name that
    // is empty or holds nothing but separators gives npos and is refused here, before substr could
    // be handed that position.
    const std::size_t root = name.find_first_not_of("/\\");
    if (root == std::string::npos) {
        why = "an empty name";
        return std::nullopt;
    }
    return standin::safeComponents(std::string_view(name).substr(root), why);
}

// The references point into src and archive.members, so both must outlive the result, and the
// member vector must not be changed while it is in use.
std::vector<MemberRef> allMembers(const ByteSource& src, const Archive& archive) {
    std::vector<MemberRef> out;
    out.reserve(archive.members.size());
    for (const Entry& e : archive.members)
        out.push_back({&src, &e});
    return out;
}

namespace {

// The mode a file gets: the stored UNIX permissions (never setuid, setgid or sticky), or read-only for
// a DOS file with that attribute.
mode_t fileMode(const Header& h) {
    // A stored mode of 04755 becomes 0755.
    if (h.hostOs == kHostUnix)
        return static_cast<mode_t>(h.accessMode & 0777);
    // Bit 0 is the DOS read-only attribute: 0x21 gives 0444, 0x20 gives 0666.
    return (h.accessMode & 0x01) ? 0444 : 0666;
}

// Pads text with blanks to width characters (arj's columns).
std::string padded(const std::string& text, std::size_t width) {
    // Characters are counted rather than bytes, so a name with multi-byte UTF-8 letters still
    // lines up. Text already at or over the width is returned whole, never cut.
    const std::size_t n = standin::characterCount(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

// A file being written from one or more pieces (a file split over volumes continues in the next one).
struct Open {
    bool active = false;
    // Empty when testing, where decoded bytes are only checked, and emptied on a failure so the
    // unfinished file is not committed.
    std::optional<standin::PendingFile> out;
    std::string name;      // host name, to match the next piece
    std::string dest;      // where arj's line says it goes
    std::uint64_t got = 0; // bytes of the file so far
    bool dropped = false;  // the file failed: its further pieces are passed over
};

// The state of one run over the members. open_ holds at most one file at a time, because the
// pieces of a split file come one after another.
class Extraction {
public:
    // options and console are kept by reference and must outlive the object. target may be null
    // only with testOnly set, since the other paths use it unchecked.
    Extraction(const standin::ExtractTarget* target, const ExtractOptions& options, standin::Console& console)
        : target_(target), o_(options), console_(console), always_(options.overwrite == Overwrite::Always),
          notDone_(options.testOnly ? "; not tested" : "; not extracted") {}

    void member(const MemberRef& ref);
    void finish();
    const ExtractSummary& summary() const { return sum_; }

private:
    // close() runs first and clears open_.name, so name must not be a reference to that very
    // string.
    void start(const std::string& name, bool dropped) {
        close();
        open_.active = true;
        open_.name = name;
        open_.dropped = dropped;
    }
    void close() {
        open_.active = false;
        open_.out.reset();
        open_.name.clear();
        open_.dest.clear();
        open_.got = 0;
        open_.dropped = false;
    }
    // Counts one failure per call, so a path that reports a member must call it once and must not
    // raise sum_.failed as well.
    void fail(const std::string& shown, const std::string& why) {
        console_.error(shown + ": " + why);
        ++sum_.failed;
    }
    // The line of a piece that went through (or not): arj's layout or the self-extractor's ending.
    void result(const std::string& shown, const std::string& dest, bool ok) {
        const char* word = ok ? "OK" : "CRC error!";
        if (o_.lines == LineStyle::Arj) {
            if (o_.testOnly)
                console_.line("Testing " + padded(shown, 28) + word);
            else
                console_.line("Extracting " + padded(shown, 26) + " to " + padded(dest, 28) + word);
        } else {
            console_.line(std::string("  ") + word);
        }
    }

    const standin::ExtractTarget* target_;
    const ExtractOptions& o_;
    standin::Console& console_;
    bool always_;
    std::string notDone_;
    // Shared by the members so that its buffers are set up once per run.
    Decoder decoder_;
    Open open_;
    ExtractSummary sum_;
};

// Takes one piece: first it settles how the piece relates to open_, then checks and opens a new
// file, then decodes and verifies, and commits on the last piece. The early returns leave open_
// either closed or marked dropped, which is what the next call relies on.
void Extraction::member(const MemberRef& ref) {
    const Header& h = ref.entry->header;
    if (h.fileType == FileType::VolumeLabel || h.fileType == FileType::Chapter)
        return;
    const std::string name = hostName(h, o_.codePage);
    const std::string& shown = name; // the console shows control characters as "?"
    const bool continues = (h.flags & kFlagExtFile) != 0;
    const bool more = (h.flags & kFlagVolume) != 0;

    if (continues) {
        if (open_.active && open_.dropped && open_.name == name) {
            // The rest of a file that already failed (and was named then).
            if (!more)
                close();
            return;
        }
        // A continuation must match the open file in name and in position: if the earlier pieces
        // gave 1000 bytes, extFilePosition has to be 1000. Otherwise a missing or repeated volume
        // would be joined into a wrong file.
        if (!open_.active || open_.name != name || open_.got != h.extFilePosition) {
            fail(shown, std::string("continues a file of an earlier volume, which was not read") + notDone_);
            close();
            return;
        }
    } else if (open_.active) {
        // A new file begins while another still waits for its next piece. A dropped one was
        // reported when it failed, so it is closed without a second error.
        if (!open_.dropped)
            fail(open_.name, std::string("its last part (in the next volume) is missing") + notDone_);
        close();
    }

    // A new file: its name, kind and place are checked before anything is written.
    std::vector<std::string> parts;
    if (!continues) {
        // Reports a refusal made before the file is opened. If more pieces follow, a dropped entry
        // is left in open_ so that they are passed over and not reported again.
        const auto drop = [&](const std::string& why) {
            fail(shown, why);
            if (more)
                start(name, true);
        };
        // Must precede the decoding below, which dereferences o_.password for a garbled member.
        if ((h.flags & kFlagGarbled) && !o_.password) {
            drop(o_.lines == LineStyle::Arj
                     ? "garbled with a password, which was not given" + notDone_
                     : "garbled with a password, which this extractor does not take" + notDone_);
            return;
        }
        std::string why;
        auto safe = memberComponents(h, o_.codePage, why);
        if (!safe) {
            // The reason names the path already.
            console_.error(why + notDone_);
            ++sum_.failed;
            if (more)
                start(name, true);
            return;
        }
        parts = std::move(*safe);
        // Without paths a directory has no use, and "a/b/c.txt" is reduced to "c.txt".
        if (!o_.withPaths) {
            if (h.fileType == FileType::Directory)
                return;
            parts = std::vector<std::string>{parts.back()};
        }
        if (h.fileType == FileType::Directory) {
            if (o_.testOnly)
                return;
            if (!target_->makeDirectory(parts, why))
                fail(shown, why);
            return;
        }
        // fileType is cast straight from a header byte, so values outside the enumeration can
        // arrive here.
        if (h.fileType != FileType::Binary && h.fileType != FileType::Text) {
            drop("a member of a kind this extractor does not know" + notDone_);
            return;
        }
    }

    std::string dest;
    if (!continues) {
        // From here on a failure sets open_.dropped instead of calling drop(), as the entry for
        // later pieces now exists.
        start(name, false);
        if (o_.lines == LineStyle::Arj && !o_.testOnly) {
            dest = o_.shownTarget;
            // A separator is added only where one is lacking: "OUT" with a and b gives "OUT/a/b",
            // an empty target gives "a/b", and one ending in a slash or backslash gets no second
            // one.
            for (const std::string& p : parts)
                dest += (dest.empty() || dest.back() == '\\' || dest.back() == '/' ? "" : "/") + p;
        }
        if (!o_.testOnly) {
            // Anything but a plain file blocks the name even under Overwrite::Always.
            const standin::Existing now = target_->existing(parts);
            if (now == standin::Existing::Directory || now == standin::Existing::Link ||
                now == standin::Existing::Other) {
                fail(shown, "a directory or link of that name is in the way" + notDone_);
                open_.dropped = true;
                return;
            }
            // With Overwrite::Never no question is put and yes stays false. The skipped file is
            // marked dropped, so its later pieces are passed over without being counted again.
            if (now == standin::Existing::File && !always_) {
                bool yes = false;
                const std::string asked = o_.lines == LineStyle::Arj ? dest : shown;
                if (o_.overwrite == Overwrite::Ask)
                    yes = console_.askYesNo(asked + " exists. Overwrite?", o_.keyFd);
                if (!yes) {
                    console_.line("Skipping   " + asked);
                    ++sum_.skipped;
                    open_.dropped = true;
                    return;
                }
            }
            std::string why;
            auto created = target_->createFile(parts, why);
            if (!created) {
                fail(shown, why + notDone_);
                open_.dropped = true;
                return;
            }
            created->setDurable(o_.durable);
            open_.out.emplace(std::move(*created));
        }
        // Begins a line that result() finishes with "  OK" or the CRC error. The failure paths
        // that do not call result() end it with an empty line first.
        if (o_.lines == LineStyle::SelfExtractor)
            console_.part((o_.testOnly ? "Testing    " : "Extracting ") + shown);
        open_.dest = dest;
    } else {
        dest = open_.dest;
    }

    // The piece's data, through its password when it is garbled.
    std::optional<GarbledSource> garbled;
    // garbled is declared outside the if because src may point into it until decode() returns.
    const ByteSource* src = ref.src;
    if (h.flags & kFlagGarbled) {
        // The same dataOffset goes to the decoder, so the password starts with its first character
        // at the first data byte of this piece.
        garbled.emplace(*ref.src, ref.entry->dataOffset, *o_.password, h.passwordModifier);
        src = &*garbled;
    }
    std::string writeWhy;
    // Stays valid during the decoding because open_.out is reset only afterwards. When it is null
    // the sink accepts all bytes, and the CRC is still computed.
    standin::PendingFile* out = open_.out ? &*open_.out : nullptr;
    const DecodeResult r = decoder_.decode(*src, *ref.entry, [&](const std::uint8_t* p, std::size_t n) {
        return out == nullptr || out->write(std::string_view(reinterpret_cast<const char*>(p), n), writeWhy);
    });
    if (r.status == DecodeStatus::SinkFailed) {
        if (o_.lines == LineStyle::SelfExtractor)
            console_.line("");
        fail(shown, writeWhy + notDone_);
        open_.out.reset();
        open_.dropped = true;
        return;
    }
    if (r.status == DecodeStatus::UnknownMethod) {
        if (o_.lines == LineStyle::SelfExtractor)
            console_.line("");
        fail(shown, "packed with method " + std::to_string(h.method) +
                        ", which this extractor does not know" + notDone_);
        open_.out.reset();
        open_.dropped = true;
        return;
    }
    // CRC and size are those of this piece alone, so a split file is checked piece by piece and a
    // bad one drops the whole file.
    if (r.status != DecodeStatus::Ok || r.crc != h.crc || r.produced != h.originalSize) {
        result(shown, dest, false);
        fail(shown, (h.flags & kFlagGarbled)
                        ? std::string("a wrong password or damaged data (bad CRC)") + notDone_
                        : std::string("damaged (bad data or CRC)") + notDone_);
        open_.out.reset();
        open_.dropped = true;
        return;
    }
    // Raised only after the checks, so the next piece's position is compared with sound bytes.
    open_.got += r.produced;
    if (more)
        return; // the file goes on in the next volume
    // Mode and time come from the last piece's header and are set before commit() gives the file
    // its name.
    if (open_.out) {
        std::string why;
        open_.out->setMode(fileMode(h));
        open_.out->setModified(static_cast<std::time_t>(stampSeconds(h)));
        if (!open_.out->commit(why)) {
            if (o_.lines == LineStyle::SelfExtractor)
                console_.line("");
            fail(shown, why);
            close();
            return;
        }
    }
    // dest is a local copy, so result() can still print it after close() has cleared open_.dest.
    close();
    result(shown, dest, true);
    ++sum_.written;
}

void Extraction::finish() {
    // No further member will come to reveal that a split file was left waiting, so this is the
    // last chance to report it.
    if (open_.active && !open_.dropped)
        fail(open_.name, std::string("its last part (in the next volume) is missing") + notDone_);
    close();
}

} // namespace

ExtractSummary extractMembers(const std::vector<MemberRef>& members, const standin::ExtractTarget* target,
                              const ExtractOptions& options, standin::Console& console) {
    Extraction x(target, options, console);
    for (const MemberRef& m : members)
        x.member(m);
    x.finish();
    return x.summary();
}

ExtractSummary extractAll(const ByteSource& src, const Archive& archive, const standin::ExtractTarget* target,
                          const ExtractOptions& options, standin::Console& console) {
    return extractMembers(allMembers(src, archive), target, options, console);
}

} // namespace arj
