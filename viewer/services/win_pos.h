#pragma once
// CWinPos: remembers a window's place, size and state between runs in the
// per-user key-value store (see key_store.h). Works on a small form interface
// so it needs no widgets.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::viewer {

// What CWinPos reads and sets on a window: bounds in twips, state 0 normal,
// 1 minimised, 2 maximised. Setters act at once, as VB's properties did.
class IWinPosForm {
public:
    virtual ~IWinPosForm() = default;
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void SetLeft(float twips) = 0;
    virtual void SetTop(float twips) = 0;
    virtual void SetWidth(float twips) = 0;
    virtual void SetHeight(float twips) = 0;
    virtual int32_t WindowState() const = 0;
    virtual void SetWindowState(int32_t state) = 0;
};

class CWinPos {
public:
    // `entry` plays no part in the keys; the main window passes its own name.
    void RestoreForm(IWinPosForm &form, com::TextView appName, com::TextView entry);
    void SaveForm(IWinPosForm &form, com::TextView appName, com::TextView entry);

private:
    void SetFormPos(IWinPosForm &form, int index, float value);
};

} // namespace qm::viewer
