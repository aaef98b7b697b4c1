#pragma once
// The help viewer: one window per program that shows a topic of a help file, finds topics by keyword
// and explains its own use. The program talks to it through HelpEngine::winHelp with a command, as a
// program talks to a help engine.
#include "platform/help/help_file.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <filesystem>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace qb {

enum class HelpCommand {
    Context,    // show the topic of a context number
    PartialKey, // open the keyword search with a partial keyword
    Key,        // show the topic found by a keyword
    HelpOnHelp, // how to use help (no help file needed)
    Quit,       // close the viewer of a help file
};

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner = nullptr);

    // Loads the help file (again when it changed on disk). False when it cannot be read; the viewer
    // then says so in its text.
    bool setFile(const std::filesystem::path& file);
    const std::filesystem::path& file() const { return file_; }

    // Shows a topic; false when the file has none of that number (the viewer says so).
    bool showTopic(int context);
    // Shows the only topic of a keyword, or opens the search preset to it when several topics carry it.
    bool showKeyword(const QString& keyword);
    // Opens the keyword search with a partial keyword; returns whether a topic was chosen.
    bool search(const QString& partial);
    void showHelpOnHelp();

    // What is on show: the context number (-1 for none or for the help on help) and the text.
    int shownContext() const { return shownContext_; }
    QString shownTitle() const { return shownTitle_; }
    QString shownText() const;
    // The viewer's text widget (its links are the topic references of the shown topic).
    QTextBrowser* textView() const { return text_; }

private:
    void showText(const QString& title, const QString& body);
    void back();

    std::filesystem::path file_;
    std::optional<HelpFile> help_;
    QTextBrowser* text_;
    QPushButton* backButton_;
    QList<int> history_;
    int shownContext_ = -1;
    QString shownTitle_;
};

// The keyword search: a partial keyword, the keywords that begin with it and the topics of the one
// chosen.
class HelpSearchDialog : public QDialog {
    Q_OBJECT
public:
    HelpSearchDialog(const HelpFile& help, const QString& partial, QWidget* parent = nullptr);
    // The topic chosen, -1 for none.
    int chosenContext() const { return chosen_; }
    QLineEdit* keywordEdit() const { return edit_; }
    QListWidget* keywordList() const { return keywords_; }
    QListWidget* topicList() const { return topics_; }

private:
    void fillKeywords();
    void fillTopics();

    const HelpFile& help_;
    QLineEdit* edit_;
    QListWidget* keywords_;
    QListWidget* topics_;
    int chosen_ = -1;
};

// The program's one help engine.
class HelpEngine {
public:
    // Runs a help command for a file with an owner window. Returns false when the command could not
    // be carried out (unreadable file, unknown topic); callers that ignore help errors may ignore it.
    bool winHelp(QWidget* owner, const std::filesystem::path& file, HelpCommand command, int context = 0,
                 const QString& key = {});
    // The viewer, when one is open.
    HelpViewer* viewer() const { return viewer_; }

    static HelpEngine& instance();

private:
    HelpViewer* ensureViewer(QWidget* owner);
    QPointer<HelpViewer> viewer_;
};

} // namespace qb
