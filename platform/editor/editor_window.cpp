/*
 * Runs a window that edits one text document at a time. Files come in through openDos or openHost,
 * pass decodeText and reach setDocument; save and saveAs meet in writeTo, which encodes with
 * format_. host_, display_ and format_ describe the current document, and an empty host_ means it
 * has no file yet. The New, Open and close actions go through maybeSave first, while openDos and
 * openHost replace the text without asking.
 */
#include "platform/editor/editor_window.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "platform/editor/editor_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>

namespace editor {

namespace fs = std::filesystem;

namespace {

const QString kUntitled = QStringLiteral("(Sin título)");

QString fromPath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

// Joins the words with blanks, so that an unquoted name arrives whole: "mis" and "docs.txt" give
// "mis docs.txt". No arguments give an empty string.
QString fileArgument(const QStringList& arguments) {
    return arguments.join(' ').trimmed();
}

// Caps each side at nine tenths of the available area and centres the result. In 1024x768 the cap
// is 921x691 and 720x480 stays; in 682x512 it becomes 613x460.
QRect placedOnScreen(QSize wanted, const QRect& available) {
    const QSize size = wanted.boundedTo(QSize(available.width() * 9 / 10, available.height() * 9 / 10));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

EditorWindow::EditorWindow(dos::World& world, QWidget* parent) : QMainWindow(parent), world_(world) {
    setObjectName(QStringLiteral("qbedit"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(text_);
    // 720x480 is taller than a 1024x768 screen at 150 %: the window never opens past the screen's edge.
    if (const QScreen* s = screen())
        setGeometry(placedOnScreen(QSize(720, 480), s->availableGeometry()));
    else
        resize(720, 480);

    // The class puts its questions and file choices to the user through these three callables. An
    // empty name from a chooser means that the user cancelled.
    ask = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, QStringLiteral("Editor"), text, buttons, this);
        return QMessageBox::StandardButton(box.exec());
    };
    chooseSaveName = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como")); };
    chooseOpenName = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir")); };

    buildMenus();
    // The document's own flag drives the mark in the title, so undoing back to the saved state
    // clears it as well.
    connect(text_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    setDocument(QString(), {}, kUntitled);
}

void EditorWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivo"));
    file->addAction(QStringLiteral("&Nuevo"), QKeySequence::New, this, &EditorWindow::newDocument);
    file->addAction(QStringLiteral("&Abrir..."), QKeySequence::Open, this, &EditorWindow::openChosen);
    file->addAction(QStringLiteral("&Guardar"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(QStringLiteral("Guardar &como..."), QKeySequence::SaveAs, this, [this] { saveAs(); });
    file->addSeparator();
    // close() leads to closeEvent, so leaving by the menu asks about unsaved text too.
    file->addAction(QStringLiteral("&Salir"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("&Edición"));
    edit->addAction(QStringLiteral("&Deshacer"), QKeySequence::Undo, text_, &QPlainTextEdit::undo);
    edit->addAction(QStringLiteral("&Rehacer"), QKeySequence::Redo, text_, &QPlainTextEdit::redo);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cor&tar"), QKeySequence::Cut, text_, &QPlainTextEdit::cut);
    edit->addAction(QStringLiteral("&Copiar"), QKeySequence::Copy, text_, &QPlainTextEdit::copy);
    edit->addAction(QStringLiteral("&Pegar"), QKeySequence::Paste, text_, &QPlainTextEdit::paste);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Seleccionar &todo"), QKeySequence::SelectAll, text_,
                    &QPlainTextEdit::selectAll);
}

QString EditorWindow::displayOf(const fs::path& hostPath) const {
    if (const auto dosPath = world_.toDos(hostPath))
        return QString::fromStdString(*dosPath);
    return fromPath(hostPath);
}

// The one place that swaps the document. setPlainText also clears the undo history, so undo cannot
// bring back the previous file's text. The modified flag is reset before updateTitle reads it.
void EditorWindow::setDocument(const QString& text, const fs::path& hostPath, const QString& display) {
    text_->setPlainText(text);
    text_->document()->setModified(false);
    format_ = {}; // a new document; openHost sets the form of a file it read
    host_ = hostPath;
    display_ = display;
    updateTitle();
}

void EditorWindow::updateTitle() {
    // Qt shows "[*]" as an asterisk while the window is marked modified and hides it otherwise.
    setWindowTitle(display_ + QStringLiteral("[*] - Editor"));
    setWindowModified(isModified());
}

// When the path has no host form, the window changes to an empty untitled document before the
// message appears, so a later save asks for a name.
bool EditorWindow::openDos(const QString& dosPath) {
    const auto host = world_.toHost(dosPath.toStdString());
    if (!host) {
        setDocument(QString(), {}, kUntitled);
        ask(QMessageBox::Warning,
            QStringLiteral("No se puede abrir ") + dosPath + QStringLiteral(": ") +
                QString::fromStdString(dos::errText(host.error())) + '.',
            QMessageBox::Ok);
        return false;
    }
    return openHost(host.value());
}

bool EditorWindow::openHost(const fs::path& hostPath) {
    std::error_code ec;
    const QString display = displayOf(hostPath);
    // A missing file is no error: its path goes into host_, so the first save writes there without
    // asking for a name.
    if (!fs::exists(hostPath, ec)) {
        // A new file: it is created when the document is saved.
        setDocument(QString(), hostPath, display);
        return true;
    }
    // A directory is treated like a file that cannot be read and gets the same message.
    const auto bytes = fs::is_directory(hostPath, ec) ? std::nullopt : dos::readFileBytes(hostPath);
    if (!bytes) {
        setDocument(QString(), {}, kUntitled);
        ask(QMessageBox::Warning, QStringLiteral("No se puede leer el archivo ") + display + '.',
            QMessageBox::Ok);
        return false;
    }
    TextFormat format;
    const QString text = decodeText(*bytes, &format);
    setDocument(text, hostPath, display);
    // Must follow setDocument, which resets format_; set earlier, it would be lost and a UTF-8
    // file would be saved as Windows-1252.
    format_ = format;
    return true;
}

// Blocks are joined, not ended, by "\n", so a final line end survives: "a\n" is held as the blocks
// "a" and "" and comes back as "a\n".
QString EditorWindow::documentText() const {
    // Block by block rather than toPlainText(), which turns non-breaking spaces into blanks.
    QStringList lines;
    for (QTextBlock b = text_->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines.join('\n');
}

bool EditorWindow::isModified() const {
    return text_->document()->isModified();
}

// host_, display_ and the modified flag change only after a successful commit, so a refused or
// failed save leaves the document marked as it was. format_ stays the same, also under a new name.
bool EditorWindow::writeTo(const fs::path& hostPath) {
    const QString text = documentText();
    std::string bytes;
    // Fails only for a Windows-1252 document; in UTF-8 the question below does not come up.
    if (const auto exact = encodeText(text, format_)) {
        bytes = *exact;
    } else {
        const auto answer =
            ask(QMessageBox::Warning,
                QString::fromUtf8("El texto tiene caracteres que este archivo no puede guardar. "
                                  "Se guardarán como \"?\".\n\n¿Desea guardarlo así?"),
                QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        bytes = encodeTextLossy(text, format_);
    }
    // The temporary file is renamed over the original only after everything was written.
    QSaveFile out(fromPath(hostPath));
    const bool ok = out.open(QIODevice::WriteOnly) &&
                    out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && out.commit();
    if (!ok) {
        // Taken before cancelWriting, which sets an error text of its own.
        const QString reason = out.errorString();
        out.cancelWriting();
        ask(QMessageBox::Critical,
            QStringLiteral("No se pudo guardar el archivo ") + displayOf(hostPath) + QStringLiteral(".\n\n") +
                reason,
            QMessageBox::Ok);
        return false;
    }
    host_ = hostPath;
    display_ = displayOf(hostPath);
    text_->document()->setModified(false);
    updateTitle();
    return true;
}

bool EditorWindow::save() {
    // A cancelled name dialog makes this false, and maybeSave passes that on to its caller.
    if (host_.empty())
        return saveAs();
    return writeTo(host_);
}

bool EditorWindow::saveAs() {
    const QString name = chooseSaveName ? chooseSaveName() : QString();
    if (name.isEmpty())
        return false;
    return writeTo(fs::path(name.toStdString()));
}

// True means that the caller may drop the current text: it was unchanged, it was saved, or the
// user chose to discard it. A save that fails or is cancelled gives false, so the text stays in
// the window.
bool EditorWindow::maybeSave() {
    if (!isModified())
        return true;
    const auto answer = ask(QMessageBox::Warning,
                            QStringLiteral("El texto de ") + display_ +
                                QString::fromUtf8(" ha cambiado.\n\n¿Desea guardar los cambios?"),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void EditorWindow::newDocument() {
    if (maybeSave())
        setDocument(QString(), {}, kUntitled);
}

// The question comes before the chooser. If the chooser is then cancelled, the document stays as
// it is, even when the answer was Discard.
void EditorWindow::openChosen() {
    if (!maybeSave())
        return;
    const QString name = chooseOpenName ? chooseOpenName() : QString();
    if (!name.isEmpty())
        openHost(fs::path(name.toStdString()));
}

// ignore() keeps the window open, which is how Cancel or a failed save stops the closing.
void EditorWindow::closeEvent(QCloseEvent* e) {
    if (maybeSave())
        e->accept();
    else
        e->ignore();
}

} // namespace editor
