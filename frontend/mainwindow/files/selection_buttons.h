#pragma once
// Which buttons of the multiple-selection window are enabled after each step, as plain functions of
// the counts the window shows.
#include <array>
#include <optional>

namespace qb {

// The buttons of the multiple-selection window by their index in btn.
enum SelectionButton {
    Aceptar = 0,
    Cancelar = 1,
    Ayuda = 2,
    Agregar = 3,
    Quitar = 4,
    AgregarTodos = 5,
    QuitarTodos = 6
};

// The enabled state a step gives to the buttons 0..6; nothing where the step leaves a button as it is.
using SelectionButtons = std::array<std::optional<bool>, 7>;
// After the browsed directory was read: directoryFiles files there, collected entries in the list.
SelectionButtons buttonsAfterRefill(int directoryFiles, int collected);
// After "Q&uitar" or "&Q. todos" removed entries.
SelectionButtons buttonsAfterRemoval(int directoryFiles, int collected);

} // namespace qb
