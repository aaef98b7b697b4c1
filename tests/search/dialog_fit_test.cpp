// Every dialog at 150% scale on a 1280x1024 screen: its size hints fit the screen, and once shown no
// visible control lies outside the dialog or is squeezed below its own minimum height. The program
// runs with QT_SCALE_FACTOR=1.5 (set before the application starts), so sizes are in scaled pixels.
#include "../dispatch/fake_main_window.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/extract/fselcomp.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/archive_ops/fopciones.h"
#include "frontend/maintenance/contents/fborrar.h"
#include "frontend/maintenance/contents/fimprimir.h"
#include "frontend/maintenance/contents/flistar.h"
#include "frontend/maintenance/search/flistadir.h"
#include "frontend/maintenance/search/fmensaje.h"
#include "frontend/maintenance/search/fsetup.h"
#include "frontend/maintenance/tools/farjsort.h"
#include "frontend/maintenance/tools/fconvertir.h"
#include "frontend/maintenance/tools/fejedir.h"
#include "frontend/mainwindow/files/feditar.h"
#include "frontend/mainwindow/files/finfor.h"
#include "frontend/mainwindow/files/fselmul.h"
#include "frontend/mainwindow/welcome_about.h"
#include "search_world.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

#include <functional>
#include <memory>
#include <string>

namespace {

// Builds the program's dialogs one after another at a raised scale and measures them against the
// screen. SetUpTestSuite fixes the environment and starts the application, SetUp gives the fake
// main window a directory with one selected file, and expectFits does the measuring, with misfits
// reporting each badly placed control. The first test proves that the scale took effect, since the
// others would mean little without it. The last one repeats the measurement after a dialog has
// changed its contents.
constexpr double kScale = 1.5;
// The screen in scaled pixels.
const QSize kScreen(static_cast<int>(1280 / kScale), static_cast<int>(1024 / kScale));

class DialogFit : public qbtest::SearchWorld {
protected:
    // Qt reads both variables when the application object is created, so they come before qtApp().
    // A platform chosen by the caller is kept, while the scale is always overwritten because the
    // limits depend on it.
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1.5");
        qbtest::qtApp();
    }
    void SetUp() override {
        SearchWorld::SetUp();
        qb::initGlobals(win.state(), QStringLiteral("C:\\QUILLBOX"));
        file("docs/carta.txt", "Querida Ana:\r\n");
        win.dir = QStringLiteral("C:\\DOCS");
        win.list1 = {QStringLiteral("carta.txt")};
        // Indexes into list1: the single file is both selected and current, so dialogs that take
        // the window have a file to work on.
        win.selected = {0};
        win.currentIndex = 0;
    }

    // What is wrong with the shown dialog's layout, empty when everything fits.
    static std::string misfits(QWidget& dlg) {
        std::string out;
        const QRect inside = dlg.rect();
        for (QWidget* child : dlg.findChildren<QWidget*>()) {
            // isVisibleTo asks whether the child would show along with the dialog, which leaves
            // out controls hidden on purpose. Child windows have a position of their own on the
            // screen and are not part of the layout.
            if (!child->isVisibleTo(&dlg) || child->isWindow())
                continue;
            // A child's own geometry is relative to its direct parent, so nested controls are
            // mapped to the dialog's coordinates before the comparison.
            const QRect r(child->mapTo(&dlg, QPoint(0, 0)), child->size());
            // Labels are identified by their text and other controls by object name, so that a
            // failure points at one control.
            const std::string name =
                std::string(child->metaObject()->className()) + " '" +
                (qobject_cast<QLabel*>(child) ? qobject_cast<QLabel*>(child)->text() : child->objectName())
                    .toStdString() +
                "'";
            // The whole rectangle must lie inside, not just a corner. A control that lies outside
            // is reported for that alone. The height test skips containers with a layout, since
            // findChildren is recursive and their children are tested themselves.
            if (!inside.contains(r))
                out += name + " lies outside the dialog; ";
            else if (child->height() < child->minimumSizeHint().height() && child->layout() == nullptr)
                out += name + " is squeezed below its height; ";
        }
        return out;
    }

    // Checks the hints before showing and the real size afterwards, because a dialog may end up at
    // a size other than its hint.
    static void expectFits(QWidget& dlg, const char* what) {
        SCOPED_TRACE(what);
        // The limits are 853 by 682 pixels: 1280 / 1.5 = 853.3 and 1024 / 1.5 = 682.7, both cut to
        // whole pixels.
        EXPECT_LE(dlg.sizeHint().width(), kScreen.width());
        EXPECT_LE(dlg.sizeHint().height(), kScreen.height());
        EXPECT_LE(dlg.minimumSizeHint().width(), kScreen.width());
        EXPECT_LE(dlg.minimumSizeHint().height(), kScreen.height());
        dlg.show();
        // Lets the pending show and layout events run, so that the sizes read below are the final
        // ones.
        QApplication::processEvents();
        EXPECT_LE(dlg.width(), kScreen.width());
        EXPECT_LE(dlg.height(), kScreen.height());
        EXPECT_EQ(misfits(dlg), "") << "size " << dlg.width() << "x" << dlg.height() << ", hint "
                                    << dlg.sizeHint().width() << "x" << dlg.sizeHint().height();
    }

    qbtest::FakeMainWindow win{world};
};

TEST_F(DialogFit, TheProgramRunsAtOneAndAHalf) {
    EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), kScale);
}

TEST_F(DialogFit, EveryDialogFitsTheScreen) {
    // The table holds factories and not dialogs, so each one is built only when its turn comes.
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> dialogs[] = {
        {"fcomprimir", [&] { return std::make_unique<qb::fcomprimir>(win); }},
        {"fselcomp", [&] { return std::make_unique<qb::fselcomp>(win.state()); }},
        {"fdescomprimir", [&] { return std::make_unique<qb::fdescomprimir>(win); }},
        {"fopciones",
         [&] { return std::make_unique<qb::fopciones>(win, QStringLiteral("c:\\docs\\docs.vex")); }},
        {"fbienve", [&] { return std::make_unique<qb::fbienve>(); }},
        {"facerca", [&] { return std::make_unique<qb::facerca>(); }},
        {"finfor", [&] { return std::make_unique<qb::finfor>(win); }},
        {"feditar", [&] { return std::make_unique<qb::feditar>(win); }},
        {"fselmul", [&] { return std::make_unique<qb::fselmul>(win); }},
        {"fsetup", [&] { return std::make_unique<qb::fsetup>(win, win); }},
        {"flistadir", [&] { return std::make_unique<qb::flistadir>(win); }},
        {"fmensaje", [&] { return std::make_unique<qb::fmensaje>(); }},
        {"farjsort", [&] { return std::make_unique<qb::farjsort>(win); }},
        {"fejedir", [&] { return std::make_unique<qb::fejedir>(win); }},
        {"fconvertir", [&] { return std::make_unique<qb::fconvertir>(win); }},
        {"fimprimir", [&] { return std::make_unique<qb::fimprimir>(win); }},
        {"fborrar", [&] { return std::make_unique<qb::fborrar>(win); }},
        {"flistar", [&] { return std::make_unique<qb::flistar>(win); }},
    };
    for (const auto& [name, make] : dialogs) {
        // Destroyed at the end of each round, so no earlier dialog is still open while the next is
        // measured.
        std::unique_ptr<QWidget> dlg = make();
        expectFits(*dlg, name);
    }
}

TEST_F(DialogFit, TheConfigurationWindowKeepsRoomForTheSearchLines) {
    qb::fsetup dlg(win, win);
    expectFits(dlg, "fsetup before a search");
    // What a search shows: both labels, with a directory name longer than the window is wide.
    dlg.Buscando->show();
    // 303 characters in all: even at 3 pixels each they need 909, more than the 853 the screen
    // has.
    dlg.DirInSearch->setText(QStringLiteral("C:\\") + QString(300, u'X'));
    dlg.DirInSearch->show();
    // The new text and the shown labels reach the layout through posted events, which must run
    // before measuring.
    QApplication::processEvents();
    EXPECT_EQ(misfits(dlg), "");
    // The long name must not widen the window past the screen either.
    EXPECT_LE(dlg.width(), kScreen.width());
}

} // namespace
