#pragma once
// Short DOS names for new members and stored-path directories. File aliases are unique within the
// archive; a directory alias is unique within its parent, and a host directory keeps the alias it got
// before: the host directory names recorded with members tell which host directory each alias stands for
// (a directory stored without an alias is its own upper-case name).
#include "tools/standin/names.h"
#include "tools/vex/archive_file.h"
#include "tools/vex/dos_names.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vextool {

std::vector<std::string> splitAt(const std::string& s, char sep);

class Namer {
public:
    explicit Namer(const Archive& a) {
        for (const Member& m : a.members) {
            names_.insert(m.name);
            const std::vector<std::string> dosDirs = splitAt(m.path, '\\');
            const std::vector<std::string> hostDirs = splitAt(m.hostDirs, '/');
            const bool hostKnown = !m.hostDirs.empty() && hostDirs.size() == dosDirs.size();
            std::string dosParent, hostKey;
            for (std::size_t i = 0; i < dosDirs.size(); ++i) {
                taken_[dosParent].insert(dosDirs[i]);
                dosParent += dosDirs[i] + "\\";
                hostKey += "/" + (hostKnown ? hostDirs[i] : dosDirs[i]);
                dirs_.emplace(hostKey, dosParent);
            }
        }
    }
    bool taken(const std::string& name) const { return names_.count(name) > 0; }
    // The stored path ("" or ending in "\\") for a file in the host directories hostDirs below the base;
    // newly made directory aliases are added to made.
    std::string dirPath(const std::vector<std::string>& hostDirs,
                        std::vector<std::pair<std::string, std::string>>& made) {
        std::string dosParent, hostKey;
        for (const std::string& d : hostDirs) {
            hostKey += "/" + d;
            if (auto it = dirs_.find(hostKey); it != dirs_.end()) {
                dosParent = it->second;
                continue;
            }
            std::string n = shortForm(d);
            if (n.empty()) {
                std::set<std::string>& taken = taken_[dosParent];
                n = dirAliases_[dosParent].make(d, [&](const std::string& x) { return taken.count(x) > 0; });
                made.emplace_back(d, n);
            }
            taken_[dosParent].insert(n);
            dosParent += n + "\\";
            dirs_[hostKey] = dosParent;
        }
        return dosParent;
    }
    std::string fileAlias(const std::string& host) {
        std::string n = fileAliases_.make(host, [&](const std::string& a) { return names_.count(a) > 0; });
        names_.insert(n);
        return n;
    }
    void reserve(const std::string& name) { names_.insert(name); }

private:
    std::set<std::string> names_;
    std::map<std::string, std::set<std::string>> taken_; // DOS parent path -> names used in it
    std::map<std::string, std::string> dirs_;            // host path below the base -> stored path
    standin::AliasMaker fileAliases_;
    std::map<std::string, standin::AliasMaker> dirAliases_; // per DOS parent path
};
} // namespace vextool
