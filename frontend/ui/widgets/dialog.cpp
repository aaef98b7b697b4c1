/*
 * Gives dialogs a common frame: a fixed size, centring on the first show, an indexed array of
 * buttons and help on F1. A click on a button made by addBtn is turned into its index, emitted as
 * btnClicked and then passed to onBtn, which acts on the button's caption. Help requests from the
 * button or the key meet in showHelp and go to one handler shared by the whole program.
 */
#include "frontend/ui/widgets/dialog.h"

#include "frontend/core/archivers/archiver.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qb {

namespace {
HelpHandler& helpHandler() {
    // Built on first use, so a handler can be set at any time, even while other statics are being
    // initialised.
    static HelpHandler h;
    return h;
}
} // namespace

void centerWindow(QWidget* w) {
    if (!w)
        return;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QSize size = w->frameGeometry().size();
    // The screen's own origin is added because a second screen need not start at 0: on a 1920 wide
    // screen starting at x = 1920, a 400 wide window goes to 1920 + 760 = 2680.
    w->move(s.left() + (s.width() - size.width()) / 2, s.top() + (s.height() - size.height()) / 2);
}

HelpHandler setHelpHandler(HelpHandler handler) {
    // The previous handler is handed back, so a caller can restore it with a second call.
    HelpHandler old = std::move(helpHandler());
    helpHandler() = std::move(handler);
    return old;
}

void requestHelpTopic(QWidget* owner, int contextId) {
    if (helpHandler())
        helpHandler()(owner, contextId);
}

// parent owns the label and the box, but the returned layout has no owner until the caller
// installs it.
QVBoxLayout* archiveNameColumn(QWidget* parent, const QString& caption, QLabel*& label, QLineEdit*& box) {
    label = new QLabel(caption, parent);
    box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtnombre"));
    box->setEnabled(false);
    box->setMinimumWidth(260);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box, 1);
    auto* column = new QVBoxLayout;
    column->addLayout(row);
    return column;
}

void setTabOrderOf(const QList<QWidget*>& widgets) {
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

QString archiveCaption(const QString& action, std::optional<Archiver> archiver) {
    return action + QStringLiteral(" -[") + archiverName(archiver) + ']';
}

QbDialog::QbDialog(QWidget* parent, int helpTopic) : QDialog(parent), helpTopic_(helpTopic) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

QPushButton* QbDialog::addBtn(int index, const QString& caption) {
    // Gaps are filled with nullptr, so buttons can be added in any order: index 3 on an empty
    // array makes four entries, three of them null. The index must not be negative.
    while (btn.size() <= index)
        btn.append(nullptr);
    auto* b = new QPushButton(caption, this);
    // Enter is handled by the array's key handler below, not by the dialog's default button.
    b->setAutoDefault(false);
    b->installEventFilter(this);
    btn[index] = b;
    connect(b, &QPushButton::clicked, this, [this, b] {
        // The index is looked up at click time, so a button that has been replaced in btn does
        // nothing.
        const int i = btnIndex(b);
        if (i >= 0) {
            // Listeners hear of the click before onBtn can close the dialog.
            emit btnClicked(i);
            onBtn(i);
        }
    });
    return b;
}

QVBoxLayout* QbDialog::makeButtonColumn(const QStringList& captions) {
    auto* column = new QVBoxLayout;
    for (int i = 0; i < captions.size(); ++i)
        column->addWidget(addBtn(i, captions.at(i)));
    column->addStretch(1);
    return column;
}

// Expects a non-null button, since nullptr would match the first gap in the array.
int QbDialog::btnIndex(const QObject* button) const {
    for (int i = 0; i < btn.size(); ++i)
        if (btn.at(i) == button)
            return i;
    return -1;
}

void QbDialog::showHelp() {
    requestHelpTopic(this, helpTopic_);
}

void QbDialog::onBtn(int index) {
    // The choice goes by the caption, not the index, so a button works at any position but its
    // text must equal the constant exactly.
    const QString caption = btn.at(index)->text();
    if (caption == kCancelar)
        reject();
    else if (caption == kAyuda)
        showHelp();
}

void QbDialog::keyPressEvent(QKeyEvent* e) {
    // F1 reaches the dialog from any control that leaves the key alone.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        e->accept();
        showHelp();
        return;
    }
    QDialog::keyPressEvent(e);
}

void QbDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show sizes and places the dialog; a later one keeps the position the user
    // gave it.
    if (!placed_) {
        placed_ = true;
        // The whole size hint rather than adjustSize(), which caps a window at two thirds of the
        // screen and so cut off the bottom rows of a tall dialog; only the screen itself limits it.
        QSize fit = sizeHint().expandedTo(minimumSize());
        if (const QScreen* sc = screen())
            fit = fit.boundedTo(sc->availableGeometry().size()).expandedTo(minimumSize());
        resize(fit);
        setFixedSize(size());
        // Centring comes last because it needs the final size.
        centerWindow(this);
    }
}

bool QbDialog::eventFilter(QObject* watched, QEvent* e) {
    if (enterClicks_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int i = btnIndex(watched);
            // A disabled button is not clicked, and its key goes on to the base class. After a
            // click, returning true stops the key there, so one press is not handled twice.
            if (i >= 0 && btn.at(i)->isEnabled()) {
                btn.at(i)->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace qb
