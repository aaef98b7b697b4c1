#include "frontend/core/catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Catalogue, KeysInSettingsOrderEachWithItsOwnValue) {
    QStringList keys;
    std::vector<QString qb::QuillboxState::*> members;
    for (const qb::CatalogueEntry& e : qb::catalogue()) {
        keys << QString::fromLatin1(e.settingsKey);
        for (auto seen : members)
            EXPECT_NE(seen, e.value) << e.settingsKey;
        members.push_back(e.value);
    }
    EXPECT_EQ(keys, (QStringList{"Arj", "Arjsort", "Lha", "Vex", "Pkzip", "Pkunzip", "Pkzipfix", "Rar",
                                 "Rcvt", "Rcvt cfg", "Rearj", "Rearj cfg", "Zip2exe", "Lista Directorios"}));
    EXPECT_STREQ(qb::catalogue().back().settingsSection, "Lista");
    EXPECT_EQ(qb::findCatalogueEntry(u"Rcvt cfg")->value, &qb::QuillboxState::pathRcvtCfg);
    EXPECT_STREQ(qb::findCatalogueEntry(u"Arjsort")->fileName, "arjsort.com");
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
        qb::QuillboxState one;
        one.*member = QStringLiteral("C:\\X.EXE");
        EXPECT_TRUE(qb::anyCompressorConfigured(one));
    }
}

TEST(ArchiveTypes, LastThreeCharactersInLowerCaseChooseTheArchiver) {
    using A = qb::Archiver;
    struct Case {
        const char* file;
        std::optional<A> maintenance, extraction;
    };
    const Case cases[] = {
        {"c:\\datos\\cartas.arj", A::Arj, A::Arj},
        {"CARTAS.LZH", A::Lha, A::Lha},
        {"cartas.vex", A::Vex, A::Vex},
        {"C:\\DATOS\\CARTAS.ZIP", A::Pkzip, A::Pkunzip},
        {"cartas.Rar", A::Rar, A::Rar},
        {"cartas.tar", std::nullopt, std::nullopt},
        {"cartas.zi", std::nullopt, std::nullopt},
        {"zip", A::Pkzip, A::Pkunzip},
        {"", std::nullopt, std::nullopt},
        {"cartas.exe", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString type = qb::archiveType(QString::fromUtf8(c.file));
        EXPECT_EQ(qb::archiverForMaintenance(type), c.maintenance) << c.file;
        EXPECT_EQ(qb::archiverForExtraction(type), c.extraction) << c.file;
    }
    // The maps themselves compare exactly; lower-casing is the caller's step.
    EXPECT_EQ(qb::archiverForMaintenance(u"ZIP"), std::nullopt);
}

TEST(Archivers, NamesPathsAndSwitchStringsPairUp) {
    qb::QuillboxState s;
    s.pathPkunzip = QStringLiteral("C:\\PKUNZIP.EXE");
    EXPECT_EQ(qb::archiverPath(s, qb::Archiver::Pkunzip), s.pathPkunzip);
    EXPECT_EQ(qb::archiverName(qb::Archiver::Pkzip), QStringLiteral("Pkzip"));
    EXPECT_EQ(qb::archiverByName(u"Rar"), qb::Archiver::Rar);
    EXPECT_EQ(qb::archiverByName(u"rar"), std::nullopt);
    EXPECT_EQ(qb::archiverEntry(qb::Archiver::Pkunzip).switches, nullptr);
    EXPECT_EQ(qb::archiverEntry(qb::Archiver::Vex).switches, &qb::QuillboxState::switchesVex);
}

} // namespace
