// qbedit: Windows-1252 text with CR LF, DOS paths, safe saving and the question before changes are lost.
#include "platform/dos/dos_world.h"
#include "platform/editor/editor_text.h"
#include "platform/editor/editor_window.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(EditorText, DecodesLineEndsAndWindows1252AndEncodesBack) {
    struct Case {
        std::string bytes;
        QString text;
        std::string saved; // what saving the text writes
    };
    const Case cases[] = {
        {"uno\r\ndos\r\n", QStringLiteral("uno\ndos\n"), "uno\r\ndos\r\n"},
        {"uno\ndos", QStringLiteral("uno\ndos"), "uno\r\ndos"},
        {"uno\rdos\r\n\r\n", QStringLiteral("uno\ndos\n\n"), "uno\r\ndos\r\n\r\n"},
        // e acute, the euro sign, a non-breaking space and an undefined byte keep their bytes.
        {"caf\xe9 \x80\xa0\x81", QString::fromUtf8("café €\u00a0\u0081"), "caf\xe9 \x80\xa0\x81"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::decodeText(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(editor::encodeText(c.text), c.saved) << c.bytes;
    }
    EXPECT_FALSE(editor::encodeText(QString::fromUtf8("Ω")));
    EXPECT_EQ(editor::encodeTextLossy(QString::fromUtf8("aΩ\n")), "a?\r\n");
}

// A file is read in the encoding its bytes show and saved back byte for byte in that form, line ends
// included.
TEST(EditorText, KeepsTheFilesEncodingAndLineEnds) {
    using editor::LineEnd;
    using editor::TextEncoding;
    struct Case {
        std::string bytes;
        QString text;
        TextEncoding encoding;
        LineEnd lineEnd;
    };
    const Case cases[] = {
        {"Feliz a\xc3\xb1o nuevo\n", QString::fromUtf8("Feliz año nuevo\n"), TextEncoding::Utf8, LineEnd::Lf},
        {"\xef\xbb\xbf\xe2\x82\xac\r\nx", QString::fromUtf8("€\nx"), TextEncoding::Utf8, LineEnd::CrLf},
        {"Feliz a\xf1o\r\n", QString::fromUtf8("Feliz año\n"), TextEncoding::Cp1252, LineEnd::CrLf},
        {"a\xf1o\rdos\r", QString::fromUtf8("año\ndos\n"), TextEncoding::Cp1252, LineEnd::Cr},
        // Plain ASCII reads the same either way: it stays Windows-1252.
        {"plain\nascii\n", QStringLiteral("plain\nascii\n"), TextEncoding::Cp1252, LineEnd::Lf},
        {"", QString(), TextEncoding::Cp1252, LineEnd::CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        editor::TextFormat f;
        EXPECT_EQ(editor::decodeText(c.bytes, &f), c.text);
        EXPECT_EQ(f.encoding, c.encoding);
        EXPECT_EQ(f.lineEnd, c.lineEnd);
        EXPECT_EQ(editor::encodeText(c.text, f), c.bytes);
    }
    // UTF-8 holds every character: nothing is lost or refused.
    const editor::TextFormat utf8{TextEncoding::Utf8, LineEnd::Lf, false};
    EXPECT_EQ(editor::encodeText(QString::fromUtf8("Ω\n"), utf8), "\xce\xa9\n");
}

TEST(EditorText, FileArgumentKeepsANameThatHoldsBlanks) {
    EXPECT_EQ(editor::fileArgument({QStringLiteral("c:\\docs\\mi"), QStringLiteral("carta.txt")}),
              QStringLiteral("c:\\docs\\mi carta.txt"));
    EXPECT_EQ(editor::fileArgument({}), QString());
}

class EditorWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }
    void SetUp() override {
        qbtest::writeFile(home.driveC() / "DOCS" / "CARTA.TXT", "Se\xf1or:\r\nhola\r\n");
        window.ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            asked << text;
            return answer;
        };
    }
    // The user replaces the whole text (as typing would, this marks the document changed).
    void replaceText(const QString& text) {
        window.textEdit()->selectAll();
        window.textEdit()->insertPlainText(text);
    }
    // Files in a host directory, by name.
    static std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    editor::EditorWindow window{world};
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
};

TEST(EditorPlacement, FitsTheScreenAndIsCentred) {
    struct Case {
        QRect available;
        QRect placed;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 1024), QRect(280, 272, 720, 480)}, // room enough: the wanted size
        {QRect(0, 0, 683, 512), QRect(35, 26, 614, 460)},     // 1024x768 at 150 %: both cut
        {QRect(0, 24, 800, 576), QRect(40, 72, 720, 480)},    // a panel above: centred below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::placedOnScreen(QSize(720, 480), c.available), c.placed) << c.available.width();
}

TEST_F(EditorWindow, OpensInsideTheScreen) {
    window.show();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.geometry())) << window.geometry().y();
    EXPECT_EQ(window.geometry().center(), available.center());
}

TEST_F(EditorWindow, OpensARelativeDosNameEditsAndSavesWindows1252WithCrLf) {
    world.changeDir("C:\\DOCS");
    ASSERT_TRUE(window.openDos(QStringLiteral("carta.txt")));
    EXPECT_EQ(window.textEdit()->toPlainText(), QString::fromUtf8("Señor:\nhola\n"));
    EXPECT_EQ(window.displayName(), QStringLiteral("C:\\DOCS\\CARTA.TXT"));

    window.textEdit()->moveCursor(QTextCursor::End);
    window.textEdit()->insertPlainText(QString::fromUtf8("adiós"));
    EXPECT_TRUE(window.isModified());
    ASSERT_TRUE(window.save());
    EXPECT_FALSE(window.isModified());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "CARTA.TXT"), "Se\xf1or:\r\nhola\r\nadi\xf3s");
    // The temporary file of the save is gone: only the file itself is left.
    EXPECT_EQ(filesIn(home.driveC() / "DOCS"), std::vector<std::string>{"CARTA.TXT"});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(EditorWindow, AUtf8FileIsShownAndSavedAsUtf8) {
    qbtest::writeFile(home.driveC() / "DOCS" / "FELIZ.TXT", "Feliz a\xc3\xb1o nuevo\n");
    ASSERT_TRUE(window.openDos(QStringLiteral("C:\\DOCS\\FELIZ.TXT")));
    EXPECT_EQ(window.textEdit()->toPlainText(), QString::fromUtf8("Feliz año nuevo\n"));
    window.textEdit()->moveCursor(QTextCursor::End);
    window.textEdit()->insertPlainText(QString::fromUtf8("¡Ω!"));
    ASSERT_TRUE(window.save());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "FELIZ.TXT"),
              "Feliz a\xc3\xb1o nuevo\n\xc2\xa1\xce\xa9!");
    EXPECT_TRUE(asked.isEmpty()); // no question about characters the file cannot hold
}

// Replacing the file by the saved copy keeps what the file was: its permissions, and a link stays a
// link to the file it names.
TEST_F(EditorWindow, SavingKeepsPermissionsAndLinks) {
    const fs::path file = home.driveC() / "DOCS" / "CARTA.TXT";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, home.driveC() / "DOCS" / "ENLACE.TXT");
    ASSERT_TRUE(window.openDos(QStringLiteral("c:\\docs\\enlace.txt")));
    window.textEdit()->moveCursor(QTextCursor::End);
    window.textEdit()->insertPlainText(QStringLiteral("fin"));
    ASSERT_TRUE(window.save());
    EXPECT_EQ(qbtest::readFile(file), "Se\xf1or:\r\nhola\r\nfin");
    EXPECT_TRUE(fs::is_symlink(home.driveC() / "DOCS" / "ENLACE.TXT"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(EditorWindow, ANewNameIsCreatedOnlyBySaving) {
    ASSERT_TRUE(window.openDos(QStringLiteral("c:\\docs\\nueva.txt")));
    EXPECT_FALSE(fs::exists(home.driveC() / "DOCS" / "nueva.txt"));
    replaceText(QStringLiteral("x\ny"));
    ASSERT_TRUE(window.save());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "nueva.txt"), "x\r\ny");
}

TEST_F(EditorWindow, AsksBeforeDroppingChanges) {
    ASSERT_TRUE(window.openDos(QStringLiteral("c:\\docs\\carta.txt")));
    window.show();
    replaceText(QStringLiteral("otro texto"));

    answer = QMessageBox::Cancel;
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(window.isVisible());

    answer = QMessageBox::Discard;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "CARTA.TXT"), "Se\xf1or:\r\nhola\r\n");

    window.show();
    answer = QMessageBox::Save;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "CARTA.TXT"), "otro texto");
    // Unchanged text closes without a question.
    asked.clear();
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(EditorWindow, CharactersWithoutAWindows1252FormAreSavedOnlyWhenTheUserAgrees) {
    ASSERT_TRUE(window.openDos(QStringLiteral("c:\\docs\\carta.txt")));
    replaceText(QString::fromUtf8("π = 3.14"));
    answer = QMessageBox::No;
    EXPECT_FALSE(window.save());
    EXPECT_TRUE(window.isModified());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "CARTA.TXT"), "Se\xf1or:\r\nhola\r\n");
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window.save());
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "CARTA.TXT"), "? = 3.14");
}

TEST_F(EditorWindow, ANameThatCannotBeAFileLeavesAnEmptyUnnamedDocument) {
    answer = QMessageBox::Ok;
    EXPECT_FALSE(window.openDos(QStringLiteral("c:\\docs\\ma|l.txt")));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(window.hostPath().empty());
    EXPECT_TRUE(window.textEdit()->toPlainText().isEmpty());
    // Saving an unnamed document asks for a name; without one nothing is written.
    replaceText(QStringLiteral("x"));
    window.chooseSaveName = [] { return QString(); };
    EXPECT_FALSE(window.save());
}

} // namespace
