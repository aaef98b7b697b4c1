/*
 * Parses the RAR command line into Options and carries out the reading commands l, e, x, t and p;
 * the remaining command letters go on to runWriteCommand. A reading command opens the archive with
 * openNamed and builds the list of its file members; all but l then narrow that list with
 * memberArguments and selectFiles. walkData drives a visitor over the chosen members: Extractor
 * writes them below the target, Reader checks or prints them. Both visitors keep references to
 * locals of the calling command and share its ExitStatus, so a failure noted during the walk
 * reaches the exit code.
 */
#include "tools/rar/rar_tool.h"

#include "platform/dos/dos_world.h"
#include "tools/rar/rar_archive.h"
#include "tools/rar/rar_listing.h"
#include "tools/rar/rar_write.h"
#include "tools/standin/command_line.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"

#include <algorithm>

namespace rartool {

namespace fs = std::filesystem;

namespace {

using standin::SwitchArg;

// Built anew for each parse because the meaning of "/" depends on the caller: with slashSwitches
// false a word such as /home/a.rar has to stay a path.
standin::ParseSpec rarSpec(bool slashSwitches) {
    standin::ParseSpec spec;
    spec.listMarkers = "@";
    spec.slashStartsSwitch = slashSwitches;
    // Several names begin alike (e, ep, ep1 and s, sfx), and some of them take a glued value: -ep
    // could also be read as e with the value "p". Check a new entry against these before adding
    // it. A switch added here has no effect until parseCommandLine copies it into Options.
    spec.switches = {
        {"y"},
        {"o+"},
        {"o-"},
        {"p", SwitchArg::Glued},
        {"cp", SwitchArg::Glued},
        {"s"},
        {"m", SwitchArg::Glued},
        {"e", SwitchArg::Glued},
        {"ep"},
        {"ep1"},
        {"sfx"},
        {"z", SwitchArg::GluedOrNext},
        {"r"},
        // Volumes (floppy spanning): one volume is written, and reading finds the volumes by itself.
        {"v", SwitchArg::Glued, true},
    };
    return spec;
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes in UTF-8).
bool hasControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, the byte C2 would be negative and count as less than 0x20; the
        // cast keeps letters beyond ASCII from being taken for controls.
        const auto u = static_cast<unsigned char>(name[i]);
        if (u < 0x20 || u == 0x7F)
            return true;
        if (u == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// Takes a copy, so the member path itself keeps its "/" separators. The result is for messages
// only: DOCS/A.TXT is shown as DOCS\A.TXT, but lookups and file creation go on using the stored
// form.
std::string dosStyle(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

struct Opened {
    Archive archive;
    std::string shown; // the archive as messages name it
};

// The archive named on the command line: the name as given, else with ".rar" added when it has no
// extension (as the DOS archiver did).
std::optional<Opened> openNamed(const Options& o, const standin::Paths& paths, standin::Console& console) {
    // Keeps the reason of the first lookup. The second try below writes to its own string, so when
    // both fail the message is about the name the user typed and not about the one with ".rar"
    // added.
    std::string why;
    std::optional<fs::path> host = paths.existing(o.archive, why);
    std::string named = o.archive;
    if (!host) {
        // Only the part behind the last separator or drive colon decides: C:\V1.0\DATA gives DATA,
        // which has no dot, so DATA.rar is tried. Without any separator find_last_of returns npos,
        // and npos + 1 wraps to 0, which takes the whole string.
        const std::string last = o.archive.substr(o.archive.find_last_of("\\/:") + 1);
        std::string ignored;
        if (last.find('.') == std::string::npos) {
            host = paths.existing(o.archive + ".rar", ignored);
            named = o.archive + ".rar";
        }
    }
    if (!host) {
        console.error(why + "; no archive was read");
        return std::nullopt;
    }
    std::error_code ec;
    // A directory can exist under the given name too, so existence alone is not enough for
    // openArchive. An error while asking also counts as "not a regular file", as the error_code
    // overload returns false then.
    if (!fs::is_regular_file(*host, ec)) {
        console.error(named + " is not an archive file");
        return std::nullopt;
    }
    auto archive = openArchive(*host, o.codePage, why);
    if (!archive) {
        console.error(named + " " + why);
        return std::nullopt;
    }
    // Moves the archive out of the local optional; from here on messages use the form that
    // paths.shown gives, not the spelling on the command line.
    return Opened{std::move(*archive), paths.shown(*host)};
}

// The member arguments: names from the command line and its list files, and the exclusions of -x and -x@.
struct MemberArgs {
    std::vector<std::string> names;
    std::vector<std::string> exclusions;
};

std::optional<MemberArgs> memberArguments(const Options& o, const standin::Paths& paths,
                                          standin::Console& console) {
    // Starts with copies of the command line's names, since Options is const and the entries of
    // the list files are appended below.
    MemberArgs args{o.names, o.exclusionNames};
    std::string why;
    auto listed = standin::readListFiles(paths, o.listFiles, why);
    // The second read is skipped when the first one failed, so that why still holds the reason of
    // the list that could not be read.
    auto excluded = listed ? standin::readListFiles(paths, o.exclusionFiles, why) : std::nullopt;
    if (!listed || !excluded) {
        console.error(why);
        return std::nullopt;
    }
    // If a list file was given but yields no entries, names stays empty here, and selectFiles
    // reads an empty list as "all members".
    args.names.insert(args.names.end(), listed->begin(), listed->end());
    args.exclusions.insert(args.exclusions.end(), excluded->begin(), excluded->end());
    return args;
}

// The file members the arguments name (all of them when none is given) less the excluded ones, as positions
// in files.indexes; every name that matches nothing is reported and fails the status.
std::vector<std::size_t> selectFiles(const ListedFiles& files, const MemberArgs& args,
                                     standin::Console& console, standin::ExitStatus& status) {
    // One flag for each position in files.indexes, all true when no names were given. With names
    // they start false and each match sets its own flag, so a member matched by two patterns is
    // still selected once.
    std::vector<bool> taken(files.indexes.size(), args.names.empty());
    for (const std::string& n : args.names) {
        bool any = false;
        for (std::size_t k = 0; k < files.indexes.size(); ++k) {
            // The loop does not stop at the first hit, because a pattern may match many members.
            // With A.TXT, B.TXT and C.DOC in the archive, *.TXT sets the flags 0 and 1.
            if (files.names.matches(n, k)) {
                any = true;
                taken[k] = true;
            }
        }
        if (!any) {
            console.error("no member matches " + n);
            status.fail();
        }
    }
    std::vector<std::size_t> out;
    // Exclusions are applied last and win over names: with the name *.TXT and the exclusion B.TXT,
    // only A.TXT stays. The positions come out in ascending order. An exclusion that matches
    // nothing is not reported, unlike a name.
    for (std::size_t k = 0; k < taken.size(); ++k) {
        bool excluded = false;
        for (const std::string& x : args.exclusions)
            excluded = excluded || files.names.matches(x, k);
        if (taken[k] && !excluded)
            out.push_back(k);
    }
    return out;
}

// Refuses an operation on encrypted members before anything is written.
bool refuseEncrypted(const Opened& op, const ListedFiles& files, const std::vector<std::size_t>& selected,
                     const Options& o, standin::Console& console) {
    // Only selected members count, so an archive with some encrypted members can still be used for
    // its other ones. Each k is a position in files.indexes, which in turn gives the index in
    // archive.members; the two must not be mixed up.
    std::vector<std::string> encrypted;
    for (std::size_t k : selected)
        if (op.archive.members[files.indexes[k]].encrypted)
            encrypted.push_back(dosStyle(op.archive.members[files.indexes[k]].path));
    if (encrypted.empty())
        return false;
    for (const std::string& name : encrypted)
        console.error(name + " is encrypted");
    // The first text is wrapped in std::string because the pieces joined to it are plain character
    // arrays, and two of those cannot be added with +.
    console.error(std::string("encrypted RAR archives cannot be read on this system") +
                  (o.password ? " (the password was not used)" : "") + "; nothing was done with " + op.shown);
    return true;
}

// ---- l ------------------------------------------------------------------------------------------

int listCommand(const Options& o, const standin::Paths& paths, standin::Console& console) {
    auto op = openNamed(o, paths, console);
    if (!op)
        return standin::kExitFailure;
    const ListedFiles files = listedFiles(op->archive);
    // The listing is printed before the damage is looked at, so the members that could be read are
    // shown even when the command ends with the failure code.
    console.lines(contentsListing(op->shown, op->archive, files));
    if (!op->archive.damage.empty()) {
        console.error(op->shown + ": " + op->archive.damage + "; the listing may be incomplete");
        return standin::kExitFailure;
    }
    return standin::kExitOk;
}

// ---- e, x -----------------------------------------------------------------------------------------

class Extractor : public MemberVisitor {
public:
    // Stores references only: the options, archive, wanted flags, target, console, environment and
    // status must all outlive the walk. extractCommand keeps the ones it creates as locals until
    // walkData has returned.
    Extractor(const Options& o, const Archive& a, const std::vector<bool>& wanted,
              const standin::ExtractTarget& t, standin::Console& c, const Environment& env,
              standin::ExitStatus& status)
        : o_(o), archive_(a), wanted_(wanted), target_(t), console_(c), env_(env), status_(status) {}

    // The index counts all members of the archive, directories included, so wanted_ has to be as
    // long as archive.members.
    bool wants(std::size_t index) override { return wanted_[index]; }

    // Decides the fate of one member before any of its data is read. Returning true means that
    // pending_ is open, which data() and end() rely on without testing it; each false return
    // leaves pending_ empty. The checks run from the name over the member's kind to what already
    // exists at the target, and creating the file comes last, so a refused member leaves no file
    // behind.
    bool begin(std::size_t index) override {
        const Member& m = archive_.members[index];
        shown_ = dosStyle(m.path);
        std::string why;
        // A name with control characters or bytes that are not UTF-8 comes from a damaged or forged
        // header (RAR 5 stores UTF-8; RAR 4 names are decoded to it): nothing is made under it.
        if (!standin::isUtf8(m.path) || hasControlCharacter(m.path)) {
            fail(shown_ + ": the name holds control characters or bytes that are not UTF-8; not extracted");
            return false;
        }
        // A root is no part of the name: the member lands inside the target.
        const std::string path = m.path.substr(std::min(m.path.find_first_not_of("/\\"), m.path.size()));
        // The path passed in has lost its leading separators: /ETC/A.CFG becomes ETC/A.CFG, and a
        // name made up only of separators becomes an empty string, as the std::min above turns
        // npos into the length.
        auto comps = standin::safeComponents(path, why);
        if (!comps) {
            fail(why + "; not extracted");
            return false;
        }
        // The whole path has been checked by now; only then does e cut it to the last component,
        // so DOCS/A.TXT lands as A.TXT. Members from different directories can thus meet at one
        // name, and the second one goes through the overwrite rules below.
        if (o_.command == 'e')
            comps = std::vector<std::string>{comps->back()};
        // Tested ahead of the directory and file cases, so a member marked as a link is not
        // created in any form.
        if (m.link) {
            fail(shown_ + " is a link; links are not extracted");
            return false;
        }
        // A directory carries no data, hence false even when it was made. With e it is passed over
        // without a message, since that command drops paths.
        if (m.directory) {
            if (o_.command == 'x' && !target_.makeDirectory(*comps, why))
                fail(why);
            return false;
        }
        // Must be cleared for every member: a permission to overwrite given for the previous file
        // would otherwise carry over to this one.
        replace_ = false;
        switch (target_.existing(*comps)) {
        case standin::Existing::Nothing:
            break;
        case standin::Existing::File:
            // Keeping an existing file is a choice and not an error, so this branch prints a line
            // but does not fail the status; a run that skips files can still end with "All OK".
            if (!mayReplace(*comps)) {
                console_.line("Skipping " + shown_ + ": the file exists and was left unchanged");
                return false;
            }
            replace_ = true;
            break;
        // These cannot be replaced even with o+, as mayReplace is asked for plain files only.
        case standin::Existing::Link:
        case standin::Existing::Directory:
        case standin::Existing::Other:
            fail(dosStyle(joined(*comps)) + " exists and is not a plain file; " + shown_ +
                 " was not extracted");
            return false;
        }
        auto pending = target_.createFile(*comps, why, true);
        if (!pending) {
            fail(why + "; " + shown_ + " was not extracted");
            return false;
        }
        pending_.emplace(std::move(*pending));
        // The mask keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky:
        // 04755 becomes 0755. When none of the nine is set, the mode is left alone, since setting
        // 0 would make a file that its owner cannot open.
        if (m.mode & 0777)
            pending_->setMode(m.mode & 0777);
        pending_->setModified(m.modified);
        // The rename keeps half-written files out of sight; waiting for the disk at every member would
        // cost more than the extraction itself.
        pending_->setDurable(false);
        // Leaves the line open; end() completes it with OK or FAILED, so begin() must not fail
        // after this point.
        console_.part("Extracting " + shown_ + " ... ");
        return true;
    }

    // The first write error stays in writeError_, and the test in front of write() keeps later
    // chunks from being written or changing that text. False tells the caller that this member
    // needs no more data.
    bool data(std::string_view chunk) override {
        if (writeError_.empty() && !pending_->write(chunk, writeError_))
            return false;
        return writeError_.empty();
    }

    void end(std::size_t, const std::string& damage) override {
        // Either kind of failure throws the pending file away, so a damaged member does not
        // replace a good file of the same name. The outcome is printed on the open "Extracting"
        // line first, and the reason follows as an error.
        if (!damage.empty() || !writeError_.empty()) {
            pending_->discard();
            console_.line("FAILED");
            const bool unknown = damage.starts_with(kNotSupported);
            // A write error takes precedence over damage, because stopping the data early may
            // itself be what damage reports. Damage text that begins with kNotSupported is shown
            // as it stands, as such a member is not necessarily broken.
            fail(shown_ +
                 (!writeError_.empty() ? ": " + writeError_
                  : unknown            ? ": " + damage
                                       : ": damaged (" + damage + ")") +
                 "; not extracted");
        } else {
            std::string why;
            // The file gets its final name only here. replace_ brings along the decision made in
            // begin(), so a file may be overwritten only after mayReplace agreed.
            if (pending_->commit(why, replace_)) {
                console_.line("OK");
            } else {
                console_.line("FAILED");
                fail(why);
            }
        }
        // Both must be emptied for the next member: a writeError_ left over would make data()
        // refuse its first chunk.
        pending_.reset();
        writeError_.clear();
    }

private:
    // Joins with "/" between components and none in front: {"DOCS", "A.TXT"} gives DOCS/A.TXT.
    static std::string joined(const std::vector<std::string>& comps) {
        std::string s;
        for (const std::string& c : comps)
            s += (s.empty() ? "" : "/") + c;
        return s;
    }
    bool mayReplace(const std::vector<std::string>& comps) {
        // -y answers every question but this one: Quillbox's "keep structure" line always holds -y and
        // adds o+ only when the user chose to overwrite.
        if (o_.overwrite == Overwrite::All)
            return true;
        // With neither o+ nor o- given, -y therefore means "keep", and the question below is
        // reached only when no overwrite switch and no -y was given.
        if (o_.overwrite == Overwrite::Never || o_.yes)
            return false;
        return console_.askYesNo(dosStyle(joined(comps)) + " exists. Overwrite it?", env_.keyFd);
    }
    // Reports and marks the run as failed in one step; the visitor itself goes on to serve further
    // members.
    void fail(const std::string& text) {
        console_.error(text);
        status_.fail();
    }

    const Options& o_;
    const Archive& archive_;
    const std::vector<bool>& wanted_;
    const standin::ExtractTarget& target_;
    standin::Console& console_;
    const Environment& env_;
    standin::ExitStatus& status_;
    // Holds a value from a successful begin() until the end() of the same member.
    std::optional<standin::PendingFile> pending_;
    std::string shown_;
    std::string writeError_;
    bool replace_ = false;
};

int extractCommand(const Options& o, const standin::Paths& paths, standin::Console& console,
                   const Environment& env) {
    auto op = openNamed(o, paths, console);
    if (!op)
        return standin::kExitFailure;
    auto names = memberArguments(o, paths, console);
    if (!names)
        return standin::kExitFailure;
    standin::ExitStatus status;
    const ListedFiles files = listedFiles(op->archive);
    const std::vector<std::size_t> selected = selectFiles(files, *names, console, status);
    // Comes before the target is opened, so a refusal leaves no new target directory behind.
    if (refuseEncrypted(*op, files, selected, o, console))
        return standin::kExitFailure;
    // Turns positions among the files into flags over all members. If the members are DOCS (a
    // directory), A.TXT and B.TXT, and files.indexes is {1, 2}, then selecting position 1 sets
    // wanted[2].
    std::vector<bool> wanted(op->archive.members.size(), false);
    for (std::size_t k : selected)
        wanted[files.indexes[k]] = true;
    // Every directory member joins when the whole archive is extracted with its paths.
    if (names->names.empty() && o.command == 'x')
        for (std::size_t i = 0; i < op->archive.members.size(); ++i)
            if (op->archive.members[i].directory)
                wanted[i] = true;
    std::string why;
    const std::string targetArg = o.target.empty() ? "." : o.target;
    auto targetHost = paths.resolve(targetArg, why);
    if (!targetHost) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    auto target = standin::ExtractTarget::open(*targetHost, true, why);
    if (!target) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    console.line("Extracting from " + op->shown);
    Extractor extractor(o, op->archive, wanted, *target, console, env, status);
    // Member failures have been put into status by the visitor when this returns; damage to the
    // archive as a whole is added afterwards, so the closing line covers both kinds as well as
    // names that matched nothing.
    walkData(op->archive, extractor);
    if (!op->archive.damage.empty()) {
        console.error(op->shown + ": " + op->archive.damage);
        status.fail();
    }
    console.line(status.ok() ? "All OK" : "Done, with errors");
    return status.code;
}

// ---- t, p -----------------------------------------------------------------------------------------

class Reader : public MemberVisitor {
public:
    Reader(const Archive& a, const std::vector<bool>& wanted, bool print, standin::Console& c,
           standin::ExitStatus& status)
        : archive_(a), wanted_(wanted), print_(print), console_(c), status_(status) {}
    bool wants(std::size_t index) override { return wanted_[index]; }
    // Accepts each member it is asked about, as nothing is created. When printing, no progress
    // text may go out, because it would end up in the midst of the members' contents.
    bool begin(std::size_t index) override {
        shown_ = dosStyle(archive_.members[index].path);
        if (!print_)
            console_.part("Testing " + shown_ + " ... ");
        return true;
    }
    // Returning true keeps the data coming to the end of the member, which a test needs: reading
    // everything is what brings damage to light.
    bool data(std::string_view chunk) override {
        if (print_)
            console_.bytes(chunk);
        return true;
    }
    void end(std::size_t, const std::string& damage) override {
        if (damage.empty()) {
            if (!print_)
                console_.line("OK");
            return;
        }
        if (!print_)
            console_.line("FAILED");
        // Goes out when printing too, since the exit code alone would not tell which member was
        // cut short or altered.
        console_.error(shown_ + ": " + damage);
        ++damaged_;
        status_.fail();
    }
    int damaged() const { return damaged_; }

private:
    const Archive& archive_;
    const std::vector<bool>& wanted_;
    bool print_;
    standin::Console& console_;
    standin::ExitStatus& status_;
    std::string shown_;
    int damaged_ = 0;
};

int readCommand(const Options& o, const standin::Paths& paths, standin::Console& console) {
    const bool print = o.command == 'p';
    auto op = openNamed(o, paths, console);
    if (!op)
        return standin::kExitFailure;
    auto names = memberArguments(o, paths, console);
    if (!names)
        return standin::kExitFailure;
    standin::ExitStatus status;
    const ListedFiles files = listedFiles(op->archive);
    const std::vector<std::size_t> selected = selectFiles(files, *names, console, status);
    // Only p refuses encrypted members up front. A test goes on to walkData with them and reports
    // whatever damage text end() receives.
    if (print && refuseEncrypted(*op, files, selected, o, console))
        return standin::kExitFailure;
    std::vector<bool> wanted(op->archive.members.size(), false);
    for (std::size_t k : selected)
        wanted[files.indexes[k]] = true;
    if (!print)
        console.line("Testing " + op->shown);
    Reader reader(op->archive, wanted, print, console, status);
    walkData(op->archive, reader);
    if (!op->archive.damage.empty()) {
        console.error(op->shown + ": " + op->archive.damage);
        status.fail();
    }
    if (!print)
        console.line(status.ok() ? "All OK"
                                 : std::to_string(reader.damaged()) + " member(s) failed the test");
    return status.code;
}

} // namespace

// Sets just one of options, error, help or version in the result. The words left after switch
// parsing are read by position: command, archive, then names. Nothing on disk is opened here;
// names and list files are only passed on in Options.
ParseResult parseCommandLine(const std::vector<std::string>& args, bool slashSwitches) {
    ParseResult r;
    if (args.empty()) {
        r.help = true;
        return r;
    }
    const standin::ParseOutcome parsed = standin::parseCommandLine(args, rarSpec(slashSwitches));
    if (!parsed.line) {
        r.error = parsed.error;
        return r;
    }
    const standin::CommandLine& l = *parsed.line;
    // Help wins when both were asked for, and either of them ends the parse before a missing
    // command or archive can be called an error.
    if (l.help || l.version) {
        r.help = l.help;
        r.version = !l.help && l.version;
        return r;
    }
    Options o;
    // The overwrite words are filtered out before positions are counted, so "x o+ A.RAR" still
    // finds A.RAR as the archive. If both words occur, the later one holds.
    std::vector<std::string> words;
    for (const std::string& w : l.words) {
        // Quillbox writes the overwrite switch as a word of its own: " o+ ".
        if (dos::equalsNoCase(w, "o+"))
            o.overwrite = Overwrite::All;
        else if (dos::equalsNoCase(w, "o-"))
            o.overwrite = Overwrite::Never;
        else
            words.push_back(w);
    }
    if (words.empty()) {
        r.error = "no command given";
        return r;
    }
    const std::string command = dos::lower(words[0]);
    // The length is tested first, which makes command[0] valid and turns away words such as "ex".
    // Case does not matter: X and x are the same command.
    if (command.size() != 1 || std::string_view("lextpamdsr").find(command[0]) == std::string_view::npos) {
        r.error = "unknown command " + words[0];
        return r;
    }
    o.command = command[0];
    if (words.size() < 2) {
        r.error = "no archive named";
        return r;
    }
    o.archive = words[1];
    o.names.assign(words.begin() + 2, words.end());
    // Only the last word can be the target, and only for e and x: in "x A.RAR *.TXT C:\OUT\" the
    // names are {*.TXT} and the target is C:\OUT\. If the target was the only word, names becomes
    // empty, which selects the whole archive.
    if ((o.command == 'e' || o.command == 'x') && !o.names.empty() &&
        standin::looksLikeDirectory(o.names.back())) {
        o.target = o.names.back();
        o.names.pop_back();
    }
    o.listFiles = l.listFiles;
    o.exclusionFiles = l.exclusionFiles;
    o.exclusionNames = l.exclusionNames;
    o.ignored = l.ignoredSwitches;
    // The switch forms are applied after the words and override them; -o- is looked at last, so it
    // wins over -o+ whatever their order on the command line.
    if (l.has("o+"))
        o.overwrite = Overwrite::All;
    if (l.has("o-"))
        o.overwrite = Overwrite::Never;
    o.yes = l.has("y");
    o.password = l.value("p");
    // Checked here so that an unknown code page is reported before any archive is opened. Without
    // the switch the default in Options stays.
    if (auto cp = l.value("cp")) {
        if (!standin::knownCodePage(*cp)) {
            r.error = "unknown code page -cp" + *cp;
            return r;
        }
        o.codePage = *cp;
    }
    o.solid = l.has("s");
    o.method = l.value("m");
    // Exactly one digit from 0 to 5 is accepted: -m10 fails on its length, -m7 on its range. The
    // length test has to come first, because it guards the access to the first character.
    if (o.method && (o.method->size() != 1 || (*o.method)[0] < '0' || (*o.method)[0] > '5')) {
        r.error = "the switch -m" + *o.method + " names no method (-m0 to -m5)";
        return r;
    }
    // Put into lower case so that -eH has the same effect as -eh; addCommand searches this text
    // for a small h.
    o.excludeAttributes = dos::lower(l.value("e").value_or(""));
    o.sfx = l.has("sfx");
    o.comment = l.value("z");
    o.recurse = l.has("r");
    o.omitPath = l.has("ep1") || l.has("ep");
    r.options = std::move(o);
    return r;
}

std::vector<std::string> usageText() {
    return {
        "RAR.EXE  Quillbox stand-in for RAR archives",
        "",
        "Usage:  RAR <command> [-<switch>...] <archive> [<files>...] [@<list file>...] [<target>\\]",
        "",
        "Commands:",
        "  l   list the contents of the archive",
        "  e   extract files to the target directory, without their paths",
        "  x   extract files with their full paths",
        "  t   test the archive (every member is read and checked)",
        "  p   print members to standard output",
        "  a   add files to the archive           (needs a rar program on the PATH)",
        "  m   move files to the archive          (needs a rar program on the PATH)",
        "  d   delete members from the archive    (needs a rar program on the PATH)",
        "  s   make a self-extracting program     (needs a rar program on the PATH)",
        "  r   repair a damaged archive           (needs a rar program on the PATH)",
        "",
        "Switches:",
        "  o+, -o+     overwrite existing files     o-, -o-   never overwrite them",
        "  -y          answer yes to every question; existing files are kept unless o+ is given",
        "  -p<pwd>     password (encrypted RAR archives cannot be read on this system)",
        "  -cp<cp>     code page of names stored by DOS programs (default 850)",
        "  -s          solid archive                -m<0..5>  compression method",
        "  -e<attr>    leave out files with these attributes (h: hidden files)",
        "  -sfx        self-extracting archive      -z<file>  archive comment from a file",
        "  -r          include subdirectories       -ep1      store no source path",
        "  -x<name>    exclude files                -x@<list> exclude the files of a list",
        "  -v, -va, -v<size>  accepted and ignored: volumes are found when reading, one volume is written",
        "",
        "Files and list files are DOS paths when started by C:\\COMMAND.COM. RAR archives are read with",
        "libarchive; writing hands the work to a program named rar on the host's PATH.",
    };
}

std::string versionLine() {
    return "RAR.EXE (Quillbox stand-in) 1.0";
}

int runCommand(const Options& options, const standin::Paths& paths, standin::Console& console,
               const Environment& env) {
    switch (options.command) {
    case 'l':
        return listCommand(options, paths, console);
    case 'e':
    case 'x':
        return extractCommand(options, paths, console, env);
    case 't':
    case 'p':
        return readCommand(options, paths, console);
    // Takes a, m, d, s and r. parseCommandLine lets no other letter through, but Options filled in
    // by hand are not checked here.
    default:
        return runWriteCommand(options, paths, console, env);
    }
}

} // namespace rartool
