#pragma once

#include "base/MessageService.h"

// Message boxes on the screen, owned by the window that is active at the time, which has the keyboard again when
// the box closes.
class QtMessageService : public MessageService {
public:
    Answer Show(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) override;
};
