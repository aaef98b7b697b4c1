// The file-information window: which files it describes.
#include "frontend/mainwindow/files/finfor.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "temp_home.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/support/heading_columns.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class InfoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }
    void SetUp() override {
        for (const char* f : {"a.txt", "b.txt", "c.txt"})
            qbtest::writeFile(home.driveC() / "DOCS" / f, "x");
        win.list1 = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    }
    QStringList names(const qb::finfor& dlg) {
        QStringList out;
        for (const QString& line : dlg.MList1->items())
            out << line.left(12).trimmed();
        return out;
    }

    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qbtest::FakeMainWindow win{world};
};

TEST_F(InfoWindow, RightAfterARefillEveryFileIsDescribedOtherwiseTheSelectedOnes) {
    // After a refill the first entry is selected but there is no current entry yet.
    win.selected = {0};
    win.currentIndex = -1;
    {
        qb::finfor dlg(win);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Información"));
        EXPECT_EQ(names(dlg), (QStringList{"a.txt", "b.txt", "c.txt"}));
        EXPECT_EQ(dlg.List1->count(), 0);
        EXPECT_EQ(dlg.headings[3]->text(), QStringLiteral("Tamaño en Bytes"));
        EXPECT_EQ(dlg.helpTopic(), 1120);
    }
    win.selected = {0, 2};
    win.currentIndex = 2;
    qb::finfor dlg(win);
    EXPECT_EQ(names(dlg), (QStringList{"a.txt", "c.txt"}));
}

TEST_F(InfoWindow, EachHeadingStandsOverItsColumn) {
    qbtest::writeFile(home.driveC() / "DOCS" / "a.txt", "12345");
    qb::finfor dlg(win);
    dlg.show();
    QApplication::processEvents();
    ASSERT_FALSE(dlg.MList1->items().isEmpty());
    const QString line = dlg.MList1->items().front();
    // The fields of the line, found from its text: name, directory, attribute code, size, date.
    const QRegularExpression fields(QStringLiteral("^(a\\.txt) +(c:\\\\docs\\\\) +(N) +(5) +(\\d\\d-)"));
    const auto m = fields.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    QList<int> starts;
    for (int i = 1; i <= 5; ++i)
        starts << int(m.capturedStart(i));
    const QList<QLabel*> heads(dlg.headings.begin(), dlg.headings.end());
    EXPECT_EQ(qbtest::headingColumns(*dlg.MList1, heads), starts);
    // A heading longer than its column goes to a further line rather than over the next heading.
    for (std::size_t i = 1; i < dlg.headings.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(dlg.headings[i]->geometry().intersects(dlg.headings[j]->geometry()))
                << i << " " << j;
}

} // namespace
