#include "platform/task/dos_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qb {

DosBox::DosBox(const QString& title, QWidget* parent) : QWidget(parent, Qt::Dialog), title_(title) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setUndoRedoEnabled(false);
    view_->setMaximumBlockCount(kMaxLines);
    // The screen breaks lines at 80 columns itself, as the console did.
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    view_->setFont(font);
    view_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: #c0c0c0; "
                                        "selection-background-color: #c0c0c0; selection-color: black; }"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &DosBox::showContextMenu);
    view_->installEventFilter(this);
    // The keyboard focus of the box is always its text, whose filter passes the keys on.
    setFocusProxy(view_);
    // The button never takes the keyboard from the task.
    button_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (running_)
            interruptTask();
        else
            close();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    row->addStretch();
    row->addWidget(button_);
    layout->addLayout(row);
    // Room for 80 columns and 25 lines, as the DOS screen had.
    const QFontMetrics metrics(font);
    const int frame = 2 * (view_->frameWidth() + static_cast<int>(view_->document()->documentMargin()));
    const int width = metrics.horizontalAdvance(QString(ConsoleScreen::kColumns, u'M')) + frame +
                      view_->verticalScrollBar()->sizeHint().width();
    resize(width, metrics.lineSpacing() * 25 + frame + button_->sizeHint().height() + 8);
    // Output is gathered and shown a few times a second instead of once per chunk.
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(40);
    connect(&flushTimer_, &QTimer::timeout, this, &DosBox::flush);
}

void DosBox::scheduleFlush() {
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void DosBox::appendOutput(const QByteArray& bytes) {
    received_ += bytes.size();
    screen_.feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    scheduleFlush();
}

void DosBox::flush() {
    flushTimer_.stop();
    ConsoleScreen::Changes changes = screen_.takeChanges();
    if (!changes.any)
        return;
    QScrollBar* bar = view_->verticalScrollBar();
    // A user reading the lines that scrolled up keeps the place; otherwise the view follows the output.
    const bool following = bar->value() == bar->maximum();
    // The view's last line is the console's cursor line: it is replaced by the lines that scrolled up
    // meanwhile and the cursor line as it is now.
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    changes.newLines.append(changes.current);
    cursor.insertText(changes.newLines.join(u'\n'));
    if (following)
        bar->setValue(bar->maximum());
    if (running_)
        showProgress();
    emit outputShown();
}

void DosBox::showProgress() {
    const std::optional<int> percent = progressShown(screen_.currentLine());
    setWindowTitle(percent ? QStringLiteral("%1 - %2%").arg(title_).arg(*percent) : title_);
}

void DosBox::setTaskRunning(bool running) {
    running_ = running;
    button_->setText(running ? QStringLiteral("&Cancelar") : QStringLiteral("&Cerrar"));
    if (!running)
        setWindowTitle(title_);
}

void DosBox::interruptTask() {
    if (!running_)
        return;
    interruptRequested_ = true;
    screen_.feed("^C");
    flush();
    if (interrupt_)
        interrupt_();
}

void DosBox::forwardInterrupt(std::function<void()> interrupt) {
    interrupt_ = std::move(interrupt);
}

QString DosBox::keptText() {
    flush();
    return view_->toPlainText();
}

QString DosBox::selectedText() const {
    // The document keeps its own paragraph separator between lines.
    return view_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void DosBox::selectAll() {
    flush();
    view_->selectAll();
}

void DosBox::copySelection() {
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void DosBox::showContextMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copiar"), this, &DosBox::copySelection);
    copy->setEnabled(!selectedText().isEmpty());
    menu.addAction(QStringLiteral("Seleccionar &todo"), this, &DosBox::selectAll);
    menu.exec(view_->viewport()->mapToGlobal(pos));
}

QWidget* DosBox::ownerFor(QWidget* parent) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent ? parent : QApplication::activeWindow();
}

void DosBox::openConsole() {
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    view_->setFocus(Qt::ActiveWindowFocusReason);
}

void DosBox::showEnd(const QString& lastLine) {
    screen_.feedText(
        (screen_.cursorColumn() > 0 || !screen_.currentLine().isEmpty() ? QStringLiteral("\n") : QString()) +
        lastLine);
    flush();
    emit waitingForUser();
}

void DosBox::waitUntilClosed() {
    if (!isVisible())
        return;
    QEventLoop loop;
    connect(this, &DosBox::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void DosBox::typeText(const QString& text) {
    QString sent = text;
    // Enter is a carriage return at a terminal, as at a DOS console.
    sent.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    emit input(toCp850(sent));
}

bool DosBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!running_) {
            // After the task Enter and Esc close the box; other keys only scroll and select.
            if (enter || key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            return false;
        }
        if (enter) {
            typeText(QStringLiteral("\r"));
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            emit input(QByteArray(1, '\x7f'));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit input(QByteArray(1, '\x1b'));
            return true;
        }
        // Ctrl+C copies what is selected, as in a console window (so does Ctrl+Insert); with nothing
        // selected it interrupts the program, as does Ctrl+Break.
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        const bool ctrlC = ctrl && key->key() == Qt::Key_C;
        if ((ctrl && key->key() == Qt::Key_Insert) || (ctrlC && !selectedText().isEmpty())) {
            copySelection();
            return true;
        }
        if (ctrlC || (ctrl && (key->key() == Qt::Key_Pause || key->key() == Qt::Key_Cancel))) {
            interruptTask();
            return true;
        }
        // Printable keys and control keys (Ctrl-Z ends a typed text) go to the task as typed.
        if (!key->text().isEmpty() && (key->text().at(0).isPrint() || key->text().at(0).unicode() < 0x20)) {
            typeText(key->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DosBox::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Closing the box (its close button, Alt+F4) while the program works asks it to stop; the box
        // closes after the program has ended.
        event->ignore();
        interruptTask();
    } else {
        event->accept();
        emit closed();
    }
}

void DosBox::forwardInput(std::function<void(const QByteArray&)> sink) {
    connect(this, &DosBox::input, this, [sink = std::move(sink)](const QByteArray& bytes) { sink(bytes); });
}

void showLastTaskOutput(QWidget* parent) {
    DosBox box(QStringLiteral("Quillbox - DOS - Última salida"), DosBox::ownerFor(parent));
    box.showShownText(lastTaskOutput());
    box.openConsole();
    emit box.waitingForUser();
    box.waitUntilClosed();
}

void DosBox::showShownText(const QString& text) {
    flush();
    view_->setPlainText(text);
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

TaskConsoleFactory installDosBox() {
    return setTaskConsoleFactory([](QWidget* parent) -> std::unique_ptr<TaskConsole> {
        return std::make_unique<DosBox>(QStringLiteral("Quillbox - DOS"), DosBox::ownerFor(parent));
    });
}

} // namespace qb
