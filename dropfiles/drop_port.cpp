/*
 * Upper-cases text without regard to locale, and splits a COM port text into the session's port
 * number or makes the session local.
 */
#include "dropfiles/drop_port.h"

#include "platform/os/failure.h"
#include "session/numeric_value.h"

namespace zorvane {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return upper;
}

void ApplyPortRule(DoorSession& s) {
    if (s.port.comPortName.size() < 3) {
        RaiseFailure(5, 0, "port line \"" + s.port.comPortName + "\" names no COM port");
    }
    s.port.comPort = NumericValue(std::string_view(s.port.comPortName).substr(3));
    // For ports 1 to 15 localMode and connectSpeed keep what they held; nothing here clears them.
    if (s.port.comPort < 1 || s.port.comPort > 15) {
        s.port.comPort = 0;
        s.port.localMode = 1;
        s.port.connectSpeed = "LOCAL";
    }
}

}  // namespace zorvane
