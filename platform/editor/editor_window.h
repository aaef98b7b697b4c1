#pragma once
// The editor window of qbedit: one Windows-1252 text file, edited as plain text. Saving writes a
// temporary file beside the original and renames it over the original only once it is complete, so
// a failed save never leaves a half-written file. Unsaved changes are never dropped without asking.
#include "platform/editor/editor_text.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QPlainTextEdit;

namespace dos {
class World;
}

namespace editor {

// Asks the user a question and returns the button chosen. The window's default shows a message box;
// tests answer without a person.
using Asker = std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString& text,
                                                        QMessageBox::StandardButtons buttons)>;

// The file named on a command line: the arguments joined by blanks, since a started program gets its
// command line split at blanks and the name may hold one.
QString fileArgument(const QStringList& arguments);

// Where the window opens on a screen whose free area is available: the size it wants, cut to nine
// tenths of that area in each direction (the window manager's frame must fit too), centred in it.
QRect placedOnScreen(QSize wanted, const QRect& available);

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(dos::World& world, QWidget* parent = nullptr);

    // Opens a DOS path, absolute or relative to the world's current drive and directory. A file that
    // does not exist yet gives an empty document that saving creates. False, after a message, when
    // the path cannot name a file or the file cannot be read (the document is then empty and unnamed).
    bool openDos(const QString& dosPath);
    // Opens a host file (from the open dialog).
    bool openHost(const std::filesystem::path& hostPath);

    // Saves under the current name (asks for one when the document has none). True when saved.
    bool save();
    // Asks for a name, then saves under it.
    bool saveAs();
    // Offers to save unsaved changes: true when the document may be dropped (saved, or the user chose
    // not to save), false when the user cancelled or the save failed.
    bool maybeSave();

    QPlainTextEdit* textEdit() const { return text_; }
    // The text as it will be written, with "\n" between lines.
    QString documentText() const;
    bool isModified() const;
    const std::filesystem::path& hostPath() const { return host_; }
    // The name shown in the title: the DOS path when the file lies in the DOS world.
    const QString& displayName() const { return display_; }

    Asker ask;
    // Returns the host path to save under ("" when the user cancelled). Default: the save dialog.
    std::function<QString()> chooseSaveName;
    // Returns the host path to open ("" when the user cancelled). Default: the open dialog.
    std::function<QString()> chooseOpenName;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void newDocument();
    void openChosen();
    bool writeTo(const std::filesystem::path& hostPath);
    void setDocument(const QString& text, const std::filesystem::path& hostPath, const QString& display);
    void updateTitle();
    QString displayOf(const std::filesystem::path& hostPath) const;

    dos::World& world_;
    QPlainTextEdit* text_ = nullptr;
    std::filesystem::path host_;
    QString display_;
    TextFormat format_; // how the file was stored: it is saved the same way
};

} // namespace editor
