#pragma once
// The delete window: the members of the archive with check marks (the first one marked), and Aceptar,
// which writes the marked names into the list file and runs the archiver's delete command.
#include "frontend/maintenance/contents/member_window.h"

namespace qb {

class MainWindowApi;

class fborrar : public MemberWindow {
    Q_OBJECT
public:
    explicit fborrar(WindowContext& w, QWidget* parent = nullptr);

protected:
    void updateAceptar() override;
    void aceptar() override;
};

// Opens the delete window for s.archiveToDelete, modally.
void openDeleteWindow(MainWindowApi& w);

} // namespace qb
