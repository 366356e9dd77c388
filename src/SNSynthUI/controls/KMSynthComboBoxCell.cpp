#include "src/SNSynthUI/controls/KMSynthComboBoxCell.h"
