#pragma once
// KMSynthComboBoxCell: the sampler's combo box cell; it draws and behaves as the toolkit's.

#include "platform/ui/UXComboBoxCell.h"

class KMSynthComboBoxCell : public UXComboBoxCell {
    UX_CLASS(KMSynthComboBoxCell, UXComboBoxCell)
public:
    KMSynthComboBoxCell() = default;
};
