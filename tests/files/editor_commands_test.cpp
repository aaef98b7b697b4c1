// The command lines of the three editor choices.
#include "frontend/mainwindow/files/editor_commands.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const QString kFile = QStringLiteral("c:\\docs\\carta.txt");

TEST(EditorCommands, NotepadFromTheWindowsDirectoryDosEditorFromTheProgramDrive) {
    EXPECT_EQ(qb::notepadCommand(qb::windowsDirectory(), kFile),
              QStringLiteral("C:\\WINDOWS\\notepad.exe ") + kFile);
    // A program installed on drive d: uses d:\dos\edit.com; both commands end in a blank before the file.
    EXPECT_EQ(qb::dosEditorCommand(QStringLiteral("d:\\quillbox\\"), kFile),
              QStringLiteral("d:\\dos\\edit.com c:\\docs\\carta.txt"));
    EXPECT_EQ(qb::dosEditorCommand(QStringLiteral("c:\\quillbox\\"), kFile),
              QStringLiteral("c:\\dos\\edit.com c:\\docs\\carta.txt"));
}

TEST(EditorCommands, OtherEditorOnlyWhenItsFileExistsWithContent) {
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qbtest::writeFile(home.driveC() / "ED" / "MIEDIT.EXE", "programa");
    qbtest::writeFile(home.driveC() / "ED" / "VACIO.EXE", "");

    struct Case {
        const char* path;
        dos::Err error;
        const char* command;
    };
    const Case cases[] = {
        {"c:\\ed\\miedit.exe", dos::Err::None, "c:\\ed\\miedit.exe c:\\docs\\carta.txt"},
        {"c:\\ed\\vacio.exe", dos::Err::None, ""},
        {"c:\\ed\\falta.exe", dos::Err::None, ""},
        {"c:\\nohay\\falta.exe", dos::Err::None, ""},
        // No path at all is no file name: the edit window shows its file-name message.
        {"", dos::Err::BadFileName, ""},
        {"c:\\ed", dos::Err::PathFileAccess, ""},
        {"c:\\ed\\mi|edit.exe", dos::Err::BadFileName, ""},
    };
    for (const Case& c : cases) {
        const auto r = qb::otherEditorCommand(world, QString::fromUtf8(c.path), kFile);
        EXPECT_EQ(r.error(), c.error) << c.path;
        if (r) {
            EXPECT_EQ(r.value().toStdString(), c.command) << c.path;
        }
    }
    // Looking never creates anything.
    EXPECT_FALSE(std::filesystem::exists(home.driveC() / "ED" / "falta.exe"));
    EXPECT_FALSE(std::filesystem::exists(home.driveC() / "nohay"));
    // A drive that does not exist is one of the file-name errors too.
    const auto missing = qb::otherEditorCommand(world, QStringLiteral("q:\\ed.exe"), kFile);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(qb::isFileNameError(missing.error()));
    EXPECT_FALSE(qb::isFileNameError(dos::Err::DiskFull));
}

TEST(EditorCommands, FileNameMessageText) {
    EXPECT_EQ(qb::fileNameErrorText().toStdString(),
              "El nombre del archivo es incorrecto.\r\n\r\nDigite el nombre del archivo, según la normas\r\n"
              "del DOS.\r\nSi es hacia una unidad de disco flexible\r\nasegurese que este desprotegida, que "
              "exista\r\n"
              "un disquette en ella y que la unidad este disponible.");
}

} // namespace
