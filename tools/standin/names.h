#pragma once
// Member names: the real names an archive keeps, the DOS aliases a listing shows where a name column is too
// narrow, and the DOS code pages of names that DOS programs stored.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace standin {

// True when name is a DOS 8.3 name: one to eight characters, optionally a dot and one to three more, all
// of them upper-case letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isShortName(std::string_view name);

// A short alias for a name: the first letters of its base (characters a short name cannot hold replaced
// by "_", blanks and dots dropped), "~N" with the smallest N from 1 for which taken(alias) is false, and the
// first three characters of its last extension: "Informe anual.docx" -> "INFORM~1.DOC".
std::string makeAlias(std::string_view name, const std::function<bool(const std::string&)>& taken);

// makeAlias for many names against one growing set of taken names: for each family (the same first six
// letters and the same extension, so the same aliases) it goes on from the number after the last one it
// tried, so n names of one family cost about n tries instead of n * n / 2. Only for a taken() whose answer
// never turns from true back to false (names are added, never given back).
class AliasMaker {
public:
    std::string make(std::string_view name, const std::function<bool(const std::string&)>& taken);

private:
    std::unordered_map<std::string, unsigned> next_; // family (first six letters and extension) -> next N
};

// The names a listing shows for the members of one archive, and the way back from a shown name.
//
// A member's last path component is shown as it is when it fits the name column (counted in characters)
// and every character has a Windows-1252 form (the listing's code page) and none is a blank or a control
// character; any other name is shown as a unique alias. Aliases never equal another member's shown name
// (no regard to case), so a name cut from the listing names one member.
class ShownNames {
public:
    // memberPaths: the members' names as the archive holds them (UTF-8, "/" or "\" between directories).
    ShownNames(const std::vector<std::string>& memberPaths, std::size_t columnWidth);

    // What the listing shows for member i.
    const std::string& shown(std::size_t i) const { return shown_[i]; }
    bool aliased(std::size_t i) const { return aliased_[i]; }
    std::size_t size() const { return shown_.size(); }

    // True when a member argument (a name from the command line or a list file) names member i: a DOS
    // wildcard match against the member's real name (memberMatches), or its alias without regard to case.
    bool matches(std::string_view argument, std::size_t i) const;

private:
    std::vector<std::string> paths_;
    std::vector<std::string> shown_;
    std::vector<bool> aliased_;
};

// Text as a stand-in shows it on the console: every control character (C0, DEL and C1, so also the ESC
// that starts an ANSI sequence, the BEL, the CR that would overwrite a line) and every byte that is not
// part of well-formed UTF-8 becomes one "?". One character for one, so columns stay where they were; the
// rest of an ANSI sequence ("?[31m") is plain text. Console prints every line through it.
std::string shownOnConsole(std::string_view text);

// The number of characters of a UTF-8 string (bytes that begin a character).
std::size_t characterCount(std::string_view utf8);

// ---- code pages -------------------------------------------------------------------------------------

// The code page DOS programs store names in unless the user names another one.
inline constexpr std::string_view kDosCodePage = "850";

// Decodes a name stored in a DOS code page ("850", "437", "866", any code page the host's iconv knows
// by "CPnnn" or "IBMnnn", or "1252") into UTF-8. Nothing when the code page is unknown. A byte the code
// page leaves undefined becomes "?".
std::optional<std::string> decodeName(std::string_view bytes, std::string_view codePage);
// Encodes a UTF-8 name into a DOS code page; nothing when a character has no form in it or the code page
// is unknown.
std::optional<std::string> encodeName(std::string_view utf8, std::string_view codePage);
// Console text for the DOS console, which shows code page 850: a character the code page lacks is
// transliterated where the host knows how, else "?".
std::string encodeForDosConsole(std::string_view utf8);
// True when the host knows the code page (checks a user's option before any work starts).
bool knownCodePage(std::string_view codePage);

// True when bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

} // namespace standin
