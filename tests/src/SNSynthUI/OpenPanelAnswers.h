#pragma once
// Answers every open panel that appears with `files` and `button` (1 OK, 0 Cancel), recording
// each panel's title and message, how many were sheets, the last one's file types and choices,
// and the refusals; installed while it lives.

#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOpenPanel.h"

#include <string>
#include <vector>

class OpenPanelAnswers : public UXModalAnswerSource {
public:
    OpenPanelAnswers() { install(this); }
    ~OpenPanelAnswers() override { install(nullptr); }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        titles.push_back(question.title);
        sheets += question.sheet;
        UXModalAnswer answer;
        answer.files = files;
        answer.button = button;
        answer.steps = [this](UXWindow& window) {
            if (auto* panel = dynamic_cast<UXOpenPanel*>(&window)) {
                messages.push_back(panel->message() ? panel->message()->UTF8String() : "");
                types = panel->allowedFileTypes();
                multiple = panel->allowsMultipleSelection();
                directories = panel->canChooseDirectories();
            }
        };
        return answer;
    }
    void unanswered(const UXModalQuestion&) override {}
    void refused(const UXModalQuestion&, const std::string& reason) override { refusals.push_back(reason); }
    void ended(const UXModalQuestion&, long) override {}

    std::vector<std::string> files;
    int button = 1;
    std::vector<std::string> titles, messages, refusals, types;
    int sheets = 0;
    bool multiple = true, directories = true;
};
