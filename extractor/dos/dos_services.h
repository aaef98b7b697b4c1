#pragma once
// The DOS services the extractor needs, on the host: console character output, a key with echo,
// conventional memory, and the file operations (open, read, a view of a file's bytes, write, seek,
// close, make directory, set date and time and mode; and, inside an open directory, find, create,
// rename and delete), each answering with a DOS error code (0 = success).
//
// Paths are passed in the extractor's own form: "\" and "/" both separate directories. Every operation is
// virtual so a test can put a failure where it wants one (a write that stops short, a full disk) while the
// rest runs on the real host.
#include "extractor/dos/conventional_memory.h"
#include "extractor/dos/dos_errors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vex {

using DosHandle = int;
inline constexpr DosHandle kNoHandle = -1;

enum class SeekFrom { Start, Current, End };

// What the find in a directory reports for a name: nothing, a file (the normal, read-only, hidden and
// system files of DOS, or a link, which takes the name), or something that does not count as a file (a
// directory, a device).
struct FoundEntry {
    bool file = false;
    bool directory = false;
    bool readOnly = false; // a file without any write permission
    bool link = false;     // a symbolic link (never followed)
    unsigned mode = 0;     // permission bits of a regular file
};

// An open host directory: the place of an output file, so that no name is looked up twice along a path
// that might change in between.
using DirHandle = int;
inline constexpr DirHandle kNoDirectory = -1;
// openSubdirectory's answer for a name that is a symbolic link (or not a directory): the member is
// refused, a link is never followed below the target.
inline constexpr std::uint16_t kDosLinkRefused = kDosAccessDenied;

class DosServices {
public:
    explicit DosServices(ConventionalMemory memory = ConventionalMemory());
    virtual ~DosServices();
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    // Console: one character out (buffered; flushed before a key is read and at the end).
    void putChar(char c);
    void flushConsole();
    // A key with echo: the key's byte, echoed; -1 at the end of input (nothing echoed).
    int readKeyWithEcho();

    ConventionalMemory& memory() { return memory_; }

    // The host path of the running program and the path shown for it.
    virtual std::string ownFilePath();

    virtual std::uint16_t openRead(const std::string& path, DosHandle& handle);
    virtual std::uint16_t read(DosHandle handle, std::uint8_t* buffer, std::uint32_t count,
                               std::uint32_t& got);
    // A view of the next count bytes of a file open for reading, without copying them through a buffer
    // (the extractor checks and writes a stored member straight from the archive). got is less than
    // count at the end of the file. The view stays valid until the next mapRead or the close of the
    // handle; the position advances by got.
    virtual std::uint16_t mapRead(DosHandle handle, std::uint32_t count, const std::uint8_t*& view,
                                  std::uint32_t& got);
    // A full disk stores fewer bytes than asked and still answers 0, as DOS does.
    virtual std::uint16_t write(DosHandle handle, const std::uint8_t* data, std::uint32_t count,
                                std::uint32_t& put);
    virtual std::uint16_t seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint64_t& position);
    virtual std::uint16_t close(DosHandle handle);
    virtual std::uint16_t makeDirectory(const std::string& path);
    // Stamps an open file with a DOS packed date and time (local time).
    virtual std::uint16_t setFileTime(DosHandle handle, std::uint16_t date, std::uint16_t time);

    // Directories of output files. openDirectory opens the target the user named (links followed: the
    // path is the user's own); openSubdirectory opens, and with create first makes, the directory name
    // inside dir without following a link (kDosLinkRefused for a link or anything but a directory).
    virtual std::uint16_t openDirectory(const std::string& path, DirHandle& dir);
    virtual std::uint16_t openSubdirectory(DirHandle dir, const std::string& name, bool create,
                                           DirHandle& sub);
    virtual void closeDirectory(DirHandle dir);
    // The entry name inside dir, never following a link.
    virtual FoundEntry findIn(DirHandle dir, const std::string& name);
    // Creates the file name inside dir; it must not exist yet, and a link of that name is not followed.
    virtual std::uint16_t createNewIn(DirHandle dir, const std::string& name, DosHandle& handle);
    virtual std::uint16_t renameIn(DirHandle dir, const std::string& from, const std::string& to);
    virtual std::uint16_t removeIn(DirHandle dir, const std::string& name);
    // Sets the permission bits of an open file.
    virtual std::uint16_t setMode(DosHandle handle, unsigned mode);
    // The permission bits a new file gets (0666 less the process's file-creation mask).
    static unsigned newFileMode();

    // The host form of a path: "\" becomes "/".
    static std::string hostPath(const std::string& path);

protected:
    // Console bytes to the host (standard output by default; UTF-8 text when it is a terminal).
    virtual void consoleOut(const char* data, std::size_t count);
    // One key from the host: raw terminal when standard input is a terminal, else a byte from standard
    // input; -1 at the end of input.
    virtual int readKey();

private:
    struct OpenFile {
        int fd = -1;
        std::uint64_t position = 0;
        bool readOnly = false;
        // Read-ahead for the small reads of the walk (headers, the byte-wise search).
        std::vector<std::uint8_t> cache;
        std::uint64_t cacheStart = 0;
        // The mapping of the last mapRead (or the copy made when the file cannot be mapped).
        void* map = nullptr;
        std::size_t mapLength = 0;
        std::vector<std::uint8_t> mapCopy;
    };
    static void unmap(OpenFile& f);
    static void writeStdout(const char* data, std::size_t count);
    // Flushes the console and converts a sequence left incomplete at the very end.
    void finishConsole();
    OpenFile* file(DosHandle handle);
    DosHandle addFile(int fd, bool readOnly);

    ConventionalMemory memory_;
    std::vector<OpenFile> files_;
    std::string console_;
    // An incomplete UTF-8 sequence at the end of the last chunk sent to a terminal.
    std::string terminalCarry_;
};

} // namespace vex
