#pragma once
// The outcome file (error.err): one line that the batch file echoes at the end of a job.
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <optional>

namespace dos {
class World;
}

namespace qb {

enum class OutcomeForm {
    Message, // "Error ..." / "Exito ..." texts of the operations run through runJob
    Marker,  // " 1 " / " 0 " of the listing jobs
};

struct JobOutcome {
    bool readable = false; // the file existed and could be read
    QString text;          // its content without leading blanks (Windows-1252 decoded)
    // Message form: true only for a text that begins with "Exito". Marker form: true only for the value 0.
    // A missing, empty or unrecognised outcome is a failure: a job that left no outcome did not succeed.
    bool succeeded = false;
    std::optional<int> marker; // marker form: the value of the leading digits, when there are any
};

// Reads and deletes s.fileErrorErr. In message form it also shows "Exito en la acción realizada"
// (exclamation icon) or "Ha ocurrido un error en la acción realizada" (stop icon), titled "Quillbox".
JobOutcome readJobOutcome(const QuillboxState& s, const dos::World& world, OutcomeForm form);

// Decodes an outcome file's bytes without touching any file (readJobOutcome's rule).
JobOutcome evaluateOutcome(const QByteArray& bytes, OutcomeForm form);

// Shows the generic result message of runJob.
void showJobResultMessage(bool succeeded);

} // namespace qb
