#include "frontend/core/path_checks.h"

#include "frontend/core/messages.h"
#include "platform/dos/dos_world.h"

namespace qb {

const QString kAllowedNameChars =
    QString::fromUtf8("!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~.üäöÄÖÜß");

bool isAllowedNameChar(QChar c) {
    return kAllowedNameChars.contains(c.toUpper());
}

namespace {

// One component between two backslashes: allowed characters only, and the 8.3 shape.
bool componentOk(QStringView comp) {
    for (QChar c : comp)
        if (!isAllowedNameChar(c))
            return false;
    const qsizetype n = comp.size();
    const qsizetype dot = comp.indexOf(u'.'); // 0-based, -1 when none
    if (dot < 0)
        return n <= 8;
    const qsizetype p = dot + 1; // 1-based position of the dot
    if (p > 9 || n > p + 3)
        return false;
    return comp.indexOf(u'.', dot + 1) < 0;
}

} // namespace

bool validatePath(QString path, const QString& drive, dos::World& world) {
    // Only blanks around a typed path are dropped; a tab or a line end in it is a character DOS cannot
    // hold, and the path is refused below.
    qsizetype from = 0;
    qsizetype to = path.size();
    while (from < to && path[from] == u' ')
        ++from;
    while (to > from && path[to - 1] == u' ')
        --to;
    path = path.mid(from, to - from);
    if (!drive.endsWith(u':') || drive.size() != 2) {
        showMessage(kMessageTitle, badDriveMessageText(drive), MsgIcon::Information);
        return false;
    }
    if (path.startsWith(u'\\'))
        path.prepend(drive);

    // The probe: the path must name something the world can resolve (a usable drive, names DOS can
    // hold). Whether anything exists there does not matter: the destination may be new.
    if (!world.toHost(path.toStdString()))
        return false;

    if (path.contains(u'*') || path.contains(u'?') || path.contains(u' '))
        return false;
    if (path.size() < 2 || path[1] != u':')
        return false;
    if (path.size() > 2 && path[2] != u'\\')
        path.insert(2, u'\\');

    const QChar letter = path[0];
    if (letter.unicode() >= 128)
        return false;
    const char dosLetter = static_cast<char>(letter.unicode());
    if (world.drives().state(dosLetter) != dos::DriveState::Ready)
        return false;
    if (world.setCurrentDrive(dosLetter) != dos::Err::None)
        return false;

    if (!path.endsWith(u'\\'))
        path.append(u'\\');
    if (path.size() == 3 && path.endsWith(QLatin1String(":\\")))
        return true;
    if (path.contains(QLatin1String("\\\\")))
        return false;

    // Components run from after the backslash at index 2 to each following backslash.
    qsizetype start = 3;
    while (start < path.size()) {
        const qsizetype end = path.indexOf(u'\\', start);
        if (!componentOk(QStringView(path).mid(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

QString addBackslash(const QString& path) {
    if (path.endsWith(u'\\'))
        return path;
    return path + u'\\';
}

QString dirPart(const QString& fullName) {
    const qsizetype i = fullName.lastIndexOf(u'\\');
    return i < 0 ? QString() : fullName.left(i + 1);
}

QString namePart(const QString& fullName) {
    const qsizetype i = fullName.lastIndexOf(u'\\');
    return i < 0 ? fullName : fullName.mid(i + 1);
}

QString badDriveMessageText(const QString& drive) {
    return QStringLiteral("Error al digitar el path de la unidad especificada.") + u'"' + drive + u'"' +
           QStringLiteral(".  Debe ser la letra de la unidad y \":\".  Por ejemplo, \"C:\", \"D:\"...");
}

QString driveNotReadyText(const QString& drive) {
    return QStringLiteral("La unidad ") + drive + QString::fromUtf8(" no está preparada");
}

void showDriveNotReady(const QString& drive) {
    showMessage(kMessageTitle, driveNotReadyText(drive), MsgIcon::Exclamation);
}

} // namespace qb
