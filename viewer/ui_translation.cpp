/*
 * Puts the English texts into the widgets at run time. InstallUiLanguage loads the table, hands
 * its lookup to the client code and sets an application-wide event filter. From then on each
 * window that is shown goes through TranslateWidgets, which walks its children, menus and actions
 * and passes every caption through TranslateLines. TrText serves messages put together from a
 * pattern and arguments.
 */
#include "viewer/ui_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <vector>

#include "client/ui_language.h"
#include "client/ui_text.h"
#include "viewer/qt_text.h"

namespace qm::viewer {
namespace {

// QTranslator finds a row by context and source text together, so this must equal the context name
// in the table, or no line is found.
constexpr char kContext[] = "Quillmap";

void TranslateAction(QAction *a) {
    // The text goes before the tip: an action without a tip of its own answers one derived from
    // its text, which is then already translated.
    if (!a->text().isEmpty()) a->setText(TranslateLines(a->text()));
    if (!a->toolTip().isEmpty()) a->setToolTip(TranslateLines(a->toolTip()));
    // A submenu need not be a child of the widget being walked, so it is reached through its
    // action.
    if (QMenu *sub = a->menu()) TranslateWidgets(sub);
}

// Translates each window as it is shown, and each menu as it opens: also those made
// later (dialogs, the tray menu, the help window, message boxes).
class ShowTranslator : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Only windows start a walk, since the walk covers their children. A window shown
            // again is walked again, which also catches captions set since.
            if (w->isWindow()) TranslateWidgets(w);
        }
        // The event is only observed; true would keep it from the widget.
        return false;
    }
};

} // namespace

QString TranslateLines(const QString &text) {
    if (text.isEmpty()) return text;
    return ToQString(client::TranslateShownLines(FromQString(text)));
}

QString TrText(com::TextView pattern, std::initializer_list<QString> args) {
    std::vector<com::Text> texts;
    for (const QString &a : args)
        texts.push_back(FromQString(a));
    // The views point into `texts`, so they are made once that vector is complete and no longer
    // moves its strings.
    std::vector<com::TextView> views(texts.begin(), texts.end());
    // Exactly nine views are read below: missing arguments become empty views, and arguments past
    // the ninth are dropped.
    views.resize(9);
    const auto &v = views;
    return ToQString(
        client::TrFormat(pattern, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]}));
}

void TranslateWidgets(QWidget *root) {
    if (!root) return;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->windowTitle().isEmpty()) w->setWindowTitle(TranslateLines(w->windowTitle()));
        if (!w->toolTip().isEmpty()) w->setToolTip(TranslateLines(w->toolTip()));
        if (auto *menu = qobject_cast<QMenu *>(w)) menu->setTitle(TranslateLines(menu->title()));
        if (auto *label = qobject_cast<QLabel *>(w)) label->setText(TranslateLines(label->text()));
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(TranslateLines(button->text()));
        if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setTitle(TranslateLines(group->title()));
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setPlaceholderText(TranslateLines(edit->placeholderText()));
        // The items of an editable combo are left as they are.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, TranslateLines(combo->itemText(i)));
            // Its width was taken from the Japanese items before the window showed; the
            // English ones are longer and are not cut.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->setMinimumWidth(combo->sizeHint().width());
        }
        for (QAction *a : w->actions())
            TranslateAction(a);
    }
}

bool InstallUiLanguage(QApplication &app, const QString &programFolder) {
    if (!client::EnglishInterfaceFromEnvironment()) return false;
    auto *translator = new QTranslator(&app);
    const QStringList folders = {
        QDir(programFolder).filePath(QStringLiteral("translations")),
        QDir(programFolder).filePath(QStringLiteral("../share/quillmap/translations"))};
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("quillmap_en"), folder)) {
            app.installTranslator(translator);
            // The texts made without Qt ask the same table, as the shown lines do.
            client::SetTextLookup([](com::TextView japanese) -> std::optional<com::Text> {
                const QByteArray source = ToQString(japanese).toUtf8();
                // Qt answers the source itself when it has no row, so an unchanged text is
                // reported as "no translation".
                const QString english = QCoreApplication::translate(kContext, source.constData());
                if (english.toUtf8() == source) return std::nullopt;
                return FromQString(english);
            });
            app.installEventFilter(new ShowTranslator(&app));
            return true;
        }
    }
    // Reached only when neither folder had the table; no filter or lookup has been set by then.
    delete translator;
    return true; // English asked for, the table missing: the Japanese texts stay
}

} // namespace qm::viewer
