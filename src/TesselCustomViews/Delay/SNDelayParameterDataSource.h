#pragma once
// SNDelayParameterDataSource: the delay graph's only way to the unit's delay time (seconds) and
// feedback (percent). The editor answers it: the getters read the unit, the setters write it,
// and the graph then follows the unit's value events. The invert state is the editor's check
// box, which the graph asks about and, when the feedback's sign disagrees, asks to change.

#include <cstdint>

class SNDelayParameterDataSource {
public:
    virtual ~SNDelayParameterDataSource() = default;

    virtual float delayTime() = 0;
    virtual float feedback() = 0;
    virtual void setDelayTime(float seconds) = 0;
    virtual void setFeedback(float percent) = 0;
    virtual uint32_t delayTimeParam() const = 0;
    virtual uint32_t feedbackParam() const = 0;
    virtual float minDelayTime() const = 0;
    virtual float maxDelayTime() const = 0;
    virtual float minFeedback() const = 0;
    virtual float maxFeedback() const = 0;

    // Whether feedback is shown and edited as negative, and the change of that state.
    virtual bool feedbackInverted() const = 0;
    virtual void setFeedbackInverted(bool inverted) = 0;
};
