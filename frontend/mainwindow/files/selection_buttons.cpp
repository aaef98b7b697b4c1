/*
 * Derives button states from two counts alone; each result starts with no states, so whatever a
 * function does not assign stays unchanged in the window.
 */
#include "frontend/mainwindow/files/selection_buttons.h"

namespace qb {

SelectionButtons buttonsAfterRefill(int directoryFiles, int collected) {
    SelectionButtons b;
    b[Aceptar] = directoryFiles > 0 || collected > 0;
    if (directoryFiles == 0 && collected == 0) {
        b[Agregar] = b[Quitar] = b[AgregarTodos] = b[QuitarTodos] = false;
    } else if (directoryFiles == 0) {
        // With 0 files and 3 collected, Quitar and QuitarTodos get no state here and keep theirs.
        b[Agregar] = b[AgregarTodos] = false;
    } else {
        b[Agregar] = b[AgregarTodos] = true;
        if (collected == 0)
            b[Quitar] = b[QuitarTodos] = false;
    }
    return b;
}

SelectionButtons buttonsAfterRemoval(int directoryFiles, int collected) {
    SelectionButtons b;
    if (collected == 0)
        b[Aceptar] = b[Quitar] = b[QuitarTodos] = false;
    if (directoryFiles == 0) {
        b[Agregar] = b[Quitar] = b[AgregarTodos] = b[QuitarTodos] = false;
    } else {
        // With 5 files and 2 entries left, only this pair is set.
        b[Agregar] = b[AgregarTodos] = true;
    }
    return b;
}

} // namespace qb
