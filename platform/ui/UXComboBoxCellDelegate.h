#pragma once
// What a combo box cell tells or asks its delegate (set with setDelegate, held weakly; the
// delegate derives from this interface as well as from UXObject). Every method is optional.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

class UXComboBoxCell;

class UXComboBoxCellDelegate {
public:
    virtual ~UXComboBoxCellDelegate() = default;
    virtual void comboBoxCellWillPopUp(UXComboBoxCell* cell) {}
    virtual void comboBoxCellWillDismiss(UXComboBoxCell* cell) {}
    // The selected item changed (the user chose one, or typed or completed one's text).
    virtual void comboBoxCellSelectionDidChange(UXComboBoxCell* cell) {}
    // The completion of a typed prefix; null lets the cell complete from its items.
    virtual UXRef<UXString> comboBoxCellCompletedString(UXComboBoxCell* cell, UXString* prefix) { return {}; }
};
