// Every archiver has every row its commands read: a missing row makes a command silently do nothing
// for that archiver, so the tables are checked against what each archiver is (creates archives,
// stands for an archive type, extracts).
#include "frontend/core/archivers/archiver.h"
#include "frontend/core/archivers/compress_table.h"
#include "frontend/core/archivers/contents_table.h"
#include "frontend/core/archivers/extract_table.h"
#include "frontend/core/archivers/list_window_table.h"
#include "frontend/core/archivers/listing_table.h"
#include "frontend/core/archivers/options_table.h"
#include "frontend/core/archivers/route_table.h"
#include "frontend/core/archivers/tool_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qb::Archiver;

bool hasDirectProgram(Archiver a) {
    const auto rows = qb::directProgramTable();
    return std::any_of(rows.begin(), rows.end(),
                       [a](const qb::DirectProgramRow& r) { return r.archiver == a; });
}

TEST(Archivers, EveryArchiverHasEveryRowItNeeds) {
    qb::QuillboxState s;
    for (const qb::ArchiverEntry& e : qb::archivers()) {
        const Archiver a = e.id;
        SCOPED_TRACE(e.name);
        // The entry is found by its own id and its own name.
        EXPECT_EQ(&qb::archiverEntry(a), &e);
        EXPECT_EQ(qb::archiverByName(qb::archiverName(a)), a);
        EXPECT_NE(qb::listingLayout(a), nullptr);
        EXPECT_TRUE(hasDirectProgram(a));

        if (e.creates) {
            EXPECT_NE(qb::compressPieces(a), nullptr);
            EXPECT_NE(qb::switchesOf(s, a), nullptr);
            EXPECT_NE(qb::deletePieces(a), nullptr);
            EXPECT_NE(qb::contentsListingPieces(qb::ContentsOp::Delete, a), nullptr);
            EXPECT_NE(qb::contentsListingPieces(qb::ContentsOp::List, a), nullptr);
            EXPECT_NE(qb::displayLayout(a), nullptr);
            EXPECT_NE(qb::optionsEnablingRow(a), nullptr);
            const qb::OptionsRowDef* options = qb::optionsRowDef(a);
            ASSERT_NE(options, nullptr);
            // The options window stores its result only into a remembered row of the same length.
            EXPECT_EQ(qb::optionsRowOf(s, a).size(),
                      static_cast<std::size_t>(options->generalSlots) + options->extras.size());
        } else {
            EXPECT_EQ(qb::compressPieces(a), nullptr);
            EXPECT_EQ(qb::optionsRowDef(a), nullptr);
            EXPECT_TRUE(qb::optionsRowOf(s, a).empty());
        }

        if (e.type) {
            // An archive of the type can be tested, unpacked for a converter and extracted, listed and
            // printed by the archiver the extract route names.
            EXPECT_EQ(qb::archiverOfType(QString::fromLatin1(e.type)), a);
            EXPECT_NE(qb::toolCommandRow(qb::ToolOp::CreateExe, a), nullptr);
            EXPECT_NE(qb::toolCommandRow(qb::ToolOp::Test, a), nullptr);
            EXPECT_NE(qb::unpackerOf(a), nullptr);
            EXPECT_NE(qb::routeOf(qb::RouteSet::Contents, a), nullptr);
            const qb::ArchiveRoute* unzip = qb::routeOf(qb::RouteSet::Unzip, a);
            ASSERT_NE(unzip, nullptr);
            EXPECT_NE(qb::extractPieces(unzip->archiver), nullptr);
            EXPECT_NE(qb::printPieces(unzip->archiver), nullptr);
            EXPECT_NE(qb::contentsListingPieces(qb::ContentsOp::Print, unzip->archiver), nullptr);
        }
    }
}

} // namespace
