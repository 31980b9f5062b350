// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "carnet_window/family.h"

#include "carnet/carnet_reader.h"
#include "carnet/location.h"
#include "carnet/parent_code.h"
#include "carnet/profiles.h"
#include "carnet_window/carnet_window.h"
#include "carnet_window/parent_gate.h"
#include "carnet_window/revision_panel.h"
#include "services/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <termios.h>
#include <unistd.h>

namespace {

// Finds the carnets of the children kept on this computer, runs the dialog that manages those
// children, and opens the window on their carnets. Without a profile store, or without children in
// it, the window falls back on the account's own carnet. Each change in the panel takes the same
// path: the parent gate first, then the questions, then the store or the code, then a refresh of
// what is shown. The questions are callbacks, so the panel's logic does not depend on real
// dialogs. The last two functions ask for the parent code before a carnet is opened or a CSV
// written, one through the gate, the other on the terminal.
std::optional<ProfileStore> storeOf(SettingsStore &settings, const QString &appName)
{
    // The profiles' places are worked out from the ini store, so any other kind of SettingsStore
    // has no profiles.
    auto *ini = dynamic_cast<IniSettingsStore *>(&settings);
    if (!ini || !ProfileStore::enabled(settings, appName))
        return std::nullopt;
    return ProfileStore(ProfilePlaces::desktop(*ini, appName), appName);
}

QIcon childIcon(const QString &picture) { return QIcon(QStringLiteral(":/assets/enfants/%1.svg").arg(picture)); }

} // namespace

// A named child gives a list of one file, an empty name the files of all the children. No store,
// an unknown name and a store without children all give nullopt, so a list that is returned is
// never empty.
std::optional<QStringList> familyCarnets(SettingsStore &settings, const QString &appName, const QString &child)
{
    const std::optional<ProfileStore> store = storeOf(settings, appName);
    if (!store)
        return std::nullopt;
    if (!child.isEmpty()) {
        if (const std::optional<ChildProfile> found = store->find(child))
            return QStringList{found->carnetFile()};
        return std::nullopt;
    }
    QStringList files;
    for (const ChildProfile &profile : store->children())
        files << profile.carnetFile();
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

// Returns the message to show, or an empty string when there is nothing to object to. An empty
// name means no child was asked for; where there is no store, any other name is unknown.
QString unknownChild(SettingsStore &settings, const QString &appName, const QString &child)
{
    if (child.isEmpty())
        return {};
    const std::optional<ProfileStore> store = storeOf(settings, appName);
    if (store && store->find(child))
        return {};
    return QStringLiteral("aucun enfant ne s'appelle « %1 »").arg(child);
}

// ---- the panel

FamilyPanel::Questions FamilyPanel::Questions::dialogs()
{
    Questions questions;
    questions.editChild = [](QWidget *parent, const QString &title, const QString &name,
                             const QString &picture) -> std::optional<std::pair<QString, QString>> {
        QDialog dialog(parent);
        dialog.setWindowTitle(title);
        auto *nameBox = new QLineEdit(name, &dialog);
        nameBox->setMaxLength(ProfileStore::MaxNameLength);
        auto *pictures = new QComboBox(&dialog);
        pictures->setIconSize(QSize(32, 32));
        // The item shows the picture's readable name and carries its identifier as data, which is
        // what the caller gets back.
        for (const QString &each : profilePictures())
            pictures->addItem(QIcon(QStringLiteral(":/assets/enfants/%1.svg").arg(each)), pictureName(each), each);
        // findData gives -1 for a picture not in the list, such as the empty one passed when a
        // child is added; the first picture is then chosen.
        pictures->setCurrentIndex(std::max(0, pictures->findData(picture)));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("&Prénom :"), nameBox);
        form->addRow(QStringLiteral("&Image :"), pictures);
        auto *buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
        buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addLayout(form);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The name goes back as typed; the store's add and rename may still refuse it with a
        // reason.
        return std::pair(nameBox->text(), pictures->currentData().toString());
    };
    questions.confirm = [](QWidget *parent, const QString &question) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Enfants de cet ordinateur"), question,
                        QMessageBox::NoButton, parent);
        QPushButton *yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        // Non is the default, so Enter pressed in haste changes nothing.
        box.setDefaultButton(box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole));
        box.exec();
        // Compared with the Oui button itself, so closing the box in any other way counts as no.
        return box.clickedButton() == yes;
    };
    // Three answers are told apart: nullopt when the parent gives up, an empty string to have no
    // code any more, and otherwise a well-formed code typed twice alike. A malformed code or two
    // that differ start again from the first question.
    questions.newCode = [](QWidget *parent) -> std::optional<QString> {
        for (;;) {
            const std::optional<QString> first =
                askCode(parent, QStringLiteral("Nouveau code parent, de 4 à 8 chiffres (vide : plus de code) :"));
            // An empty code must leave here, before the check of its form, or it could not be used
            // to take the code away.
            if (!first || first->isEmpty())
                return first;
            if (!ParentCode::isWellFormed(*first)) {
                QMessageBox::warning(parent, QStringLiteral("Code parent"),
                                     QStringLiteral("Le code a de 4 à 8 chiffres, et rien d'autre."));
                continue;
            }
            const std::optional<QString> again = askCode(parent, QStringLiteral("Le même code, encore :"));
            if (!again)
                return std::nullopt;
            if (*again == *first)
                return first;
            QMessageBox::warning(parent, QStringLiteral("Code parent"), QStringLiteral("Les deux codes diffèrent."));
        }
    };
    questions.tell = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, QStringLiteral("Enfants de cet ordinateur"), text);
    };
    return questions;
}

FamilyPanel::FamilyPanel(ProfileStore &store, ParentCode &code, ParentGate &gate, Questions questions, QWidget *parent)
    : QDialog(parent), m_store(store), m_code(code), m_gate(gate), m_questions(std::move(questions))
{
    setWindowTitle(QStringLiteral("Enfants de cet ordinateur"));
    auto *title = new QLabel(QStringLiteral("&Enfants de cet ordinateur"), this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Enfants de cet ordinateur"));
    m_list->setIconSize(QSize(48, 48));
    m_list->setMinimumSize(320, 220);
    title->setBuddy(m_list);
    auto *add = new QPushButton(QStringLiteral("&Ajouter…"), this);
    auto *rename = new QPushButton(QStringLiteral("&Renommer…"), this);
    auto *remove = new QPushButton(QStringLiteral("Re&tirer…"), this);
    auto *codeButton = new QPushButton(QStringLiteral("Code &parent…"), this);
    m_guard = new QCheckBox(QStringLiteral("Demander le code pour &ouvrir le carnet"), this);
    auto *close = new QPushButton(QStringLiteral("&Fermer"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise: Enter in the list would
    // press one of them.
    for (QPushButton *button : {add, rename, remove, codeButton, close})
        button->setAutoDefault(false);

    auto *side = new QVBoxLayout;
    for (QPushButton *button : {add, rename, remove})
        side->addWidget(button);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(codeButton);
    bottom->addWidget(m_guard);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(middle);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, &FamilyPanel::addChild);
    // The row is read at the click, not now. It is -1 when no child is selected, which renameChild
    // and removeChild refuse.
    connect(rename, &QPushButton::clicked, this, [this] { renameChild(m_list->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { removeChild(m_list->currentRow()); });
    connect(codeButton, &QPushButton::clicked, this, &FamilyPanel::changeCode);
    // clicked, not toggled: refresh() calls setChecked, which emits toggled on a change but not
    // clicked, so putting the box right does not ask for the code again.
    connect(m_guard, &QCheckBox::clicked, this, &FamilyPanel::guardCarnet);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

// Rebuilds the list in the store's order. renameChild and removeChild count on this, since they
// use a row of the list as an index into children().
void FamilyPanel::refresh()
{
    // Taken before clear(), which loses the current row.
    const int row = m_list->currentRow();
    m_list->clear();
    for (const ChildProfile &child : m_store.children()) {
        auto *item = new QListWidgetItem(childIcon(child.picture), child.name, m_list);
        item->setData(Qt::UserRole, child.id);
        item->setData(Qt::AccessibleDescriptionRole, pictureName(child.picture));
    }
    m_list->setCurrentRow(std::clamp(row, 0, m_list->count() - 1));
    m_guard->setChecked(m_code.guardsCarnet());
    // Guarding the carnet needs a code, so the box can be used only while one is set.
    m_guard->setEnabled(m_code.isSet());
}

// The gate comes before the name is asked, so nobody fills in the dialog only to be refused. True
// is returned only once the store has taken the child.
bool FamilyPanel::addChild()
{
    if (!m_gate.allow(this, QStringLiteral("ajouter un enfant")))
        return false;
    const auto chosen = m_questions.editChild(this, QStringLiteral("Ajouter un enfant"), {}, {});
    if (!chosen)
        return false;
    // Must be read before add, after which the store is no longer empty. Only the first child is
    // told of keeping the carnet and settings recorded so far.
    const bool first = m_store.children().empty();
    QString error;
    const std::optional<ChildProfile> child = m_store.add(chosen->first, chosen->second, &error);
    if (!child) {
        m_questions.tell(this, QStringLiteral("L'enfant n'est pas ajouté : %1.").arg(error));
        return false;
    }
    if (first)
        m_questions.tell(this,
                         QStringLiteral("%1 garde le carnet et les réglages enregistrés jusqu'ici.").arg(child->name));
    refresh();
    // Selects the new child, taken to be the last in the store's order; this has to follow
    // refresh(), which fills the list.
    m_list->setCurrentRow(m_list->count() - 1);
    emit childrenChanged();
    return true;
}

bool FamilyPanel::renameChild(int row)
{
    // A copy of its own, so the reference to the child stays valid through the dialogs and the
    // call to the store.
    const std::vector<ChildProfile> children = m_store.children();
    // Checked before the gate, so a click with no child selected does not ask for the code.
    if (row < 0 || row >= int(children.size()))
        return false;
    const ChildProfile &child = children[size_t(row)];
    if (!m_gate.allow(this, QStringLiteral("renommer %1").arg(child.name)))
        return false;
    const auto chosen =
        m_questions.editChild(this, QStringLiteral("Renommer %1").arg(child.name), child.name, child.picture);
    if (!chosen)
        return false;
    QString error;
    // The child is found by its id, which does not depend on the name being changed.
    if (!m_store.rename(child.id, chosen->first, chosen->second, &error)) {
        m_questions.tell(this, QStringLiteral("Le nom n'est pas changé : %1.").arg(error));
        return false;
    }
    refresh();
    emit childrenChanged();
    return true;
}

bool FamilyPanel::removeChild(int row)
{
    const std::vector<ChildProfile> children = m_store.children();
    if (row < 0 || row >= int(children.size()))
        return false;
    const ChildProfile &child = children[size_t(row)];
    if (!m_gate.allow(this, QStringLiteral("retirer %1").arg(child.name)))
        return false;
    // Two questions in a row, the second asked only after a yes to the first; a no to either
    // leaves everything as it was.
    if (!m_questions.confirm(this,
                             QStringLiteral("Retirer %1 de cet ordinateur ? Son carnet et ses réglages seront "
                                            "mis de côté, pas effacés.")
                                 .arg(child.name))
        || !m_questions.confirm(this, QStringLiteral("Vraiment retirer %1 ?").arg(child.name)))
        return false;
    QString error;
    // The store returns the place where the carnet and settings were put; an empty path means
    // failure, with the reason in error.
    const QString aside = m_store.remove(child.id, &error);
    if (aside.isEmpty()) {
        m_questions.tell(this, QStringLiteral("%1 n'est pas retiré : %2.").arg(child.name, error));
        return false;
    }
    // The name is still at hand after the removal because it comes from the copy taken above.
    m_questions.tell(this,
                     QStringLiteral("%1 est retiré. Son carnet et ses réglages sont dans %2")
                         .arg(child.name, QDir::toNativeSeparators(aside)));
    refresh();
    emit childrenChanged();
    return true;
}

// The present code is asked through the gate before a new one is chosen. Giving up leaves the code
// as it is, an empty answer clears it, and anything else has to be accepted by change().
bool FamilyPanel::changeCode()
{
    if (!m_gate.allow(this, QStringLiteral("changer le code parent")))
        return false;
    const std::optional<QString> code = m_questions.newCode(this);
    if (!code)
        return false;
    if (code->isEmpty()) {
        m_code.clear();
        m_questions.tell(this, QStringLiteral("Il n'y a plus de code parent."));
    } else if (!m_code.change(*code)) {
        m_questions.tell(this, QStringLiteral("Le code a de 4 à 8 chiffres, et rien d'autre."));
        return false;
    }
    // Setting or clearing the code changes whether the guard box can be used.
    refresh();
    return true;
}

bool FamilyPanel::guardCarnet(bool guards)
{
    const bool allowed = m_gate.allow(
        this, guards ? QStringLiteral("protéger le carnet") : QStringLiteral("ne plus protéger le carnet"));
    if (allowed)
        m_code.setGuardsCarnet(guards);
    // The click has already flipped the box. Reading the stored state again puts it back when the
    // gate refused.
    refresh();
    return allowed;
}

// ---- the command

namespace {

void addFamilyButton(QWidget *window, const std::function<void()> &open)
{
    auto *bar = new QHBoxLayout;
    auto *button = new QPushButton(QStringLiteral("Enfants de cet &ordinateur…"), window);
    button->setAutoDefault(false);
    bar->addWidget(button);
    bar->addStretch();
    // The button's row goes above the rest of the window, which works only where the window's
    // layout is a box layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(window->layout()))
        layout->insertLayout(0, bar);
    QObject::connect(button, &QPushButton::clicked, window, open);
}

} // namespace

// The settings, the code, the gate and the store live here until the event loop ends, because the
// lambdas hold them by reference. The window is declared after them and so is destroyed before
// them.
int runFamilyCarnet(const QString &appName, const QString &child, Period period)
{
    IniSettingsStore settings;
    ParentCode code(settings, appName);
    ParentGate gate(code);
    std::optional<ProfileStore> store = storeOf(settings, appName);
    std::unique_ptr<QWidget> window;
    // A std::function rather than a plain lambda, because it has to call itself again when the
    // children have changed.
    std::function<void()> show = [&] {
        QStringList files = familyCarnets(settings, appName, child).value_or(QStringList());
        // No list means the account's own carnet. That one file then takes the single-carnet path
        // below, with the user's full name as the child's.
        const bool own = files.isEmpty();
        if (own)
            files << CarnetReader::ownCarnetPath(settings, appName);
        std::unique_ptr<QWidget> next;
        if (files.size() == 1) {
            auto carnet = std::make_unique<CarnetWindow>(files.first());
            // The account's own carnet lies in the program's folder: the child is the user.
            if (own)
                carnet->setChildName(userFullName());
            carnet->setPeriod(period);
            // One's own carnet or one child's: the révision's switch is the account's.
            carnet->revisionPanel()->offerSwitch(settings, appName);
            next = std::move(carnet);
        } else {
            // Two files or more open as a class; with three, the title ends in (3).
            auto aClass = std::make_unique<ClassWindow>(files);
            aClass->setPeriod(period);
            next = std::move(aClass);
            next->setWindowTitle(QStringLiteral("Chiffrelune : carnets de la famille (%1)").arg(files.size()));
        }
        if (store) {
            // The parent is captured by value, since next is a local that gives its window away
            // below. The rest is captured by reference and outlives the window.
            addFamilyButton(next.get(), [&, parent = next.get()] {
                FamilyPanel panel(*store, code, gate, FamilyPanel::Questions::dialogs(), parent);
                // The signal may come several times while the panel is open; the window is rebuilt
                // once, after it closes.
                bool changed = false;
                QObject::connect(&panel, &FamilyPanel::childrenChanged, [&changed] { changed = true; });
                panel.exec();
                // show() destroys the present window, and with it the button whose click is still
                // being handled. The zero timer puts this off until the event loop is back in
                // charge.
                if (changed)
                    QTimer::singleShot(0, [&] { show(); });
            });
        }
        // A rebuilt window takes the place and size of the one it replaces; the first has none to
        // take over.
        if (window)
            next->setGeometry(window->geometry());
        // The new window is shown before the assignment destroys the old one, so there is no
        // moment without a window, at which QApplication could quit by default.
        next->show();
        window = std::move(next);
    };
    show();
    return QApplication::exec();
}

// Asks nothing when the carnet is not guarded; otherwise the gate's answer decides, asked without
// a parent window as none is open yet.
bool carnetMayOpen(const QString &appName)
{
    IniSettingsStore settings;
    ParentCode code(settings, appName);
    if (!code.guardsCarnet())
        return true;
    ParentGate gate(code);
    return gate.allow(nullptr, QStringLiteral("ouvrir le carnet"));
}

// The terminal's counterpart of carnetMayOpen, with a single try per call. The prompt and the
// messages go to standard error, so they do not mix with standard output.
bool csvMayBeWritten(const QString &appName)
{
    IniSettingsStore settings;
    ParentCode code(settings, appName);
    if (!code.guardsCarnet())
        return true;
    // While a wait is running the code is not even asked for; the time left is told instead.
    if (const int wait = code.secondsToWait(); wait > 0) {
        std::fprintf(stderr, "chiffrelune: %s\n", qPrintable(waitText(wait)));
        return false;
    }
    std::fprintf(stderr, "Code parent : ");
    std::fflush(stderr);
    // The code is read without its echo where standard input is a terminal.
    termios saved{};
    // Input from a pipe or a file has no echo to turn off: the terminal steps are skipped and the
    // line is read all the same.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // Changed on a copy, so that saved still holds the settings to put back.
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    char line[64] = {};
    // At most 63 characters are read, the last byte being for the closing zero. At the end of
    // input fgets gives null and the line stays empty.
    const bool read = std::fgets(line, sizeof line, stdin) != nullptr;
    if (terminal) {
        // Put back straight after the read, ahead of every return, or the shell would be left
        // without echo. The Enter typed was not shown either, hence the line break.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // fgets keeps the line's end, so "1234" arrives with a newline that trimmed() takes off.
    const QString typed = QString::fromLocal8Bit(line).trimmed();
    std::fill(std::begin(line), std::end(line), '\0');
    // When nothing could be read, check() is not called at all and the answer is no.
    if (read && code.check(typed) == ParentCode::Result::Right)
        return true;
    // The wait is asked for again, since the try just made may have started one.
    std::fprintf(stderr, "chiffrelune: %s\n",
                 code.secondsToWait() > 0 ? qPrintable(waitText(code.secondsToWait())) : "ce n'est pas le code parent");
    return false;
}
