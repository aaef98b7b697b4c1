/*
 * Checks the help system from the text format up to the window. Lines are parsed into numbered
 * topics with keywords, the shipped file is installed into a temporary DOS drive and loaded, and
 * HelpEngine::winHelp shows topics or runs the keyword search. The viewer tests keep one engine
 * through a sequence of calls, so later checks depend on what an earlier call left on display.
 * Search dialogs are answered by a handler that has to be registered before the winHelp call that
 * opens them.
 */
#include "frontend/resources/help_install.h"
#include "platform/dos/dos_world.h"
#include "platform/help/help_file.h"
#include "platform/help/help_viewer.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Text before the first topic is dropped. A ".topic" line without a number starts no topic, and
// the text under it must not run on into the previous one, which is why the body of 5050 is still
// just "Texto.".
TEST(HelpFile, TopicsKeywordsAndText) {
    const std::vector<std::string> lines = {"; comentario",
                                            "antes del primer tema",
                                            ".topic 1 Contenido",
                                            ".keywords Indice; Quillbox",
                                            "",
                                            "Primera línea.",
                                            "",
                                            "Segundo párrafo.",
                                            "",
                                            ".topic 5050 Requerimientos",
                                            ".keywords requerimientos",
                                            "Texto.",
                                            ".topic x sin número",
                                            "ignorado",
                                            ".topic 7 Opciones",
                                            ".keywords Opciones;Quillbox"};
    const qb::HelpFile f = qb::HelpFile::parse(lines);
    ASSERT_EQ(f.topics().size(), 3);
    ASSERT_NE(f.topic(1), nullptr);
    EXPECT_EQ(f.topic(1)->title, "Contenido");
    // Blank lines at either end of a body are removed, while the one between paragraphs stays as
    // "\n\n".
    EXPECT_EQ(f.topic(1)->body, QString::fromUtf8("Primera línea.\n\nSegundo párrafo."));
    EXPECT_EQ(f.topic(5050)->body, "Texto.");
    EXPECT_EQ(f.topic(99), nullptr);
    EXPECT_EQ(f.topicsForKeyword(QStringLiteral("REQUERIMIENTOS")).size(), 1);
    // Topics 1 and 7 both carry this keyword, one after "; " and the other after a bare ";", so
    // blanks around the separator must not count, nor must case. The keyword list below still
    // names it once.
    EXPECT_EQ(f.topicsForKeyword(QStringLiteral("quillbox")).size(), 2);
    EXPECT_EQ(f.keywords(), (QStringList{"Indice", "Opciones", "Quillbox", "requerimientos"}));
    EXPECT_EQ(f.keywordsStartingWith(QStringLiteral("q")), (QStringList{"Quillbox"}));
}

TEST(HelpViewer, ShippedFileAnswersEveryTopicTheProgramAsksFor) {
    qbtest::qtApp();
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    ASSERT_TRUE(qb::installHelpFile(world));
    const auto file = home.driveC() / "QUILLBOX" / "QUILLBOX.HLP";
    auto help = qb::HelpFile::load(file);
    ASSERT_TRUE(help.has_value());
    for (int topic :
         {1,    6,    7,    34,   1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100,
          1110, 1120, 1130, 2000, 2010, 3000, 3010, 3020, 4000, 4010, 5010, 5020, 5030, 5050})
        EXPECT_NE(help->topic(topic), nullptr) << topic;
    // An installed file is left as it is.
    qbtest::writeFile(file, ".topic 1 Propio\r\n");
    // The file now holds different text, so this second install must report success without
    // writing over it. The engine checks that follow rely on the replaced content.
    ASSERT_TRUE(qb::installHelpFile(world));
    EXPECT_EQ(qbtest::readFile(file), ".topic 1 Propio\r\n");

    qb::HelpEngine engine;
    ASSERT_TRUE(engine.winHelp(nullptr, file, qb::HelpCommand::Context, 1));
    EXPECT_EQ(engine.viewer()->shownContext(), 1);
    EXPECT_EQ(engine.viewer()->shownTitle(), "Propio");
    // An unknown topic number makes the call fail, yet the viewer still opens a text that names
    // the number.
    EXPECT_FALSE(engine.winHelp(nullptr, file, qb::HelpCommand::Context, 4242));
    EXPECT_TRUE(engine.viewer()->shownText().contains("4242"));
    // This command needs no file, and the context of -1 marks that no numbered topic is on
    // display.
    EXPECT_TRUE(engine.winHelp(nullptr, {}, qb::HelpCommand::HelpOnHelp));
    EXPECT_EQ(engine.viewer()->shownContext(), -1);
    engine.winHelp(nullptr, file, qb::HelpCommand::Quit);
    // Closing may finish only once events are processed, so a viewer already gone and one merely
    // hidden both count as closed.
    QApplication::processEvents();
    EXPECT_TRUE(engine.viewer() == nullptr || !engine.viewer()->isVisible());
    // A file that cannot be read is reported by the viewer, not by a crash.
    EXPECT_FALSE(engine.winHelp(nullptr, home.root() / "nohay.hlp", qb::HelpCommand::Context, 1));
}

TEST(HelpViewer, KeywordSearchChoosesATopic) {
    qbtest::qtApp();
    qbtest::TempHome home;
    const auto file = home.root() / "a.hlp";
    qbtest::writeFile(file,
                      ".topic 1 Uno\r\n.keywords Comprimir\r\nx\r\n.topic 2 Dos\r\n.keywords Comprimir; "
                      "Borrar\r\ny\r\n");
    // Comprimir belongs to topics 1 and 2, Borrar to topic 2 alone; the two searches below rest on
    // that difference.
    qb::HelpEngine engine;
    // Partial keyword "Bo": one keyword, one topic; the search shows it.
    qbtest::onNextModal([](QWidget* w) {
        auto* d = qobject_cast<qb::HelpSearchDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->keywordEdit()->setText(QStringLiteral("bo"));
        ASSERT_EQ(d->keywordList()->count(), 1);
        ASSERT_EQ(d->topicList()->count(), 1);
        // The signal is emitted directly, which chooses the topic without needing the item's
        // position on screen.
        d->topicList()->itemDoubleClicked(d->topicList()->item(0));
    });
    EXPECT_TRUE(engine.winHelp(nullptr, file, qb::HelpCommand::PartialKey, 0, QString()));
    EXPECT_EQ(engine.viewer()->shownContext(), 2);
    // A keyword of two topics opens the search preset to it; cancelling shows nothing new.
    qbtest::onNextModal([](QWidget* w) {
        auto* d = qobject_cast<qb::HelpSearchDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->topicList()->count(), 2);
        d->reject();
    });
    EXPECT_FALSE(engine.winHelp(nullptr, file, qb::HelpCommand::Key, 0, QStringLiteral("Comprimir")));
    // Topic 2 is still on display from the first search, which shows that cancelling left the
    // viewer untouched.
    EXPECT_EQ(engine.viewer()->shownContext(), 2);
}

} // namespace
