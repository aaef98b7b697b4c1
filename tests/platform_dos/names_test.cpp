// DOS name rules, case folding, wildcards and the mapping of host errors.
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_world.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Runs tables of literal inputs through the dos:: functions and compares each answer with a fixed
// one. The tests share no state, so their order does not matter. Table rows use EXPECT and stream
// the input, so a failing row is named and the remaining ones still run. Text goes in and comes
// out as UTF-8, but the letters that count are those of Windows-1252.
TEST(DosName, RefusesWhatDosCouldNotHold) {
    const char* good[] = {"CARTAS.ARJ",    "mis documentos", ".profile",
                          "año ñandú.txt", "\u20AC.txt",     "a+b,c;d=e[f]"};
    for (const char* n : good)
        EXPECT_TRUE(dos::isDosName(n)) << n;
    // "\xFF" alone is not valid UTF-8, U+0081 has no character in Windows-1252, and U+0101 and
    // U+2603 lie outside it.
    const char* bad[] = {"",     ".",       "..",     "a<b",        "a>b",       "a|b",      "a\"b",
                         "a*b",  "a?b",     "a\\b",   "a:b",        "tab\there", "bell\x07", "del\x7F",
                         "\xFF", "a\u0101", "\u0081", "snow\u2603", "nul\x1F"};
    for (const char* n : bad)
        EXPECT_FALSE(dos::isDosName(n)) << n;
}

TEST(DosCase, FoldsTheWindows1252Letters) {
    // The distance between cases varies, so one fixed offset will not do: in Windows-1252 ÿ is FF
    // and Ÿ is 9F, š is 9A and Š is 8A. ß and µ have no single capital there and stay.
    EXPECT_EQ(dos::upper("ñandú çà ÿ š œ ž ß µ x1"), "ÑANDÚ ÇÀ Ÿ Š Œ Ž ß µ X1");
    // × sits among the capitals at D7; adding 20 hex as for its neighbours would turn it into ÷.
    EXPECT_EQ(dos::lower("ÑANDÚ ÇÀ Ÿ Š Œ Ž × X1"), "ñandú çà ÿ š œ ž × x1");
    EXPECT_TRUE(dos::equalsNoCase("Configuración", "CONFIGURACIÓN"));
    EXPECT_FALSE(dos::equalsNoCase("ab", "abc"));
}

TEST(DosWildcard, MatchesAsDosDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A dot in the pattern can match the end of a name without one: "data.*" takes DATA, while
    // "*." takes only names with no extension.
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.ARJ", "cartas.arj", true},
        {"*.arj", "cartas.arjx", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"c*s.*", "CARTAS.ZIP", true},
        {"data.*", "DATA", true},
        {"*.", "makefile", true},
        {"*.", "make.txt", false},
        {"ÑANDÚ*", "ñandú.doc", true},
        {"*", ".hidden", true},
        {"a?c", "abd", false},
        {"", "", true},
        {"", "x", false},
        // "?" stands for one character, also when it takes several bytes.
        {"?and?.*", "ÑANDÚ.DOC", true},
        {"a?.txt", "añ.txt", true},
        {"??.txt", "ñ.txt", false},
        {"ñ*", "nandu", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos::wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
        // The form for names already in lower case gives the same answers.
        EXPECT_EQ(dos::wildcardMatchLower(dos::lower(c.pattern), dos::lower(c.name)), c.match)
            << c.pattern << " vs " << c.name;
    }
}

TEST(DosDevice, DeviceNamesWinInAnyDirectory) {
    struct Case {
        const char* path;
        const char* device;
    };
    // Only the last path component counts, without its extension or closing colon, so NUL as a
    // directory is no device. An empty result means no device.
    const Case cases[] = {
        {"NUL", "NUL"},           {"nul.txt", "NUL"}, {"C:\\TEMP\\Con", "CON"},
        {"prn", "PRN"},           {"LPT1:", "LPT1"},  {"c:lpt1", "LPT1"},
        {"C:\\X\\LPT1:", "LPT1"}, {"LPT4", ""},       {"NULO.TXT", ""},
        {"C:\\NUL\\A.TXT", ""},   {"C:", ""},         {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::deviceName(c.path), c.device) << c.path;
}

TEST(DosErrors, HostErrorsMapToRunTimeErrorNumbers) {
    struct Case {
        int host;
        int dos;
    };
    const Case cases[] = {
        {0, 0},          {ENOSPC, 61}, {EDQUOT, 61},  {ENAMETOOLONG, 64}, {ENXIO, 68},  {ENODEV, 68},
        {EACCES, 70},    {EPERM, 70},  {EROFS, 70},   {ENOMEDIUM, 71},    {EISDIR, 75}, {EEXIST, 75},
        {ENOTEMPTY, 75}, {ENOENT, 76}, {ENOTDIR, 76}, {EIO, 75},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(dos::errFromErrno(c.host)), c.dos) << "errno " << c.host;
    EXPECT_EQ(dos::errFromCode(std::make_error_code(std::errc::no_space_on_device)), dos::Err::DiskFull);
    EXPECT_EQ(dos::errFromCode({}), dos::Err::None);
    // The category matters as well as the value: io_errc::stream is 1, which as an errno on Linux
    // would be EPERM.
    EXPECT_EQ(dos::errFromCode(std::make_error_code(std::io_errc::stream)), dos::Err::PathFileAccess);
    EXPECT_EQ(dos::errText(dos::Err::PathNotFound), "Path not found");
}

} // namespace
