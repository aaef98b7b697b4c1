#pragma once
// What a DOS program's output looks like on a DOS console, computed from the bytes it wrote: 80 columns
// that wrap, every byte a glyph of code page 850 (the DOS world's code page: box drawing and the shade
// cells ░ ▒ ▓ █ included, and the glyphs of the control bytes the console does not act on; ESC too, as
// DOS showed it without an ANSI driver), carriage return and backspace moving the cursor on its line,
// tab stops every 8 columns, BEL and Ctrl-Z not shown. The screen keeps the lines that scrolled up (up to a
// bound) and the line the cursor is on. No widget is involved: the DOS box shows what this computes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <string_view>

namespace qb {

// The glyph DOS showed for a byte of code page 850 (0x00 is a blank).
char16_t cp850Glyph(unsigned char byte);
// Text in code page 850 (what a key typed at the DOS console sends); a character the code page lacks
// becomes '?'. Line feeds and other control characters pass as they are.
QByteArray toCp850(const QString& text);

// The progress a program shows on the cursor's line, in percent: a bar of shade cells (at least five of
// ░ ▒ ▓ █ in a row; the full cells █ are the part done) or, failing that, the last "N%" (0 to 100) on
// the line. Nothing when the line shows neither.
std::optional<int> progressShown(const QString& line);

class ConsoleScreen {
public:
    static constexpr int kColumns = 80;
    static constexpr int kTabWidth = 8;

    explicit ConsoleScreen(int keptLines = 4000);

    // Applies bytes the program wrote (one byte is one character, so any chunking gives the same screen).
    void feed(std::string_view bytes);
    // Text that is already Unicode (the box's own closing line): each character is written as a glyph,
    // a line feed starts a new line.
    void feedText(const QString& text);

    // Lines that scrolled up, oldest first (at most the kept number), and the cursor's line.
    const std::deque<QString>& scrolledLines() const { return lines_; }
    const QString& currentLine() const { return current_; }
    int cursorColumn() const { return column_; }
    // All kept lines and the current one, joined by '\n'.
    QString text() const;

    // What changed since the last call: the lines that scrolled up meanwhile (at most the kept number)
    // and the cursor's line as it is now. A view replaces its last line with these.
    struct Changes {
        QStringList newLines;
        QString current;
        bool any = false;
    };
    Changes takeChanges();

private:
    void put(char16_t glyph);
    void newLine();
    void control(unsigned char byte);

    int keptLines_;
    std::deque<QString> lines_;
    QString current_;
    int column_ = 0;
    QStringList newSinceTake_;
    bool changed_ = false;
};

} // namespace qb
