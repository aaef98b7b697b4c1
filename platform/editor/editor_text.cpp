#include "platform/editor/editor_text.h"

#include "platform/dos/cp1252.h"

namespace editor {

namespace {

std::string withCrLf(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdString();
}

} // namespace

QString decodeText(std::string_view bytes) {
    QString text = QString::fromStdString(dos::cp1252ToUtf8(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

std::optional<std::string> encodeText(const QString& text) {
    return dos::utf8ToCp1252(withCrLf(text));
}

std::string encodeTextLossy(const QString& text) {
    return dos::utf8ToCp1252Lossy(withCrLf(text));
}

} // namespace editor
