/*
 * Builds the modal Qt dialogs the main window asks for and hands them out as callables through
 * Standard. Opening and saving share one routine that differs by a flag, while the font chooser is
 * put together widget by widget. In the chooser the widgets hold the state: edit boxes and lists
 * are linked, given their starting values and only then tied to the sample. One lambda reads them
 * back, both for the sample and for the answer. A cancel gives an empty optional from the file,
 * folder and font dialogs and false from the print dialog.
 */
#include "viewer/main_window/window_dialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace qm::viewer {
namespace {

// Answers the first selected path. Although `s` is const, its mutable chosenFilter is written once
// the user accepts; a cancel leaves it as it was.
std::optional<QString> RunFileDialog(QWidget *parent, const FileDialogSettings &s, bool save) {
    QFileDialog dialog(parent, s.title, QDir::currentPath());
    // Qt's own dialog, so that the initial name "*.vbp" filters the view as the
    // Windows dialog did, whatever desktop theme is installed.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(s.filters);
    // Picks among the filters set just above, so it has to follow them. An index outside the list
    // is skipped and Qt's default filter stays: with three filters, 0 to 2 are used and 3 is not.
    if (s.filterIndex >= 0 && s.filterIndex < s.filters.size())
        dialog.selectNameFilter(s.filters.at(s.filterIndex));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, which saving to a new file needs.
        dialog.setFileMode(QFileDialog::AnyFile);
        // The window itself asks before an existing file is replaced (in the
        // program's language, and also when a test stands in for this dialog).
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile); // only an existing file
    }
    if (!s.initialName.isEmpty()) dialog.selectFile(s.initialName);
    // Wide enough, and size, type and date as wide as what they show, so that
    // "471 bytes" is not cut to "471...tes".
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 460)));
    // The detail view can be found because Qt builds this dialog from its own widgets. Column 0,
    // the name, takes whatever width the other columns leave; stretching the last section as well
    // would widen that one beyond its content.
    if (auto *details = dialog.findChild<QTreeView *>()) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    s.chosenFilter = static_cast<int>(s.filters.indexOf(dialog.selectedNameFilter()));
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

// The sixteen colours of the Windows font dialog's colour list.
struct NamedColor {
    const char16_t *name;
    QRgb rgb;
};
// The top byte is zero, but a QColor made from a QRgb ignores alpha and is opaque, so 0xFF0000 is
// a solid red. The order here is the order in the colour box.
constexpr NamedColor kColors[] = {
    {u"黒", 0x000000},   {u"栗色", 0x800000}, {u"緑", 0x008000},     {u"オリーブ", 0x808000},
    {u"紺", 0x000080},   {u"紫", 0x800080},   {u"青緑", 0x008080},   {u"灰色", 0x808080},
    {u"銀色", 0xC0C0C0}, {u"赤", 0xFF0000},   {u"ライム", 0x00FF00}, {u"黄", 0xFFFF00},
    {u"青", 0x0000FF},   {u"赤紫", 0xFF00FF}, {u"水色", 0x00FFFF},   {u"白", 0xFFFFFF},
};

// The four styles the Windows font dialog offers for every font, whatever faces
// are installed: a family with one face (most Japanese fonts) is drawn bold or
// slanted by the renderer, so the pane's bold and italic are always choosable.
struct StyleEntry {
    const char16_t *name;
    bool bold, italic;
};
// The order is a rule: a row is 2 for bold plus 1 for italic, so bold italic is row 3.
// RunFontDialog computes the starting row that way and reads the choice back by row, so moving an
// entry would swap styles.
constexpr StyleEntry kStyles[] = {
    {u"標準", false, false},
    {u"斜体", false, true},
    {u"太字", true, false},
    {u"太字 斜体", true, true},
};

QListWidget *ChoiceList(QDialog *owner, const char *name, const QStringList &items) {
    auto *list = new QListWidget(owner);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// A name typed or picked: the list follows the edit box, and the edit box the list.
void LinkEditAndList(QLineEdit *edit, QListWidget *list) {
    // setText emits textChanged but not textEdited, so a pick does not come back through the
    // second connection. The empty text sent when no item is current must not wipe what was typed.
    QObject::connect(list, &QListWidget::currentTextChanged, edit, [edit](const QString &t) {
        if (!t.isEmpty() && edit->text() != t) edit->setText(t);
    });
    QObject::connect(edit, &QLineEdit::textEdited, list, [list](const QString &t) {
        // Finds the first entry that begins with the typed text, ignoring case: in 6, 8, 10, 12 a
        // typed "1" selects 10, and without the blocker below the box would jump to "10" at that
        // keystroke. When nothing matches, the list keeps its current item.
        const QList<QListWidgetItem *> hits = list->findItems(t, Qt::MatchStartsWith);
        if (hits.isEmpty()) return;
        const QSignalBlocker quiet(list); // the typed text stays as typed
        list->setCurrentItem(hits.first());
        list->scrollToItem(hits.first());
    });
}

// Here the whole text has to match, still ignoring case. Signals are not blocked, so a linked edit
// box takes over the entry's spelling; callers that need their own text set the box again
// afterwards.
void SelectText(QListWidget *list, const QString &text) {
    const QList<QListWidgetItem *> hits = list->findItems(text, Qt::MatchFixedString);
    if (hits.isEmpty()) return;
    list->setCurrentItem(hits.first());
    list->scrollToItem(hits.first(), QAbstractItemView::PositionAtCenter);
}

// Four significant digits without trailing zeros: 9.0 gives "9", which can match a list entry, and
// 10.5 gives "10.5". It also hides float rounding, so 9.1f does not show as 9.10000038.
QString SizeText(double points) {
    return QString::number(points, 'g', 4);
}

// `start` gives both the initial values and the fallbacks for input that cannot be used. The
// controls belong to the local dialog, so the answer has to be read before this returns.
std::optional<FontChoice> RunFontDialog(QWidget *parent, const FontChoice &start) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgFont"));
    dialog.setWindowTitle(QStringLiteral("フォント"));

    // Font name.
    QStringList families = QFontDatabase::families();
    // Private families are the system's own interface fonts, which are not meant to be chosen by
    // name.
    families.erase(std::remove_if(families.begin(), families.end(), QFontDatabase::isPrivateFamily),
                   families.end());
    auto *nameEdit = new QLineEdit(start.name, &dialog);
    nameEdit->setObjectName(QStringLiteral("txtFontName"));
    QListWidget *nameList = ChoiceList(&dialog, "lstFontName", families);
    LinkEditAndList(nameEdit, nameList);
    SelectText(nameList, start.name);
    nameEdit->setText(start.name); // a family not installed keeps its name

    // Style.
    QStringList styleNames;
    for (const StyleEntry &e : kStyles)
        styleNames << QString::fromUtf16(e.name);
    auto *styleEdit = new QLineEdit(&dialog);
    styleEdit->setObjectName(QStringLiteral("txtFontStyle"));
    // A read-only box never emits textEdited, so only the list-to-box half of the link works here.
    styleEdit->setReadOnly(true);
    QListWidget *styleList = ChoiceList(&dialog, "lstFontStyle", styleNames);
    LinkEditAndList(styleEdit, styleList);
    // Done after linking, so that the selection also fills the style box. Bold alone gives row 2,
    // italic alone row 1.
    styleList->setCurrentRow((start.bold ? 2 : 0) + (start.italic ? 1 : 0));

    // Size.
    const double startSize = start.size > 0 ? start.size : 9.0;
    QStringList sizes;
    for (int points : QFontDatabase::standardSizes())
        sizes << QString::number(points);
    auto *sizeEdit = new QLineEdit(&dialog);
    sizeEdit->setObjectName(QStringLiteral("txtFontSize"));
    // Standard notation keeps exponents such as "1e2" out. The validator limits typing but lets
    // unfinished input stand, an empty box for example, so current() checks the number again.
    auto *sizeCheck = new QDoubleValidator(1.0, 1638.0, 1, sizeEdit);
    sizeCheck->setNotation(QDoubleValidator::StandardNotation);
    sizeEdit->setValidator(sizeCheck);
    QListWidget *sizeList = ChoiceList(&dialog, "lstFontSize", sizes);
    LinkEditAndList(sizeEdit, sizeList);
    SelectText(sizeList, SizeText(startSize));
    // A size that is not a standard one, 10.5 for example, selects nothing in the list, so the box
    // is set directly.
    sizeEdit->setText(SizeText(startSize));

    // Effects and colour.
    auto *effects = new QGroupBox(QStringLiteral("文字飾り"), &dialog);
    auto *strike = new QCheckBox(QStringLiteral("取り消し線(&K)"), effects);
    strike->setObjectName(QStringLiteral("chkStrikethrough"));
    strike->setChecked(start.strikethrough);
    auto *underline = new QCheckBox(QStringLiteral("下線(&U)"), effects);
    underline->setObjectName(QStringLiteral("chkUnderline"));
    underline->setChecked(start.underline);
    auto *colors = new QComboBox(effects);
    colors->setObjectName(QStringLiteral("cboColor"));
    int selected = -1;
    for (const NamedColor &c : kColors) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(c.rgb));
        // The colour travels as the item's data, and current() reads it from there rather than
        // from the name.
        colors->addItem(QIcon(swatch), QString::fromUtf16(c.name), QColor(c.rgb));
        if (QColor(c.rgb) == start.color) selected = colors->count() - 1;
    }
    // The sixteen named colours have indexes 0 to 15, so this extra entry gets 16. Without it,
    // pressing OK could not give back the starting colour.
    if (selected < 0) { // a colour set elsewhere stays choosable
        QPixmap swatch(16, 16);
        swatch.fill(start.color);
        colors->addItem(QIcon(swatch), QStringLiteral("カスタム"), start.color);
        selected = colors->count() - 1;
    }
    colors->setCurrentIndex(selected);
    auto *colorLabel = new QLabel(QStringLiteral("色(&C):"), effects);
    colorLabel->setBuddy(colors);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strike);
    effectsLayout->addWidget(underline);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colors);

    auto *sampleBox = new QGroupBox(QStringLiteral("サンプル"), &dialog);
    auto *sample = new QLabel(QStringLiteral("Aaあぁアァ亜宇"), sampleBox);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(200, 60);
    (new QVBoxLayout(sampleBox))->addWidget(sample);

    const auto current = [&]() {
        FontChoice c;
        // A name is an installed family; what was typed stands for the family the
        // list found for it. Only the pane's own name may be one not installed.
        c.name = nameEdit->text().trimmed();
        // The whole name is tried first, ignoring case, so "arial" becomes the list's "Arial". For
        // a part such as "ari" the typing link has already made the first family beginning with it
        // current, and that one is taken.
        const QList<QListWidgetItem *> exact = nameList->findItems(c.name, Qt::MatchFixedString);
        if (!exact.isEmpty())
            c.name = exact.first()->text();
        else if (c.name != start.name)
            c.name = nameList->currentItem() ? nameList->currentItem()->text() : start.name;
        // With no row selected currentRow is -1, which max turns into row 0, the regular style.
        const StyleEntry &style = kStyles[std::max(0, styleList->currentRow())];
        c.bold = style.bold;
        c.italic = style.italic;
        bool ok = false;
        const double points = QLocale::c().toDouble(sizeEdit->text(), &ok);
        // Text that is no number, or a number below 1, gives the starting size, so the sample
        // never gets a zero point size.
        c.size = static_cast<float>(ok && points >= 1.0 ? points : startSize);
        c.underline = underline->isChecked();
        c.strikethrough = strike->isChecked();
        c.color = colors->currentData().value<QColor>();
        return c;
    };
    const auto showSample = [&]() {
        const FontChoice c = current();
        QFont f(c.name);
        f.setPointSizeF(c.size);
        f.setBold(c.bold);
        f.setItalic(c.italic);
        f.setUnderline(c.underline);
        f.setStrikeOut(c.strikethrough);
        sample->setFont(f);
        QPalette pal = sample->palette();
        pal.setColor(QPalette::WindowText, c.color);
        sample->setPalette(pal);
    };
    // Connected after the starting values are in, so filling the dialog does not redraw the
    // sample; the direct call below draws it first. Picks in the lists arrive here too, because
    // they write into the boxes.
    for (QLineEdit *e : {nameEdit, styleEdit, sizeEdit})
        QObject::connect(e, &QLineEdit::textChanged, &dialog, showSample);
    for (QCheckBox *b : {strike, underline})
        QObject::connect(b, &QCheckBox::toggled, &dialog, showSample);
    QObject::connect(colors, &QComboBox::currentIndexChanged, &dialog, showSample);
    showSample();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // The letter after & moves the focus to the buddy. The style caption leads to the list, since
    // its box cannot be edited.
    const auto caption = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, &dialog);
        l->setBuddy(buddy);
        return l;
    };
    auto *grid = new QGridLayout;
    grid->addWidget(caption(QStringLiteral("フォント名(&F):"), nameEdit), 0, 0);
    grid->addWidget(caption(QStringLiteral("スタイル(&Y):"), styleList), 0, 1);
    grid->addWidget(caption(QStringLiteral("サイズ(&S):"), sizeEdit), 0, 2);
    grid->addWidget(nameEdit, 1, 0);
    grid->addWidget(styleEdit, 1, 1);
    grid->addWidget(sizeEdit, 1, 2);
    grid->addWidget(nameList, 2, 0);
    grid->addWidget(styleList, 2, 1);
    grid->addWidget(sizeList, 2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(effects, 1);
    lower->addWidget(sampleBox, 2);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid, 1);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(520, 420)));
    nameEdit->setFocus();

    // After exec the dialog is closed but its widgets still exist, so current() reads the final
    // state.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return current();
}

} // namespace

WindowDialogs WindowDialogs::Standard() {
    WindowDialogs d;
    d.openFile = [](QWidget *p, const FileDialogSettings &s) { return RunFileDialog(p, s, false); };
    d.saveFile = [](QWidget *p, const FileDialogSettings &s) { return RunFileDialog(p, s, true); };
    d.chooseFont = RunFontDialog;
    d.chooseFolder = [](QWidget *p, const QString &title) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(p, title);
        // Qt answers an empty string on cancel, turned here into the empty optional callers test
        // for.
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    // The dialog works on the caller's printer, so the accepted settings are found there.
    d.print = [](QWidget *p, QPrinter &printer) {
        QPrintDialog dialog(&printer, p);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };
    d.preview = [](QWidget *p, QPrinter &printer, const std::function<void(QPrinter &)> &paint) {
        QPrintPreviewDialog dialog(&printer, p);
        // The signal can come several times, once for each new layout, so `paint` must be
        // repeatable. Holding it by reference works because exec returns only after the preview
        // closes.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter *target) { paint(*target); });
        dialog.resize(900, 700);
        dialog.exec();
    };
    return d;
}

} // namespace qm::viewer
