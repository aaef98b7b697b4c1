#pragma once
// The text files the editor works on: Windows-1252 (DOS text) or UTF-8 bytes on disk with CR LF, LF or
// CR line ends, Unicode text with "\n" line ends in the editor. A file is saved in the form it was read
// in; a new file is Windows-1252 with CR LF.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace editor {

enum class TextEncoding { Cp1252, Utf8 };
enum class LineEnd { CrLf, Lf, Cr };

// How a file's text is stored.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Cp1252;
    LineEnd lineEnd = LineEnd::CrLf;
    bool byteOrderMark = false; // UTF-8 only: the file starts with EF BB BF
    bool operator==(const TextFormat&) const = default;
};

// The form of a file: UTF-8 when its bytes are valid UTF-8 with at least one character beyond ASCII
// (or a byte-order mark), otherwise Windows-1252; the line end is the first one found (CR LF when
// there is none).
TextFormat detectFormat(std::string_view bytes);
// Bytes to text in the form detectFormat finds (into format when given); CR LF, a lone LF and a lone CR
// each become "\n".
QString decodeText(std::string_view bytes, TextFormat* format = nullptr);
// Text to bytes in a form; nothing when a character has no Windows-1252 form (UTF-8 holds them all).
std::optional<std::string> encodeText(const QString& text, const TextFormat& format = {});
// As encodeText, with '?' for each character that has no Windows-1252 form.
std::string encodeTextLossy(const QString& text, const TextFormat& format = {});

} // namespace editor
