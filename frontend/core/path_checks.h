#pragma once
// Checks of destination directories typed by the user, the small path splitters every dialog uses,
// and the drive messages.
#include <QString>
#include <QStringView>

namespace dos {
class World;
}

namespace qb {

// The characters a DOS name component may hold, after upper-casing (Windows-1252).
extern const QString kAllowedNameChars;
// True when the character, upper-cased, may appear in a DOS name component.
bool isAllowedNameChar(QChar c);

// Checks and completes a destination directory. `drive` is what the caller takes for the drive
// (the first two characters of the typed text). Shows a message only when the drive is malformed;
// every other rejection is silent. Probes the drive and the name through the world and makes the
// path's drive the current drive of the world (left changed, also when a later step rejects).
bool validatePath(QString path, const QString& drive, dos::World& world);

// The path with a trailing "\" ("\" for an empty path).
QString addBackslash(const QString& path);
// Up to and including the last "\"; empty when there is none.
QString dirPart(const QString& fullName);
// After the last "\"; the whole name when there is none.
QString namePart(const QString& fullName);

// The text of the malformed-drive message.
QString badDriveMessageText(const QString& drive);
// "La unidad " + drive + " no está preparada".
QString driveNotReadyText(const QString& drive);
// Shows the drive-not-ready message (exclamation icon, title "Quillbox").
void showDriveNotReady(const QString& drive);

} // namespace qb
