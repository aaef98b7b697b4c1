// d: members deleted from a copy of the archive, which then replaces it.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/adapter/arj_program.h"
#include "tools/standin/safe_files.h"

namespace arj {

namespace fs = std::filesystem;

// arj only ever works on a copy in a work directory, so each failure up to the final commitFile or
// remove leaves the user's archive as it was. The work directory is made beside the archive
// because commitFile ends in a rename, which cannot cross file systems.
int deleteMembers(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    auto a = openArchive(r.archive, env, "the archive was left unchanged");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    // An empty selection must stop here, before arj is started with a list file that names
    // nothing.
    if (members->empty()) {
        console.error("no file of the archive was named; the archive was left unchanged");
        return standin::kExitFailure;
    }
    std::string why;
    auto staging = standin::WorkDirectory::createBeside(a->host, why);
    if (!staging) {
        console.error(workDirectoryFailure(a->host.parent_path(), why, env.paths) +
                      "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    const fs::path work = staging->path() / "work.arj";
    const fs::path list = staging->path() / "delete.lst";
    std::error_code ec;
    fs::copy_file(a->host, work, ec);
    // The order matters: the list is written only once the copy has succeeded, and the message
    // below picks ec or why by the same test.
    if (ec || !writeListFile(list, arjNames(a->archive, *members), why)) {
        console.error((ec ? ec.message() : why) + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    ArjRun run;
    run.program = env.arjProgram;
    run.cwd = staging->path();
    // -p: whole stored paths, so a name deletes that member only.
    run.args = {"d", "-y", "-i", "-p", work.string(), "!" + list.string()};
    // arj is given the work copy and prints that path; the relay turns it back into the name the
    // user typed.
    Relay relay(console, false);
    relay.replace(work.string(), r.archive);
    const int code = runArj(run, relay, why);
    if (code != 0)
        return arjFailure(console, code, why, "the archive was left unchanged");
    std::error_code gone;
    if (!fs::exists(work, gone)) {
        // Every member was deleted: arj removes an archive left empty, and so does this command.
        if (!fs::remove(a->host, gone)) {
            console.error(r.archive + " was left empty but could not be deleted: " + gone.message());
            return standin::kExitFailure;
        }
        console.line("Deleted the empty archive " + r.archive);
        // status also went through selectMembers, so what was recorded there about the names still
        // decides the exit code after a successful deletion.
        return status.code;
    }
    if (!commitFile(work, a->host, why)) {
        console.error(why);
        return standin::kExitFailure;
    }
    return status.code;
}

} // namespace arj
