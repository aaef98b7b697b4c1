/*
 * Implements MainWindowApi over public fields that a test fills beforehand and reads afterwards.
 * Queries return the fields as they are, and actions either record the call or change an index or
 * the state. Nothing is kept in step automatically: a test that changes list1 must also adjust
 * selected and currentIndex.
 */
#pragma once
// A main window without a window: the lists, Usar and the status bar as plain data, for tests of the
// gate and of the archive commands.
#include "frontend/ui/main_window_api.h"
#include "platform/dos/dos_world.h"

#include <QStringList>

#include <vector>

namespace qbtest {

// Holds references to the World and, with the second constructor, to the state, so both must
// outlive the window. What the tested code writes to them is visible to the test at once.
class FakeMainWindow : public qb::MainWindowApi {
public:
    explicit FakeMainWindow(dos::World& world) : state_(own_), world_(world) {}
    // A window over a state the test owns (a job fixture's state, for example).
    FakeMainWindow(dos::World& world, qb::QuillboxState& state) : state_(state), world_(world) {}

    qb::QuillboxState& state() override { return state_; }
    dos::World& world() override { return world_; }
    // There is no widget here, so callers must accept a null parent.
    QWidget* dialogParent() override { return nullptr; }

    QString dirPath() const override { return dir; }
    void setDirPath(const QString& dosPath) override { dir = dosPath; }
    QStringList driveEntries() const override { return drives; }
    QString currentDriveEntry() const override { return currentDrive; }

    QStringList list1Items() const override { return list1; }
    QList<int> list1SelectedRows() const override { return selected; }
    int list1CurrentIndex() const override { return currentIndex; }
    QStringList list3Items() const override { return list3; }
    QList<int> list3SelectedRows() const override { return list3Selected; }
    int list3CurrentIndex() const override { return list3Index; }
    QString searchPattern() const override { return pattern; }

    QList<qb::Archiver> usarEntries() const override { return usar; }
    std::optional<qb::Archiver> usarCurrent() const override {
        // The default index 0 is out of range while usar is empty, so a fresh window has no
        // current archiver.
        if (usarIndex >= 0 && usarIndex < usar.size())
            return usar[usarIndex];
        return std::nullopt;
    }
    void selectUsarEntry(qb::Archiver a) override {
        // indexOf gives -1 for an archiver that is not listed; then neither the index nor
        // compressorName changes.
        const int i = static_cast<int>(usar.indexOf(a));
        if (i < 0)
            return;
        usarIndex = i;
        state_.compressorName = usar[i];
    }

    void showStatus(const QString& text) override { statusTexts.push_back(text); }
    void refreshFileList() override { ++refreshes; }
    void refreshCompressorChooser() override {}
    void showHelpTopic(int contextId) override { helpTopics.push_back(contextId); }
    // The fake has no browser to switch: a collection only sets the mode.
    void applyCollection(const QStringList& collected, const QString&) override {
        // An empty collection switches the mode off, just as restoreList does.
        state_.multiDirMode = !collected.isEmpty();
    }
    void restoreList() override { state_.multiDirMode = false; }

    QString dir = QStringLiteral("c:\\docs");
    QStringList drives{QStringLiteral("c: [DRIVE_C]")};
    QString currentDrive = QStringLiteral("c: [DRIVE_C]");
    QStringList list1;
    QList<int> selected;
    // -1 means no current row. It is independent of selected, so a test can have a selected file
    // without a current one.
    int currentIndex = -1;
    QStringList list3;
    QList<int> list3Selected;
    int list3Index = -1;
    QString pattern = QStringLiteral("*.*");
    QList<qb::Archiver> usar;
    int usarIndex = 0;
    std::vector<QString> statusTexts;
    std::vector<int> helpTopics;
    int refreshes = 0;

private:
    // Backs state_ only with the one-argument constructor. It is declared before state_, and so is
    // built before that reference is bound to it.
    qb::QuillboxState own_;
    qb::QuillboxState& state_;
    dos::World& world_;
};

} // namespace qbtest
