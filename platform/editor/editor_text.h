#pragma once
// The text files the editor works on: Windows-1252 bytes with CR LF line ends on disk, Unicode text
// with "\n" line ends in the editor.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace editor {

// Windows-1252 bytes to text; CR LF, a lone LF and a lone CR each become "\n".
QString decodeText(std::string_view bytes);
// Text to Windows-1252 bytes with CR LF line ends; nothing when a character has no Windows-1252 form.
std::optional<std::string> encodeText(const QString& text);
// As encodeText, with '?' for each character that has no Windows-1252 form.
std::string encodeTextLossy(const QString& text);

} // namespace editor
