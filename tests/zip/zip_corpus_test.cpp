// Zip archives made by other programs, read where Debian's packages put them (Go's archive/zip test data,
// CPython's zip tests) and made here by Info-ZIP's zip, 7-Zip and Python's zipfile in every method they
// write: each is extracted by PKUNZIP and by Info-ZIP's unzip, and the trees are compared by names,
// bytes and times, in a time zone away from UTC so a time read in the wrong zone shows. Printed: a table
// of each source, how many archives agree.
//
// Where unzip extracts nothing (it refuses the archive), PKUNZIP must refuse it too, with exit 1. A
// symbolic link member unzip makes, PKUNZIP names and leaves out (exit 1): that member is left out of the
// comparison.
#include "temp_home.h"
#include "tools/standin/names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int rc = -1;
    std::string out;
};

std::string shq(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

HostRun host(const std::string& command) {
    HostRun r;
    FILE* p = ::popen(("TZ=America/Bogota LC_ALL=C.UTF-8 " + command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Regular files below dir: relative name -> size, hash and modification time; links as "link".
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir))
        return out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = it->path().lexically_relative(dir).generic_string();
        if (it->is_symlink()) {
            out[rel] = "link";
        } else if (it->is_regular_file()) {
            const std::string bytes = qbtest::readFile(it->path());
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char ch : bytes)
                h = (h ^ ch) * 1099511628211ull;
            struct stat st {};
            ::stat(it->path().c_str(), &st);
            out[rel] = std::to_string(bytes.size()) + " bytes #" + std::to_string(h) + " at " +
                       std::to_string(st.st_mtime);
        }
    }
    return out;
}

// Archives where PKUNZIP differs from the reference readers by a rule of its own, and the rule.
const std::map<std::string, std::string> kByRule = {
    {"dupdir.zip", "a file a/b beside a directory a/b/: unzip writes the file and then cannot write a/b/c; "
                   "PKUNZIP keeps the directory, names the file as not extracted and ends with exit 1"},
    {"go-with-datadesc-sig.zip", "DOS date 0 is 1980-01-01 (unzip gives 1979-12-31, 7-Zip the file's time)"},
};

struct Source {
    Source(std::string n, std::vector<fs::path> a = {}) : name(std::move(n)), archives(std::move(a)) {}
    std::string name;
    std::vector<fs::path> archives;
    std::size_t agree = 0;
    std::size_t byRule = 0;
    std::vector<std::string> differ;
};

std::vector<fs::path> zipsBelow(const fs::path& dir, const std::vector<std::string>& extensions) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        for (const std::string& e : extensions)
            if (it->is_regular_file() && it->path().extension() == e)
                out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ZipCorpus, ArchivesOfOtherProgramsExtractAsUnzipExtractsThem) {
    qbtest::TempHome home;
    const fs::path made = home.root() / "made";
    const fs::path src = home.root() / "src";
    fs::create_directories(made);
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "Linea " + std::to_string(i * 7919 % 1000) + " del informe anual\r\n";
    qbtest::writeFile(src / "informe.txt", text);
    qbtest::writeFile(src / "Año nuevo/carta ñ.txt", "Querido amigo\r\n");
    qbtest::writeFile(src / "vacio.dat", "");

    Source infozip("Info-ZIP zip, every method");
    for (const std::string m : {"store", "deflate", "bzip2"}) {
        const fs::path z = made / ("infozip-" + m + ".zip");
        ASSERT_EQ(host("cd " + shq(src.string()) + " && zip -q -r -Z " + m + " " + shq(z.string()) + " .").rc,
                  0);
        infozip.archives.push_back(z);
    }
    Source sevenzip("7-Zip, every method it writes");
    for (const std::string m : {"Copy", "Deflate", "Deflate64", "BZip2", "LZMA", "PPMd"}) {
        const fs::path z = made / ("7zip-" + m + ".zip");
        ASSERT_EQ(
            host("cd " + shq(src.string()) + " && 7zz a -bso0 -tzip -mm=" + m + " " + shq(z.string()) + " .")
                .rc,
            0);
        sevenzip.archives.push_back(z);
    }
    Source python("Python zipfile, every method");
    for (const std::string m : {"ZIP_STORED", "ZIP_DEFLATED", "ZIP_BZIP2", "ZIP_LZMA"}) {
        const fs::path z = made / ("python-" + m + ".zip");
        ASSERT_EQ(host("cd " + shq(src.string()) +
                       " && python3 -c 'import os, sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile." +
                       m +
                       ")\n"
                       "for d, _, fs in os.walk(\".\"):\n"
                       "    for f in fs: z.write(os.path.join(d, f))\n"
                       "z.close()' " +
                       shq(z.string()))
                      .rc,
                  0);
        python.archives.push_back(z);
    }
    std::vector<Source> sources = {
        {"Go archive/zip test data (golang-1.19-src)",
         zipsBelow("/usr/share/go-1.19/src/archive/zip/testdata", {".zip"})},
        {"CPython zip tests (libpython3.11-testsuite)",
         zipsBelow("/usr/lib/python3.11/test", {".zip", ".whl", ".egg"})},
        infozip,
        sevenzip,
        python,
    };
    ASSERT_FALSE(sources[0].archives.empty()) << "golang-1.19-src is not installed (scripts/setup.sh)";
    ASSERT_FALSE(sources[1].archives.empty())
        << "libpython3.11-testsuite is not installed (scripts/setup.sh)";

    const std::string pkunzip = (qbtest::binDir() / "pkunzip").string();
    std::size_t n = 0;
    for (Source& s : sources) {
        for (const fs::path& zip : s.archives) {
            const fs::path ours = home.root() / ("ours" + std::to_string(n));
            const fs::path theirs = home.root() / ("theirs" + std::to_string(n));
            ++n;
            fs::create_directories(ours);
            fs::create_directories(theirs);
            const fs::path seven = home.root() / ("seven" + std::to_string(n));
            const HostRun u = host("unzip -o -qq " + shq(zip.string()) + " -d " + shq(theirs.string()));
            host("7zz x -y -bso0 -bse0 -o" + shq(seven.string()) + " " + shq(zip.string()));
            const HostRun p =
                host(shq(pkunzip) + " -d -o " + shq(zip.string()) + " " + shq(ours.string() + "/"));
            // Names and bytes as unzip gives them (and 7-Zip's for members in methods unzip does not read).
            // Times as 7-Zip gives them: it reads the exact time fields, unzip on Unix not the NTFS one.
            std::map<std::string, std::string> want;
            const auto sevenTree = tree(seven);
            auto reference = tree(theirs);
            if (u.rc != 0) // unzip skipped members (methods it does not read): 7-Zip's join them
                reference.insert(sevenTree.begin(), sevenTree.end());
            for (const auto& [name, value] : reference) {
                // unzip writes a DOS name converted to ISO 8859-1.
                const std::string shown =
                    standin::isUtf8(name) ? name : standin::decodeName(name, "1252").value_or(name);
                std::string v = value;
                if (const auto it = sevenTree.find(shown); it != sevenTree.end() && v != "link")
                    v = v.substr(0, v.find(" at ")) + it->second.substr(it->second.find(" at "));
                want[shown] = v;
            }
            const auto got = tree(ours);
            bool agree;
            std::string why;
            if (want.empty() && u.rc > 1) {
                agree = p.rc == 1 && got.empty();
                why = "neither unzip nor 7-Zip reads it (unzip " + std::to_string(u.rc) + "), PKUNZIP " +
                      std::to_string(p.rc);
            } else {
                std::size_t links = 0;
                bool linksNamed = true;
                for (auto it = want.begin(); it != want.end();) {
                    if (it->second == "link") {
                        ++links;
                        linksNamed =
                            linksNamed && p.out.find(it->first + ": a symbolic link") != std::string::npos;
                        it = want.erase(it);
                    } else {
                        ++it;
                    }
                }
                agree = got == want && linksNamed && p.rc == (links == 0 ? 0 : 1);
                why = "exit " + std::to_string(p.rc) + "\n" + p.out;
                for (const auto& [name, value] : want)
                    if (!got.contains(name) || got.at(name) != value)
                        why += "\n  reference: " + name + ": " + value + "\n  ours:      " +
                               (got.contains(name) ? got.at(name) : std::string("missing"));
                for (const auto& [name, value] : got)
                    if (!want.contains(name))
                        why += "\n  only ours: " + name;
            }
            if (agree)
                ++s.agree;
            else if (kByRule.contains(zip.filename().string()))
                ++s.byRule;
            else
                s.differ.push_back(zip.filename().string() + ": " + why);
        }
    }
    std::string table = "\n  source                                          agree  by rule / archives\n";
    for (const Source& s : sources) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-46s %5zu  %7zu / %zu\n", s.name.c_str(), s.agree, s.byRule,
                      s.archives.size());
        table += line;
    }
    for (const auto& [name, rule] : kByRule)
        table += "  by rule: " + name + ": " + rule + "\n";
    std::printf("%s", table.c_str());
    for (const Source& s : sources)
        for (const std::string& d : s.differ)
            ADD_FAILURE() << s.name << ": " << d;
}

} // namespace
