/*
 * Builds the welcome and about dialogs wholly in their constructors: labels, pictures and layout
 * are created there, and the one button comes from addBtn of the base class. Both onBtn overrides
 * ignore the index and accept, which ends a running exec(). The helpers in the unnamed namespace
 * give both dialogs the same 32 by 32 picture and the same wrapped text.
 */
#include "frontend/mainwindow/welcome_about.h"

#include "frontend/resources/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {
QLabel* picture(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(programPixmap());
    l->setFixedSize(32, 32);
    return l;
}

// The minimum width stops the layout from folding the wrapped text into a narrow, tall column.
QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setMinimumWidth(320);
    return l;
}
} // namespace

fbienve::fbienve(QWidget* parent) : QbDialog(parent) {
    setWindowTitle(QStringLiteral("Bienvenido a Quillbox"));
    Picture1 = picture(this);
    Label[0] =
        wrapped(QStringLiteral("Quillbox® es un admistrador de compresores tales como Arj, Lha, Vex, Pkzip, "
                               "Pkunzip y Rar."),
                this);
    Label[1] = wrapped(
        QStringLiteral("Además provee soporte para convertir archivos de un formato a otro como es el "
                       "caso de rcvt, rearj y además permite ordenar archivos usando la herramienta "
                       "de Arj \"arjsort\"."),
        this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Picture1, 0, 0, Qt::AlignTop);
    grid->addWidget(Label[0], 0, 1);
    grid->addWidget(Label[1], 1, 1);
    QPushButton* ok = addBtn(0, kAceptar);
    grid->addWidget(ok, 2, 1, Qt::AlignHCenter);
    // The button takes the focus at once, so the keyboard alone can dismiss the dialog.
    ok->setFocus();
}

void fbienve::onBtn(int) {
    accept();
}

facerca::facerca(QWidget* parent) : QbDialog(parent, 34) {
    setWindowTitle(QStringLiteral("Acerca de ..."));
    // No control box: a title and nothing else in the frame.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    // Where the named family is not installed, the hint makes Qt pick another sans-serif face.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    setFont(f);
    Picture1 = picture(this);
    Picture2 = picture(this);
    lbl[0] = new QLabel(QStringLiteral("Quillbox® 1.0"), this);
    // A copy is made bold, so only the heading changes and the dialog keeps f.
    QFont bold = f;
    bold.setBold(true);
    lbl[0]->setFont(bold);
    lbl[0]->setStyleSheet(QStringLiteral("color: #0000ff;"));
    lbl[1] =
        wrapped(QStringLiteral(
                    "Quillbox® una nueva herramienta para el manejo de programas compresores de archivos."),
                this);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Picture1);
    // Stretch 1 gives the heading all the width between the two pictures, which keeps it centred.
    top->addWidget(lbl[0], 1, Qt::AlignCenter);
    top->addWidget(Picture2);
    v->addLayout(top);
    v->addWidget(lbl[1]);
    QPushButton* ok = addBtn(0, kAceptar);
    v->addWidget(ok, 0, Qt::AlignHCenter);
    ok->setFocus();
}

void facerca::onBtn(int) {
    accept();
}

} // namespace qb
