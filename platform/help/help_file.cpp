/*
 * Turns the lines of a help file into a list of topics and finds them by context number or
 * keyword. load passes the lines it reads to parse, which walks them once with at most one topic
 * open at a time. The lookups scan topics_ afresh on each call, and the pointers they return lead
 * into that list, so they hold only while the HelpFile lives unchanged.
 */
#include "platform/help/help_file.h"

#include "platform/dos/cp1252.h"

#include <algorithm>

namespace qb {

std::optional<HelpFile> HelpFile::load(const std::filesystem::path& file) {
    auto lines = dos::readTextLines(file);
    if (!lines)
        return std::nullopt;
    return parse(*lines);
}

HelpFile HelpFile::parse(const std::vector<std::string>& lines) {
    HelpFile f;
    HelpTopic* current = nullptr;
    QStringList body;
    // Closes the open topic, dropping blank lines at its end. It must run before the next topic is
    // appended, because the append may move the list's elements and leave current dangling.
    auto finish = [&] {
        if (!current)
            return;
        while (!body.isEmpty() && body.last().trimmed().isEmpty())
            body.removeLast();
        current->body = body.join('\n');
        body.clear();
    };
    for (const std::string& raw : lines) {
        const QString line = QString::fromStdString(raw);
        if (line.startsWith(';'))
            continue;
        if (line.startsWith(QLatin1String(".topic"))) {
            finish();
            // For ".topic 1010 Comprimir archivos" rest is "1010 Comprimir archivos" and blank is
            // 4, giving context 1010 and the title after the blank.
            const QString rest = line.mid(6).trimmed();
            const qsizetype blank = rest.indexOf(' ');
            bool ok = false;
            const int context = (blank < 0 ? rest : rest.left(blank)).toInt(&ok);
            if (!ok) {
                // With no topic open, the lines under a header without a valid number are skipped
                // until the next valid header.
                current = nullptr;
                continue;
            }
            f.topics_.append(
                HelpTopic{context, blank < 0 ? QString() : rest.mid(blank + 1).trimmed(), {}, {}});
            current = &f.topics_.last();
            continue;
        }
        if (!current)
            continue;
        if (line.startsWith(QLatin1String(".keywords"))) {
            for (const QString& k : line.mid(9).split(';', Qt::SkipEmptyParts))
                if (!k.trimmed().isEmpty())
                    current->keywords.append(k.trimmed());
            continue;
        }
        // Leading empty lines of a topic are not part of its text.
        if (body.isEmpty() && line.trimmed().isEmpty())
            continue;
        body.append(line);
    }
    finish();
    return f;
}

const HelpTopic* HelpFile::topic(int context) const {
    for (const HelpTopic& t : topics_)
        if (t.context == context)
            return &t;
    return nullptr;
}

QList<const HelpTopic*> HelpFile::topicsForKeyword(const QString& keyword) const {
    QList<const HelpTopic*> out;
    for (const HelpTopic& t : topics_)
        for (const QString& k : t.keywords)
            if (k.compare(keyword, Qt::CaseInsensitive) == 0) {
                out.append(&t);
                // A topic that lists the keyword twice is still returned once.
                break;
            }
    return out;
}

// Of spellings that differ only in case, the first in file order is kept.
QStringList HelpFile::keywords() const {
    QStringList all;
    for (const HelpTopic& t : topics_)
        for (const QString& k : t.keywords)
            if (!all.contains(k, Qt::CaseInsensitive))
                all.append(k);
    std::sort(all.begin(), all.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return all;
}

QStringList HelpFile::keywordsStartingWith(const QString& partial) const {
    QStringList out;
    for (const QString& k : keywords())
        if (k.startsWith(partial, Qt::CaseInsensitive))
            out.append(k);
    return out;
}

} // namespace qb
