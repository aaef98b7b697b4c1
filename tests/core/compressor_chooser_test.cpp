/*
 * Checks which archivers the chooser offers for the paths set in QuillboxState, and what is
 * reported when there are none. One refresh returns the entries, the selected index and two flags,
 * and also stores anyCompressorConfigured in the state it is given. The list and that flag can
 * differ, because an archiver that only extracts is offered but does not count as a compressor.
 * The message is a separate step: the result says that it is due, and showNoArchiverMessage puts
 * it up.
 */
#include "frontend/core/compressor_chooser.h"

#include "frontend/core/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(CompressorChooser, OffersConfiguredArchiversInCatalogueOrder) {
    qb::QuillboxState s;
    // Set in another order than the expected entries, so the order cannot come from the
    // assignments.
    s.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
    s.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
    s.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
    s.pathRearj = QStringLiteral("C:\\ARJ\\REARJ.EXE"); // not an archiver: not offered
    const qb::CompressorChoice c = qb::refreshCompressorChooser(s);
    EXPECT_EQ(c.entries, (QStringList{"Arj", "Pkunzip", "Rar"}));
    EXPECT_EQ(c.selected, 0);
    EXPECT_TRUE(c.anyCompressorConfigured);
    EXPECT_TRUE(s.anyCompressorConfigured);
    EXPECT_FALSE(c.noArchiverMessageDue);
}

TEST(CompressorChooser, OnlyPkunzipIsOfferedButCreatesNothingAndNoMessage) {
    qb::QuillboxState s;
    s.anyCompressorConfigured = true; // stale value from an earlier refresh
    s.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
    const qb::CompressorChoice c = qb::refreshCompressorChooser(s);
    EXPECT_EQ(c.entries, QStringList{"Pkunzip"});
    EXPECT_EQ(c.selected, 0);
    EXPECT_FALSE(c.anyCompressorConfigured);
    // The refresh has to write false as well as true, or the stale value would survive.
    EXPECT_FALSE(s.anyCompressorConfigured);
    // The message depends on the list being empty, not on the flag: here the flag is false but
    // there is one entry.
    EXPECT_FALSE(c.noArchiverMessageDue);
}

TEST(CompressorChooser, NothingConfiguredAsksForTheMessageOnce) {
    qb::QuillboxState s;
    const qb::CompressorChoice c = qb::refreshCompressorChooser(s);
    EXPECT_TRUE(c.entries.isEmpty());
    // With no entries, index 0 would point at nothing, so -1 stands for no selection.
    EXPECT_EQ(c.selected, -1);
    EXPECT_TRUE(c.noArchiverMessageDue);

    qb::MessageRecorder rec;
    qb::showNoArchiverMessage();
    ASSERT_EQ(rec.shown().size(), 1u);
    const qb::MessageRequest& m = rec.shown()[0];
    EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
    EXPECT_EQ(m.icon, qb::MsgIcon::Stop);
    EXPECT_EQ(m.buttons, qb::MsgButtons::Ok);
    EXPECT_EQ(m.text, QString::fromUtf8("Mensaje de Quillbox\r\n"
                                        "\r\n"
                                        "No se ha detectado ningún compresor\r\n"
                                        "configurado previamente.\r\n"
                                        "En el menu opciones, elija Configuración,\r\n"
                                        "después haga click en el botón Buscar.\r\n"
                                        "Esto es necesario para que Quillbox trabaje\r\n"
                                        "normalmente.\r\n"));
}

} // namespace
