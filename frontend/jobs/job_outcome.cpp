#include "frontend/jobs/job_outcome.h"

#include "frontend/core/messages.h"
#include "frontend/jobs/work_files.h"
#include "platform/dos/cp1252.h"

#include <QFile>

namespace qb {

namespace {

// More than any outcome line; a larger file is not an outcome the batch file wrote.
constexpr qint64 kMaxOutcomeBytes = 64 * 1024;

} // namespace

JobOutcome evaluateOutcome(const QByteArray& bytes, OutcomeForm form) {
    JobOutcome out;
    out.readable = true;
    QString text =
        QString::fromStdString(dos::cp1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
    qsizetype lead = 0;
    while (lead < text.size() && (text[lead] == u' ' || text[lead] == u'\t'))
        ++lead;
    out.text = text.mid(lead);
    if (form == OutcomeForm::Message) {
        // The batch file writes either an "Error ..." or an "Exito ..." line; anything else (nothing at
        // all included) means the job did not get to report a success.
        out.succeeded = out.text.startsWith(QStringLiteral("Exito"));
        return out;
    }
    qsizetype digits = 0;
    while (digits < out.text.size() && digits < 9 && out.text[digits].isDigit() &&
           out.text[digits].unicode() < 128)
        ++digits;
    if (digits > 0)
        out.marker = out.text.left(digits).toInt();
    out.succeeded = out.marker == 0;
    return out;
}

namespace {

JobOutcome takeOutcome(const QuillboxState& s, const dos::World& world, OutcomeForm form) {
    const auto host = workFileHostPath(world, s.fileErrorErr);
    if (!host)
        return {};
    QFile file(QString::fromStdString(host->string()));
    JobOutcome out;
    if (file.open(QIODevice::ReadOnly))
        out = evaluateOutcome(file.read(kMaxOutcomeBytes), form);
    file.close();
    removeWorkFile(world, s.fileErrorErr);
    return out;
}

} // namespace

void showJobResultMessage(bool succeeded) {
    if (succeeded)
        showMessage(kMessageTitle, QStringLiteral("Exito en la acción realizada"), MsgIcon::Exclamation);
    else
        showMessage(kMessageTitle, QStringLiteral("Ha ocurrido un error en la acción realizada"),
                    MsgIcon::Stop);
}

JobOutcome readJobOutcome(const QuillboxState& s, const dos::World& world, OutcomeForm form) {
    JobOutcome out = takeOutcome(s, world, form);
    if (form == OutcomeForm::Message)
        showJobResultMessage(out.succeeded);
    return out;
}

// Used by the job cycle, which decides the message itself.
JobOutcome takeJobOutcome(const QuillboxState& s, const dos::World& world, OutcomeForm form) {
    return takeOutcome(s, world, form);
}

} // namespace qb
