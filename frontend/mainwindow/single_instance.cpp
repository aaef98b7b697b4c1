#include "frontend/mainwindow/single_instance.h"

#include "frontend/core/messages.h"

namespace qb {

std::filesystem::path instanceLockPath(const std::filesystem::path& prefix) {
    return prefix / "quillbox.lock";
}

InstanceLock::InstanceLock(const std::filesystem::path& prefix)
    : file_(std::make_unique<QLockFile>(QString::fromStdString(instanceLockPath(prefix).string()))) {
    // The lock lasts as long as the copy runs, however long that is: only a lock whose owner process
    // is gone counts as stale.
    file_->setStaleLockTime(0);
    acquired_ = file_->tryLock(0);
}

QString alreadyRunningText() {
    const char* lines[] = {"Quillbox ya se está ejecutando.",    "",
                           "Presione ALT+TAB para cambiar a ",   "Quillbox ó CTRL+ESC para desplegar",
                           "la lista de tareas y seleccione en", "la lista a Quillbox."};
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

std::unique_ptr<InstanceLock> checkSingleInstance(const std::filesystem::path& prefix) {
    auto lock = std::make_unique<InstanceLock>(prefix);
    if (lock->acquired())
        return lock;
    showMessage(kProgramTitle, alreadyRunningText(), MsgIcon::Stop);
    return nullptr;
}

} // namespace qb
