#pragma once
// The help file format of Quillbox: plain Windows-1252 text, one topic per context number.
//
//   ; a comment line
//   .topic 1010 Comprimir archivos
//   .keywords Comprimir; Archivo comprimido
//   Text of the topic, as many lines as needed. An empty line separates paragraphs.
//   .topic 1020 Descomprimir
//   ...
//
// A line beginning with ".topic" starts a topic (context number, then its title); ".keywords" lists
// the topic's keywords separated by ";". Lines before the first topic are ignored. In a topic's text,
// "{#1010 Comprimir archivos}" is a reference to topic 1010 that the viewer shows as a link.
#include <QList>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qb {

struct HelpTopic {
    int context = 0;
    QString title;
    QStringList keywords;
    QString body; // lines joined by "\n"
};

class HelpFile {
public:
    // Reads a help file; nothing when it cannot be read.
    static std::optional<HelpFile> load(const std::filesystem::path& file);
    // Parses the UTF-8 lines of a help file.
    static HelpFile parse(const std::vector<std::string>& lines);

    const QList<HelpTopic>& topics() const { return topics_; }
    // The topic of a context number (the first one when a number is used twice), or nullptr.
    const HelpTopic* topic(int context) const;
    // The topics carrying a keyword (compared without regard to case).
    QList<const HelpTopic*> topicsForKeyword(const QString& keyword) const;
    // Every keyword once, sorted without regard to case.
    QStringList keywords() const;
    // The keywords that begin with a partial keyword (all of them for an empty one).
    QStringList keywordsStartingWith(const QString& partial) const;

private:
    QList<HelpTopic> topics_;
};

} // namespace qb
