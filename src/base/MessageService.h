#pragma once

#include <string>

// Message boxes, behind an interface so that tests can answer them.
class MessageService {
public:
    enum class Icon { Information, Warning, Stop, Question };
    // GoOnOrStop: "OK" and "Stop after this disc" (Escape and the window's close button stop: the answer is Cancel).
    enum class Buttons { Ok, OkCancel, YesNo, GoOnOrStop };
    enum class Answer { Ok, Cancel, Yes, No };

    static constexpr const char* kCaption = "Orvanel";

    virtual ~MessageService() = default;
    // Shows the text modally and returns the button the user chose.
    virtual Answer Show(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) = 0;

    Answer Inform(const std::string& text) { return Show(text, kCaption, Icon::Information, Buttons::Ok); }
    Answer Stop(const std::string& text) { return Show(text, kCaption, Icon::Stop, Buttons::Ok); }
    bool AskYesNo(const std::string& text, Icon icon = Icon::Information) {
        return Show(text, kCaption, icon, Buttons::YesNo) == Answer::Yes;
    }
};
