#pragma once
// What every dialog of Quillbox shares: a fixed border with no minimize or maximize box, centred on
// the screen when it is shown, modal; its command buttons form one array `btn` served by one handler
// that dispatches on the index; Enter on a focused button clicks it; F1 (and a button captioned
// "A&yuda") opens the help file at the dialog's topic.
#include "frontend/core/archiver_id.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qb {

// Places a window in the middle of the screen: left = (screen width - width) / 2,
// top = (screen height - height) / 2.
void centerWindow(QWidget* w);

// Help by context number. The program installs the handler that opens the help viewer; tests install
// one that records the request. Returns the previous handler.
using HelpHandler = std::function<void(QWidget* owner, int contextId)>;
HelpHandler setHelpHandler(HelpHandler handler);
// Asks the installed handler for a topic; nothing happens without one.
void requestHelpTopic(QWidget* owner, int contextId);

// "Borrar -[Arj]": the caption of a dialog that works on an archive with the archiver chosen.
QString archiveCaption(const QString& action, std::optional<Archiver> archiver);

// The column of a window on one archive, starting with its first row: the label, and beside it the
// archive's name in a box that cannot be edited (named "txtnombre"). Both are children of parent; the
// window adds the rest of its controls to the column.
QVBoxLayout* archiveNameColumn(QWidget* parent, const QString& caption, QLabel*& label, QLineEdit*& box);

// Tab goes through widgets in this order (each one right after the one before it).
void setTabOrderOf(const QList<QWidget*>& widgets);

// The caption texts of the usual button column.
inline const QString kAceptar = QStringLiteral("&Aceptar");
inline const QString kCancelar = QStringLiteral("&Cancelar");
inline const QString kAyuda = QStringLiteral("A&yuda");

class QbDialog : public QDialog {
    Q_OBJECT
public:
    explicit QbDialog(QWidget* parent = nullptr, int helpTopic = 0);

    int helpTopic() const { return helpTopic_; }
    void setHelpTopic(int topic) { helpTopic_ = topic; }

    // The command buttons, by index. addBtn creates btn[index] (growing the array as needed).
    QList<QPushButton*> btn;
    QPushButton* addBtn(int index, const QString& caption);
    // Creates the buttons of captions as btn[0..n-1] in a column (top aligned) and returns the
    // column's layout so the dialog can place it.
    QVBoxLayout* makeButtonColumn(const QStringList& captions);
    // The usual column: 0 "&Aceptar", 1 "&Cancelar", 2 "A&yuda".
    QVBoxLayout* makeUsualButtons() { return makeButtonColumn({kAceptar, kCancelar, kAyuda}); }

    // Whether Enter on a focused button clicks it (on by default; a few dialogs have no such key
    // handler).
    void setEnterClicksButton(bool on) { enterClicks_ = on; }

    // The index of a button in btn, -1 when it is none of them.
    int btnIndex(const QObject* button) const;

    // Opens the dialog's help topic (what F1 and "A&yuda" do).
    void showHelp();

signals:
    void btnClicked(int index);

protected:
    // The one handler of the button array. The default closes the dialog for "&Cancelar" and opens
    // the help topic for "A&yuda"; dialogs override it and call it for the indexes they leave alone.
    virtual void onBtn(int index);

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int helpTopic_ = 0;
    bool enterClicks_ = true;
    bool placed_ = false;
};

} // namespace qb
