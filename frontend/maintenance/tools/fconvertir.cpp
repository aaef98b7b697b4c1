/*
 * Lets the user choose between two converters for one archive and starts the conversion. Position
 * 0 stands for Rcvt and position 1 for Rearj in the captions, the radio buttons and the converter
 * array alike, so these must keep the same order. The constructor enables the options whose
 * converter is configured, and the button handler turns the checked option back into a Converter
 * for convertInWindow.
 */
#include "frontend/maintenance/tools/fconvertir.h"

#include "frontend/maintenance/tools/tool_actions.h"
#include "frontend/maintenance/tools/tool_command_lines.h"
#include "frontend/ui/main_window_api.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

// The help topic of the window.
constexpr int kConvertTopic = 1030;

fconvertir::fconvertir(WindowContext& w, QWidget* parent) : QbDialog(parent, kConvertTopic), w_(w) {
    setObjectName(QStringLiteral("fconvertir"));
    setWindowTitle(QStringLiteral("Convertir"));

    QVBoxLayout* left = archiveNameColumn(this, QStringLiteral("Nombre del archivo :"), Label[0], txtnombre);

    Frame3D[0] = new QGroupBox(QStringLiteral("Descripción del conversor"), this);
    auto* description = new QVBoxLayout(Frame3D[0]);
    Label[1] = new QLabel(
        QStringLiteral("Rcvt : convierte a archivo \"RAR\" los siguientes formatos : Arj, Lzh, Rar y Zip."),
        Frame3D[0]);
    Label[2] = new QLabel(
        QStringLiteral(
            "Rearj : convierte a archivo \"ARJ\" los siguientes formatos : Arj, Lzh, Vex, Rar y Zip."),
        Frame3D[0]);
    for (QLabel* l : {Label[1], Label[2]}) {
        l->setWordWrap(true);
        description->addWidget(l);
    }
    left->addWidget(Frame3D[0]);

    Frame3D[1] = new QGroupBox(QStringLiteral("Seleccione el conversor"), this);
    auto* choices = new QHBoxLayout(Frame3D[1]);
    // The group makes the two options exclusive. No ids are given, as the choice is read from the
    // buttons themselves.
    auto* group = new QButtonGroup(this);
    const std::array<QString, 2> captions{QStringLiteral("&Rcvt"), QStringLiteral("R&earj")};
    for (std::size_t i = 0; i < Final.size(); ++i) {
        Final[i] = new QRadioButton(captions[i], Frame3D[1]);
        Final[i]->setObjectName(QStringLiteral("Final%1").arg(i));
        choices->addWidget(Final[i]);
        group->addButton(Final[i]);
    }
    left->addWidget(Frame3D[1]);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(makeUsualButtons());

    // Choosing an option enables "&Aceptar"; until then there is nothing to accept.
    btn[0]->setEnabled(false);
    // These connections must be in place before the options are loaded below, because the
    // setChecked call there is what enables the first button for a preselected converter. The
    // signal also fires for the option being switched off, which is why the false case is ignored.
    for (QRadioButton* option : Final)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                btn[0]->setEnabled(true);
        });

    // Load: the archive, then the options of the configured converters in order, so with both
    // configured Rearj ends up chosen.
    QuillboxState& s = w_.state();
    txtnombre->setText(s.archiveToDelete);
    const std::array<Converter, 2> converters{Converter::Rcvt, Converter::Rearj};
    for (std::size_t i = 0; i < Final.size(); ++i) {
        // With only Rcvt configured, option 0 is checked and option 1 is disabled. With neither
        // configured nothing is checked, and the first button stays disabled.
        const bool on = converterConfigured(s, converters[i]);
        Final[i]->setEnabled(on);
        if (on)
            Final[i]->setChecked(true);
    }
    setOutcomeTexts(s, ToolAction::Conversion);
}

void fconvertir::onBtn(int index) {
    // This test stands before the look at index, so it holds for every button and also guarantees
    // that one of the two options is checked when the converter is picked below.
    if (!Final[0]->isChecked() && !Final[1]->isChecked())
        return;
    if (index == 0) {
        convertInWindow(w_, Final[0]->isChecked() ? Converter::Rcvt : Converter::Rearj, txtnombre->text());
        // convertInWindow returns no result, so the window closes even when the conversion was
        // refused with a message.
        accept();
    } else {
        QbDialog::onBtn(index);
    }
}

} // namespace qb
