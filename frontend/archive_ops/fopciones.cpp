/*
 * Builds the options window for the current archiver and moves its choices to and from the shared
 * QuillboxState. The constructor creates the controls, enables those the archiver offers and fills
 * the choice lists; the first showing lays the remembered row over them, and Aceptar gathers the
 * controls into an OptionsChoice whose accepted result is applied to the state. Qt emits clicked
 * for clicks but not for setChecked, so code that changes a box itself calls generalClicked when
 * side effects must follow. The comment file leaves this flow: it is stored in the state as soon
 * as it is chosen.
 */
#include "frontend/archive_ops/fopciones.h"

#include "frontend/archive_ops/compress_messages.h"
#include "frontend/archive_ops/compression_options.h"
#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/ui/main_window_api.h"
#include "platform/dos/dos_world.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

namespace qb {

namespace {

constexpr int kHelpOptions = 7;

void fill(QComboBox* box, const std::vector<ChoiceEntry>& table) {
    for (const ChoiceEntry& e : table)
        box->addItem(e.shown);
    box->setCurrentIndex(kDefaultChoice);
}

} // namespace

fopciones::fopciones(WindowContext& w, const QString& targetName, QWidget* parent)
    : QbDialog(parent, kHelpOptions), w_(w) {
    setWindowTitle(QStringLiteral("Opciones"));
    const QuillboxState& s = w_.state();

    // The position of a caption is its slot: the same number indexes General and the restored and
    // accepted choices, and is cast to OptCtl. generalClicked relies on 2 being the comment and 3
    // the password, so reordering the captions breaks all of these.
    const char* captions[6] = {"Archivos ocultos, sistema y lectura",
                               "Crear archivo exe",
                               "Comentar archivo",
                               "Contraseña",
                               "Incluir subdirectorios",
                               "Omitir path de origen"};
    for (int i = 0; i < 6; ++i) {
        General[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        connect(General[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, i](bool on) { generalClicked(i, on); });
    }
    txtcontra = new QLineEdit(this);
    txtcontra->setEchoMode(QLineEdit::Password);
    txtcontra->setEnabled(false);
    txtcontra->installEventFilter(this);
    // Going through generalClicked disables the box the user just emptied. That may take the focus
    // away, but the event filter then finds "Contraseña" already unchecked and does nothing.
    connect(txtcontra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && General[3]->isChecked()) {
            General[3]->setChecked(false);
            generalClicked(3, false);
        }
    });
    lblopciones[0] = new QLabel(QStringLiteral("Múltiples disquettes"), this);
    lblopciones[1] = new QLabel(QStringLiteral("Ordenar por"), this);
    lblopciones[2] = new QLabel(QStringLiteral("Tipo de compresión"), this);
    Tamano = new QComboBox(this);
    Orden = new QComboBox(this);
    Tipo_com = new QComboBox(this);
    Arj = new QCheckBox(QStringLiteral("Verificar compresión"), this);
    Panel[0] = new QGroupBox(QStringLiteral("Generales"), this);
    Panel[1] = new QGroupBox(QStringLiteral("Arj"), this);
    Panel[2] = new QGroupBox(QStringLiteral("Vex"), this);
    Panel[3] = new QGroupBox(QStringLiteral("Pkzip"), this);

    auto* general = new QGridLayout(Panel[0]);
    for (int i = 0; i < 6; ++i)
        general->addWidget(General[static_cast<std::size_t>(i)], i, 0);
    general->addWidget(txtcontra, 3, 1);
    general->addWidget(lblopciones[0], 6, 0);
    general->addWidget(Tamano, 6, 1);
    auto* arj = new QVBoxLayout(Panel[1]);
    arj->addWidget(Arj);
    auto* vex = new QVBoxLayout(Panel[2]);
    vex->addWidget(lblopciones[1]);
    vex->addWidget(Orden);
    auto* pkzip = new QVBoxLayout(Panel[3]);
    pkzip->addWidget(lblopciones[2]);
    pkzip->addWidget(Tipo_com);
    auto* groups = new QHBoxLayout;
    groups->addWidget(Panel[1]);
    groups->addWidget(Panel[2]);
    groups->addWidget(Panel[3]);
    auto* left = new QVBoxLayout;
    left->addWidget(Panel[0]);
    left->addLayout(groups);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeUsualButtons());

    askCommentFile = [](QWidget* owner) -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(
            owner, QStringLiteral("Agregar comentario"), QString(),
            QStringLiteral("Archivos de texto (*.txt);;Todos los archivos (*.*)"));
        if (file.isEmpty())
            return std::nullopt;
        return file;
    };

    // Opening: the enabled state for the archiver with its drive rules, then the choice tables.
    const QString targetDrive = targetName.left(2);
    const QString programDrive = s.appDir.left(2).toLower();
    // With no current archiver this block is skipped and the controls keep their initial enabled
    // state; the lists below are filled in either case.
    if (const auto a = s.compressorName) {
        const OptEnabled e = optionsEnabling(*a, targetDrive, programDrive, s.driveTable);
        for (int i = 0; i < 6; ++i)
            General[static_cast<std::size_t>(i)]->setEnabled(enabled(e, static_cast<OptCtl>(i)));
        lblopciones[0]->setEnabled(enabled(e, OptCtl::Lbl0));
        Tamano->setEnabled(enabled(e, OptCtl::Tamano));
        Panel[1]->setEnabled(enabled(e, OptCtl::Panel1));
        Arj->setEnabled(enabled(e, OptCtl::ArjVerify));
        Panel[2]->setEnabled(enabled(e, OptCtl::Panel2));
        lblopciones[1]->setEnabled(enabled(e, OptCtl::Lbl1));
        Orden->setEnabled(enabled(e, OptCtl::Orden));
        Panel[3]->setEnabled(enabled(e, OptCtl::Panel3));
        lblopciones[2]->setEnabled(enabled(e, OptCtl::Lbl2));
        Tipo_com->setEnabled(enabled(e, OptCtl::TipoCom));
    }
    fill(Tamano, sizeTable(s.compressorName));
    fill(Tipo_com, typeTable());
    fill(Orden, sortTable());
}

void fopciones::showEvent(QShowEvent* e) {
    QbDialog::showEvent(e);
    // Once per showing: the comment file dialog returning focus must not restore the row again.
    activate();
}

void fopciones::activate() {
    if (activated_)
        return;
    // Set before the restore, because generalClicked can open the file dialog from inside the loop
    // below and a nested call must find the work already claimed.
    activated_ = true;
    QuillboxState& s = w_.state();
    const auto a = s.compressorName;
    if (!a)
        return;
    std::span<QString> stored = optionsRowOf(s, *a);
    if (stored.empty())
        return;
    const OptionsView v = restoreOptions(*a, std::vector<QString>(stored.begin(), stored.end()));
    // Cleared before the loop, since a remembered file makes chooseCommentFile return without
    // asking.
    if (v.clearCommentFile)
        s.commentFile.clear();
    for (int i = 0; i < 6; ++i) {
        QCheckBox* box = General[static_cast<std::size_t>(i)];
        const bool on = v.general[static_cast<std::size_t>(i)];
        // setChecked emits no clicked, so the side effects are run by hand. The second half of the
        // test makes them run for a box that is already checked too, while a box that was and
        // stays unchecked is left alone.
        if (box->isChecked() != on || on) {
            box->setChecked(on);
            generalClicked(i, on);
        }
    }
    // The password box: filled from the remembered password when the row had one, emptied otherwise.
    if (passwordOffered(*a)) {
        txtcontra->setEnabled(v.passwordBoxEnabled);
        // Blocked so that emptying the box cannot reach the textChanged handler and uncheck
        // "Contraseña" during the restore; the earlier blocking state is put back afterwards.
        const bool blocked = txtcontra->blockSignals(true);
        txtcontra->setText(v.passwordBoxEnabled ? s.password : QString());
        txtcontra->blockSignals(blocked);
    }
    // A missing index leaves the list at the default set by fill.
    if (v.sizeIndex)
        Tamano->setCurrentIndex(*v.sizeIndex);
    if (v.sortIndex)
        Orden->setCurrentIndex(*v.sortIndex);
    if (v.typeIndex)
        Tipo_com->setCurrentIndex(*v.typeIndex);
    Arj->setChecked(v.arjVerify);
}

// Side effects of a box, both for clicks and for code that changed the box itself. Slots other
// than 2 and 3 have none: their state is read from the boxes in aceptar.
void fopciones::generalClicked(int slot, bool checked) {
    if (slot == 2) {
        if (checked)
            chooseCommentFile();
        else
            w_.state().commentFile.clear();
    } else if (slot == 3) {
        txtcontra->setEnabled(checked);
        if (checked)
            txtcontra->setFocus();
    }
}

void fopciones::chooseCommentFile() {
    QuillboxState& s = w_.state();
    // A file already in the state is kept without asking, so restoring a checked comment box does
    // not open the dialog again. Unchecking the box clears the name, after which checking it asks
    // anew.
    if (!s.commentFile.isEmpty())
        return;
    // An empty askCommentFile counts as a cancel; calling an empty std::function would throw.
    const std::optional<QString> host = askCommentFile ? askCommentFile(this) : std::nullopt;
    if (!host) {
        General[2]->setChecked(false);
        return;
    }
    // The archiver reads the file by its DOS path, which must stay one word on the command line.
    const auto dosPath = w_.world().toDos(std::filesystem::path(host->toStdString()));
    const QString name = dosPath ? QString::fromStdString(*dosPath) : QString();
    if (name.isEmpty() || !isSingleCommandWord(name)) {
        showMessage(kMessageTitle, commentFileRefusedText(), MsgIcon::Exclamation);
        General[2]->setChecked(false);
        return;
    }
    s.commentFile = name;
}

bool fopciones::eventFilter(QObject* watched, QEvent* e) {
    // Leaving the password box empty unchecks "Contraseña", as emptying it does.
    if (watched == txtcontra && e->type() == QEvent::FocusOut && txtcontra->text().isEmpty() &&
        General[3]->isChecked()) {
        General[3]->setChecked(false);
        generalClicked(3, false);
    }
    return QbDialog::eventFilter(watched, e);
}

void fopciones::onBtn(int index) {
    if (index == 0)
        aceptar();
    else
        QbDialog::onBtn(index);
}

void fopciones::aceptar() {
    QuillboxState& s = w_.state();
    const auto a = s.compressorName;
    if (!a)
        return;
    // A checked box with nothing typed counts as no password, so it is unchecked and the window
    // goes on to accept.
    if (General[3]->isChecked() && txtcontra->text().isEmpty()) {
        General[3]->setChecked(false);
        generalClicked(3, false);
    }
    // Only a "Contraseña" that is both checked and enabled is held to the one-word rule; a refusal
    // keeps the window open, with the focus back in the password box.
    if (General[3]->isChecked() && General[3]->isEnabled() && !isSingleCommandWord(txtcontra->text())) {
        showMessage(kMessageTitle, passwordRefusedText(), MsgIcon::Exclamation);
        txtcontra->setFocus();
        return;
    }

    OptionsChoice c;
    for (int i = 0; i < 6; ++i)
        c.general[static_cast<std::size_t>(i)] = General[static_cast<std::size_t>(i)]->isChecked();
    c.arjVerify = Arj->isChecked();
    c.sizeIndex = Tamano->currentIndex();
    c.sortIndex = Orden->currentIndex();
    c.typeIndex = Tipo_com->currentIndex();
    c.tamanoEnabled = Tamano->isEnabled();
    c.password = txtcontra->text();
    c.commentFile = s.commentFile;
    c.compressMode = s.compressMode;
    const std::optional<OptionsResult> r = acceptOptions(*a, c);
    // No result leaves the window open without applying anything; applyOptions runs only on an
    // accepted choice, before the window closes.
    if (!r)
        return;
    applyOptions(s, *a, *r);
    accept();
}

} // namespace qb
