/*
 * Checks the table that ties each settings key to a path member of QuillboxState, and the look-ups
 * that lead from a file name, a type or a name to an archiver. A file name goes through two steps:
 * archiveType cuts out the type and archiverOfType finds the archiver for it. The look-ups compare
 * case exactly, so lowering happens in archiveType or not at all. The tests fill QuillboxState
 * objects directly and need no settings file.
 */
#include "frontend/core/catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Catalogue, KeysInSettingsOrderEachWithItsOwnValue) {
    QStringList keys;
    // Pointers to members can be compared without a state object, which shows whether two keys
    // would write to the same path.
    std::vector<QString qb::QuillboxState::*> members;
    for (const qb::CatalogueEntry& e : qb::catalogue()) {
        keys << QString::fromLatin1(e.settingsKey);
        for (auto seen : members)
            EXPECT_NE(seen, e.value) << e.settingsKey;
        // Added only after the comparison, or the entry would be found equal to itself.
        members.push_back(e.value);
    }
    // The whole list is compared, so a key that is missing, added or moved fails here.
    EXPECT_EQ(keys, (QStringList{"Arj", "Arjsort", "Lha", "Vex", "Pkzip", "Pkunzip", "Pkzipfix", "Rar",
                                 "Rcvt", "Rcvt cfg", "Rearj", "Rearj cfg", "Zip2exe", "Lista Directorios"}));
    EXPECT_STREQ(qb::catalogue().back().settingsSection, "Lista");
    EXPECT_EQ(qb::findCatalogueEntry(u"Rcvt cfg")->value, &qb::QuillboxState::pathRcvtCfg);
    EXPECT_STREQ(qb::findCatalogueEntry(u"Arjsort")->fileName, "arjsort.com");
    // The key is stored as "Arj". Another case finds nothing and gives null, so a caller has to
    // test the result before using it.
    EXPECT_EQ(qb::findCatalogueEntry(u"arj"), nullptr);
}

TEST(Catalogue, OnlyArchiversThatCreateCountAsConfigured) {
    qb::QuillboxState s;
    EXPECT_FALSE(qb::anyCompressorConfigured(s));
    s.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
    s.pathArjsort = QStringLiteral("C:\\ARJ\\ARJSORT.COM");
    EXPECT_FALSE(qb::anyCompressorConfigured(s));
    for (auto member : {&qb::QuillboxState::pathArj, &qb::QuillboxState::pathLha, &qb::QuillboxState::pathVex,
                        &qb::QuillboxState::pathPkzip, &qb::QuillboxState::pathRar}) {
        // A new state for each member, so that a path set in an earlier round cannot make the
        // answer true.
        qb::QuillboxState one;
        one.*member = QStringLiteral("C:\\X.EXE");
        EXPECT_TRUE(qb::anyCompressorConfigured(one));
    }
}

TEST(ArchiveTypes, LastThreeCharactersChooseTheArchiver) {
    using A = qb::Archiver;
    struct Case {
        const char* file;
        // lowered is the result with archiveType's default, asTyped the one with false as its
        // second argument, which keeps the case.
        std::optional<A> lowered, asTyped;
    };
    const Case cases[] = {
        {"c:\\datos\\cartas.arj", A::Arj, A::Arj},
        {"CARTAS.LZH", A::Lha, std::nullopt},
        {"cartas.vex", A::Vex, A::Vex},
        {"C:\\DATOS\\CARTAS.ZIP", A::Pkzip, std::nullopt},
        {"cartas.Rar", A::Rar, std::nullopt},
        {"cartas.tar", std::nullopt, std::nullopt},
        {"cartas.zi", std::nullopt, std::nullopt},
        {"zip", A::Pkzip, A::Pkzip},
        {"xarj", A::Arj, A::Arj}, // no dot needed
        {"", std::nullopt, std::nullopt},
        {"cartas.exe", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        // CARTAS.LZH gives "lzh" and so Lha, but "LZH" when kept as typed, which matches no type.
        // cartas.zi gives ".zi", which matches none either way.
        EXPECT_EQ(qb::archiverOfType(qb::archiveType(file)), c.lowered) << c.file;
        EXPECT_EQ(qb::archiverOfType(qb::archiveType(file, false)), c.asTyped) << c.file;
    }
    // The look-up itself compares exactly; Pkunzip has no type of its own (it reads Pkzip's).
    EXPECT_EQ(qb::archiverOfType(u"ZIP"), std::nullopt);
    EXPECT_EQ(qb::archiveType(u"A.ZIP", false), QStringLiteral("ZIP"));
}

TEST(Archivers, NamesPathsAndSwitchStringsPairUp) {
    qb::QuillboxState s;
    s.pathPkunzip = QStringLiteral("C:\\PKUNZIP.EXE");
    EXPECT_EQ(qb::archiverPath(s, qb::Archiver::Pkunzip), s.pathPkunzip);
    EXPECT_EQ(qb::archiverName(qb::Archiver::Pkzip), QStringLiteral("Pkzip"));
    EXPECT_EQ(qb::archiverByName(u"Rar"), qb::Archiver::Rar);
    EXPECT_EQ(qb::archiverByName(u"rar"), std::nullopt);
    // An archiver without a switches member holds null here, so the pointer must be tested before
    // it is applied to a state.
    EXPECT_EQ(qb::archiverEntry(qb::Archiver::Pkunzip).switches, nullptr);
    EXPECT_EQ(qb::archiverEntry(qb::Archiver::Vex).switches, &qb::QuillboxState::switchesVex);
}

} // namespace
