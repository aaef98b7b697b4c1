#pragma once
// The walk of a DOS directory tree that the program search and the saved directory list share.
//
// Directories are visited depth first, parents before their children, each directory's entries in the
// order the host file system returns them (readdir order, no sorting). Only entries whose DOS
// attributes are exactly "directory" are entered: hidden (dot) names and directories this process may
// not write are passed over together with everything below them. The root's own files are not
// reported. Each directory is read once; the same read yields its subdirectories and the files the
// caller asked for.
//
// The walk survives what a real disk holds: a directory that cannot be read yields no entries (it is
// still reported), a directory reached a second time through symbolic links is not walked again, and
// the tree may be as deep as the host allows (an explicit stack, no recursion).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
class World;
}

namespace qb {

// One directory below the root, as the walk reaches it.
struct WalkedDirectory {
    // The root followed by the names on the way, in lower case, separated by "\", without a trailing
    // "\" ("c:\docs\cartas").
    std::string dosPath;
    // Plain files of this directory whose host name the file filter kept, in lower case, in the order
    // read.
    std::vector<std::string> files;
};

// Decides from a file's host name whether the walk reports it (called for every plain-file name).
using WalkFileFilter = std::function<bool(std::string_view hostName)>;
using WalkVisitor = std::function<void(const WalkedDirectory&)>;

// Walks every directory below root (a DOS directory; "\" is added when missing) and calls visit for
// each in walk order. Nothing is visited when the root cannot be resolved or read. Without a file
// filter no files are reported.
void walkDirectories(const dos::World& world, std::string_view root, const WalkFileFilter& keepFile,
                     const WalkVisitor& visit);

} // namespace qb
