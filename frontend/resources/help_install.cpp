/*
 * Installs the bundled help text in the DOS world, reading it from a Qt resource and splitting it
 * into lines for the text writer.
 */
#include "frontend/resources/help_install.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"

#include <QFile>

#include <string>
#include <vector>

namespace qb {

QByteArray shippedHelpText() {
    QFile f(QStringLiteral(":/quillbox/quillbox.hlp"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool installHelpFile(const dos::World& world) {
    auto host = world.toHost(std::string(dos::kAppDir) + "\\QUILLBOX.HLP");
    if (!host)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(host.value(), ec))
        return true;
    const QByteArray text = shippedHelpText();
    if (text.isEmpty())
        return false;
    std::vector<std::string> lines;
    for (const QByteArray& line : text.split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString());
    // Text that ends in a newline splits into one extra empty piece: "a\r\nb\r\n" gives "a", "b"
    // and "", and the last is dropped.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return dos::writeTextLines(host.value(), lines);
}

} // namespace qb
