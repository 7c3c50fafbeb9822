#pragma once
// The toolbar (open, export, print), its two font boxes and four style buttons,
// and the font dialog of the View menu and the pop-ups. The boxes and buttons
// follow the current pane; what they choose goes to that pane.

#include <QToolBar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "viewer/main_window/window_host.h"

class QComboBox;

namespace qm::viewer {

class FontsToolbar : public WindowFeature {
public:
    FontsToolbar(WindowHost &host, double tppX);

    // The boxes filled and cleared, the tools disabled: no pane is current yet.
    void Load();
    void Run(const CommandRow &row) override; // the font dialog
    void PaneChanged() override;
    void PaneFontChanged(Pane pane) override;
    void Remember(Session &s) const override;
    void Recall(const Session &s) override;

    QToolBar *tbrFile() const { return tbrFile_; }
    QComboBox *cboFontName() const { return cboFontName_; }
    QComboBox *cboFontSize() const { return cboFontSize_; }
    QAction *ToolButton(std::u16string_view key) const;
    const PaneFontMemory &FontMemory() const { return fontMemory_; }

    // The controls' events, reachable from tests without a real mouse.
    void cboFontName_Click();
    void cboFontSize_Click();
    void tbrFile_ButtonClick(std::u16string_view key);
    // The font dialog for `pane`.
    void SetFont(Pane pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillFontBoxes();
    void EnableFontTools(bool enabled);
    void ShowCurrentFont();
    void ClearFontBoxes();
    int SizeRow(double points); // the size box's row of a size
    FontStyle PaneStyle(Pane pane) const;
    void RefreshPane(Pane pane);
    void ApplyFontName(Pane pane, const com::Text &name);
    void ApplyFontSize(Pane pane, float size);
    void ApplyStyle(Pane pane, ToolCommand style, bool on);

    WindowHost &host_;
    QToolBar *tbrFile_ = nullptr;
    QComboBox *cboFontName_ = nullptr;
    QComboBox *cboFontSize_ = nullptr;
    std::map<std::u16string, QAction *, std::less<>> toolButtons_;
    std::vector<std::pair<QAction *, std::u16string_view>> images_; // each button's image
    PaneFontMemory fontMemory_;
    struct Busy {
        bool nameBox = false, sizeBox = false;
    } busy_;
};

} // namespace qm::viewer
