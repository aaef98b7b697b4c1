/*
 * Checks the tables and small functions behind the main window without creating a window or an
 * application object. Menu and index pairs are looked up for their command, identifiers for their
 * hint, and paths and patterns for their caption. The last test carries state through its steps: a
 * CommandStates value goes from all enabled to selection mode 1 and back to mode 0, with the same
 * QuillboxState passed both times, so the differences come from the mode.
 */
#include "frontend/mainwindow/command_states.h"
#include "frontend/mainwindow/menu_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qb::Command;
using qb::Menu;

TEST(MenuTable, IndexesWithoutAnEntryAndSeparatorsRunNothing) {
    for (auto [menu, index] : {std::pair{Menu::Archivo, 15},
                               {Menu::Archivo, 17},
                               {Menu::Ayuda, 5},
                               {Menu::Archivo, 0},
                               {Menu::Archivo, 20},
                               {Menu::Edicion, 9}})
        EXPECT_FALSE(qb::commandForMenuIndex(menu, index).has_value()) << int(menu) << " " << index;
    // The loop above asks just for a missing command; this one also requires an entry in the
    // table. ASSERT_NE ends the test when there is none, before the next line would go through a
    // null pointer.
    for (auto [menu, index] : {std::pair{Menu::Archivo, 3},
                               {Menu::Archivo, 10},
                               {Menu::Archivo, 18},
                               {Menu::Edicion, 3},
                               {Menu::Ayuda, 4},
                               {Menu::Ayuda, 7}}) {
        ASSERT_NE(qb::findMenuEntry(menu, index), nullptr);
        EXPECT_TRUE(qb::findMenuEntry(menu, index)->separator());
        EXPECT_FALSE(qb::commandForMenuIndex(menu, index).has_value());
    }
    EXPECT_EQ(qb::commandForMenuIndex(Menu::Archivo, 19), Command::Exit);
    EXPECT_EQ(qb::commandForMenuIndex(Menu::Archivo, 7), Command::Move);
    EXPECT_EQ(qb::commandForMenuIndex(Menu::Ayuda, 8), Command::About);

    // A lookup goes by menu and index together, so two entries with the same pair could not be
    // told apart. insert() gives false in second for a pair that is already in the set.
    std::set<std::pair<int, int>> seen;
    for (const qb::MenuEntry& e : qb::menuEntries()) {
        EXPECT_TRUE(seen.insert({int(e.menu), e.index}).second) << e.caption;
        EXPECT_LT(e.index, qb::kMenuIndexLimit);
    }
}

TEST(MenuTable, SystemMenuHints) {
    struct Case {
        int id;
        const char* hint; // nullptr: the hint stays as it is
    };
    const Case cases[] = {
        {1, "Quita, cambia el tamaño o mueve Quillbox"},
        {0x7FFF, "Quita, cambia el tamaño o mueve Quillbox"},
        {0xF000, "Cambia el tamaño de la ventana"},
        {0xF010, "Cambia la posición de la ventana"},
        {0xF020, "Reduce el tamaño de la ventana a un icono"},
        {0xF030, "Cambia el tamaño de la ventana a su maximo tamaño"},
        {0xF060, "Sale de Quillbox"},
        {0xF120, "Cambia el tamaño de la ventana a su tamaño normal"},
        {0xF130, "Cambia a otra aplicacion"},
        // Only the low 16 bits count.
        {0x1F060, "Sale de Quillbox"},
        {0, nullptr},
        {0xF040, nullptr},
        {0xFFFF, nullptr},
    };
    for (const Case& c : cases) {
        const auto hint = qb::systemMenuHint(c.id);
        if (c.hint == nullptr)
            EXPECT_FALSE(hint.has_value()) << std::hex << c.id;
        else
            EXPECT_STREQ(hint.value_or(""), c.hint) << std::hex << c.id;
    }
}

TEST(MainWindowTexts, CaptionAndTips) {
    EXPECT_EQ(qb::fileListCaption(QStringLiteral("c:\\dos"), QStringLiteral("*.zip")),
              "Quillbox -[C:\\DOS\\*.ZIP]");
    EXPECT_EQ(qb::fileListCaption(QStringLiteral("c:\\"), QStringLiteral("*.*")), "Quillbox -[C:\\*.*]");
    EXPECT_EQ(qb::fileListCaption(QStringLiteral("c:\\año"), QStringLiteral("é?.*")),
              "Quillbox -[C:\\AÑO\\É?.*]");

    // stepTip changes the index in place and returns whether it moved. With 11 tips the valid
    // indexes are 0 to 10: 9 + 1 is accepted, 10 + 1 is refused and leaves 10 as it was.
    int tip = 9;
    EXPECT_TRUE(qb::stepTip(tip, +1, 11));
    EXPECT_EQ(tip, 10);
    EXPECT_FALSE(qb::stepTip(tip, +1, 11));
    EXPECT_EQ(tip, 10);
    tip = 0;
    EXPECT_FALSE(qb::stepTip(tip, -1, 11));
    EXPECT_EQ(tip, 0);
}

TEST(CommandStates, SelectionModeOneLeavesOnlyCompressingUsable) {
    // These paths are filled in so that mode 0 can enable Utilitarios 1 and 2 further down. What
    // is disabled before that is therefore due to mode 1 and not to a missing program.
    qb::QuillboxState s;
    s.anyCompressorConfigured = true;
    s.pathArj = s.pathArjsort = s.pathRcvt = s.pathRcvtCfg = s.pathPkzipfix = QStringLiteral("x");
    s.fileHelp = QStringLiteral("c:\\quillbox\\quillbox.hlp");
    qb::CommandStates c = qb::CommandStates::allEnabled();
    qb::setSelectionMode(c, s, 1);
    EXPECT_FALSE(c.drive1);
    EXPECT_FALSE(c.txtsearch);
    for (int i : {2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16})
        EXPECT_FALSE(c.entry(Menu::Archivo, i)) << i;
    EXPECT_TRUE(c.entry(Menu::Archivo, 1));
    EXPECT_TRUE(c.entry(Menu::Archivo, 19));
    EXPECT_TRUE(c.entry(Menu::Edicion, 1));
    EXPECT_TRUE(c.entry(Menu::Edicion, 2));
    EXPECT_FALSE(c.entry(Menu::Edicion, 4));
    EXPECT_FALSE(c.entry(Menu::Opcion, 1));
    EXPECT_FALSE(c.menu(Menu::Utilitarios));
    EXPECT_TRUE(c.menu(Menu::Ayuda));
    // The position in the array is the button index: 0, 7, 8 and 10 stay usable, the other seven
    // do not.
    const std::array<bool, 11> buttons{true,  false, false, false, false, false,
                                       false, true,  true,  false, true};
    EXPECT_EQ(c.toolbar1, buttons);

    // Back to mode 0: the configuration decides again.
    qb::setSelectionMode(c, s, 0);
    EXPECT_TRUE(c.drive1);
    EXPECT_TRUE(c.entry(Menu::Archivo, 8));
    EXPECT_TRUE(c.entry(Menu::Utilitarios, 1));
    EXPECT_TRUE(c.entry(Menu::Utilitarios, 2));
    EXPECT_FALSE(c.entry(Menu::Utilitarios, 3));
}

} // namespace
