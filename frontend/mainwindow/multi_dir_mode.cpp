#include "frontend/mainwindow/multi_dir_mode.h"

#include "frontend/core/path_checks.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/list_box.h"

#include <QAction>
#include <QCheckBox>

namespace qb {

namespace {

// A control out of the tab order cannot take the focus with Tab (nor with a click while disabled).
void setTabStop(QWidget* w, bool on) {
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void showNormalBrowser(WinJob& w, bool normal) {
    w.Dir1->setEnabled(normal);
    setTabStop(w.Dir1, normal);
    if (normal)
        // Dir1 comes first in the browser's tab order again, where List3 stood.
        QWidget::setTabOrder(w.Dir1, w.List1);
    w.List1->setEnabled(normal);
    setTabStop(w.List1, normal);
    w.List3->setVisible(!normal);
    setTabStop(w.List3, !normal);
}

} // namespace

QString normalModeCaption(const QString& dirPath, const QString& pattern) {
    return QStringLiteral("Quillbox-[") + addBackslash(dirPath) + pattern + ']';
}

QString multipleSelectionCaption() {
    return QString::fromUtf8("Quillbox-[Selección múltiple de archivos]");
}

void applyCollection(WinJob& w, const QStringList& collected, const QString& pattern) {
    const bool multi = !collected.isEmpty();
    showNormalBrowser(w, !multi);
    w.state().multiDirMode = multi;
    w.setRestaurarVisible(multi);
    w.List3->clear();
    QAction* resetSearch = w.toolbar2Action(1);
    if (!multi) {
        w.Restaurar->setChecked(false);
        w.setSelectionMode(0);
        w.setCaption(normalModeCaption(w.dirPath(), pattern));
        resetSearch->setEnabled(w.searchPattern() != QStringLiteral("*.*"));
        return;
    }
    w.List3->addItems(collected);
    w.List3->setListIndex(0);
    w.List3->setSelected(0, true);
    w.setCaption(multipleSelectionCaption());
    resetSearch->setEnabled(false);
    w.setSelectionMode(1);
}

void keepCollectionMode(WinJob& w) {
    if (!w.state().multiDirMode)
        return;
    showNormalBrowser(w, false);
    w.setCaption(multipleSelectionCaption());
    w.toolbar2Action(1)->setEnabled(false);
    w.setSelectionMode(1);
}

void restoreList(WinJob& w) {
    showNormalBrowser(w, true);
    w.setRestaurarVisible(false);
    w.Restaurar->setChecked(false);
    w.List3->clear();
    w.List3->setListIndex(-1);
    w.state().multiDirMode = false;
    w.refreshFileList();
    w.setSelectionMode(0);
}

} // namespace qb
