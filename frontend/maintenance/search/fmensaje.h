#pragma once
// fmensaje: the "searching" panel shown while the directory list is collected. A window without
// border or caption, centred on the screen; it blocks input to the other windows while it is up, so
// nothing can start while the walk lets events run.
#include <QWidget>

class QFrame;
class QLabel;

namespace qb {

inline const QString kSearchingDirectoriesText =
    QStringLiteral("Buscando directorios. Espere un momento ...");

class fmensaje : public QWidget {
    Q_OBJECT
public:
    explicit fmensaje(QWidget* parent = nullptr);

    // Shows the panel centred and lets it paint before the caller starts its walk.
    void showAndPaint();

    QFrame* Panel3D1 = nullptr;
    QLabel* Label1 = nullptr;
};

} // namespace qb
