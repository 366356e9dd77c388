/*
 * Passes the level bar's settings through to the control's UXLevelIndicatorCell and keeps no copy
 * of its own. Getters and setters ask levelIndicatorCell() first: with no cell, or a cell of
 * another class, a getter answers a fixed fallback and a setter does nothing. Range checks happen
 * in the cell.
 */
#include "platform/ui/UXLevelIndicator.h"

UXLevelIndicatorStyle UXLevelIndicator::levelIndicatorStyle() const
{
    return levelIndicatorCell() ? levelIndicatorCell()->levelIndicatorStyle() : UXContinuousCapacityLevelIndicatorStyle;
}
void UXLevelIndicator::setLevelIndicatorStyle(UXLevelIndicatorStyle style)
{
    if (levelIndicatorCell())
        levelIndicatorCell()->setLevelIndicatorStyle(style);
}
double UXLevelIndicator::minValue() const { return levelIndicatorCell() ? levelIndicatorCell()->minValue() : 0; }
void UXLevelIndicator::setMinValue(double value)
{
    if (levelIndicatorCell())
        levelIndicatorCell()->setMinValue(value);
}
// The fallback is 0, not the 2 that a new UXLevelIndicatorCell starts with.
double UXLevelIndicator::maxValue() const { return levelIndicatorCell() ? levelIndicatorCell()->maxValue() : 0; }
void UXLevelIndicator::setMaxValue(double value)
{
    if (levelIndicatorCell())
        levelIndicatorCell()->setMaxValue(value);
}
double UXLevelIndicator::warningValue() const { return levelIndicatorCell() ? levelIndicatorCell()->warningValue() : 0; }
void UXLevelIndicator::setWarningValue(double value)
{
    if (levelIndicatorCell())
        levelIndicatorCell()->setWarningValue(value);
}
double UXLevelIndicator::criticalValue() const
{
    return levelIndicatorCell() ? levelIndicatorCell()->criticalValue() : 0;
}
void UXLevelIndicator::setCriticalValue(double value)
{
    if (levelIndicatorCell())
        levelIndicatorCell()->setCriticalValue(value);
}
