/*
 * Shows help topics in a window with a way back, offers a keyword search, and turns help commands
 * into calls on one shared viewer. For a command that needs a file, winHelp makes sure a viewer
 * exists, loads the file, then calls showTopic, showKeyword or search. The last two reach
 * showTopic once a topic is settled; it looks the topic up, updates the history and renders
 * through showText. Without a loaded help_ these three return false and show nothing.
 * shownContext_ is -1 when there is no topic to come back to, which keeps such a state out of
 * history_.
 */
#include "platform/help/help_viewer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qb {

namespace {

const char* kHelpOnHelpTitle = "Cómo usar la ayuda";
const char* kHelpOnHelpText =
    "La ayuda de Quillbox muestra un tema a la vez.\n\n"
    "Contenido: vuelve al índice de materias.\n"
    "Buscar: escriba las primeras letras de una palabra clave, elija la palabra en la lista y luego el "
    "tema que desea ver.\n"
    "Atrás: vuelve al tema mostrado antes.\n\n"
    "En cualquier ventana de Quillbox, la tecla F1 abre la ayuda del tema de esa ventana; en un menú "
    "abierto, la del comando resaltado.";

// A reference to another topic, "{#1010 Comprimir archivos}", becomes a link to it ("topic:1010").
QString withTopicLinks(const QString& escaped) {
    // Works on text already escaped for HTML: escaping leaves the braces and the # alone, so the
    // pattern still matches. Linking before escaping would turn the added tags into visible text.
    static const QRegularExpression ref(QStringLiteral("\\{#(\\d+) ([^}]+)\\}"));
    QString out = escaped;
    out.replace(ref, QStringLiteral("<a href=\"topic:\\1\">\\2</a>"));
    return out;
}

// An empty line starts a new paragraph and a single line end becomes a line break: "a\nb\n\nc"
// gives two paragraphs, the first broken after a.
QString html(const QString& title, const QString& body) {
    QString out = QStringLiteral("<h3>") + title.toHtmlEscaped() + QStringLiteral("</h3>");
    for (const QString& para : body.split(QStringLiteral("\n\n")))
        out += QStringLiteral("<p>") +
               withTopicLinks(para.toHtmlEscaped()).replace('\n', QStringLiteral("<br>")) +
               QStringLiteral("</p>");
    return out;
}

} // namespace

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Ayuda de Quillbox"));
    // Closing the window destroys it, so the engine holds it through a QPointer, which then turns
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contenido"), this);
    auto* find = new QPushButton(QStringLiteral("&Buscar"), this);
    backButton_ = new QPushButton(QStringLiteral("&Atrás"), this);
    auto* close = new QPushButton(QStringLiteral("&Salir"), this);
    for (QPushButton* b : {contents, find, backButton_, close})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    text_ = new QTextBrowser(this);
    // Links between topics open the topic in this viewer; nothing else is followed.
    text_->setOpenLinks(false);
    // A link "topic:1010" arrives with scheme "topic" and path "1010"; other schemes and paths
    // that are not numbers are ignored.
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        const int context = url.path().toInt(&ok);
        if (url.scheme() == QLatin1String("topic") && ok)
            showTopic(context);
    });
    layout->addWidget(text_, 1);
    resize(520, 420);
    backButton_->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(1); });
    connect(find, &QPushButton::clicked, this, [this] { search(QString()); });
    connect(backButton_, &QPushButton::clicked, this, &HelpViewer::back);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

bool HelpViewer::setFile(const std::filesystem::path& file) {
    file_ = file;
    // The file is read again on every call. A failed read leaves help_ empty, dropping the file
    // loaded before.
    help_ = HelpFile::load(file);
    if (!help_) {
        showText(QStringLiteral("Ayuda de Quillbox"),
                 QStringLiteral("No se puede abrir el archivo de ayuda ") +
                     QString::fromStdString(file.string()) + '.');
        return false;
    }
    return true;
}

void HelpViewer::showText(const QString& title, const QString& body) {
    shownTitle_ = title;
    text_->setHtml(html(title, body));
    show();
    raise();
    activateWindow();
}

QString HelpViewer::shownText() const {
    return text_->toPlainText();
}

bool HelpViewer::showTopic(int context) {
    if (!help_)
        return false;
    const HelpTopic* t = help_->topic(context);
    if (!t) {
        showText(QStringLiteral("Ayuda de Quillbox"), QStringLiteral("El tema de ayuda ") +
                                                          QString::number(context) +
                                                          QStringLiteral(" no existe."));
        return false;
    }
    // Showing the same topic again adds no step. After topics 1, 1010 and 1020 the history is 1,
    // 1010.
    if (shownContext_ >= 0 && shownContext_ != context)
        history_.append(shownContext_);
    backButton_->setEnabled(!history_.isEmpty());
    shownContext_ = context;
    showText(t->title, t->body);
    return true;
}

bool HelpViewer::showKeyword(const QString& keyword) {
    if (!help_)
        return false;
    const QList<const HelpTopic*> topics = help_->topicsForKeyword(keyword);
    // No match goes to the search as well, just as several do.
    if (topics.size() == 1)
        return showTopic(topics.first()->context);
    return search(keyword);
}

bool HelpViewer::search(const QString& partial) {
    if (!help_)
        return false;
    // A new viewer has not been shown yet when a search is its first command. It stays open if the
    // search is cancelled.
    show();
    // The dialog keeps a reference to the loaded file, so help_ must not be replaced while exec
    // runs.
    HelpSearchDialog dialog(*help_, partial, this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenContext() < 0)
        return false;
    return showTopic(dialog.chosenContext());
}

void HelpViewer::showHelpOnHelp() {
    // The help on help never enters the history itself: from 1010 through it to 1020, going back
    // leads to 1010.
    if (shownContext_ >= 0)
        history_.append(shownContext_);
    backButton_->setEnabled(!history_.isEmpty());
    shownContext_ = -1;
    showText(QString::fromUtf8(kHelpOnHelpTitle), QString::fromUtf8(kHelpOnHelpText));
}

void HelpViewer::back() {
    if (history_.isEmpty())
        return;
    const int context = history_.takeLast();
    // Keeps showTopic from putting the topic being left into the history, which would make going
    // back alternate between two topics.
    shownContext_ = -1;
    showTopic(context);
    // Needed when showTopic fails, since it then returns before updating the button.
    backButton_->setEnabled(!history_.isEmpty());
}

HelpSearchDialog::HelpSearchDialog(const HelpFile& help, const QString& partial, QWidget* parent)
    : QDialog(parent), help_(help), edit_(new QLineEdit(partial, this)), keywords_(new QListWidget(this)),
      topics_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Buscar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Escriba una palabra o selecciónela de la lista:"), this));
    layout->addWidget(edit_);
    layout->addWidget(keywords_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Temas encontrados:"), this));
    layout->addWidget(topics_, 1);
    auto* box = new QDialogButtonBox(this);
    QPushButton* showButton = box->addButton(QStringLiteral("&Mostrar"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    // Both connections must stand before the first fillKeywords at the end, whose row selection
    // fills the topic list through the second one.
    connect(edit_, &QLineEdit::textChanged, this, &HelpSearchDialog::fillKeywords);
    connect(keywords_, &QListWidget::currentRowChanged, this, &HelpSearchDialog::fillTopics);
    // Takes the current topic, or the first when none is current. With an empty topic list the
    // dialog stays open.
    auto accept = [this] {
        QListWidgetItem* it = topics_->currentItem();
        if (!it && topics_->count() > 0)
            it = topics_->item(0);
        if (!it)
            return;
        chosen_ = it->data(Qt::UserRole).toInt();
        // Qualified because a plain accept would name the lambda here.
        QDialog::accept();
    };
    connect(showButton, &QPushButton::clicked, this, accept);
    connect(topics_, &QListWidget::itemDoubleClicked, this, accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fillKeywords();
}

void HelpSearchDialog::fillKeywords() {
    keywords_->clear();
    keywords_->addItems(help_.keywordsStartingWith(edit_->text()));
    // Selecting the first keyword triggers fillTopics. With no keyword to select, the topics of
    // the previous one are removed here instead.
    if (keywords_->count() > 0)
        keywords_->setCurrentRow(0);
    else
        topics_->clear();
}

void HelpSearchDialog::fillTopics() {
    topics_->clear();
    QListWidgetItem* k = keywords_->currentItem();
    if (!k)
        return;
    for (const HelpTopic* t : help_.topicsForKeyword(k->text())) {
        // Passing the list as parent adds the item and gives the list ownership. The context
        // number travels with it, so topics with equal titles stay distinct.
        auto* it = new QListWidgetItem(t->title, topics_);
        it->setData(Qt::UserRole, t->context);
    }
    if (topics_->count() > 0)
        topics_->setCurrentRow(0);
}

// The owner counts only when a viewer is created; later calls keep the first one. As the viewer's
// parent, that owner also destroys it.
HelpViewer* HelpEngine::ensureViewer(QWidget* owner) {
    if (!viewer_)
        viewer_ = new HelpViewer(owner);
    return viewer_;
}

bool HelpEngine::winHelp(QWidget* owner, const std::filesystem::path& file, HelpCommand command, int context,
                         const QString& key) {
    switch (command) {
    case HelpCommand::Quit:
        // A viewer on another file stays open, and so does one that has only shown the help on
        // help, as its path is still empty. The command succeeds either way.
        if (viewer_ && viewer_->file() == file)
            viewer_->close();
        return true;
    case HelpCommand::HelpOnHelp:
        ensureViewer(owner)->showHelpOnHelp();
        return true;
    case HelpCommand::Context:
        // When the file cannot be read, showTopic is not called and the message from setFile stays
        // on show.
        return ensureViewer(owner)->setFile(file) && viewer_->showTopic(context);
    case HelpCommand::Key:
        return ensureViewer(owner)->setFile(file) && viewer_->showKeyword(key);
    case HelpCommand::PartialKey:
        return ensureViewer(owner)->setFile(file) && viewer_->search(key);
    }
    // Reached only by a value outside the enumerators.
    return false;
}

HelpEngine& HelpEngine::instance() {
    static HelpEngine engine;
    return engine;
}

} // namespace qb
