/*
 * Copies a program's file into a tool's directory and removes it again when the copy was meant to
 * be temporary. placeProgramBeside records in a ProgramCopy what it did, and the same record must
 * be passed to removeProgramCopy, which acts on its flags alone. A file that was already in place
 * is therefore never marked for removal.
 */
#include "frontend/maintenance/tools/program_copy.h"

#include "frontend/core/path_checks.h"
#include "platform/dos/dos_world.h"

#include <filesystem>
#include <system_error>

namespace qb {

namespace fs = std::filesystem;

QString besideTarget(const QString& toolDir, const QString& program) {
    // This is a plain concatenation, so toolDir must already end with "\": "c:\rearj\" and
    // "c:\arj\arj.exe" give "c:\rearj\arj.exe".
    return toolDir + namePart(program);
}

std::uint64_t dosFileLength(const dos::World& world, const QString& dosPath) {
    const auto host = world.toHostExisting(dosPath.toStdString());
    if (!host)
        return 0;
    std::error_code ec;
    const std::uint64_t size = fs::is_regular_file(*host, ec) ? fs::file_size(*host, ec) : 0;
    // On an error file_size returns the largest value of its type, so ec has to be checked before
    // size is used.
    return ec ? 0 : size;
}

ProgramCopy placeProgramBeside(const dos::World& world, const QString& program, const QString& toolDir,
                               CopyRule rule) {
    ProgramCopy c;
    c.program = program;
    c.target = besideTarget(toolDir, program);

    std::error_code ec;
    const auto source = program.isEmpty() ? dos::Result<fs::path>(dos::Err::PathNotFound)
                                          : world.toHostExisting(program.toStdString());
    if (!source || !fs::is_regular_file(*source, ec)) {
        c.failure = CopyFailure::SourceMissing;
        // A path that resolves but is no regular file carries no error of its own, so
        // PathFileAccess is reported for it.
        c.error = source ? dos::Err::PathFileAccess : source.error();
        return c;
    }
    const auto target = world.toHostForCreate(c.target.toStdString());
    if (!target) {
        c.failure = CopyFailure::Target;
        c.error = target.error();
        return c;
    }
    // Returning with copied still false also keeps removeProgramCopy from deleting the program
    // itself.
    if (fs::exists(*target, ec) && fs::equivalent(*source, *target, ec))
        return c;
    if (rule == CopyRule::WhenMissing && dosFileLength(world, c.target) > 0)
        return c;

    // The temporary file lies in the target's own directory, so the rename stays within one file
    // system. For a target "ARJ.EXE" it is named ".ARJ.EXE.qbcopy".
    const fs::path temporary = target->parent_path() / ("." + target->filename().string() + ".qbcopy");
    fs::copy_file(*source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temporary, *target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        c.failure = CopyFailure::Target;
        c.error = dos::errFromCode(ec);
        return c;
    }
    c.copied = true;
    c.removeAfter = rule == CopyRule::WhenMissing;
    return c;
}

void removeProgramCopy(const dos::World& world, const ProgramCopy& copy) {
    if (!copy.copied || !copy.removeAfter)
        return;
    if (const auto host = world.toHostExisting(copy.target.toStdString())) {
        std::error_code ec;
        fs::remove(*host, ec);
    }
}

} // namespace qb
