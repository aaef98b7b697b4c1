#include "frontend/archive_ops/extract/fselcomp.h"

#include "frontend/archive_ops/extract/extract_command.h"
#include "frontend/core/messages.h"
#include "frontend/core/quillbox_state.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

namespace {

// The captions, one per row of the decompressor table.
constexpr std::array<const char*, 5> kCaptions = {"Ar&j", "L&ha", "&Vex", "Pkun&zip", "&Rar"};

} // namespace

fselcomp::fselcomp(QuillboxState& s, QWidget* parent) : QbDialog(parent), s_(s) {
    setWindowTitle(QStringLiteral("Seleccione el descompresor"));
    auto* frame = new QGroupBox(QStringLiteral("Seleccione el descompresor"), this);
    auto* options = new QVBoxLayout(frame);
    const auto rows = extractTable();
    for (std::size_t i = 0; i < Option3D.size(); ++i) {
        Option3D[i] = new QRadioButton(QString::fromLatin1(kCaptions[i]), frame);
        // An option is offered only for a decompressor whose program is configured.
        Option3D[i]->setEnabled(!archiverPath(s_, rows[i].archiver).isEmpty());
        options->addWidget(Option3D[i]);
    }
    auto* top = new QHBoxLayout(this);
    top->addWidget(frame, 1);
    top->addLayout(makeUsualButtons());
}

void fselcomp::onBtn(int index) {
    switch (index) {
    case 0: {
        const auto rows = extractTable();
        const ExtractPieces* row = nullptr;
        for (std::size_t i = 0; i < Option3D.size(); ++i)
            if (Option3D[i]->isChecked() && Option3D[i]->isEnabled())
                row = &rows[i];
        // With no option checked there is nothing to list: the window stays for another choice, and
        // neither the command line nor the verb of an earlier command is touched.
        if (!row)
            return;
        s_.choiceCancelled = false;
        showMessage(kProgramTitle, s_.firstSelected, MsgIcon::None, MsgButtons::Ok);
        s_.commandLine = extractListingCommand(*row, archiverPath(s_, row->archiver), s_.firstSelected,
                                               s_.fileArchivosLst);
        s_.extractVerb = archiverName(row->archiver);
        chosen_ = row;
        accept();
        break;
    }
    case 1:
        reject();
        break;
    default:
        // The window has no help topic of its own.
        break;
    }
}

void fselcomp::reject() {
    // Cancelar, Escape and the close box all cancel the choice.
    s_.choiceCancelled = true;
    QbDialog::reject();
}

void fselcomp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        e->accept();
        return;
    }
    QbDialog::keyPressEvent(e);
}

} // namespace qb
