// The listing step of the gate, run for real: the batch interpreter runs the fake archiver, whose exit
// code decides whether the command's window opens.
#include "frontend/ui/dispatch/gate.h"

#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/support/qt_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives a gated listing command through the real batch interpreter and checks what it leaves in
// state, in the window and in the recorded messages. SetUp selects an Arj archive while usar
// points at Lha, so a command that passes has to switch the archiver. runDelete supplies both
// callbacks, one building the listing command line and one standing in for the window, and reports
// whether the second was called.
class ListingStep : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }
    void SetUp() override {
        JobWorld::SetUp();
        state.pathArj = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE");
        win.emplace(world, state);
        win->dir = QStringLiteral("C:\\DOCS");
        win->list1 = {QStringLiteral("cartas.arj")};
        win->selected = {0};
        win->usar = {qb::Archiver::Lha, qb::Archiver::Arj};
        win->usarIndex = 0;
        state.compressorName = qb::Archiver::Lha;
    }
    // Runs Borrar; returns whether the window was opened.
    bool runDelete() {
        bool opened = false;
        qb::runListingCommand(
            qb::Command::Delete, *win,
            [](const qb::QuillboxState& s, const qb::GateTarget& t) {
                return s.pathArj + QStringLiteral(" l ") + t.archive + QStringLiteral(" > ") +
                       s.fileArchivosLst;
            },
            [&](qb::MainWindowApi&, const qb::GateTarget& t) {
                opened = true;
                // Checked only when the window opens, so a refused command never reaches this
                // expectation.
                EXPECT_EQ(t.archiver, qb::Archiver::Arj);
            });
        return opened;
    }
    std::optional<qbtest::FakeMainWindow> win;
};

TEST_F(ListingStep, ListedArchiveOpensTheWindowAndSwitchesUsar) {
    EXPECT_TRUE(runDelete());
    EXPECT_TRUE(messages.shown().empty());
    // Built from dir and the selected list1 entry: C:\DOCS plus cartas.arj.
    EXPECT_EQ(state.archiveToDelete, QStringLiteral("C:\\DOCS\\cartas.arj"));
    EXPECT_EQ(state.commandLine,
              QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE l C:\\DOCS\\cartas.arj > "
                             "c:\\quillbox\\archivos.lst"));
    EXPECT_EQ(state.extractVerb, QStringLiteral("Arj"));
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Arj); // and it stays there
    EXPECT_EQ(state.compressorName, qb::Archiver::Arj);
    // The whole vector is compared, so an extra, missing or reordered status text fails the test.
    EXPECT_EQ(win->statusTexts,
              (std::vector<QString>{QStringLiteral("Quillbox irá al DOS por un momento. Espere por favor. "),
                                    QStringLiteral("Listo")}));
    EXPECT_TRUE(exists(state.fileArchivosLst));
}

TEST_F(ListingStep, FailedListingShowsTheArchiveInLowerCaseAndStops) {
    setenv("QB_FAKE_EXIT", "1", 1);
    state.archiveToDelete.clear();
    EXPECT_FALSE(runDelete());
    // Must be an ASSERT, because the lines below index the first message.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Error en el archivo c:\\docs\\cartas.arj"));
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
}

TEST_F(ListingStep, NotInstalledArchiverRunsNothing) {
    // pathArj stays set, so the refusal comes from Arj being absent from usar, not from a missing
    // path.
    win->usar = {qb::Archiver::Lha};
    EXPECT_FALSE(runDelete());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Arj no esta instalado.")));
    // With no batch file written, the command stopped before a job was prepared.
    EXPECT_FALSE(exists(state.fileBatch));
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(ListingStep, GatedCommandRunsItsNextStepOnlyWhenPassed) {
    int runs = 0;
    const qb::CommandHandler h = qb::gatedCommandHandler(
        qb::Command::Test, [&](qb::MainWindowApi&, const qb::GateTarget&) { ++runs; });
    // Index 0 is now Arj and already matches cartas.arj.
    win->usar = {qb::Archiver::Arj};
    h(*win);
    EXPECT_EQ(runs, 1);
    win->list1 = {QStringLiteral("notas.txt")};
    h(*win);
    EXPECT_EQ(runs, 1);
    // The count covers both calls, so the passing one and the stopped one together showed a single
    // message.
    ASSERT_EQ(messages.shown().size(), 1u);
}

} // namespace
