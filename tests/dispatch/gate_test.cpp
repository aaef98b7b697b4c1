/*
 * Checks the gate that a command on an archive passes before it runs. runGate takes the first
 * selected file, chooses a program from the last three characters of its name and the command, and
 * checks that the program is available. The resulting GateTarget carries the status, the program
 * and the archive path; a refusal may also show a message, which the recorder collects. The tests
 * set up lists and archivers in a FakeMainWindow and compare status, program and text.
 */
#include "frontend/ui/dispatch/gate.h"

#include "frontend/core/messages.h"
#include "temp_home.h"
#include "tests/dispatch/fake_main_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using qb::Command;
using qb::GateStatus;

// The window keeps a reference to the World, so SetUp builds the World first. Members are
// destroyed in reverse order of declaration, so w is gone before world and must stay declared
// after it.
class Gate : public ::testing::Test {
protected:
    void SetUp() override {
        world.emplace(dos::World::open(home.prefix()));
        w.emplace(*world);
    }
    // One selected file in the list, the given archivers in Usar (the first current).
    void select(const QString& name, const QList<qb::Archiver>& usar) {
        // The wanted file is in row 1 behind another one, so code that took row 0 without looking
        // at the selection would fail.
        w->list1 = {QStringLiteral("otro.txt"), name};
        w->selected = {1};
        w->currentIndex = 1;
        w->usar = usar;
        w->usarIndex = 0;
    }
    std::string lastText() const { return rec.shown().empty() ? "" : rec.shown().back().text.toStdString(); }

    qbtest::TempHome home;
    std::optional<dos::World> world;
    std::optional<qbtest::FakeMainWindow> w;
    qb::MessageRecorder rec;
};

TEST_F(Gate, MessageTexts) {
    // The program name appears three times in this text and the action once, at the end.
    EXPECT_EQ(qb::notInstalledText(QStringLiteral("Pkzip"), QStringLiteral("Listar")).toStdString(),
              "Pkzip no esta instalado.\r\n\r\nEn el menú opciones seleccione\r\n"
              "\"Configuración\",después escriba el path\r\nen el cuadro de texto Pkzip ó \r\n"
              "haga click en el botón \"Buscar\" para\r\nencontrar en su computador el compresor Pkzip.\r\n"
              "Esto es necesario para realizar con\r\néxito la acción de Listar.\r\n");
    // The action word comes with a blank on each side, yet the text must have single blanks around
    // it.
    EXPECT_EQ(qb::badExtensionText(QStringLiteral(" borrar ")).toStdString(),
              "Extensión no válida.\r\n\r\nPara borrar archivos la extensión\r\ndebe ser arj, lzh, vex, rar "
              "o zip.\r\n");
}

// Runs every row through one window and one recorder. The type is the last three characters
// whether or not a dot precedes them, so "xarj" counts as an arj archive.
TEST_F(Gate, RoutesByTheLastThreeCharacters) {
    using A = qb::Archiver;
    const QList<A> all{A::Arj, A::Lha, A::Vex, A::Pkzip, A::Pkunzip, A::Rar};
    struct Case {
        const char* what;
        Command command;
        const char* file;
        QList<qb::Archiver> usar;
        GateStatus status;
        const char* archiver;
        const char* message; // expected start of the message shown, "" for none
    };
    // Two rules are easy to break here. List, Print and Extract accept a type in capitals, while
    // Delete and Convert refuse it. A zip needs Pkzip for List and Delete but Pkunzip for Print
    // and Extract, so having only one of the two in Usar is not enough for all commands. Repair
    // and Create EXE depend on paths in the state, which are empty here, so a full Usar does not
    // help them.
    const Case cases[] = {
        {"upper-case type lists", Command::List, "archivo.ARJ", all, GateStatus::Passed, "Arj", ""},
        {"upper-case type prints", Command::Print, "archivo.ARJ", all, GateStatus::Passed, "Arj", ""},
        {"upper-case type extracts", Command::Extract, "archivo.ZIP", all, GateStatus::Passed, "Pkunzip", ""},
        {"upper-case type is no archive for delete", Command::Delete, "archivo.ARJ", all,
         GateStatus::BadExtension, "", "Extensión no válida.\r\n\r\nPara borrar archivos"},
        {"upper-case type is no archive for convert", Command::Convert, "archivo.LZH", all,
         GateStatus::BadExtension, "", "Extensión no válida.\r\n\r\nPara convertir archivos"},
        {"no dot needed", Command::Delete, "xarj", all, GateStatus::Passed, "Arj", ""},
        {"delete of a zip uses Pkzip", Command::Delete, "a.zip", all, GateStatus::Passed, "Pkzip", ""},
        {"list of a zip needs Pkzip",
         Command::List,
         "a.zip",
         {qb::Archiver::Pkunzip},
         GateStatus::NotInstalled,
         "Pkzip",
         "Pkzip no esta instalado."},
        {"print of a zip needs Pkunzip",
         Command::Print,
         "a.zip",
         {qb::Archiver::Pkzip},
         GateStatus::NotInstalled,
         "Pkunzip",
         "Pkunzip no esta instalado."},
        {"print passes its capital word", Command::Print, "a.doc", all, GateStatus::BadExtension, "",
         "Extensión no válida.\r\n\r\nPara Imprimir archivos la extensión\r\n"},
        {"extract of an unknown type says nothing", Command::Extract, "a.doc", all, GateStatus::BadExtension,
         "", ""},
        {"repair has its own message", Command::Repair, "a.arj", all, GateStatus::BadExtension, "",
         "Extensión no válida.\r\n\r\nPara reparar archivos la extensión\r\ndebe ser rar o zip.\r\n"},
        {"repair of a zip needs Pkzipfix's path", Command::Repair, "a.zip", all, GateStatus::NotInstalled,
         "Pkzipfix", "Pkzipfix no esta instalado."},
        {"arjsort takes arj only", Command::Arjsort, "a.rar", all, GateStatus::BadExtension, "",
         "Extensión no válida.\r\n\r\nPara ordenar archivos la extensión\r\ndebe ser arj.\r\n"},
        {"rcvt does not take vex", Command::Rcvt, "a.vex", all, GateStatus::BadExtension, "",
         "Extensión no válida.\r\n\r\nPara convertir archivos la extensión\r\ndebe ser arj, lzh, rar o "
         "zip.\r\n"},
        {"rearj takes vex", Command::Rearj, "a.vex", all, GateStatus::Passed, "Vex", ""},
        {"create exe of a zip needs Zip2exe's path", Command::CreateExe, "a.zip", all,
         GateStatus::NotInstalled, "Zip2exe",
         "Zip2exe no esta instalado.\r\n\r\nEn el menú opciones seleccione\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is shared by all rows; without this, earlier messages would break the count
        // of one below.
        rec.clear();
        select(QString::fromLatin1(c.file), c.usar);
        const qb::GateTarget t = qb::runGate(c.command, *w);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(qb::programName(t).toStdString(), c.archiver);
        // The archive path is filled in even when the gate refuses the command.
        EXPECT_EQ(t.archive.toStdString(), "c:\\docs\\" + std::string(c.file));
        if (*c.message) {
            // Guards the index into shown() below. A failure here ends the whole test, so later
            // rows do not run.
            ASSERT_EQ(rec.shown().size(), 1u);
            // rfind with position 0 can match only at the very start, so this is a "begins with"
            // test.
            EXPECT_EQ(lastText().rfind(c.message, 0), 0u) << lastText();
            EXPECT_EQ(rec.shown()[0].icon, qb::MsgIcon::Exclamation);
            EXPECT_EQ(rec.shown()[0].title, QStringLiteral("Quillbox"));
        } else {
            EXPECT_TRUE(rec.shown().empty()) << lastText();
        }
    }
}

TEST_F(Gate, ActionWordOfMessageA) {
    // A zip with only Arj in Usar, so Print stops for lack of Pkunzip and its message carries the
    // action word.
    select(QStringLiteral("a.zip"), {qb::Archiver::Arj});
    qb::runGate(Command::Print, *w);
    EXPECT_NE(lastText().find("la acción de Imprimir.\r\n"), std::string::npos);
    // Usar still holds nothing but Arj. Setting the path alone lets Repair pass, and the same goes
    // for Zip2exe below.
    w->state().pathPkzipfix = QStringLiteral("C:\\PK\\PKZIPFIX.EXE");
    EXPECT_EQ(qb::runGate(Command::Repair, *w).status, GateStatus::Passed);
    w->state().pathZip2exe = QStringLiteral("C:\\PK\\ZIP2EXE.EXE");
    EXPECT_EQ(qb::runGate(Command::CreateExe, *w).status, GateStatus::Passed);
}

TEST_F(Gate, GuardsStopWithoutAWord) {
    select(QStringLiteral("a.arj"), {qb::Archiver::Arj});
    // Arjsort and Rcvt insist on a current row, while Delete is content with a selected one. The
    // file is still selected here, so only the first two are stopped.
    w->currentIndex = -1; // right after a refill
    EXPECT_EQ(qb::runGate(Command::Arjsort, *w).status, GateStatus::Guarded);
    EXPECT_EQ(qb::runGate(Command::Rcvt, *w).status, GateStatus::Guarded);
    EXPECT_EQ(qb::runGate(Command::Delete, *w).status, GateStatus::Passed);

    // Both are cleared together, because a selected row 1 would point outside an empty list.
    w->list1.clear();
    w->selected.clear();
    EXPECT_EQ(qb::runGate(Command::Delete, *w).status, GateStatus::Guarded);
    EXPECT_EQ(qb::runGate(Command::Extract, *w).status, GateStatus::Guarded);
    // Covers all the calls above: neither the guarded nor the passed ones may show anything.
    EXPECT_TRUE(rec.shown().empty());
    // Compress and the other commands outside the gate have no row.
    EXPECT_EQ(qb::runGate(Command::Compress, *w).status, GateStatus::Guarded);
}

TEST_F(Gate, NoSelectionGivesTheExtensionMessage) {
    // The list has a file but none is selected. That is not a guarded case: the empty name has no
    // valid extension, so the user gets a message, unlike with an empty list.
    w->list1 = {QStringLiteral("a.arj")};
    w->usar = {qb::Archiver::Arj};
    const qb::GateTarget t = qb::runGate(Command::Test, *w);
    EXPECT_EQ(t.status, GateStatus::BadExtension);
    EXPECT_TRUE(t.archive.isEmpty());
    EXPECT_EQ(lastText().rfind("Extensión no válida.\r\n\r\nPara verificar archivos", 0), 0u);
}

TEST_F(Gate, FirstSelectedFileTakesTheFirstInListOrder) {
    // The root already ends in a backslash, so the name is joined without another one; c:\docs in
    // the other tests needs one added.
    w->dir = QStringLiteral("c:\\");
    w->list1 = {QStringLiteral("a.arj"), QStringLiteral("b.arj"), QStringLiteral("c.arj")};
    // The rows are deliberately out of order. The lowest row counts, not the first in the
    // selection, so row 1 gives b.arj.
    w->selected = {2, 1};
    EXPECT_EQ(qb::firstSelectedFile(*w), QStringLiteral("c:\\b.arj"));
    // firstSelectedFile does more than return the path: it also stores it in two members of the
    // state.
    EXPECT_EQ(w->state().firstSelected, QStringLiteral("c:\\b.arj"));
    EXPECT_EQ(w->state().archiveToDelete, QStringLiteral("c:\\b.arj"));

    w->selected.clear();
    EXPECT_EQ(qb::firstSelectedFile(*w), QString());
    EXPECT_EQ(w->state().firstSelected, QStringLiteral("c:\\b.arj")); // unchanged
}

TEST_F(Gate, AvailabilitySetsCompressorNameToTheCurrentEntry) {
    w->usar = {qb::Archiver::Arj, qb::Archiver::Rar};
    w->usarIndex = 1;
    // Lha is not in Usar, so the answer is false and compressorName stays unset.
    EXPECT_FALSE(qb::compressorAvailable(*w, qb::Archiver::Lha)); // not an entry
    EXPECT_FALSE(w->state().compressorName);
    // The question is about Arj, but compressorName takes the current entry, which is Rar at index
    // 1. A caller that wants the name to be Arj has to select that entry as well, as done below.
    EXPECT_TRUE(qb::compressorAvailable(*w, qb::Archiver::Arj));
    EXPECT_EQ(w->state().compressorName, qb::Archiver::Rar);

    qb::selectCompressorEntry(*w, qb::Archiver::Lha); // not an entry: nothing changes
    EXPECT_EQ(w->usarIndex, 1);
    qb::selectCompressorEntry(*w, qb::Archiver::Arj);
    EXPECT_EQ(w->usarIndex, 0);
    EXPECT_EQ(w->state().compressorName, qb::Archiver::Arj);
}

} // namespace
