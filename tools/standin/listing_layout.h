#pragma once
// Listing lines in fixed layouts.
//
// Quillbox cuts a listing by line and column: it skips a fixed number of header lines and trailer lines
// and takes the member name from fixed character positions; the list window splices size, packed size,
// ratio and date out of fixed columns too. Each stand-in keeps one table of Columns for its listing and
// builds every member line with ListingLine, so a field lands exactly where the cut reads it.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class Align { Left, Right };

// A field of a listing line: 1-based position of its first character and its width in characters.
struct Column {
    int first = 1;
    int width = 0;
    Align align = Align::Left;
    int last() const { return first + width - 1; }
};

// The shape of one listing: how many lines stand before the first member line and after the last.
struct ListingShape {
    int headerLines = 0;
    int trailerLines = 0;
};

// One listing line, built field by field. Text is UTF-8; positions count characters, not bytes.
class ListingLine {
public:
    // Writes text into the column: padded with blanks to the width (on the right for Left, on the left for
    // Right), cut to the width when longer. Characters between fields stay blank.
    ListingLine& put(const Column& column, std::string_view text);
    // Writes text starting at a 1-based position, as long as it is.
    ListingLine& at(int first, std::string_view text);
    // The line without trailing blanks.
    std::string text() const;

private:
    // One UTF-8 character per cell (a listing line has many fields and a listing many lines: no heap
    // block per character).
    struct Cell {
        char bytes[4] = {' ', 0, 0, 0};
        std::uint8_t size = 1;
        bool blank() const { return size == 1 && bytes[0] == ' '; }
    };
    static std::vector<Cell> cells(std::string_view utf8);
    std::vector<Cell> chars_;
};

// The characters first..last (1-based, inclusive) of a line, as Quillbox cuts a name out of a listing
// line: a shorter line gives what is there. For tests of the layouts and for programs that read listings.
std::string cut(std::string_view line, int first, int last);

// Makes the local time zone fixed for the rest of the run (TZ set to the zone in effect when it is not
// set), so that every mktime does not look at /etc/localtime again: a library that converts a DOS time of
// each of 100,000 members with mktime otherwise spends most of a listing in that look-up. The zone is the
// same one.
void keepLocalTimeZone();

// Field texts in the forms DOS archivers print.
// "dd-mm-yy" (separator as given) of a host time in local time.
std::string dateDdMmYy(std::time_t t, char separator = '-');
// "hh:mm" and "hh:mm:ss" of a host time in local time.
std::string timeHhMm(std::time_t t);
std::string timeHhMmSs(std::time_t t);
// part as a whole percentage of whole, rounded down, "0%" when whole is 0 (the packed-size ratio). With
// the sign ("63%") or without.
std::string percent(std::uint64_t part, std::uint64_t whole, bool withSign = true);

} // namespace standin
