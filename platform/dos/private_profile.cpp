/*
 * Reads and updates single values of an INI file that is handled as a list of raw lines. Both
 * public calls load the whole file, cut it with splitRaw and let locate find the line. The read
 * then trims, unquotes and cuts the value; the write edits the line list, joins it and hands the
 * bytes to replaceFile. Names are compared as UTF-8 while the lines stay Windows-1252. Nothing is
 * kept between calls: each one reads the file afresh.
 */
#include "platform/dos/private_profile.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/text_blanks.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

// One line of the file as raw bytes with its own line end, so that lines the writer does not touch
// go back byte for byte.
struct RawLine {
    std::string text; // without the line end
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
};

// Text and end of the lines, joined in order, give the input back exactly. "a\r\nb" becomes {"a",
// "\r\n"} and {"b", ""}; empty input gives no lines, and a final line end adds no empty line after
// it.
std::vector<RawLine> splitRaw(std::string_view bytes) {
    std::vector<RawLine> lines;
    std::size_t start = 0, i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            const std::size_t endLen = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            lines.push_back(
                {std::string(bytes.substr(start, i - start)), std::string(bytes.substr(i, endLen))});
            i += endLen;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size())
        lines.push_back({std::string(bytes.substr(start)), ""});
    return lines;
}

// Section name of a "[name]" line (UTF-8), if it is one.
std::optional<std::string> sectionOf(const std::string& raw) {
    const std::string t = trimBlanks(raw);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    // The first ']' ends the name and the text after it is ignored: "[A] x" gives "A". A '[' line
    // without ']' is no header, and keyOf turns it down too.
    const auto close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return cp1252ToUtf8(trimBlanks(std::string_view(t).substr(1, close - 1)));
}

// Key (UTF-8, trimmed) of a "key=value" line, if it is one; comment lines are none.
std::optional<std::string> keyOf(const std::string& raw) {
    const std::string t = trimBlanks(raw);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return std::nullopt;
    // The first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c". The callers
    // look for the same '=' when they cut out or replace the value.
    const auto eq = raw.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    std::string k = trimBlanks(std::string_view(raw).substr(0, eq));
    if (k.empty())
        return std::nullopt;
    return cp1252ToUtf8(k);
}

struct Location {
    std::optional<std::size_t> keyLine;     // the line that holds the key
    std::optional<std::size_t> lastInEntry; // last key line (or the header) of the first matching section
};

// A section name may occur more than once: keyLine is the first match in any section of that name,
// while lastInEntry follows only the first such section. With "[A]", "x=1", "[B]", "[a]", "y=2"
// and key y of section A, keyLine is 4 and lastInEntry 1.
Location locate(const std::vector<RawLine>& lines, std::string_view section, std::string_view key) {
    Location loc;
    bool inSection = false;
    bool firstSectionSeen = false;
    bool inFirst = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i].text)) {
            inSection = equalsNoCase(*s, section);
            inFirst = inSection && !firstSectionSeen;
            if (inSection && !firstSectionSeen) {
                firstSectionSeen = true;
                loc.lastInEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        auto k = keyOf(lines[i].text);
        if (!k)
            continue;
        // Only key lines move the mark, so comments and blank lines that close the section stay
        // below a key inserted later.
        if (inFirst)
            loc.lastInEntry = i;
        if (!loc.keyLine && equalsNoCase(*k, key))
            loc.keyLine = i;
    }
    return loc;
}

// Works on Windows-1252, where a byte is a character, so the cut cannot split one as it could in
// UTF-8. Size 4 keeps "abc" of "abcdef".
std::string cutToChars(const std::string& cp1252, std::size_t size) {
    // Must come first: size is unsigned, and 0 - 1 would wrap to the largest value and cut
    // nothing.
    if (size == 0)
        return {};
    return cp1252.size() > size - 1 ? cp1252.substr(0, size - 1) : cp1252;
}

// write may take fewer bytes than asked, so the loop goes on from done.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces file with bytes through a temporary file in the same directory, keeping the mode of the
// file it replaces. A symbolic link is followed so the link itself stays.
bool replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        target = fs::weakly_canonical(file, ec);
        if (ec)
            return false;
    }
    // rename does not work across file systems, so the temporary file sits next to its target.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / (target.filename().string() + ".XXXXXX")).string();
    // mkstemp puts the chosen name into tmpl, which names the real file from here on. It creates
    // the file for the owner alone, hence the fchmod below.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    // The data is flushed before the rename; otherwise a crash could leave the new name on a file
    // whose content never reached the disk.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close stands on the left so that it runs after a failure too.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tmpl.c_str());
    return ok;
}

bool holdsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string getPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t size, const std::filesystem::path& file) {
    const auto fallback = [&] { return cp1252ToUtf8(cutToChars(utf8ToCp1252Lossy(def), size)); };
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return fallback();
    auto bytes = readFileBytes(file);
    if (!bytes)
        return fallback();
    const auto lines = splitRaw(*bytes);
    const Location loc = locate(lines, section, key);
    if (!loc.keyLine)
        return fallback();
    // The '=' is there: locate reports only lines in which keyOf found one.
    const std::string& raw = lines[*loc.keyLine].text;
    std::string value = trimBlanks(std::string_view(raw).substr(raw.find('=') + 1));
    // Quotes come off after the trim, so blanks inside them survive. The length check keeps a lone
    // quote, which would match itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return cp1252ToUtf8(cutToChars(value, size));
}

bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        return false;
    const auto sec = utf8ToCp1252(section);
    const auto k = utf8ToCp1252(key);
    const auto v = utf8ToCp1252(value);
    if (!sec || !k || !v || trimBlanks(*sec).empty() || trimBlanks(*k).empty())
        return false;

    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return false;
    std::string bytes;
    if (std::filesystem::exists(file, ec)) {
        auto existing = readFileBytes(file);
        if (!existing)
            return false; // unreadable: never replace what we could not read
        bytes = std::move(*existing);
    }
    std::vector<RawLine> lines = splitRaw(bytes);
    const Location loc = locate(lines, section, key);

    if (loc.keyLine) {
        RawLine& line = lines[*loc.keyLine];
        // The text up to the '=' stays, a blank after it does not: "Key = old" becomes "Key =new".
        line.text = line.text.substr(0, line.text.find('=') + 1) + *v;
        if (line.end.empty())
            line.end = "\r\n";
    } else if (loc.lastInEntry) {
        RawLine& after = lines[*loc.lastInEntry];
        if (after.end.empty())
            after.end = "\r\n";
        // Without any key in the section the entry lands right below the header. The insert may
        // move the elements, so after must not be used past it.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*loc.lastInEntry) + 1,
                     RawLine{*k + "=" + *v, "\r\n"});
    } else {
        // A blank line sets the new section apart unless one is there already: "a=1" becomes
        // "a=1", "", "[S]", "k=v".
        if (!lines.empty()) {
            if (lines.back().end.empty())
                lines.back().end = "\r\n";
            if (!trimBlanks(lines.back().text).empty())
                lines.push_back({"", "\r\n"});
        }
        lines.push_back({"[" + *sec + "]", "\r\n"});
        lines.push_back({*k + "=" + *v, "\r\n"});
    }

    std::string out;
    out.reserve(bytes.size() + k->size() + v->size() + sec->size() + 8);
    for (const auto& l : lines) {
        out += l.text;
        out += l.end;
    }
    return replaceFile(file, out);
}

} // namespace dos
