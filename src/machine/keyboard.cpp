/*
 * Queues keys for hosts and passes the program's reads through an optional key source.
 */
#include "machine/keyboard.h"

#include "machine/host.h"
#include "values/runtime_failure.h"

namespace klok {

void KeyBuffer::push(std::string key) {
    if (key.empty() || keys_.size() >= capacity) return;
    keys_.push_back(std::move(key));
}

std::string KeyBuffer::pop() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

std::string Keyboard::read(bool inWait) {
    if (host_.closeRequested()) throw QuitRequested{};
    std::string key = host_.pollKey();
    // The source is asked even when the host's key is "", so it can supply its own.
    return source_ ? source_->next(std::move(key), inWait) : key;
}

}  // namespace klok
