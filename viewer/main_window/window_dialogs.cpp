#include "viewer/main_window/window_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace qm::viewer {
namespace {

std::optional<QString> RunFileDialog(QWidget *parent, const FileDialogSettings &s, bool save) {
    QFileDialog dialog(parent, s.title, QDir::currentPath());
    // Qt's own dialog, so that the initial name "*.vbp" filters the view as the
    // Windows dialog did, whatever desktop theme is installed.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(s.filters);
    if (s.filterIndex >= 0 && s.filterIndex < s.filters.size())
        dialog.selectNameFilter(s.filters.at(s.filterIndex));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // No question before an existing file is replaced.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile); // only an existing file
    }
    if (!s.initialName.isEmpty()) dialog.selectFile(s.initialName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

// The sixteen colours of the Windows font dialog's colour list.
struct NamedColor {
    const char16_t *name;
    QRgb rgb;
};
constexpr NamedColor kColors[] = {
    {u"黒", 0x000000},   {u"栗色", 0x800000}, {u"緑", 0x008000},     {u"オリーブ", 0x808000},
    {u"紺", 0x000080},   {u"紫", 0x800080},   {u"青緑", 0x008080},   {u"灰色", 0x808080},
    {u"銀色", 0xC0C0C0}, {u"赤", 0xFF0000},   {u"ライム", 0x00FF00}, {u"黄", 0xFFFF00},
    {u"青", 0x0000FF},   {u"赤紫", 0xFF00FF}, {u"水色", 0x00FFFF},   {u"白", 0xFFFFFF},
};

std::optional<FontChoice> RunFontDialog(QWidget *parent, const FontChoice &start) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("フォント"));

    QFont initial(start.name);
    initial.setPointSizeF(start.size > 0 ? start.size : 9.0);
    initial.setBold(start.bold);
    initial.setItalic(start.italic);
    initial.setUnderline(start.underline);
    initial.setStrikeOut(start.strikethrough);

    // QFontDialog has the effects but no colour; it is embedded as a plain widget.
    auto *fonts = new QFontDialog(initial, &dialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setCurrentFont(initial);

    auto *colors = new QComboBox(&dialog);
    int selected = -1;
    for (const NamedColor &c : kColors) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(c.rgb));
        colors->addItem(QIcon(swatch), QString::fromUtf16(c.name), QColor(c.rgb));
        if (QColor(c.rgb) == start.color) selected = colors->count() - 1;
    }
    if (selected < 0) { // a colour set elsewhere stays choosable
        QPixmap swatch(16, 16);
        swatch.fill(start.color);
        colors->addItem(QIcon(swatch), QStringLiteral("カスタム"), start.color);
        selected = colors->count() - 1;
    }
    colors->setCurrentIndex(selected);

    // The embedded dialog takes Escape for itself: it closes the whole chooser.
    QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);

    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(QStringLiteral("色(&C):"), &dialog);
    colorLabel->setBuddy(colors);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colors, 1);
    colorRow->addStretch(2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont f = fonts->currentFont();
    FontChoice choice;
    choice.name = f.family();
    choice.size = static_cast<float>(f.pointSizeF());
    choice.bold = f.bold();
    choice.italic = f.italic();
    choice.underline = f.underline();
    choice.strikethrough = f.strikeOut();
    choice.color = colors->currentData().value<QColor>();
    return choice;
}

} // namespace

WindowDialogs WindowDialogs::Standard() {
    WindowDialogs d;
    d.openFile = [](QWidget *p, const FileDialogSettings &s) { return RunFileDialog(p, s, false); };
    d.saveFile = [](QWidget *p, const FileDialogSettings &s) { return RunFileDialog(p, s, true); };
    d.chooseFont = RunFontDialog;
    return d;
}

} // namespace qm::viewer
