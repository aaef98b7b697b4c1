// The help file shipped with the program against the help context numbers the windows and menus use:
// the viewer opens each on a real topic with a text, and every topic reference in the file is a link
// to a topic that exists.
#include "frontend/mainwindow/menu_table.h"
#include "frontend/resources/help_install.h"
#include "platform/dos/dos_world.h"
#include "platform/help/help_viewer.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

// The context numbers the code passes: the menu table's, and every dialog's as its source gives it
// (a constant named ...Topic or kHelp..., or a number given to QbDialog), so a new window with a new
// number fails here until the help file has its topic.
std::set<int> usedContextNumbers() {
    std::set<int> used;
    for (const qb::MenuHeader& h : qb::menuHeaders())
        if (h.helpTopic > 0)
            used.insert(h.helpTopic);
    for (const qb::MenuEntry& e : qb::menuEntries())
        if (e.helpTopic > 0)
            used.insert(e.helpTopic);
    const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("constexpr int k\\w*(?:Topic|Help\\w*) = (\\d+);")),
        QRegularExpression(QStringLiteral("QbDialog\\(parent, (\\d+)\\)")),
        QRegularExpression(QStringLiteral("setHelpTopic\\((\\d+)\\)")),
    };
    QDirIterator it(QStringLiteral(QB_SOURCE_DIR "/frontend"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression& re : patterns)
            for (auto m = re.globalMatch(text); m.hasNext();)
                used.insert(m.next().captured(1).toInt());
    }
    used.erase(0);
    return used;
}

class HelpTopics : public ::testing::Test {
protected:
    void SetUp() override {
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        ASSERT_TRUE(qb::installHelpFile(*world));
        file = world->toHostExisting("C:\\QUILLBOX\\QUILLBOX.HLP").value();
    }
    qbtest::TempHome home;
    std::optional<dos::World> world;
    std::filesystem::path file;
};

TEST_F(HelpTopics, EveryContextNumberOpensATopicWithText) {
    const std::set<int> used = usedContextNumbers();
    // The scan found the dialogs' numbers, not only the menus'.
    for (int dialog : {6, 7, 34, 3010})
        EXPECT_TRUE(used.count(dialog)) << dialog;
    qb::HelpEngine engine;
    for (int context : used) {
        EXPECT_TRUE(engine.winHelp(nullptr, file, qb::HelpCommand::Context, context)) << context;
        qb::HelpViewer* viewer = engine.viewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->shownContext(), context);
        EXPECT_FALSE(viewer->shownTitle().trimmed().isEmpty()) << context;
        // The body beyond the title holds words of its own.
        const QString body = viewer->shownText().mid(viewer->shownTitle().size()).trimmed();
        EXPECT_GE(body.size(), 40) << context << ": " << body.toStdString();
    }
    // The requirements entry of the Help menu finds its one topic by keyword.
    EXPECT_TRUE(engine.winHelp(nullptr, file, qb::HelpCommand::Key, 0, QStringLiteral("Requerimientos")));
    EXPECT_EQ(engine.viewer()->shownContext(), 5050);
    engine.viewer()->close();
}

TEST_F(HelpTopics, ReferencesAreLinksToExistingTopics) {
    const auto help = qb::HelpFile::load(file);
    ASSERT_TRUE(help);
    const QRegularExpression ref(QStringLiteral("\\{#(\\d+) [^}]+\\}"));
    int references = 0;
    for (const qb::HelpTopic& t : help->topics()) {
        for (auto m = ref.globalMatch(t.body); m.hasNext();) {
            const int target = m.next().captured(1).toInt();
            EXPECT_TRUE(help->topic(target)) << t.context << " refers to " << target;
            ++references;
        }
    }
    EXPECT_GT(references, 30);

    // The contents shows its references as links, and following one opens that topic.
    qb::HelpViewer viewer;
    ASSERT_TRUE(viewer.setFile(file));
    ASSERT_TRUE(viewer.showTopic(1));
    const QString html = viewer.textView()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"topic:1010\"")));
    EXPECT_FALSE(viewer.shownText().contains(QStringLiteral("{#")));
    emit viewer.textView()->anchorClicked(QUrl(QStringLiteral("topic:1020")));
    EXPECT_EQ(viewer.shownContext(), 1020);
    // Anything but a topic link is not followed.
    emit viewer.textView()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(viewer.shownContext(), 1020);
}

} // namespace
