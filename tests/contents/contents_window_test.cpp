// The delete, list and print commands end to end: the main window's gate lists the archive through
// the batch interpreter, the window shows the members, and its job runs the fake archiver or the Vex
// stand-in in a temporary DOS world.
#include "frontend/core/messages.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/contents/contents_commands.h"
#include "frontend/maintenance/contents/fborrar.h"
#include "frontend/maintenance/contents/fimprimir.h"
#include "frontend/maintenance/contents/flistar.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/support/heading_columns.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <tuple>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qbtest::readFile;
using qbtest::writeFile;

const QString kSuccess = QStringLiteral("Exito en la acción realizada");
const QString kFailure = QStringLiteral("Ha ocurrido un error en la acción realizada");
const QString kVex = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE");

class ContentsWindows : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }

    void SetUp() override {
        JobWorld::SetUp();
        fs::create_directories(host("C:\\DOCS"));
        for (const char* p : {"C:\\ARJ\\ARJ.EXE", "C:\\LHA\\LHA.EXE", "C:\\FAKEVEX\\VEX.EXE",
                              "C:\\PK\\PKZIP.EXE", "C:\\PK\\PKUNZIP.EXE", "C:\\RAR\\RAR.EXE"}) {
            fs::create_directories(host(p).parent_path());
            if (!fs::exists(host(p)))
                fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", host(p));
        }
        state.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
        state.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
        state.pathVex = QStringLiteral("C:\\FAKEVEX\\VEX.EXE");
        state.pathPkzip = QStringLiteral("C:\\PK\\PKZIP.EXE");
        state.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
        state.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
        state.dirListSetting = QStringLiteral(" 0");
        qb::registerContentsCommands(registry);
        win.emplace(world, state);
        win->dir = QStringLiteral("c:\\docs");
        for (const QString& name : state.compNames)
            win->usar.append(*qb::archiverByName(name));
        win->usarIndex = 0;
        state.compressorName = win->usarCurrent();
    }

    // The main list holds one archive, selected.
    void select(const QString& archive) {
        win->list1 = {archive};
        win->selected = {0};
    }

    // A listing fixture in an archiver's layout: `first` header lines, the member lines with the name
    // at the archiver's name column, `endOffset - 1` trailer lines. The fake archiver prints it.
    void fakeListing(int nameColumn, int first, int endOffset, const QStringList& names) {
        std::string bytes;
        for (int i = 0; i < first; ++i)
            bytes += "header line " + std::to_string(i) + "\r\n";
        for (const QString& n : names)
            bytes += std::string(static_cast<std::size_t>(nameColumn - 1), ' ') +
                     n.leftJustified(12).toStdString() + "     1234  15-01-24 10:20\r\n";
        for (int i = 1; i < endOffset; ++i)
            bytes += "trailer line " + std::to_string(i) + "\r\n";
        const fs::path fixture = home.root() / "listing.txt";
        writeFile(fixture, bytes);
        setenv("QB_FAKE_LISTING", fixture.c_str(), 1);
    }

    // The fake archiver's runs: for each run its argument lines ("arg x") and list files ("list x",
    // "| line").
    std::vector<std::vector<std::string>> runs() const {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(readFile(log));
        for (std::string l; std::getline(in, l);) {
            if (l == "run")
                out.emplace_back();
            else if (!out.empty() &&
                     (l.rfind("arg ", 0) == 0 || l.rfind("list ", 0) == 0 || l.rfind("| ", 0) == 0))
                out.back().push_back(l);
        }
        return out;
    }

    std::vector<QString> texts() const {
        std::vector<QString> t;
        for (const auto& m : messages.shown())
            t.push_back(m.text);
        return t;
    }

    void expectWorkFilesGone() {
        for (const QString& f : {state.fileFilesTxt, state.fileArchivosLst, state.fileErrorErr})
            EXPECT_FALSE(exists(f)) << f.toStdString();
    }

    // Writes the listing file as a listing job would have left it.
    void leaveListing(const QStringList& lines) {
        ASSERT_TRUE(qb::writeWorkFile(host(state.fileArchivosLst.toStdString()), lines));
    }

    // Runs a command of the main window; action plays the user in the window it opens. The window is
    // looked for every few milliseconds for as long as the command runs: the listing job before it
    // keeps the event loop busy for a while.
    template <typename Window> bool runCommand(qb::Command c, std::function<void(Window&)> action) {
        bool opened = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || opened)
                return;
            opened = true;
            poll.stop();
            auto* d = qobject_cast<Window*>(w);
            if (!d) {
                ADD_FAILURE() << "unexpected window " << w->windowTitle().toStdString();
                if (auto* other = qobject_cast<QDialog*>(w))
                    other->reject();
                return;
            }
            action(*d);
            if (d->isVisible())
                d->reject();
        });
        poll.start();
        registry.run(c, *win);
        return opened;
    }

    // A real Vex archive C:\DOCS\DOCS.VEX made by the stand-in, and the Vex entry of Usar on it.
    static void setModified(const fs::path& p, int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_isdst = -1;
        const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }

    void makeVexArchive() {
        writeFile(host("C:\\DOCS\\CARTA.TXT"), "Querida Ana:\r\nTe escribo.\r\n");
        writeFile(host("C:\\DOCS\\INFORME.DOC"), "Informe anual\r\n");
        writeFile(host("C:\\DOCS\\NOTAS.TXT"), "Notas de la reunion\r\n");
        // Known dates, day and month told apart: 28 March 1994 10:20 and 5 November 2003 08:07, local time.
        setModified(host("C:\\DOCS\\CARTA.TXT"), 1994, 3, 28, 10, 20);
        setModified(host("C:\\DOCS\\INFORME.DOC"), 2003, 11, 5, 8, 7);
        setModified(host("C:\\DOCS\\NOTAS.TXT"), 1999, 12, 31, 23, 58);
        state.pathVex = kVex;
        JobEnv made = env;
        ASSERT_EQ(qb::runJob(made, kVex + QStringLiteral(" a C:\\DOCS\\DOCS.VEX C:\\DOCS\\*.*"),
                             QStringLiteral("Error > ") + state.fileErrorErr,
                             QStringLiteral("Exito > ") + state.fileErrorErr),
                  qb::JobResult::Succeeded);
        messages.clear();
        select(QStringLiteral("docs.vex"));
    }

    // The member names in the archive, from the stand-in's test listing.
    QString vexListing() {
        JobEnv e = env;
        qb::runJob(e, kVex + QStringLiteral(" t C:\\DOCS\\DOCS.VEX > C:\\LISTA.TXT"),
                   QStringLiteral("Error > ") + state.fileErrorErr,
                   QStringLiteral("Exito > ") + state.fileErrorErr);
        messages.clear();
        return QString::fromStdString(file("C:\\LISTA.TXT")).toLower();
    }

    bool haveVex() const { return fs::exists(qbtest::binDir() / "vex"); }

    using JobEnv = qb::JobEnv;
    qb::CommandRegistry registry;
    std::optional<qbtest::FakeMainWindow> win;
};

// --- Delete -------------------------------------------------------------------------------------------

TEST_F(ContentsWindows, DeleteListsThenDeletesTheMarkedMembersWithEachArchiver) {
    struct Case {
        const char* archive;
        const char* archiver;
        int nameColumn, first, endOffset;
        std::vector<std::string> listingArgs; // the listing run
        std::vector<std::string> deleteArgs;  // the delete run, with its list file
        const char* shown;                    // the delete command as the user sees it
    };
    const Case cases[] = {
        {"cartas.arj",
         "Arj",
         1,
         8,
         3,
         {"arg l", "arg c:\\docs\\cartas.arj"},
         {"arg d", "arg c:\\docs\\cartas.arj", "arg !c:\\quillbox\\files.txt",
          "list !c:\\quillbox\\files.txt", "| carta.txt   ", "| informes.doc"},
         "C:\\ARJ\\ARJ.EXE d c:\\docs\\cartas.arj !c:\\quillbox\\files.txt"},
        {"cartas.lzh",
         "Lha",
         3,
         5,
         3,
         {"arg l", "arg c:\\docs\\cartas.lzh"},
         {"arg d", "arg c:\\docs\\cartas.lzh", "arg @c:\\quillbox\\files.txt",
          "list @c:\\quillbox\\files.txt", "| carta.txt   ", "| informes.doc"},
         "C:\\LHA\\LHA.EXE d c:\\docs\\cartas.lzh @c:\\quillbox\\files.txt"},
        {"cartas.vex",
         "Vex",
         9,
         5,
         4,
         {"arg t", "arg c:\\docs\\cartas.vex"},
         {"arg d", "arg c:\\docs\\cartas.vex", "arg @c:\\quillbox\\files.txt",
          "list @c:\\quillbox\\files.txt", "| carta.txt   ", "| informes.doc"},
         "C:\\FAKEVEX\\VEX.EXE d c:\\docs\\cartas.vex @c:\\quillbox\\files.txt"},
        {"cartas.zip",
         "Pkzip",
         48,
         14,
         3,
         {"arg -vb", "arg c:\\docs\\cartas.zip"},
         {"arg -d", "arg c:\\docs\\cartas.zip", "arg @c:\\quillbox\\files.txt",
          "list @c:\\quillbox\\files.txt", "| carta.txt   ", "| informes.doc"},
         "C:\\PK\\PKZIP.EXE -d c:\\docs\\cartas.zip @c:\\quillbox\\files.txt"},
        {"cartas.rar",
         "Rar",
         2,
         8,
         4,
         {"arg l", "arg c:\\docs\\cartas.rar"},
         {"arg d", "arg c:\\docs\\cartas.rar", "arg @c:\\quillbox\\files.txt",
          "list @c:\\quillbox\\files.txt", "| carta.txt   ", "| informes.doc"},
         "C:\\RAR\\RAR.EXE d c:\\docs\\cartas.rar @c:\\quillbox\\files.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        fs::remove(log);
        messages.clear();
        select(QString::fromLatin1(c.archive));
        fakeListing(
            c.nameColumn, c.first, c.endOffset,
            {QStringLiteral("CARTA.TXT"), QStringLiteral("INFORMES.DOC"), QStringLiteral("NOTAS.TXT")});
        QString caption, name;
        QStringList shown;
        QList<int> marked;
        bool enabled = false;
        const bool opened = runCommand<qb::fborrar>(qb::Command::Delete, [&](qb::fborrar& d) {
            caption = d.windowTitle();
            name = d.txtnombre->text();
            shown = d.List2->items();
            marked = d.List2->markedRows();
            enabled = d.btn[0]->isEnabled();
            d.List2->setMarked(1, true);
            d.btn[0]->click();
        });
        ASSERT_TRUE(opened);
        EXPECT_EQ(caption, QStringLiteral("Borrar -[") + QString::fromLatin1(c.archiver) + u']');
        EXPECT_EQ(name, QStringLiteral("c:\\docs\\") + QString::fromLatin1(c.archive));
        // Names in lower case, 12 characters wide: a shorter one keeps its trailing blanks.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("carta.txt   "), QStringLiteral("informes.doc"),
                                      QStringLiteral("notas.txt   ")}));
        EXPECT_EQ(marked, QList<int>{0});
        EXPECT_TRUE(enabled);
        const auto r = runs();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0], c.listingArgs);
        EXPECT_EQ(r[1], c.deleteArgs);
        EXPECT_EQ(texts(), (std::vector<QString>{QString::fromLatin1(c.shown), kSuccess}));
        EXPECT_EQ(state.failureText, QStringLiteral("Error al borrar archivos > c:\\quillbox\\error.err"));
        EXPECT_EQ(state.successText, QStringLiteral("Exito al borrar archivos >c:\\quillbox\\error.err"));
        EXPECT_TRUE(state.commandLine.isEmpty());
        expectWorkFilesGone();
    }
}

TEST_F(ContentsWindows, DeleteAceptarIsEnabledExactlyWhileAMemberIsMarked) {
    state.compressorName = qb::Archiver::Arj;
    state.archiveToDelete = QStringLiteral("c:\\docs\\cartas.arj");
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("header");
    lines << QStringLiteral("CARTA.TXT    1234") << QStringLiteral("NOTAS.TXT    99")
          << QStringLiteral("----") << QStringLiteral("2 files");
    leaveListing(lines);
    qb::fborrar d(*win);
    EXPECT_FALSE(exists(state.fileArchivosLst)); // consumed when the window loads
    ASSERT_EQ(d.List2->count(), 2);
    EXPECT_EQ(d.List2->listIndex(), -1);
    EXPECT_TRUE(d.btn[0]->isEnabled());
    d.List2->setMarked(0, false);
    EXPECT_FALSE(d.btn[0]->isEnabled());
    d.List2->setMarked(1, true);
    EXPECT_TRUE(d.btn[0]->isEnabled());

    // A listing shorter than its header and trailer: no member, nothing to delete.
    leaveListing({QStringLiteral("header"), QStringLiteral("only")});
    qb::fborrar empty(*win);
    EXPECT_EQ(empty.List2->count(), 0);
    EXPECT_FALSE(empty.btn[0]->isEnabled());
    EXPECT_FALSE(fs::exists(log)); // nothing ran
}

TEST_F(ContentsWindows, DeleteRunsNothingWhenTheListFileCannotBeWritten) {
    state.compressorName = qb::Archiver::Vex;
    state.archiveToDelete = QStringLiteral("c:\\docs\\cartas.vex");
    QStringList lines(5, QStringLiteral("header"));
    lines << QStringLiteral("OK      CARTA.TXT   stored") << QStringLiteral("---")
          << QStringLiteral("1 member") << QStringLiteral("No errors found.");
    leaveListing(lines);
    qb::fborrar d(*win);
    ASSERT_EQ(d.List2->items(), QStringList{QStringLiteral("carta.txt   ")});
    // Something that is no file stands where the list goes: a delete over whatever list the archiver
    // would find there could remove other members.
    fs::create_directories(host(state.fileFilesTxt.toStdString()) / "sub");
    d.btn[0]->click();
    EXPECT_EQ(texts(), std::vector<QString>{kFailure});
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(ContentsWindows, DeleteWindowTakesThousandsOfMembers) {
    state.compressorName = qb::Archiver::Rar;
    state.archiveToDelete = QStringLiteral("c:\\docs\\grande.rar");
    QStringList lines(8, QStringLiteral("header"));
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral(" F%1.TXT      100").arg(i, 4, 10, QLatin1Char('0'));
    lines << QStringLiteral("---") << QStringLiteral("5000 files") << QStringLiteral("total"); // trailer
    leaveListing(lines);
    qb::fborrar d(*win);
    ASSERT_EQ(d.List2->count(), 5000);
    EXPECT_EQ(d.List2->item(0), QStringLiteral("f0000.txt   "));
    EXPECT_EQ(d.List2->item(4999), QStringLiteral("f4999.txt   "));
}

TEST_F(ContentsWindows, DeleteWithTheVexStandInRemovesTheMembersFromTheArchive) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in was not built";
    makeVexArchive();
    QStringList shown;
    ASSERT_TRUE(runCommand<qb::fborrar>(qb::Command::Delete, [&](qb::fborrar& d) {
        shown = d.List2->items();
        d.List2->setMarked(2, true); // the first member is marked already
        d.btn[0]->click();
    }));
    // Every member is offered, the first one included.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("carta.txt   "), QStringLiteral("informe.doc "),
                                  QStringLiteral("notas.txt   ")}));
    EXPECT_EQ(texts(),
              (std::vector<QString>{kVex + QStringLiteral(" d c:\\docs\\docs.vex @c:\\quillbox\\files.txt"),
                                    kSuccess}));
    const QString left = vexListing();
    EXPECT_FALSE(left.contains(QStringLiteral("carta.txt")));
    EXPECT_FALSE(left.contains(QStringLiteral("notas.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("informe.doc")));
    expectWorkFilesGone();
}

TEST_F(ContentsWindows, ArchiveNameThatWouldSplitTheCommandLineIsRefused) {
    select(QStringLiteral("mis cartas.arj"));
    EXPECT_FALSE(runCommand<qb::fborrar>(qb::Command::Delete, [](qb::fborrar&) {}));
    EXPECT_EQ(texts(),
              (std::vector<QString>{QStringLiteral("Error en el archivo c:\\docs\\mis cartas.arj")}));
    EXPECT_FALSE(fs::exists(log));
}

// --- List ---------------------------------------------------------------------------------------------

TEST_F(ContentsWindows, ListShowsTheVexStandInsContentsInColumns) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in was not built";
    makeVexArchive();
    QString caption;
    QStringList shown, headings;
    QList<int> headingAt;
    bool fixed = false;
    ASSERT_TRUE(runCommand<qb::flistar>(qb::Command::List, [&](qb::flistar& d) {
        caption = d.windowTitle();
        shown = d.List1->items();
        for (QLabel* l : d.headings)
            headings << l->text();
        fixed = QFontInfo(d.List1->font()).fixedPitch();
        EXPECT_TRUE(d.List2.isEmpty());
        headingAt = qbtest::headingColumns(*d.List1, d.headings);
    }));
    EXPECT_EQ(caption, QStringLiteral("Listar -[Vex]"));
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Nombre del archivo  "), QStringLiteral("Original"),
                                     QStringLiteral("Comprimido"), QStringLiteral("Radio"),
                                     QStringLiteral("Fecha/Hora")}));
    EXPECT_TRUE(fixed);
    ASSERT_EQ(shown.size(), 3);
    // Name (22) + 4 blanks + original size (8) + 1 blank + ratio (4) + 2 blanks + date.
    const QRegularExpression layout(QStringLiteral("^(.{22}) {4}(.{8}) (.{3}%)  (\\d\\d-\\d\\d-\\d\\d)$"));
    const std::tuple<const char*, int, const char*> members[] = {
        {"carta.txt", 27, "28-03-94"}, {"informe.doc", 15, "05-11-03"}, {"notas.txt", 21, "31-12-99"}};
    for (int i = 0; i < 3; ++i) {
        const auto m = layout.match(shown[i]);
        ASSERT_TRUE(m.hasMatch()) << shown[i].toStdString();
        EXPECT_EQ(m.captured(1).trimmed(), QString::fromLatin1(std::get<0>(members[i])));
        EXPECT_EQ(m.captured(2).trimmed().toInt(), std::get<1>(members[i]));
        // The member's own date, day first.
        EXPECT_EQ(m.captured(4), QString::fromLatin1(std::get<2>(members[i])));
        // Each heading starts at its column's first character; Vex lines have no compressed size.
        EXPECT_EQ(headingAt, (QList<int>{int(m.capturedStart(1)), int(m.capturedStart(2)), -1,
                                         int(m.capturedStart(3)), int(m.capturedStart(4))}));
    }
    EXPECT_EQ(texts(), std::vector<QString>{});
    EXPECT_FALSE(exists(state.fileArchivosLst));
}

// --- Print --------------------------------------------------------------------------------------------

TEST_F(ContentsWindows, PrintWithTheVexStandInIntoAFile) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in was not built";
    makeVexArchive();
    bool emptyBoxDisabled = false, typedEnabled = false, boxFocused = false;
    ASSERT_TRUE(runCommand<qb::fimprimir>(qb::Command::Print, [&](qb::fimprimir& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir -[Vex]"));
        EXPECT_EQ(d.List2->items(),
                  (QStringList{QStringLiteral("carta.txt   "), QStringLiteral("informe.doc "),
                               QStringLiteral("notas.txt   ")}));
        EXPECT_FALSE(d.Archivo->isChecked());
        EXPECT_FALSE(d.Impresora->isChecked());
        EXPECT_FALSE(d.txtarchivo->isEnabled());
        EXPECT_TRUE(d.btn[0]->isEnabled());
        d.List2->setMarked(2, true);
        d.Archivo->click();
        emptyBoxDisabled = !d.btn[0]->isEnabled() && d.txtarchivo->isEnabled();
        boxFocused = d.focusWidget() == d.txtarchivo;
        d.txtarchivo->setText(QStringLiteral("c:\\salida.txt"));
        typedEnabled = d.btn[0]->isEnabled();
        d.btn[0]->click();
    }));
    EXPECT_TRUE(emptyBoxDisabled);
    EXPECT_TRUE(boxFocused);
    EXPECT_TRUE(typedEnabled);
    EXPECT_EQ(texts(),
              (std::vector<QString>{
                  kVex + QStringLiteral(" p c:\\docs\\docs.vex @c:\\quillbox\\files.txt > c:\\salida.txt"),
                  kSuccess}));
    EXPECT_EQ(file("C:\\SALIDA.TXT"), "Querida Ana:\r\nTe escribo.\r\nNotas de la reunion\r\n");
    EXPECT_EQ(state.failureText, QStringLiteral("Error en la impresión > c:\\quillbox\\error.err"));
    EXPECT_EQ(state.successText, QStringLiteral("Exito en la impresión > c:\\quillbox\\error.err"));
    expectWorkFilesGone();
}

TEST_F(ContentsWindows, PrintWithTheVexStandInToThePrinter) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in was not built";
    makeVexArchive();
    ASSERT_TRUE(runCommand<qb::fimprimir>(qb::Command::Print, [&](qb::fimprimir& d) {
        d.Impresora->click();
        EXPECT_TRUE(d.btn[0]->isEnabled());
        d.btn[0]->click();
    }));
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Encienda la impresora"));
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Information);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(messages.shown()[1].text,
              kVex + QStringLiteral(" p c:\\docs\\docs.vex @c:\\quillbox\\files.txt > lpt1 "));
    EXPECT_EQ(messages.shown()[2].text, kSuccess);
    EXPECT_EQ(file("C:\\QUILLBOX\\LPT1.PRN"), "Querida Ana:\r\nTe escribo.\r\n");
    expectWorkFilesGone();
}

TEST_F(ContentsWindows, PrintOfAZipGoesThroughPkunzipWithNoRedirection) {
    select(QStringLiteral("cartas.zip"));
    // Pkunzip writes the member names into the listing file itself.
    qbtest::writeFile(home.root() / "pkunzip.lst", "CARTA.TXT\r\nNOTAS.DOC\r\n");
    setenv("QB_FAKE_AT_LISTING", (home.root() / "pkunzip.lst").c_str(), 1);
    ASSERT_TRUE(runCommand<qb::fimprimir>(qb::Command::Print, [&](qb::fimprimir& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Imprimir -[Pkunzip]"));
        EXPECT_EQ(d.List2->items(), (QStringList{QStringLiteral("carta.txt"), QStringLiteral("notas.doc")}));
        d.Impresora->click();
        d.btn[0]->click();
    }));
    const auto r = runs();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0], "arg c:\\docs\\cartas.zip");
    EXPECT_EQ(r[0][1], "arg -@c:\\quillbox\\archivos.lst");
    EXPECT_EQ(r[1],
              (std::vector<std::string>{"arg -pa", "arg c:\\docs\\cartas.zip", "arg @c:\\quillbox\\files.txt",
                                        "list @c:\\quillbox\\files.txt", "| carta.txt"}));
    EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral("Encienda la impresora"),
                                             QStringLiteral("C:\\PK\\PKUNZIP.EXE -pa c:\\docs\\cartas.zip "
                                                            "@c:\\quillbox\\files.txt"),
                                             kSuccess}));
    expectWorkFilesGone();
}

TEST_F(ContentsWindows, FailedPrintJobShowsTheFailureMessage) {
    select(QStringLiteral("cartas.arj"));
    fakeListing(1, 8, 3, {QStringLiteral("CARTA.TXT")});
    ASSERT_TRUE(runCommand<qb::fimprimir>(qb::Command::Print, [&](qb::fimprimir& d) {
        setenv("QB_FAKE_EXIT", "1", 1); // the printing run fails
        d.Archivo->click();
        d.txtarchivo->setText(QStringLiteral("c:\\salida.txt"));
        d.btn[0]->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }));
    EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral("C:\\ARJ\\ARJ.EXE p c:\\docs\\cartas.arj -v -!@ "
                                                            "@c:\\quillbox\\files.txt > c:\\salida.txt"),
                                             kFailure}));
    EXPECT_EQ(runs().size(), 2u);
    expectWorkFilesGone();
}

TEST_F(ContentsWindows, OutputFileThatCannotBeWrittenKeepsTheWindowOpenAndRunsNothing) {
    state.compressorName = qb::Archiver::Arj;
    state.archiveToExtract = QStringLiteral("c:\\docs\\cartas.arj");
    writeFile(host("C:\\DOCS\\CARTAS.ARJ"), "ARCHIVE");
    const QString badName = QStringLiteral(
        "El nombre del archivo es incorrecto.\r\n\r\nDigite el nombre del archivo, según la normas\r\n"
        "del DOS.\r\nSi es hacia una unidad de disco flexible\r\nasegurese que este desprotegida, que "
        "exista\r\nun disquette en ella y que la unidad este disponible.");
    const QString full = QStringLiteral("No hay espacio para imprimir en la \r\nunidad z:\r\n\r\nInserte un "
                                        "disco con espacio y vuelva\r\na intentar.\r\n");
    struct Case {
        const char* file;
        QString message;
        bool focusToBox;
    };
    const Case cases[] = {
        {"c:\\noexiste\\salida.txt", badName, true},
        {"c:\\mi salida.txt", badName, true},
        {"c:\\docs\\cartas.arj", badName, true}, // the archive itself
        {"z:\\dev\\full", full, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        QStringList lines(8, QStringLiteral("header"));
        lines << QStringLiteral("CARTA.TXT") << QStringLiteral("t1") << QStringLiteral("t2");
        leaveListing(lines);
        qb::fimprimir d(*win);
        d.show();
        d.activateWindow();
        d.Archivo->click();
        d.txtarchivo->setText(QString::fromLatin1(c.file));
        d.List2->setFocus();
        d.btn[0]->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
        EXPECT_EQ(d.focusWidget() == d.txtarchivo, c.focusToBox);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(exists(state.fileFilesTxt));
        d.reject();
    }
    EXPECT_FALSE(fs::exists(log)); // nothing ran
    EXPECT_EQ(file("C:\\DOCS\\CARTAS.ARJ"), "ARCHIVE");
}

TEST_F(ContentsWindows, PrintWindowStatesAndTheSavedDestinations) {
    state.compressorName = qb::Archiver::Lha;
    state.archiveToExtract = QStringLiteral("c:\\docs\\cartas.lzh");
    state.dirListSetting = QStringLiteral("-1");
    ASSERT_TRUE(qb::writeWorkFile(host(state.fileDirsTxt.toStdString()),
                                  {QStringLiteral("c:\\"), QStringLiteral("c:\\docs\\")}));
    QStringList lines(5, QStringLiteral("header"));
    lines << QStringLiteral("  CARTA.TXT   12") << QStringLiteral("t1") << QStringLiteral("t2");
    leaveListing(lines);
    qb::fimprimir d(*win);
    EXPECT_EQ(d.List2->items(), QStringList{QStringLiteral("carta.txt   ")});
    EXPECT_TRUE(d.PosDes->isEnabled());
    EXPECT_TRUE(d.PosDes->isChecked());
    EXPECT_TRUE(d.Posibles->isEnabled());
    EXPECT_EQ(d.Posibles->count(), 2);
    EXPECT_EQ(d.Posibles->currentIndex(), 0);
    EXPECT_EQ(d.helpTopic(), 1110);

    // No member marked: nothing to print, whichever output is chosen.
    d.List2->setMarked(0, false);
    EXPECT_FALSE(d.btn[0]->isEnabled());
    d.Impresora->click();
    EXPECT_FALSE(d.btn[0]->isEnabled());
    d.List2->setMarked(0, true);
    EXPECT_TRUE(d.btn[0]->isEnabled());
    // Into a file: only with a name; back to the printer: the box is disabled again.
    d.Archivo->click();
    EXPECT_FALSE(d.btn[0]->isEnabled());
    d.List2->setMarked(0, false);
    d.List2->setMarked(0, true);
    EXPECT_FALSE(d.btn[0]->isEnabled()); // a click in the list does not make up for the missing name
    d.txtarchivo->setText(QStringLiteral("x.txt"));
    EXPECT_TRUE(d.btn[0]->isEnabled());
    d.Impresora->click();
    EXPECT_FALSE(d.txtarchivo->isEnabled());
    EXPECT_TRUE(d.btn[0]->isEnabled());

    // Without the saved list the destinations are off.
    state.dirListSetting = QStringLiteral(" 0");
    leaveListing(lines);
    qb::fimprimir off(*win);
    EXPECT_FALSE(off.PosDes->isEnabled());
    EXPECT_FALSE(off.PosDes->isChecked());
    EXPECT_FALSE(off.Posibles->isEnabled());
    EXPECT_EQ(off.Posibles->count(), 0);
}

} // namespace
