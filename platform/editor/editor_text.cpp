/*
 * Turns file bytes into editor text and back. detectFormat reads encoding, byte-order mark and
 * line end off the bytes; decodeText hands that format out with the text, and encodeText takes it
 * to restore the same form. withLineEnds puts the stored line end back before the text is encoded.
 */
#include "platform/editor/editor_text.h"

#include "platform/dos/cp1252.h"

#include <QStringDecoder>

namespace editor {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Expects "\n" as the only line end; a "\r\n" in the text would come out as "\r\r\n" for CrLf.
std::string withLineEnds(const QString& text, LineEnd end) {
    QString t = text;
    if (end == LineEnd::CrLf)
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    else if (end == LineEnd::Cr)
        t.replace(QChar('\n'), QChar('\r'));
    return t.toStdString();
}

bool validUtf8(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs when its result becomes a string.
    const QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

} // namespace

TextFormat detectFormat(std::string_view bytes) {
    TextFormat f;
    if (bytes.starts_with(kBom)) {
        f.encoding = TextEncoding::Utf8;
        f.byteOrderMark = true;
    } else {
        bool beyondAscii = false;
        for (const char c : bytes)
            beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
        // A lone byte E9 is not valid UTF-8 and leaves Cp1252, while C3 A9 selects Utf8.
        if (beyondAscii && validUtf8(bytes))
            f.encoding = TextEncoding::Utf8;
    }
    if (const auto i = bytes.find_first_of("\r\n"); i != std::string_view::npos) {
        if (bytes[i] == '\n')
            f.lineEnd = LineEnd::Lf;
        else
            f.lineEnd = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return f;
}

QString decodeText(std::string_view bytes, TextFormat* format) {
    const TextFormat f = detectFormat(bytes);
    if (format)
        *format = f;
    if (f.byteOrderMark)
        bytes.remove_prefix(kBom.size());
    QString text = f.encoding == TextEncoding::Utf8
                       ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       : QString::fromStdString(dos::cp1252ToUtf8(bytes));
    // Pairs go first; in the reverse order each CR LF would give two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

std::optional<std::string> encodeText(const QString& text, const TextFormat& format) {
    const std::string utf8 = withLineEnds(text, format.lineEnd);
    if (format.encoding == TextEncoding::Utf8)
        return (format.byteOrderMark ? std::string(kBom) : std::string()) + utf8;
    return dos::utf8ToCp1252(utf8);
}

std::string encodeTextLossy(const QString& text, const TextFormat& format) {
    // For Utf8 encodeText returns a value in every case, so the result can be dereferenced
    // unchecked.
    if (format.encoding == TextEncoding::Utf8)
        return *encodeText(text, format);
    return dos::utf8ToCp1252Lossy(withLineEnds(text, format.lineEnd));
}

} // namespace editor
