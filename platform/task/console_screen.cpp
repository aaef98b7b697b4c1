#include "platform/task/console_screen.h"

#include <array>

namespace qb {

namespace {

// Code page 850: the control bytes' glyphs (as the display adapter drew them), then 0x80-0xFF.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

} // namespace

char16_t cp850Glyph(unsigned char byte) {
    if (byte < 0x20)
        return kLow[byte];
    if (byte == 0x7F)
        return 0x2302; // ⌂
    if (byte >= 0x80)
        return kHigh[byte - 0x80];
    return byte;
}

QByteArray toCp850(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes += static_cast<char>(u);
            continue;
        }
        char out = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] == u) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        bytes += out;
    }
    return bytes;
}

std::optional<int> progressShown(const QString& line) {
    constexpr int kMinBar = 5;
    const auto isCell = [](QChar c) {
        return (c.unicode() >= 0x2591 && c.unicode() <= 0x2593) || c.unicode() == 0x2588;
    };
    for (qsizetype i = 0; i < line.size();) {
        if (!isCell(line[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        int full = 0;
        for (; end < line.size() && isCell(line[end]); ++end)
            full += line[end].unicode() == 0x2588 ? 1 : 0;
        if (end - i >= kMinBar)
            return static_cast<int>(full * 100 / (end - i));
        i = end;
    }
    std::optional<int> percent;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'%' || i == 0 || !line[i - 1].isDigit())
            continue;
        qsizetype start = i;
        while (start > 0 && line[start - 1].isDigit() && i - start < 3)
            --start;
        if (start > 0 && line[start - 1].isDigit())
            continue; // more than three digits: not a percentage
        const int value = line.mid(start, i - start).toInt();
        if (value <= 100)
            percent = value;
    }
    return percent;
}

ConsoleScreen::ConsoleScreen(int keptLines) : keptLines_(keptLines < 1 ? 1 : keptLines) {}

void ConsoleScreen::put(char16_t glyph) {
    if (column_ < current_.size())
        current_[column_] = QChar(glyph);
    else
        current_ += QChar(glyph);
    changed_ = true;
    // As on the DOS screen, the cursor leaves the last column for the start of the next line at once:
    // a line of exactly 80 characters followed by CR LF leaves an empty line below it.
    if (++column_ == kColumns)
        newLine();
}

void ConsoleScreen::newLine() {
    lines_.push_back(current_);
    newSinceTake_.push_back(current_);
    if (static_cast<int>(lines_.size()) > keptLines_)
        lines_.pop_front();
    if (newSinceTake_.size() > keptLines_)
        newSinceTake_.removeFirst();
    current_.clear();
    column_ = 0;
    changed_ = true;
}

void ConsoleScreen::control(unsigned char byte) {
    switch (byte) {
    case '\r':
        column_ = 0;
        return;
    case '\n':
        // A line feed alone starts the next line at its first column too: host programs end lines with
        // it alone, and a staircase of their lines would help nobody.
        newLine();
        return;
    case '\b':
        // Back one column on the cursor's line; what stands there stays until it is overwritten.
        if (column_ > 0)
            --column_;
        return;
    case '\t':
        do
            put(u' ');
        while (column_ % kTabWidth != 0);
        return;
    case 0x07: // the bell
    case 0x1A: // Ctrl-Z, the end of a DOS text file (TYPE stopped there)
        return;
    default:
        put(cp850Glyph(byte));
    }
}

void ConsoleScreen::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            control(byte);
        else
            put(cp850Glyph(byte));
    }
}

void ConsoleScreen::feedText(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n')
            newLine();
        else if (c != u'\r')
            put(c.unicode());
    }
}

QString ConsoleScreen::text() const {
    QString all;
    for (const QString& l : lines_) {
        all += l;
        all += u'\n';
    }
    return all + current_;
}

ConsoleScreen::Changes ConsoleScreen::takeChanges() {
    Changes c;
    c.any = changed_;
    c.newLines.swap(newSinceTake_);
    c.current = current_;
    changed_ = false;
    return c;
}

} // namespace qb
